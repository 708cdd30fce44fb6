// The look-and-feel's colour scheme, and how it draws knobs, their value text and the value
// bubble.
#include "editor/kit/Look.h"

#include "editor/kit/Fonts.h"
#include "editor/kit/GraphScales.h"
#include "editor/kit/KnobGeometry.h"
#include "editor/panel/Palette.h"

#include <cmath>

namespace qn48ui
{
namespace
{
// Gradient ends of the knob body, running from a light upper left to a dark lower right.
const juce::Colour bodyLight { 0xff2a2b2e };
const juce::Colour bodyDark { 0xff0c0d0e };
// Gradient ends of the bar; the hover pair is used while the mouse is over or dragging an enabled
// knob.
const juce::Colour barLight { 0xff303236 };
const juce::Colour barDark { 0xff141517 };
const juce::Colour barLightHover { 0xff3a3c40 };
const juce::Colour barDarkHover { 0xff1a1b1e };
const juce::Colour pointerColour { 0xfff2f2ee };
// Fractions of the reach k: the bar is 0.4k wide and runs from -k at the tip to 0.72k past the
// centre.
constexpr float barHalfWidth = 0.2f;   // of the reach
constexpr float barTail = 0.72f;       // beyond the centre, of the reach
constexpr float barCorner = 2.0f;

// Clamps alpha to 0..1 before scaling, so a computed alpha outside that range cannot wrap in the
// 8-bit cast.
juce::Colour whiteAt (float alpha)
{
    return juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f));
}

// A typed or pasted character the panel face lacks would load a glyph into the shared
// typeface while the font warm-up may be drawing with it: the text box takes only the
// characters loaded up front. One stateless listener serves every text box.
struct TextBoxCharacters : juce::Label::Listener
{
    void labelTextChanged (juce::Label*) override {}

    void editorShown (juce::Label*, juce::TextEditor& editor) override
    {
        // A maximum length of 0 sets no length limit; only the set of allowed characters is
        // restricted.
        editor.setInputRestrictions (0, panelCharacters());
    }
};

// Returns a moved copy, so one silhouette or bar path can feed several offset shadow fills.
juce::Path shifted (const juce::Path& path, float dx, float dy)
{
    auto copy = path;
    copy.applyTransform (juce::AffineTransform::translation (dx, dy));
    return copy;
}
} // namespace

// Covers the parts the base class still draws: pop-up menu, text editor, alert window, combo box,
// tooltip and bubble colour ids all map to the palette. Slider text boxes get a transparent fill
// and outline, so only their text shows.
Look::Look()
{
    using namespace juce;
    namespace c = qn48ui::colours;

    setColour (ResizableWindow::backgroundColourId, c::bg);
    setColour (PopupMenu::backgroundColourId, c::panel);
    setColour (PopupMenu::textColourId, c::text);
    setColour (PopupMenu::highlightedBackgroundColourId, c::ember);
    setColour (PopupMenu::highlightedTextColourId, c::orange);
    setColour (PopupMenu::headerTextColourId, c::dim);
    setColour (ComboBox::textColourId, c::text);
    setColour (ComboBox::backgroundColourId, c::cell);
    setColour (ComboBox::outlineColourId, c::line);
    setColour (ComboBox::arrowColourId, c::dim);
    setColour (Label::textColourId, c::text);
    setColour (TextEditor::backgroundColourId, c::well);
    setColour (TextEditor::textColourId, c::text);
    setColour (TextEditor::highlightColourId, c::ember);
    setColour (TextEditor::highlightedTextColourId, c::orange);
    setColour (TextEditor::outlineColourId, c::line);
    setColour (TextEditor::focusedOutlineColourId, c::orange);
    setColour (CaretComponent::caretColourId, c::orange);
    setColour (AlertWindow::backgroundColourId, c::panel);
    setColour (AlertWindow::textColourId, c::text);
    setColour (AlertWindow::outlineColourId, c::line);
    setColour (TextButton::buttonColourId, c::cell);
    setColour (TextButton::textColourOffId, c::text);
    setColour (TooltipWindow::backgroundColourId, c::panel);
    setColour (TooltipWindow::textColourId, c::text);
    setColour (BubbleComponent::backgroundColourId, c::panel);
    setColour (BubbleComponent::outlineColourId, c::line);
    setColour (Slider::textBoxTextColourId, c::text);
    setColour (Slider::textBoxBackgroundColourId, Colours::transparentBlack);
    setColour (Slider::textBoxOutlineColourId, Colours::transparentBlack);
    setColour (Slider::textBoxHighlightColourId, c::ember);
}

