#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace qn48
{
// A two-step parameter whose value is always exactly 0 or 1, shown as "Off" and "On".
// Hosts that write in-between values (automation curves, sliders) land on the nearer step,
// and the raw value the audio thread reads is never anything but 0 or 1.
class SnappedBoolParameter : public juce::RangedAudioParameter
{
public:
    SnappedBoolParameter (const juce::ParameterID& parameterId, const juce::String& parameterName);
    ~SnappedBoolParameter() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    const float defaultValue = 1.0f;
    std::atomic<float> value { 1.0f };
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnappedBoolParameter)
};
} // namespace qn48
