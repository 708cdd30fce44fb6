#include "tests/support/JuceTestEnvironment.h"

#include "tests/support/XServer.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace kweptest
{
namespace
{
std::atomic<int> assertions { 0 };

std::mutex toleratedLock;
std::vector<std::string> toleratedFiles; // one entry per live ScopedFrameworkAssertions

bool isTolerated (const juce::String& message)
{
    const std::lock_guard<std::mutex> lock (toleratedLock);

    // "file" lets every line of the file through, "file:line" that one line.
    return std::any_of (toleratedFiles.begin(), toleratedFiles.end(), [&message] (const std::string& file)
                        {
                            const auto place = " " + juce::String (file);
                            return message.contains (place + ":") || message.trimEnd().endsWith (place);
                        });
}

// JUCE_LOG_ASSERTIONS sends each failed jassert here as "JUCE Assertion failure in ...".
class AssertionLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        const auto isAssertion = message.contains ("JUCE Assertion failure");

        if (isAssertion && isTolerated (message))
            return;

        std::cerr << message << std::endl;

        if (isAssertion)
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

ScopedFrameworkAssertions::ScopedFrameworkAssertions (std::string sourceFileName)
    : file (std::move (sourceFileName))
{
    const std::lock_guard<std::mutex> lock (toleratedLock);
    toleratedFiles.push_back (file);
}

ScopedFrameworkAssertions::~ScopedFrameworkAssertions()
{
    const std::lock_guard<std::mutex> lock (toleratedLock);
    toleratedFiles.erase (std::find (toleratedFiles.begin(), toleratedFiles.end(), file));
}

void JuceTestEnvironment::SetUp()
{
    kweptest::setUpXlibAsAHostDoes();

    // The framework looks the window-manager atoms up once, when it first talks to the display:
    // they must exist before that for any test of the run to open a real window (no display: no-op).
    kweptest::makeWindowManagerAtoms();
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
