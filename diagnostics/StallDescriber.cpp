/*
 * Tells what another thread is doing by taking repeated stack snapshots of it, merging identical
 * ones with a count, and naming each return address through dladdr. describe drives the whole
 * path: it snapshots through kwepmac::snapshotThread with a pause between tries, merges the
 * results with groupIdentical, then writes one line per frame with frameLine, which places the
 * address and passes it to frameText. The optional shouldStop callback is checked before each
 * snapshot and before each group is written.
 */
#include "diagnostics/StallDescriber.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kwepstall
{
namespace
{
bool stopRequested (const std::function<bool()>& shouldStop)
{
    return shouldStop && shouldStop();
}

// Only the first count frames are compared, and only once the counts are equal, so stale entries
// past count never split a group.
bool sameStack (const Stack& a, const Stack& b)
{
    return a.count == b.count
        && std::memcmp (a.frames.data(), b.frames.data(), static_cast<size_t> (a.count) * sizeof (a.frames[0])) == 0;
}

// Each group pairs a count with its first stack, in order of first appearance; the linear search
// is quadratic in the number of snapshots.
std::vector<std::pair<int, Stack>> groupIdentical (const std::vector<Stack>& stacks)
{
    std::vector<std::pair<int, Stack>> groups;

    for (const auto& stack : stacks)
    {
        auto group = std::find_if (groups.begin(), groups.end(),
                                   [&stack] (const auto& g) { return sameStack (g.second, stack); });

        if (group != groups.end())
            ++group->first;
        else
            groups.emplace_back (1, stack);
    }

    return groups;
}

juce::String hex (std::uint64_t value)
{
    return juce::String::toHexString (static_cast<juce::int64> (value));
}
} // namespace

juce::String frameText (std::uint64_t address, const Dl_info* placement)
{
    if (placement == nullptr || placement->dli_fname == nullptr || placement->dli_fname[0] == 0)
        return "0x" + hex (address);

    const auto module = juce::String (placement->dli_fname).fromLastOccurrenceOf ("/", false, false);

    if (placement->dli_sname != nullptr)
    {
        // With a symbol, the offset is taken from the symbol's start and printed in decimal.
        const auto offset = static_cast<juce::int64> (address - reinterpret_cast<std::uintptr_t> (placement->dli_saddr));
        return module + "  " + placement->dli_sname + " +" + juce::String (offset);
    }

    // Without a symbol, the offset is taken from the module's load base and printed in hex.
    return module + " +0x" + hex (address - reinterpret_cast<std::uintptr_t> (placement->dli_fbase));
}

juce::String frameLine (int index, std::uint64_t address)
{
    // A return address points just past its call, which may be the last byte of the
    // function: look up the byte before it so the caller is named, not its neighbour.
    Dl_info placement {};
    // Addresses below 2 are not looked up and come out as a bare hex address.
    const auto placed = address >= 2
                     && dladdr (reinterpret_cast<const void*> (static_cast<std::uintptr_t> (address - 1)), &placement) != 0;

    return "      " + juce::String (index).paddedLeft (' ', 2) + "  " + frameText (address, placed ? &placement : nullptr);
}

juce::StringArray describe (pthread_t thread, int snapshots, int pauseMs, const juce::String& label,
                            const std::function<bool()>& shouldStop)
{
    std::vector<Stack> stacks;

    for (int i = 0; i < snapshots; ++i)
    {
        if (stopRequested (shouldStop))
            return {};

        // A zero handle or the calling thread is skipped, but the loop still pauses, so the
        // snapshot timing stays the same.
        if (thread != pthread_t {} && pthread_equal (thread, pthread_self()) == 0)
        {
            Stack stack;

            if (kwepmac::snapshotThread (thread, stack) == kwepmac::SnapshotOutcome::taken && stack.count > 0)
                stacks.push_back (stack);
        }

        // There is no pause after the last try, so n snapshots cost n - 1 pauses.
        if (i < snapshots - 1)
            juce::Thread::sleep (pauseMs);
    }

    const auto groups = groupIdentical (stacks);

    juce::StringArray lines;
    lines.add (label + ": " + juce::String (static_cast<int> (stacks.size())) + " snapshot(s), "
               + juce::String (static_cast<int> (groups.size())) + " different");

    // Groups are written in order of first appearance, with the header's counts taken from all
    // snapshots.
    for (const auto& [seen, stack] : groups)
    {
        if (stopRequested (shouldStop))
        {
            lines.add ("    (cut short: plug-in closing)");
            return lines;
        }

        lines.add ("    seen " + juce::String (seen) + "x:");

        for (int k = 0; k < stack.count; ++k)
            lines.add (frameLine (k, stack.frames[static_cast<size_t> (k)]));
    }

    return lines;
}
} // namespace kwepstall
