// The shared panel fonts and their one-off warm-up.
#include "editor/kit/Fonts.h"
#include "editor/kit/FontWarmup.h"
#include "processor/QN48AudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <thread>

namespace
{
using namespace qn48ui;
using kweptest::waitForWarmFonts;

// Threads of this process whose name is the warm-up's.
int runningWarmupThreads()
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "KWEP font warm")
            ++count;

    return count;
}

// How often the calling thread has slept: the kernel's count of its voluntary context
// switches, one for every sleep, whatever a loaded machine does to their length.
long sleepsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A processor's destruction, as the destroying thread saw it.
struct Destruction
{
    bool ended = false;        // within the test's patience
    long sleeps = 0;           // every step of the destructor's wait for the fonts is one
    int stateAtReturn = -1;    // the warm-up's state when the destructor returned
};

// Destroys the processor on another thread, as hosts may, while this (message) thread runs
// the message loop (the destructor locks the message thread). A destruction that has not
// ended after 30 s is reported as such; the fonts are then marked warm, which ends any wait
// for them, so that the thread can be joined.
Destruction destroyOnAnotherThread (std::unique_ptr<QN48AudioProcessor>& processor)
{
    Destruction destruction;
    std::atomic<bool> done { false };

    std::thread destroyer ([&]
    {
        const auto before = sleepsOfThisThread();
        processor.reset();
        destruction.stateAtReturn = fontWarmState.load();
        destruction.sleeps = sleepsOfThisThread() - before;
        done = true;
    });

    destruction.ended = kweptest::pumpMessagesUntil ([&] { return done.load(); }, 30000);

    if (! destruction.ended)
    {
        fontWarmState.store (fontsWarm);
        kweptest::pumpMessagesUntil ([&] { return done.load(); }, 30000);
    }

    destroyer.join();
    return destruction;
}

TEST (PanelFonts, TwoProcessorsShareOneWarmUp)
{
    auto first = std::make_unique<QN48AudioProcessor>();
    auto* warmup = fontSet().warmup.get();
    ASSERT_NE (warmup, nullptr);
    EXPECT_NE (fontWarmState.load(), fontsCold);

    auto second = std::make_unique<QN48AudioProcessor>();
    EXPECT_EQ (fontSet().warmup.get(), warmup);

    ASSERT_TRUE (waitForWarmFonts (10000));
    EXPECT_EQ (fontSet().warmup.get(), warmup);

    const juce::SpinLock::ScopedLockType hold (preloadLock);
    EXPECT_EQ (preloadResult, "WritingToolsUI not found, WritingTools not found, WritingTools not found");
}

TEST (PanelFonts, NewFontsAfterAllHoldersWentWarmUpAgainWithoutAnotherPreload)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));
    processor.reset();

    const auto before = [] { const juce::SpinLock::ScopedLockType hold (preloadLock); return preloadResult; }();

    processor = std::make_unique<QN48AudioProcessor>();
    EXPECT_NE (fontSet().warmup, nullptr);
    ASSERT_TRUE (waitForWarmFonts (10000));
    EXPECT_TRUE (preloadStarted.load());

    const juce::SpinLock::ScopedLockType hold (preloadLock);
    EXPECT_EQ (preloadResult, before);
}

TEST (PanelFonts, NoWarmUpCodeRunsOnceTheLastProcessorIsGone)
{
    for (int round = 0; round < 5; ++round)
    {
        auto processor = std::make_unique<QN48AudioProcessor>();
        processor.reset();
        // Stopping a juce::Thread waits for its run() to return; the system thread still
        // finishes its exit a moment later, longer on a loaded machine, and stays listed until then.
        EXPECT_TRUE (kweptest::sleepUntil ([] { return runningWarmupThreads() == 0; }, 10000)) << "round " << round;
    }
}

// The destructor's wait for a running warm-up is three hundred sleeps of 10 ms at most.
constexpr long fontWaitSteps = 300;

