#include "processor/StateBase64.h"

#include "processor/StateText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kwep
{
namespace
{
// The framework's alphabet: a character's place in it is the six bits it stands for.
constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
constexpr int bitsPerCharacter = 6;

// The framework's decoder gives six bits to every character in this range and skips the rest.
constexpr char firstDecodedCharacter = '+';
constexpr char lastDecodedCharacter = 'z';

bool isDecoded (char c)
{
    return c >= firstDecodedCharacter && c <= lastDecodedCharacter;
}

// The bits of a decoded character: its place in the alphabet, or none set for the few in the
// range that are not in it.
unsigned sixBitsOf (char c)
{
    const auto* found = std::strchr (alphabet, c);
    return found != nullptr ? static_cast<unsigned> (found - alphabet) : 0u;
}

// Whitespace as String::getIntValue skips it: every locale agrees on these within ASCII.
bool isSpace (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The size as String::getIntValue reads it from the text before the dot: whitespace, a minus
// sign, then digits up to the first other character, in 32-bit arithmetic that wraps as the
// framework's does.
std::int32_t sizeBefore (const char* text, const char* dot)
{
    auto* c = std::find_if_not (text, dot, isSpace);
    const auto negative = c != dot && *c == '-';

    if (negative)
        ++c;

    std::uint32_t value = 0;

    for (; c != dot && *c >= '0' && *c <= '9'; ++c)
        value = value * 10u + static_cast<std::uint32_t> (*c - '0');

    return static_cast<std::int32_t> (negative ? 0u - value : value);
}
} // namespace

std::optional<juce::MemoryBlock> stateBlockOfBase64 (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return {};

    const auto* end = std::find (text, text + numBytes, '\0');

    if (std::any_of (text, end, [] (char c) { return static_cast<unsigned char> (c) > 0x7f; }))
        return {};

    const auto* dot = std::find (text, end, '.');

    if (dot == end)
        return {};

    const auto claimed = sizeBefore (text, dot);

    if (claimed < 0 || claimed > maxStateBlockBytes)
        return {};

    const auto size = static_cast<size_t> (claimed);
    juce::MemoryBlock block (size, true);
    auto* bytes = static_cast<unsigned char*> (block.getData());
    size_t bit = 0;

    for (const auto* c = dot + 1; c != end && bit < size * 8; ++c)
    {
        if (! isDecoded (*c))
            continue;

        // Six bits starting at this bit of the block reach into one byte or two; any of them
        // past the block's end are padding.
        const auto shifted = sixBitsOf (*c) << (bit % 8);
        bytes[bit / 8] = static_cast<unsigned char> (bytes[bit / 8] | (shifted & 0xffu));

        if (bit / 8 + 1 < size)
            bytes[bit / 8 + 1] = static_cast<unsigned char> (bytes[bit / 8 + 1] | (shifted >> 8));

        bit += bitsPerCharacter;
    }

    return block;
}
} // namespace kwep
