#pragma once

#include "processor/StateText.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace kwep
{
// The largest settings file the Standalone reads: the largest state a restore takes, in the
// framework's base64 (a third larger than the block), beside the audio device setup, the
// window position and the path of the last state file saved, with room to spare. Anything
// larger is not a file the Standalone wrote, and is not read at all.
inline constexpr juce::int64 maxSettingsFileBytes = 256 * 1024;
static_assert ((maxStateBlockBytes * 8 + 5) / 6 + 64 * 1024 <= maxSettingsFileBytes);

// The deepest nesting of elements: the file's root, a value, the device setup and its MIDI
// devices are four levels. JUCE's parser recurses once per level, as does every later walk
// of the tree.
inline constexpr int maxSettingsDepth = 8;
// Elements, attributes and text elements together: the Standalone writes a few dozen. JUCE
// keeps the values in a list that it searches once per value loaded (and it loads the file
// twice, as the user's settings and as the common ones), so loading costs the square of
// their count.
inline constexpr int maxSettingsItems = 4096;
// The device setup has the most attributes, about ten; an element's attributes are searched
// once per attribute set, so building one costs the square of their count.
inline constexpr int maxSettingsAttributesPerElement = 64;
// The longest tag or attribute name; JUCE's own in this file are shorter than 25 characters.
// JUCE's save indents each attribute that it wraps onto a new line by its element's tag, so
// that a long tag makes the file it writes many times larger than the one it read.
inline constexpr int maxSettingsNameLength = 64;

// Whether the Standalone may hand its settings file to JUCE's PropertiesFile, which reads it
// and everything in it without bounds (its XML parser and writer, then the saved state's
// base64 decoder, and the parser again on the device setup and on every value at each save).
// What JUCE writes at its next save must pass too, so that a file that passes once passes at
// every start. Every file that PropertiesFile writes passes, whatever bytes the device names,
// paths and values hold.
//
// A file that does not exist may be read: JUCE starts with default settings. A file that is
// not one the Standalone can have written is moved aside, beside it, to "<name>.damaged" (or
// "<name>.damaged-2" and so on, so that an earlier copy is kept), and one line on the report
// stream names both; JUCE then starts with default settings, and the copy keeps the user's
// settings for them to recover. False when such a file could not be moved aside: it must not
// be read, and the Standalone must not save its settings over it either.
bool settingsFileMayBeRead (const juce::File& settingsFile, std::ostream& report = std::cerr);
} // namespace kwep
