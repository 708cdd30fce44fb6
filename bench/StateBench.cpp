// What a state costs to restore, and to save again afterwards, for the costliest texts within
// the bounds that a restore takes (processor/StateText.h), beside a state this version writes.
// Hosts restore and save on their message thread: each must take a few milliseconds at most.
#include "processor/QN48AudioProcessor.h"
#include "processor/StateText.h"
#include "tests/support/StateBlocks.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using juce::String;

String inRoot (const String& content)
{
    return "<QN48 program=\"1\">" + content + "</QN48>";
}

// Pieces as many as the bound on elements and attributes lets a root hold.
String inRootAsManyAsFit (const String& piece, int itemsPerPiece)
{
    return inRoot (String::repeatedString (piece, (kwep::maxStateItems - 2) / itemsPerPiece));
}

String elementWithMostAttributes (bool distinct)
{
    String element ("<a");

    for (int i = 0; i < kwep::maxStateAttributesPerElement; ++i)
        element << " b" << (distinct ? String (i) : String()) << "=\"\"";

    return element + "/>";
}

String written()
{
    QN48AudioProcessor processor;
    return kweptest::textOfStateBlock (kweptest::savedState (processor));
}

String emptyElements() { return inRootAsManyAsFit ("<a/>", 1); }

String distinctElementNames()
{
    String content;

    for (int i = 0; i < kwep::maxStateItems - 2; ++i)
        content << "<t" << i << "/>";

    return inRoot (content);
}

String distinctAttributes() { return inRootAsManyAsFit (elementWithMostAttributes (true), kwep::maxStateAttributesPerElement + 1); }
String repeatedAttributes() { return inRootAsManyAsFit (elementWithMostAttributes (false), kwep::maxStateAttributesPerElement + 1); }

String deepestNesting()
{
    const auto levels = kwep::maxStateDepth - 1;
    return inRootAsManyAsFit (String::repeatedString ("<a>", levels) + String::repeatedString ("</a>", levels), levels);
}

// Elements, then as many text elements after them: the framework removes each text element by
// walking every sibling before it.
String textsAfterElements()
{
    const auto each = (kwep::maxStateItems - 2) / 2;
    return inRoot (String::repeatedString ("<a/>", each) + String::repeatedString ("<![CDATA[]]>", each));
}

// The longest text, one value of character numbers.
String characterNumbers()
{
    const String open ("<QN48 program=\"1\" x=\""), close ("\"/>"), number ("&#1114111;");
    const auto count = (kwep::maxStateTextBytes - open.length() - close.length()) / number.length();
    return open + String::repeatedString (number, count) + close;
}

void stateRestore (benchmark::State& state, String (*text)())
{
    const auto block = kweptest::stateBlock (text());
    QN48AudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    state.counters["textBytes"] = static_cast<double> (block.getSize());
}

void stateSaveAfterRestore (benchmark::State& state, String (*text)())
{
    const auto block = kweptest::stateBlock (text());
    QN48AudioProcessor processor;
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    juce::MemoryBlock saved;

    for (auto _ : state)
        processor.getStateInformation (saved);

    state.counters["savedBytes"] = static_cast<double> (saved.getSize());
}

#define KWEP_STATE_BENCH(text)                                                              \
    BENCHMARK_CAPTURE (stateRestore, text, text)->Unit (benchmark::kMillisecond);           \
    BENCHMARK_CAPTURE (stateSaveAfterRestore, text, text)->Unit (benchmark::kMillisecond)

KWEP_STATE_BENCH (written);
KWEP_STATE_BENCH (emptyElements);
KWEP_STATE_BENCH (distinctElementNames);
KWEP_STATE_BENCH (distinctAttributes);
KWEP_STATE_BENCH (repeatedAttributes);
KWEP_STATE_BENCH (deepestNesting);
KWEP_STATE_BENCH (textsAfterElements);
KWEP_STATE_BENCH (characterNumbers);
} // namespace
