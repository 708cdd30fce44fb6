#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kwep
{
// Which characters a character reference may name.
enum class CharacterReferences
{
    // Those that strict UTF-8 can hold: U+0001 to U+10FFFF, no UTF-16 surrogates.
    strict,
    // Also surrogates and numbers past U+10FFFF, up to the largest that the framework's lenient
    // UTF-8 reader makes of any bytes, and so writes as a reference: a device name or a path
    // that is not UTF-8 comes back to the framework as it was.
    asTheFrameworkWritesThem
};

// What an XML text may hold at most, for the framework's parser to read it safely and for
// what is built from it to stay cheap (each user of the check gives its reasons).
struct XmlBounds
{
    int maxDepth; // levels of elements
    // Elements, attributes and text elements together; the parser makes a text element of
    // each run of text between tags that holds more than whitespace, and of each CDATA section.
    int maxItems;
    int maxAttributesPerElement;
    int maxNameLength; // of a tag or an attribute, in characters
    CharacterReferences references;
};

// Whether the bytes are UTF-8 in its strict form: no overlong encodings, no UTF-16
// surrogates, nothing past U+10FFFF. The framework's decoder reads an overlong letter as the
// letter but counts and writes its bytes differently, and checks names by their decoded
// letters, so only strict text decodes one way everywhere.
bool isStrictUtf8 (const char* text, size_t numBytes);

// Whether an XML text, up to its first zero character, is one that JUCE 7.0.5's parser reads
// safely and within the bounds: whitespace, comments and processing instructions, then one
// element (whatever follows it is not read). Inside elements: text, references, comments,
// CDATA sections and elements. No DOCTYPE, no processing instruction inside an element, quoted
// attribute values, ASCII names, none named "base64:...", and references only to the five
// named entities or to characters by number. The text must already be strict UTF-8, or be the
// text of a juce::String, whose UTF-8 sequences are always whole.
bool isWithinXmlGrammar (juce::String::CharPointerType text, const XmlBounds& bounds);
} // namespace kwep
