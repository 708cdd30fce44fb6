#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kwep
{
// What an XML text may hold at most, for the framework's parser to read it safely and for
// what is built from it to stay cheap (each user of the check gives its reasons).
struct XmlBounds
{
    int maxDepth; // levels of elements
    // Elements, attributes and text elements together; the parser makes a text element of
    // each run of text between tags that holds more than whitespace, and of each CDATA section.
    int maxItems;
    int maxAttributesPerElement;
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
// named entities or to characters by number. The text must already be strict UTF-8.
bool isWithinXmlGrammar (juce::String::CharPointerType text, const XmlBounds& bounds);
} // namespace kwep
