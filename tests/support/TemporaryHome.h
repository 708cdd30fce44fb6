#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kweptest
{
// A file's bytes as they are; empty when it cannot be read.
std::string bytesOfFile (const std::filesystem::path& file);

// A new empty folder under the system's temporary folder, named by its prefix and gone with
// this object. Its path is canonical, as the kernel names files (in /proc/self/maps), and
// empty when the folder could not be made.
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const std::string& prefix);
    ~TemporaryFolder();

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

// Points HOME at another folder while it lives, then back (or unsets it, when it was unset).
// Other threads may read HOME meanwhile: glibc swaps an existing variable's value in place,
// which they read safely as long as the variable existed before they started (see
// makeSureHomeIsSet).
class ScopedHome
{
public:
    explicit ScopedHome (const std::string& home);
    ~ScopedHome();

    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

private:
    std::optional<std::string> saved;
};
} // namespace kweptest
