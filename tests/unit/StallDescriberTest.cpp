// Stack descriptions of real threads of this process, and the text of their frame lines.
#include "diagnostics/StallDescriber.h"
#include "tests/support/ParkedThread.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace
{
// Every describe here takes four snapshots 15 ms apart, so a thread that stays parked shows as one
// group seen 4 times.
constexpr int snapshots = 4;
constexpr int pauseMs = 15;

// With the default empty shouldStop, the description runs to its end.
juce::StringArray describe (pthread_t thread, const std::function<bool()>& shouldStop = {})
{
    return kwepstall::describe (thread, snapshots, pauseMs, "parked", shouldStop);
}

// Index of the first line containing text, or -1.
int lineWith (const juce::StringArray& lines, const char* text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains (text))
            return i;

    return -1;
}

TEST (StallDescriber, ThreadParkedInOnePlaceGivesOneGroupNamingItsCallers)
{
    const kweptest::ParkedThread parked;
    const auto lines = describe (parked.handle());

    // Entry 0 is the summary and entry 1 opens the single group; frame lines start at entry 2.
    ASSERT_GE (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], "parked: 4 snapshot(s), 1 different");
    EXPECT_EQ (lines[1], "    seen 4x:");

    // The frame pointer is the innermost function's, so its callers are found in order.
    const auto middle = lineWith (lines, "  kweptest_parkMiddle +");
    const auto deeper = lineWith (lines, "  kweptest_parkDeeper +");
    const auto outer = lineWith (lines, "  kweptest_parkOuter +");
    // The frame lines list kweptest_parkMiddle before kweptest_parkDeeper, and that before
    // kweptest_parkOuter.
    EXPECT_GT (middle, 1) << lines.joinIntoString ("\n");
    EXPECT_GT (deeper, middle);
    EXPECT_GT (outer, deeper);

    // A frame line is six spaces, an index right-aligned in two columns, two spaces, then a bare
    // hex address or text ending in " +" and a hex or signed decimal offset.
    const std::regex frameLine (R"(      [ 0-9][0-9]  (0x[0-9a-f]+|\S.* \+(0x[0-9a-f]+|-?[0-9]+)))");

    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE (std::regex_match (lines[i].toStdString(), frameLine)) << lines[i];

    // The module is shown by the executable's file name, two spaces before the symbol.
    EXPECT_TRUE (lines[outer].contains ("kwep_unit_tests  kweptest_parkOuter +")) << lines[outer];
}

TEST (StallDescriber, DeepChainIsCutAtFortyEightFrames)
{
    const kweptest::ParkedThread parked (60);
    const auto lines = describe (parked.handle());

    // Two header lines plus exactly 48 frame lines, indexed 0 to 47 in entries 2 to 49; the 48th
    // frame is still in the kweptest_parkDeeper chain.
    ASSERT_EQ (lines.size(), 2 + 48) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], "parked: 4 snapshot(s), 1 different");
    EXPECT_TRUE (lines[2].startsWith ("       0  "));
    EXPECT_TRUE (lines[49].startsWith ("      47  "));
    EXPECT_TRUE (lines[49].contains ("kweptest_parkDeeper +")) << lines[49];
}

TEST (StallDescriber, NoSnapshotOfItselfAnEndedThreadOrNone)
{
    // Once joined, the thread's identifier names a thread that no longer runs.
    pthread_t ended {};
    std::thread ([&ended] { ended = pthread_self(); }).join();

    const std::pair<const char*, pthread_t> cases[] = {
        { "itself", pthread_self() },
        { "ended", ended },
        { "none", pthread_t {} },
    };

    // For the calling thread, an ended thread and a zero handle, describe takes no snapshot and
    // gives only the summary line with both counts at zero.
    for (const auto& [name, thread] : cases)
    {
        const auto lines = kwepstall::describe (thread, snapshots, 1, name, {});
        EXPECT_EQ (lines, juce::StringArray (juce::String (name) + ": 0 snapshot(s), 0 different")) << name;
    }
}

