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

// What the static curve is for one ratio choice 0..4: its slope, its knee, and the extra slope
// of Slam's over-drive (0 for the others). A sub-block takes it once; the curve then runs on
// every sample without a table or a division.
struct CurveShape
{
    float slope;
    float knee;
    float overDriveSlope;
};

inline CurveShape curveShapeFor (int ratioIndex)
{
    using namespace gainCurve;

    const auto index = std::clamp (ratioIndex, 0, static_cast<int> (ratios.size()) - 1);
    const auto slam = index >= slamRatioIndex;
    return { 1.0f - 1.0f / ratios[static_cast<size_t> (index)], slam ? slamKneeWidthDb : kneeWidthDb,
             slam ? slamExtraSlope : 0.0f };
}

// The static gain reduction in dB (0 or more) for a level overDb above the threshold
// (negative below it). Inline: the detector runs it once per sample.
inline float staticGainReductionDb (float overDb, const CurveShape& c)
{
    // Every piece is computed and the one that applies selected: a level that hovers at the
    // knee would otherwise cost a mispredicted branch on every sample.
    const auto above = c.slope * overDb;
    const auto inKnee = c.slope * (overDb + c.knee / 2.0f) * (overDb + c.knee / 2.0f) / (2.0f * c.knee);
    const auto gr = 2.0f * overDb >= c.knee ? above : (2.0f * overDb > -c.knee ? inKnee : 0.0f);
    const auto overDrive = overDb > gainCurve::slamOnsetDb ? c.overDriveSlope * (overDb - gainCurve::slamOnsetDb) : 0.0f;

    // Adding 0 leaves a reduction as it was: every piece is 0 or more.
    return gr + overDrive;
}

inline float staticGainReductionDb (float overDb, int ratioIndex)
{
    return staticGainReductionDb (overDb, curveShapeFor (ratioIndex));
}
} // namespace qn48
