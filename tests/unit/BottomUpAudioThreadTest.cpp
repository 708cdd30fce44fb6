// The Bottom Up callback allocates nothing and takes no lock: across block sizes, parameter
// changes, mode changes, LEARN captures and the histogram hand-over.
#include "processor/ParameterIds.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = qn48::ids;

constexpr int largestBlock = 4096;

class BottomUpAudioThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.set (ids::mode, 1.0f);
        harness.prepare (48000.0, largestBlock);

        const auto tone = kweptest::sine (440.0, 48000.0, 0.02f, largestBlock);
        for (int ch = 0; ch < 2; ++ch)
            storage.copyFrom (ch, 0, tone.data(), largestBlock);
    }

    // One callback of n samples on audio prepared outside the guarded region; returns the
    // allocations and locks it made.
    std::pair<int, int> callback (int n)
    {
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, n);
        const kweptest::AudioThreadGuard guard;
        harness.processor().processBlock (block, midi);
        return { guard.allocations(), guard.locks() };
    }

    void expectClean (int n, const char* what)
    {
        const auto [allocations, locks] = callback (n);
        EXPECT_EQ (allocations, 0) << what << ", " << n << " samples";
        EXPECT_EQ (locks, 0) << what << ", " << n << " samples";
    }

    kweptest::ProcessorHarness harness;
    juce::AudioBuffer<float> storage { 2, largestBlock };
    juce::MidiBuffer midi;
};

TEST_F (BottomUpAudioThread, BlocksOfEverySize)
{
    for (const int n : { 1, 7, 63, 64, 65, 512, 1000, largestBlock })
        expectClean (n, "block");
}

TEST_F (BottomUpAudioThread, ParameterChangesBetweenBlocks)
{
    const std::pair<const char*, float> changes[] = {
        { ids::input, 12.0f },      { ids::output, -6.0f },  { ids::gainMode, 0.0f },     { ids::upThreshold, -40.0f },
        { ids::upFloor, -60.0f },   { ids::upRange, 20.0f }, { ids::upRatio, 4.0f },      { ids::upFocus, -100.0f },
        { ids::upRelease, 50.0f },  { ids::upHpf, 250.0f },  { ids::upHpf, 0.0f },        { ids::upMix, 30.0f },
        { ids::colour, 0.0f },      { ids::colour, 2.0f },   { ids::bypass, 1.0f },       { ids::compress, 0.0f },
    };

    for (const auto& [id, value] : changes)
    {
        harness.set (id, value);
        expectClean (256, id);
    }
}

TEST_F (BottomUpAudioThread, LearnCaptureAndHandOver)
{
    auto& p = harness.processor();
    p.learnRequest.store (true);
    expectClean (512, "capture start");

    p.learnRequest.store (true);
    expectClean (512, "capture restart");

    // The capture lasts six seconds of samples, some seventy of these blocks at 48 kHz: four
    // times as many is ample, and a capture that never ends fails instead of running on.
    constexpr int blockLimit = 4 * (6 * 48000 / largestBlock + 1);
    int blocks = 0;

    for (; ! p.learnDone.load() && blocks < blockLimit; ++blocks)
        expectClean (largestBlock, "capture");

    ASSERT_TRUE (p.learnDone.load()) << "the capture had not ended after " << blocks << " blocks";
    p.learnHistogram.captured.read();
    expectClean (largestBlock, "after the capture, with decay");
}

// Entering Bottom Up only resets the prepared engine. The latency report that the mode change
// posts to the message thread is the framework's queue (it may lock); with a report already
// pending, nothing is posted and the block must be clean.
TEST_F (BottomUpAudioThread, ModeChanges)
{
    auto& p = harness.processor();

    for (int round = 0; round < 3; ++round)
    {
        harness.set (ids::mode, 0.0f);
        p.latencySetter.triggerAsyncUpdate();
        callback (256);

        harness.set (ids::mode, 1.0f);
        p.latencySetter.triggerAsyncUpdate();
        expectClean (256, "entering Bottom Up");
        expectClean (256, "after entering Bottom Up");
        kweptest::pumpMessages (1);
    }
}
} // namespace
