#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace kwep
{
// A state block from the text that JUCE's LV2 client and Standalone keep it in (the form of
// MemoryBlock::toBase64Encoding: the block's size in decimal, a dot, then one character of
// the framework's 64-letter alphabet for each six bits, lowest bits first), read exactly as
// the framework's MemoryBlock::fromBase64Encoding reads it: the size as String::getIntValue
// reads what comes before the first dot, then six bits for every character from '+' to 'z'
// (none set for those of them outside the alphabet), skipping every other character, such
// as the spaces and line breaks that a tool editing a session may leave. Too few characters
// leave the rest of the block zero, and too many are read but go nowhere.
//
// The framework's decoder allocates whatever size the text claims before it reads a
// character: a negative or huge one ends the host with std::bad_alloc, or keeps gigabytes.
// So the text is refused when the size is negative or larger than the largest block a
// restore takes, when there is no dot, and when it holds a byte past ASCII (the framework
// steps over those as UTF-8 sequences, past the end of one cut short). Nothing is read past
// numBytes or the first zero byte, nor written past the block.
std::optional<juce::MemoryBlock> stateBlockOfBase64 (const char* text, size_t numBytes);
} // namespace kwep
