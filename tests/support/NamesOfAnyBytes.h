#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace kweptest
{
// Names as a driver or the disk may give them, in bytes that are not always UTF-8: JUCE takes
// them through its lenient UTF-8 reader, and writes what it made of them as references.
struct NameOfBytes
{
    const char* name;
    std::string bytes;
};

inline std::ostream& operator<< (std::ostream& os, const NameOfBytes& row) { return os << row.name; }

// The text JUCE holds for the bytes, as a driver's or the disk's name reaches it: what its
// lenient UTF-8 reader makes of them, up to the first character that it reads as zero.
// (Not String::fromUTF8, which keeps the bytes as they are for every later copy to read
// again: String's copy counts up to the first character its reader makes zero, then copies
// up to the first zero byte, past the end of what it allocated.)
inline juce::String asJuceReadsIt (const std::string& bytes)
{
    juce::String text;

    for (auto p = juce::CharPointer_UTF8 (bytes.c_str()); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == 0)
            break;

        text += c;
    }

    return text;
}

// Every byte from 1 to 255 but 0x80, those from 0x81 on each followed by three continuation
// bytes: every form the lenient reader takes a lead byte in. (A lone 0x80 is a zero to it.)
inline std::string everyByte()
{
    std::string bytes;

    for (int b = 1; b < 0x80; ++b)
        bytes += static_cast<char> (b);

    for (int b = 0x81; b < 0x100; ++b)
        bytes += std::string { static_cast<char> (b), '\xbf', '\xbf', '\xbf' };

    return bytes;
}

inline const std::vector<NameOfBytes>& namesOfAnyBytes()
{
    static const std::vector<NameOfBytes> names {
        { "Latin1", "Gr\xfc\xdf" "e aus M\xfcnchen \xe9t\xe9" },
        // U+1F600 as two UTF-16 surrogates, each in three bytes.
        { "CesuSurrogates", "USB \xed\xa0\xbd\xed\xb8\x80 Audio" },
        { "LoneSurrogate", "hw:\xed\xa0\x80" },
        // Four-byte forms past U+10FFFF, up to the largest number the lenient reader makes.
        { "PastTheLastCharacter", "\xf4\x90\x80\x80 \xf7\xbf\xbf\xbf \xff\xbf\xbf\xbf" },
        { "Overlong", "\xc0\xaf\xe0\x80\xaf" "card" },
        { "CutSequences", "a\xe2\x82 b\xf0\x9f" },
        { "ControlCharacters", "\x01\x1b[0m\ttab\r\nline" },
        { "EveryByte", everyByte() },
    };

    return names;
}
} // namespace kweptest
