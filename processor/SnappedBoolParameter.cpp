/*
 * Implements a two-step parameter that rounds every written value to 0 or 1 at the 0.5 midpoint,
 * so getValue returns only those two values; text converts both ways as "Off" and "On", or from a
 * typed leading integer.
 */
#include "processor/SnappedBoolParameter.h"

namespace qn48
{
SnappedBoolParameter::SnappedBoolParameter (const juce::ParameterID& parameterId,
                                            const juce::String& parameterName)
    : RangedAudioParameter (parameterId, parameterName)
{
}

SnappedBoolParameter::~SnappedBoolParameter() = default;

float SnappedBoolParameter::getValue() const
{
    return value.load();
}

void SnappedBoolParameter::setValue (float newValue)
{
    // A written 0.5 becomes 1, and 0.49 becomes 0.
    value.store (newValue >= 0.5f ? 1.0f : 0.0f);
}

float SnappedBoolParameter::getDefaultValue() const
{
    return defaultValue;
}

int SnappedBoolParameter::getNumSteps() const
{
    return 2;
}

bool SnappedBoolParameter::isDiscrete() const
{
    return true;
}

bool SnappedBoolParameter::isBoolean() const
{
    return true;
}

juce::String SnappedBoolParameter::getText (float normalisedValue, int) const
{
    return normalisedValue >= 0.5f ? "On" : "Off";
}

float SnappedBoolParameter::getValueForText (const juce::String& text) const
{
    // "on" in any case, with surrounding whitespace, gives 1. "off" or any other word gives 0
    // through the parse below, because it finds no digit.
    if (text.trim().equalsIgnoreCase ("on"))
        return 1.0f;

    // The leading decimal integer of the text as typed: white space, a sign, digits.
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    bool positive = false;

    while (juce::CharacterFunctions::isDigit (*p))
    {
        const auto digit = p.getAndAdvance();
        // Only a nonzero digit counts, so "007" gives 1 while "0", "-0" and "-3" give 0. Reading
        // stops at a decimal point, so "0.9" gives 0.
        positive = positive || digit != '0';
    }

    return (positive && ! negative) ? 1.0f : 0.0f;
}

juce::StringArray SnappedBoolParameter::getAllValueStrings() const
{
    return { "Off", "On" };
}

const juce::NormalisableRange<float>& SnappedBoolParameter::getNormalisableRange() const
{
    return range;
}
} // namespace qn48
