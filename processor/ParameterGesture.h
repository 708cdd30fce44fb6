#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kwep
{
// Every change our own code makes to a parameter reaches the host as one user gesture, so that
// hosts record automation and the undo listener sees a complete group.
void setAsGesture (juce::AudioProcessorParameter& parameter, float normalisedValue);

// The same with a plain value, converted by the parameter's own range.
void setPlainAsGesture (juce::RangedAudioParameter& parameter, float plainValue);

// The same with the parameter's default.
void setDefaultAsGesture (juce::AudioProcessorParameter& parameter);
} // namespace kwep
