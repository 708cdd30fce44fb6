#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ck
{
// Where a key's cap and the lip under it go inside the bounds. The lip stays put; the cap
// sinks by one pixel while pressed.
struct KeyGeometry
{
    juce::Rectangle<float> body;
    juce::Rectangle<float> lip;
};

KeyGeometry keyGeometry (juce::Rectangle<float> bounds, bool down);

// The caption font: the caption size scaled by 1.18, shrunk in half steps while the text is
// wider than the area and the font is still taller than 8.
juce::Font fitKeyCaption (const juce::String& text, float captionSize, float areaWidth);

// The caption colour: hover and enabled state only; lit and pressed keep it.
juce::Colour keyCaptionColour (bool enabled, bool highlighted);

// The panel's push key: a raised cap on a dark lip, with an optional lamp left of the caption,
// or an arrow instead of the caption. Its owner installs the click action and the lamp.
class Key : public juce::Button
{
public:
    Key (const juce::String& label, bool hasLed, int arrow);
    ~Key() override;

    // Draws one key; the look-and-feel draws toggle buttons through it, so every key-like
    // control on the panel looks the same.
    static void paintKey (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& caption,
                          bool highlighted, bool down, bool enabled, bool hasLed, bool lit,
                          int arrow, float captionSize, juce::Colour ledColour);

    std::function<bool()> lit;
    juce::Colour ledColour;
    float textHeight = 9.5f;
    bool hasLed = false;
    int arrow = 0;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
};
} // namespace ck
