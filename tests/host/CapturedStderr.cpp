/*
 * Swaps standard error for an unlinked temporary file until release, which restores the saved
 * descriptor, reads the file back, echoes it to the real standard error and returns it.
 */
#include "tests/host/CapturedStderr.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace kwephost
{
CapturedStderr::CapturedStderr()
{
    // Flushes so that output buffered earlier is not captured.
    std::cerr.flush();
    std::fflush (stderr);

    char path[] = "/tmp/kwep-stderr-XXXXXX";
    captureFd = mkstemp (path);

    if (captureFd < 0)
        return;

    unlink (path);
    savedFd = dup (STDERR_FILENO);
    dup2 (captureFd, STDERR_FILENO);
}

CapturedStderr::~CapturedStderr()
{
    release();
}

std::string CapturedStderr::release()
{
    // Reached on a second release or when mkstemp failed; returns the text kept so far.
    if (savedFd < 0)
        return text;

    std::cerr.flush();
    std::fflush (stderr);
    dup2 (savedFd, STDERR_FILENO);
    close (savedFd);
    savedFd = -1;

    lseek (captureFd, 0, SEEK_SET);
    char buffer[4096];

    for (ssize_t n; (n = read (captureFd, buffer, sizeof (buffer))) > 0;)
        text.append (buffer, static_cast<size_t> (n));

    close (captureFd);
    captureFd = -1;

    std::cerr << text << std::flush;
    return text;
}

bool containsJuceAssertion (const std::string& text)
{
    return text.find ("JUCE Assertion failure") != std::string::npos;
}
} // namespace kwephost
