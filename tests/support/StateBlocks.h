#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>
#include <vector>

namespace kweptest
{
// The XML declaration that starts every text our writer lays out.
inline constexpr const char* xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A state text as our writer lays it out (the declaration, a space, the root), with the given
// root attributes and children.
juce::String stateText (const juce::String& attributes, const juce::String& children = {}, const char* tag = "QN48");

// A state block around an XML text: "VC2!", the byte count, the text and a zero byte. A
// given count replaces the true one in the header.
juce::MemoryBlock stateBlock (const juce::String& xmlText, std::optional<juce::uint32> storedCount = {});

// The text between a block's header and its closing zero byte.
juce::String textOfStateBlock (const juce::MemoryBlock& block);

// A block around text bytes taken as they are, valid UTF-8 or not (a juce::String would not
// keep broken UTF-8 as it is), with the text's byte count in the header.
std::vector<char> blockOfText (const std::string& text);

// A block's bytes, for tests that cut, corrupt or rebuild it byte by byte.
std::vector<char> bytesOf (const juce::MemoryBlock& block);

// Writes a count into the header of a block's bytes (which must hold the whole header), for
// blocks that are no longer made from a text.
void setStoredCount (std::vector<char>& bytes, juce::uint32 count);

// What the processor saves now, as a host asks for it.
juce::MemoryBlock savedState (juce::AudioProcessor& processor);

// Hands a block to a processor as a host would.
void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block);
} // namespace kweptest
