/*
 * Browses presets in one of two modes, which the processor's isBottomUp picks on each call. One
 * mode is a ring of Default plus the processor's up presets, tracked in upPreset with -1 for
 * Default; the other is the host program list. Stepping and the pop-up menu both produce a
 * PresetChoice, which applyPresetChoice routes to applyUpPreset or setCurrentProgram.
 * presetWindowText gives the name to show for the current state, and presetMenuChoice turns a menu
 * result id back into a choice.
 */
#include "editor/kit/PresetBrowsing.h"

#include "editor/kit/PresetWindow.h"
#include "processor/QN48AudioProcessor.h"

namespace qn48ui
{
namespace
{
constexpr int upEntries = QN48AudioProcessor::upPresetCount + 1; // "Default" and the presets
constexpr int lastUpPreset = QN48AudioProcessor::upPresetCount - 1;
constexpr int defaultUpPreset = -1;
constexpr int firstUpPresetId = 2;    // menu id of preset 0; "Default" is 1

struct MenuSection
{
    const char* header;  // nullptr: no header before the programs
    int first, last;
};

// Program indices grouped under headers in the program menu; each range is inclusive, and each
// program's menu id is its index + 1.
constexpr MenuSection programSections[] {
    { nullptr, 0, 0 },
    { "SOURCES", 1, 5 },
    { "BUSES", 6, 7 },
    { "NO COMPRESSION", 8, 8 },
};
} // namespace

bool browsesBottomUp (QN48AudioProcessor& processor)
{
    return processor.isBottomUp();
}

juce::String presetWindowText (QN48AudioProcessor& processor)
{
    if (browsesBottomUp (processor))
    {
        const auto u = processor.upPreset.load();

        if (u < 0)
            return "Default";

        // An index past the last preset shows the last preset's name.
        return QN48AudioProcessor::upPresets()[(size_t) juce::jmin (u, lastUpPreset)].name;
    }

    return processor.getProgramName (processor.getCurrentProgram());
}

// The ring counts from "Default" at 0, so a preset sits at upPreset + 1; adding upEntries
// keeps the remainder of a step back from Default positive.
int previousUpPreset (int upPreset)
{
    // With N presets, a step back from Default (-1) gives N - 1, the last preset; a step back from
    // preset 0 gives -1, which is Default.
    return ((upPreset + upEntries) % upEntries) - 1;
}

int nextUpPreset (int upPreset)
{
    // Steps forward round the same ring: -1 gives 0, and the last preset N - 1 gives (2N + 2) mod
    // (N + 1) - 1 = -1, which is Default.
    return ((upPreset + 2 + upEntries) % upEntries) - 1;
}

int previousProgram (int programCount, int currentProgram)
{
    // programCount must be above 0. Adding it keeps the sum non-negative, so with 9 programs a
    // step back from 0 gives 8.
    return (programCount + currentProgram - 1) % programCount;
}

int nextProgram (int programCount, int currentProgram)
{
    return (programCount + currentProgram + 1) % programCount;
}

PresetChoice previousPreset (QN48AudioProcessor& processor)
{
    if (browsesBottomUp (processor))
        return { true, previousUpPreset (processor.upPreset.load()) };

    return { false, previousProgram (processor.getNumPrograms(), processor.getCurrentProgram()) };
}

PresetChoice nextPreset (QN48AudioProcessor& processor)
{
    if (browsesBottomUp (processor))
        return { true, nextUpPreset (processor.upPreset.load()) };

    return { false, nextProgram (processor.getNumPrograms(), processor.getCurrentProgram()) };
}

void applyPresetChoice (QN48AudioProcessor& processor, const PresetChoice& choice, PresetWindow& window, int& lastProgram)
{
    if (choice.bottomUp)
    {
        processor.applyUpPreset (choice.index);
        window.repaint();
        return;
    }

    processor.setCurrentProgram (choice.index);
    // Sets the caller's lastProgram to -1, an index that no program has.
    lastProgram = -1;
}

PresetMenu buildPresetMenu (QN48AudioProcessor& processor)
{
    PresetMenu result;
    result.bottomUp = browsesBottomUp (processor);
    auto& menu = result.menu;

    if (result.bottomUp)
    {
        const auto u = processor.upPreset.load();
        // "DEFAULT" is ticked while upPreset is negative.
        menu.addItem (1, "DEFAULT", true, u < 0);

        for (int k = 0; k <= lastUpPreset; ++k)
            menu.addItem (k + firstUpPresetId, juce::String (QN48AudioProcessor::upPresets()[(size_t) k].name).toUpperCase(),
                          true, u == k);

        return result;
    }

    const auto current = processor.getCurrentProgram();

    for (const auto& section : programSections)
    {
        if (section.header != nullptr)
            menu.addSectionHeader (section.header);

        for (int p = section.first; p <= section.last; ++p)
            menu.addItem (p + 1, processor.getProgramName (p).toUpperCase(), true, current == p);
    }

    return result;
}

std::optional<PresetChoice> presetMenuChoice (bool bottomUpMenu, int result)
{
    // The menu returns 0 when it is dismissed without a choice.
    if (result <= 0)
        return std::nullopt;

    if (bottomUpMenu)
        return PresetChoice { true, result - firstUpPresetId };

    return PresetChoice { false, result - 1 };
}

void showPresetMenu (QN48AudioProcessor& processor, PresetWindow& window, juce::Component& editor, int& lastProgram)
{
    auto built = buildPresetMenu (processor);
    built.menu.setLookAndFeel (&window.getLookAndFeel());

    // The menu opens against the window and is at least as wide as it.
    const auto options = juce::PopupMenu::Options().withTargetComponent (&window).withMinimumWidth (window.getWidth());

    built.menu.showMenuAsync (options,
                              [safeEditor = juce::Component::SafePointer<juce::Component> (&editor), &processor,
                               windowPointer = &window, lastProgramPointer = &lastProgram,
                               bottomUp = built.bottomUp] (int result)
                              {
                                  if (safeEditor == nullptr)
                                      return;

                                  if (const auto choice = presetMenuChoice (bottomUp, result))
                                      applyPresetChoice (processor, *choice, *windowPointer, *lastProgramPointer);
                              });
}
} // namespace qn48ui
