// The Standalone's settings file, checked before JUCE's PropertiesFile reads it: files that
// JUCE's PropertiesFile writes, the Standalone's own among them, are left where they are; a
// file that JUCE's parser or decoders could not read safely, or that JUCE would not read and
// then replace, is moved aside with its bytes, and one line names it and its copy.
#include "processor/QN48AudioProcessor.h"
#include "processor/SettingsFileCheck.h"
#include "processor/StateText.h"
#include "tests/support/NamesOfAnyBytes.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

constexpr const char* xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";

// The name the Standalone's file has.
constexpr const char* settingsName = "KWEP Compressor.settings";

void writeBytes (const fs::path& file, const std::string& bytes)
{
    std::ofstream (file, std::ios::binary) << bytes;
}

std::string repeated (const char* piece, int times)
{
    return juce::String::repeatedString (piece, times).toStdString();
}

using kweptest::writtenByPropertiesFile;
using Values = kweptest::SettingsValues;

juce::String savedStateOfAProcessor()
{
    QN48AudioProcessor processor;
    return kweptest::savedState (processor).toBase64Encoding();
}

// The largest block a restore takes, of bytes that vary.
juce::String largestState()
{
    std::mt19937 random (0x5e771);
    juce::MemoryBlock block (static_cast<size_t> (kwep::maxStateBlockBytes));

    for (size_t i = 0; i < block.getSize(); ++i)
        block[i] = static_cast<char> (random());

    return block.toBase64Encoding();
}

// What the Standalone keeps: its device setup, whether input is muted, the plug-in's state, the
// window's position and the last state file saved (a path may hold any character).
Values standaloneValues (const juce::String& state)
{
    return { { "audioSetup", kweptest::deviceSetupNaming ("HDA Intel PCH, ALC3246 Analog; Front speakers") },
             { "shouldMuteInput", "1" },
             { "filterState", state },
             { "windowX", "259" },
             { "windowY", "213" },
             { "lastStateFile", juce::CharPointer_UTF8 ("/home/ren\xc3\xa9/mix <final> & \"loud\".state") } };
}

std::string asTheStandaloneWritesIt()
{
    return writtenByPropertiesFile (standaloneValues (savedStateOfAProcessor()));
}

// A file with the given elements inside its root.
std::string withinRoot (const std::string& content)
{
    return xmlHeader + std::string ("<PROPERTIES>") + content + "</PROPERTIES>\n";
}

// A value holding elements nested so deep that the whole file is as deep as given.
std::string nestedToDepth (int depth)
{
    const auto inner = depth - 2; // the root and the value
    return withinRoot ("<VALUE name=\"layout\">" + repeated ("<a>", inner) + repeated ("</a>", inner) + "</VALUE>");
}

// Values named v0, v1...: three items each (the element and two attributes), the root one more.
std::string valuesOfItems (int items)
{
    std::string content;

    for (int i = 0; i < (items - 1) / 3; ++i)
        content += "<VALUE name=\"v" + std::to_string (i) + "\" val=\"1\"/>";

    return withinRoot (content);
}

// A value holding an element whose tag has the given length, with five attributes that each
// make the line longer than JUCE wraps lines at.
std::string tagOfLength (size_t length)
{
    std::string attributes;

    for (const auto name : { 'a', 'b', 'c', 'd', 'e' })
        attributes += std::string (" ") + name + "=\"" + std::string (56, 'x') + "\"";

    return withinRoot ("<VALUE name=\"layout\"><" + std::string (length, 't') + attributes + "/></VALUE>");
}

// A device setup with the given number of attributes.
std::string deviceSetupWithAttributes (int count)
{
    std::string attributes;

    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";

    return withinRoot ("<VALUE name=\"audioSetup\"><DEVICESETUP" + attributes + "/></VALUE>");
}

// The Standalone's file, made as long as given with spaces after the root.
std::string padded (std::string bytes, juce::int64 size)
{
    bytes.resize (static_cast<size_t> (size), ' ');
    return bytes;
}

std::string commentOfBytes (size_t size)
{
    return "<!-- " + std::string (size - 9, 'x') + " -->";
}

std::string utf16WithByteOrderMark (const std::string& ascii)
{
    std::string bytes = "\xff\xfe";

    for (const auto c : ascii)
        bytes += std::string { c, '\0' };

    return bytes;
}

