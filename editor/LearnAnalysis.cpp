#include "editor/LearnAnalysis.h"

#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"

#include <algorithm>
#include <numeric>

namespace qn48ui
{
namespace
{
constexpr int lastBin = bu::histogramBins - 1;
constexpr int binZeroDb = 96;           // bin k holds levels from k - 96 dBFS

// The threshold sits at the median when the material is dense (its 50 % and 90 % levels lie
// close together), otherwise 6 dB under the 90 % level; and stays within -54..-12 dB.
constexpr int denseSpreadBins = 13;
constexpr int belowLoudBins = 102;      // bin - 102 = 6 dB under that bin's level
constexpr float highestThresholdDb = -12.0f;
constexpr float lowestThresholdDb = -54.0f;

// The body of the material starts this many bins above the 2 % level.
constexpr int bodyStartBins = 6;
constexpr int lastPeakStartBin = 93;     // the floor peak's four bins end at the top bin
constexpr int highestBodyFloorBin = 89;  // a 2 % level above this leaves no body to compare with
constexpr double windowBins = 4.0;       // the floor peak is summed over four bins
constexpr double peakOverBody = 2.5;     // a floor peak stands this far above the body
constexpr double gapOfBody = 0.5;        // the peak ends where a bin falls to half the body
constexpr int lastSearchBin = 94;
constexpr int aboveGapBins = 90;         // bin - 90 = 5 dB over the level of the bin above
constexpr float noFloorFound = 5.0f;

// Without a floor peak: 44 dB under the threshold, or 8 dB under the 2 % level.
constexpr float floorBelowThresholdDb = 44.0f;
constexpr int belowQuietBins = 104;

constexpr float floorUnderThresholdDb = 12.0f;
constexpr float highestFloorDb = -20.0f;
constexpr float lowestFloorDb = -72.0f;

// The first bin at which the running sum reaches q percent of all counts (96 for none).
int percentileBin (const bu::LevelHistogram& counts, std::uint64_t total, std::uint64_t q)
{
    std::uint64_t sum = 0;

    for (int k = 0; k < bu::histogramBins; ++k)
    {
        sum += counts[(size_t) k];

        if (100 * sum >= q * total)
            return k;
    }

    return bu::histogramBins;
}

std::uint64_t sumOfBins (const bu::LevelHistogram& counts, int first, int last)
{
    std::uint64_t sum = 0;

    for (int k = first; k <= last; ++k)
        sum += counts[(size_t) k];

    return sum;
}
} // namespace

std::optional<LearnResult> analyseLearn (const bu::LevelHistogram& histogram)
{
    const auto counts = histogram;
    const auto total = std::accumulate (counts.begin(), counts.end(), std::uint64_t { 0 });

    if (total < learnMinimumCounts)
        return std::nullopt;

    const auto p2 = percentileBin (counts, total, 2);
    const auto P2 = std::min (p2, lastBin);
    const auto P50 = std::min (percentileBin (counts, total, 50), lastBin);
    const auto P90 = std::min (percentileBin (counts, total, 90), lastBin);

    auto threshold = (float) (P90 - P50 < denseSpreadBins ? P50 - binZeroDb : P90 - belowLoudBins);
    threshold = std::max (std::min (threshold, highestThresholdDb), lowestThresholdDb);

    const auto floorPeak = (double) sumOfBins (counts, std::max (P2, 1) - 1, std::min (p2, lastPeakStartBin) + 2);

    const auto H = std::max (P90, P2 + bodyStartBins);
    const auto body = p2 > highestBodyFloorBin
                          ? 0.0
                          : windowBins * (double) sumOfBins (counts, P2 + bodyStartBins, H)
                                / (double) (H - P2 - bodyStartBins + 1);

    float floorCandidate;

    if (floorPeak > peakOverBody * body)
    {
        floorCandidate = noFloorFound;

        if (p2 <= lastSearchBin)
        {
            for (int k = P2; k <= lastSearchBin; ++k)
            {
                if ((double) counts[(size_t) k + 1] <= body * gapOfBody)
                {
                    floorCandidate = (float) (k - aboveGapBins);
                    break;
                }
            }
        }
    }
    else
    {
        floorCandidate = std::max (threshold - floorBelowThresholdDb, (float) (p2 - belowQuietBins));
    }

    auto floor = std::min (threshold - floorUnderThresholdDb, floorCandidate);
    floor = std::max (std::min (floor, highestFloorDb), lowestFloorDb);

    return LearnResult { std::max (floor + floorUnderThresholdDb, threshold), floor };
}

void applyLearn (juce::AudioProcessorValueTreeState& state, const LearnResult& result)
{
    if (auto* threshold = state.getParameter (qn48::ids::upThreshold))
        kwep::setPlainAsGesture (*threshold, result.thresholdDb);

    if (auto* floor = state.getParameter (qn48::ids::upFloor))
        kwep::setPlainAsGesture (*floor, result.floorDb);
}
} // namespace qn48ui
