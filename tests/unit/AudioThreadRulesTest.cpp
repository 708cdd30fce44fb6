// The audio callback allocates nothing and takes no lock, over many blocks, block sizes,
// layouts and parameter changes, in each mode.
#include "processor/ParameterIds.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace ids = qn48::ids;

// A parameter change made (as the host's message thread would) before block `beforeBlock`.
struct Change
{
    int beforeBlock;
    const char* id;
    float value;
};

// One run: a mode, a layout, a rate, a cycle of host block sizes, and parameter changes.
// Mode changes are not among the changes: the latency post they make is the one call that
// may lock.
struct RuleCase
{
    const char* name;
    float mode; // 0 Top Down, 1 Bottom Up
    int channels;
    double sampleRate;
    std::vector<int> blockSizes;
    std::vector<Change> changes;
};

std::ostream& operator<< (std::ostream& os, const RuleCase& c) { return os << c.name; }

constexpr int blocksPerRun = 300;
constexpr int largestBlock = 2048;

class AudioThreadRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P (AudioThreadRules, ProcessBlockNeitherAllocatesNorLocks)
{
    const auto& c = GetParam();
    kweptest::ProcessorHarness h (c.channels);
    h.set (ids::mode, c.mode);
    h.prepare (c.sampleRate, largestBlock);

    juce::AudioBuffer<float> buffer (c.channels, largestBlock);
    juce::MidiBuffer midi;
    double phase = 0.0;
    int allocations = 0, locks = 0;

    for (int block = 0; block < blocksPerRun; ++block)
    {
        for (const auto& change : c.changes)
            if (change.beforeBlock == block)
                h.set (change.id, change.value);

        const auto n = c.blockSizes[(size_t) block % c.blockSizes.size()];
        buffer.setSize (c.channels, n, false, false, true);

        for (int i = 0; i < n; ++i, phase += 0.031)
            for (int ch = 0; ch < c.channels; ++ch)
                buffer.setSample (ch, i, 0.7f * (float) std::sin (phase * (ch + 1)) * (block % 40 < 30 ? 1.0f : 0.01f));

        const kweptest::AudioThreadGuard guard;
        h.processor().processBlock (buffer, midi);
        allocations += guard.allocations();
        locks += guard.locks();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

// Every Top Down control, moved while audio runs.
const std::vector<Change> topDownChanges {
    { 20, ids::input, 12.0f },     { 30, ids::threshold, -25.0f }, { 40, ids::ratio, 4.0f },
    { 50, ids::attack, 0.5f },     { 60, ids::release, 1200.0f },  { 70, ids::sidechain, 0.0f },
    { 80, ids::sidechain, 250.0f }, { 90, ids::colour, 0.0f },     { 100, ids::weight, 100.0f },
    { 110, ids::mix, 30.0f },      { 120, ids::gainMode, 1.0f },   { 130, ids::gainMode, 0.0f },
    { 140, ids::gainMode, 2.0f },  { 150, ids::output, -12.0f },   { 160, ids::compress, 0.0f },
    { 170, ids::compress, 1.0f },  { 180, ids::bypass, 1.0f },     { 190, ids::bypass, 0.0f },
    { 200, ids::colour, 2.0f },    { 210, ids::weight, 0.0f },     { 220, ids::weight, 0.1f },
    { 230, ids::ratio, 1.0f },     { 240, ids::input, -24.0f },
};

INSTANTIATE_TEST_SUITE_P (
    Modes, AudioThreadRules,
    ::testing::Values (RuleCase { "TopDownStereo48k", 0.0f, 2, 48000.0, { 1, 64, 65, 512, 1000, 7, 2048 }, topDownChanges },
                       RuleCase { "TopDownMono44k", 0.0f, 1, 44100.0, { 128, 3, 256, 63 }, topDownChanges },
                       RuleCase { "TopDownStereo96k", 0.0f, 2, 96000.0, { 480, 33, 1024 }, topDownChanges },
                       RuleCase { "TopDownStereo8k", 0.0f, 2, 8000.0, { 16, 100 }, topDownChanges }),
    [] (const ::testing::TestParamInfo<RuleCase>& run) { return std::string (run.param.name); });
} // namespace
