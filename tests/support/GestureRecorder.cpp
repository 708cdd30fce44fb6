#include "tests/support/GestureRecorder.h"

namespace kweptest
{
GestureRecorder::GestureRecorder (juce::AudioProcessorParameter& parameterToWatch) : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    parameter.removeListener (this);
}

void GestureRecorder::parameterValueChanged (int, float newValue)
{
    values.push_back (newValue);

    if (depth == 0)
        ++valuesOutsideGesture;
}

void GestureRecorder::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
    {
        ++begins;
        deepest = juce::jmax (deepest, ++depth);
    }
    else
    {
        ++ends;
        --depth;
    }
}
} // namespace kweptest