Look::~Look() = default;

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A "dia" property above 0 hangs a fixed-size knob from the area's top; a missing property or
    // 0 lets the knob fill the area.
    const auto diameter = (float) static_cast<double> (slider.getProperties().getWithDefault ("dia", 0));
    const auto knob = knobGeometry ({ x, y, width, height }, diameter, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);
    const auto enabled = slider.isEnabled();
    // Hover requires the knob to be enabled, so a disabled knob keeps the plain bar colours.
    const auto hovered = slider.isMouseOverOrDragging (false) && enabled;
    const auto centre = knob.centre;
    const auto r = knob.radius;
    const auto k = knob.reach;
    const auto rb = knob.bodyRadius;

    for (int i = 0; i < knobTickCount; ++i)
    {
        const auto angle = knobTickAngle (i, rotaryStartAngle, rotaryEndAngle);
        // Ticks run inward from r - 0.5: end ticks reach r - 6.5 (6 long) and the others reach r -
        // 5 (4.5 long).
        const auto inner = knobEndTick (i) ? r - 6.5f : r - 5.0f;

        g.setColour (ck::col::label.withAlpha (knobTickAlpha (i, enabled)));
        g.drawLine ({ centre.getPointOnCircumference (r - 0.5f, angle), centre.getPointOnCircumference (inner, angle) },
                    1.6f);
    }

    // Shapes are built around the origin pointing up (negative y); rotating by the knob angle and
    // then moving to the centre aims them along the pointer.
    const auto turn = juce::AffineTransform::rotation (knob.angle).translated (centre);

    juce::Path bar;
    // For example, k = 20 gives x from -4 to 4 and y from -20 to 14.4, a bar 8 wide and 34.4 long.
    bar.addRoundedRectangle (-barHalfWidth * k, -k, 2.0f * barHalfWidth * k, (1.0f + barTail) * k, barCorner);
    bar.applyTransform (turn);

    const auto body = juce::Rectangle<float> (2.0f * rb, 2.0f * rb).withCentre (centre);
    juce::Path silhouette;
    silhouette.addEllipse (body);
    // The body and bar form one outline, so the two shadows below fall as a single shape.
    silhouette.addPath (bar);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    // A darker, nearer fill and a lighter, farther fill make a soft shadow down and to the right.
    // Both are drawn before the body, which covers their inner part.
    g.fillPath (shifted (silhouette, 1.5f, 3.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x2e));
    g.fillPath (shifted (silhouette, 2.5f, 5.5f));

    g.setGradientFill (juce::ColourGradient (bodyLight, centre + juce::Point<float> (-0.7f * rb, -0.8f * rb),
                                             bodyDark, centre + juce::Point<float> (0.6f * rb, 0.8f * rb), false));
    g.fillEllipse (body);

    juce::Path rimHighlight;
    // The arc runs clockwise from about seven o'clock through twelve to just before one, lighting
    // the upper-left rim.
    rimHighlight.addCentredArc (centre.x, centre.y, rb - 0.6f, rb - 0.6f, 0.0f, -2.6f, 0.4f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.strokePath (rimHighlight, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colours::black);
    g.drawEllipse (body.reduced (0.4f), 0.8f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    // The bar's own shadow is drawn after the body, so it lands on the knob face.
    g.fillPath (shifted (bar, 1.2f, 2.2f));

    const auto c1 = hovered ? barLightHover : barLight;
    const auto c2 = hovered ? barDarkHover : barDark;
    g.setGradientFill (juce::ColourGradient (c1, centre + juce::Point<float> (-0.6f * k, -0.7f * k),
                                             c2, centre + juce::Point<float> (0.6f * k, 0.7f * k), false));
    g.fillPath (bar);

    // One long edge of the bar catches the light as the other turns away from it.
    const auto s = 0.5f + 0.5f * std::cos (knob.angle + 0.8f);
    const auto edge = [&] (float side, float alpha)
    {
        g.setColour (whiteAt (alpha));
        // Each edge line stops 2 short of both ends of the bar, running from -k + 2 to 0.72k - 2
        // along its length.
        g.drawLine (juce::Line<float> (juce::Point<float> (side * k, 2.0f - k).transformedBy (turn),
                                       juce::Point<float> (side * k, barTail * k - 2.0f).transformedBy (turn)),
                    1.0f);
    };
    edge (-barHalfWidth, 0.05f + 0.1f * s);
    edge (barHalfWidth, 0.05f + 0.1f * (1.0f - s));

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.strokePath (bar, juce::PathStrokeType (0.8f));

    juce::Path pointer;
    // A strip 0.136k wide, running from 0.95k to 0.65k out from the centre, near the bar's tip.
    pointer.addRectangle (-0.068f * k, -0.95f * k, 0.136f * k, 0.3f * k);
    g.setColour (pointerColour.withAlpha (knobPointerAlpha (enabled)));
    g.fillPath (pointer, turn);
}

juce::Label* Look::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the box; it is then restyled to centred mono text, with a background
    // and orange outline that show only while it is being edited.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (mono (13.0f, false));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, colours::dim);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, colours::text);
    label->setColour (juce::Label::backgroundWhenEditingColourId, colours::well);
    label->setColour (juce::Label::outlineWhenEditingColourId, colours::orange);

    // Static, so the single listener outlives every label that holds a pointer to it.
    static TextBoxCharacters textBoxCharacters;
    label->addListener (&textBoxCharacters);
    return label;
}

void Look::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());

    if (slider == nullptr)
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    // While the label is being edited, its TextEditor shows the text, so nothing is drawn beneath
    // it.
    if (label.isBeingEdited())
        return;

    // Brightens while the mouse is over the knob or its text, or while the knob is being dragged.
    const auto hot = slider->isMouseOverOrDragging (false) || label.isMouseOver (false);

    if (ck::col::light)
        g.setColour (hot ? ck::col::ink : ck::col::label);
    else
        g.setColour (hot ? colours::text : colours::dim);

    g.setFont (label.getFont());
    g.drawText (graph::withMinusSigns (label.getText()), label.getLocalBounds(),
                juce::Justification::centred, false);
}

void Look::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                       const juce::Rectangle<float>& body)
{
    constexpr float corner = 5.0f;

    juce::Path shape;
    shape.addRoundedRectangle (body, corner);

    // The shadow is drawn first, so the glass fill and edge sit on top; an 8-pixel radius and
    // 2-pixel offset put it mostly below the box.
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x80), 8, { 0, 2 }).drawForPath (g, shape);

    g.setColour (ck::col::glass2);
    g.fillPath (shape);
    g.setColour (ck::col::edge);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

juce::Font Look::getSliderPopupFont (juce::Slider&)
{
    return mono (13.0f, true);
}

int Look::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above;
}
} // namespace qn48ui
