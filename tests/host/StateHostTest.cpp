// State and programs as a DAW uses them through the built VST3 and LV2: a project saved from
// one instance opens in a fresh one with every setting, and the host's program list works.
#include "tests/host/PluginLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// The Bottom Up look-ahead at this rate: the latency a Bottom Up state reports.
constexpr int bottomUpLatency = 72;

const char* const ourIds[] = { "input", "threshold", "weight", "output", "attack", "release", "ratio", "mix",
                               "sidechain", "compress", "colour", "gainMode", "bypass", "mode", "upThreshold",
                               "upFloor", "upRange", "upRatio", "upFocus", "upRelease", "upHpf", "upMix" };

const char* const programNames[] = { "Default", "Drum Bus", "Snare", "Guitars", "Bass",
                                     "Vocal", "Mix Bus", "Parallel Smash", "Weight Only" };

class StateThroughHost : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = loadPlugin (GetParam(), rate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;

        if (plugin != nullptr)
            plugin->prepareToPlay (rate, blockSize);

        return plugin;
    }

    juce::AudioProcessorParameter& parameter (juce::AudioPluginInstance& plugin, const char* id)
    {
        auto* p = findParameter (plugin, GetParam(), id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    static void play (juce::AudioPluginInstance& plugin, int blocks = 2)
    {
        runPlugin (plugin, std::vector<float> (static_cast<size_t> (blockSize * blocks)), 2, blockSize);
    }
};

TEST_P (StateThroughHost, AProjectReopensWithEverySetting)
{
    auto saved = load();
    ASSERT_NE (saved, nullptr);

    // The host's own bypass control: our Bypass parameter in the VST3; in the LV2 the
    // "enabled" port, which the host keeps beside our state and which leaves our Bypass
    // parameter alone, so that parameter is set here like any other.
    saved->getBypassParameter()->setValueNotifyingHost (1.0f);

    for (const auto* id : ourIds)
    {
        auto& p = parameter (*saved, id);
        p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 0.83f : 0.17f);
    }

    // The state asks for Bottom Up; waiting for its latency also lets the mode change settle.
    ASSERT_EQ (playUntilLatency (*saved, bottomUpLatency, blockSize), bottomUpLatency);

    juce::MemoryBlock state;
    saved->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto reopened = load();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_EQ (playUntilLatency (*reopened, bottomUpLatency, blockSize), bottomUpLatency);

    for (const auto* id : ourIds)
    {
        SCOPED_TRACE (id);
        auto& was = parameter (*saved, id);
        auto& now = parameter (*reopened, id);
        const auto steps = now.getNumSteps();

        // The saving host still shows the value it sent; the plug-in kept it on its grid.
        if (steps < 100)
            EXPECT_EQ (std::lround (now.getValue() * float (steps - 1)), std::lround (was.getValue() * float (steps - 1)));
        else
            EXPECT_NEAR (now.getValue(), was.getValue(), 0.005f);

        if (GetParam() == Format::vst3)
            EXPECT_EQ (now.getCurrentValueAsText(), was.getCurrentValueAsText());

        EXPECT_GT (std::abs (now.getValue() - now.getDefaultValue()), 0.1f);
    }

    EXPECT_GE (reopened->getBypassParameter()->getValue(), 0.5f);
}

TEST_P (StateThroughHost, ListsTheNineProgramsByName)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 9);

    std::vector<std::string> names, expected (std::begin (programNames), std::end (programNames));

    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        names.push_back (plugin->getProgramName (i).toStdString());

    // The VST3 program list keeps our order; LV2 hosts list presets in an order of their own.
    if (GetParam() == Format::lv2)
    {
        std::sort (names.begin(), names.end());
        std::sort (expected.begin(), expected.end());
    }

    EXPECT_EQ (names, expected);
}

TEST_P (StateThroughHost, AProgramChosenByTheHostIsWhatTheProjectSaves)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    int snare = -1;

    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName (i) == "Snare")
            snare = i;

    ASSERT_GE (snare, 0);
    plugin->setCurrentProgram (snare);
    play (*plugin);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (plugin->getCurrentProgram(), snare);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto reopened = load();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    play (*reopened);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // "Snare": weight 60 %, threshold -20 dB, mix 100 %, ratio "8:1", character "Bite".
    const std::pair<const char*, float> normalised[] = {
        { "weight", 0.6f }, { "threshold", 1.0f / 3.0f }, { "mix", 1.0f }, { "ratio", 0.5f }, { "colour", 1.0f },
    };

    for (const auto& [id, value] : normalised)
        EXPECT_NEAR (parameter (*reopened, id).getValue(), value, 0.001f) << id;

    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (parameter (*reopened, "attack").getCurrentValueAsText(), "1.2 ms");
        EXPECT_EQ (reopened->getCurrentProgram(), snare);
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, StateThroughHost, ::testing::ValuesIn (allFormats),
                          [] (const auto& row) { return std::string (formatName (row.param)); });
} // namespace
} // namespace kwephost
