/*
 * Draws the level and gain-reduction graph and lets the mouse drive two parameters on it. The tick
 * writes the three history rings, writeIndex, the threshold and the bypass, audio and compressor
 * flags; paint turns them into a grid, input and output level traces, a dashed threshold line with
 * its tag, a reduction trace hanging from the top, then the readout and status boxes. A press near
 * the threshold line drags the threshold, a press elsewhere in the plot drags the input; each drag
 * is one change gesture from mouseDown to mouseUp, and a double-click resets that parameter to its
 * default.
 */
#include "editor/kit/Display.h"

#include "editor/kit/Fonts.h"
#include "editor/kit/TracePaint.h"
#include "editor/panel/Glow.h"
#include "editor/panel/Palette.h"
#include "processor/ParameterGesture.h"

#include <algorithm>
#include <cmath>

namespace qn48ui
{
namespace
{
constexpr float lineReach = 9.0f;     // how far from the threshold line the mouse still grabs it
constexpr float tagReach = 44.0f;     // left of the plot, over the tag
// Grid lines in dB; the 0 dB line is drawn brighter (alpha 18 against 9).
constexpr std::array<float, 4> gridLevels { 0.0f, -12.0f, -24.0f, -36.0f };

// The loudest value anywhere in a history decides whether its trace is drawn at all.
float largest (const std::array<float, graph::historyLength>& history)
{
    return *std::max_element (history.begin(), history.end());
}

// Sets a parameter to its default. Inside an open drag gesture (the double-click's second
// press opened one) the change joins it; otherwise it is a gesture of its own.
void setToDefault (juce::RangedAudioParameter& parameter, bool gestureOpen)
{
    if (gestureOpen)
        parameter.setValueNotifyingHost (parameter.getDefaultValue());
    else
        kwep::setDefaultAsGesture (parameter);
}

void setPlain (juce::RangedAudioParameter& parameter, float plain)
{
    // Converts the plain value to the parameter's 0-to-1 range before notifying the host.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}
} // namespace

Display::Display()
{
    // Starts with zero reduction and levels at -120 dB, matching the tick's own starting levels.
    grHistory.fill (0.0f);
    inHistory.fill (-120.0f);
    outHistory.fill (-120.0f);
}

Display::~Display() = default;

void Display::resized()
{
    // Every paint and hit test reads plotArea, so it is refreshed on each resize.
    plotArea = graph::plotAreaFor ((float) getWidth(), (float) getHeight());
}

std::array<juce::Point<float>, graph::historyLength> Display::tracePoints (
    const std::array<float, graph::historyLength>& history, bool gainReduction) const
{
    std::array<juce::Point<float>, graph::historyLength> points;

    for (int j = 0; j < graph::historyLength; ++j)
    {
        // Starts at writeIndex, the oldest sample, so the newest lands at the right edge; with
        // writeIndex 5, j = 0 reads slot 5 and the last j reads slot 4.
        const auto value = history[(size_t) ((writeIndex + j) % graph::historyLength)];
        points[(size_t) j] = { graph::sampleX (plotArea, j),
                               gainReduction ? graph::grY (plotArea, value) : graph::levelY (plotArea, value) };
    }

    return points;
}

void Display::paint (juce::Graphics& g)
{
    // Paint time is gathered into traceDisplayMs, which the tick reports and zeroes.
    const TracePaint timing (traceDisplayMs);

    // Later layers draw over earlier ones: the reduction trace over the levels, the readout and
    // status boxes on top.
    paintGrid (g);
    paintLevelTraces (g);
    paintThreshold (g);
    paintGainReduction (g);
    paintReadout (g);
    paintStatus (g);
}

void Display::paintGrid (juce::Graphics& g) const
{
    const auto p = plotArea;

    for (const auto v : gridLevels)
    {
        const auto y = graph::levelY (p, v);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (v == 0.0f ? 18 : 9)));
        g.fillRect (juce::Rectangle<float> (p.getX(), y, p.getWidth(), 1.0f));

        if (graph::gridLabelShown (v, thresholdDb))
        {
            g.setColour (ck::col::legend);
            g.setFont (mono (10.5f, false));
            g.drawText (graph::withMinusSigns (juce::String ((int) v)), juce::Rectangle<float> (4.0f, y - 7.0f, 30.0f, 14.0f),
                        juce::Justification::centredRight, false);
        }
    }

    g.setColour (ck::col::legend);
    g.setFont (mono (10.0f, false));

    for (int k = 1; k <= 5; ++k)
    {
        // Labels sit at sixths of the plot from its right edge, each 40-wide box shifted 20 left;
        // with right 640 and width 600, k = 1 centres -1s at 540.
        const auto x = p.getRight() - (float) k * p.getWidth() / 6.0f - 20.0f;
        g.drawText (graph::withMinusSigns ("-" + juce::String (k) + "s"),
                    juce::Rectangle<float> (x, p.getBottom() + 4.0f, 40.0f, 14.0f), juce::Justification::centred, false);
    }
}

