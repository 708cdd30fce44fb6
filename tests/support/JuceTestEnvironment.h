#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// While it lives, assertions raised in the named framework source file (or, named as
// "file:line", at that one line of it) are let through instead of failing the test. For tests that feed the framework malformed input on purpose:
// its XML parser, for one, asserts on names it then handles. Several may live at once.
class ScopedFrameworkAssertions
{
public:
    explicit ScopedFrameworkAssertions (std::string sourceFileName);
    ~ScopedFrameworkAssertions();

    ScopedFrameworkAssertions (const ScopedFrameworkAssertions&) = delete;
    ScopedFrameworkAssertions& operator= (const ScopedFrameworkAssertions&) = delete;

private:
    const std::string file;
};
} // namespace kweptest