TEST (StallDescriber, StopBeforeSnapshotsGivesNothing)
{
    const kweptest::ParkedThread parked;
    // shouldStop answering true at the first ask ends describe before any snapshot, leaving no
    // lines at all, not even the summary.
    EXPECT_TRUE (describe (parked.handle(), [] { return true; }).isEmpty());
}

TEST (StallDescriber, StopWhileWritingCutsTheDescriptionShort)
{
    const kweptest::ParkedThread parked;

    // Asked once before each snapshot, then before each group: stop at the first group.
    int asked = 0;
    // With four snapshots, asks 1 to 4 answer false and ask 5 answers true, so the summary is
    // written and the group becomes the cut-short line.
    const auto lines = describe (parked.handle(), [&asked] { return ++asked > snapshots; });

    EXPECT_EQ (lines, juce::StringArray ("parked: 4 snapshot(s), 1 different", "    (cut short: plug-in closing)"));
}

// A local function: the executable exports no symbol for it.
__attribute__ ((noinline)) int unexported (int x)
{
    return x * 3 + 1;
}

TEST (StallDescriberFrameText, PlacesAddressesInModulesAndSymbols)
{
    constexpr std::uint64_t address = 0x5566778899aaull;
    const auto at = [] (std::uint64_t a) { return reinterpret_cast<void*> (static_cast<std::uintptr_t> (a)); };

    struct Case
    {
        const char* name;
        bool placed;
        Dl_info info;
        const char* expected;
    };

    // The image path's last component, the symbol and the decimal distance from the symbol are
    // shown; with the symbol 5 above the address the distance prints as "+-5". Without a symbol,
    // the hex offset from the image base follows, as in 0x1f00, or 0x10 for a base 16 below.
    // Without Dl_info or an image path, the bare address is shown.
    const Case cases[] = {
        { "not placed", false, {}, "0x5566778899aa" },
        { "no image path", true, { nullptr, at (0x550000000000), nullptr, nullptr }, "0x5566778899aa" },
        { "empty image path", true, { "", at (0x550000000000), nullptr, nullptr }, "0x5566778899aa" },
        { "symbol", true, { "/usr/lib/libdemo.so.1", at (0x550000000000), "_ZN4demo3runEv", at (address - 42) },
          "libdemo.so.1  _ZN4demo3runEv +42" },
        { "symbol above the address", true, { "/lib/x.so", at (0x550000000000), "after", at (address + 5) },
          "x.so  after +-5" },
        { "no symbol", true, { "/opt/KWEP Compressor.so", at (address - 0x1f00), nullptr, nullptr },
          "KWEP Compressor.so +0x1f00" },
        { "path without folder", true, { "plain", at (address - 16), nullptr, nullptr }, "plain +0x10" },
    };

    // An unplaced case passes a null Dl_info.
    for (const auto& c : cases)
        EXPECT_EQ (kwepstall::frameText (address, c.placed ? &c.info : nullptr), juce::String (c.expected)) << c.name;
}

TEST (StallDescriberFrameText, FrameLinesLookUpTheByteBeforeTheAddress)
{
    const auto exported = reinterpret_cast<std::uint64_t> (&kweptest_parkOuter);
    const auto local = reinterpret_cast<std::uint64_t> (&unexported);

    // A return address right after a function's first byte still belongs to that function.
    EXPECT_EQ (kwepstall::frameLine (3, exported + 1), "       3  kwep_unit_tests  kweptest_parkOuter +1");

    // The function's own first byte looks up the byte before it: some other place.
    EXPECT_FALSE (kwepstall::frameLine (3, exported).contains ("kweptest_parkOuter +0"));

    // unexported has no symbol, so its line shows the module and a hex offset from the module's
    // base.
    EXPECT_TRUE (std::regex_match (kwepstall::frameLine (12, local + 1).toStdString(),
                                   std::regex ("      12  kwep_unit_tests \\+0x[0-9a-f]+")))
        << kwepstall::frameLine (12, local + 1);

    // Addresses 0 and 1 fall in no module and print as bare hex, with the index right-aligned in
    // the same column as above.
    EXPECT_EQ (kwepstall::frameLine (0, 0), "       0  0x0");
    EXPECT_EQ (kwepstall::frameLine (1, 1), "       1  0x1");
}
} // namespace
