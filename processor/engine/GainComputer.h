#pragma once

namespace qn48
{
// Index of "Slam" among the ratio choices: it uses the steepest ratio, a narrow knee and
// over-compresses above threshold + 4 dB.
inline constexpr int slamRatioIndex = 4;

// The static gain reduction in dB (0 or more) for a level overDb above the threshold
// (negative below it) and a ratio choice 0..4.
float staticGainReductionDb (float overDb, int ratioIndex);
} // namespace qn48
