/*
 * Listens to a processor's parameter notifications from construction until destruction and records
 * them in order as begin, value and end events keyed by parameter ID. The queries walk that list.
 * gestureOrder lists the IDs of the begins, everyChangeInsideItsGesture checks that gestures come
 * one at a time, and summaryOf counts one parameter's events against a running depth.
 */
#include "tests/support/GestureRecorder.h"

#include "tests/support/ParameterValues.h"

namespace kweptest
{
GestureRecorder::GestureRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
    processor.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    processor.removeListener (this);
}

std::string GestureRecorder::idOfIndex (int parameterIndex) const
{
    auto* parameter = processor.getParameters()[parameterIndex];
    // A null parameter yields an empty ID, so the event is still recorded but matches no named
    // parameter.
    return parameter != nullptr ? idOf (*parameter) : std::string();
}

void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    events.push_back ({ Kind::value, idOfIndex (parameterIndex), newValue });
}

void GestureRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    events.push_back ({ Kind::begin, idOfIndex (parameterIndex) });
}

void GestureRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    events.push_back ({ Kind::end, idOfIndex (parameterIndex) });
}

std::vector<std::string> GestureRecorder::gestureOrder() const
{
    std::vector<std::string> order;

    for (const auto& e : events)
        if (e.kind == Kind::begin)
            order.push_back (e.id);

    return order;
}

bool GestureRecorder::everyChangeInsideItsGesture() const
{
    // open holds the ID of the gesture in progress and is empty when none is. A second begin
    // before its end fails, and so does a value or end for another parameter.
    std::string open;

    for (const auto& e : events)
    {
        switch (e.kind)
        {
            case Kind::begin:
                if (! open.empty())
                    return false;
                open = e.id;
                break;
            case Kind::value:
                if (open != e.id)
                    return false;
                break;
            case Kind::end:
                if (open != e.id)
                    return false;
                open.clear();
                break;
        }
    }

    // A gesture still open at the end also fails. For example, begin A, value A, end A, begin B
    // gives false.
    return open.empty();
}
GestureRecorder::Summary GestureRecorder::summaryOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto id = idOf (parameter);
    Summary summary;
    // For example, begin, begin, value, end, end gives two begins, two ends, a deepest of 2 and no
    // value outside.
    int depth = 0;

    for (const auto& e : events)
    {
        if (e.id != id)
            continue;

        switch (e.kind)
        {
            case Kind::begin:
                ++summary.begins;
                summary.deepest = juce::jmax (summary.deepest, ++depth);
                break;
            case Kind::end:
                ++summary.ends;
                --depth;
                break;
            case Kind::value:
                // Only a depth of exactly zero counts a value as outside a gesture.
                summary.valuesOutsideGesture += depth == 0 ? 1 : 0;
                break;
        }
    }

    return summary;
}
} // namespace kweptest
