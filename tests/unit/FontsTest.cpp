// The shared panel fonts and their one-off warm-up.
#include "editor/kit/Fonts.h"
#include "editor/kit/FontWarmup.h"
#include "processor/QN48AudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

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

double millisecondsToDestroy (std::unique_ptr<QN48AudioProcessor>& processor)
{
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    processor.reset();
    return juce::Time::getMillisecondCounterHiRes() - t0;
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

TEST (PanelFonts, DestructorDoesNotWaitOnceWarm)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));

    // A wait would last three seconds; the margin is for a loaded machine.
    EXPECT_LT (millisecondsToDestroy (processor), 1000.0);
}

TEST (PanelFonts, DestructorWaitsForARunningWarmUpUntilItEnds)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));

    // Stand in for a warm-up that finishes 150 ms from now.
    fontWarmState.store (fontsWarming);
    std::thread finisher ([] { juce::Thread::sleep (150); fontWarmState.store (fontsWarm); });

    const auto waited = millisecondsToDestroy (processor);
    finisher.join();

    // Well short of the three seconds of a wait that ignored the end.
    EXPECT_GE (waited, 140.0);
    EXPECT_LT (waited, 2500.0);
}

TEST (PanelFonts, DestructorWaitIsBoundedToThreeSeconds)
{
    auto processor = std::make_unique<QN48AudioProcessor>();
    ASSERT_TRUE (waitForWarmFonts (10000));

    fontWarmState.store (fontsWarming);
    const auto waited = millisecondsToDestroy (processor);
    fontWarmState.store (fontsWarm);

    // Three hundred sleeps of 10 ms: each may overshoot on a loaded machine, but the wait ends.
    EXPECT_GE (waited, 2900.0);
    EXPECT_LT (waited, 30000.0);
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
