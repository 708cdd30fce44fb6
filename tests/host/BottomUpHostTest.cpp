// Bottom Up mode in the built VST3 and LV2, as a DAW sees it: the latency it reports follows
// the mode, and quiet audio comes out lifted.
#include "tests/host/PluginLoader.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int bottomUpLatency = 72; // the 1.5 ms look-ahead at 48 kHz

class BottomUpHost : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = loadPlugin (GetParam(), rate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (rate, blockSize);
        mode = findParameter (*plugin, GetParam(), "mode");
        ASSERT_NE (mode, nullptr);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    // A host keeps processing and running its message loop; the latency report reaches it
    // through both (the plug-in posts it to its message thread, the client passes it on).
    void runHostFor (int blocks)
    {
        const std::vector<float> silence (blockSize, 0.0f);

        for (int b = 0; b < blocks; ++b)
        {
            runPlugin (*plugin, silence, 2, blockSize);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* mode = nullptr;
};

TEST_P (BottomUpHost, LatencyFollowsTheMode)
{
    // The Top Down latency (the oversampler's) reaches the host after preparation.
    runHostFor (20);
    const auto topDown = plugin->getLatencySamples();
    ASSERT_GT (topDown, 0);
    ASSERT_NE (topDown, bottomUpLatency);

    mode->setValue (1.0f);
    EXPECT_EQ (playUntilLatency (*plugin, bottomUpLatency, blockSize), bottomUpLatency);

    mode->setValue (0.0f);
    EXPECT_EQ (playUntilLatency (*plugin, topDown, blockSize), topDown);
}

// At the defaults a steady -40 dBFS tone is lifted by about 7 dB.
TEST_P (BottomUpHost, LiftsQuietAudio)
{
    mode->setValue (1.0f);
    ASSERT_EQ (playUntilLatency (*plugin, bottomUpLatency, blockSize), bottomUpLatency);

    const auto input = kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), static_cast<int> (rate));
    const auto output = runPlugin (*plugin, input, 2, blockSize);
    const auto tail = static_cast<int> (input.size() * 3 / 4);

    for (const auto& channel : output)
    {
        for (const auto sample : channel)
            ASSERT_TRUE (std::isfinite (sample));

        EXPECT_NEAR (kweptest::rmsDb (channel, tail) - kweptest::rmsDb (input, tail), 6.96, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, BottomUpHost, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });
} // namespace
} // namespace kwephost
