/*
 * Builds the plug-in's resizable editor window, binding its knobs, keys and selectors to processor
 * parameters by id and keeping the top-down and bottom-up control sets side by side, with the
 * bottom-up ones added hidden. Keyboard focus is handled deliberately: clicks never move focus
 * into controls, a mouse listener on every nested child hands it back to the window, and a posted
 * call reclaims it once a knob's text box closes. Panel drawing goes through panelValues, which
 * copies meter and layout state into plain values for the panel painter. Opening size comes from
 * the stored width, clamped and kept to the design aspect ratio.
 */
#include "editor/QN48AudioProcessorEditor.h"

#include "editor/Layout.h"
#include "editor/kit/TracePaint.h"
#include "editor/panel/Palette.h"
#include "platform/DecimalText.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace ids = qn48::ids;

namespace
{
constexpr int tooltipDelayMs = 650;
// The window's timer rate; the constructor starts it and the tick is what later makes the content
// visible.
constexpr int timerHz = 60;
// Focus grabs slower than this are written to the trace; faster ones leave no line.
constexpr double slowFocusGrabMs = 2.0;
// Longest parameter name requested as a knob's accessible title.
constexpr int accessibleNameLength = 32;

namespace tips
{
constexpr const char* prev = "Previous preset";
constexpr const char* next = "Next preset";
constexpr const char* outKey = "Right-hand meter shows the output level (0 VU = -18 dBFS).";
constexpr const char* inKey = "Right-hand meter shows the level going into the compressor, after Input (0 VU = -18 dBFS).";
constexpr const char* colour = "Voicing of the Weight stage. Warm: mostly 2nd harmonic, rounded top. Neutral: balanced. "
                               "Bite: 3rd-order edge with upper-mid push.";
constexpr const char* compress = "Compressor in/out. With it out, Weight and Character still shape the sound.";
constexpr const char* ratio = "Ratio above the threshold (the dashed line on the graph: drag it to move it). "
                              "SLAM over-compresses: loud hits push the level back down, with extra grit.";
constexpr const char* gainMode = "Gain. LINK: Output follows Input in reverse, so driving harder doesn't get louder. "
                                 "Fixed, safe to print.\nAUTO: Link plus slow loudness matching of the compression "
                                 "and weight. Best for A/B, but it rides the level.\nOFF: Output only.";
constexpr const char* attack = "How fast it grabs. 0.5 ms catches the front of a hit; turn up to let the crack through.";
constexpr const char* release = "Recovery speed. Sustained compression eases out on a longer, programme-dependent tail.";
constexpr const char* sidechain = "Keeps low end out of the detector, so kick and bass stop pumping everything else.";
constexpr const char* mix = "Parallel blend of the compression. Weight still applies to the whole signal.";
constexpr const char* threshold = "Where the compression starts, in dBFS after Input. Lower it to compress more without "
                                  "adding drive; push Input to hit it harder and add weight.";
constexpr const char* input = "Drive into the threshold. More Input = more compression and more weight. To compress "
                              "more without adding drive, lower Threshold instead.";
constexpr const char* weight = "Harmonic weight and body contour. Stays on with the compressor out; zero is clean.";
constexpr const char* output = "Output trim, after the gain mode.";
constexpr const char* topDown = "Top Down: turns the loud parts down (a compressor).";
constexpr const char* bottomUp = "Bottom Up: brings the quiet parts up and leaves the loud ones alone (upward "
                                 "compression).\nSwitching starts it from scratch: settings don't carry over between "
                                 "Top Down and Bottom Up.";
constexpr const char* learn = "Play the part for a few seconds, including its quiet gaps. It listens and sets "
                              "Threshold and Floor for you.";
constexpr const char* upRatioKeys = "How hard it lifts below the Threshold. 1:1.5 is gentle; 1:4 is strong.";
constexpr const char* releaseKeys = "How fast the lift lets go. AUTO follows the material; FAST (150 ms) brings up "
                                    "the room between hits.";
constexpr const char* upThreshold = "Lifting starts below this level. Press LEARN and it's set for you.";
constexpr const char* upFloor = "Below this, nothing is lifted, so hiss, hum and bleed stay down.";
constexpr const char* upRange = "The most it will ever lift, in dB. Start around 6 to 10.";
constexpr const char* upRatio = "How hard it lifts below the Threshold. 1:2 is gentle; 1:4 is strong.";
constexpr const char* upFocus = "What gets lifted: towards ATTACK, the start of each note or hit; towards SUSTAIN, "
                                "the tail and room.";
constexpr const char* upRelease = "How fast the lift lets go. AUTO follows the material.";
constexpr const char* upHpf = "Keeps low end out of the detector, so a kick or bass doesn't stop the lift.";
constexpr const char* upMix = "Blend of the lifted signal with the original.";
} // namespace tips

// The jassert only fires in debug builds; in a release build an unknown id would dereference null,
// so every id passed here must exist in the processor's layout.
juce::RangedAudioParameter& parameterOf (QN48AudioProcessor& processor, const char* id)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);   // the parameter layout is fixed
    return *parameter;
}