void Display::paintLevelTraces (juce::Graphics& g) const
{
    const auto p = plotArea;

    if (showIn && graph::traceHasLevel (largest (inHistory)))
    {
        const auto trace = graph::tracePath (tracePoints (inHistory, false));
        // The fill is a copy closed down to the bottom corners, leaving the trace itself an open
        // line for the stroke.
        auto area = trace;
        area.lineTo (p.getRight(), p.getBottom());
        area.lineTo (p.getX(), p.getBottom());
        area.closeSubPath();

        g.setGradientFill (juce::ColourGradient::vertical (ck::col::vfd.withAlpha ((juce::uint8) 0x1f), p.getY(),
                                                           ck::col::vfd.withAlpha ((juce::uint8) 0), p.getBottom()));
        g.fillPath (area);
        g.setColour (ck::col::vfd.withAlpha ((juce::uint8) 0x40));
        g.strokePath (trace, juce::PathStrokeType (1.0f));
    }

    if (showOut && graph::traceHasLevel (largest (outHistory)))
    {
        const auto trace = graph::tracePath (tracePoints (outHistory, false));
        g.setColour (ck::col::vfd.withAlpha ((juce::uint8) 0x2e));
        g.strokePath (trace, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (ck::col::vfd.withAlpha ((juce::uint8) 0xe6));
        g.strokePath (trace, juce::PathStrokeType (1.3f));
    }
}

void Display::paintThreshold (juce::Graphics& g) const
{
    const auto p = plotArea;
    const auto ty = graph::levelY (p, thresholdDb);
    // 0x40 while the compressor is out, full on hover or drag, 0xbf otherwise; the dashes use 70%,
    // so 0xbf (191) gives 134.
    const auto alpha = ! compressorIn ? 0x40 : ((thresholdHover || draggingThreshold) ? 0xff : 0xbf);

    const juce::Line<float> line (p.getX(), ty, p.getRight(), ty);

    // A plot with no width gives a zero-length line, which is not dashed.
    if (line.getLength() >= 0.1f)
    {
        const float dashes[] { 3.0f, 4.0f };
        g.setColour (ck::col::warm.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) alpha * 0.7f))));
        g.drawDashedLine (line, dashes, 2, 1.0f);
    }

    const auto tag = juce::Rectangle<float> (3.0f, ty - 8.0f, 34.0f, 16.0f);
    g.setColour (ck::col::warm.withAlpha ((juce::uint8) alpha));
    g.fillRoundedRectangle (tag, 2.0f);
    g.setColour (ck::col::glass);
    g.setFont (mono (10.5f, true));
    g.drawText (graph::thresholdTag (thresholdDb), tag, juce::Justification::centred, false);
}

