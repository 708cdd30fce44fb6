#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qn48ui
{
// The panel's rotary control: a 270-degree sweep that stops at its ends, a vertical drag of
// 220 pixels over the whole range (Shift for a finer, velocity-based drag), an editable value
// text below and a tooltip. Its looks come from Look.
class Knob : public juce::Slider
{
public:
    explicit Knob (const juce::String& tooltip);
    ~Knob() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;

    // Runs when the value text closes after typing (Enter, Escape, a click elsewhere, or the
    // value changing under it), while the field that has the keyboard focus still exists.
    std::function<void()> onTextBoxClosed;

    static constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
    static constexpr float endAngle = juce::MathConstants<float>::pi * 2.75f;
    static constexpr int dragLength = 220;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace qn48ui
