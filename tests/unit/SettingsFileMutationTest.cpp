// Thousands of damaged settings files, from files that JUCE's PropertiesFile writes: every file
// the check lets through, JUCE reads and saves again without harm, and what it saved passes the
// check at the next start.
#include "processor/QN48AudioProcessor.h"
#include "processor/SettingsFileCheck.h"
#include "tests/support/JuceTestEnvironment.h"
#include "tests/support/NamesOfAnyBytes.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Files as the Standalone keeps them: its device setup, its state and a path, once with plain
// names and once with names of bytes that are not UTF-8; and one with a value holding XML.
std::vector<std::string> writtenFiles()
{
    QN48AudioProcessor processor;
    const auto state = kweptest::savedState (processor).toBase64Encoding();
    std::vector<std::string> files;

    for (const auto& name : { juce::String ("HDA Intel PCH"), kweptest::asJuceReadsIt (kweptest::everyByte()) })
        files.push_back (kweptest::writtenByPropertiesFile ({ { "audioSetup", kweptest::deviceSetupNaming (name) },
                                                              { "filterState", state },
                                                              { "lastStateFile", "/home/" + name + "/mix.state" } }));

    files.push_back (kweptest::writtenByPropertiesFile ({ { "layout", "<a b=\"1\"><c>text &amp; more</c><d e=\"2\"/></a>" } }));
    return files;
}

// Pieces that crafted files hold: text before and after elements, long names, quotes that JUCE
// writes again as references, references to surrogates and past the last character, bytes
// that are not UTF-8, and tags of the file's own form.
const std::string craftedPieces[] = { "t", "t<Y><Z/></Y>", "<![CDATA[]]><Y/>", " a=\"" + std::string (61, 'x') + "\"",
                                      " q='" + std::string (45000, '"') + "'", "'\"\"'", "&#55296;", "&#1114112;",
                                      "&#4194303;", "&#4194304;", "&lt;X&gt;t&lt;Y/&gt;", std::string (70, 'n'), "\xed\xa0\x80",
                                      "\xc3\xbc", "<VALUE name=\"v\">", "</VALUE>",
                                      "<VALUE name=\"w\" val=\"&lt;a&gt;t&lt;b&gt;&lt;c/&gt;&lt;/b&gt;&lt;/a&gt;\"/>", "\r\n", "\t" };

// Where a piece goes: anywhere, or where it may be read as content or as attributes, just
// after or just before one of the file's '>'.
size_t placeIn (const std::string& bytes, size_t anywhere, size_t choice)
{
    const auto tagEnd = bytes.find ('>', anywhere);

    if (choice == 0 || tagEnd == std::string::npos)
        return anywhere;

    if (choice == 1)
        return tagEnd + 1;

    return tagEnd > 0 && bytes[tagEnd - 1] == '/' ? tagEnd - 1 : tagEnd;
}

TEST (SettingsFileMutation, WhatTheCheckLetsThroughJuceReadsAndSavesAsUsableAgain)
{
    constexpr int rounds = 1500;
    const auto files = writtenFiles();
    std::mt19937 random (0x5e7f11e);
    const auto below = [&random] (size_t n) { return n == 0 ? size_t (0) : static_cast<size_t> (random() % n); };

    // The framework's XML parser asserts on the malformed names it meets, then handles them.
    const kweptest::ScopedFrameworkAssertions parserAssertions ("juce_XmlElement.cpp");

    const kweptest::TemporaryFolder folder ("kwep-settings-mutation");
    const auto settings = folder.path() / "KWEP Compressor.settings";
    int accepted = 0;

    for (int round = 0; round < rounds; ++round)
    {
        auto bytes = files[below (files.size())];

        for (int mutation = 0, count = 1 + (int) below (3); mutation < count; ++mutation)
        {
            const auto at = below (bytes.size() + 1);

            switch (below (4))
            {
                case 0: // a byte changed
                    if (at < bytes.size())
                        bytes[at] = static_cast<char> (bytes[at] ^ static_cast<char> (1 + below (255)));
                    break;

                case 1: // a piece of another file spliced in
                {
                    const auto& other = files[below (files.size())];
                    const auto start = below (other.size());
                    bytes.insert (at, other, start, below (other.size() - start + 1));
                    break;
                }

                case 2: // a piece cut out
                    bytes.erase (std::min (at, bytes.size()), below (64));
                    break;

                default: // a crafted piece inserted
                    bytes.insert (placeIn (bytes, at, below (3)), craftedPieces[below (std::size (craftedPieces))]);
                    break;
            }
        }

        fs::remove_all (folder.path());
        fs::create_directories (folder.path());
        std::ofstream (settings, std::ios::binary) << bytes;
        std::ostringstream report;
        ASSERT_TRUE (kwep::settingsFileMayBeRead (juce::File (settings.string()), report)) << "round " << round;

        if (! fs::exists (settings))
            continue;

        ++accepted;
        ASSERT_TRUE (kweptest::saveAgainThroughPropertiesFile (settings)) << "round " << round;
        ASSERT_TRUE (kwep::settingsFileMayBeRead (juce::File (settings.string()), report)) << "round " << round;
        ASSERT_TRUE (fs::exists (settings)) << "round " << round << ": what JUCE saved was set aside: " << report.str();
    }

    // Both ways were taken often: the mutations reach past the file's form.
    EXPECT_GT (accepted, rounds / 10);
    EXPECT_LT (accepted, rounds - rounds / 10);
}
} // namespace
