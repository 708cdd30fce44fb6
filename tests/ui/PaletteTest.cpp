// The panel palette's theme switch.
#include "editor/panel/Palette.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace
{
struct ThemeEntry
{
    const char* name;
    juce::Colour* variable;
    juce::uint32 dark;
    juce::uint32 light;
};

const ThemeEntry themeEntries[] {
    { "faceTop", &ck::col::faceTop, 0xff1c1c1d, 0xffcfcdc7 },
    { "faceBot", &ck::col::faceBot, 0xff19191a, 0xffe6dcc4 },
    { "edge", &ck::col::edge, 0xff333335, 0xff9d968a },
    { "ink", &ck::col::ink, 0xffe4e0d6, 0xff23201c },
    { "label", &ck::col::label, 0xffbdb9ae, 0xff3f3a33 },
    { "legend", &ck::col::legend, 0xff94908a, 0xff6a6358 },
    { "rule", &ck::col::rule, 0xff625f5a, 0xff8f877a },
    { "divider", &ck::col::divider, 0xff353537, 0xffb5ae9f },
    { "keyTop", &ck::col::keyTop, 0xff2c2c2e, 0xffeeeae1 },
    { "keyBot", &ck::col::keyBot, 0xff222224, 0xffd9d4c8 },
    { "lip", &ck::col::lip, 0xff0a0a0b, 0xff8c8579 },
    { "keyEdge", &ck::col::keyEdge, 0xff3e3e40, 0xffa49d90 },
};

void expectTheme (bool light)
{
    EXPECT_EQ (ck::col::light, light);

    for (const auto& entry : themeEntries)
        EXPECT_EQ (entry.variable->getARGB(), light ? entry.light : entry.dark) << entry.name;
}

TEST (PanelPalette, StartsDarkAndSwitchesAllTwelveThemeColoursBothWays)
{
    expectTheme (false);

    kweptest::PanelScope scope (true);
    expectTheme (true);

    scope.setLight (false);
    expectTheme (false);
}

// The switch only acts when the mode differs from the flag: a colour changed by hand (which
// no drawing code does) survives a switch to the theme already in force.
TEST (PanelPalette, SwitchToTheThemeInForceChangesNothing)
{
    kweptest::PanelScope scope (true);
    ck::col::ink = juce::Colours::green;

    ck::col::applyTheme (true);
    EXPECT_EQ (ck::col::ink, juce::Colours::green);

    ck::col::applyTheme (false);
    EXPECT_EQ (ck::col::ink.getARGB(), 0xffe4e0d6u);
}
} // namespace
