#pragma once

#include <array>
#include <cstdint>
#include <pthread.h>

// A stack snapshot of another thread of this process, taken without its cooperation.
// macOS gets it from the Mach calls: suspend the thread, read its registers, walk its
// frame-pointer chain, resume it. Linux cannot suspend a thread from outside its process,
// so the thread is sent a real-time signal and walks its own chain in the handler, inside
// stack bounds read beforehand, and hands the frames back.
namespace kwepmac
{
// The deepest chain a snapshot keeps: the interrupted instruction and 47 return addresses.
constexpr int maxStackFrames = 48;

// User-space x86-64 addresses fit in 47 bits; the mask strips pointer tags and sign bits.
constexpr std::uint64_t addressMask = 0x7FFFFFFFFFFFull;

// One snapshot: frames[0] is the interrupted instruction address, the following entries the
// return addresses of the frame-pointer chain, innermost first; count entries are valid.
struct StackSnapshot
{
    int count = 0;
    std::array<std::uint64_t, maxStackFrames> frames {};
};

enum class SnapshotOutcome
{
    taken,      // the snapshot holds at least the instruction address
    threadGone, // the thread has ended (its handle names no running thread)
    refused     // the thread could not be stopped or did not answer in time
};

// How long a thread may take to answer; one that does not counts as one that refused.
constexpr int defaultAnswerTimeoutMs = 50;

// Takes one snapshot of another thread (not the calling one). Callers are serialised.
SnapshotOutcome snapshotThread (pthread_t thread, StackSnapshot& snapshot,
                                int answerTimeoutMs = defaultAnswerTimeoutMs);

// Follows a frame-pointer chain that lies in [low, top): starts the snapshot with ip, then
// appends return addresses while each link is 8-aligned, its two words lie inside the bounds,
// its return address is not zero and the next link is strictly higher. Touches no memory
// outside the bounds, allocates nothing and is safe inside a signal handler.
void walkFramePointers (std::uint64_t ip, std::uintptr_t fp, std::uintptr_t low,
                        std::uintptr_t top, StackSnapshot& snapshot);
} // namespace kwepmac
