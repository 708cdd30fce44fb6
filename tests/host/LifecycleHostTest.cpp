// A DAW closing a plug-in at awkward moments.
#include "tests/host/PluginLoader.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, LifecycleOfLoadedPlugin, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });
} // namespace
} // namespace kwephost
