#pragma once

#include <string>

namespace kwephost
{
// While it lives, everything written to the process's standard error goes to a temporary
// file instead. A loaded plug-in carries its own copy of JUCE, whose assertions (logged in
// test builds) cannot reach the host's logger and end up on standard error.
class CapturedStderr
{
public:
    CapturedStderr();
    ~CapturedStderr();

    // Stops capturing (once) and returns what was written meanwhile; the text is also passed
    // on to the real standard error, so that it stays in the test's log.
    std::string release();

    CapturedStderr (const CapturedStderr&) = delete;
    CapturedStderr& operator= (const CapturedStderr&) = delete;

private:
    int savedFd = -1;
    int captureFd = -1;
    std::string text;
};

// Whether the text holds a JUCE assertion report.
bool containsJuceAssertion (const std::string& text);
} // namespace kwephost
