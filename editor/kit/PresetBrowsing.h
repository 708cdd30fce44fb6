#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class QN48AudioProcessor;

namespace qn48ui
{
class PresetWindow;

// The starting points of each mode, as the preset window, its PREV and NEXT keys and its menu
// browse them: host programs in Top Down mode, "Default" and the eight presets (-1 and 0..7)
// in Bottom Up mode. Message thread only.

// One starting point to go to: a Bottom Up preset index, or a Top Down host program.
struct PresetChoice
{
    bool bottomUp = false;
    int index = 0;

    bool operator== (const PresetChoice& other) const { return bottomUp == other.bottomUp && index == other.index; }
};

bool browsesBottomUp (QN48AudioProcessor& processor);

// The name the window shows (it upper-cases it when it paints).
juce::String presetWindowText (QN48AudioProcessor& processor);

// The nine entries of a mode as a ring: Bottom Up from Default (-1) through 0..7 and back;
// Top Down from program 0 through count - 1 and back.
int previousUpPreset (int upPreset);
int nextUpPreset (int upPreset);
int previousProgram (int programCount, int currentProgram);
int nextProgram (int programCount, int currentProgram);

PresetChoice previousPreset (QN48AudioProcessor& processor);
PresetChoice nextPreset (QN48AudioProcessor& processor);

// Goes to a starting point and refreshes the window as its mode needs: a Bottom Up preset
// repaints the window at once; a program change forgets lastProgram, so that the editor's
// timer repaints the window at its next check.
void applyPresetChoice (QN48AudioProcessor& processor, const PresetChoice& choice, PresetWindow& window, int& lastProgram);

// The menu of the current mode's starting points, the current one ticked; bottomUp tells
// how its results read.
struct PresetMenu
{
    juce::PopupMenu menu;
    bool bottomUp = false;
};

PresetMenu buildPresetMenu (QN48AudioProcessor& processor);

// What a menu result chooses; nothing for a dismissed menu (0) or a negative result.
std::optional<PresetChoice> presetMenuChoice (bool bottomUpMenu, int result);

// Opens the menu under the window. The window and lastProgram belong to editor; a result
// that arrives after the editor is gone is ignored.
void showPresetMenu (QN48AudioProcessor& processor, PresetWindow& window, juce::Component& editor, int& lastProgram);
} // namespace qn48ui