TEST (PanelFonts, DestructorDoesNotWaitOnceWarm)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));

    const auto destruction = destroyOnAnotherThread (processor);
    ASSERT_TRUE (destruction.ended) << "the destructor had not returned after 30 s";
    // The rest of the destruction sleeps a few times at most (for the message thread's lock).
    EXPECT_LT (destruction.sleeps, fontWaitSteps / 3) << "the destructor waited for fonts already warm";
}

TEST (PanelFonts, DestructorWaitsForARunningWarmUpUntilItEnds)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));

    // Stand in for a warm-up that finishes 150 ms from now.
    fontWarmState.store (fontsWarming);
    std::thread finisher ([] { juce::Thread::sleep (150); fontWarmState.store (fontsWarm); });

    const auto destruction = destroyOnAnotherThread (processor);
    finisher.join();

    ASSERT_TRUE (destruction.ended) << "the destructor had not returned after 30 s";
    EXPECT_EQ (destruction.stateAtReturn, fontsWarm) << "the destructor returned while the warm-up still ran";
    // Short of the whole wait, which a destructor that ignored the end would sleep through.
    EXPECT_LT (destruction.sleeps, fontWaitSteps) << "the destructor waited on after the warm-up had ended";
}

TEST (PanelFonts, DestructorWaitIsBoundedToThreeSeconds)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));

    // A warm-up that never ends.
    fontWarmState.store (fontsWarming);
    const auto destruction = destroyOnAnotherThread (processor);
    fontWarmState.store (fontsWarm);

    ASSERT_TRUE (destruction.ended) << "the wait for a warm-up that never ends did not end within 30 s";
    EXPECT_EQ (destruction.stateAtReturn, fontsWarming);
    // It waited, every step of its bound: each step's sleep may overshoot on a loaded
    // machine, but it is counted once.
    EXPECT_GE (destruction.sleeps, fontWaitSteps) << "the destructor did not wait for the running warm-up";
}

TEST (PanelFonts, BuildersPickTheFaceByWeight)
{
    QN48AudioProcessor holder;
    auto& set = fontSet();

    struct Case { int weight; juce::Typeface* face; };
    const Case cases[] = { { -1, set.sansRegular.get() }, { 0, set.sansRegular.get() }, { 1, set.sansMedium.get() },
                           { 2, set.sansBold.get() }, { 5, set.sansBold.get() } };

    for (const auto& c : cases)
    {
        const auto font = sans (12.0f, c.weight, 0.0f);
        EXPECT_EQ (font.getTypefacePtr().get(), c.face) << c.weight;
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    }

    EXPECT_EQ (set.sansMedium.get(), set.sansRegular.get());
    EXPECT_EQ (mono (11.0f, false).getTypefacePtr(), sans (11.0f, 0, 0.0f).getTypefacePtr());
    EXPECT_EQ (mono (11.0f, false).getHeight(), sans (11.0f, 0, 0.0f).getHeight());
    EXPECT_EQ (mono (11.0f, true).getTypefacePtr().get(), set.sansBold.get());
    EXPECT_FLOAT_EQ (sans (10.0f, 2, 0.08f).getExtraKerningFactor(), 0.08f);
    EXPECT_EQ (set.sansRegular->getName(), "KWEP Panel Cn");
    EXPECT_EQ (set.sansBold->getName(), "KWEP Panel Cn");
}

TEST (PanelFonts, FacesGiveEveryPanelCharacterAWidth)
{
    QN48AudioProcessor holder;
    const auto& set = fontSet();

    for (auto* face : { set.sansRegular.get(), set.sansBold.get() })
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face->getGlyphPositions (panelCharacters(), glyphs, offsets);
        EXPECT_EQ (glyphs.size(), panelCharacters().length());

        for (int i = 1; i < offsets.size(); ++i)
            EXPECT_GT (offsets[i], offsets[i - 1]) << "character " << i;
    }
}
} // namespace
