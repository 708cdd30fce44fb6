#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace kweptest
{
// Records what a host hears from a processor: gesture starts, value changes and gesture ends,
// each with the parameter's string ID, in the order they arrive.
class GestureRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        Kind kind;
        std::string id;
        float value = 0.0f; // the normalised value of a value event
    };

    // What one parameter saw: its gestures, how deep they nested, and changes made outside one.
    struct Summary
    {
        int begins = 0;
        int ends = 0;
        int deepest = 0;
        int valuesOutsideGesture = 0;
    };

    explicit GestureRecorder (juce::AudioProcessor& processorToWatch);
    ~GestureRecorder() override;

    std::vector<Event> events;

    // The IDs of the parameters whose gesture started, in order.
    std::vector<std::string> gestureOrder() const;

    // True when every value change arrived inside a begin-end pair of its own parameter.
    bool everyChangeInsideItsGesture() const;

    Summary summaryOf (const juce::AudioProcessorParameter& parameter) const;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

private:
    std::string idOfIndex (int parameterIndex) const;

    juce::AudioProcessor& processor;
};
} // namespace kweptest
