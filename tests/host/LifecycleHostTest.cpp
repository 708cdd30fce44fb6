// A DAW closing a plug-in at awkward moments.
#include "tests/host/CapturedStderr.h"
#include "tests/host/PluginLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace kwephost
{
namespace
{
class LifecycleOfLoadedPlugin : public ::testing::TestWithParam<Format> {};

// The latency report of a mode change runs on the plug-in's message thread; the host may
// destroy the instance on its own thread while that report is queued or running.
TEST_P (LifecycleOfLoadedPlugin, SurvivesDestructionRightAfterAModeChange)
{
    std::vector<float> silence (256, 0.0f);

    for (int round = 0; round < 8; ++round)
    {
        juce::String error;
        auto plugin = loadPlugin (GetParam(), 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (48000.0, 256);

        auto* mode = findParameter (*plugin, GetParam(), "mode");
        ASSERT_NE (mode, nullptr);

        for (const float value : { 1.0f, 0.0f })
        {
            mode->setValueNotifyingHost (value);
            runPlugin (*plugin, silence, 2, 256);
        }

        plugin->releaseResources();
        plugin.reset();
    }
}

// Instances closed while the plug-in's message thread works on their processors: the parameter
// state's timer flushing values at its quickest pace (the parameters keep moving) and the
// latency report of a mode change. Another instance keeps that thread running throughout, as
// in a session with several instances. A timer destroyed while it runs without that thread
// held is reported by the plug-in's own JUCE, on standard error only.
TEST_P (LifecycleOfLoadedPlugin, ClosesWithoutAssertionsWhileItsMessageThreadWorks)
{
    constexpr int blockSize = 256;
    constexpr int instanceCount = 8;
    // The parameter state flushes first after 100 ms, then every 20 ms while values move.
    constexpr auto busyTime = std::chrono::milliseconds (250);
    const std::vector<float> silence (blockSize, 0.0f);
    juce::String error;

    CapturedStderr pluginOutput;
    {
        auto keeper = loadPlugin (GetParam(), 48000.0, blockSize, error);
        ASSERT_NE (keeper, nullptr) << error;
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

        for (int i = 0; i < instanceCount; ++i)
        {
            instances.push_back (loadPlugin (GetParam(), 48000.0, blockSize, error));
            ASSERT_NE (instances.back(), nullptr) << error;
            instances.back()->prepareToPlay (48000.0, blockSize);
        }

        // Every parameter but the mode moves in every block.
        const auto moveParameters = [&] (juce::AudioPluginInstance& plugin, int step)
        {
            auto* mode = findParameter (plugin, GetParam(), "mode");

            for (auto* parameter : plugin.getParameters())
                if (parameter != mode)
                    parameter->setValueNotifyingHost ((float) ((step + parameter->getParameterIndex()) % 10) / 10.0f);
        };

        int step = 0;
        const auto busyUntil = std::chrono::steady_clock::now() + busyTime;

        while (std::chrono::steady_clock::now() < busyUntil)
        {
            for (auto& plugin : instances)
            {
                moveParameters (*plugin, ++step);
                runPlugin (*plugin, silence, 2, blockSize);
            }
        }

        while (! instances.empty())
        {
            auto& plugin = *instances.back();
            auto* mode = findParameter (plugin, GetParam(), "mode");
            ASSERT_NE (mode, nullptr);
            moveParameters (plugin, ++step);
            mode->setValueNotifyingHost (mode->getValue() < 0.5f ? 1.0f : 0.0f);
            runPlugin (plugin, silence, 2, blockSize);
            plugin.releaseResources();
            instances.pop_back();
        }
    }
    const auto output = pluginOutput.release();

    EXPECT_FALSE (containsJuceAssertion (output)) << "the plug-in's own JUCE asserted";
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, LifecycleOfLoadedPlugin, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });
} // namespace
} // namespace kwephost
