// What a DAW sees when it loads the built VST3 and LV2 binaries.
#include "tests/host/PluginLoader.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kwephost
{
namespace
{
// One row of what a host should show for a parameter: its ID, its name, its default in plain units
// and the text the VST3 shows for that default.
struct ParameterFacts
{
    const char* id;
    const char* name;
    float defaultValue;
    const char* defaultText;
    // Set for choices and switches, whose LV2 text is not compared with defaultValue.
    bool isChoiceOrSwitch;
};

// The parameter count check expects this table's 22 rows plus one control added by the client. For
// the VST3 each defaultText must match exactly, e.g. threshold reads "-3.0 dB". For the LV2 only
// the number of non-choice rows is compared, e.g. -3.
const ParameterFacts parameters[] = {
    { "input", "Input", 0, "0.0 dB", false },
    { "threshold", "Threshold", -3, "-3.0 dB", false },
    { "weight", "Weight", 40, "40 %", false },
    { "output", "Output", 0, "0.0 dB", false },
    { "attack", "Attack", 25, "25 ms", false },
    { "release", "Release", 160, "160 ms", false },
    { "ratio", "Ratio", 0, "2:1", true },
    { "mix", "Mix", 100, "100 %", false },
    { "sidechain", "SC HPF", 80, "80 Hz", false },
    { "compress", "Compressor", 1, "On", true },
    { "colour", "Character", 1, "Neutral", true },
    { "gainMode", "Gain Mode", 2, "Auto", true },
    { "bypass", "Bypass", 0, "Off", true },
    { "mode", "Mode", 0, "Top Down", true },
    { "upThreshold", "Up Threshold", -26, "-26.0 dB", false },
    { "upFloor", "Up Floor", -50, "-50.0 dB", false },
    { "upRange", "Up Range", 8, "8.0 dB", false },
    { "upRatio", "Up Ratio", 2, "1:2.0", false },
    { "upFocus", "Up Focus", 30, "Sustain 30", false },
    { "upRelease", "Up Release", 1000, "Auto", false },
    { "upHpf", "Up Det. HPF", 90, "90 Hz", false },
    { "upMix", "Up Mix", 100, "100 %", false },
};

class LoadedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    // A failed load is recorded but does not end the test here, so each test checks the returned
    // pointer itself.
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::String error;
        auto plugin = loadPlugin (GetParam(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }
};

TEST_P (LoadedPlugin, ReportsItsNameTailAndMidi)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "KWEP Compressor");
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST_P (LoadedPlugin, ShowsTheTwentyTwoParametersWithTheirDefaults)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& facts : parameters)
    {
        SCOPED_TRACE (facts.id);
        // A missing parameter ends the whole test, not just this row.
        auto* p = findParameter (*plugin, GetParam(), facts.id);
        ASSERT_NE (p, nullptr);
        // A limit of 100 characters is longer than every name in the table, so no name is cut
        // short.
        EXPECT_EQ (p->getName (100), juce::String (facts.name));

        // The VST3 client shows our own texts. The LV2 host formats plain numbers itself.
        if (GetParam() == Format::vst3)
            EXPECT_EQ (p->getCurrentValueAsText(), juce::String (facts.defaultText));
        else if (! facts.isChoiceOrSwitch)
            EXPECT_FLOAT_EQ (p->getCurrentValueAsText().getFloatValue(), facts.defaultValue);
    }

    // Besides ours, each client adds exactly one control of its own: the VST3 program
    // selector, or the LV2 "enabled" port that stands for the host's bypass.
    EXPECT_EQ (plugin->getParameters().size(), static_cast<int> (std::size (parameters)) + 1);
}

TEST_P (LoadedPlugin, HostBypassIsTheBypassParameter)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    EXPECT_EQ (hostBypass->getName (100), "Bypass");

    // In the LV2 the host's bypass is the client's "enabled" port, so only its name is checked
    // there.
    if (GetParam() == Format::vst3)
    {
        // The client uses our parameter itself and adds no bypass of its own.
        EXPECT_EQ (hostBypass, findParameter (*plugin, GetParam(), "bypass"));

        // Counting by name catches a second bypass even if it has a different ID.
        int bypassCount = 0;
        for (auto* p : plugin->getParameters())
            bypassCount += p->getName (100) == "Bypass" ? 1 : 0;

        EXPECT_EQ (bypassCount, 1);
    }
}

TEST_P (LoadedPlugin, OffersNineProgramSlots)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getNumPrograms(), 9);
}

TEST_P (LoadedPlugin, AcceptsMonoAndStereoAndRefusesOtherLayouts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // Builds a layout of a single input bus and a single output bus.
    auto layoutOf = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };

    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));

    // An LV2 bundle describes its ports once, in the stereo layout; only the VST3 can
    // change its layout when loaded.
    if (GetParam() == Format::vst3)
        EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
}

TEST_P (LoadedPlugin, PassesFiniteAudioAtCommonRates)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        // Each rate gets a fresh instance, prepared at that rate for 256-sample blocks.
        auto plugin = load (rate, 256);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 256);

        // A quarter second is 11025 samples at 44.1 kHz (43 × 256 + 17) and 24000 at 96 kHz (93 ×
        // 256 + 192), so neither length is a whole number of blocks.
        const auto input = kweptest::sine (1000.0, rate, 0.3f, static_cast<int> (rate / 4));
        const auto output = runPlugin (*plugin, input, 2, 256);
        double energy = 0.0;

        for (const auto& channel : output)
            for (auto sample : channel)
            {
                ASSERT_TRUE (std::isfinite (sample));
                // Any non-finite sample ends the test at once.
                energy += static_cast<double> (sample) * sample;
            }

        // The input alone carries about 0.3² / 2 × 11025 ≈ 496 at 44.1 kHz, so this bound only
        // rules out near-silent output.
        EXPECT_GT (energy, 1.0);
        plugin->releaseResources();
    }
}

// Runs each test above once for every format in allFormats, named by formatName.
INSTANTIATE_TEST_SUITE_P (BuiltBinaries, LoadedPlugin, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });
} // namespace
} // namespace kwephost
