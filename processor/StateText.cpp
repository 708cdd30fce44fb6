#include "processor/StateText.h"

#include <algorithm>
#include <string>

// JUCE 7.0.5's XML parser trusts its text: some texts make it loop for ever, recurse until
// the stack runs out, read past the text's end or expand DOCTYPE entities into elements. A
// state this plug-in writes is a small, flat element with attributes. The block's text is
// scanned here first, character by character as the parser itself decodes it, and only a
// text within a simple grammar and a few bounds is handed on. Inside those, the parser
// always moves on, never recurses deeper than the bound, and stops before the text's zero.
namespace kwep
{
namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
constexpr int headerBytes = 8;
constexpr int smallestBlock = headerBytes + 1;

// A character's number names at most U+10FFFF, as the block's raw UTF-8 may; no more digits
// than that takes (the parser's reader misreads longer numbers).
constexpr juce::uint32 lastCharacter = 0x10ffff;
constexpr int maxDecimalDigits = 7;
constexpr int maxHexDigits = 6;

// Whitespace as the parser skips it; characters past ASCII never count, as they would only in
// some locales.
bool isSpace (juce::juce_wchar c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Names are ASCII: where a name ends then does not depend on the locale (the parser asks the
// C library whether a character past ASCII is a letter). The first character is one that an
// XML name may start with, so the framework takes every name without complaint.
bool isNameStart (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameCharacter (juce::juce_wchar c)
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

int digitValue (juce::juce_wchar c, bool hex)
{
    if (c >= '0' && c <= '9')
        return static_cast<int> (c - '0');

    if (hex && c >= 'a' && c <= 'f')
        return static_cast<int> (c - 'a') + 10;

    if (hex && c >= 'A' && c <= 'F')
        return static_cast<int> (c - 'A') + 10;

    return -1;
}

juce::juce_wchar asciiLower (juce::juce_wchar c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// One pass over the text; each step moves on or rejects, and none reads past the first zero
// character, which is where the parser's text ends too.
class Scan
{
public:
    explicit Scan (juce::String::CharPointerType start) : p (start) {}

    // Whitespace, comments and processing instructions (the XML declaration among them), then
    // the root element. The parser reads nothing after the root, so neither does the scan.
    bool wholeText()
    {
        if (! prologue() || ! startTag())
            return false;

        while (depth > 0)
            if (! contentStep())
                return false;

        return true;
    }

private:
    bool prologue()
    {
        for (;;)
        {
            skipSpaces();

            if (skipOver ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (skipOver ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                // Anything else starting "<!" is refused with the root's missing name: a DOCTYPE
                // brings entities that the parser expands recursively, and into elements.
                return true;
            }
        }
    }

    // '<', a name, attributes, then "/>" or '>', which opens the element. The name follows the
    // '<' directly and spaces alone separate what follows: the parser would also skip comments
    // and processing instructions there.
    bool startTag()
    {
        if (! skipOver ("<") || ! name())
            return false;

        for (int attributes = 0;; ++attributes)
        {
            skipSpaces();

            if (skipOver ("/>"))
                return true;

            if (skipOver (">"))
                return ++depth <= maxStateDepth;

            if (attributes == maxStateAttributesPerElement || ! attribute())
                return false;
        }
    }

    // name = "value" (or 'value'). Repeated names are let through: the restore keeps the first.
    bool attribute()
    {
        if (! name())
            return false;

        skipSpaces();

        if (! skipOver ("="))
            return false;

        skipSpaces();
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote;)
        {
            if (*p == 0)
                return false;

            if (*p != '&')
                ++p;
            else if (! reference())
                return false;
        }

        ++p;
        return true;
    }

    // Inside an element: one character of text, a reference, a comment, a CDATA section, a child
    // element or the element's close tag. A processing instruction is refused here (as a tag
    // without a name): the parser skips it looking for a child, rolls back to before it when
    // text follows, and so never moves on.
    bool contentStep()
    {
        if (*p == 0)
            return false;

        if (*p == '&')
            return reference();

        if (*p != '<')
        {
            ++p;
            return true;
        }

        if (skipOver ("<!--"))
            return skipPast ("-->");

        if (skipOver ("<![CDATA["))
            return skipPast ("]]>");

        // The parser closes the element at the next '>' whatever name the tag holds; so does
        // the depth here, which must count the parser's recursion.
        if (skipOver ("</"))
        {
            --depth;
            return skipPast (">");
        }

        return startTag();
    }

    // "&amp;", "&lt;", "&gt;", "&quot;" or "&apos;" in any letter case, as the parser reads them,
    // or a character's number, decimal or hexadecimal; always closed by ';'. The parser looks
    // any other name up in the DOCTYPE, scans the rest of the text for a ';' that is missing,
    // and steps past the text's end when the end cuts a hexadecimal number short.
    bool reference()
    {
        ++p;

        for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (skipOverIgnoringCase (entity))
                return true;

        if (! skipOver ("#"))
            return false;

        const auto hex = skipOver ("x") || skipOver ("X");
        const auto maxDigits = hex ? maxHexDigits : maxDecimalDigits;
        const auto base = hex ? 16u : 10u;
        juce::uint32 number = 0;
        int digits = 0;

        for (; digits < maxDigits && digitValue (*p, hex) >= 0; ++digits, ++p)
            number = number * base + static_cast<juce::uint32> (digitValue (*p, hex));

        return digits > 0 && number > 0 && number <= lastCharacter && skipOver (";");
    }

    bool name()
    {
        if (! isNameStart (*p) || ++items > maxStateItems)
            return false;

        while (isNameCharacter (*p))
            ++p;

        return true;
    }

    void skipSpaces()
    {
        while (isSpace (*p))
            ++p;
    }

    // Moves over the ASCII text if it comes next.
    bool skipOver (const char* ascii)
    {
        auto q = p;

        for (auto* c = ascii; *c != 0; ++c, ++q)
            if (*q != static_cast<juce::juce_wchar> (*c))
                return false;

        p = q;
        return true;
    }

    bool skipOverIgnoringCase (const char* ascii)
    {
        auto q = p;

        for (auto* c = ascii; *c != 0; ++c, ++q)
            if (asciiLower (*q) != static_cast<juce::juce_wchar> (*c))
                return false;

        p = q;
        return true;
    }

    // Moves past the next place the ASCII text comes, as the parser finds the end of a
    // comment, a processing instruction, a CDATA section or a close tag.
    bool skipPast (const char* ascii)
    {
        while (! skipOver (ascii))
        {
            if (*p == 0)
                return false;

            ++p;
        }

        return true;
    }

    juce::String::CharPointerType p;
    int depth = 0;
    int items = 0;
};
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
    if (copy.empty() || ! juce::CharPointer_UTF8::isValidString (copy.c_str(), static_cast<int> (copy.size())))
        return {};

    auto result = juce::String::fromUTF8 (copy.c_str(), static_cast<int> (copy.size()));

    if (! Scan (result.getCharPointer()).wholeText())
        return {};

    return result;
}
} // namespace kwep
