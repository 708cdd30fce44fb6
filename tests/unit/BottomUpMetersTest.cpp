// What a Bottom Up block leaves in the meter fields for the editor's timer.
#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace ids = qn48::ids;
using kweptest::ProcessorHarness;
using kweptest::bottomUpHarness;
using kweptest::Signal;

constexpr double rate = 48000.0;
constexpr int blockSize = 4800;

double sumOfSquares (const Signal& signal, float gain)
{
    double sum = 0.0;
    for (const auto x : signal)
        sum += static_cast<double> (x * gain) * static_cast<double> (x * gain);
    return sum;
}

float peakOf (const std::vector<Signal>& channels, float gain)
{
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (const auto x : channel)
            peak = std::max (peak, std::abs (x * gain));
    return peak;
}

// Everything a meter field holds, taken at once the way the editor takes it.
struct Taken
{
    float grPeakDb, liftPeakDb, inPeakDb, outPeakDb;
    double inSumSq[2], outSumSq[2];
    int sumCount;
};

Taken take (QN48AudioProcessor& p)
{
    return { p.grPeakDb.exchange (0.0f),        p.liftPeakDb.exchange (0.0f),
             p.inPeakDb.exchange (-120.0f),     p.outPeakDb.exchange (-120.0f),
             { p.inSumSq[0].exchange (0.0), p.inSumSq[1].exchange (0.0) },
             { p.outSumSq[0].exchange (0.0), p.outSumSq[1].exchange (0.0) },
             p.sumCount.exchange (0) };
}

// Input values are measured after the (unsmoothed) input gain and before processing, output
// values on what the block wrote; the right channel of a mono stream reads as the left.
TEST (BottomUpMeters, MeasureTheBlockInAndOut)
{
    for (const int channels : { 1, 2 })
    {
        auto harness = bottomUpHarness (channels, rate, blockSize);
        auto& processor = harness->processor();
        harness->set (ids::input, 6.0f);

        std::vector<Signal> input { kweptest::sine (1000.0, rate, kweptest::fromDb (-46.0f), blockSize) };
        if (channels == 2)
            input.push_back (kweptest::sine (500.0, rate, kweptest::fromDb (-40.0f), blockSize));

        processor.grPeakDb.store (-7.0f); // belongs to Top Down: must not move here
        processor.weightDb.store (3.0f);
        auto output = input;
        harness->process (output, blockSize);

        const auto gain = std::pow (10.0f, harness->get (ids::input) / 20.0f);
        const auto t = take (processor);
        const auto& right = channels == 2 ? input[1] : input[0];
        const auto& rightOut = channels == 2 ? output[1] : output[0];

        EXPECT_EQ (t.grPeakDb, -7.0f);
        EXPECT_EQ (processor.weightDb.load(), -120.0f);
        EXPECT_GT (t.liftPeakDb, 0.5f);
        EXPECT_NEAR (t.inPeakDb, 20.0f * std::log10 (peakOf (input, gain)), 1.0e-4f);
        EXPECT_NEAR (t.outPeakDb, 20.0f * std::log10 (peakOf (output, 1.0f)), 1.0e-4f);
        // Summed in double precision; only the order of the additions may differ.
        EXPECT_NEAR (t.inSumSq[0], sumOfSquares (input[0], gain), 1.0e-12);
        EXPECT_NEAR (t.inSumSq[1], sumOfSquares (right, gain), 1.0e-12);
        EXPECT_NEAR (t.outSumSq[0], sumOfSquares (output[0], 1.0f), 1.0e-12);
        EXPECT_NEAR (t.outSumSq[1], sumOfSquares (rightOut, 1.0f), 1.0e-12);
        EXPECT_EQ (t.sumCount, blockSize);
    }
}

// Maxima hold the largest value since the last take, sums and the count run on; after a
// take the fields only show what came since. A silent block raises no peak.
TEST (BottomUpMeters, AccumulateUntilTakenAndStartOverAfter)
{
    auto harness = bottomUpHarness (2, rate, blockSize);
    auto& processor = harness->processor();
    const auto loud = kweptest::sine (1000.0, rate, 0.5f, blockSize);
    const auto quiet = kweptest::sine (1000.0, rate, 0.01f, blockSize);
    const Signal silence (blockSize, 0.0f);

    harness->processCopies (loud, blockSize);
    harness->processCopies (quiet, blockSize);
    const auto both = take (processor);
    EXPECT_NEAR (both.inPeakDb, 20.0f * std::log10 (0.5f), 1.0e-3f);
    EXPECT_EQ (both.sumCount, 2 * blockSize);
    EXPECT_NEAR (both.inSumSq[0], sumOfSquares (loud, 1.0f) + sumOfSquares (quiet, 1.0f), 1.0e-9);

    harness->processCopies (quiet, blockSize);
    const auto quietOnly = take (processor);
    EXPECT_NEAR (quietOnly.inPeakDb, 20.0f * std::log10 (0.01f), 1.0e-3f);
    EXPECT_EQ (quietOnly.sumCount, blockSize);

    // Long enough for the delayed tone to leave the look-ahead and the lift to fall away.
    for (int i = 0; i < 6; ++i)
        harness->processCopies (silence, blockSize);
    take (processor);
    harness->processCopies (silence, blockSize);
    const auto silent = take (processor);
    EXPECT_EQ (silent.inPeakDb, -120.0f);
    EXPECT_EQ (silent.outPeakDb, -120.0f);
    EXPECT_EQ (silent.liftPeakDb, 0.0f);
    EXPECT_EQ (silent.inSumSq[0], 0.0);
    EXPECT_EQ (silent.outSumSq[1], 0.0);
    EXPECT_EQ (silent.sumCount, blockSize);
}

// The lift field belongs to Bottom Up: Top Down blocks never move it.
TEST (BottomUpMeters, TopDownLeavesTheLiftAlone)
{
    ProcessorHarness harness;
    harness.prepare (rate, blockSize);
    harness.processor().liftPeakDb.store (-3.0f);
    harness.processCopies (kweptest::sine (1000.0, rate, kweptest::fromDb (-40.0f), 4 * blockSize), blockSize);
    EXPECT_EQ (harness.processor().liftPeakDb.load(), -3.0f);
}
} // namespace
