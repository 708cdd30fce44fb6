// The 22 host parameters as a host sees them through the processor.
#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    // Compared with getVersionHint(); the parameters of the Mode and Up group have 3.
    int version;
    const char* name;
    const char* label;
    // In plain units, as convertFrom0to1 returns them.
    float start, end, defaultValue;
    // What getCurrentValueAsText gives for a fresh processor, which is still at its defaults.
    const char* defaultText;
};

// Host order; the text is what the host shows for the default value.
const Expected expectedParameters[] = {
    { "input", 2, "Input", "dB", -24, 24, 0, "0.0 dB" },
    { "threshold", 2, "Threshold", "dB", -30, 0, -3, "-3.0 dB" },
    { "weight", 2, "Weight", "%", 0, 100, 40, "40 %" },
    { "output", 2, "Output", "dB", -24, 24, 0, "0.0 dB" },
    { "attack", 2, "Attack", "ms", 0.5f, 50, 25, "25 ms" },
    { "release", 2, "Release", "ms", 40, 1200, 160, "160 ms" },
    { "ratio", 2, "Ratio", "", 0, 4, 0, "2:1" },
    { "mix", 2, "Mix", "%", 0, 100, 100, "100 %" },
    { "sidechain", 2, "SC HPF", "Hz", 0, 300, 80, "80 Hz" },
    { "compress", 2, "Compressor", "", 0, 1, 1, "On" },
    { "colour", 2, "Character", "", 0, 2, 1, "Neutral" },
    { "gainMode", 2, "Gain Mode", "", 0, 2, 2, "Auto" },
    { "bypass", 2, "Bypass", "", 0, 1, 0, "Off" },
    { "mode", 3, "Mode", "", 0, 1, 0, "Top Down" },
    { "upThreshold", 3, "Up Threshold", "dB", -60, -6, -26, "-26.0 dB" },
    { "upFloor", 3, "Up Floor", "dB", -72, -20, -50, "-50.0 dB" },
    { "upRange", 3, "Up Range", "dB", 0, 24, 8, "8.0 dB" },
    { "upRatio", 3, "Up Ratio", "", 1.2f, 4, 2, "1:2.0" },
    { "upFocus", 3, "Up Focus", "", -100, 100, 30, "Sustain 30" },
    { "upRelease", 3, "Up Release", "", 20, 1000, 1000, "Auto" },
    { "upHpf", 3, "Up Det. HPF", "Hz", 0, 300, 90, "90 Hz" },
    { "upMix", 3, "Up Mix", "%", 0, 100, 100, "100 %" },
};

class ParameterLayout : public ::testing::Test
{
protected:
    kweptest::ProcessorHarness harness;
};

TEST_F (ParameterLayout, HostSeesTheTwentyTwoParametersInOrder)
{
    const auto& params = harness.processor().getParameters();
    ASSERT_EQ (params.size(), 22);
    // The table and hostOrder have the same length, so i indexes both of them.
    ASSERT_EQ (std::size (expectedParameters), qn48::ids::hostOrder.size());

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expectedParameters[i];
        // Null here means that a host parameter is not a ranged parameter.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr) << e.id;
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getParameterID(), juce::String (qn48::ids::hostOrder[(size_t) i]));
        EXPECT_EQ (p->getParameterID(), juce::String (e.id));
        EXPECT_EQ (p->getVersionHint(), e.version);
        // The length limit of 100 keeps names from being cut short.
        EXPECT_EQ (p->getName (100), juce::String (e.name));
        EXPECT_EQ (p->getLabel(), juce::String (e.label));
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, e.start);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, e.end);
        // The default is stored normalised, so it is converted back to plain before the
        // comparison.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (e.defaultText));
        EXPECT_FLOAT_EQ (harness.get (e.id), e.defaultValue);
    }
}

TEST_F (ParameterLayout, RangesHaveTheirIntervalsAndSkews)
{
    struct RangeCase { const char* id; float interval; float skew; };
    const RangeCase cases[] = {
        { "input", 0.1f, 1.0f }, { "attack", 0.01f, 0.35f }, { "release", 1.0f, 0.4f },
        { "sidechain", 1.0f, 0.6f }, { "upRatio", 0.01f, 0.6f }, { "upFocus", 1.0f, 1.0f },
        { "upRelease", 1.0f, 0.45f }, { "upHpf", 1.0f, 0.6f }, { "compress", 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto& range = harness.parameter (c.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (range.interval, c.interval) << c.id;
        EXPECT_FLOAT_EQ (range.skew, c.skew) << c.id;
        // A skew below 1 gives more of the knob's travel to the low end; symmetricSkew false keeps
        // that skew from being mirrored around the centre.
        EXPECT_FALSE (range.symmetricSkew) << c.id;
    }
}

TEST_F (ParameterLayout, TypedTextEndsInsideTheRange)
{
    struct TypedCase { const char* id; const char* text; float plain; };
    const TypedCase cases[] = {
        { "input", "50 dB", 24.0f },
        { "input", "-3.5 dB", -3.5f },
        { "sidechain", " OFF ", 0.0f },
        { "sidechain", "120 Hz", 120.0f },
        { "upRelease", "auto", 1000.0f },
        { "upRelease", "nothing", 20.0f },
        { "upRatio", "1:", 1.2f },
        { "upRatio", "1:3", 3.0f },
        { "upFocus", "Attack 40", -40.0f },
        { "upFocus", "-40", 40.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = harness.parameter (c.id);
        // The text is parsed to a normalised value and converted back, so text out of range ends
        // at a bound: "50 dB" gives 24, and "nothing" gives upRelease's start of 20.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.plain, 1.0e-4f) << c.id << " " << c.text;
    }
}

TEST_F (ParameterLayout, ChoiceTextsAreTheItemNames)
{
    auto& ratio = harness.parameter ("ratio");
    EXPECT_EQ (ratio.getAllValueStrings(), juce::StringArray ({ "2:1", "4:1", "8:1", "20:1", "Slam" }));
    EXPECT_EQ (harness.parameter ("colour").getAllValueStrings(), juce::StringArray ({ "Warm", "Neutral", "Bite" }));
    EXPECT_EQ (harness.parameter ("gainMode").getAllValueStrings(), juce::StringArray ({ "Off", "Link", "Auto" }));
    EXPECT_EQ (harness.parameter ("mode").getAllValueStrings(), juce::StringArray ({ "Top Down", "Bottom Up" }));

    // A choice's plain value is its item index, so 4 is the fifth item, "Slam".
    harness.set ("ratio", 4.0f);
    EXPECT_FLOAT_EQ (harness.get ("ratio"), 4.0f);
    EXPECT_EQ (ratio.getCurrentValueAsText(), "Slam");
}
} // namespace
