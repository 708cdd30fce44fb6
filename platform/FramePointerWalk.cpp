#include "platform/ThreadSnapshot.h"

#include <cstring>

namespace kwepmac
{
namespace
{
std::uint64_t wordAt (std::uintptr_t address)
{
    std::uint64_t word;
    std::memcpy (&word, reinterpret_cast<const void*> (address), sizeof (word));
    return word;
}
} // namespace

void walkFramePointers (std::uint64_t ip, std::uintptr_t fp, std::uintptr_t low,
                        std::uintptr_t top, StackSnapshot& snapshot)
{
    // A frame record is two words: the caller's frame pointer, then the return address.
    constexpr std::uintptr_t recordBytes = 16;

    snapshot.frames[0] = ip & addressMask;
    snapshot.count = 1;

    while (snapshot.count < maxStackFrames)
    {
        // Any bad link ends the chain: code built without frame pointers leaves arbitrary
        // values in the register, and only the range checked here is known to be readable.
        if (fp % 8 != 0 || fp < low || fp > top || top - fp < recordBytes)
            break;

        const auto returnAddress = wordAt (fp + 8);

        if (returnAddress == 0)
            break;

        const auto next = static_cast<std::uintptr_t> (wordAt (fp));
        snapshot.frames[static_cast<size_t> (snapshot.count++)] = returnAddress & addressMask;

        // The chain must climb towards the top of the stack, or it could loop forever.
        if (next <= fp)
            break;

        fp = next;
    }
}
} // namespace kwepmac
