/*
 * Places the panel's controls in design pixels for the current mode, using the panelLayout tables.
 * layout() reads the processor's raw mode value and picks the Bottom Up or Top Down table. It
 * stores the meter and ladder rectangles the painter reads, shows or hides each mode's controls,
 * places the knobs and that mode's control row, hides the always-hidden controls and places the
 * bottom strip. resized() keeps the content at design size, scales it by window width over design
 * width and stores the width in the processor.
 */
#include "editor/Layout.h"

#include "processor/ParameterIds.h"

namespace panelLayout
{
juce::Rectangle<int> knobBounds (int cx, int cy, int dia, int textWidth)
{
    const auto width = juce::jmax (textWidth, dia + knobSideRoom);
    // Example: cx 62, cy 292, dia 54 and textWidth 66 give width max(66, 60) = 66 and the box (29,
    // 262, 66, 83).
    return { cx - width / 2, cy - dia / 2 - knobTopMargin, width, dia + knobExtraHeight };
}
} // namespace panelLayout

namespace
{
constexpr float bottomUpAbove = 0.5f;   // the raw mode value above which the panel is Bottom Up

void placeKnob (qn48ui::Knob& knob, int cx, int cy, int dia, int textWidth)
{
    // Stored on the knob itself because its bounds cannot give them back: the width may come from
    // textWidth rather than from dia.
    knob.getProperties().set ("dia", dia);
    knob.getProperties().set ("cy", cy);
    // The framework rebuilds the value box only when the style differs, so a relayout keeps it.
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textWidth, panelLayout::textBoxHeight);
    knob.setBounds (panelLayout::knobBounds (cx, cy, dia, textWidth));
}
} // namespace

void QN48AudioProcessorEditor::layout()
{
    using namespace panelLayout;

    faceArea = panelLayout::faceArea.rect().toFloat();

    const auto bottomUpMode = audioProcessor.modeValue->load() > bottomUpAbove;
    layoutBottomUp = bottomUpMode;

    const auto& mode = bottomUpMode ? bottomUp : topDown;
    leftMeterArea = leftMeter (mode.meterRowY);
    ladderArea = ladder (mode.meterRowY);
    rightMeterArea = rightMeter (mode.meterRowY);

    for (auto* control : topDownOnly)
        control (*this).setVisible (! bottomUpMode);

    for (auto* control : bottomUpOnly)
        control (*this).setVisible (bottomUpMode);

    for (const auto& place : mode.knobs)
        placeKnob (this->*place.knob, place.cx, mode.knobRowY, place.dia, place.textWidth);

    const auto placeAll = [this] (const auto& table)
    {
        for (const auto& place : table)
            place.control (*this).setBounds (place.box.rect());
    };

    if (bottomUpMode)
        placeAll (bottomUpControls);
    else
        placeAll (topDownControls);

    for (auto* control : alwaysHidden)
        control (*this).setVisible (false);

    placeAll (bottomStrip);
}

void QN48AudioProcessorEditor::resized()
{
    const auto scale = (float) getWidth() / (float) designWidth;
    content.setTransform (juce::AffineTransform::scale (scale, scale));
    content.setBounds (0, 0, designWidth, designHeight);
    audioProcessor.uiWidth.store (getWidth());
}
