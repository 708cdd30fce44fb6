// State blocks from damaged or crafted project files that the framework's XML parser cannot
// take: texts that make it loop for ever, recurse past a host thread's stack, read past the
// text's end, or build trees that make loads and every later save stall. A host may hand them
// over on a worker thread with a small stack; each must be turned away at once and leave the
// processor, and its next save, as they were. Texts that go to the edge of what the parser
// reads safely still load there.
#include "processor/ParameterIds.h"
#include "processor/StateText.h"
#include "tests/support/HostThread.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/UsedProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace ids = qn48::ids;
using Bytes = std::vector<char>;

// Far more than turning a block away or an ordinary load or save takes, in a sanitizer build
// on a busy machine too; far less than any of the stalls, let alone the hangs.
constexpr int allowedMilliseconds = 250;

std::string repeated (const char* piece, int times)
{
    return juce::String::repeatedString (piece, times).toStdString();
}

// Attributes of other versions or hosts: ` a0="1" a1="1"...`.
std::string unknownAttributes (int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return text;
}

// A state root around the content. Were the text taken, the used processor's program would
// change: a case whose text got through fails its check of the processor.
Bytes inState (const std::string& content, const std::string& rootAttributes = {})
{
    return kweptest::blockOfText ("<QN48 program=\"1\"" + rootAttributes + ">" + content + "</QN48>");
}

// A block as the bytes a fuzzer or a damaged file gave, written in hexadecimal.
Bytes blockOfHex (const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return kweptest::bytesOf (block);
}

void restoreOnHostThread (QN48AudioProcessor& processor, const Bytes& bytes)
{
    kweptest::runOnHostThread ([&] { processor.setStateInformation (bytes.data(), static_cast<int> (bytes.size())); },
                               kweptest::smallHostStackBytes, allowedMilliseconds, "setStateInformation");
}

juce::MemoryBlock saveOnHostThread (QN48AudioProcessor& processor)
{
    juce::MemoryBlock block;
    kweptest::runOnHostThread ([&] { processor.getStateInformation (block); }, kweptest::smallHostStackBytes,
                               allowedMilliseconds, "the save after it");
    return block;
}

//==============================================================================
struct HostileBlock
{
    const char* name;
    std::function<Bytes()> bytes;
};

std::ostream& operator<< (std::ostream& os, const HostileBlock& row) { return os << row.name; }

// An entity that names itself again each time it is expanded.
const char* const selfReferencingEntity = "<!DOCTYPE QN48 [<!ENTITY a \"&xa;\">]><QN48 program=\"&a;\"/>";

// An entity of elements that refer to it again. The entities before it only move it to where
// the framework leaves its text as it is.
std::string entityOfElementsReferringToItself()
{
    std::string dtd;

    for (const auto* name : { "p", "q", "r", "s", "t", "u", "v" })
        dtd += std::string (" <!ENTITY ") + name + " \"1\">";

    return "<!DOCTYPE QN48 [" + dtd + " <!ENTITY e \"<x>&e;</x>\"> ]><QN48 program=\"1\">&e;</QN48>";
}

