/*
 * Two segment-strip controls painted through paintSegments. ChoiceSelector binds to a parameter
 * through a ParameterAttachment. A click sets the parameter as one complete gesture, and only the
 * attachment's callback updates selectedIndex and repaints, so the strip follows changes from any
 * source. LayerSelector keeps three independent booleans, flips them on click and reports each
 * flip through onChange. Both use trackHover for the hover highlight and clear it on exit.
 */
#include "editor/kit/Selectors.h"

#include "editor/kit/Segments.h"

namespace qn48ui
{
namespace
{
const juce::StringArray layerCaptions { "GR", "IN", "OUT" };

// Hover follows the segment under the mouse; a change repaints.
void trackHover (juce::Component& strip, int& hoverIndex, float x, int count)
{
    // Returns -1 on a strip with no width, which clears the hover.
    const auto i = segmentIndex (x, (float) strip.getWidth(), count);

    if (i != hoverIndex)
    {
        hoverIndex = i;
        strip.repaint();
    }
}
} // namespace

ChoiceSelector::ChoiceSelector (juce::RangedAudioParameter& parameterToControl, juce::StringArray captions,
                                const juce::String& tooltip)
    : parameter (parameterToControl),
      labels (std::move (captions)),
      attachment (parameterToControl,
                  [this] (float index)
                  {
                      // The attachment gives the choice index as a float; rounding turns a value
                      // such as 1.9999 into 1.
                      selectedIndex = juce::roundToInt (index);
                      repaint();
                  },
                  nullptr)
{
    setTooltip (tooltip);
    setTitle (parameter.getName (32));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Called in the body, after selectedIndex (declared after attachment) is initialised, because
    // it passes the parameter's current value to the callback so the first paint lights the right
    // key.
    attachment.sendInitialUpdate();
}

ChoiceSelector::~ChoiceSelector() = default;

void ChoiceSelector::paint (juce::Graphics& g)
{
    paintSegments (g, getLocalBounds().toFloat(), labels, [this] (int i) { return i == selectedIndex; }, hoverIndex, dimmed);
}

void ChoiceSelector::mouseMove (const juce::MouseEvent& event)
{
    trackHover (*this, hoverIndex, event.position.x, labels.size());
}

void ChoiceSelector::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void ChoiceSelector::mouseDown (const juce::MouseEvent& event)
{
    const auto i = segmentIndex (event.position.x, (float) getWidth(), labels.size());

    if (i >= 0)
        attachment.setValueAsCompleteGesture ((float) i);
}

LayerSelector::LayerSelector()
{
    setTooltip ("Choose what the display draws: gain reduction, the driven input, the output.");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LayerSelector::~LayerSelector() = default;

void LayerSelector::paint (juce::Graphics& g)
{
    // The lit state is the toggle itself, and this strip is never dimmed.
    paintSegments (g, getLocalBounds().toFloat(), layerCaptions, [this] (int i) { return layerOn[i]; }, hoverIndex, false);
}

void LayerSelector::mouseMove (const juce::MouseEvent& event)
{
    trackHover (*this, hoverIndex, event.position.x, layerCaptions.size());
}

void LayerSelector::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void LayerSelector::mouseDown (const juce::MouseEvent& event)
{
    const auto i = segmentIndex (event.position.x, (float) getWidth(), layerCaptions.size());

    // Only a strip of zero width gives -1 here.
    if (i < 0)
        return;

    // Each click flips just the segment under the mouse; the others keep their state.
    layerOn[i] = ! layerOn[i];
    repaint();

    if (onChange)
        onChange();
}
} // namespace qn48ui
