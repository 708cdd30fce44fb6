// State blocks from damaged or crafted project files that the framework's XML parser cannot
// take: texts that make it loop for ever, recurse past a host thread's stack, read past the
// text's end, or build trees that make loads and every later save stall. A host may hand them
// over on a worker thread with a small stack; each must be turned away at once and leave the
// processor, and its next save, as they were.
#include "tests/support/HostThread.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/UsedProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<char>;

// Far more than turning a block away or an ordinary load or save takes, in a sanitizer build
// on a busy machine too; far less than any of the stalls, let alone the hangs.
constexpr int allowedMilliseconds = 250;

std::string repeated (const std::string& piece, int times)
{
    std::string text;

    for (int i = 0; i < times; ++i)
        text += piece;

    return text;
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
    // end and reads on past the text (seen by AddressSanitizer). The first has a count larger
    // than the block.
    { "HexNumberCutByTheEnd", []
      {
          juce::MemoryBlock block;
          block.loadFromHexString ("564332215c0300003c3f636f64696e6739223f3e203c2d2d3e3820733d223426237832350000006e3d22");
          return kweptest::bytesOf (block);
      } },
    { "HexNumberCutByTheEndOfAValue", [] { return kweptest::blockOfText ("<QN48 program=\"1\" x=\"&#x25"); } },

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

    EXPECT_EQ (after, before);
    used.expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P (Table, HostileStateBlocks, ::testing::ValuesIn (hostileBlocks),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
