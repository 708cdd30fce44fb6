// Stack snapshots of other threads: the frame walk on made-up stacks, and the outcomes of
// asking real threads.
#include "platform/ThreadSnapshot.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParkedThread.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

namespace
{
// A made-up stack of 64 words. A frame record at word i holds the caller's record address
// at i and the return address at i + 1.
class SyntheticStack
{
public:
    std::uintptr_t at (int word) const { return reinterpret_cast<std::uintptr_t> (&words[static_cast<size_t> (word)]); }
    std::uintptr_t low() const { return at (0); }
    std::uintptr_t top() const { return at (0) + sizeof (words); }

    void record (int word, std::uintptr_t next, std::uint64_t returnAddress)
    {
        words[static_cast<size_t> (word)] = next;
        words[static_cast<size_t> (word) + 1] = returnAddress;
    }

    // Records at 0, 2, 4, ... each returning to 0x1000 + its index and linking to the next.
    void chain (int records)
    {
        for (int r = 0; r < records; ++r)
            record (2 * r, at (2 * r + 2), 0x1000u + static_cast<unsigned> (r));
    }

    kwepmac::StackSnapshot walk (std::uintptr_t fp, std::uint64_t ip = 0xabc) const
    {
        kwepmac::StackSnapshot snapshot;
        kwepmac::walkFramePointers (ip, fp, low(), top(), snapshot);
        return snapshot;
    }

private:
    alignas (16) std::array<std::uint64_t, 64> words {};
};

std::vector<std::uint64_t> framesOf (const kwepmac::StackSnapshot& snapshot)
{
    return { snapshot.frames.begin(), snapshot.frames.begin() + snapshot.count };
}

using Frames = std::vector<std::uint64_t>;

TEST (FramePointerWalk, FollowsTheChainUntilItsFirstBadLink)
{
    SyntheticStack stack;

    // A good chain of three records, ending in a record with a zero return address.
    stack.chain (3);
    EXPECT_EQ (framesOf (stack.walk (stack.at (0))), (Frames { 0xabc, 0x1000, 0x1001, 0x1002 }));

    // Misaligned, below the stack, and a record whose second word would lie past the top.
    EXPECT_EQ (framesOf (stack.walk (stack.at (0) + 4)), Frames { 0xabc });
    EXPECT_EQ (framesOf (stack.walk (stack.low() - 16)), Frames { 0xabc });
    EXPECT_EQ (framesOf (stack.walk (stack.top() - 8)), Frames { 0xabc });
    EXPECT_EQ (framesOf (stack.walk (0)), Frames { 0xabc });

    // The last record that fits exactly under the top is still read.
    stack.record (62, 0, 0x2000);
    EXPECT_EQ (framesOf (stack.walk (stack.at (62))), (Frames { 0xabc, 0x2000 }));

    // A link that does not climb ends the chain after its own return address.
    stack.record (10, stack.at (10), 0x3000);
    EXPECT_EQ (framesOf (stack.walk (stack.at (10))), (Frames { 0xabc, 0x3000 }));
    stack.record (12, stack.at (8), 0x3001);
    EXPECT_EQ (framesOf (stack.walk (stack.at (12))), (Frames { 0xabc, 0x3001 }));

    // A link that climbs out of the stack ends it at the next step.
    stack.record (20, stack.top() + 64, 0x4000);
    EXPECT_EQ (framesOf (stack.walk (stack.at (20))), (Frames { 0xabc, 0x4000 }));

    // A zero return address ends it without an entry.
    stack.record (30, stack.at (32), 0);
    EXPECT_EQ (framesOf (stack.walk (stack.at (30))), Frames { 0xabc });
}

TEST (FramePointerWalk, KeepsFortyEightEntriesAndFortySevenAddressBits)
{
    // One record per word pair cannot make 48 in 64 words; two-word records overlap instead:
    // each word is both a link (to the next word) and the previous record's return address.
    SyntheticStack stack;

    for (int w = 0; w < 63; ++w)
        stack.record (w, stack.at (w + 1), 0);

    const auto snapshot = stack.walk (stack.at (0), 0xffff800000001234ull);
    EXPECT_EQ (snapshot.count, 48);
    EXPECT_EQ (snapshot.frames[0], 0x1234u);

    for (int i = 1; i < snapshot.count; ++i)
        EXPECT_EQ (snapshot.frames[static_cast<size_t> (i)], stack.at (i + 1) & kwepmac::addressMask) << i;

    SyntheticStack tagged;
    tagged.record (0, 0, 0xfedc123456789abcull);
    EXPECT_EQ (framesOf (tagged.walk (tagged.at (0))), (Frames { 0xabc, 0x123456789abcull }));
}

TEST (ThreadSnapshot, ParkedThreadAnswersWithItsChain)
{
    const kweptest::ParkedThread parked;
    kwepmac::StackSnapshot snapshot;

    ASSERT_EQ (kwepmac::snapshotThread (parked.handle(), snapshot), kwepmac::SnapshotOutcome::taken);
    EXPECT_GE (snapshot.count, 4);
    EXPECT_NE (snapshot.frames[0], 0u);
}

TEST (ThreadSnapshot, EndedThreadIsGone)
{
    pthread_t ended {};
    std::thread ([&ended] { ended = pthread_self(); }).join();

    kwepmac::StackSnapshot snapshot;
    EXPECT_EQ (kwepmac::snapshotThread (ended, snapshot), kwepmac::SnapshotOutcome::threadGone);
    EXPECT_EQ (snapshot.count, 0);
}

TEST (ThreadSnapshot, ThreadThatBlocksTheSignalRefusesAndAnswersNothingLater)
{
    std::atomic<int> stage { 0 };
    pthread_t deaf {};

    std::thread blocking ([&stage, &deaf]
    {
        sigset_t all;
        sigfillset (&all);
        pthread_sigmask (SIG_BLOCK, &all, nullptr);
        deaf = pthread_self();
        auto started = 0;
        stage.compare_exchange_strong (started, 1); // not when the test has already given up on it

        while (stage.load() < 2)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // The pending signal arrives now, long after its request was withdrawn.
        pthread_sigmask (SIG_UNBLOCK, &all, nullptr);
    });

    const auto deafened = kweptest::sleepUntil ([&stage] { return stage.load() >= 1; }, 10000);
    kwepmac::StackSnapshot snapshot;

    if (deafened)
    {
        EXPECT_EQ (kwepmac::snapshotThread (deaf, snapshot, 20), kwepmac::SnapshotOutcome::refused);
        EXPECT_EQ (snapshot.count, 0);
    }

    // Joined on every path: a joinable std::thread's destructor would end the process.
    stage.store (2);
    blocking.join();
    ASSERT_TRUE (deafened) << "the thread had not blocked its signals after 10 s";

    // The late delivery neither ended the process nor spoils the next answer.
    const kweptest::ParkedThread parked;
    ASSERT_EQ (kwepmac::snapshotThread (parked.handle(), snapshot), kwepmac::SnapshotOutcome::taken);
    EXPECT_GE (snapshot.count, 4);
}
} // namespace
