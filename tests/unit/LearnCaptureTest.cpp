// The audio side of LEARN: the level histogram, the six-second capture with its flags, the
// decay outside a capture and the copies handed to the editor.
#include "processor/ParameterIds.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
namespace ids = qn48::ids;
using kweptest::ProcessorHarness;
using kweptest::bottomUpHarness;
using kweptest::Signal;

std::uint64_t total (const bu::LevelHistogram& histogram)
{
    return std::accumulate (histogram.begin(), histogram.end(), std::uint64_t { 0 });
}

// Feeds blocks of a steady tone whose level counts into bin 66 (or of silence).
void feed (ProcessorHarness& harness, int blocks, int blockSize, bool silent = false)
{
    const auto tone = silent ? Signal (static_cast<size_t> (blockSize), 0.0f)
                             : kweptest::sine (1000.0, harness.processor().getSampleRate(), kweptest::fromDb (-29.5f), blockSize);

    for (int b = 0; b < blocks; ++b)
        harness.processCopies (tone, blockSize);
}

// A steady 1 kHz sine peaking at -19.5 dBFS has a detector level of -19.5 dB: once the
// detector filter has settled, every count (one per 32 samples) lands in bin 76. A level at
// or below -95 dB counts nowhere.
TEST (LevelHistogram, CountsEachThirtySecondSampleIntoTheLevelsBin)
{
    const struct
    {
        float peakDb;
        int bin; // -1: nowhere
    } cases[] = { { -19.5f, 76 }, { -95.5f, -1 } };

    for (const auto& c : cases)
    {
        auto harness = bottomUpHarness (2, 48000.0, 960);
        const auto tone = kweptest::sine (1000.0, 48000.0, kweptest::fromDb (c.peakDb), 9600);
        harness->processCopies (Signal (tone.begin(), tone.begin() + 4800), 960);
        const auto settled = harness->processor().learnHistogram.latest.read();
        harness->processCopies (Signal (tone.begin() + 4800, tone.end()), 960);
        const auto after = harness->processor().learnHistogram.latest.read();

        for (int k = 0; k < bu::histogramBins; ++k)
            EXPECT_EQ (after[(size_t) k] - settled[(size_t) k], k == c.bin ? 4800u / 32u : 0u) << c.peakDb << " dB, bin " << k;
    }
}

struct CaptureCase
{
    double rate;
    int blockSize;
    int blocksUntilDone; // the capture ends with the block in which 6 s of samples run out
};

std::ostream& operator<< (std::ostream& os, const CaptureCase& c)
{
    return os << "rate " << kweptest::decimal (c.rate) << ", block " << c.blockSize;
}

class LearnCapture : public ::testing::TestWithParam<CaptureCase> {};

