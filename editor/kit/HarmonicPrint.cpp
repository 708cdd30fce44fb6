/*
 * Turns a harmonic weight level in dB into a count of lit LEDs and paints the row. Lit LEDs get a
 * glow and a bright body; the others are drawn dim.
 */
#include "editor/kit/HarmonicPrint.h"

#include "editor/panel/Palette.h"

namespace qn48ui
{
namespace
{
constexpr float floorDb = -60.0f;
constexpr float spanDb = 45.0f;
constexpr float ledGap = 2.0f;
constexpr float ledHeight = 5.0f;
} // namespace

int harmonicLitCount (float valueDb)
{
    // -37.5 dB gives (22.5 / 45) * 12 = 6 LEDs lit.
    return juce::roundToInt (juce::jlimit (0.0f, 1.0f, (valueDb - floorDb) / spanDb) * (float) HarmonicPrint::ledCount);
}

HarmonicPrint::HarmonicPrint()
{
    setTooltip ("How much harmonic weight is being added right now, measured on the audio. "
                "It grows as you drive harder and compress more.");
}

HarmonicPrint::~HarmonicPrint() = default;

void HarmonicPrint::paint (juce::Graphics& g)
{
    const auto lit = harmonicLitCount (value);
    // The 22 px taken off is the 11 gaps of 2 px between the 12 LEDs.
    const auto c = ((float) getWidth() - 22.0f) / (float) ledCount;
    // Centres the 5 px LED height vertically.
    const auto y0 = (float) getHeight() / 2.0f - 2.5f;

    for (int i = 0; i < ledCount; ++i)
    {
        const auto x = (float) i * (c + ledGap);

        if (i < lit)
        {
            // A faint glow 1.5 px larger on every side goes under the bright body; jmax keeps its
            // width from going negative.
            g.setColour (ck::col::warm.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle (x - 1.5f, y0 - 1.5f, juce::jmax (c + 3.0f, 0.0f), 8.0f, 2.0f);
            g.setColour (ck::col::warm.withAlpha ((juce::uint8) 0xf2));
        }
        else
        {
            g.setColour (ck::col::warm.withAlpha ((juce::uint8) 0x1a));
        }

        g.fillRoundedRectangle (x, y0, c, ledHeight, 1.0f);
    }
}
} // namespace qn48ui
