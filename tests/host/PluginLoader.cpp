#include "tests/host/PluginLoader.h"

namespace kwephost
{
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
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        const juce::String bundle (KWEP_VST3_BUNDLE);
        pluginFormat->findAllTypesForFile (descriptions, bundle);

        if (descriptions.isEmpty())
            error = "no VST3 plug-in found in '" + bundle + "'";
    }
    else
    {
        auto lv2 = std::make_unique<juce::LV2PluginFormat>();
        const juce::File bundle (KWEP_LV2_BUNDLE);
        const juce::String uri (KWEP_LV2_URI);
        lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
        lv2->findAllTypesForFile (descriptions, uri);

        if (descriptions.isEmpty())
            error = "no LV2 plug-in with URI '" + uri + "' beside '" + bundle.getFullPathName() + "'";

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