// Every component of the window, the window included, leaves the keyboard focus where it is
// when clicked; text fields take it, so that a typed value reaches them.
void keepFocusOnClick (juce::Component& component)
{
    // Text editors are skipped so clicking one still focuses it; every other component, the window
    // included, is told not to grab focus on click.
    if (dynamic_cast<juce::TextEditor*> (&component) == nullptr)
        component.setMouseClickGrabsKeyboardFocus (false);

    // This walks only children that exist at call time, so it has to run after every control has
    // been added.
    for (auto* child : component.getChildren())
        keepFocusOnClick (*child);
}

bool isInsideTextField (juce::Component* component, juce::Component& stop)
{
    // Walks up from the clicked component and stops at the window itself, so a text field outside
    // the window is never reached.
    for (auto* c = component; c != nullptr && c != &stop; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
} // namespace

// Four ratios, in the same order as the four upward-ratio key labels built in the constructor.
const std::array<float, 4> QN48AudioProcessorEditor::upRatioValues { 1.5f, 2.0f, 3.0f, 4.0f };

//==============================================================================
QN48AudioProcessorEditor::GoneMark::GoneMark (QN48AudioProcessor& processorToMark) : processor (processorToMark) {}

// Runs when the editor's members are torn down, after the editor's destructor body, so this line
// lands after "editor: closed". The null check lets it run when the processor has no trace.
QN48AudioProcessorEditor::GoneMark::~GoneMark()
{
    if (processor.trace != nullptr)
        processor.trace->mark ("editor: fully destroyed");
}

QN48AudioProcessorEditor::ClickFocus::ClickFocus (QN48AudioProcessorEditor& editorToFocus) : editor (editorToFocus) {}

QN48AudioProcessorEditor::ClickFocus::~ClickFocus() = default;

void QN48AudioProcessorEditor::ClickFocus::mouseDown (const juce::MouseEvent& e)
{
    // Nothing to do while the panel is hidden, the window is off screen, or the window already
    // holds focus itself; focus sitting in a child does not count as the window having it.
    if (! editor.panelShown || ! editor.isShowing() || editor.hasKeyboardFocus (false))
        return;

    // Clicks inside a text field leave focus with the field so typing reaches it.
    if (isInsideTextField (e.eventComponent, editor))
        return;

    editor.grabFocusTimed();
}

// Wraps grabKeyboardFocus with the high-resolution millisecond counter. For example, a grab that
// takes 3.4 ms writes "editor: taking keyboard focus took 3.4 ms"; one of 1.5 ms writes nothing.
void QN48AudioProcessorEditor::grabFocusTimed()
{
    const auto before = juce::Time::getMillisecondCounterHiRes();
    grabKeyboardFocus();
    const auto took = juce::Time::getMillisecondCounterHiRes() - before;

    if (took > slowFocusGrabMs)
        audioProcessor.trace->mark ("editor: taking keyboard focus took " + kwep::fixedDecimal (took, 1) + " ms");
}

// The field is still there, holding the focus, when it reports closing; it lets go of the
// focus as it is destroyed. Hence the posted call, which must find the window still open.
void QN48AudioProcessorEditor::takeFocusAfterTyping()
{
    // A SafePointer turns null if the window is deleted before the message thread runs this, so a
    // closed window is never touched.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<QN48AudioProcessorEditor> (this)]
    {
        if (window == nullptr || ! window->panelShown || ! window->isShowing())
            return;

        // A click may have given the focus to the window already, or opened another field.
        if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
            return;

        // Taking the focus would take it from whatever window the user has moved on to.
        auto* peer = window->getPeer();

        if (peer == nullptr || ! peer->isFocused())
            return;

        window->grabFocusTimed();
    });
}

