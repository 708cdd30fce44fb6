#include "processor/StateBase64.h"

#include "processor/StateText.h"

#include <algorithm>
#include <cstring>

namespace kwep
{
namespace
{
// The framework's alphabet: a character's place in it is the six bits it stands for.
constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int bitsPerCharacter = 6;

int sixBitsOf (char c)
{
    if (c == 0)
        return -1;

    const auto* found = std::strchr (alphabet, c);
    return found != nullptr ? static_cast<int> (found - alphabet) : -1;
}
} // namespace

std::optional<juce::MemoryBlock> stateBlockOfBase64 (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return {};

    const auto* end = std::find (text, text + numBytes, '\0');
    const auto* dot = std::find (text, end, '.');

    if (dot == text || dot == end)
        return {};

    size_t size = 0;

    for (const auto* c = text; c != dot; ++c)
    {
        if (*c < '0' || *c > '9')
            return {};

        size = size * 10 + static_cast<size_t> (*c - '0');

        if (size > static_cast<size_t> (maxStateBlockBytes))
            return {};
    }

    const auto* characters = dot + 1;
    const auto count = static_cast<size_t> (end - characters);

    if (count != (size * 8 + bitsPerCharacter - 1) / bitsPerCharacter)
        return {};

    juce::MemoryBlock block (size, true);
    auto* bytes = static_cast<unsigned char*> (block.getData());

    for (size_t i = 0; i < count; ++i)
    {
        const auto bits = sixBitsOf (characters[i]);

        if (bits < 0)
            return {};

        // Six bits starting at this bit of the block reach into one byte or two; any of them
        // past the block's end are padding.
        const auto first = i * bitsPerCharacter;
        const auto shifted = static_cast<unsigned> (bits) << (first % 8);
        bytes[first / 8] = static_cast<unsigned char> (bytes[first / 8] | (shifted & 0xffu));

        if (first / 8 + 1 < size)
            bytes[first / 8 + 1] = static_cast<unsigned char> (bytes[first / 8 + 1] | (shifted >> 8));
    }

    return block;
}
} // namespace kwep