const HostileBlock hostileBlocks[] = {
    // A processing instruction after an element's start, then text: the parser loops for ever.
    { "InstructionThenTextInAnElement", [] { auto b = kweptest::blockOfText ("<a><?" "?>c"); kweptest::setStoredCount (b, 9); return b; } },
    { "InstructionThenTextInTheState", [] { return kweptest::blockOfText ("<QN48><?x?>y</QN48>"); } },

    // The parser recurses once per level: past an 8 MB stack, and past a host thread's small one
    // with no more elements than a text may have.
    { "NestedPastTheMainStack", [] { return kweptest::blockOfText (repeated ("<a>", 28000)); } },
    { "NestedPastASmallStack", [] { return inState (repeated ("<a>", 2000) + repeated ("</a>", 2000)); } },

    // A hexadecimal character number cut short by the text's end: the parser steps over the
    // end and reads on past the text. The framework's assertion, which the tests log, sees the
    // step; AddressSanitizer sees the reads where they run on past the string's memory. The
    // first block has a count larger than the block. In the others the parser, which steps over
    // whatever ends a number, reads past the root's close tag or a value's closing quote and on
    // to a number at the end.
    { "HexNumberCutByTheEnd", [] { return blockOfHex ("564332215c0300003c3f636f64696e6739223f3e203c2d2d3e3820733d223426237832350000006e3d22"); } },
    { "HexNumberWithoutSemicolonInText", [] { return kweptest::blockOfText ("<QN48 program=\"1\">&#x25</QN48>&#x25"); } },
    { "HexNumberWithoutSemicolonInAValue", [] { return kweptest::blockOfText ("<QN48 program=\"1\" x=\"&#x25\"/>&#x25"); } },

    // DOCTYPE entities the parser expands recursively without end.
    { "SelfReferencingEntity", [] { return kweptest::blockOfText (selfReferencingEntity); } },
    { "EntityOfElementsReferringToItself", [] { return kweptest::blockOfText (entityOfElementsReferringToItself()); } },

    // Each '&' without a ';' has the parser search the rest of the text for one.
    { "AmpersandsWithoutSemicolons", [] { return inState (repeated ("&", 65000)); } },

    // Well-formed, but slow to load and to save again: deep nesting, attributes whose number
    // each save treats in its square, elements without end, and a block without end.
    { "NestedTwentyThousandDeep", [] { return inState (repeated ("<a>", 20000) + repeated ("</a>", 20000)); } },
    { "FiftyThousandRootAttributes", [] { return inState ({}, unknownAttributes (50000)); } },
    { "TwoThousandRootAttributes", [] { return inState ({}, unknownAttributes (2000)); } },
    { "ElementsFillingTheText", [] { return inState (repeated ("<a/>", 16000)); } },
    { "SixteenMegabyteValue", [] { return inState ({}, " pad=\"" + std::string (16 << 20, 'x') + "\""); } },

    // The framework's tree building decodes an attribute named "base64:..." as binary and trusts
    // the size written before the dot: -1 asks for all the memory there is, 99999999 keeps 100 MB
    // in the tree and in every later save. It compares decoded characters, so a name spelled
    // with an overlong "b" is one too.
    { "Base64NameWithANegativeSize", [] { return blockOfHex ("56433221160000003c514e3438206261736536343a3d222d312e222f3e00"); } },
    { "Base64NameSpelledWithAnOverlongB", [] { return blockOfHex ("56433221170000003c514e343820c1a261736536343a3d222d312e222f3e00"); } },
    { "Base64NameOnAChild", [] { return inState ("<PARAM id=\"mix\" value=\"5\" base64:x=\"99999999.\"/>"); } },

    // Text that is not strict UTF-8. A name with an overlong letter reads as its ASCII spelling
    // but is written back cut short: "v\xe0\x81\xa1lueXY" loads as no value at all and is saved
    // as value="5", and the 24-byte block is saved differently each time.
    { "OverlongLetterInAParameterAttribute", []
      { return blockOfHex ("564332212c0000003c514e34383e3c504152414d2069643d226d6978222076e081a16c756558593d2235222f3e3c2f514e34383e00"); } },
    { "OverlongLetterInARootAttribute", [] { return blockOfHex ("56433221170000003c514e34382070e081b26f6772616d58593d2237222f3e00"); } },
    { "OverlongLetterSavedDifferentlyEachTime", [] { return blockOfHex ("564332210f0000003c514e34382061c1a1623d22222f3e00"); } },
    { "OverlongSlashInAValue", [] { return inState ("<PARAM id=\"mix\" value=\"5\xc0\xaf\"/>"); } },
    { "Utf16SurrogateInAValue", [] { return inState ("<PARAM id=\"mix\" value=\"5\xed\xa0\x80\"/>"); } },
    { "CharacterPastTheLastInAValue", [] { return inState ("<PARAM id=\"mix\" value=\"5\xf4\x90\x80\x80\"/>"); } },

    // Text and CDATA between elements: the framework removes each text element by walking all
    // the siblings before it, elements times texts.
    { "TextsBetweenElements", []
      { return kweptest::blockOfText ("<QN48>" + repeated ("<a/>", 1847) + repeated ("<![CDATA[]]>x", 4471) + "</QN48>"); } },
};

class HostileStateBlocks : public ::testing::TestWithParam<HostileBlock>
{
};

