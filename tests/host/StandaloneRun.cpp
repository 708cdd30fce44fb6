/*
 * Starts the built Standalone as a child process with its own home folder, standard input and
 * output on /dev/null and standard error in a file, then lets a test poll for its window, close
 * it, and learn how it ended. hasEnded reaps the child without blocking and caches the wait
 * status, which waitForWindow, closeAndWait, kill and state all rely on, so the status is
 * collected only once. kill, also run by the destructor, reaps the child so that none outlives
 * this object.
 */
#include "tests/host/StandaloneRun.h"

#include "tests/support/TemporaryHome.h"
#include "tests/support/XServer.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kwephost
{
namespace
{
// Often enough that a wait ends soon after what it waits for.
constexpr auto pollInterval = std::chrono::milliseconds (50);

// The name the Standalone gives its window: the plug-in's.
constexpr const char* windowName = "KWEP Compressor";

// This process's environment, with the variables given replaced.
std::vector<std::string> environmentWith (const std::vector<std::pair<std::string, std::string>>& replaced)
{
    std::vector<std::string> result;

    for (auto** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry (*variable);
        // The "=" belongs to the prefix, so replacing HOME drops "HOME=/x" but keeps
        // "HOMEBREW=/y".
        const auto isReplaced = std::any_of (replaced.begin(), replaced.end(), [&entry] (const auto& r)
                                             { return entry.rfind (r.first + "=", 0) == 0; });

        if (! isReplaced)
            result.push_back (entry);
    }

    // Each replacement is added even when the variable was absent from this environment.
    for (const auto& [name, value] : replaced)
        result.push_back (name + "=" + value);

    return result;
}
} // namespace

StandaloneRun::StandaloneRun (const std::filesystem::path& home, const std::filesystem::path& standardErrorFile)
    : errorFile (standardErrorFile)
{
    auto environment = environmentWith ({ { "HOME", home.string() }, { "XDG_CONFIG_HOME", (home / ".config").string() } });
    // These point into the strings of environment, which must stay alive until posix_spawn has
    // copied them.
    std::vector<char*> environmentPointers;

    for (auto& entry : environment)
        environmentPointers.push_back (entry.data());

    environmentPointers.push_back (nullptr);

    std::string program (KWEP_STANDALONE_APP);
    char* arguments[] = { program.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // posix_spawn returns its error number instead of setting errno. A pid of -1 makes hasEnded
    // report an end and makes state return startError.
    if (const auto error = posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environmentPointers.data()); error != 0)
    {
        pid = -1;
        startError = "could not start " + program + ": " + std::strerror (error);
    }

    posix_spawn_file_actions_destroy (&actions);
}

StandaloneRun::~StandaloneRun()
{
    kill();
}

bool StandaloneRun::hasEnded()
{
    if (pid < 0 || waitStatus.has_value())
        return true;

    int status = 0;

    // With WNOHANG, waitpid returns 0 while the child runs. The status is cached because a reaped
    // child cannot be waited for again.
    if (waitpid (pid, &status, WNOHANG) == pid)
        waitStatus = status;

    return waitStatus.has_value();
}

std::optional<unsigned long> StandaloneRun::waitForWindow (std::chrono::seconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;

    while (! hasEnded())
    {
        if (const auto window = kweptest::shownTopLevelWindowOf (pid, windowName))
            return window;

        // The window is searched once before the deadline is checked, so even a zero wait looks at
        // least once.
        if (std::chrono::steady_clock::now() > deadline)
            return {};

        std::this_thread::sleep_for (pollInterval);
    }

    return {};
}

bool StandaloneRun::closeAndWait (unsigned long window, std::chrono::seconds within)
{
    kweptest::askToClose (window);
    const auto deadline = std::chrono::steady_clock::now() + within;

    while (! hasEnded())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill();
            return false;
        }

        std::this_thread::sleep_for (pollInterval);
    }

    // Only a normal exit with status 0 counts as success.
    return WIFEXITED (*waitStatus) && WEXITSTATUS (*waitStatus) == 0;
}

void StandaloneRun::kill()
{
    // A child that was already reaped is never signalled, because its pid may have been reused.
    if (hasEnded())
        return;

    ::kill (pid, SIGKILL);
    int status = 0;
    // The blocking wait reaps the killed child, so state can report SIGKILL.
    waitpid (pid, &status, 0);
    waitStatus = status;
}

std::string StandaloneRun::state()
{
    if (pid < 0)
        return startError;

    if (! hasEnded())
        return "the Standalone still runs";

    const auto status = *waitStatus;

    if (WIFSIGNALED (status))
        return "the Standalone was ended by signal " + std::to_string (WTERMSIG (status)) + " (" + strsignal (WTERMSIG (status)) + ")";

    return "the Standalone ended with status " + std::to_string (WEXITSTATUS (status));
}

std::string StandaloneRun::standardError() const
{
    // The file can be read while the process still runs.
    return kweptest::bytesOfFile (errorFile);
}
} // namespace kwephost
