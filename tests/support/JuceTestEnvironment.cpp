#include "tests/support/JuceTestEnvironment.h"

#include <atomic>
#include <iostream>

namespace kweptest
{
namespace
{
std::atomic<int> assertions { 0 };

// JUCE_LOG_ASSERTIONS sends each failed jassert here as "JUCE Assertion failure in ...".
class AssertionLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (message.contains ("JUCE Assertion failure"))
        {
            assertions.fetch_add (1);
            ADD_FAILURE() << message;
        }
    }
};
} // namespace

int assertionCount()
{
    return assertions.load();
}

void JuceTestEnvironment::SetUp()
{
    juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    logger = std::make_unique<AssertionLogger>();
    juce::Logger::setCurrentLogger (logger.get());
}

void JuceTestEnvironment::TearDown()
{
    juce::Logger::setCurrentLogger (nullptr);
    logger.reset();
    juce.reset();
}
} // namespace kweptest
