#include "tests/support/ProcessThreads.h"

#include <cctype>
#include <dirent.h>
#include <fstream>
#include <string>

namespace kweptest
{
namespace
{
std::string firstLineOf (pid_t tid, const char* file)
{
    std::ifstream stream ("/proc/self/task/" + std::to_string (tid) + "/" + file);
    std::string line;
    std::getline (stream, line);
    return line;
}
} // namespace

std::vector<pid_t> threadsOfThisProcess()
{
    std::vector<pid_t> tids;

    if (DIR* tasks = opendir ("/proc/self/task"))
    {
        while (const auto* entry = readdir (tasks))
            if (std::isdigit (static_cast<unsigned char> (entry->d_name[0])))
                tids.push_back (static_cast<pid_t> (std::stol (entry->d_name)));

        closedir (tasks);
    }

    return tids;
}

char schedulerStateOf (pid_t tid)
{
    // The name in parentheses may hold spaces and parentheses of its own; the state follows the last ')'.
    const auto line = firstLineOf (tid, "stat");
    const auto afterName = line.rfind (')');
    return afterName == std::string::npos || afterName + 2 >= line.size() ? '?' : line[afterName + 2];
}

long systemCallOf (pid_t tid)
{
    // "running", or the call's number followed by its arguments; "-1 ..." when blocked outside a call.
    const auto line = firstLineOf (tid, "syscall");
    return ! line.empty() && std::isdigit (static_cast<unsigned char> (line[0])) ? std::stol (line) : -1;
}
} // namespace kweptest
