#pragma once

// Settings files as JUCE's PropertiesFile writes them, in the form the Standalone keeps its
// settings in.
#include <juce_data_structures/juce_data_structures.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kweptest
{
using SettingsValues = std::vector<std::pair<juce::String, juce::String>>;

// The bytes of a file in which JUCE's PropertiesFile has saved the values.
std::string writtenByPropertiesFile (const SettingsValues& values);

// Has JUCE's PropertiesFile read the file and save it again, as the Standalone does at every
// save; whether it saved.
bool saveAgainThroughPropertiesFile (const std::filesystem::path& file);

// A device setup as JUCE's AudioDeviceManager keeps it, on one line, with the name as its
// input and output devices' and its MIDI input's.
juce::String deviceSetupNaming (const juce::String& name);
} // namespace kweptest