QN48AudioProcessorEditor::Content::Content (QN48AudioProcessorEditor& editorToDraw) : editor (editorToDraw) {}

QN48AudioProcessorEditor::Content::~Content() = default;

// Delegates to panelValues, so everything the painter sees is gathered in one place per repaint.
void QN48AudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    qn48ui::TracePaint timing (qn48ui::traceContentMs);
    // Every panel repaint is timed through the TracePaint object above, since it lives until paint
    // returns.
    qn48ui::paintPanel (g, editor.panelValues());
}

void QN48AudioProcessorEditor::Content::paintOverChildren (juce::Graphics&) {}

//==============================================================================
QN48AudioProcessorEditor::QN48AudioProcessorEditor (QN48AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      gone (processorToEdit),
      clickFocus (*this),
      audioProcessor (processorToEdit),
      content (*this),
      tooltipWindow (this, tooltipDelayMs),
      prevKey ("PREV", false, -1),
      nextKey ("NEXT", false, 1),
      outKey ("OUT", true, 0),
      inKey ("IN", true, 0),
      colourSelector (parameterOf (processorToEdit, ids::colour), { "WARM", "NEUTRAL", "BITE" }, tips::colour),
      linkGlyph (parameterOf (processorToEdit, ids::gainMode)),
      compressToggle ("IN"),
      ratioSelector (parameterOf (processorToEdit, ids::ratio), { "2:1", "4:1", "8:1", "20:1", "SLAM" }, tips::ratio),
      gainModeSelector (parameterOf (processorToEdit, ids::gainMode), { "OFF", "LINK", "AUTO" }, tips::gainMode),
      attackKnob (tips::attack),
      releaseKnob (tips::release),
      sidechainKnob (tips::sidechain),
      mixKnob (tips::mix),
      thresholdKnob (tips::threshold),
      inputKnob (tips::input),
      weightKnob (tips::weight),
      outputKnob (tips::output),
      topDownKey ("TOP DOWN", true, 0),
      bottomUpKey ("BOTTOM UP", true, 0),
      learnKey ("LEARN", true, 0),
      upRatioKeys { { { "1:1.5", true, 0 }, { "1:2", true, 0 }, { "1:3", true, 0 }, { "1:4", true, 0 } } },
      fastKey ("FAST", true, 0),
      autoKey ("AUTO", true, 0),
      upThresholdKnob (tips::upThreshold),
      upFloorKnob (tips::upFloor),
      upRangeKnob (tips::upRange),
      upRatioKnob (tips::upRatio),
      upFocusKnob (tips::upFocus),
      upReleaseKnob (tips::upRelease),
      upHpfKnob (tips::upHpf),
      upMixKnob (tips::upMix)
{
    // Dereferenced without a check, so the processor must own a trace before any editor is built.
    auto& trace = *audioProcessor.trace;
    trace.mark ("editor: constructor body starts");

    // Set before any child is added so each control picks up this look-and-feel; the destructor
    // clears it before the member is destroyed.
    setLookAndFeel (&look);
    addAndMakeVisible (content);

    // These controls show in both modes; the bottom-up controls and the mode-specific keys are
    // added further down.
    for (auto* control : std::initializer_list<juce::Component*> { &colourSelector, &harmonicPrint, &linkGlyph,
                                                                   &compressToggle, &gainModeSelector, &ratioSelector,
                                                                   &attackKnob, &releaseKnob, &sidechainKnob,
                                                                   &thresholdKnob, &mixKnob, &inputKnob, &weightKnob,
                                                                   &outputKnob, &prevKey, &nextKey, &presetWindow })
        content.addAndMakeVisible (*control);

    // The OUT and IN keys light according to meterShowsInput, so exactly one of them is lit at a
    // time.
    outKey.lit = [this] { return ! meterShowsInput; };
    outKey.onClick = [this] { showMeterInput (false); };
    inKey.lit = [this] { return meterShowsInput; };
    inKey.onClick = [this] { showMeterInput (true); };
    outKey.setTooltip (tips::outKey);
    inKey.setTooltip (tips::inKey);
    prevKey.setTooltip (tips::prev);
    nextKey.setTooltip (tips::next);

    installPresetBrowsing();

    display.inputParameter = &parameterOf (audioProcessor, ids::input);
    display.thresholdParameter = &parameterOf (audioProcessor, ids::threshold);

    compressToggle.setTooltip (tips::compress);

    layerSelector.setTitle ("Display layers");
    layerSelector.onChange = [this] { copyLayersToDisplay(); };

    // The order of these pairs only fixes which attachment slot each knob gets; it does not have
    // to match the painted row.
    const std::array<std::pair<qn48ui::Knob*, const char*>, 8> topDownPairs { {
        { &inputKnob, ids::input }, { &weightKnob, ids::weight }, { &outputKnob, ids::output },
        { &attackKnob, ids::attack }, { &releaseKnob, ids::release }, { &sidechainKnob, ids::sidechain },
        { &mixKnob, ids::mix }, { &thresholdKnob, ids::threshold } } };

    for (size_t i = 0; i < topDownPairs.size(); ++i)
        attachKnob (*topDownPairs[i].first, topDownPairs[i].second, topDownAttachments[i]);

    // Keeps the IN toggle and the compress parameter in step both ways for as long as the
    // attachment lives.
    compressAttachment = std::make_unique<ButtonAttachment> (audioProcessor.apvts, ids::compress, compressToggle);

    const std::array<std::pair<qn48ui::Knob*, const char*>, 8> bottomUpPairs { {
        { &upThresholdKnob, ids::upThreshold }, { &upFloorKnob, ids::upFloor }, { &upRangeKnob, ids::upRange },
        { &upRatioKnob, ids::upRatio }, { &upFocusKnob, ids::upFocus }, { &upReleaseKnob, ids::upRelease },
        { &upHpfKnob, ids::upHpf }, { &upMixKnob, ids::upMix } } };

    for (size_t i = 0; i < bottomUpPairs.size(); ++i)
    {
        // addChildComponent adds the knob without making it visible, so the bottom-up set starts
        // hidden and something else has to show it when that mode is active.
        content.addChildComponent (*bottomUpPairs[i].first);
        attachKnob (*bottomUpPairs[i].first, bottomUpPairs[i].second, bottomUpAttachments[i]);
    }

    content.addAndMakeVisible (topDownKey);
    content.addAndMakeVisible (bottomUpKey);
    // LEARN, the upward-ratio keys and the FAST and AUTO keys start hidden like the bottom-up
    // knobs; TOP DOWN and BOTTOM UP show in either mode.
    content.addChildComponent (learnKey);
    topDownKey.setTooltip (tips::topDown);
    bottomUpKey.setTooltip (tips::bottomUp);

    for (auto& key : upRatioKeys)
    {
        content.addChildComponent (key);
        key.setTooltip (tips::upRatioKeys);
    }

    for (auto* key : { &fastKey, &autoKey })
    {
        content.addChildComponent (*key);
        key->setTooltip (tips::releaseKeys);
    }

    learnKey.setTooltip (tips::learn);
    installKeyActions();

    // The stored width is read before the size is set; 0 or less means nothing was stored, and
    // openingWidth then falls back to the design width.
    const auto storedWidth = audioProcessor.uiWidth.load();
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    // Fixing the aspect ratio on the constrainer keeps user resizes in proportion; the first size
    // is computed the same way through heightForWidth.
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    const auto width = openingWidth (storedWidth);
    setSize (width, heightForWidth (width));

    layout();
    sendLookAndFeelChange();
    // Runs after every child exists, including the hidden bottom-up controls, so none of them
    // takes focus on click.
    keepFocusOnClick (*this);
    setWantsKeyboardFocus (true);
    // Passing true makes clickFocus see mouse-downs on every nested child, not only on the window
    // itself.
    addMouseListener (&clickFocus, true);

    // The window opens with its panel hidden; the timer tick is what shows it.
    content.setVisible (false);   // until the fonts are warm: the tick shows it
    startTimerHz (timerHz);
    trace.mark ("editor: constructor done");
}

QN48AudioProcessorEditor::~QN48AudioProcessorEditor()
{
    // The timer stops and the listener comes off first, so no tick or click reaches a window that
    // is halfway through being destroyed.
    stopTimer();
    removeMouseListener (&clickFocus);
    audioProcessor.trace->mark ("editor: closed");
    // A preset menu still open would go on drawing with this window's look-and-feel and
    // pointing at its preset window after both are gone.
    juce::PopupMenu::dismissAllActiveMenus();
    setLookAndFeel (nullptr);
}

void QN48AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (qn48ui::colours::bg);
}

