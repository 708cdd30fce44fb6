#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kwep
{
// What a state's text may hold at most: far more than any state this plug-in writes (under
// 2 KB: a root with a handful of attributes and one small child per parameter, two levels
// deep), little enough that any text within all four loads, and saves again, in a few
// milliseconds (bench/StateBench.cpp measures the costliest).
//
// Room for many more parameters and properties in later versions. Past it, what a text costs
// to scan, to parse and to write again at every save would grow with whatever a host hands back.
inline constexpr int maxStateTextBytes = 64 * 1024;
// The framework's parser recurses once per level, a few hundred bytes of stack each, and so
// does everything that walks the tree afterwards; a host's worker thread may have a small stack.
inline constexpr int maxStateDepth = 8;
// Elements, attributes and text elements together: each becomes a node or a property of the
// tree, which the restore walks several times and every later save writes out again. The
// framework removes each text element by walking the siblings before it.
inline constexpr int maxStateItems = 2048;
// The framework's setAttribute, called per attribute at every save, and the restore's removal
// of repeated attributes take time in the square of one element's count.
inline constexpr int maxStateAttributesPerElement = 64;

// The largest block a restore takes: the header, the longest text and its closing zero.
inline constexpr int maxStateBlockBytes = 8 + maxStateTextBytes + 1;

// The XML text of a state block (the framework's binary-wrapped XML: the magic "VC2!", the
// text's byte count, the text, a zero byte), or nothing when the block is not one this
// plug-in can have written or the framework's parser could not read it safely. Hosts hand
// back whatever a project file holds; no other text of a block reaches the parser.
std::optional<juce::String> stateTextOfBlock (const void* data, int sizeInBytes);
} // namespace kwep
