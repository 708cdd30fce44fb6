#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qn48ui
{
// A strip of segment keys bound to a choice parameter: one key per choice, the current one
// lit; a click selects as one gesture. Follows the parameter from any source.
class ChoiceSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    ChoiceSelector (juce::RangedAudioParameter& parameterToControl, juce::StringArray captions,
                    const juce::String& tooltip);
    ~ChoiceSelector() override;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    juce::RangedAudioParameter& parameter;
    juce::StringArray labels;
    juce::ParameterAttachment attachment;
    int selectedIndex = 0;
    int hoverIndex = -1;
    bool dimmed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceSelector)
};

// Three independent toggles, GR, IN and OUT: which traces the gain-reduction graph draws.
class LayerSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    LayerSelector();
    ~LayerSelector() override;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    bool layerOn[3] { true, true, true };
    std::function<void()> onChange;
    int hoverIndex = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerSelector)
};
} // namespace qn48ui