// For example, a stored width of 0 opens at the design width, while one above maxWidth is clamped
// down to maxWidth.
int QN48AudioProcessorEditor::openingWidth (int storedWidth)
{
    if (storedWidth < 1)
        return designWidth;

    return juce::jlimit (minWidth, maxWidth, storedWidth);
}

// Halves go to the even height: 589 wide opens 418 high.
int QN48AudioProcessorEditor::heightForWidth (int width)
{
    return (int) std::nearbyint ((double) width * designHeight / designWidth);
}

void QN48AudioProcessorEditor::attachKnob (qn48ui::Knob& knob, const char* parameterId,
                                           std::unique_ptr<SliderAttachment>& slot)
{
    // The attachment binds the knob to the parameter's state in both directions; replacing the
    // slot drops any earlier binding.
    slot = std::make_unique<SliderAttachment> (audioProcessor.apvts, parameterId, knob);

    auto& parameter = parameterOf (audioProcessor, parameterId);
    // getDefaultValue is normalised, 0 to 1, so it is converted back to the parameter's real range
    // before being used as the double-click value.
    knob.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    knob.setTitle (parameter.getName (accessibleNameLength));
    // Value popups are drawn inside the content component rather than a separate window.
    knob.setPopupDisplayEnabled (true, false, &content);
    // After a typed value is entered, focus goes back to the window through the posted call in
    // takeFocusAfterTyping.
    knob.onTextBoxClosed = [this] { takeFocusAfterTyping(); };
}

