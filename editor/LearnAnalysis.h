#pragma once

#include "processor/engine/LevelHistogram.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace qn48ui
{
// What LEARN sets: the Bottom Up threshold and floor in dB.
struct LearnResult
{
    float thresholdDb = 0.0f;
    float floorDb = 0.0f;

    bool operator== (const LearnResult& other) const
    {
        return thresholdDb == other.thresholdDb && floorDb == other.floorDb;
    }
};

// Too few counts to say anything about the material (silence, or a very short run).
inline constexpr std::uint64_t learnMinimumCounts = 200;

// Reads the level histogram of a LEARN run: the threshold goes into the body of the
// material, the floor just above its quiet gaps. Nothing for fewer than learnMinimumCounts.
std::optional<LearnResult> analyseLearn (const bu::LevelHistogram& counts);

// Sets upThreshold, then upFloor, each as one gesture; a parameter that is missing is skipped.
void applyLearn (juce::AudioProcessorValueTreeState& state, const LearnResult& result);
} // namespace qn48ui
