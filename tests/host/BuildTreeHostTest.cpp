// The host tests judge the binaries this build made: whatever a user has installed where hosts
// look for plug-ins, the code a test loads is the build tree's file.
#include "tests/host/Lv2DirectHost.h"
#include "tests/host/PluginLoader.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kwephost
{
namespace
{
namespace fs = std::filesystem;

// The one shared object a built bundle holds.
fs::path builtBinary (Format format)
{
    const juce::File bundle (format == Format::vst3 ? KWEP_VST3_BUNDLE : KWEP_LV2_BUNDLE);
    const auto found = bundle.findChildFiles (juce::File::findFiles, true, "*.so");
    return found.size() == 1 ? fs::path (found.getFirst().getFullPathName().toStdString()) : fs::path();
}

// Every file mapped into this process, named as the kernel names it: by where the file really
// is, whatever symbolic link it was opened through.
std::vector<fs::path> mappedFiles()
{
    std::vector<fs::path> files;
    std::ifstream maps ("/proc/self/maps");

    for (std::string line; std::getline (maps, line);)
    {
        // address, permissions, offset, device and inode come before the path, which may hold spaces.
        std::istringstream fields (line);
        std::string field;

        for (int i = 0; i < 5; ++i)
            fields >> field;

        std::string path;
        std::getline (fields >> std::ws, path);

        if (! path.empty() && path.front() == '/' && std::find (files.begin(), files.end(), path) == files.end())
            files.emplace_back (path);
    }

    return files;
}

// A HOME of the test's own, where another build of the plug-in is installed as scripts/run
// installs one: copies of the built bundles in ~/.vst3 and ~/.lv2. The real HOME comes back,
// and the folder goes, with it.
class HomeWithInstalledCopies
{
public:
    HomeWithInstalledCopies()
    {
        if (temporary.path().empty())
            return;

        std::error_code error;

        for (const char* bundle : { KWEP_VST3_BUNDLE, KWEP_LV2_BUNDLE })
        {
            const fs::path built (bundle);
            const auto pluginFolder = temporary.path() / (built.extension() == ".vst3" ? ".vst3" : ".lv2");

            if (! error)
                fs::create_directories (pluginFolder, error);

            if (! error)
                fs::copy (built, pluginFolder / built.filename(), fs::copy_options::recursive, error);
        }

        if (! error)
            home.emplace (temporary.path().string());
    }

    bool isReady() const { return home.has_value(); }

    bool holds (const fs::path& file) const
    {
        const auto relative = file.lexically_relative (temporary.path());
        return ! relative.empty() && *relative.begin() != "..";
    }

private:
    // Declared first, so that the real HOME is back before the folder goes.
    kweptest::TemporaryFolder temporary { "kwep-installed-home" };
    std::optional<kweptest::ScopedHome> home;
};

// The process maps the build tree's binary of the format, and no copy of it: nothing from the
// installed HOME, and no other file by the binary's name (a copy in a system folder).
void expectTheBuiltBinaryAlone (Format format, const HomeWithInstalledCopies& home)
{
    const auto built = builtBinary (format);
    ASSERT_FALSE (built.empty()) << "no single binary in the built " << format << " bundle";

    bool builtIsMapped = false;

    for (const auto& file : mappedFiles())
    {
        std::error_code error;
        const auto isBuilt = fs::equivalent (file, built, error);
        builtIsMapped = builtIsMapped || isBuilt;

        EXPECT_FALSE (home.holds (file)) << "the process runs the installed copy " << file;

        if (! isBuilt)
            EXPECT_NE (file.filename(), built.filename()) << "the process runs " << file << ", not " << built;
    }

    EXPECT_TRUE (builtIsMapped) << built << " is not loaded";
}

class PluginLoadedByTheHostTests : public ::testing::TestWithParam<Format> {};

TEST_P (PluginLoadedByTheHostTests, IsTheBuildTreesBinaryWhileAnotherIsInstalledInHome)
{
    const HomeWithInstalledCopies home;
    ASSERT_TRUE (home.isReady());

    juce::String error;
    const auto plugin = loadPlugin (GetParam(), 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;

    expectTheBuiltBinaryAlone (GetParam(), home);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, PluginLoadedByTheHostTests, ::testing::ValuesIn (allFormats),
                          [] (const auto& testParam) { return std::string (formatName (testParam.param)); });

// The bare lilv host reads the built bundle alone, and so runs its binary.
TEST (PluginLoadedByTheDirectLv2Host, IsTheBuildTreesBinaryWhileAnotherIsInstalledInHome)
{
    const HomeWithInstalledCopies home;
    ASSERT_TRUE (home.isReady());

    const Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin(), nullptr);
    const Lv2DirectInstance instance (bundle, 48000.0, 256);
    ASSERT_TRUE (instance.isValid());

    expectTheBuiltBinaryAlone (Format::lv2, home);
}
} // namespace
} // namespace kwephost
