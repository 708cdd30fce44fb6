// The built VST3 and LV2 in Top Down mode, as a DAW sees them: the latency they report and
// the compression they apply.
#include "tests/host/PluginLoader.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

namespace kwephost
{
namespace
{
class TopDownHost : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> loadAndPrepare (double rate, int blockSize)
    {
        juce::String error;
        auto plugin = loadPlugin (GetParam(), rate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
            plugin->prepareToPlay (rate, blockSize);

        return plugin;
    }

    // Both formats take normalised values from the host.
    void setNormalised (juce::AudioPluginInstance& plugin, const char* id, float normalised)
    {
        auto* p = findParameter (plugin, GetParam(), id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (normalised);
    }
};

// 6 samples of oversampler latency at 4x (up to 60 kHz), 4 at 2x.
TEST_P (TopDownHost, ReportsTheOversamplerLatency)
{
    const struct
    {
        double rate;
        int latency;
    } cases[] = { { 44100.0, 6 }, { 48000.0, 6 }, { 96000.0, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto plugin = loadAndPrepare (c.rate, 256);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (playUntilLatency (*plugin, c.latency, 256), c.latency);
        plugin->releaseResources();
    }
}

// A -10 dBFS sine, threshold -20 dB, 4:1, no Weight, gain mode "Off": 7.5 dB of reduction.
TEST_P (TopDownHost, CompressesASineAboveTheThreshold)
{
    const double rate = 48000.0;
    auto plugin = loadAndPrepare (rate, 512);
    ASSERT_NE (plugin, nullptr);

    setNormalised (*plugin, "threshold", 1.0f / 3.0f); // -20 dB of -30..0
    setNormalised (*plugin, "ratio", 0.25f);           // "4:1", the second of five
    setNormalised (*plugin, "weight", 0.0f);
    setNormalised (*plugin, "gainMode", 0.0f);         // "Off"

    const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (-10.0f), static_cast<int> (rate));
    const auto output = runPlugin (*plugin, input, 2, 512);

    for (const auto& channel : output)
        EXPECT_NEAR (kweptest::peakDb (channel, static_cast<int> (input.size() * 3 / 4)), -17.5f, 0.2f);

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, TopDownHost, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });
} // namespace
} // namespace kwephost
