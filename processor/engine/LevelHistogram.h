#pragma once

#include "processor/engine/SnapshotHandOver.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The Bottom Up detector's level histogram, the source of LEARN: 96 bins of one decibel.
namespace bu
{
inline constexpr int histogramBins = 96;

using LevelHistogram = std::array<std::uint32_t, histogramBins>;

// Levels at or below this are too quiet to count.
inline constexpr float histogramFloorDb = -95.0f;

// One count is taken on every this many samples of the stream.
inline constexpr std::uint32_t histogramStride = 32;

// Bin k (1..94) holds levels from k - 96 up to k - 95 dBFS; bin 95 everything from -1 dBFS up.
inline int histogramBin (float levelDb)
{
    return std::clamp (static_cast<int> (levelDb + 96.0f), 0, histogramBins - 1);
}

// Every bin loses an eighth of its count, rounded down, so that bins of 7 or fewer stay.
inline void decay (LevelHistogram& histogram)
{
    for (auto& count : histogram)
        count -= count >> 3;
}

// What the audio thread hands to the editor. LEARN analyses the copy frozen when a capture
// ended; the latest copy keeps following the live, decaying histogram after every block.
struct LearnHistogram
{
    kwep::SnapshotHandOver<LevelHistogram> latest;
    kwep::SnapshotHandOver<LevelHistogram> captured;
};
} // namespace bu
