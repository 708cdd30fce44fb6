#include "tests/support/StateBlocks.h"

namespace kweptest
{
namespace
{
constexpr juce::uint32 magic = 0x21324356; // "VC2!"
constexpr size_t headerBytes = 8;
} // namespace

juce::MemoryBlock stateBlock (const juce::String& xmlText, std::optional<juce::uint32> storedCount)
{
    const auto textBytes = static_cast<juce::uint32> (xmlText.getNumBytesAsUTF8());
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    out.writeInt (static_cast<int> (storedCount.value_or (textBytes)));
    out.write (xmlText.toRawUTF8(), textBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String textOfStateBlock (const juce::MemoryBlock& block)
{
    if (block.getSize() <= headerBytes + 1)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + headerBytes,
                                   static_cast<int> (block.getSize() - headerBytes - 1));
}

void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
} // namespace kweptest
