/*
 * Produces settings files through JUCE's own PropertiesFile, so tests compare against its real
 * output. writtenByPropertiesFile saves values into a file in a throwaway folder and returns the
 * bytes. saveAgainThroughPropertiesFile loads an existing file and writes it back.
 * deviceSetupNaming builds a device setup's one-line XML.
 */
#include "tests/support/SettingsFiles.h"

#include "tests/support/TemporaryHome.h"

namespace kweptest
{
std::string writtenByPropertiesFile (const SettingsValues& values)
{
    const TemporaryFolder folder ("kwep-properties");
    const auto file = folder.path() / "written.settings";

    {
        // The object sits in its own scope so it is gone before the file is read back; the folder
        // outlives it.
        juce::PropertiesFile properties (juce::File (file.string()), {});

        // Values go in order, so a repeated name keeps its last value.
        for (const auto& [name, value] : values)
            properties.setValue (name, value);

        // The save result is unchecked; if nothing was written, bytesOfFile returns empty.
        properties.save();
    }

    return bytesOfFile (file);
}

bool saveAgainThroughPropertiesFile (const std::filesystem::path& file)
{
    juce::PropertiesFile properties (juce::File (file.string()), {});
    // Constructing reads the file, and save rewrites it in PropertiesFile's own layout.
    return properties.save();
}

juce::String deviceSetupNaming (const juce::String& name)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", name);
    setup.setAttribute ("audioInputDeviceName", name);
    setup.setAttribute ("audioDeviceRate", 48000.0);
    setup.setAttribute ("audioDeviceBufferSize", 512);
    auto* midi = setup.createNewChildElement ("MIDIINPUT");
    midi->setAttribute ("name", name);
    midi->setAttribute ("identifier", name);

    // As PropertySet::setValue keeps an element.
    return setup.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace kweptest
