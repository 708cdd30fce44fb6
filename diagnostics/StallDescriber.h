#pragma once

#include "platform/ThreadSnapshot.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <pthread.h>

// Tells what another thread of the process is doing, without its cooperation: a few stack
// snapshots a short time apart, identical ones merged, each return address placed in its
// module and, where the module tells, its symbol.
namespace kwepstall
{
using Stack = kwepmac::StackSnapshot;

// Returns the header line "<label>: <n> snapshot(s), <g> different", then for each group
// of identical snapshots "    seen <k>x:" and one line per frame. A thread handle of 0, the
// calling thread, an ended thread or one that does not answer gives no snapshot. When
// shouldStop (may be empty) turns true, stops early: nothing while snapshotting, the lines so
// far and "    (cut short: plug-in closing)" while writing.
juce::StringArray describe (pthread_t thread, int snapshots, int pauseMs, const juce::String& label,
                            const std::function<bool()>& shouldStop);

// The text of one frame address as placed by dladdr (placement null when it could not place
// it): "module  symbol +offset", "module +0xoffset" or a bare "0xaddress".
juce::String frameText (std::uint64_t address, const Dl_info* placement);

// One frame line: six spaces, the index padded to two, two spaces, the frame text.
juce::String frameLine (int index, std::uint64_t address);
} // namespace kwepstall
