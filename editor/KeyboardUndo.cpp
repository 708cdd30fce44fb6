#include "editor/QN48AudioProcessorEditor.h"

#include <cctype>

namespace
{
// Undo is Command-Z and redo Shift-Command-Z. On Linux and Windows the framework reports
// Control as Command, so there the rule is Control without Alt; on macOS Control must be up.
bool isUndoChord (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    if (! modifiers.isCommandDown() || modifiers.isAltDown())
        return false;

#if JUCE_MAC
    if (modifiers.isCtrlDown())
        return false;
#endif

    // Key codes of special keys lie beyond the character range that tolower accepts.
    const auto code = key.getKeyCode();
    return code >= 0 && code <= 255 && std::tolower (code) == 'z';
}
} // namespace

bool QN48AudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (! isUndoChord (key))
        return false;

    const auto redo = key.getModifiers().isShiftDown();
    auto& history = *audioProcessor.paramUndo;
    const auto done = redo ? history.redo() : history.undo();
    const juce::String word = redo ? "redo" : "undo";

    audioProcessor.trace->mark (done ? word : word + " (nothing to " + word + ")");
    return true;
}