void Display::paintGainReduction (juce::Graphics& g) const
{
    if (! showGr || ! compressorIn)
        return;

    const auto opacity = graph::grTraceOpacity (largest (grHistory));

    if (opacity <= 0.0f)
        return;

    const auto p = plotArea;
    const auto trace = graph::tracePath (tracePoints (grHistory, true));
    auto area = trace;
    // Reduction hangs from the top, so this fill closes to the top corners.
    area.lineTo (p.getRight(), p.getY());
    area.lineTo (p.getX(), p.getY());
    area.closeSubPath();

    // One layer at the computed opacity, so fill and strokes fade together instead of stacking.
    g.beginTransparencyLayer (opacity);

    g.setGradientFill (juce::ColourGradient::vertical (ck::col::hot.withAlpha ((juce::uint8) 0x2e), p.getY(),
                                                       ck::col::hot.withAlpha ((juce::uint8) 0x05), p.getY() + 0.4f * p.getHeight()));
    g.fillPath (area);

    const juce::PathStrokeType round (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (ck::col::hot.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (trace, round);
    g.setColour (ck::col::hot);
    g.strokePath (trace, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.endTransparencyLayer();
}

void Display::paintReadout (juce::Graphics& g) const
{
    if (! draggingInput && ! plotHover)
        return;

    const auto p = plotArea;
    // While hovering only a hint is shown; during an input drag, the value.
    const auto text = draggingInput ? graph::inputReadout (dragInputDb) : juce::String ("DRAG TO DRIVE INPUT");
    const auto font = sans (draggingInput ? 12.39f : 10.62f, 2, 0.04f);
    const auto width = std::ceil (font.getStringWidthFloat (text)) + 22.0f;

    auto y = 14.0f;

    // The box rides 30 above the pointer, no higher than 10 and no lower than 22 above the plot's
    // bottom; a pointer at 25 puts it at 10.
    if (draggingInput)
        y = dragLastY - 30.0f < 10.0f ? 10.0f : juce::jmin (p.getBottom() - 22.0f, dragLastY - 30.0f);

    const auto box = juce::Rectangle<float> (48.0f, y, width, 20.0f);
    g.setColour (ck::col::glass2.withAlpha ((juce::uint8) 0xf0));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (ck::col::edge);
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    g.setColour (draggingInput ? ck::col::vfd : ck::col::label);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

void Display::paintStatus (juce::Graphics& g) const
{
    const auto text = graph::statusText (bypassed, audioPresent, compressorIn);

    if (text.isEmpty())
        return;

    const auto p = plotArea;
    const auto font = sans (12.39f, 2, 0.04f);
    const auto width = std::ceil (font.getStringWidthFloat (text)) + 32.0f;
    const auto box = juce::Rectangle<float> (p.getCentreX() - width / 2.0f, p.getCentreY() - 13.0f, width, 26.0f);

    g.setColour (ck::col::glass2.withAlpha ((juce::uint8) 0xf0));
    g.fillRoundedRectangle (box, 4.0f);
    ck::glow (g, text, box, font, ck::col::vfd.withAlpha ((juce::uint8) 0xd9), juce::Justification::centred);
}

bool Display::nearThresholdLine (juce::Point<float> position) const
{
    const auto ty = graph::levelY (plotArea, thresholdDb);

    // Grabbable only with a threshold parameter and the compressor in, within 9 px of the line
    // vertically, from over the tag to the plot's right edge.
    return thresholdParameter != nullptr && compressorIn && std::abs (position.y - ty) <= lineReach
           && position.x >= plotArea.getX() - tagReach && position.x <= plotArea.getRight();
}

bool Display::inPlot (juce::Point<float> position) const
{
    // Left and top edges count as inside, right and bottom do not.
    return position.x >= plotArea.getX() && position.x < plotArea.getRight()
           && position.y >= plotArea.getY() && position.y < plotArea.getBottom();
}

void Display::mouseMove (const juce::MouseEvent& event)
{
    const auto nearLine = nearThresholdLine (event.position);
    const auto overPlot = inPlot (event.position);

    setMouseCursor (nearLine || overPlot ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);

    if (nearLine != thresholdHover || overPlot != plotHover)
    {
        thresholdHover = nearLine;
        plotHover = overPlot;
        repaint();
    }
}

void Display::mouseExit (const juce::MouseEvent&)
{
    // Clears only the plot hover; the threshold hover stays until the next move.
    plotHover = false;
    repaint();
}

void Display::mouseDown (const juce::MouseEvent& event)
{
    // The threshold line wins where it overlaps the plot.
    if (nearThresholdLine (event.position))
    {
        draggingThreshold = true;
        thresholdParameter->beginChangeGesture();
        return;
    }

    if (inputParameter != nullptr && inPlot (event.position))
    {
        draggingInput = true;
        // The drag starts from the parameter's current plain value; later moves apply relative to
        // the last pointer y.
        dragInputDb = inputParameter->convertFrom0to1 (inputParameter->getValue());
        dragLastY = event.position.y;
        inputParameter->beginChangeGesture();
        repaint();
    }
}

void Display::mouseDrag (const juce::MouseEvent& event)
{
    if (draggingThreshold)
    {
        setPlain (*thresholdParameter, graph::thresholdForDragY (plotArea, event.position.y));
        repaint();
    }

    if (draggingInput)
    {
        // The input moves by the pointer's step since the last event, with the shift state passed
        // along.
        dragInputDb = graph::inputAfterDrag (plotArea, dragInputDb, dragLastY, event.position.y, event.mods.isShiftDown());
        dragLastY = event.position.y;
        setPlain (*inputParameter, dragInputDb);
        repaint();
    }
}

void Display::mouseUp (const juce::MouseEvent&)
{
    // Only one drag can be open, and only that one's gesture is ended.
    if (draggingThreshold)
    {
        thresholdParameter->endChangeGesture();
        draggingThreshold = false;
    }
    else if (draggingInput)
    {
        inputParameter->endChangeGesture();
        draggingInput = false;
    }

    repaint();
}

void Display::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A double-click during a threshold drag or near the line resets the threshold, joining the
    // gesture the second press opened.
    if (draggingThreshold || nearThresholdLine (event.position))
    {
        setToDefault (*thresholdParameter, draggingThreshold);
        repaint();
        return;
    }

    if (inputParameter != nullptr && (draggingInput || inPlot (event.position)))
    {
        setToDefault (*inputParameter, draggingInput);

        // Keeps the drag's running value at the default, so a continued drag moves on from there.
        if (draggingInput)
            dragInputDb = inputParameter->convertFrom0to1 (inputParameter->getDefaultValue());

        repaint();
    }
}
} // namespace qn48ui
