/*
 * Wraps a framework parameter so that its value stays finite, and forwards range, steps, texts and
 * value reads to the wrapped one. setValue drops a NaN and limits anything else to 0..1 before it
 * reaches the kept parameter. The wrapper also listens to itself, so that after a non-finite value
 * it can announce the value actually kept.
 */
#include "processor/FiniteParameter.h"

#include <cmath>

namespace qn48
{
namespace
{
juce::AudioProcessorParameterWithIDAttributes attributesOf (const juce::RangedAudioParameter& parameter)
{
    return juce::AudioProcessorParameterWithIDAttributes()
        .withLabel (parameter.getLabel())
        .withCategory (parameter.getCategory())
        .withMeta (parameter.isMetaParameter())
        .withAutomatable (parameter.isAutomatable())
        .withInverted (parameter.isOrientationInverted());
}
} // namespace

// The identity, name and attributes are read from the wrapped parameter here, because the base is
// built before kept takes ownership of it.
FiniteParameter::FiniteParameter (std::unique_ptr<juce::RangedAudioParameter> parameterToKeepFinite)
    : RangedAudioParameter (juce::ParameterID { parameterToKeepFinite->getParameterID(),
                                                parameterToKeepFinite->getVersionHint() },
                            parameterToKeepFinite->name, attributesOf (*parameterToKeepFinite)),
      kept (std::move (parameterToKeepFinite))
{
    addListener (this);
}

FiniteParameter::~FiniteParameter()
{
    removeListener (this);
}

float FiniteParameter::getValue() const
{
    return kept->getValue();
}

void FiniteParameter::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    // jlimit also settles infinities: positive infinity becomes 1 and negative infinity 0.
    kept->setValue (juce::jlimit (0.0f, 1.0f, newValue));
}

float FiniteParameter::getDefaultValue() const
{
    return kept->getDefaultValue();
}

int FiniteParameter::getNumSteps() const
{
    return kept->getNumSteps();
}

bool FiniteParameter::isDiscrete() const
{
    return kept->isDiscrete();
}

bool FiniteParameter::isBoolean() const
{
    return kept->isBoolean();
}

juce::String FiniteParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return kept->getText (normalisedValue, maximumStringLength);
}

float FiniteParameter::getValueForText (const juce::String& text) const
{
    return kept->getValueForText (text);
}

const juce::NormalisableRange<float>& FiniteParameter::getNormalisableRange() const
{
    return kept->getNormalisableRange();
}

void FiniteParameter::parameterValueChanged (int, float announcedValue)
{
    // Only a NaN or an infinity triggers this; the value sent again is read back from the kept
    // parameter.
    if (! std::isfinite (announcedValue))
        sendValueChangedMessageToListeners (getValue());
}

void FiniteParameter::parameterGestureChanged (int, bool)
{
}
} // namespace qn48