// JUCE's binary form: the magic, the number of values, then each name and value.
std::string binaryForm (juce::int32 count)
{
    juce::MemoryOutputStream out;
    out.write ("PROP", 4);
    out.writeInt (count);
    out.writeString ("filterState");
    out.writeString ("-1.");
    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}

// JUCE's compressed form: the magic, then a gzip stream that unpacks to 16 MB.
std::string compressedBomb()
{
    juce::MemoryOutputStream out;
    out.write ("CPRP", 4);

    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        const std::vector<char> zeros (1 << 20, 0);

        for (int i = 0; i < 16; ++i)
            zipped.write (zeros.data(), zeros.size());
    }

    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}

// The Standalone's file with a text put in place of its last state file's path.
std::string withPath (const std::string& path)
{
    auto bytes = asTheStandaloneWritesIt();
    const std::string name = "mix &lt;final&gt;";
    const auto at = bytes.find (name);
    return at == std::string::npos ? std::string() : bytes.replace (at, name.size(), path);
}

struct SettingsFile
{
    const char* name;
    std::function<std::string()> bytes;
};

std::ostream& operator<< (std::ostream& os, const SettingsFile& row) { return os << row.name; }

std::string caseName (const ::testing::TestParamInfo<SettingsFile>& info)
{
    return info.param.name;
}

class SettingsFileCheck : public ::testing::Test
{
protected:
    // Whether the check lets the file be read; what it reported goes to `report`.
    bool check (const fs::path& file)
    {
        std::ostringstream out;
        const auto mayBeRead = kwep::settingsFileMayBeRead (juce::File (file.string()), out);
        report = out.str();
        return mayBeRead;
    }

    std::vector<fs::path> filesInFolder() const
    {
        std::vector<fs::path> files;

        for (const auto& entry : fs::directory_iterator (folder.path()))
            files.push_back (entry.path());

        return files;
    }

