#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace kwep
{
// A state block from the text that JUCE's LV2 client and Standalone keep it in (the form of
// MemoryBlock::toBase64Encoding: the block's size in decimal, a dot, then one character of
// the framework's 64-letter alphabet for each six bits, lowest bits first), or nothing when
// the text is not one the framework wrote for a block a restore can take.
//
// The framework's own decoder allocates whatever size the text claims before it reads a
// character: a negative or huge one ends the host with std::bad_alloc, or keeps gigabytes.
// Here the size must be plain digits no larger than the largest block a restore takes, and the
// characters exactly as many as that size needs; nothing is read past numBytes or the first
// zero byte, nor written past the block.
std::optional<juce::MemoryBlock> stateBlockOfBase64 (const char* text, size_t numBytes);
} // namespace kwep