qn48ui::PanelValues QN48AudioProcessorEditor::panelValues() const
{
    qn48ui::PanelValues v;
    v.bottomUp = layoutBottomUp;
    v.faceArea = faceArea;
    v.leftMeterArea = leftMeterArea;
    v.rightMeterArea = rightMeterArea;
    v.ladderArea = ladderArea;

    const auto& row = layoutBottomUp ? panelLayout::bottomUp : panelLayout::topDown;
    const auto& texts = qn48ui::knobCaptionTexts (layoutBottomUp);

    for (size_t i = 0; i < row.knobs.size(); ++i)
    {
        // Each row entry holds a pointer to a member knob, resolved on this editor; the row for
        // the current mode decides both the knobs used and their order.
        const auto& knob = this->*row.knobs[i].knob;
        auto& caption = v.knobCaptions[i];
        caption.text = texts[i].text;
        caption.emphasised = texts[i].emphasised;
        caption.centreX = knob.getX() + knob.getWidth() / 2;
        // If a knob lacks "cy" or "dia", the value already in the PanelValues caption is kept.
        caption.centreY = knob.getProperties().getWithDefault ("cy", caption.centreY);
        caption.diameter = knob.getProperties().getWithDefault ("dia", caption.diameter);
    }

    v.grNeedleDb = grNeedleDb;
    v.liftNeedleDb = liftNeedleDb;
    v.levelNeedleDb = levelNeedleDb;
    v.grLampTicks = grLampTicks;
    v.liftLampTicks = liftLampTicks;
    v.peakLampTicks = peakLampTicks;
    v.meterShowsInput = meterShowsInput;
    v.compressorIn = compressToggle.getToggleState();
    v.ladder = qn48ui::meters::ladderLevels (inFallDb, inHoldDb, display.audioPresent);
    v.versionText = juce::String ("V") + JucePlugin_VersionString;
    return v;
}

// Eleven knobs. Input, Weight, Output, the upward-ratio knob and the upward-release knob are not
// among them.
std::array<qn48ui::Knob*, 11> QN48AudioProcessorEditor::dimmableKnobs()
{
    return { &attackKnob, &releaseKnob, &sidechainKnob, &mixKnob, &thresholdKnob, &upThresholdKnob,
             &upFloorKnob, &upRangeKnob, &upFocusKnob, &upHpfKnob, &upMixKnob };
}
