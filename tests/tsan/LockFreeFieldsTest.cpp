// The audio thread's lock-free writes against the editor's takes, hammered from two threads.
// Built with ThreadSanitizer: a data race anywhere in these hand-overs fails the run.
#include "processor/engine/LevelHistogram.h"
#include "processor/engine/MeterFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
constexpr int writes = 200000;

// Every unit the audio thread adds is taken exactly once, and the largest value it raised
// is seen, however the takes fall between the writes.
TEST (LockFreeMeterFields, TakesLoseAndDoubleNothing)
{
    std::atomic<float> peak { -120.0f };
    std::atomic<double> sum { 0.0 };
    std::atomic<int> count { 0 };
    std::atomic<bool> writing { true };

    std::thread audio ([&]
    {
        for (int i = 0; i < writes; ++i)
        {
            kwep::raiseTo (peak, static_cast<float> ((i * 7919) % 1000 - 500));
            kwep::addTo (sum, 1.0);
            count.fetch_add (1);
        }

        writing.store (false);
    });

    double takenSum = 0.0;
    long long takenCount = 0;
    float largest = -120.0f;

    auto takeAll = [&]
    {
        takenSum += sum.exchange (0.0);
        takenCount += count.exchange (0);
        largest = std::max (largest, peak.exchange (-120.0f));
    };

    while (writing.load())
        takeAll();

    audio.join();
    takeAll();

    EXPECT_EQ (takenSum, static_cast<double> (writes));
    EXPECT_EQ (takenCount, writes);
    EXPECT_EQ (largest, 499.0f);
}

// A histogram whose bins all carry the number of the publish that wrote them.
bu::LevelHistogram generation (std::uint32_t g)
{
    bu::LevelHistogram h;
    for (size_t k = 0; k < h.size(); ++k)
        h[k] = g * 1000u + static_cast<std::uint32_t> (k);
    return h;
}

// The publish a copy came from: 0 for the empty histogram there is before the first one.
std::uint32_t generationOf (const bu::LevelHistogram& h)
{
    if (h == bu::LevelHistogram {})
        return 0;

    const auto g = h[0] / 1000u;
    for (size_t k = 0; k < h.size(); ++k)
        if (h[k] != g * 1000u + k)
            return ~0u; // torn: parts of two publishes
    return g;
}

// The reader only ever sees complete copies, never older than one it has seen, and the
// newest one once the writer has stopped.
TEST (LockFreeHistogramHandOver, ReaderSeesOnlyCompleteCopiesInOrder)
{
    kwep::SnapshotHandOver<bu::LevelHistogram> handOver;
    std::atomic<bool> writing { true };

    std::thread audio ([&]
    {
        for (std::uint32_t g = 1; g <= writes; ++g)
            handOver.publish (generation (g));

        writing.store (false);
    });

    std::uint32_t last = 0;
    int torn = 0, backwards = 0;

    while (writing.load())
    {
        const auto g = generationOf (handOver.read());
        torn += g == ~0u ? 1 : 0;
        backwards += g < last ? 1 : 0;
        last = std::max (last, g == ~0u ? 0u : g);
    }

    audio.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (backwards, 0);
    EXPECT_EQ (generationOf (handOver.read()), static_cast<std::uint32_t> (writes));
}

// The LEARN protocol: the live copy is republished after every block, the frozen copy at the
// end of each capture before done is raised. Whoever takes done reads a complete frozen copy
// of that capture or a later one, never an older one.
TEST (LockFreeHistogramHandOver, DoneFlagPublishesTheFrozenCopy)
{
    constexpr std::uint32_t captures = 2000;
    bu::LearnHistogram learn;
    std::atomic<bool> done { false };
    std::atomic<bool> writing { true };

    std::thread audio ([&]
    {
        for (std::uint32_t c = 1; c <= captures; ++c)
        {
            for (std::uint32_t block = 0; block < 20; ++block)
                learn.latest.publish (generation (c * 100 + block));

            learn.captured.publish (generation (c));
            done.store (true);
        }

        writing.store (false);
    });

    std::uint32_t lastCapture = 0;
    int bad = 0;

    while (writing.load() || done.load())
    {
        if (done.exchange (false))
        {
            const auto c = generationOf (learn.captured.read());
            bad += (c == ~0u || c < lastCapture) ? 1 : 0;
            lastCapture = c == ~0u ? lastCapture : c;
        }

        const auto live = generationOf (learn.latest.read());
        bad += live == ~0u ? 1 : 0;
    }

    audio.join();
    EXPECT_EQ (bad, 0);
    EXPECT_EQ (lastCapture, captures);
}
} // namespace
