#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

namespace kwephost
{
// The built Standalone, started as a user starts it, but with a home folder of the test's own
// (HOME, and XDG_CONFIG_HOME inside it), on the test's display; its standard error goes to a
// file beside that home. Ended, if it still runs, when this goes.
class StandaloneRun
{
public:
    StandaloneRun (const std::filesystem::path& home, const std::filesystem::path& standardErrorFile);
    ~StandaloneRun();

    // Waits for its window to show, polling; nothing if it has not shown within the time, or
    // the process has ended.
    std::optional<unsigned long> waitForWindow (std::chrono::seconds within);

    // Closes the window as a user does (the Standalone saves its settings then), and waits for
    // the process to end; if it does not within the time, it is killed. Whether it ended of
    // itself, with status 0.
    bool closeAndWait (unsigned long window, std::chrono::seconds within);

    // Ends the process at once, if it runs.
    void kill();

    // How the process stands: running, or how it ended.
    std::string state();

    // What it has written to its standard error so far.
    std::string standardError() const;

    StandaloneRun (const StandaloneRun&) = delete;
    StandaloneRun& operator= (const StandaloneRun&) = delete;

private:
    bool hasEnded();

    std::filesystem::path errorFile;
    pid_t pid = -1;
    std::optional<int> waitStatus;
    std::string startError;
};
} // namespace kwephost
