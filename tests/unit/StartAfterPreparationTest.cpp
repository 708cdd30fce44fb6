// A host may restore a state or choose a program after preparing the plug-in and before its
// first block (JUCE's LV2 client always prepares first). That first block runs as if the
// plug-in had been prepared with those settings; once audio runs, the same change is a live
// one and glides.
#include "processor/ParameterIds.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateBlocks.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace ids = qn48::ids;
using kweptest::Signal;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocks = 8;
constexpr int parallelSmash = 7; // a program that mixes in only 35 % of the compressed signal

const auto tone = kweptest::sine (750.0, rate, kweptest::fromDb (-12.0f), blocks * blockSize);

// A state saved from a processor whose settings are far from the defaults.
juce::MemoryBlock stateFarFromDefaults (bool bottomUp)
{
    kweptest::ProcessorHarness h;
    h.set (ids::mode, bottomUp ? 1.0f : 0.0f);
    h.set (ids::output, -24.0f);
    h.set (ids::mix, 40.0f);
    h.set (ids::weight, 90.0f);
    h.set (ids::colour, 2.0f);
    h.set (ids::upMix, 50.0f);
    return kweptest::savedState (h.processor());
}

struct Change
{
    const char* name;
    std::function<void (QN48AudioProcessor&)> apply;
};

std::ostream& operator<< (std::ostream& os, const Change& c) { return os << c.name; }

const Change changes[] = {
    { "Restore", [] (QN48AudioProcessor& p) { kweptest::restoreState (p, stateFarFromDefaults (false)); } },
    { "RestoreBottomUp", [] (QN48AudioProcessor& p) { kweptest::restoreState (p, stateFarFromDefaults (true)); } },
    { "Program", [] (QN48AudioProcessor& p) { p.setCurrentProgram (parallelSmash); } },
};

class StartAfterPreparation : public ::testing::TestWithParam<Change>
{
};

TEST_P (StartAfterPreparation, RunsAsIfPreparedWithTheChange)
{
    kweptest::ProcessorHarness preparedAfter;
    GetParam().apply (preparedAfter.processor());
    preparedAfter.prepare (rate, blockSize);
    const auto expected = preparedAfter.processCopies (tone, blockSize);

    kweptest::ProcessorHarness changedAfter;
    changedAfter.prepare (rate, blockSize);
    GetParam().apply (changedAfter.processor());
    const auto actual = changedAfter.processCopies (tone, blockSize);

    EXPECT_EQ (kweptest::firstDifference (actual, expected), -1);

    EXPECT_EQ (changedAfter.processor().getLatencySamples(), preparedAfter.processor().getLatencySamples());
    kweptest::pumpMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Table, StartAfterPreparation, ::testing::ValuesIn (changes),
                          [] (const auto& row) { return std::string (row.param.name); });

// Restored while audio runs, the -24 dB of Output is reached over the gain's ramp: the first
// samples after it are still near the level before.
TEST (StartAfterPreparation, ARestoreWhileAudioRunsStillGlides)
{
    kweptest::ProcessorHarness h;
    h.prepare (rate, blockSize);
    auto output = h.processCopies (tone, blockSize);
    const auto before = kweptest::rmsDb (output[0], (blocks - 1) * blockSize);

    kweptest::restoreState (h.processor(), stateFarFromDefaults (false));
    output = h.processCopies (tone, blockSize);
    EXPECT_NEAR (kweptest::rmsDb (output[0], 0, 64), before, 2.0f);
    EXPECT_LT (kweptest::rmsDb (output[0], (blocks - 1) * blockSize), before - 20.0f);
    kweptest::pumpMessages (10);
}
} // namespace
