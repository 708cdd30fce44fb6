// The compressor in/out parameter: always exactly 0 or 1.
#include "processor/SnappedBoolParameter.h"

#include <gtest/gtest.h>

namespace
{
// Each test builds its own parameter, so a value set in one test never carries into another; the
// ID "compress" and version hint 2 given here are what the last test reads back.
qn48::SnappedBoolParameter makeParameter()
{
    return qn48::SnappedBoolParameter (juce::ParameterID { "compress", 2 }, "Compressor");
}

TEST (SnappedBoolParameter, StoresOnlyZeroOrOne)
{
    auto p = makeParameter();
    // A fresh parameter holds its default of 1, the compressor in.
    EXPECT_EQ (p.getValue(), 1.0f);

    // Values snap at 0.5: 0.49 stores 0 and 0.5 stores 1, and -3, below the range, stores 0.
    const std::pair<float, float> cases[] = { { 0.49f, 0.0f }, { 0.5f, 1.0f }, { 0.0f, 0.0f },
                                              { 1.0f, 1.0f }, { 0.51f, 1.0f }, { -3.0f, 0.0f } };

    for (const auto& [set, stored] : cases)
    {
        p.setValue (set);
        EXPECT_EQ (p.getValue(), stored) << set;
    }
}

TEST (SnappedBoolParameter, ReadsTypedText)
{
    auto p = makeParameter();

    // These cases give 1 for "on" in any case and with spaces around it, or for a number of at
    // least 1 after leading spaces or a sign, even with text after it as in "  7x"; 0.9,
    // negatives, other words, empty or blank text and text starting with a letter give 0.
    for (const auto* on : { "on", " ON ", "1", "2", "1.9", "+3", "  7x" })
        EXPECT_EQ (p.getValueForText (on), 1.0f) << on;

    for (const auto* off : { "off", "0", "0.9", "-1", "yes", "", "  ", "x1" })
        EXPECT_EQ (p.getValueForText (off), 0.0f) << off;
}

TEST (SnappedBoolParameter, DescribesItselfAsATwoStepSwitch)
{
    auto p = makeParameter();
    // getText splits at the same 0.5 as setValue.
    EXPECT_EQ (p.getText (0.5f, 1), "On");
    EXPECT_EQ (p.getText (0.49f, 1), "Off");
    EXPECT_EQ (p.getAllValueStrings(), juce::StringArray ({ "Off", "On" }));
    EXPECT_EQ (p.getNumSteps(), 2);
    EXPECT_TRUE (p.isDiscrete());
    EXPECT_TRUE (p.isBoolean());
    EXPECT_EQ (p.getDefaultValue(), 1.0f);
    EXPECT_EQ (p.getLabel(), "");
    EXPECT_EQ (p.getName (20), "Compressor");
    EXPECT_EQ (p.getParameterID(), "compress");
    EXPECT_EQ (p.getVersionHint(), 2);
    EXPECT_EQ (p.getNormalisableRange().interval, 1.0f);
    EXPECT_TRUE (p.isAutomatable());
    EXPECT_FALSE (p.isMetaParameter());
}
} // namespace
