#include "processor/StateText.h"

#include "processor/XmlTextCheck.h"

#include <algorithm>
#include <string>

namespace kwep
{
namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
constexpr int headerBytes = 8;
constexpr int smallestBlock = headerBytes + 1;

// Names are bounded by the text alone: a save writes each once more, on one line.
constexpr XmlBounds stateBounds { maxStateDepth, maxStateItems, maxStateAttributesPerElement, maxStateTextBytes,
                                  CharacterReferences::strict };
} // namespace

std::optional<juce::String> stateTextOfBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < smallestBlock)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return {};

    const auto storedCount = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (storedCount <= 0)
        return {};

    // The text is copied out of the host's block first: decoding then never reads past the
    // block, whatever the stored count or the bytes at its end say. Its closing zero is looked
    // for no further than the longest text taken.
    const auto* text = bytes + headerBytes;
    const auto available = std::min (storedCount, sizeInBytes - headerBytes);
    const auto* end = std::find (text, text + std::min (available, maxStateTextBytes + 1), '\0');

    if (end - text > maxStateTextBytes)
        return {};

    const std::string copy (text, end);

    // Text that is not UTF-8 is not XML either.
    if (copy.empty() || ! isStrictUtf8 (copy.data(), copy.size()))
        return {};

    auto result = juce::String::fromUTF8 (copy.c_str(), static_cast<int> (copy.size()));

    if (! isWithinXmlGrammar (result.getCharPointer(), stateBounds))
        return {};

    return result;
}
} // namespace kwep
