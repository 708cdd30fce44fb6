/*
 * Hooks the preset controls up to the processor: PREV and NEXT apply the neighbouring preset, and
 * the preset window takes its name from the processor and opens the menu when clicked. Every path
 * hands lastProgram along, the same field the tick compares with the current program to notice a
 * change and repaint the window.
 */
#include "editor/QN48AudioProcessorEditor.h"

#include "editor/kit/PresetBrowsing.h"

namespace
{
constexpr const char* presetWindowTip = "Presets: starting points for each source. Input and Output are left alone.";
} // namespace

void QN48AudioProcessorEditor::installPresetBrowsing()
{
    prevKey.onClick = [this] { previousPreset(); };
    nextKey.onClick = [this] { nextPreset(); };

    presetWindow.setTooltip (presetWindowTip);
    presetWindow.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetWindow.presetName = [this] { return qn48ui::presetWindowText (audioProcessor); };
    presetWindow.onClick = [this] { showPresetMenu(); };
}

void QN48AudioProcessorEditor::previousPreset()
{
    qn48ui::applyPresetChoice (audioProcessor, qn48ui::previousPreset (audioProcessor), presetWindow, lastProgram);
}

void QN48AudioProcessorEditor::nextPreset()
{
    qn48ui::applyPresetChoice (audioProcessor, qn48ui::nextPreset (audioProcessor), presetWindow, lastProgram);
}

void QN48AudioProcessorEditor::showPresetMenu()
{
    qn48ui::showPresetMenu (audioProcessor, presetWindow, *this, lastProgram);
}