TEST_P (HostileStateBlocks, AreTurnedAwayAtOnceAndLeaveTheNextSaveAsItWas)
{
    kweptest::UsedProcessor used;
    const auto before = kweptest::savedState (used.processor);
    const auto bytes = GetParam().bytes();

    restoreOnHostThread (used.processor, bytes);
    const auto after = saveOnHostThread (used.processor);

    EXPECT_TRUE (after == before) << "the next save differs from the one before the block";
    used.expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P (Table, HostileStateBlocks, ::testing::ValuesIn (hostileBlocks),
                          [] (const auto& row) { return std::string (row.param.name); });

//==============================================================================
// A state this version writes, and texts none writes but the parser reads safely, some at the
// bounds of what a restore takes (their next save must load again, though it adds to them):
// each sets program 3 and the Mix parameter to 12.
struct UnusualText
{
    const char* name;
    std::function<std::string()> text;
};

std::ostream& operator<< (std::ostream& os, const UnusualText& row) { return os << row.name; }

const char* const mixChild = "<PARAM id=\"mix\" value=\"12\"/>";

std::string writtenByThisVersion()
{
    QN48AudioProcessor processor;
    auto& mix = *processor.apvts.getParameter (ids::mix);
    mix.setValueNotifyingHost (mix.convertTo0to1 (12.0f));
    processor.currentProgram = 3;
    return kweptest::textOfStateBlock (kweptest::savedState (processor)).toStdString();
}

// A state padded with an unknown attribute to the longest text taken.
std::string longestText()
{
    const std::string open = "<QN48 program=\"3\" pad=\"", close = std::string ("\">") + mixChild + "</QN48>";
    return open + std::string (static_cast<size_t> (kwep::maxStateTextBytes) - open.size() - close.size(), 'x') + close;
}

const UnusualText unusualTexts[] = {
    { "WrittenByThisVersion", writtenByThisVersion },
    { "CommentsAndInstructionsBeforeTheRoot", []
      { return std::string ("<?xml version=\"1.0\"?> <!-- saved --> <?host x?>\n<QN48 program=\"3\">") + mixChild + "</QN48>"; } },
    { "CommentsCdataAndTextInside", []
      {
          return "<QN48 program=\"3\"> <!-- a <b> --> <![CDATA[<&>]]> text "
                 "<PARAM id=\"mix\" value=\"12\"><!-- --></PARAM>loose</QN48>";
      } },
    { "References", []
      {
          return "<QN48 program=\"&#51;\" other=\"&amp;&LT;&gt;&quot;&apos;&#x1F600;&#1114111;\">&amp;&#X33;"
                 "<PARAM id=\"mix\" value=\"&#x31;&#50;\"/></QN48>";
      } },
    { "QuotesAndSpaces", [] { return std::string ("<QN48\tprogram = '3'\n><PARAM id='mix' value=\"12\" /></QN48 >"); } },
    { "RawUtf8", [] { return std::string ("<QN48 program=\"3\" name=\"B\xc3\xbchne \xf0\x9f\x98\x80\">\xc3\xbc") + mixChild + "</QN48>"; } },
    { "AnythingAfterTheRoot", [] { return std::string ("<QN48 program=\"3\">") + mixChild + "</QN48> <?x <& <!DOCTYPE"; } },
    { "DeepestNesting", []
      {
          const auto levels = kwep::maxStateDepth - 2; // below the root and the parameter
          return "<QN48 program=\"3\"><PARAM id=\"mix\" value=\"12\">" + repeated ("<a>", levels) + repeated ("</a>", levels)
                 + "</PARAM></QN48>";
      } },
    { "MostAttributes", []
      { return "<QN48 program=\"3\"" + unknownAttributes (kwep::maxStateAttributesPerElement - 1) + ">" + mixChild + "</QN48>"; } },
    { "MostElementsAndAttributes", []
      {
          // The root, its program, the parameter with its two attributes, and unknown elements.
          const auto unknown = kwep::maxStateItems - 5;
          return "<QN48 program=\"3\">" + std::string (mixChild) + repeated ("<a/>", unknown) + "</QN48>";
      } },
    { "MostTexts", []
      {
          // The root, its program, the parameter with its two attributes, then elements and texts.
          const auto pairs = (kwep::maxStateItems - 5) / 2;
          return "<QN48 program=\"3\">" + std::string (mixChild) + repeated ("<a/><![CDATA[x]]>", pairs) + "</QN48>";
      } },
    { "LongestText", longestText },
};

class UnusualStateTexts : public ::testing::TestWithParam<UnusualText>
{
};

TEST_P (UnusualStateTexts, LoadOnAHostThreadWithASmallStack)
{
    kweptest::UsedProcessor used;
    restoreOnHostThread (used.processor, kweptest::blockOfText (GetParam().text()));

    EXPECT_EQ (used.processor.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (used.plain (ids::mix), 12.0f);

    // What is saved next restores to the same settings, and is saved again byte for byte.
    const auto block = saveOnHostThread (used.processor);
    QN48AudioProcessor reopened;
    kweptest::restoreState (reopened, block);
    EXPECT_EQ (kweptest::parameterValues (reopened), kweptest::parameterValues (used.processor));
    EXPECT_EQ (reopened.getCurrentProgram(), 3);
    EXPECT_TRUE (kweptest::savedState (reopened) == block) << "the reopened state is saved differently";
    kweptest::pumpMessages (10);
}

INSTANTIATE_TEST_SUITE_P (Table, UnusualStateTexts, ::testing::ValuesIn (unusualTexts),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
