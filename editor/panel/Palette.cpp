/*
 * Holds the changeable panel theme colours. Each starts from the dark set, and applyTheme
 * overwrites all twelve from one of two constant sets only when the requested theme differs from
 * the flag.
 */
#include "editor/panel/Palette.h"

namespace ck::col
{
namespace
{
// Both sets are filled by position, so the field order must match the order of the brace lists
// below.
struct ThemeSet
{
    juce::uint32 faceTop, faceBot, edge, ink, label, legend, rule, divider, keyTop, keyBot, lip, keyEdge;
};

constexpr ThemeSet darkSet { 0xff1c1c1d, 0xff19191a, 0xff333335, 0xffe4e0d6, 0xffbdb9ae, 0xff94908a,
                             0xff625f5a, 0xff353537, 0xff2c2c2e, 0xff222224, 0xff0a0a0b, 0xff3e3e40 };

constexpr ThemeSet lightSet { 0xffcfcdc7, 0xffe6dcc4, 0xff9d968a, 0xff23201c, 0xff3f3a33, 0xff6a6358,
                              0xff8f877a, 0xffb5ae9f, 0xffeeeae1, 0xffd9d4c8, 0xff8c8579, 0xffa49d90 };
} // namespace

juce::Colour faceTop { darkSet.faceTop };
juce::Colour faceBot { darkSet.faceBot };
juce::Colour edge { darkSet.edge };
juce::Colour ink { darkSet.ink };
juce::Colour label { darkSet.label };
juce::Colour legend { darkSet.legend };
juce::Colour rule { darkSet.rule };
juce::Colour divider { darkSet.divider };
juce::Colour keyTop { darkSet.keyTop };
juce::Colour keyBot { darkSet.keyBot };
juce::Colour lip { darkSet.lip };
juce::Colour keyEdge { darkSet.keyEdge };

// Starts false to match the dark colours above; if they disagreed, the first applyTheme (false)
// would return early and leave the colours wrong.
bool light = false;

void applyTheme (bool bottomUp)
{
    // Repeated calls with the same flag change nothing.
    if (light == bottomUp)
        return;

    light = bottomUp;
    const auto& set = bottomUp ? lightSet : darkSet;

    faceTop = juce::Colour (set.faceTop);
    faceBot = juce::Colour (set.faceBot);
    edge = juce::Colour (set.edge);
    ink = juce::Colour (set.ink);
    label = juce::Colour (set.label);
    legend = juce::Colour (set.legend);
    rule = juce::Colour (set.rule);
    divider = juce::Colour (set.divider);
    keyTop = juce::Colour (set.keyTop);
    keyBot = juce::Colour (set.keyBot);
    lip = juce::Colour (set.lip);
    keyEdge = juce::Colour (set.keyEdge);
}
} // namespace ck::col
