#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qn48ui
{
// The preset browser's display window: dark glass showing the current starting point's name
// in capitals, with a caret that says it opens a menu. What it shows and what a click does
// are its owner's: it keeps no state of its own.
class PresetWindow : public juce::Component, public juce::SettableTooltipClient
{
public:
    PresetWindow();
    ~PresetWindow() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // The area the name is drawn in: 10 in from the left, clear of the caret on the right.
    static juce::Rectangle<float> textArea (float width, float height);

    // The caret's three points.
    static std::array<juce::Point<float>, 3> caretPoints (float width, float height);

    std::function<juce::String()> presetName;
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetWindow)
};
} // namespace qn48ui
