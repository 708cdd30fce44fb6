#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qn48ui
{
// Two rings bound to the gain mode: linked (overlapping) in Link and Auto, apart in Off.
// A click switches Link on from Off, and any linked mode off.
class LinkGlyph : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit LinkGlyph (juce::RangedAudioParameter& gainMode);
    ~LinkGlyph() override;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // The gain mode a click sets: Off becomes Link; Link and Auto become Off.
    static int clickedMode (int modeIndex);

    juce::ParameterAttachment attachment;
    int modeIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkGlyph)
};
} // namespace qn48ui
