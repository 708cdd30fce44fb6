/*
 * Reads and sets parameters through the processor's host-order list; moveAwayFromDefaults skips
 * any parameter whose ID is in the except set and ends by reading every value back with
 * parameterValues.
 */
#include "tests/support/ParameterValues.h"

namespace kweptest
{
std::vector<float> parameterValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

std::string idOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID.toStdString();

    return {};
}

std::vector<float> moveAwayFromDefaults (juce::AudioProcessor& processor, const std::set<std::string>& except)
{
    for (auto* parameter : processor.getParameters())
    {
        if (except.count (idOf (*parameter)) != 0)
            continue;

        // Defaults below 0.5 go to 0.83 and the rest to 0.17, so before snapping each value lies
        // at least 0.33 of the normalised range from its default.
        auto value = parameter->getDefaultValue() < 0.5f ? 0.83f : 0.17f;

        // A value the parameter can hold exactly, so that a round trip can compare it.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            value = ranged->convertTo0to1 (ranged->convertFrom0to1 (value));

        parameter->setValueNotifyingHost (value);
    }

    return parameterValues (processor);
}
} // namespace kweptest
