// Saving and restoring the plug-in's state: the block's layout, the round trip, the migration
// of older versions, and every kind of block a host may hand back.
#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/UndoCommit.h"
#include "tests/support/UsedProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace
{
namespace ids = qn48::ids;
using kweptest::savedState;
using kweptest::stateText;
using kweptest::UsedProcessor;

// Returns the XML parsed from the text part of a saved block. juce::parseXML gives nullptr when
// that text is not XML, so callers assert against null before they read from it.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::parseXML (kweptest::textOfStateBlock (block));
}

//==============================================================================
TEST (PluginStateSave, WritesTheHeaderTheOneLineXmlAndTheClosingZero)
{
    QN48AudioProcessor processor;
    // Moving every parameter off its default means a correct save cannot pass by writing defaults.
    kweptest::moveAwayFromDefaults (processor);
    processor.uiWidth = 1234;
    processor.currentProgram = 6;
    processor.upPreset = 5;

    // Whatever the host's block held before is replaced.
    juce::MemoryBlock block (5000, false);
    // The 0xaa filler makes leftover host bytes visible. If the save appended to the block instead
    // of replacing it, the size, the trailing zero and the comparison with a fresh save would
    // fail.
    block.fillWith (0xaa);
    processor.getStateInformation (block);

    // The smallest sensible block is the eight header bytes, one text byte and the closing zero.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The little-endian count after the four magic bytes covers the text alone. It is the total
    // size minus 4 magic bytes, 4 count bytes and 1 closing zero, so a 600-byte text gives a
    // 609-byte block whose count reads 600.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), static_cast<juce::uint32> (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    // Saving into the dirty 5000-byte block must give the same bytes as a save into a fresh one.
    EXPECT_EQ (block, savedState (processor));

    const auto text = kweptest::textOfStateBlock (block);
    // The XML declaration and the root element are joined by one space on a single line. A
    // multi-line writer would also fail the next check for carriage returns, newlines and tabs.
    EXPECT_TRUE (text.startsWith (juce::String (kweptest::xmlDeclaration) + " <QN48 ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));
    // No zero byte appears inside the text, so the only zero is the terminator checked above.
    EXPECT_FALSE (text.containsChar (0));

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    // The five root attributes must appear in exactly this order. uiDesign is written as 760
    // although the test never sets it.
    const std::pair<const char*, int> root[] = {
        { "stateVersion", 4 }, { "uiWidth", 1234 }, { "uiDesign", 760 }, { "program", 6 }, { "upPreset", 5 },
    };
    ASSERT_EQ (xml->getNumAttributes(), 5);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), root[i].first);
        EXPECT_EQ (xml->getIntAttribute (root[i].first), root[i].second);
    }

    // Each PARAM child must name a parameter the processor knows and hold that parameter's current
    // raw value, compared after a cast to float.
    EXPECT_EQ (xml->getNumChildElements(), 22);

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute ("id");
        ASSERT_NE (processor.apvts.getParameter (id), nullptr) << id;
        EXPECT_EQ ((float) child->getDoubleAttribute ("value"), processor.apvts.getRawParameterValue (id)->load()) << id;
    }

    // The live tree keeps no properties while the written XML carries five root attributes. Those
    // attributes therefore come from the processor's fields at save time, such as the uiWidth set
    // above.
    EXPECT_EQ (processor.apvts.state.getNumProperties(), 0);
}

// Under a host whose locale writes decimal commas, too: the saved text is the same.
class PluginStateRoundTripLocales : public ::testing::TestWithParam<bool>
{
};

