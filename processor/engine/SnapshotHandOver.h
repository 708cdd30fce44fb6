#pragma once

#include <array>
#include <atomic>
#include <type_traits>

namespace kwep
{
// Hands complete copies of a value from one writer thread to one reader thread. Neither side
// ever waits: the writer fills a slot it owns and swaps it into the middle; the reader swaps
// the middle slot out when it holds something newer. Each slot is owned by exactly one side
// at a time, so a copy is never read while it is being written.
template <typename T>
class SnapshotHandOver
{
    static_assert (std::is_trivially_copyable_v<T>, "snapshots are plain copies");

public:
    // Writer thread: makes value the newest snapshot.
    void publish (const T& value) noexcept
    {
        slots[writeSlot] = value;
        writeSlot = middle.exchange (writeSlot | freshBit) & indexMask;
    }

    // Reader thread: the newest complete snapshot (the initial value before any publish).
    T read() noexcept
    {
        if ((middle.load() & freshBit) != 0)
            readSlot = middle.exchange (readSlot) & indexMask;

        return slots[readSlot];
    }

private:
    static constexpr unsigned indexMask = 3u;
    static constexpr unsigned freshBit = 4u;

    std::array<T, 3> slots {};
    std::atomic<unsigned> middle { 1u };
    unsigned writeSlot = 0;  // writer thread only
    unsigned readSlot = 2;   // reader thread only
};
} // namespace kwep
