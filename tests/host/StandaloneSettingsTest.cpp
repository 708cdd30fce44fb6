// The built Standalone shows its window whatever its settings file holds. A file it cannot use
// is kept beside it as "<name>.damaged", byte for byte, one line on its standard error names
// both, and it starts with default settings; a file it wrote itself is used and stays where it is.
#include "tests/host/CapturedStderr.h"
#include "tests/host/StandaloneRun.h"
#include "tests/support/NamesOfAnyBytes.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <fstream>

namespace kwephost
{
namespace
{
namespace fs = std::filesystem;

// A loaded two-core machine starts the Standalone in a few seconds; these only end a hang.
constexpr auto windowWait = std::chrono::seconds (30);
constexpr auto exitWait = std::chrono::seconds (20);

// The design width of the editor, and a width a user can give it.
constexpr int designWidth = 760;
constexpr int widerEditor = 1140;
// A window position other than the centre of the test's screen, where the Standalone puts it.
constexpr int windowX = 40;
constexpr int windowY = 30;

constexpr const char* xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";

// A home folder for one run of the Standalone, and its standard error beside it.
class StandaloneHome
{
public:
    StandaloneHome()
    {
        if (! folder.path().empty())
            fs::create_directories (config());
    }

    bool isReady() const { return fs::is_directory (config()); }

    fs::path home() const { return folder.path() / "home"; }
    fs::path config() const { return home() / ".config"; }
    fs::path settings() const { return config() / "KWEP Compressor.settings"; }
    fs::path damagedCopy() const { return config() / "KWEP Compressor.settings.damaged"; }
    fs::path standardError() const { return folder.path() / "stderr.txt"; }

    void writeSettings (const std::string& bytes) const
    {
        std::ofstream (settings(), std::ios::binary) << bytes;
    }

    // The files in .config other than the settings file.
    std::vector<std::string> otherFiles() const
    {
        std::vector<std::string> names;

        for (const auto& entry : fs::directory_iterator (config()))
            if (entry.path() != settings())
                names.push_back (entry.path().filename().string());

        return names;
    }

private:
    kweptest::TemporaryFolder folder { "kwep-standalone-home" };
};

class StandaloneSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (kweptest::makeWindowManagerAtoms()) << "no X display";
        ASSERT_TRUE (home.isReady());
    }

    StandaloneHome home;
};

//==============================================================================
struct DamagedSettings
{
    const char* name;
    std::string bytes;
};

std::ostream& operator<< (std::ostream& os, const DamagedSettings& row) { return os << row.name; }

std::string nestedElements (int depth)
{
    std::string text = "<PROPERTIES>";

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text + "</PROPERTIES>";
}

// A settings file as the Standalone writes it, cut short inside its saved state.
const std::string cutShort = std::string (xmlHeader)
                             + "<PROPERTIES>\n"
                               "  <VALUE name=\"audioSetup\">\n"
                               "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\" audioInputDeviceName=\"default\"\n"
                               "                 audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"512\"/>\n"
                               "  </VALUE>\n"
                               "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
                               "  <VALUE name=\"filterState\" val=\"1052.VMjLgfCAAAA1MDNG.P+v.0+Lt.UEmk1bp0FHGsV";

const DamagedSettings damagedSettings[] = {
    // JUCE's decoder allocated the size the text gives: std::bad_alloc ended the Standalone.
    { "StateOfMinusOneBytes", std::string (xmlHeader) + "<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"-1.\"/>\n</PROPERTIES>\n" },
    // JUCE's parser looped for ever before the window showed.
    { "ProcessingInstructionInsideTheRoot", "<PROPERTIES><?x?>y</PROPERTIES>" },
    // JUCE's parser recursed until the stack ran out.
    { "ThirtyThousandNestedElements", nestedElements (30000) },
    // JUCE started with default settings, and replaced the file at the next save.
    { "CutShort", cutShort },
    // JUCE's single-line writer, with which PropertiesFile loads a value's XML, wrote a null
    // new-line text for an element after text that has a child: a crash in strlen.
    { "ElementAfterTextWithAChildInAValue", "<PROPERTIES><VALUE name=\"a\"><X>t<Y><Z/></Y></X></VALUE></PROPERTIES>" },
};

class DamagedStandaloneSettings : public StandaloneSettingsTest, public ::testing::WithParamInterface<DamagedSettings>
{
};

TEST_P (DamagedStandaloneSettings, AreKeptBesideAndTheWindowShows)
{
    const auto& bytes = GetParam().bytes;
    home.writeSettings (bytes);

    StandaloneRun run (home.home(), home.standardError());
    const auto window = run.waitForWindow (windowWait);
    EXPECT_TRUE (window.has_value()) << "no window (waited up to " << windowWait.count() << " s): " << run.state();

    if (window)
    {
        EXPECT_TRUE (run.closeAndWait (*window, exitWait)) << run.state();
    }

    // Whatever the Standalone saved as it closed, the copy keeps the user's file.
    run.kill();
    const auto copyIsKept = fs::is_regular_file (home.damagedCopy());
    EXPECT_TRUE (copyIsKept) << "no copy " << home.damagedCopy();

    if (copyIsKept)
    {
        EXPECT_TRUE (kweptest::bytesOfFile (home.damagedCopy()) == bytes) << home.damagedCopy() << " does not hold the file's bytes";
    }

    const auto errors = run.standardError();
    EXPECT_TRUE (errors.find (home.settings().string()) != std::string::npos) << "the standard error does not name the file: " << errors;
    EXPECT_TRUE (errors.find (home.damagedCopy().string()) != std::string::npos) << "the standard error does not name the copy: " << errors;
    EXPECT_FALSE (containsJuceAssertion (errors)) << errors;
}

