// The guard that the audio-thread rules are proven with must itself see what it claims to.
#include "tests/support/AudioThreadGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace
{
TEST (AudioThreadGuard, SeesAllocationsAndLocksOfItsThread)
{
    std::mutex mutex;
    juce::CriticalSection section;
    kweptest::AudioThreadGuard guard;

    auto owned = std::make_unique<int> (3);
    std::vector<float> grown (100);
    { const std::lock_guard<std::mutex> hold (mutex); }
    { const juce::ScopedLock hold (section); }

    EXPECT_EQ (guard.allocations(), 2);
    EXPECT_EQ (guard.locks(), 2);
}

TEST (AudioThreadGuard, StartsFromZeroAndIgnoresWorkOutsideItsScope)
{
    auto before = std::make_unique<int> (1);
    kweptest::AudioThreadGuard guard;
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
}
} // namespace
