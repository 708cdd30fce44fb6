#pragma once

#include <algorithm>
#include <array>

namespace qn48
{
// Index of "Slam" among the ratio choices: it uses the steepest ratio, a narrow knee and
// over-compresses above threshold + 4 dB.
inline constexpr int slamRatioIndex = 4;

namespace gainCurve
{
// "2:1", "4:1", "8:1", "20:1", and "Slam", which compresses like 20:1 below its over-drive.
inline constexpr std::array<float, 5> ratios { 2.0f, 4.0f, 8.0f, 20.0f, 20.0f };

inline constexpr float kneeWidthDb = 8.0f;
inline constexpr float slamKneeWidthDb = 2.0f;

// Above threshold + slamOnsetDb, Slam takes slamExtraSlope dB more per dB, so that the output
// falls as the input rises.
inline constexpr float slamOnsetDb = 4.0f;
inline constexpr float slamExtraSlope = 0.35f;
} // namespace gainCurve

// The static gain reduction in dB (0 or more) for a level overDb above the threshold
// (negative below it) and a ratio choice 0..4. Inline: the detector runs it once per sample.
inline float staticGainReductionDb (float overDb, int ratioIndex)
{
    using namespace gainCurve;

    const auto index = std::clamp (ratioIndex, 0, static_cast<int> (ratios.size()) - 1);
    const auto slam = index >= slamRatioIndex;
    const auto slope = 1.0f - 1.0f / ratios[static_cast<size_t> (index)];
    const auto knee = slam ? slamKneeWidthDb : kneeWidthDb;

    // Every piece is computed and the one that applies selected: a level that hovers at the
    // knee would otherwise cost a mispredicted branch on every sample.
    const auto above = slope * overDb;
    const auto inKnee = slope * (overDb + knee / 2.0f) * (overDb + knee / 2.0f) / (2.0f * knee);
    const auto gr = 2.0f * overDb >= knee ? above : (2.0f * overDb > -knee ? inKnee : 0.0f);
    const auto overDrive = slam && overDb > slamOnsetDb ? slamExtraSlope * (overDb - slamOnsetDb) : 0.0f;

    // Adding 0 leaves a reduction as it was: every piece is 0 or more.
    return gr + overDrive;
}
} // namespace qn48
