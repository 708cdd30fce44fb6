// The panel's paint: the window hands its meter values, panel rectangles and knob places to
// the panel painter as plain values.
#include "editor/QN48AudioProcessorEditor.h"

#include "editor/PanelPainter.h"
#include "editor/kit/TracePaint.h"

namespace
{
// A knob that was never placed gets its caption as if it were 50 across, centred at y 292.
constexpr int unplacedDiameter = 50;
// A knob's caption centre comes from two properties stored on the knob, "cy" and "dia", so the
// caption follows wherever layout last put the knob; these defaults stand in only while those
// properties are missing.
constexpr int unplacedCentreY = 292;

// The caption's x is the knob's horizontal centre. For example, a knob at x 100 and 60 wide gives
// 130. Text and emphasis pass through from the caption entry unchanged.
qn48ui::KnobCaption captionOver (const qn48ui::Knob& knob, const qn48ui::CaptionText& caption)
{
    const auto& properties = knob.getProperties();
    return { caption.text, knob.getX() + knob.getWidth() / 2,
             (int) properties.getWithDefault ("cy", unplacedCentreY),
             (int) properties.getWithDefault ("dia", unplacedDiameter), caption.emphasised };
}
} // namespace

void QN48AudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    qn48ui::TracePaint timing (qn48ui::traceContentMs);
    const auto& e = editor;

    qn48ui::PanelValues v;
    v.bottomUp = e.layoutBottomUp;
    v.faceArea = e.faceArea;
    v.leftMeterArea = e.leftMeterArea;
    v.rightMeterArea = e.rightMeterArea;
    v.ladderArea = e.ladderArea;

    // Slot i of this row must match caption i from knobCaptionTexts for the same mode. Input and
    // Output take the last two slots in both modes.
    const std::array<const qn48ui::Knob*, 8> row = v.bottomUp
        ? std::array<const qn48ui::Knob*, 8> { &e.upThresholdKnob, &e.upFloorKnob, &e.upRangeKnob, &e.upMixKnob,
                                               &e.upHpfKnob, &e.upFocusKnob, &e.inputKnob, &e.outputKnob }
        : std::array<const qn48ui::Knob*, 8> { &e.attackKnob, &e.releaseKnob, &e.thresholdKnob, &e.mixKnob,
                                               &e.sidechainKnob, &e.weightKnob, &e.inputKnob, &e.outputKnob };
    const auto& captions = qn48ui::knobCaptionTexts (v.bottomUp);

    for (size_t i = 0; i < row.size(); ++i)
        v.knobCaptions[i] = captionOver (*row[i], captions[i]);

    v.grNeedleDb = e.grNeedleDb;
    v.liftNeedleDb = e.liftNeedleDb;
    v.levelNeedleDb = e.levelNeedleDb;
    v.grLampTicks = e.grLampTicks;
    v.liftLampTicks = e.liftLampTicks;
    v.peakLampTicks = e.peakLampTicks;
    v.meterShowsInput = e.meterShowsInput;
    v.compressorIn = e.compressToggle.getToggleState();
    // Ladder levels are derived here from the input fall and hold levels, and whether audio is
    // present, rather than being stored in the editor.
    v.ladder = qn48ui::meters::ladderLevels (e.inFallDb, e.inHoldDb, e.display.audioPresent);
    v.versionText = "V" JucePlugin_VersionString;

    qn48ui::paintPanel (g, v);
}
