/*
 * Builds and takes apart the processor's saved-state blocks: a 4-byte tag, a 4-byte byte count,
 * the UTF-8 XML text and a closing zero byte. stateText lays out the text and stateBlock wraps it,
 * optionally with a false count. textOfStateBlock strips the wrapper, while blockOfText, bytesOf
 * and setStoredCount work on raw bytes for damaged blocks. savedState and restoreState pass blocks
 * through the host interface.
 */
#include "tests/support/StateBlocks.h"

namespace kweptest
{
namespace
{
constexpr juce::uint32 magic = 0x21324356; // "VC2!"
// The count occupies bytes 4 to 7, and the text starts at byte 8.
constexpr size_t countOffset = 4;
constexpr size_t headerBytes = 8;
} // namespace

juce::String stateText (const juce::String& attributes, const juce::String& children, const char* tag)
{
    const auto open = juce::String ("<") + tag + (attributes.isEmpty() ? "" : " " + attributes);
    // With no children the root closes itself: attributes a="1" give the declaration, a space,
    // then <QN48 a="1"/>.
    return juce::String (xmlDeclaration) + " " + (children.isEmpty() ? open + "/>" : open + ">" + children + "</" + tag + ">");
}

juce::MemoryBlock stateBlock (const juce::String& xmlText, std::optional<juce::uint32> storedCount)
{
    const auto textBytes = static_cast<juce::uint32> (xmlText.getNumBytesAsUTF8());
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    // Without storedCount the text's true UTF-8 byte count goes in, not counting the closing zero.
    out.writeInt (static_cast<int> (storedCount.value_or (textBytes)));
    out.write (xmlText.toRawUTF8(), textBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String textOfStateBlock (const juce::MemoryBlock& block)
{
    // A block no longer than the header plus the zero holds no text.
    if (block.getSize() <= headerBytes + 1)
        return {};

    // Takes every byte between header and last byte, whatever the stored count says.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + headerBytes,
                                   static_cast<int> (block.getSize() - headerBytes - 1));
}

std::vector<char> blockOfText (const std::string& text)
{
    // The header comes from stateBlock's own writer with the given count, then the raw bytes
    // follow: "ab" gives 8 header bytes with count 2, then 'a', 'b', 0.
    auto bytes = bytesOf (stateBlock ({}, static_cast<juce::uint32> (text.size())));
    bytes.pop_back(); // the empty text's closing zero
    bytes.insert (bytes.end(), text.begin(), text.end());
    bytes.push_back (0);
    return bytes;
}

std::vector<char> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*> (block.getData());
    return { data, data + block.getSize() };
}

void setStoredCount (std::vector<char>& bytes, juce::uint32 count)
{
    jassert (bytes.size() >= headerBytes);

    // Little-endian, as the stream that writes the header lays out an int.
    for (size_t i = 0; i < 4; ++i)
        bytes[countOffset + i] = static_cast<char> ((count >> (8 * i)) & 0xffu);
}

juce::MemoryBlock savedState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
} // namespace kweptest
