/*
 * Pure functions for the gain-reduction graph. They map levels, gain reduction and history indices
 * to plot coordinates, invert the level scale for the two drags, and build the graph's labels and
 * status texts. The level scale spans 48 dB, and that span also sets how fast the drags move.
 */
#include "editor/kit/GraphScales.h"

#include "platform/DecimalText.h"

#include <cmath>

namespace qn48ui::graph
{
namespace
{
constexpr float levelTop = 6.0f;
constexpr float levelBottom = -42.0f;
constexpr float levelSpan = levelTop - levelBottom;
constexpr float grSpan = 24.0f;
constexpr float thresholdMin = -30.0f;
constexpr float thresholdMax = 0.0f;
constexpr float inputLimit = 24.0f;
constexpr float fineDrag = 0.25f;
constexpr float labelClearance = 4.0f;
// Just above the -42 dB floor, so a trace resting on the floor counts as silent.
constexpr float silence = -41.5f;
constexpr float grShown = 0.05f;
} // namespace

juce::Rectangle<float> plotAreaFor (float width, float height)
{
    // For example, 400 by 200 bounds give a plot at (40, 10), 350 wide and 170 high; bounds under
    // 50 by 30 give a negative size.
    return { 40.0f, 10.0f, width - 50.0f, height - 30.0f };
}

float levelY (juce::Rectangle<float> plot, float db)
{
    // With -18 dB the fraction is (6 + 18) / 48 = 0.5, the middle of the plot; anything below -42
    // sits on the bottom edge.
    const auto f = db < levelBottom ? 1.0f : (levelTop - juce::jmin (db, levelTop)) / levelSpan;
    return plot.getY() + plot.getHeight() * f;
}

float grY (juce::Rectangle<float> plot, float grDb)
{
    // Negative reduction stays on the top edge; 12 dB lands halfway down.
    return plot.getY() + plot.getHeight() * (grDb < 0.0f ? 0.0f : juce::jmin (grDb, grSpan) / grSpan);
}

float sampleX (juce::Rectangle<float> plot, int j)
{
    // Divides by 359, so j = 0 is the left edge and j = 359 the right edge.
    return plot.getX() + (float) j * plot.getWidth() / (float) (historyLength - 1);
}

float thresholdForDragY (juce::Rectangle<float> plot, float y)
{
    // The inverse of levelY, with the height floored at 1. On a plot at y 10 and 170 high, y = 95
    // gives 85 / 170 * -48 + 6 = -18 dB; then it rounds to half dB and clamps.
    const auto v = (y - plot.getY()) / juce::jmax (plot.getHeight(), 1.0f) * -levelSpan + levelTop;
    return juce::jlimit (thresholdMin, thresholdMax, std::round (v * 2.0f) / 2.0f);
}

float inputAfterDrag (juce::Rectangle<float> plot, float inputDb, float fromY, float toY, bool fine)
{
    // Moving up raises the gain: 17 px up on a 170 px plot adds 4.8 dB, or 1.2 dB when fine.
    const auto step = (fromY - toY) * levelSpan / juce::jmax (plot.getHeight(), 1.0f) * (fine ? fineDrag : 1.0f);
    return juce::jlimit (-inputLimit, inputLimit, inputDb + step);
}

bool gridLabelShown (float gridDb, float thresholdDb)
{
    // With the threshold at -20, the -24 label is hidden, since a distance of exactly 4 is not
    // greater than 4.
    return std::abs (gridDb - thresholdDb) > labelClearance;
}

float grTraceOpacity (float largestGrDb)
{
    // A largest reduction of 0.3 dB gives (0.3 - 0.05) * 2 = 0.5 opacity.
    return juce::jlimit (0.0f, 1.0f, (largestGrDb - grShown) * 2.0f);
}

bool traceHasLevel (float largestDb)
{
    return largestDb > silence;
}

juce::String withMinusSigns (const juce::String& text)
{
    return text.replace ("-", juce::String::charToString (0x2212));
}

juce::String inputReadout (float inputDb)
{
    // The plus sign is added only above zero, so 0 reads unsigned.
    return withMinusSigns ("INPUT  " + juce::String (inputDb > 0.0f ? "+" : "") + kwep::fixedDecimal (inputDb, 1) + " dB");
}

juce::String thresholdTag (float thresholdDb)
{
    // The int cast truncates toward zero: -20.5 shows as -20.
    return withMinusSigns (juce::String ((int) thresholdDb));
}

juce::String statusText (bool bypassed, bool audioPresent, bool compressorIn)
{
    // Checked in priority order: bypass hides the other two states.
    if (bypassed)
        return "BYPASSED";

    if (! audioPresent)
        return "WAITING FOR AUDIO";

    if (! compressorIn)
        return juce::String::fromUTF8 ("COMPRESSOR OUT  \xc2\xb7  WEIGHT STILL SHAPING");

    return {};
}

juce::Path tracePath (const std::array<juce::Point<float>, historyLength>& points)
{
    juce::Path path;
    // Each point is the control point of a curve ending at the midpoint to the next one; the final
    // lineTo draws the last half segment.
    path.startNewSubPath (points[0]);

    for (size_t k = 1; k < points.size(); ++k)
    {
        const auto control = points[k - 1];
        path.quadraticTo (control, (control + points[k]) / 2.0f);
    }

    path.lineTo (points.back());
    return path;
}
} // namespace qn48ui::graph
