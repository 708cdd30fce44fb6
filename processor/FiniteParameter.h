#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qn48
{
// A parameter that only ever holds a finite value. It keeps one of the framework's parameters
// for its range, steps and texts, and is what the host, the editor, the value tree and the
// audio thread's raw value all see.
//
// A host, a script or a broken automation lane may hand a parameter any float. The
// framework's parameters store a NaN as it comes, and a smoothed control or envelope that
// takes one on the audio thread keeps it until the next prepareToPlay. Here a NaN is
// ignored (the value held stays) and an infinity means that end of the range.
class FiniteParameter final : public juce::RangedAudioParameter,
                              private juce::AudioProcessorParameter::Listener
{
public:
    explicit FiniteParameter (std::unique_ptr<juce::RangedAudioParameter> parameterToKeepFinite);
    ~FiniteParameter() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    // The framework tells every listener the value it was handed, not the one kept. This
    // parameter is its own first listener, and so is told last: after a value that was not a
    // number it tells every listener the value kept, so that no control of the editor and no
    // host wrapper is left holding it.
    void parameterValueChanged (int parameterIndex, float announcedValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Called through its base class: the framework's parameters override these in private.
    const std::unique_ptr<juce::RangedAudioParameter> kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameter)
};
} // namespace qn48