INSTANTIATE_TEST_SUITE_P (Table, DamagedStandaloneSettings, ::testing::ValuesIn (damagedSettings),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
// The state that a settings file keeps, with the editor's width changed as a user changes it.
juce::String stateWithEditorWidth (const juce::String& base64State, int width)
{
    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (base64State))
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));

    if (xml == nullptr)
        return {};

    xml->setAttribute ("uiWidth", width);
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed.toBase64Encoding();
}

// Device names and paths come from drivers and the disk in any bytes, and JUCE writes what its
// lenient UTF-8 reader made of them as character references, some to surrogates or past the
// last character. Such a file is JUCE's own: it is read, and stays where it is.
TEST_F (StandaloneSettingsTest, AFileWithNamesOfAnyBytesIsUsedAndStaysWhereItIs)
{
    const auto name = kweptest::asJuceReadsIt (kweptest::everyByte());
    const auto bytes = kweptest::writtenByPropertiesFile ({ { "audioSetup", kweptest::deviceSetupNaming (name) },
                                                            { "lastStateFile", "/home/" + name + "/mix.state" },
                                                            { "windowX", juce::String (windowX) },
                                                            { "windowY", juce::String (windowY) } });
    // U+DFFF (ED BF BF) and the largest number the lenient reader makes (FF BF BF BF).
    ASSERT_NE (bytes.find ("&#57343;"), std::string::npos) << "no reference to a surrogate in\n" << bytes;
    ASSERT_NE (bytes.find ("&#4194303;"), std::string::npos) << "no reference past U+10FFFF in\n" << bytes;
    home.writeSettings (bytes);

    StandaloneRun run (home.home(), home.standardError());
    const auto window = run.waitForWindow (windowWait);
    ASSERT_TRUE (window.has_value()) << "no window (waited up to " << windowWait.count() << " s): " << run.state();
    const auto bounds = kweptest::boundsOf (*window);
    ASSERT_TRUE (bounds.has_value());
    EXPECT_EQ (bounds->x, windowX) << "the saved window position is not used";
    EXPECT_EQ (bounds->y, windowY) << "the saved window position is not used";
    EXPECT_TRUE (run.closeAndWait (*window, exitWait)) << run.state();

    EXPECT_TRUE (fs::is_regular_file (home.settings()));
    EXPECT_TRUE (home.otherFiles().empty()) << "beside the settings: " << ::testing::PrintToString (home.otherFiles());

    const auto errors = run.standardError();
    EXPECT_TRUE (errors.find (home.settings().string()) == std::string::npos) << "the standard error names the file: " << errors;
    EXPECT_FALSE (containsJuceAssertion (errors)) << errors;
}

TEST_F (StandaloneSettingsTest, AFileItWroteIsUsedAndStaysWhereItIs)
{
    std::optional<kweptest::WindowBounds> firstBounds;

    {
        StandaloneRun first (home.home(), home.standardError());
        const auto window = first.waitForWindow (windowWait);
        ASSERT_TRUE (window.has_value()) << "no window (waited up to " << windowWait.count() << " s): " << first.state();
        firstBounds = kweptest::boundsOf (*window);
        ASSERT_TRUE (first.closeAndWait (*window, exitWait)) << first.state();
    }

    ASSERT_TRUE (firstBounds.has_value());
    ASSERT_TRUE (fs::is_regular_file (home.settings())) << "the Standalone saved no settings";

    // The saved state and the window's position changed through JUCE's own PropertiesFile, so
    // that the next run shows whether it read them.
    {
        juce::PropertiesFile settings (juce::File (home.settings().string()), {});
        const auto state = stateWithEditorWidth (settings.getValue ("filterState"), widerEditor);
        ASSERT_TRUE (state.isNotEmpty()) << "no state in the saved settings";

        settings.setValue ("filterState", state);
        settings.setValue ("windowX", windowX);
        settings.setValue ("windowY", windowY);
        ASSERT_TRUE (settings.save());
    }

    StandaloneRun second (home.home(), home.standardError());
    const auto window = second.waitForWindow (windowWait);
    ASSERT_TRUE (window.has_value()) << "no window (waited up to " << windowWait.count() << " s): " << second.state();
    const auto bounds = kweptest::boundsOf (*window);
    ASSERT_TRUE (bounds.has_value());

    EXPECT_EQ (bounds->width - firstBounds->width, widerEditor - designWidth) << "the saved editor width is not used";
    EXPECT_EQ (bounds->x, windowX) << "the saved window position is not used";
    EXPECT_EQ (bounds->y, windowY) << "the saved window position is not used";

    EXPECT_TRUE (fs::is_regular_file (home.settings()));
    EXPECT_TRUE (home.otherFiles().empty()) << "beside the settings: " << ::testing::PrintToString (home.otherFiles());

    EXPECT_TRUE (second.closeAndWait (*window, exitWait)) << second.state();
    const auto errors = second.standardError();
    EXPECT_TRUE (errors.find (home.settings().string()) == std::string::npos) << "the standard error names the file: " << errors;
    EXPECT_FALSE (containsJuceAssertion (errors)) << errors;
}
} // namespace
} // namespace kwephost