// A request starts a capture at the next block; the block in which six seconds of samples
// have gone by freezes the histogram for the analysis and raises done.
TEST_P (LearnCapture, LastsSixSecondsOfSamples)
{
    const auto c = GetParam();
    auto harness = bottomUpHarness (2, c.rate, c.blockSize);
    auto& p = harness->processor();
    p.learnRequest.store (true);

    feed (*harness, 1, c.blockSize);
    EXPECT_FALSE (p.learnRequest.load());
    EXPECT_TRUE (p.learnActive.load());

    feed (*harness, c.blocksUntilDone - 2, c.blockSize);
    EXPECT_TRUE (p.learnActive.load());
    EXPECT_FALSE (p.learnDone.load());
    EXPECT_EQ (total (p.learnHistogram.captured.read()), 0u);

    feed (*harness, 1, c.blockSize);
    EXPECT_FALSE (p.learnActive.load());
    EXPECT_TRUE (p.learnDone.load());

    // Six seconds of counts, none lost to decay: one per 32 samples of the capture.
    const auto captured = p.learnHistogram.captured.read();
    EXPECT_EQ (captured, p.learnHistogram.latest.read());
    EXPECT_NEAR (static_cast<double> (total (captured)), c.blocksUntilDone * c.blockSize / 32.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, LearnCapture,
                          ::testing::Values (CaptureCase { 48000.0, 1000, 288 }, CaptureCase { 48000.0, 512, 563 },
                                             CaptureCase { 44100.0, 441, 600 }),
                          [] (const auto& instance) { return std::to_string (instance.param.blockSize); });

// Once the capture has ended, the live histogram decays while the frozen copy that LEARN
// analyses stays as it was when the capture ended.
TEST (LearnCapture, FrozenCopyOutlivesTheLiveHistogram)
{
    auto harness = bottomUpHarness (2, 48000.0, 1000);
    auto& p = harness->processor();
    p.learnRequest.store (true);
    feed (*harness, 288, 1000);
    ASSERT_TRUE (p.learnDone.load());
    const auto atEnd = p.learnHistogram.captured.read();

    feed (*harness, 48, 1000, true);
    EXPECT_EQ (p.learnHistogram.captured.read(), atEnd);
    EXPECT_LT (p.learnHistogram.latest.read()[66], atEnd[66] * 3 / 4);
}

// Outside a capture every bin loses an eighth of its count, rounded down, at the end of
// the block by which a quarter second has gathered; bins of 7 or fewer stay.
TEST (LevelHistogram, DecaysEveryQuarterSecondOutsideACapture)
{
    auto harness = bottomUpHarness (2, 48000.0, 1000);
    auto& histogram = harness->processor().engine.levelHistogram;
    histogram[10] = 800;
    histogram[20] = 8;
    histogram[30] = 7;

    feed (*harness, 11, 1000, true);
    auto published = harness->processor().learnHistogram.latest.read();
    EXPECT_EQ (published[10], 800u);

    feed (*harness, 1, 1000, true);
    published = harness->processor().learnHistogram.latest.read();
    EXPECT_EQ (published[10], 700u);
    EXPECT_EQ (published[20], 7u);
    EXPECT_EQ (published[30], 7u);
}

// A second request during a capture clears the histogram and starts six seconds again.
TEST (LearnCapture, RequestDuringACaptureRestartsIt)
{
    auto harness = bottomUpHarness (2, 48000.0, 1000);
    auto& p = harness->processor();
    p.learnRequest.store (true);
    feed (*harness, 144, 1000);

    p.learnRequest.store (true);
    feed (*harness, 1, 1000);
    EXPECT_LE (total (p.learnHistogram.latest.read()), 1000u / 32u + 1u);

    feed (*harness, 286, 1000);
    EXPECT_TRUE (p.learnActive.load());
    EXPECT_FALSE (p.learnDone.load());
    feed (*harness, 1, 1000);
    EXPECT_TRUE (p.learnDone.load());
}

// A request made in Top Down waits for the first Bottom Up block. Entering Bottom Up clears
// the histogram but not a capture that runs; prepareToPlay stops a capture without done.
TEST (LearnCapture, FollowsModeChangesAndPreparation)
{
    ProcessorHarness harness;
    harness.prepare (48000.0, 1000);
    auto& p = harness.processor();
    p.learnRequest.store (true);
    feed (harness, 10, 1000);
    EXPECT_TRUE (p.learnRequest.load());
    EXPECT_FALSE (p.learnActive.load());

    harness.set (ids::mode, 1.0f);
    feed (harness, 100, 1000);
    EXPECT_FALSE (p.learnRequest.load());
    EXPECT_TRUE (p.learnActive.load());

    harness.set (ids::mode, 0.0f);
    feed (harness, 10, 1000);
    harness.set (ids::mode, 1.0f);
    feed (harness, 1, 1000);
    EXPECT_TRUE (p.learnActive.load());
    EXPECT_LE (total (p.learnHistogram.latest.read()), 1000u / 32u + 1u);

    harness.prepare (48000.0, 1000);
    EXPECT_FALSE (p.learnActive.load());
    feed (harness, 400, 1000);
    EXPECT_FALSE (p.learnDone.load());
}
} // namespace
