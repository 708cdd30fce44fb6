#pragma once

#include "editor/MeterBallistics.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace qn48ui
{
// One caption over a knob: the knob's horizontal centre, its vertical centre and diameter on
// the panel (design pixels).
struct KnobCaption
{
    juce::String text;
    int centreX = 0;
    int centreY = 292;
    int diameter = 50;
    bool emphasised = false;
};

// The captions of the knob row, left to right (the emphasised one over the large knob).
struct CaptionText
{
    const char* text;
    bool emphasised;
};
const std::array<CaptionText, 8>& knobCaptionTexts (bool bottomUp);

// Everything the panel painter draws from, as the layout and the refresh tick left it.
struct PanelValues
{
    bool bottomUp = false;

    juce::Rectangle<float> faceArea, leftMeterArea, rightMeterArea, ladderArea;

    // The knob row's captions, left to right.
    std::array<KnobCaption, 8> knobCaptions;

    float grNeedleDb = 0.0f;
    float liftNeedleDb = 0.0f;
    float levelNeedleDb = -20.0f;
    int grLampTicks = 0;
    int liftLampTicks = 0;
    int peakLampTicks = 0;
    bool meterShowsInput = false;
    bool compressorIn = true;
    meters::LadderLevels ladder;

    juce::String versionText;   // "V" and the version number
};

// Draws everything on the 760 by 540 panel that is not a control, in design coordinates,
// in the theme of the values' mode (which it switches the palette to first).
void paintPanel (juce::Graphics& g, const PanelValues& values);

// The title's letters: their ink starts at the title's corner, 17.2 high, squeezed to the
// title's width when wider. Bounds of the drawn ink, for a title text.
juce::Rectangle<float> titleInkBounds (const juce::String& title);
} // namespace qn48ui
