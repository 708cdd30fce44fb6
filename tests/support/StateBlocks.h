#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace kweptest
{
// A state block around an XML text: "VC2!", the byte count, the text and a zero byte. A
// given count replaces the true one in the header.
juce::MemoryBlock stateBlock (const juce::String& xmlText, std::optional<juce::uint32> storedCount = {});

// The text between a block's header and its closing zero byte.
juce::String textOfStateBlock (const juce::MemoryBlock& block);

// A block's bytes, for tests that cut, corrupt or rebuild it byte by byte.
std::vector<char> bytesOf (const juce::MemoryBlock& block);

// Writes a count into the header of a block's bytes (which must hold the whole header), for
// blocks that are no longer made from a text.
void setStoredCount (std::vector<char>& bytes, juce::uint32 count);

// Hands a block to a processor as a host would.
void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block);
} // namespace kweptest
