#pragma once

#include "editor/QN48AudioProcessorEditor.h"

// Where everything goes on the 760 by 540 panel, per mode, in design pixels. The editor's
// layout() reads these tables; nothing here draws.
namespace panelLayout
{
using Editor = QN48AudioProcessorEditor;

struct Box
{
    int x, y, width, height;

    juce::Rectangle<int> rect() const { return { x, y, width, height }; }
};

// A knob centred at (cx, row's cy) with its value box of textWidth below it.
struct KnobPlace
{
    qn48ui::Knob Editor::* knob;
    int cx, dia, textWidth;
};

// Any other control, at a fixed box.
struct ControlPlace
{
    juce::Component& (*control) (Editor&);
    Box box;
};

struct ModeLayout
{
    int knobRowY;
    std::array<KnobPlace, 8> knobs;
    int meterRowY;
};

inline constexpr Box faceArea { 4, 4, 752, 532 };
inline constexpr int meterWidth = 300, meterHeight = 188;
inline constexpr int leftMeterX = 60, rightMeterX = 400;
inline constexpr int ladderX = 371, ladderDrop = 10, ladderWidth = 18, ladderHeight = 168;
inline constexpr int textBoxHeight = 20;
inline constexpr int knobTopMargin = 3;    // between the top of a knob component and its rotary
inline constexpr int knobExtraHeight = 29; // the margin, the value box and the gap above it
inline constexpr int knobSideRoom = 6;     // a value box is at least this much wider than its knob

inline constexpr ModeLayout topDown {
    292,
    { { { &Editor::attackKnob, 62, 54, 66 },
        { &Editor::releaseKnob, 146, 54, 66 },
        { &Editor::thresholdKnob, 230, 54, 66 },
        { &Editor::mixKnob, 314, 50, 64 },
        { &Editor::sidechainKnob, 446, 50, 64 },
        { &Editor::weightKnob, 530, 62, 72 },
        { &Editor::inputKnob, 614, 54, 66 },
        { &Editor::outputKnob, 698, 54, 66 } } },
    26
};

inline constexpr ModeLayout bottomUp {
    80,
    { { { &Editor::upThresholdKnob, 62, 54, 66 },
        { &Editor::upFloorKnob, 146, 54, 66 },
        { &Editor::upRangeKnob, 230, 54, 66 },
        { &Editor::upMixKnob, 314, 50, 64 },
        { &Editor::upHpfKnob, 446, 50, 64 },
        { &Editor::upFocusKnob, 530, 62, 72 },
        { &Editor::inputKnob, 614, 54, 66 },
        { &Editor::outputKnob, 698, 54, 66 } } },
    226
};

inline constexpr int controlRowHeight = 22;

inline constexpr ControlPlace topDownControls[] {
    { [] (Editor& e) -> juce::Component& { return e.compressToggle; }, { 30, 396, 84, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.colourSelector; }, { 132, 396, 186, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.ratioSelector; }, { 336, 396, 230, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.gainModeSelector; }, { 584, 396, 146, controlRowHeight } },
};

inline constexpr ControlPlace bottomUpControls[] {
    { [] (Editor& e) -> juce::Component& { return e.compressToggle; }, { 30, 178, 84, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.learnKey; }, { 118, 178, 84, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.colourSelector; }, { 216, 178, 162, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.upRatioKeys[0]; }, { 392, 178, 52, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.upRatioKeys[1]; }, { 447, 178, 52, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.upRatioKeys[2]; }, { 502, 178, 52, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.upRatioKeys[3]; }, { 557, 178, 52, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.fastKey; }, { 620, 178, 54, controlRowHeight } },
    { [] (Editor& e) -> juce::Component& { return e.autoKey; }, { 676, 178, 54, controlRowHeight } },
};

// The mode keys and the preset browser, the same in both modes.
inline constexpr ControlPlace bottomStrip[] {
    { [] (Editor& e) -> juce::Component& { return e.topDownKey; }, { 294, 458, 118, 22 } },
    { [] (Editor& e) -> juce::Component& { return e.bottomUpKey; }, { 294, 484, 118, 22 } },
    { [] (Editor& e) -> juce::Component& { return e.prevKey; }, { 430, 470, 28, 24 } },
    { [] (Editor& e) -> juce::Component& { return e.presetWindow; }, { 464, 470, 232, 24 } },
    { [] (Editor& e) -> juce::Component& { return e.nextKey; }, { 702, 470, 28, 24 } },
};

// Shown in one mode only; everything of the other mode is hidden.
inline constexpr juce::Component& (*topDownOnly[]) (Editor&) {
    [] (Editor& e) -> juce::Component& { return e.attackKnob; },
    [] (Editor& e) -> juce::Component& { return e.releaseKnob; },
    [] (Editor& e) -> juce::Component& { return e.thresholdKnob; },
    [] (Editor& e) -> juce::Component& { return e.mixKnob; },
    [] (Editor& e) -> juce::Component& { return e.sidechainKnob; },
    [] (Editor& e) -> juce::Component& { return e.weightKnob; },
    [] (Editor& e) -> juce::Component& { return e.ratioSelector; },
    [] (Editor& e) -> juce::Component& { return e.gainModeSelector; },
};

inline constexpr juce::Component& (*bottomUpOnly[]) (Editor&) {
    [] (Editor& e) -> juce::Component& { return e.upThresholdKnob; },
    [] (Editor& e) -> juce::Component& { return e.upFloorKnob; },
    [] (Editor& e) -> juce::Component& { return e.upRangeKnob; },
    [] (Editor& e) -> juce::Component& { return e.upFocusKnob; },
    [] (Editor& e) -> juce::Component& { return e.upHpfKnob; },
    [] (Editor& e) -> juce::Component& { return e.upMixKnob; },
    [] (Editor& e) -> juce::Component& { return e.learnKey; },
    [] (Editor& e) -> juce::Component& { return e.upRatioKeys[0]; },
    [] (Editor& e) -> juce::Component& { return e.upRatioKeys[1]; },
    [] (Editor& e) -> juce::Component& { return e.upRatioKeys[2]; },
    [] (Editor& e) -> juce::Component& { return e.upRatioKeys[3]; },
    [] (Editor& e) -> juce::Component& { return e.fastKey; },
    [] (Editor& e) -> juce::Component& { return e.autoKey; },
};

// On the panel but never shown: their values are set through other controls.
inline constexpr juce::Component& (*alwaysHidden[]) (Editor&) {
    [] (Editor& e) -> juce::Component& { return e.upRatioKnob; },
    [] (Editor& e) -> juce::Component& { return e.upReleaseKnob; },
    [] (Editor& e) -> juce::Component& { return e.linkGlyph; },
    [] (Editor& e) -> juce::Component& { return e.harmonicPrint; },
};

// A knob component's bounds: its top lies dia/2 + 3 above the centre, its value box at the
// bottom; halvings round down.
juce::Rectangle<int> knobBounds (int cx, int cy, int dia, int textWidth);

inline juce::Rectangle<float> leftMeter (int meterRowY) { return juce::Rectangle<int> (leftMeterX, meterRowY, meterWidth, meterHeight).toFloat(); }
inline juce::Rectangle<float> rightMeter (int meterRowY) { return juce::Rectangle<int> (rightMeterX, meterRowY, meterWidth, meterHeight).toFloat(); }
inline juce::Rectangle<float> ladder (int meterRowY) { return juce::Rectangle<int> (ladderX, meterRowY + ladderDrop, ladderWidth, ladderHeight).toFloat(); }
} // namespace panelLayout
