/*
 * Keeps tests off real files and settings. bytesOfFile reads a file whole. TemporaryFolder makes a
 * uniquely named folder with mkdtemp and removes it with its contents when destroyed. ScopedHome
 * points HOME elsewhere and restores the previous value, or unsets it, when it ends.
 */
#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kweptest
{
std::string bytesOfFile (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    // An unreadable file leaves the stream failed, so the range is empty.
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder (const std::string& prefix)
{
    auto pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();

    // mkdtemp fills in the XXXXXX in place; on failure folder stays empty and the destructor
    // removes nothing.
    if (mkdtemp (pattern.data()) == nullptr)
        return;

    std::error_code error;
    // If canonicalising fails, the path as made is kept.
    folder = fs::canonical (pattern, error);

    if (error)
        folder = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;

    // Errors from removal are swallowed so the destructor never throws.
    if (! folder.empty())
        fs::remove_all (folder, ignored);
}

ScopedHome::ScopedHome (const std::string& home)
{
    if (const char* current = std::getenv ("HOME"))
        saved = current;

    setenv ("HOME", home.c_str(), 1);
}

ScopedHome::~ScopedHome()
{
    if (saved)
        setenv ("HOME", saved->c_str(), 1);
    else
        unsetenv ("HOME");
}
} // namespace kweptest
