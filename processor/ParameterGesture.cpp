/*
 * Each write brackets setValueNotifyingHost between the begin and end of a change gesture; the
 * plain and default forms only compute a normalised value and pass it on.
 */
#include "processor/ParameterGesture.h"

namespace kwep
{
void setAsGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void setPlainAsGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    setAsGesture (parameter, parameter.convertTo0to1 (plainValue));
}

void setDefaultAsGesture (juce::AudioProcessorParameter& parameter)
{
    setAsGesture (parameter, parameter.getDefaultValue());
}
} // namespace kwep