TEST_P (PluginStateRoundTripLocales, BringsBackEverySettingExactly)
{
    // The optional is engaged only in the comma run. It lives to the end of the test, so the
    // locale covers both the save and the restore.
    std::optional<kweptest::ScopedCommaDecimalLocale> commaLocale;

    if (GetParam())
        commaLocale.emplace();

    QN48AudioProcessor source;
    const auto values = kweptest::moveAwayFromDefaults (source);
    source.uiWidth = 1234;
    source.currentProgram = 6;
    source.upPreset = 5;
    const auto block = savedState (source);

    QN48AudioProcessor restored;
    kweptest::restoreState (restored, block);

    // parameterValues lists every parameter, so this compares all of them, not only the ones that
    // were moved.
    EXPECT_EQ (kweptest::parameterValues (restored), values);
    EXPECT_EQ (restored.uiWidth.load(), 1234);
    EXPECT_EQ (restored.getCurrentProgram(), 6);
    EXPECT_EQ (restored.upPreset.load(), 5);
    EXPECT_EQ (restored.apvts.state.getNumProperties(), 0);
    // Saving the restored processor must reproduce the source's bytes exactly. A number written
    // with a comma, or one that lost digits on the way, would break this.
    EXPECT_EQ (savedState (restored), block);
    // Lets the message loop run so anything the restore queued for it is handled inside the test.
    kweptest::pumpMessages (10);
}

// The name generator labels the two runs C and CommaDecimal instead of index numbers.
INSTANTIATE_TEST_SUITE_P (Locales, PluginStateRoundTripLocales, ::testing::Values (false, true),
                          [] (const auto& c) { return std::string (c.param ? "CommaDecimal" : "C"); });

