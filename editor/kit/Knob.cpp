#include "editor/kit/Knob.h"

namespace qn48ui
{
namespace
{
constexpr int textBoxWidth = 86;
constexpr int textBoxHeight = 24;
constexpr double velocitySensitivity = 0.6;
constexpr int velocityThreshold = 1;
constexpr double velocityOffset = 0.08;
} // namespace

Knob::Knob (const juce::String& tooltip)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRotaryParameters (startAngle, endAngle, true);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
    setMouseDragSensitivity (dragLength);
    setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                               juce::ModifierKeys::shiftModifier);
    setTooltip (tooltip);
}

Knob::~Knob() = default;

// The pointer bar and the value text change colour under the mouse; repaint at once rather
// than on the next value change.
void Knob::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);
    repaint();
}

// Every look-and-feel change builds a new value text; each one reports its closing.
void Knob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();

    for (auto* child : getChildren())
        if (auto* textBox = dynamic_cast<juce::Label*> (child))
            textBox->onEditorHide = [this]
            {
                if (onTextBoxClosed != nullptr)
                    onTextBoxClosed();
            };
}
} // namespace qn48ui
