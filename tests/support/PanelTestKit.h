#pragma once

#include "editor/kit/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kweptest
{
// Holds the shared panel fonts for a test (the font builders need a live holder) and puts
// the panel palette back to the dark theme afterwards, whatever the test switched it to.
class PanelScope
{
public:
    explicit PanelScope (bool light = false);
    ~PanelScope();

    void setLight (bool light);

private:
    juce::SharedResourcePointer<qn48ui::Fonts> fonts;
};

// Waits until the font warm-up has finished (the fonts are warm); false when it has not
// within the time.
bool waitForWarmFonts (int timeoutMs = 10000);

// A mouse event on a component at a local position, as the framework would deliver it.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {},
                          bool wasDragged = false, int clicks = 1);

// Paints into a fresh cleared ARGB image of the given size.
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter);

// Paints a component (and its children) into a fresh image of its size.
juce::Image snapshot (juce::Component& component);

// A pixel as an opaque colour (alpha dropped).
juce::Colour opaquePixel (const juce::Image& image, int x, int y);

// The largest difference of red, green or blue between two colours.
int colourDistance (juce::Colour a, juce::Colour b);

// Whether any pixel inside the area is within a tolerance of the colour (alpha ignored;
// pixels with alpha below minAlpha are skipped).
bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance, int minAlpha = 1);

// The smallest rectangle around the pixels inside the area that anyPixelNear would find;
// empty when there are none.
juce::Rectangle<int> boundsOfPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                                         int tolerance, int minAlpha = 1);
} // namespace kweptest
