#include "processor/XmlTextCheck.h"

#include <cstring>

// JUCE 7.0.5's XML parser trusts its text: some texts make it loop for ever, recurse until
// the stack runs out, read past the text's end or expand DOCTYPE entities into elements, and
// the trees it builds are decoded and walked further by code that trusts them too. The texts
// that reach it from outside (a host's project, a settings file) are scanned here first,
// character by character as the parser itself decodes them, and only a text within a simple
// grammar and a few bounds is handed on. Inside those, the parser always moves on, never
// recurses deeper than the bound, and stops before the text's zero.
namespace kwep
{
namespace
{
// A character's number names at most U+10FFFF, as strict UTF-8 may. The framework's lenient
// reader makes numbers up to 22 bits of any bytes: a lead byte's last bits and three
// continuations. No more digits than the larger takes (the parser's reader misreads longer
// numbers).
constexpr juce::uint32 lastCharacter = 0x10ffff;
constexpr juce::uint32 lastLenientCharacter = 0x3fffff;
constexpr int maxDecimalDigits = 7;
constexpr int maxHexDigits = 6;

// UTF-16 surrogates name no character: in strict text a reference to one would put text into
// the tree that is not strict UTF-8 once written.
constexpr juce::uint32 firstSurrogate = 0xd800;
constexpr juce::uint32 lastSurrogate = 0xdfff;

// ValueTree::fromXml decodes an attribute whose name starts with this as binary, trusting the
// size the text gives before the dot; no text of ours holds one.
constexpr const char* binaryAttributePrefix = "base64:";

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
    Scan (juce::String::CharPointerType start, const XmlBounds& limits) : p (start), bounds (limits) {}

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
                return ++depth <= bounds.maxDepth;

            if (attributes == bounds.maxAttributesPerElement || ! attribute())
                return false;
        }
    }

    // name = "value" (or 'value'). Repeated names are let through: the restore keeps the first.
    bool attribute()
    {
        const auto nameStart = p;

        if (! name() || startsWith (nameStart, binaryAttributePrefix))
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

        if (*p != '<')
        {
            // The parser makes one text element of each run of text that holds more than
            // whitespace, however many comments lie inside it.
            if (! inText && ! isSpace (*p) && ! countItem())
                return false;

            inText = inText || ! isSpace (*p);

            if (*p == '&')
                return reference();

            ++p;
            return true;
        }

        if (skipOver ("<!--"))
            return skipPast ("-->");

        inText = false;

        if (skipOver ("<![CDATA["))
            return countItem() && skipPast ("]]>");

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

        return digits > 0 && number > 0 && isReferable (number) && skipOver (";");
    }

    bool isReferable (juce::uint32 number) const
    {
        if (bounds.references == CharacterReferences::asTheFrameworkWritesThem)
            return number <= lastLenientCharacter;

        const auto isSurrogate = number >= firstSurrogate && number <= lastSurrogate;
        return number <= lastCharacter && ! isSurrogate;
    }

    bool name()
    {
        if (! isNameStart (*p) || ! countItem())
            return false;

        int length = 1;

        for (++p; isNameCharacter (*p); ++p)
            if (++length > bounds.maxNameLength)
                return false;

        return true;
    }

    bool countItem()
    {
        return ++items <= bounds.maxItems;
    }

    void skipSpaces()
    {
        while (isSpace (*p))
            ++p;
    }

    // Whether the text at q starts with the ASCII text (a name is ASCII, so its letters are
    // compared as the framework compares them, decoded).
    static bool startsWith (juce::String::CharPointerType q, const char* ascii)
    {
        for (auto* c = ascii; *c != 0; ++c, ++q)
            if (*q != static_cast<juce::juce_wchar> (*c))
                return false;

        return true;
    }

    // Moves over the ASCII text if it comes next.
    bool skipOver (const char* ascii)
    {
        if (! startsWith (p, ascii))
            return false;

        p += static_cast<int> (std::strlen (ascii));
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
    const XmlBounds& bounds;
    int depth = 0;
    int items = 0;
    bool inText = false;
};

bool isContinuation (unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}
} // namespace

bool isStrictUtf8 (const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The sequence's length, and the range its second byte must lie in so that the
        // sequence is neither overlong, nor a surrogate, nor past U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4;
        else
            return false;

        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
        else if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;

        if (numBytes - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k < length; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;

        i += length;
    }

    return true;
}

bool isWithinXmlGrammar (juce::String::CharPointerType text, const XmlBounds& bounds)
{
    return Scan (text, bounds).wholeText();
}
} // namespace kwep
