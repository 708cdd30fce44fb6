#include "processor/engine/GainComputer.h"

#include <algorithm>
#include <array>

namespace qn48
{
namespace
{
// "2:1", "4:1", "8:1", "20:1", and "Slam", which compresses like 20:1 below its over-drive.
constexpr std::array<float, 5> ratios { 2.0f, 4.0f, 8.0f, 20.0f, 20.0f };

constexpr float kneeWidthDb = 8.0f;
constexpr float slamKneeWidthDb = 2.0f;

// Above threshold + slamOnsetDb, Slam takes slamExtraSlope dB more per dB, so that the output
// falls as the input rises.
constexpr float slamOnsetDb = 4.0f;
constexpr float slamExtraSlope = 0.35f;
} // namespace

float staticGainReductionDb (float overDb, int ratioIndex)
{
    const auto index = std::clamp (ratioIndex, 0, static_cast<int> (ratios.size()) - 1);
    const auto slam = index >= slamRatioIndex;
    const auto slope = 1.0f - 1.0f / ratios[static_cast<size_t> (index)];
    const auto knee = slam ? slamKneeWidthDb : kneeWidthDb;

    float gr = 0.0f;

    if (2.0f * overDb >= knee)
        gr = slope * overDb;
    else if (2.0f * overDb > -knee)
        gr = slope * (overDb + knee / 2.0f) * (overDb + knee / 2.0f) / (2.0f * knee);

    if (slam && overDb > slamOnsetDb)
        gr += slamExtraSlope * (overDb - slamOnsetDb);

    return gr;
}
} // namespace qn48