TEST (PluginStateRoundTrip, KeepsRootPropertiesOfOthersAndDropsRetiredOnes)
{
    QN48AudioProcessor processor;
    // Of these root properties, custom is foreign and stateVersion and uiWidth are read by the
    // processor. application, userPreset and threshold must not survive on the tree.
    kweptest::restoreState (processor, kweptest::stateBlock (stateText (
        "custom=\"kept\" stateVersion=\"4\" application=\"3\" userPreset=\"x\" threshold=\"-9\" uiWidth=\"800\"")));

    const auto& live = processor.apvts.state;
    // Only the foreign property is left on the live tree.
    ASSERT_EQ (live.getNumProperties(), 1);
    EXPECT_EQ (live.getProperty ("custom").toString(), "kept");

    const auto xml = xmlOf (savedState (processor));
    ASSERT_NE (xml, nullptr);
    // On save the foreign property is written first, followed by the five attributes the processor
    // always writes, in their fixed order.
    const char* const written[] = { "custom", "stateVersion", "uiWidth", "uiDesign", "program", "upPreset" };
    ASSERT_EQ (xml->getNumAttributes(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (xml->getAttributeName (i), written[i]);

    kweptest::pumpMessages (10);
}

//==============================================================================
struct MigrationRow
{
    const char* name;
    const char* rootAttributes;
    // The value the threshold parameter must read after the restore.
    float expectedThreshold;
};

// Prints the row's name in gtest failure messages instead of a byte dump; the other row types
// below do the same.
std::ostream& operator<< (std::ostream& os, const MigrationRow& row) { return os << row.name; }

// The stored threshold parameter is -7.5 dB in every row.
const MigrationRow migrationRows[] = {
    { "NoVersion", "", -14.0f },
    { "Version0", "stateVersion=\"0\"", -14.0f },
    { "Version1", "stateVersion=\"1\"", -14.0f },
    { "Version2", "stateVersion=\"2\" threshold=\"-25\"", -14.0f },
    { "Version3Below", "stateVersion=\"3\" threshold=\"-40\"", -30.0f },
    { "Version3Above", "stateVersion=\"3\" threshold=\"5\"", 0.0f },
    { "Version3Inside", "stateVersion=\"3\" threshold=\"-12.5\"", -12.5f },
    { "Version3Absent", "stateVersion=\"3\"", -20.0f },
    { "Version3NaN", "stateVersion=\"3\" threshold=\"nan\"", -20.0f },
    { "Version3Inf", "stateVersion=\"3\" threshold=\"-inf\"", -20.0f },
    { "Version4", "stateVersion=\"4\" threshold=\"-25\"", -7.5f },
    { "Version5", "stateVersion=\"5\"", -7.5f },
};

class Migration : public ::testing::TestWithParam<MigrationRow>
{
};

// The table expects the following. With no version or a version below 3, the threshold becomes a
// fixed -14 whatever the root says. At version 3 it takes the root threshold clamped to -30..0, so
// -40 gives -30 and 5 gives 0; it takes -20 when that attribute is absent, NaN or infinite. From
// version 4 the stored -7.5 stays and any root threshold is ignored.
TEST_P (Migration, SetsTheThresholdOlderVersionsRanAt)
{
    kweptest::ProcessorHarness h;
    // The harness starts away from every value the rows expect, so a passing row proves the
    // restore set the value.
    h.set (ids::threshold, -9.0f);
    h.set (ids::mix, 40.0f);

    kweptest::restoreState (h.processor(), kweptest::stateBlock (stateText (
        GetParam().rootAttributes, "<PARAM id=\"threshold\" value=\"-7.5\"/><PARAM id=\"mix\" value=\"60\"/>")));

    EXPECT_FLOAT_EQ (h.get (ids::threshold), GetParam().expectedThreshold);
    // mix is never migrated, so it takes the stored 60 in every row.
    EXPECT_FLOAT_EQ (h.get (ids::mix), 60.0f);
    // The root threshold attribute is consumed and not kept as a property of the tree.
    EXPECT_EQ (h.processor().apvts.state.getNumProperties(), 0);
    kweptest::pumpMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Table, Migration, ::testing::ValuesIn (migrationRows),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
struct RootNumbersRow
{
    const char* name;
    const char* rootAttributes;
    // The uiWidth, program and upPreset the processor must hold after the restore.
    int width, program, preset;
};

std::ostream& operator<< (std::ostream& os, const RootNumbersRow& row) { return os << row.name; }

const RootNumbersRow rootNumberRows[] = {
    { "SameDesign", "uiWidth=\"1000\" uiDesign=\"760\" program=\"3\" upPreset=\"6\"", 1000, 3, 6 },
    { "HalfDesign", "uiWidth=\"1000\" uiDesign=\"380\"", 2000, 0, -1 },
    { "ZeroDesign", "uiWidth=\"1000\" uiDesign=\"0\"", 760000, 0, -1 },
    { "NegativeDesign", "uiWidth=\"1000\" uiDesign=\"-5\"", 760000, 0, -1 },
    { "HugeDesign", "uiWidth=\"1000\" uiDesign=\"99999999999\"", 0, 0, -1 },
    { "NoDesign", "uiWidth=\"1000\"", 1000, 0, -1 },
    { "ZeroWidth", "uiWidth=\"0\"", 0, 0, -1 },
    { "NegativeWidth", "uiWidth=\"-3\" uiDesign=\"1\"", 0, 0, -1 },
    { "HugeWidth", "uiWidth=\"99999999999\" uiDesign=\"760\"", INT_MAX, 0, -1 },
    { "HugeWidthTinyDesign", "uiWidth=\"2147483647\" uiDesign=\"1\"", INT_MAX, 0, -1 },
    { "EnormousWidth", "uiWidth=\"1e308\"", INT_MAX, 0, -1 },
    { "NotANumberWidth", "uiWidth=\"nan\"", 0, 0, -1 },
    { "ProgramAndPresetAbove", "program=\"12\" upPreset=\"9\"", 0, 8, 7 },
    { "ProgramAndPresetBelow", "program=\"-3\" upPreset=\"-5\"", 0, 0, -1 },
    { "ProgramAndPresetHuge", "program=\"99999999999\" upPreset=\"99999999999\"", 0, 8, 7 },
    { "ProgramAndPresetHugeNegative", "program=\"-99999999999\" upPreset=\"-99999999999\"", 0, 0, -1 },
};

class RootNumbers : public ::testing::TestWithParam<RootNumbersRow>
{
};

// The rows expect uiWidth to be rescaled as width × 760 / uiDesign, so 1000 at design 380 becomes
// 2000. A design below 1 counts as 1 (1000 becomes 760000), a missing design counts as 760, and a
// NaN width gives 0. The result is clamped to 0..INT_MAX, even when the product overflows an int.
// program is clamped to 0..8 and upPreset to -1..7.
TEST_P (RootNumbers, AreRescaledAndClampedIntoRange)
{
    QN48AudioProcessor processor;
    // These starting numbers do not survive a restore that omits them: rows without a width,
    // program or preset expect 0, 0 and -1.
    processor.uiWidth = 555;
    processor.currentProgram = 4;
    processor.upPreset = 2;

    kweptest::restoreState (processor, kweptest::stateBlock (stateText (
        juce::String ("stateVersion=\"4\" ") + GetParam().rootAttributes)));

    EXPECT_EQ (processor.uiWidth.load(), GetParam().width);
    EXPECT_EQ (processor.getCurrentProgram(), GetParam().program);
    EXPECT_EQ (processor.upPreset.load(), GetParam().preset);
    kweptest::pumpMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Table, RootNumbers, ::testing::ValuesIn (rootNumberRows),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
struct RejectedBlock
{
    const char* name;
    // A function rather than stored bytes, so each row can build a valid block and break exactly
    // one thing in it.
    std::function<std::vector<char>()> bytes;
};

std::ostream& operator<< (std::ostream& os, const RejectedBlock& row) { return os << row.name; }

// The text of a state that would change every setting of a used processor.
juce::String validText()
{
    // The state changes the width, program, preset and mix of a used processor, so a partly
    // applied restore would show up.
    return stateText ("stateVersion=\"4\" uiWidth=\"700\" program=\"1\" upPreset=\"0\"",
                      "<PARAM id=\"mix\" value=\"12\"/>");
}

std::vector<char> validBytes()
{
    return kweptest::bytesOf (kweptest::stateBlock (validText()));
}

std::vector<char> withCount (juce::uint32 count)
{
    // The same valid text, with count handed to stateBlock as the header's count.
    return kweptest::bytesOf (kweptest::stateBlock (validText(), count));
}

// Every row must leave the processor as UsedProcessor recorded it. The rows cover an empty block
// and a header with no text (8 bytes). They cover wrong magic and a count of zero or with the top
// bit set. They cover a zero where the text begins, text that is not XML or is cut short, a root
// under another tag, and bytes the row name marks as not UTF-8.
const RejectedBlock rejectedBlocks[] = {
    { "Empty", [] { return std::vector<char>(); } },
    { "HeaderOnly", [] { auto b = validBytes(); b.resize (8); return b; } },
    { "WrongMagic", [] { auto b = validBytes(); b[2] = '3'; return b; } },
    { "CountZero", [] { return withCount (0); } },
    { "CountTopBitSet", [] { return withCount (0x80000000u); } },
    { "CountAllOnes", [] { return withCount (0xffffffffu); } },
    { "ZeroFirstTextByte", [] { auto b = validBytes(); b[8] = 0; return b; } },
    { "NotXml", [] { return kweptest::blockOfText ("this is not a state"); } },
    { "CutXml", [] { auto b = validBytes(); b.resize (b.size() - 12); return b; } },
    { "AnotherTag", [] { return kweptest::blockOfText ("<PARAM id=\"mix\" value=\"12\"/>"); } },
    { "SimilarTag", [] { return kweptest::blockOfText ("<QN49 program=\"1\"/>"); } },
    { "NotUtf8", [] { return kweptest::blockOfText ("<QN48 program=\"1\" name=\"\xc3\x28\"/>"); } },
};

class RejectedBlocks : public ::testing::TestWithParam<RejectedBlock>
{
};

TEST_P (RejectedBlocks, ChangeNothingAtAll)
{
    UsedProcessor used;
    const auto bytes = GetParam().bytes();
    // The bytes go to setStateInformation directly, so the raw host entry point is what is
    // checked.
    used.processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
    used.expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P (Table, RejectedBlocks, ::testing::ValuesIn (rejectedBlocks),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (PluginStateRestore, ANullPointerOrNegativeSizeChangesNothing)
{
    UsedProcessor used;
    const auto bytes = validBytes();
    // A null pointer with a positive size must be refused before anything is read.
    used.processor.setStateInformation (nullptr, 100);
    // A negative size is refused even though valid bytes are behind the pointer.
    used.processor.setStateInformation (bytes.data(), -static_cast<int> (bytes.size()));
    used.expectUnchanged();
}

// The text ends with the host's block, whatever the count says: a character begun in the
// block's last byte and finished by the bytes after it is not decoded.
TEST (PluginStateRestore, NeverReadsPastTheHostsBlock)
{
    // The text ends with a four-byte UTF-8 sequence, then the closing quote, slash and bracket,
    // then the terminating zero. That makes seven bytes after the sequence's first byte.
    const auto block = kweptest::stateBlock (juce::String::fromUTF8 ("<QN48 program=\"3\" x=\"\xf0\x9f\x98\x80\"/>"));
    std::vector<char> memory (static_cast<const char*> (block.getData()),
                              static_cast<const char*> (block.getData()) + block.getSize());
    // The host's size cuts the block just after 0xf0, while the header count still claims the
    // whole text.
    const auto blockSize = static_cast<int> (memory.size()) - 7; // ends right after the 0xf0
    ASSERT_EQ (static_cast<juce::uint8> (memory[(size_t) blockSize - 1]), 0xf0);

    UsedProcessor used;
    // The rest of the bytes do lie in memory beyond the given size, so a reader that trusted the
    // count would find a complete and valid state.
    used.processor.setStateInformation (memory.data(), blockSize);
    used.expectUnchanged();

    // The same bytes with the whole text in the block are a good state.
    QN48AudioProcessor processor;
    kweptest::restoreState (processor, block);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    kweptest::pumpMessages (10);
}

//==============================================================================
TEST (PluginStateRestore, ACountPastTheBlockReadsToItsEnd)
{
    // This count is larger than the text but keeps the top bit clear. Unlike the rejected counts,
    // it is read as far as the block goes, and the valid state is applied.
    auto bytes = withCount (0x7fffffffu);
    QN48AudioProcessor processor;
    processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
    EXPECT_EQ (processor.uiWidth.load(), 700);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ids::mix)->load(), 12.0f);
    kweptest::pumpMessages (10);
}

TEST (PluginStateRestore, ATagInOtherLettersIsAcceptedAndWrittenBackAsOurs)
{
    QN48AudioProcessor processor;
    // The third argument writes the root tag in lower case.
    kweptest::restoreState (processor, kweptest::stateBlock (stateText (
        "stateVersion=\"4\" program=\"2\"", "<PARAM id=\"mix\" value=\"12\"/>", "qn48")));

    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ids::mix)->load(), 12.0f);
    // After the restore, the live tree carries the processor's own tag spelling.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "QN48");
    EXPECT_TRUE (kweptest::textOfStateBlock (savedState (processor)).contains ("?> <QN48 "));
    kweptest::pumpMessages (10);
}

struct ChildrenRow
{
    const char* name;
    const char* children;
    std::map<std::string, float> expected; // every other parameter keeps its value
};

std::ostream& operator<< (std::ostream& os, const ChildrenRow& row) { return os << row.name; }

// From the rows: a value that is NaN, infinite, beyond float range, out of range or absent ends at
// the listed value, not at the stored text. Leading spaces and a plus sign are accepted and
// trailing text is ignored, so "  +25.5 %" gives 25.5. When value repeats, the first one counts
// (25, not 70). Unknown ids and text content do not stop the other children.
const ChildrenRow childrenRows[] = {
    { "NaN", "<PARAM id=\"mix\" value=\"nan\"/><PARAM id=\"weight\" value=\"25\"/>", { { ids::mix, 100.0f }, { ids::weight, 25.0f } } },
    { "Inf", "<PARAM id=\"input\" value=\"inf\"/><PARAM id=\"weight\" value=\"25\"/>", { { ids::input, 0.0f }, { ids::weight, 25.0f } } },
    { "MinusInf", "<PARAM id=\"upFloor\" value=\"-inf\"/>", { { ids::upFloor, -50.0f } } },
    { "PastFloat", "<PARAM id=\"release\" value=\"1e39\"/>", { { ids::release, 160.0f } } },
    { "NaNTwice", "<PARAM id=\"mix\" value=\"nan\" value=\"inf\"/>", { { ids::mix, 100.0f } } },
    // Exponents past any double: infinity, which leaves the default, and zero. An exponent read
    // into a wrapping 32-bit integer would make the first two 25 and 7.
    { "ExponentOfManyDigits", "<PARAM id=\"mix\" value=\"25e4294967296\"/><PARAM id=\"weight\" value=\"7e-4294967296\"/>"
                              "<PARAM id=\"release\" value=\"0.1e8999999618\"/><PARAM id=\"upMix\" value=\"7e-8999999618\"/>",
      { { ids::mix, 100.0f }, { ids::weight, 0.0f }, { ids::release, 160.0f }, { ids::upMix, 0.0f } } },
    { "SpacesAndSign", "<PARAM id=\"mix\" value=\"  +25.5 %\"/>", { { ids::mix, 25.5f } } },
    { "RepeatedValue", "<PARAM id=\"mix\" value=\"25\" value=\"70\"/>", { { ids::mix, 25.0f } } },
    { "NoValue", "<PARAM id=\"mix\"/>", { { ids::mix, 100.0f } } },
    { "OutOfRange", "<PARAM id=\"mix\" value=\"500\"/><PARAM id=\"ratio\" value=\"-3\"/>", { { ids::mix, 100.0f }, { ids::ratio, 0.0f } } },
    { "NoChildren", "", {} },
    { "UnknownId", "<PARAM id=\"nosuch\" value=\"3\"/><PARAM id=\"weight\" value=\"25\"/>", { { ids::weight, 25.0f } } },
    { "TextInside", "<PARAM id=\"weight\" value=\"25\">text</PARAM>loose text", { { ids::weight, 25.0f } } },
};

class ChildrenRows : public ::testing::TestWithParam<ChildrenRow>
{
};

TEST_P (ChildrenRows, SetOnlyFiniteStoredValues)
{
    UsedProcessor used;
    // A snapshot taken before the restore supplies the expected value of every parameter a row
    // does not list.
    const auto before = used.processor.apvts.copyState();
    kweptest::restoreState (used.processor, kweptest::stateBlock (stateText ("stateVersion=\"4\"", GetParam().children)));

    for (auto* parameter : used.processor.getParameters())
    {
        const auto id = kweptest::idOf (*parameter);
        const auto found = GetParam().expected.find (id);
        // Uses the row's value when the row lists this parameter, and otherwise the value property
        // of this id's child in the snapshot.
        const auto expected = found != GetParam().expected.end()
                                  ? found->second
                                  : (float) before.getChildWithProperty ("id", juce::String (id)).getProperty ("value");
        EXPECT_FLOAT_EQ (used.plain (id.c_str()), expected) << id;
        // The normalised value the host reads must be finite too, whatever text was stored.
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << id;
    }

    // Every parameter has its child again; children of unknown IDs stay and are saved.
    const auto& live = used.processor.apvts.state;
    // Even with no children in the block, every parameter in host order has its PARAM child on the
    // live tree afterwards.
    for (const auto* id : ids::hostOrder)
        EXPECT_TRUE (live.getChildWithProperty ("id", id).isValid()) << id;

    const auto block = savedState (used.processor);
    // The unknown child appears in the saved text exactly when the row contained one.
    EXPECT_EQ (kweptest::textOfStateBlock (block).contains ("nosuch"), juce::String (GetParam().children).contains ("nosuch"));

    // What is saved next restores to the same values.
    QN48AudioProcessor reopened;
    kweptest::restoreState (reopened, block);
    // A second processor restored from the next save must land on the same values, so nothing
    // non-finite or unparsable is written back.
    EXPECT_EQ (kweptest::parameterValues (reopened), kweptest::parameterValues (used.processor));
    kweptest::pumpMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Table, ChildrenRows, ::testing::ValuesIn (childrenRows),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (PluginStateRestore, AnEmptyRootResetsTheRootValuesAndMigratesTheThreshold)
{
    UsedProcessor used;
    // A bare root has no stateVersion, so it takes the oldest migration path and the threshold
    // becomes -14.
    kweptest::restoreState (used.processor, kweptest::stateBlock ("<QN48/>"));

    EXPECT_FLOAT_EQ (used.plain (ids::threshold), -14.0f);
    auto values = kweptest::parameterValues (used.processor);
    auto expected = used.values;
    // Both vectors are zeroed at the threshold's slot to leave it out of the comparison. Every
    // other parameter must keep the used processor's value, because the block has no children.
    values[1] = expected[1] = 0.0f; // threshold, second in host order
    EXPECT_EQ (values, expected);
    // The root numbers fall back to 0, 0 and -1, the values a new processor reports.
    EXPECT_EQ (used.processor.uiWidth.load(), 0);
    EXPECT_EQ (used.processor.getCurrentProgram(), 0);
    EXPECT_EQ (used.processor.upPreset.load(), -1);
    // The restore itself must not become an undo step.
    EXPECT_FALSE (used.processor.paramUndo->undo());
    kweptest::pumpMessages (10);
}

//==============================================================================
// After a restore no step from before it can be reached, the restore's own changes are not a
// step, and the user's first change afterwards is.
struct RestoreCase
{
    const char* name;
    const char* rootAttributes;
    // When true, the restore runs on a std::thread that is joined before any check.
    bool fromAnotherThread;
    // When true, undo and redo are also tried right after the restore, before the message loop has
    // run.
    bool undoAtOnce;
    float threshold;
};

std::ostream& operator<< (std::ostream& os, const RestoreCase& row) { return os << row.name; }

const RestoreCase restoreCases[] = {
    { "Version4", "stateVersion=\"4\"", false, false, -7.5f },
    { "Version2", "stateVersion=\"2\"", false, false, -14.0f },
    { "Version4UndoAtOnce", "stateVersion=\"4\"", false, true, -7.5f },
    { "Version2UndoAtOnce", "stateVersion=\"2\"", false, true, -14.0f },
    { "Version4FromHostThread", "stateVersion=\"4\"", true, false, -7.5f },
    { "Version3FromHostThread", "stateVersion=\"3\" threshold=\"-22\"", true, false, -22.0f },
};

class UndoAfterRestore : public ::testing::TestWithParam<RestoreCase>
{
};

TEST_P (UndoAfterRestore, StartsAFreshHistoryWithTheUsersFirstChange)
{
    const auto& c = GetParam();
    kweptest::ProcessorHarness h;
    auto& undo = *h.processor().paramUndo;

    kwep::setPlainAsGesture (h.parameter (ids::mix), 20.0f);
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    kwep::setPlainAsGesture (h.parameter (ids::mix), 30.0f);
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    // Two committed gestures followed by one undo leave both an undo step and a redo step, so the
    // later checks would catch either one surviving.
    ASSERT_TRUE (undo.undo());

    const auto block = kweptest::stateBlock (stateText (
        c.rootAttributes, "<PARAM id=\"threshold\" value=\"-7.5\"/><PARAM id=\"mix\" value=\"60\"/>"));

    if (c.fromAnotherThread)
    {
        std::thread host ([&] { kweptest::restoreState (h.processor(), block); });
        host.join();
    }
    else
    {
        kweptest::restoreState (h.processor(), block);
    }

    if (c.undoAtOnce)
    {
        // Even before queued messages are handled, no step from before the restore can be reached
        // in either direction.
        EXPECT_FALSE (undo.undo());
        EXPECT_FALSE (undo.redo());
    }

    // After pumping, there is still no step, so work the restore queued did not commit its own
    // changes as a step.
    kweptest::pumpMessages (20);
    EXPECT_FALSE (undo.undo());
    EXPECT_FALSE (undo.redo());
    EXPECT_FLOAT_EQ (h.get (ids::threshold), c.threshold);
    EXPECT_FLOAT_EQ (h.get (ids::mix), 60.0f);

    // The user's first change after the restore commits as one step. Undoing it brings attack back
    // to 25 and keeps the restored threshold and mix.
    kwep::setPlainAsGesture (h.parameter (ids::attack), 9.0f);
    ASSERT_TRUE (kweptest::waitForUndoCommit (undo));
    ASSERT_TRUE (undo.undo());
    EXPECT_NEAR (h.get (ids::attack), 25.0f, 0.001f);
    EXPECT_FLOAT_EQ (h.get (ids::threshold), c.threshold);
    EXPECT_FLOAT_EQ (h.get (ids::mix), 60.0f);
    // That change is the only step in the new history.
    EXPECT_FALSE (undo.undo());
}

INSTANTIATE_TEST_SUITE_P (Cases, UndoAfterRestore, ::testing::ValuesIn (restoreCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
