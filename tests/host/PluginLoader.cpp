#include "tests/host/PluginLoader.h"

#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace kwephost
{
namespace
{
namespace fs = std::filesystem;

// JUCE's LV2 host reads "~/.lv2" and the system folders when it is made (whatever LV2_PATH
// says), and lilv keeps the first bundle it meets for a URI: an installed copy of the plug-in
// would be loaded in place of the build's. So the format is made while HOME is a folder of
// this process whose .lv2 holds only a link to the built bundle, which is then met first and
// every copy after it ignored. The folder lasts as long as the process: lilv opens the binary
// and reads the bundle's files through it whenever an instance is made.
class HomeOfTheBuiltLv2
{
public:
    HomeOfTheBuiltLv2()
    {
        if (temporary.path().empty())
            return;

        const fs::path built (KWEP_LV2_BUNDLE);
        const auto lv2Folder = temporary.path() / ".lv2";
        std::error_code error;
        fs::create_directory (lv2Folder, error);

        if (! error)
            fs::create_directory_symlink (built, lv2Folder / built.filename(), error);

        if (! error)
            folder = temporary.path().string();
    }

    // Empty when the folder could not be made.
    const std::string& path() const { return folder; }

private:
    kweptest::TemporaryFolder temporary { "kwep-host-home" };
    std::string folder;
};

std::unique_ptr<juce::LV2PluginFormat> makeLv2FormatOfTheBuild (juce::String& error)
{
    static const HomeOfTheBuiltLv2 home;
    static std::mutex homeIsRepointed;

    if (home.path().empty())
    {
        error = "cannot make a folder that shows the host only the built LV2";
        return nullptr;
    }

    std::unique_ptr<juce::LV2PluginFormat> format;

    {
        const std::scoped_lock lock (homeIsRepointed);
        const kweptest::ScopedHome scopedHome (home.path());
        format = std::make_unique<juce::LV2PluginFormat>();
    }

    // JUCE reads its own copy of the LV2 core after the folders, and lilv learns the plug-in
    // classes only at the end of a search: without a second one, as a DAW's scan would make,
    // a plug-in is filed under no class where the system has no LV2 core installed. A search
    // of no folder reads no bundle twice.
    format->searchPathsForPlugins (juce::FileSearchPath(), true, false);
    return format;
}
} // namespace

void makeSureHomeIsSet()
{
    if (std::getenv ("HOME") == nullptr)
        setenv ("HOME", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toRawUTF8(), 0);
}

const char* formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (Format format, double sampleRate, int blockSize,
                                                       juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;

    if (format == Format::vst3)
    {
        // Loaded from the bundle named, never looked for in the folders a user installs to.
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        const juce::String bundle (KWEP_VST3_BUNDLE);
        pluginFormat->findAllTypesForFile (descriptions, bundle);

        if (descriptions.isEmpty())
            error = "no VST3 plug-in found in '" + bundle + "'";
    }
    else
    {
        auto lv2 = makeLv2FormatOfTheBuild (error);

        if (lv2 == nullptr)
            return nullptr;

        const juce::String uri (KWEP_LV2_URI);
        lv2->findAllTypesForFile (descriptions, uri);

        if (descriptions.isEmpty())
            error = "no LV2 plug-in with URI '" + uri + "' in '" + juce::String (KWEP_LV2_BUNDLE) + "'";

        pluginFormat = std::move (lv2);
    }

    if (descriptions.isEmpty())
        return nullptr;

    return pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

juce::String hostParameterId (Format format, const juce::String& parameterId)
{
    // JUCE's VST3 client names each parameter by the hash of its string ID.
    if (format == Format::vst3)
        return juce::String (static_cast<juce::uint32> (parameterId.hashCode()) & 0x7fffffffu);

    return parameterId;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                              const juce::String& parameterId)
{
    const auto wanted = hostParameterId (format, parameterId);

    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == wanted || hosted->getParameterID().endsWith (":" + parameterId))
                return p;

    return nullptr;
}

std::vector<std::vector<float>> runPlugin (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                           int numChannels, int blockSize)
{
    std::vector<std::vector<float>> output (static_cast<size_t> (numChannels), input);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    const auto total = static_cast<int> (input.size());

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        buffer.setSize (numChannels, n, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, n);

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n,
                       output[(size_t) ch].begin() + start);
    }

    return output;
}

int playUntilLatency (juce::AudioPluginInstance& plugin, int expected, int blockSize)
{
    const std::vector<float> silence (static_cast<size_t> (blockSize), 0.0f);

    for (int round = 0; round < 400; ++round)
    {
        runPlugin (plugin, silence, 2, blockSize);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (plugin.getLatencySamples() == expected)
            break;
    }

    return plugin.getLatencySamples();
}
} // namespace kwephost
