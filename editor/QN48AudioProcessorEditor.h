#pragma once

#include "editor/PanelPainter.h"
#include "editor/kit/Display.h"
#include "editor/kit/Fonts.h"
#include "editor/kit/HarmonicPrint.h"
#include "editor/kit/Knob.h"
#include "editor/kit/LinkGlyph.h"
#include "editor/kit/Look.h"
#include "editor/kit/PresetWindow.h"
#include "editor/kit/Selectors.h"
#include "editor/panel/Key.h"
#include "editor/panel/Logo.h"
#include "processor/QN48AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The plug-in's window. Everything the user sees is drawn on one panel of 760 by 540 design
// pixels (Content), scaled to the window's width. The window owns the controls, the
// look-and-feel that draws them, the attachments that bind them to the parameters, and the
// plain meter values that the 60 Hz tick computes and the panel painter draws.
//
// The members are declared in the order they must be built: the fonts before anything that
// can paint, every control before its attachment, and the trace mark of the window's end
// (gone) first, so that it is destroyed last. Everything runs on the message thread.
//
// Its work is spread over several files: construction in EditorWindow.cpp, placement in
// Layout.cpp, the tick in RefreshTimer.cpp, the keys in KeyActions.cpp and KeyboardUndo.cpp.
class QN48AudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit QN48AudioProcessorEditor (QN48AudioProcessor& processorToEdit);
    ~QN48AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

    // Places and shows the controls for the current mode.
    void layout();

    // The upward ratios of the four ratio keys.
    static const std::array<float, 4> upRatioValues;

    // The design size of the panel and the window's limits.
    static constexpr int designWidth = 760;
    static constexpr int designHeight = 540;
    static constexpr int minWidth = 570;
    static constexpr int minHeight = 405;
    static constexpr int maxWidth = 1520;
    static constexpr int maxHeight = 1080;

    // The width a window opens with for a stored width (0 or less: never stored).
    static int openingWidth (int storedWidth);
    // The height that keeps the panel's aspect ratio at a width.
    static int heightForWidth (int width);

    //==============================================================================
    // Writes the window's last trace mark when it is destroyed.
    class GoneMark
    {
    public:
        explicit GoneMark (QN48AudioProcessor& processorToMark);
        ~GoneMark();

        QN48AudioProcessor& processor;

    private:
        JUCE_DECLARE_NON_COPYABLE (GoneMark)
    };

    // Gives the keyboard focus back to the window on every click, except into a text field, so
    // that the undo keys keep working after a knob or a key was touched.
    class ClickFocus : public juce::MouseListener
    {
    public:
        explicit ClickFocus (QN48AudioProcessorEditor& editorToFocus);
        ~ClickFocus() override;

        void mouseDown (const juce::MouseEvent& e) override;

        QN48AudioProcessorEditor& editor;

    private:
        JUCE_DECLARE_NON_COPYABLE (ClickFocus)
    };

    // The 760 by 540 design panel: draws everything that is not a control; the window adds the
    // controls to it.
    class Content : public juce::Component
    {
    public:
        explicit Content (QN48AudioProcessorEditor& editorToDraw);
        ~Content() override;

        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;

        QN48AudioProcessorEditor& editor;

    private:
        JUCE_DECLARE_NON_COPYABLE (Content)
    };

    // Gives the window the keyboard focus, and reports a grab slow enough to notice.
    void grabFocusTimed();

    // A knob's text field gives the keyboard focus away as it closes, and nothing takes it:
    // the window takes it back once the field is gone, unless something else has it by then or
    // the window has lost the focus to another one.
    void takeFocusAfterTyping();

    using PresetWindow = qn48ui::PresetWindow;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    //==============================================================================
    GoneMark gone;
    bool panelShown = false;
    bool inputContextSwapped = false;
    double fontWaitStartMs = 0.0;
    ClickFocus clickFocus;
    bool firstPaintReported = false;
    bool firstTickMarked = false;
    QN48AudioProcessor& audioProcessor;
    qn48ui::Look look;
    juce::SharedResourcePointer<qn48ui::Fonts> fonts;
    Content content;
    juce::TooltipWindow tooltipWindow;
    ck::Key prevKey;
    ck::Key nextKey;
    PresetWindow presetWindow;
    ck::Key outKey;
    ck::Key inKey;
    bool meterShowsInput = false;
    float grNeedleDb = 0.0f;
    float levelNeedleDb = -20.0f;
    float levelDb = -120.0f;
    int grLampTicks = 0;
    int peakLampTicks = 0;
    double levelRms = 0.0;
    float levelNeedleGain = 0.0f;
    juce::Rectangle<float> faceArea, leftMeterArea, rightMeterArea, ladderArea;
    int lastProgram = -1;
    juce::SharedResourcePointer<ck::Logo> logo;
    qn48ui::ChoiceSelector colourSelector;
    qn48ui::HarmonicPrint harmonicPrint;
    qn48ui::LinkGlyph linkGlyph;
    juce::ToggleButton compressToggle;
    qn48ui::ChoiceSelector ratioSelector;
    qn48ui::ChoiceSelector gainModeSelector;
    qn48ui::LayerSelector layerSelector;
    qn48ui::Display display;
    qn48ui::Knob attackKnob, releaseKnob, sidechainKnob, mixKnob, thresholdKnob, inputKnob, weightKnob, outputKnob;
    std::array<std::unique_ptr<SliderAttachment>, 8> topDownAttachments;
    std::unique_ptr<ButtonAttachment> compressAttachment;
    ck::Key topDownKey, bottomUpKey;
    ck::Key learnKey;
    std::array<ck::Key, 4> upRatioKeys;
    ck::Key fastKey, autoKey;
    qn48ui::Knob upThresholdKnob, upFloorKnob, upRangeKnob, upRatioKnob, upFocusKnob, upReleaseKnob, upHpfKnob, upMixKnob;
    std::array<std::unique_ptr<SliderAttachment>, 8> bottomUpAttachments;
    bool layoutBottomUp = false;
    float liftNeedleDb = 0.0f;
    float liftDb = 0.0f;
    int liftLampTicks = 0;
    float grDb = 0.0f;
    float inFallDb = -120.0f, outFallDb = -120.0f, inSmoothDb = -120.0f, outSmoothDb = -120.0f, inHoldDb = -120.0f;
    int inHoldTicks = 0, tickCount = 0, silentTicks = 0;

    // The tick's clock in ms (the high-resolution counter); tests drive the font gate with their own.
    std::function<double()> clockMs { [] { return juce::Time::getMillisecondCounterHiRes(); } };

    //==============================================================================
    // Key actions and lamps.
    void switchToMode (bool bottomUp);
    bool upRatioKeyLit (int index) const;
    void setUpRatio (int index);
    bool releaseKeyLit (int index) const;
    void setUpRelease (int index);
    bool learnKeyLit() const;
    void requestLearn();
    void showMeterInput (bool input);
    void copyLayersToDisplay();

    // What the panel painter draws from: the layout's areas, the tick's meter values and the
    // knob row's captions.
    qn48ui::PanelValues panelValues() const;

    // What a mode change repaints: the panel, the mode keys and the preset window.
    void repaintAfterModeChange();

    // The preset browser: PREV and NEXT, and the menu the window opens.
    void previousPreset();
    void nextPreset();
    void showPresetMenu();

    // The tick's first stage: keeps the native window out of the text input services until
    // that has succeeded (retried on every tick while there is no window).
    void swapInputContext();

    // The knobs the tick dims while the compressor is out.
    std::array<qn48ui::Knob*, 11> dimmableKnobs();

private:
    void attachKnob (qn48ui::Knob& knob, const char* parameterId, std::unique_ptr<SliderAttachment>& slot);
    void installKeyActions();
    void installPresetBrowsing();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QN48AudioProcessorEditor)
};
