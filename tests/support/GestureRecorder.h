#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace kweptest
{
// Listens to one parameter and records its change gestures and the values set on it, so that
// a test can see whether a control wrapped its changes in one gesture, or nested two.
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessorParameter& parameterToWatch);
    ~GestureRecorder() override;

    int begins = 0;
    int ends = 0;
    int depth = 0;
    int deepest = 0;
    std::vector<float> values;           // normalised, in order
    int valuesOutsideGesture = 0;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessorParameter& parameter;
};
} // namespace kweptest
