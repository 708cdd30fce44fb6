#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qn48ui
{
// The size a pop-up menu item asks for: a separator is a thin 50 x 9 strip; an item is 26
// high and as wide as its upper-cased text plus room for the tick lamp and a margin.
juce::Point<int> idealMenuItemSize (const juce::String& text, bool isSeparator);

// The font of menu items and the text they show (always in capitals).
juce::Font menuItemFont();
juce::String menuItemText (const juce::String& text);
} // namespace qn48ui
