/*
 * Performs the meter arithmetic of one refresh tick. Each function takes the previous state and
 * this tick's input and returns the next state, with no storage of its own. Most smoothing goes
 * through towards(), a one-pole step that covers a fixed share of the remaining distance on each
 * call, so every rate is per tick. The caller feeds results back in: fallingPeak into smoothedFall
 * and holdPeak, silentTicksAfter into audioPresent, and rmsAfter through levelDbOf and
 * rightNeedleTargetVu into needleGainAfter.
 */
#include "editor/MeterBallistics.h"

#include <algorithm>
#include <cmath>

namespace qn48ui::meters
{
namespace
{
constexpr float reductionRise = 0.55f;
constexpr float reductionFall = 0.1f;
constexpr float fallPerTickDb = 0.6f;
constexpr float fallSmoothing = 0.3f;
constexpr float holdFallPerTickDb = 0.5f;
constexpr float silentAtOrBelowDbfs = -70.0f;
constexpr float harmonicRise = 0.4f;
constexpr float harmonicFall = 0.08f;
constexpr float dimmedAlpha = 0.25f;
constexpr double rmsSmoothing = 0.13;
constexpr double lowestRms = 1e-6;
constexpr float sinePeakOverRmsDb = 3.01f;
constexpr float vuZeroDbfs = -18.0f;
constexpr float needleRestVu = -24.0f;
constexpr float needleTopVu = 6.0f;
constexpr float needleSmoothing = 0.19f;
constexpr float lowestNeedleGain = 1e-4f;
constexpr float leftNeedleSmoothing = 0.23f;
constexpr float ladderBottomDbfs = -48.0f;
constexpr float ladderSpanDb = 51.0f;       // up to +3 dBFS
constexpr float repaintMargin = 2.0f;

// Example: value 0, target 10 and share 0.55 give 5.5, and a second call with the same target
// gives 7.975.
float towards (float value, float target, float share)
{
    return value + (target - value) * share;
}

float ladderFraction (float db)
{
    // Maps -48 dBFS to 0 and +3 dBFS to 1, so -22.5 dBFS gives 0.5; values outside that span are
    // clamped.
    return std::clamp ((db - ladderBottomDbfs) / ladderSpanDb, 0.0f, 1.0f);
}
} // namespace

bool fontGateOpens (bool fontsWarm, double elapsedMs)
{
    return fontsWarm || elapsedMs >= fontGateMaxWaitMs;
}

float followReduction (float shownDb, float peakDb)
{
    return towards (shownDb, peakDb, peakDb > shownDb ? reductionRise : reductionFall);
}

float fallingPeak (float fallDb, float peakDb)
{
    // The shown peak drops 0.6 dB per tick but jumps at once to any louder input: fall -10 with
    // peak -20 gives -10.6.
    return std::max (fallDb - fallPerTickDb, peakDb);
}

float smoothedFall (float smoothDb, float fallDb)
{
    return towards (smoothDb, fallDb, fallSmoothing);
}

PeakHold holdPeak (PeakHold hold, float fallDb)
{
    // A level at or above the held one takes its place and restarts the count.
    if (fallDb >= hold.db)
        return { fallDb, 0 };

    // Because of the post-increment, the held level stays through 90 further calls after a rise
    // and starts falling on the 91st.
    if (hold.ticks++ >= holdTicks)
        hold.db = std::max (hold.db - holdFallPerTickDb, fallDb);

    return hold;
}

int silentTicksAfter (int silentTicks, float inPeakDb)
{
    // Any tick above -70 dBFS resets the count, and exactly -70 counts as silent.
    return inPeakDb > silentAtOrBelowDbfs ? 0 : silentTicks + 1;
}

bool audioPresent (int silentTicks)
{
    return silentTicks < silenceTicks;
}

float harmonicTarget (bool bypassed, int silentTicks, float weightDb)
{
    return bypassed || ! audioPresent (silentTicks) ? silenceDb : weightDb;
}

float followHarmonic (float value, float target)
{
    return towards (value, target, target > value ? harmonicRise : harmonicFall);
}

float compressorKnobAlpha (bool compressorIn)
{
    return compressorIn ? 1.0f : dimmedAlpha;
}

double rmsAfter (double rms, double sumLeft, double sumRight, int n)
{
    // With no samples this tick the RMS stays as it was instead of dividing by zero.
    if (n < 1)
        return rms;

    // Uses the louder channel's mean square, not the average of both, and moves 13 % of the way
    // towards its root.
    return rms + (std::sqrt (std::max (sumLeft, sumRight) / n) - rms) * rmsSmoothing;
}

float levelDbOf (double rms)
{
    // The 3.01 dB makes a sine read at its peak level, and the 1e-6 floor keeps the result at or
    // above about -117 dBFS.
    return (float) (20.0 * std::log10 (std::max (rms, lowestRms))) + sinePeakOverRmsDb;
}

float rightNeedleTargetVu (float levelDb, bool present)
{
    // Example: -10 dBFS gives +8 VU, clamped to +6, and -50 dBFS gives -32, clamped to -24.
    return present ? std::clamp (levelDb - vuZeroDbfs, needleRestVu, needleTopVu) : needleRestVu;
}

float needleGainAfter (float needleGain, float targetVu)
{
    // Smoothing runs on linear gain, not dB, so in dB the needle moves at a rate that depends on
    // its position; -24 VU is a gain of about 0.063.
    return towards (needleGain, std::pow (10.0f, targetVu / 20.0f), needleSmoothing);
}

float needleVuOf (float needleGain)
{
    // The gain floor keeps the logarithm finite, at -80 VU.
    return 20.0f * std::log10 (std::max (needleGain, lowestNeedleGain));
}

float leftNeedleAfter (float needleDb, float reductionDb, bool compressorIn)
{
    return towards (needleDb, compressorIn ? reductionDb : 0.0f, leftNeedleSmoothing);
}

int lampTicksAfter (int lampTicks, bool over)
{
    // Each tick over the mark refills the count to 30; otherwise it counts down and stops at 0.
    return over ? lampHoldTicks : std::max (lampTicks - 1, 0);
}

LadderLevels ladderLevels (float fallDb, float holdDb, bool present)
{
    // Both counts at 0 leave every segment dark.
    if (! present)
        return {};

    // Halves go to the even count.
    return { (int) std::lrint (ladderSegments * ladderFraction (fallDb)),
             (int) std::lrint (ladderSegments * ladderFraction (holdDb)) };
}

bool ladderSegmentLit (const LadderLevels& levels, int segment)
{
    // The hold lamp needs hold >= 2, so it never lights the bottom segment on its own.
    return segment < levels.lit || (levels.hold >= 2 && segment == levels.hold - 1);
}

juce::Rectangle<int> meterRepaintArea (juce::Rectangle<float> left, juce::Rectangle<float> right,
                                       juce::Rectangle<int> panel)
{
    const auto usable = [] (juce::Rectangle<float> r) { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; };

    juce::Rectangle<float> both;

    // Only meters with positive width and height join the union.
    for (const auto& r : { left, right })
        if (usable (r))
            both = both.isEmpty() ? r : both.getUnion (r);

    if (both.isEmpty())
        return {};

    // Example: left (60, 26, 300, 188) and right (400, 26, 300, 188) unite to (60, 26, 640, 188),
    // which grows to (58, 24, 644, 192) before it is clipped to the panel.
    const juce::Rectangle<int> grown ((int) std::lround (both.getX() - repaintMargin),
                                      (int) std::lround (both.getY() - repaintMargin),
                                      (int) std::lround (std::max (0.0f, both.getWidth() + 2.0f * repaintMargin)),
                                      (int) std::lround (std::max (0.0f, both.getHeight() + 2.0f * repaintMargin)));
    return grown.getIntersection (panel);
}
} // namespace qn48ui::meters