    // The report is one line that names the file and, when it was moved, its copy.
    void expectOneLineNaming (const fs::path& file, const fs::path& copy) const
    {
        EXPECT_EQ (std::count (report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_EQ (report.back(), '\n') << report;
        EXPECT_NE (report.find (file.string()), std::string::npos) << report;

        if (! copy.empty())
        {
            EXPECT_NE (report.find (copy.string()), std::string::npos) << report;
        }
    }

    const kweptest::TemporaryFolder folder { "kwep-settings" };
    const fs::path settings = folder.path() / settingsName;
    const fs::path damagedCopy = folder.path() / (std::string (settingsName) + ".damaged");
    std::string report;
};

//==============================================================================
const SettingsFile usableFiles[] = {
    { "NoValues", [] { return writtenByPropertiesFile ({}); } },
    { "AsTheStandaloneWritesIt", asTheStandaloneWritesIt },
    { "LargestStateARestoreTakes", [] { return writtenByPropertiesFile (standaloneValues (largestState())); } },
    { "WithAByteOrderMark", [] { return "\xef\xbb\xbf" + asTheStandaloneWritesIt(); } },
    // JUCE keeps a value that holds XML as an element, and hands it to its parser again.
    { "ValueHoldingXml", [] { return writtenByPropertiesFile ({ { "layout", "<a b=\"1\"><c>text &amp; more</c></a>" } }); } },
    // A value is parsed as XML only when it starts with '<'.
    { "PathThatIsNotXml", [] { return withPath ("&lt;?x?&gt;y &lt;a&gt;&lt;b&gt;"); } },
    { "NestedToTheBound", [] { return nestedToDepth (kwep::maxSettingsDepth); } },
    { "ItemsToTheBound", [] { return valuesOfItems (kwep::maxSettingsItems); } },
    { "AttributesToTheBound", [] { return deviceSetupWithAttributes (kwep::maxSettingsAttributesPerElement); } },
    { "NameToTheBound", [] { return tagOfLength (kwep::maxSettingsNameLength); } },
    // JUCE's single-line writer, which loads a value's XML, takes text after an element.
    { "TextAfterAnElementInAValue", [] { return withinRoot ("<VALUE name=\"a\"><X><Y><Z/></Y>t</X></VALUE>"); } },
    { "OfTheLargestSize", [] { return padded (asTheStandaloneWritesIt(), kwep::maxSettingsFileBytes); } },
    // The root found in the first 8 KB, where JUCE looks for it.
    { "LongCommentBeforeTheRoot", [] { return commentOfBytes (8000) + withinRoot (""); } },
};

class UsableSettingsFile : public SettingsFileCheck, public ::testing::WithParamInterface<SettingsFile>
{
};

TEST_P (UsableSettingsFile, IsLeftWhereItIs)
{
    const auto bytes = GetParam().bytes();
    ASSERT_FALSE (bytes.empty());
    writeBytes (settings, bytes);

    EXPECT_TRUE (check (settings));
    EXPECT_TRUE (kweptest::bytesOfFile (settings) == bytes) << "the file changed";
    EXPECT_EQ (filesInFolder(), std::vector<fs::path> { settings });
    EXPECT_EQ (report, "");
}

// JUCE writes again what it read at every save, and the next start reads that.
TEST_P (UsableSettingsFile, StaysUsableOnceJuceHasSavedIt)
{
    writeBytes (settings, GetParam().bytes());
    ASSERT_TRUE (check (settings));
    ASSERT_EQ (report, "");

    ASSERT_TRUE (kweptest::saveAgainThroughPropertiesFile (settings));

    EXPECT_TRUE (check (settings));
    EXPECT_EQ (filesInFolder(), std::vector<fs::path> { settings });
    EXPECT_EQ (report, "");
}

INSTANTIATE_TEST_SUITE_P (Table, UsableSettingsFile, ::testing::ValuesIn (usableFiles), caseName);

//==============================================================================
// What the Standalone keeps, with the bytes as the device names of its setup and its MIDI
// input, inside the path of its last state file, and as the name and the text of a value.
Values standaloneValuesWithNames (const juce::String& name)
{
    auto values = standaloneValues (savedStateOfAProcessor());
    values.front() = { "audioSetup", kweptest::deviceSetupNaming (name) };
    values.back() = { "lastStateFile", "/home/" + name + "/mix.state" };
    values.emplace_back (name, name);
    return values;
}

class SettingsFileWithNamesOfAnyBytes : public SettingsFileCheck, public ::testing::WithParamInterface<kweptest::NameOfBytes>
{
};

TEST_P (SettingsFileWithNamesOfAnyBytes, IsUsedAsJuceWritesIt)
{
    const auto bytes = writtenByPropertiesFile (standaloneValuesWithNames (kweptest::asJuceReadsIt (GetParam().bytes)));
    writeBytes (settings, bytes);

    EXPECT_TRUE (check (settings)) << report;
    EXPECT_EQ (report, "");
    EXPECT_TRUE (kweptest::bytesOfFile (settings) == bytes) << "the file changed";

    ASSERT_TRUE (kweptest::saveAgainThroughPropertiesFile (settings));

    EXPECT_TRUE (check (settings)) << "once JUCE had saved it again: " << report;
    EXPECT_EQ (filesInFolder(), std::vector<fs::path> { settings });
}

INSTANTIATE_TEST_SUITE_P (Table, SettingsFileWithNamesOfAnyBytes, ::testing::ValuesIn (kweptest::namesOfAnyBytes()),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
const SettingsFile damagedFiles[] = {
    { "Empty", [] { return std::string(); } },
    { "CutShort", [] { const auto bytes = asTheStandaloneWritesIt(); return bytes.substr (0, bytes.size() / 2); } },
    // JUCE's parser loops for ever on a processing instruction followed by text inside an element.
    { "ProcessingInstructionInsideTheRoot", [] { return std::string ("<PROPERTIES><?x?>y</PROPERTIES>"); } },
    // JUCE's parser recurses once per level, until the stack runs out.
    { "ThirtyThousandNestedElements", [] { return nestedToDepth (30000); } },
    { "NestedOnePastTheBound", [] { return nestedToDepth (kwep::maxSettingsDepth + 1); } },
    { "ItemsOnePastTheBound", [] { return valuesOfItems (kwep::maxSettingsItems + 3); } },
    { "AttributesOnePastTheBound", [] { return deviceSetupWithAttributes (kwep::maxSettingsAttributesPerElement + 1); } },
    { "OneBytePastTheLargestSize", [] { return padded (asTheStandaloneWritesIt(), kwep::maxSettingsFileBytes + 1); } },
    { "ByteThatIsNotUtf8", [] { return withPath ("mix \xff"); } },
    { "OverlongUtf8", [] { return withPath ("mix \xc0\xbc"); } },
    { "Utf16", [] { return utf16WithByteOrderMark (withinRoot ("<VALUE name=\"windowX\" val=\"1\"/>")); } },
    // Entities that the parser expands, recursively and into elements.
    { "Doctype", [] { return std::string ("<!DOCTYPE PROPERTIES [<!ENTITY a \"b\">]><PROPERTIES><VALUE name=\"x\" val=\"&a;\"/></PROPERTIES>"); } },
    { "AnotherRoot", [] { return xmlHeader + std::string ("<SETTINGS/>"); } },
    { "RootInLowerCase", [] { return xmlHeader + std::string ("<properties/>"); } },
    { "RootWithAttributes", [] { return xmlHeader + std::string ("<PROPERTIES version=\"1\"/>"); } },
    // JUCE looks for the root in the first 8 KB only, and replaces the file unread.
    { "RootPastTheFirst8KB", [] { return commentOfBytes (9000) + withinRoot (""); } },
    { "BinaryFormWithAnAbsurdCount", [] { return binaryForm (0x7fffffff); } },
    { "CompressedBinaryFormOf16MB", compressedBomb },
    // JUCE's decoder allocates the size the text gives.
    { "StateOfMinusOneBytes", [] { return writtenByPropertiesFile (standaloneValues ("-1.")); } },
    { "StateOfAHundredMegabytes", [] { return writtenByPropertiesFile (standaloneValues ("99999999.")); } },
    { "StateThatIsNotBase64", [] { return writtenByPropertiesFile (standaloneValues ("abc")); } },
    // Values that JUCE hands to its parser at start (the device setup) or at every save.
    { "DeviceSetupThatHangsTheParser", [] { return withinRoot ("<VALUE name=\"audioSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?x?&gt;y&lt;/DEVICESETUP&gt;\"/>"); } },
    { "ValueNestedPastTheBound", [] { return withinRoot ("<VALUE name=\"x\" val=\"" + repeated ("&lt;a&gt;", kwep::maxSettingsDepth + 1) + repeated ("&lt;/a&gt;", kwep::maxSettingsDepth + 1) + "\"/>"); } },
    // JUCE's single-line writer, which loads a value's XML, writes a null new-line text for an
    // element after text that has a child, or whose attributes it wraps: a crash in strlen.
    { "ElementAfterTextWithAChildInAValue", [] { return std::string ("<PROPERTIES><VALUE name=\"a\"><X>t<Y><Z/></Y></X></VALUE></PROPERTIES>"); } },
    { "ElementAfterTextWithLongAttributesInAValue", [] { return withinRoot ("<VALUE name=\"a\"><X>t<Y a=\"" + std::string (61, 'x') + "\" b=\"\"/></X></VALUE>"); } },
    { "ElementAfterACDataSectionInAValue", [] { return withinRoot ("<VALUE name=\"a\"><X><![CDATA[]]><Y><Z/></Y></X></VALUE>"); } },
    // JUCE saves a value that holds XML as an element, which its next start writes on one line.
    { "ValueThatJuceSavesAsSuchAnElement", [] { return withinRoot ("<VALUE name=\"a\" val=\"&lt;X&gt;t&lt;Y&gt;&lt;Z/&gt;&lt;/Y&gt;&lt;/X&gt;\"/>"); } },
    // JUCE's next save would write more than the largest file it reads: it indents each wrapped
    // attribute by the tag's length, and writes a quote as "&quot;".
    { "LongTagWhoseAttributesJuceWraps", [] { return tagOfLength (60000); } },
    { "NameOnePastTheBound", [] { return tagOfLength (kwep::maxSettingsNameLength + 1); } },
    { "QuotesThatJuceWritesSixTimesLonger", [] { return withinRoot ("<VALUE name=\"a\" val='" + std::string (50000, '"') + "'/>"); } },
    // The report names the value, and stays one line.
    { "ValueWhoseNameHoldsALineBreak", [] { return withinRoot ("<VALUE name=\"a&#10;b\" val=\"&lt;a&gt;&lt;?x?&gt;y&lt;/a&gt;\"/>"); } },
    // Whitespace past ASCII, as some locales have it, before the '<'.
    { "ValueAfterAnIdeographicSpace", [] { return withinRoot ("<VALUE name=\"x\" val=\"&#x3000;&lt;a&gt;&lt;?x?&gt;y&lt;/a&gt;\"/>"); } },
};

class DamagedSettingsFile : public SettingsFileCheck, public ::testing::WithParamInterface<SettingsFile>
{
};

TEST_P (DamagedSettingsFile, IsMovedAsideWithItsBytes)
{
    const auto bytes = GetParam().bytes();
    writeBytes (settings, bytes);

    EXPECT_TRUE (check (settings));
    EXPECT_FALSE (fs::exists (settings));
    EXPECT_TRUE (kweptest::bytesOfFile (damagedCopy) == bytes) << "the copy does not hold the file's bytes";
    EXPECT_EQ (filesInFolder(), std::vector<fs::path> { damagedCopy });
    expectOneLineNaming (settings, damagedCopy);
}

INSTANTIATE_TEST_SUITE_P (Table, DamagedSettingsFile, ::testing::ValuesIn (damagedFiles), caseName);

//==============================================================================
struct OtherKindOfFile
{
    const char* name;
    std::function<void (const fs::path&)> make;
    fs::file_type type;
};

std::ostream& operator<< (std::ostream& os, const OtherKindOfFile& row) { return os << row.name; }

const OtherKindOfFile otherKindsOfFile[] = {
    { "Folder", [] (const fs::path& p) { fs::create_directory (p); }, fs::file_type::directory },
    // Opening it for reading would wait for a writer for ever.
    { "NamedPipe", [] (const fs::path& p) { mkfifo (p.c_str(), 0644); }, fs::file_type::fifo },
    // Reading it would never end.
    { "LinkToAnEndlessDevice", [] (const fs::path& p) { fs::create_symlink ("/dev/zero", p); }, fs::file_type::symlink },
    // Four gigabytes that take no room on disk: the check must not read them.
    { "SparseFileOf4GB", [] (const fs::path& p) { writeBytes (p, ""); fs::resize_file (p, 1ull << 32); }, fs::file_type::regular },
};

class OtherKindOfSettingsFile : public SettingsFileCheck, public ::testing::WithParamInterface<OtherKindOfFile>
{
};

TEST_P (OtherKindOfSettingsFile, IsMovedAsideUnread)
{
    GetParam().make (settings);
    ASSERT_EQ (fs::symlink_status (settings).type(), GetParam().type);

    EXPECT_TRUE (check (settings));
    EXPECT_FALSE (fs::exists (fs::symlink_status (settings)));
    EXPECT_EQ (fs::symlink_status (damagedCopy).type(), GetParam().type);
    expectOneLineNaming (settings, damagedCopy);
}

INSTANTIATE_TEST_SUITE_P (Table, OtherKindOfSettingsFile, ::testing::ValuesIn (otherKindsOfFile),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
TEST_F (SettingsFileCheck, AMissingFileMayBeRead)
{
    EXPECT_TRUE (check (settings));
    EXPECT_TRUE (filesInFolder().empty());
    EXPECT_EQ (report, "");
}

TEST_F (SettingsFileCheck, AnEarlierCopyIsKept)
{
    const auto secondCopy = folder.path() / (std::string (settingsName) + ".damaged-2");
    const auto thirdCopy = folder.path() / (std::string (settingsName) + ".damaged-3");
    writeBytes (damagedCopy, "earlier");
    writeBytes (secondCopy, "later");
    writeBytes (settings, "latest");

    EXPECT_TRUE (check (settings));
    EXPECT_EQ (kweptest::bytesOfFile (damagedCopy), "earlier");
    EXPECT_EQ (kweptest::bytesOfFile (secondCopy), "later");
    EXPECT_EQ (kweptest::bytesOfFile (thirdCopy), "latest");
    EXPECT_FALSE (fs::exists (settings));
    expectOneLineNaming (settings, thirdCopy);
}

// A copy's name one suffix too long for the file system: the file cannot be moved aside, even
// by the superuser, whom a read-only folder does not stop.
TEST_F (SettingsFileCheck, AFileThatCannotBeMovedAsideIsNotRead)
{
    const auto longest = folder.path() / std::string (255, 's');
    writeBytes (longest, "<PROPERTIES><?x?>y</PROPERTIES>");

    EXPECT_FALSE (check (longest));
    EXPECT_EQ (kweptest::bytesOfFile (longest), "<PROPERTIES><?x?>y</PROPERTIES>");
    EXPECT_EQ (filesInFolder(), std::vector<fs::path> { longest });
    expectOneLineNaming (longest, {});
}
} // namespace
