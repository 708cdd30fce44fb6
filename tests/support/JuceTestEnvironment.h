#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace kweptest
{
// Starts JUCE's message manager for the whole test run and turns every JUCE assertion that
// fires on any thread into a test failure.
class JuceTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<juce::Logger> logger;
};

// Assertions counted since the start of the run (also those from threads gtest cannot see).
int assertionCount();
} // namespace kweptest
