// Display texts and parse rules of the host parameters.
#include "processor/ValueTexts.h"
#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

namespace t = qn48::texts;

namespace
{
// One row of the display table: a name for test output, the function, its input and the exact text
// expected.
struct TextCase
{
    const char* function;
    juce::String (*text) (float, int);
    float value;
    const char* expected;
};

// Prints a row as function(value), so a failing case names itself in the output.
std::ostream& operator<< (std::ostream& os, const TextCase& c)
{
    return os << c.function << "(" << c.value << ")";
}

class ValueTextTable : public ::testing::TestWithParam<TextCase> {};

void expectText (const TextCase& c)
{
    // Compared as std::string so a mismatch prints both texts.
    EXPECT_EQ (c.text (c.value, 2).toStdString(), std::string (c.expected));
}

TEST_P (ValueTextTable, WritesTheExpectedText)
{
    expectText (GetParam());
}

// A host under a comma-decimal locale still sees a decimal point.
TEST_P (ValueTextTable, WritesTheSameTextUnderACommaDecimalLocale)
{
    const kweptest::ScopedCommaDecimalLocale locale;
    expectText (GetParam());
}

// A zero of either sign gets no sign; halves round to even, so 1.25 gives +1.2, 40.5 gives 40 and
// 41.5 gives 42; milliseconds keep one decimal below 10, so 9.96 gives "10.0 ms" while 10 gives
// "10 ms"; below 1 Hz reads Off; focus between -2 and 2 after rounding reads Even, lower reads
// Attack and higher reads Sustain; release from 999.5 up reads Auto.
INSTANTIATE_TEST_SUITE_P (
    AllTextFunctions, ValueTextTable,
    ::testing::Values (
        TextCase { "signedDb", t::signedDbText, 3.0f, "+3.0 dB" },
        TextCase { "signedDb", t::signedDbText, 0.1f, "+0.1 dB" },
        TextCase { "signedDb", t::signedDbText, 0.0f, "0.0 dB" },
        TextCase { "signedDb", t::signedDbText, -0.1f, "-0.1 dB" },
        TextCase { "signedDb", t::signedDbText, -3.0f, "-3.0 dB" },
        TextCase { "signedDb", t::signedDbText, -0.0f, "0.0 dB" },
        TextCase { "signedDb", t::signedDbText, 1.25f, "+1.2 dB" },     // exact tie goes to even
        TextCase { "signedDb", t::signedDbText, 9.95f, "+9.9 dB" },     // 9.95f is 9.9499998
        TextCase { "db", t::dbText, -26.0f, "-26.0 dB" },
        TextCase { "db", t::dbText, 8.0f, "8.0 dB" },
        TextCase { "percent", t::percentText, 40.0f, "40 %" },
        TextCase { "percent", t::percentText, 40.5f, "40 %" },
        TextCase { "percent", t::percentText, 41.5f, "42 %" },
        TextCase { "percent", t::percentText, 12.5f, "12 %" },
        TextCase { "ms", t::msText, 0.5f, "0.5 ms" },
        TextCase { "ms", t::msText, 9.95f, "9.9 ms" },
        TextCase { "ms", t::msText, 9.96f, "10.0 ms" },
        TextCase { "ms", t::msText, 10.0f, "10 ms" },
        TextCase { "ms", t::msText, 25.0f, "25 ms" },
        TextCase { "ms", t::msText, 160.0f, "160 ms" },
        TextCase { "hzOrOff", t::hzOrOffText, 0.0f, "Off" },
        TextCase { "hzOrOff", t::hzOrOffText, 0.99f, "Off" },
        TextCase { "hzOrOff", t::hzOrOffText, 1.0f, "1 Hz" },
        TextCase { "hzOrOff", t::hzOrOffText, 80.0f, "80 Hz" },
        TextCase { "upRatio", t::upRatioText, 2.0f, "1:2.0" },
        TextCase { "upRatio", t::upRatioText, 1.5f, "1:1.5" },
        TextCase { "focus", t::focusText, -2.0f, "Even" },
        TextCase { "focus", t::focusText, 0.0f, "Even" },
        TextCase { "focus", t::focusText, 2.0f, "Even" },
        TextCase { "focus", t::focusText, 2.5f, "Even" },               // 2.5 rounds to 2
        TextCase { "focus", t::focusText, 3.0f, "Sustain 3" },
        TextCase { "focus", t::focusText, -3.0f, "Attack 3" },
        TextCase { "focus", t::focusText, 30.0f, "Sustain 30" },
        TextCase { "focus", t::focusText, -60.0f, "Attack 60" },
        TextCase { "releaseOrAuto", t::releaseOrAutoText, 150.0f, "150 ms" },
        TextCase { "releaseOrAuto", t::releaseOrAutoText, 999.0f, "999 ms" },
        TextCase { "releaseOrAuto", t::releaseOrAutoText, 999.5f, "Auto" },
        TextCase { "releaseOrAuto", t::releaseOrAutoText, 1000.0f, "Auto" }));

// One row of the parse table: a name for test output, the parser, the text it gets and the value
// it should give.
struct ParseCase
{
    const char* function;
    float (*parse) (const juce::String&);
    const char* text;
    float expected;
};

std::ostream& operator<< (std::ostream& os, const ParseCase& c)
{
    return os << c.function << "(\"" << c.text << "\")";
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

void expectParsed (const ParseCase& c)
{
    // The text goes in as UTF-8, and EXPECT_FLOAT_EQ allows a few units in the last place.
    EXPECT_FLOAT_EQ (c.parse (juce::String::fromUTF8 (c.text)), c.expected);
}

TEST_P (ParseTable, ReadsTheExpectedValue)
{
    expectParsed (GetParam());
}

// The texts the plug-in writes (with a point) read back the same under a comma-decimal locale.
TEST_P (ParseTable, ReadsTheSameValueUnderACommaDecimalLocale)
{
    const kweptest::ScopedCommaDecimalLocale locale;
    expectParsed (GetParam());
}

// Number parsing reads an optional sign, digits and one point and stops at the next other
// character, so "1-2" gives 1 and "--3" or "dB" give 0, while commas vanish, so "3,5" gives 35;
// "off", "auto" and "even" match in any case with spaces around; upRatio reads the part after the
// last colon and drops a minus; "Attack" makes focus negative, while "Sustain" or a bare number
// gives a positive value, so "-40" gives 40.
INSTANTIATE_TEST_SUITE_P (
    AllParseFunctions, ParseTable,
    ::testing::Values (
        ParseCase { "number", t::numberFromText, "-3.5 dB", -3.5f },
        ParseCase { "number", t::numberFromText, "12dB", 12.0f },
        ParseCase { "number", t::numberFromText, "dB", 0.0f },
        ParseCase { "number", t::numberFromText, "", 0.0f },
        ParseCase { "number", t::numberFromText, "+6", 6.0f },
        ParseCase { "number", t::numberFromText, ".5", 0.5f },
        ParseCase { "number", t::numberFromText, "1 2", 12.0f },        // spaces are removed first
        ParseCase { "number", t::numberFromText, "1-2", 1.0f },
        ParseCase { "number", t::numberFromText, "--3", 0.0f },
        ParseCase { "number", t::numberFromText, "50 dB", 50.0f },
        ParseCase { "number", t::numberFromText, "+3.0 dB", 3.0f },
        ParseCase { "number", t::numberFromText, "3,5 dB", 35.0f },     // a comma is not a decimal point
        ParseCase { "number", t::numberFromText, "2.", 2.0f },
        ParseCase { "hzOrOff", t::hzOrOffFromText, " OFF ", 0.0f },
        ParseCase { "hzOrOff", t::hzOrOffFromText, "off", 0.0f },
        ParseCase { "hzOrOff", t::hzOrOffFromText, "120 Hz", 120.0f },
        ParseCase { "releaseOrAuto", t::releaseOrAutoFromText, "auto", 1000.0f },
        ParseCase { "releaseOrAuto", t::releaseOrAutoFromText, " AUTO ", 1000.0f },
        ParseCase { "releaseOrAuto", t::releaseOrAutoFromText, "150 ms", 150.0f },
        ParseCase { "upRatio", t::upRatioFromText, "1:2.5", 2.5f },
        ParseCase { "upRatio", t::upRatioFromText, "1:3", 3.0f },
        ParseCase { "upRatio", t::upRatioFromText, "3", 3.0f },
        ParseCase { "upRatio", t::upRatioFromText, "2.5", 2.5f },
        ParseCase { "upRatio", t::upRatioFromText, "-2", 2.0f },
        ParseCase { "upRatio", t::upRatioFromText, "1:", 0.0f },
        ParseCase { "upRatio", t::upRatioFromText, "1:2:3", 3.0f },
        ParseCase { "focus", t::focusFromText, "even", 0.0f },
        ParseCase { "focus", t::focusFromText, " Even ", 0.0f },
        ParseCase { "focus", t::focusFromText, "Attack 25", -25.0f },
        ParseCase { "focus", t::focusFromText, "Attack 40", -40.0f },
        ParseCase { "focus", t::focusFromText, "sustain 40", 40.0f },
        ParseCase { "focus", t::focusFromText, "Sustain 40", 40.0f },
        ParseCase { "focus", t::focusFromText, "40", 40.0f },
        ParseCase { "focus", t::focusFromText, "-40", 40.0f },
        ParseCase { "focus", t::focusFromText, "att -5", -5.0f }));
} // namespace
