/*
 * Declares the editor's LookAndFeel_V4 subclass, whose overrides are defined across
 * LookControls.cpp, LookKnobs.cpp and LookMenus.cpp. The constructor maps the panel palette onto
 * the framework's colour ids for the parts the base class still draws. The overrides paint knobs,
 * keys, menus and tooltips directly and pick their fonts through the panel's sans and mono
 * helpers.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qn48ui
{
// The editor's look-and-feel: every knob, key-like toggle, menu, value bubble and tooltip is
// drawn in code from the panel palette and the two panel fonts. Nothing is cached between
// calls, so a theme switch shows at the next repaint.
class Look : public juce::LookAndFeel_V4
{
public:
    // Sets palette colours on the standard colour ids, including a transparent background and
    // outline for slider text boxes.
    Look();
    ~Look() override;

    // Buttons, menus, combo boxes, resizer, tooltips and fonts.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // Ignores the button height; every text button gets the same size 12 font.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    // Ignores the tip point, so bubbles are drawn without an arrow.
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    // Ignores the standard item height; sizes come from idealMenuItemSize.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // The label ends 25 pixels short of the right edge, clear of the chevron that drawComboBox
    // draws from w - 20.5.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    // Draws slider text boxes its own way and hands every other label to LookAndFeel_V2.
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Knobs and their value text.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    // Always places the value bubble above the knob.
    int getSliderPopupPlacement (juce::Slider&) override;

    // Sizes the tooltip from the same text layout that drawTooltip draws.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Look)
};
} // namespace qn48ui
