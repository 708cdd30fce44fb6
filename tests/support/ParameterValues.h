#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <string>
#include <vector>

namespace kweptest
{
// The normalised values of every parameter, in host order.
std::vector<float> parameterValues (juce::AudioProcessor& processor);

// Sets every parameter, except the listed IDs, to a normalised value well away from its
// default (as a host would, without gestures); returns the values now in effect.
std::vector<float> moveAwayFromDefaults (juce::AudioProcessor& processor, const std::set<std::string>& except = {});

// The string ID of a parameter, or empty.
std::string idOf (const juce::AudioProcessorParameter& parameter);
} // namespace kweptest
