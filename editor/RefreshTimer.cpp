// The editor's 60 Hz tick: the input-context step, the font gate, and from then on the
// meters, lamps, graph feed, LEARN hand-over, mode follow and repaint cadence. The arithmetic
// lives in MeterBallistics; the tick takes the processor's fields, runs it and hands the
// results to the painter and the widgets. It paints nothing itself.
#include "editor/QN48AudioProcessorEditor.h"

#include "editor/LearnAnalysis.h"
#include "editor/MeterBallistics.h"
#include "editor/kit/TracePaint.h"
#include "platform/DecimalText.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace meters = qn48ui::meters;
using Editor = QN48AudioProcessorEditor;

namespace
{
// The bypass parameter's raw value reads as bypassed only above this.
constexpr float bypassedAbove = 0.5f;
constexpr float noThresholdDb = -3.0f;         // the graph's line when the processor has no threshold
// The bottom-up keys repaint on every sixth tick, ten times a second at 60 Hz.
constexpr int keyRefreshEveryTicks = 6;
// Totals above 4 ms are marked while the trace is under 20 s old, above 15 ms after; a 5 ms paint
// is marked only early.
constexpr double slowPaintYoungMs = 4.0;       // reported while the trace is young
constexpr double slowPaintMs = 15.0;
constexpr double youngTraceMs = 20000.0;

// The graph is never placed on the panel, but its plot and its drags come from its size: it
// gets the size of the meter row it stands for when the panel opens, as its feed starts.
constexpr int graphWidth = 640;
constexpr int graphHeight = 188;

juce::String preloadReport()
{
    const juce::SpinLock::ScopedLockType hold (qn48ui::preloadLock);
    return qn48ui::preloadResult;
}

// Opens the panel once the fonts are warm or the wait is over; false while it stays shut.
bool openFontGate (Editor& e)
{
    const auto now = e.clockMs();

    // Zero means the wait has not begun: the first call stamps the clock, so elapsed starts at 0.
    if (e.fontWaitStartMs == 0.0)
        e.fontWaitStartMs = now;

    const auto elapsed = now - e.fontWaitStartMs;
    const auto warm = qn48ui::fontWarmState.load() == qn48ui::fontsWarm;

    // The panel stays hidden until fontGateOpens accepts the warmth and the wait so far.
    if (! meters::fontGateOpens (warm, elapsed))
        return false;

    auto& trace = *e.audioProcessor.trace;

    if (! warm)
        trace.mark ("editor: fonts still warming after 1.5 s; showing the window anyway");

    // The input context can be swapped only once a native window exists; the next mark says
    // whether it was.
    if (e.getPeer() != nullptr)
        e.swapInputContext();

    trace.mark ("editor: text input context "
                + juce::String (e.inputContextSwapped ? "off (only text fields have one)" : "unchanged (no window yet)")
                + "; background preload: " + preloadReport());
    trace.mark ("editor: fonts warm after " + juce::String ((juce::int64) std::llround (elapsed))
                + " ms waiting; showing the window");

    // Sized only when nothing has sized it yet, so its plot and drags have a size to work from.
    if (e.display.getWidth() <= 0 || e.display.getHeight() <= 0)
        e.display.setSize (graphWidth, graphHeight);

    e.panelShown = true;
    e.content.setVisible (true);
    return true;
}

void reportPaints (Editor& e)
{
    auto& trace = *e.audioProcessor.trace;
    // Paint times gathered since the last tick; both are zeroed below, so each tick reports only
    // its own interval.
    const auto total = qn48ui::traceDisplayMs + qn48ui::traceContentMs;

    // The first non-zero total is marked as the first paint whatever its size; later totals are
    // marked only when slow.
    if (! e.firstPaintReported && total > 0.0)
    {
        e.firstPaintReported = true;
        trace.mark ("editor: first paint " + kwep::fixedDecimal (total, 1) + " ms");
    }
    else
    {
        const auto young = e.clockMs() - trace.startMs < youngTraceMs;

        if (total > (young ? slowPaintYoungMs : slowPaintMs))
            trace.mark ("editor: draw display " + kwep::fixedDecimal (qn48ui::traceDisplayMs, 1) + " window "
                        + kwep::fixedDecimal (qn48ui::traceContentMs, 1) + " ms");
    }

    qn48ui::traceDisplayMs = 0.0;
    qn48ui::traceContentMs = 0.0;
}

void takeLearnResult (Editor& e)
{
    auto& processor = e.audioProcessor;

    // Takes and clears the flag in one step, so each finished LEARN is applied at most once.
    if (! processor.learnDone.exchange (false))
        return;

    if (const auto result = qn48ui::analyseLearn (processor.learnHistogram.captured.read()))
        qn48ui::applyLearn (processor.apvts, *result);
}

void followMode (Editor& e)
{
    if (e.audioProcessor.isBottomUp() == e.layoutBottomUp)
        return;

    e.layout();
    e.repaintAfterModeChange();
}

void refreshBottomUpKeys (Editor& e)
{
    // Nothing to refresh in top-down mode; otherwise every sixth tick, by the count before the
    // increment.
    if (! e.layoutBottomUp || e.tickCount % keyRefreshEveryTicks != 0)
        return;

    e.learnKey.repaint();

    for (auto& key : e.upRatioKeys)
        key.repaint();

    e.fastKey.repaint();
    e.autoKey.repaint();
}

void feedGraph (Editor& e)
{
    auto& d = e.display;
    // A ring: each tick overwrites the slot at writeIndex and advances it, leaving writeIndex on
    // the oldest sample, which the display draws first.
    const auto i = (size_t) d.writeIndex;
    d.grHistory[i] = e.grDb;
    d.inHistory[i] = e.inSmoothDb;
    d.outHistory[i] = e.outSmoothDb;
    d.writeIndex = (d.writeIndex + 1) % qn48ui::graph::historyLength;
}

void feedHarmonicMeter (Editor& e)
{
    // Every other tick, 30 times a second, by the count before the increment.
    if (e.tickCount % 2 != 0)
        return;

    const auto target = meters::harmonicTarget (e.display.bypassed, e.silentTicks, e.audioProcessor.weightDb.load());
    const auto before = e.harmonicPrint.value;
    e.harmonicPrint.value = meters::followHarmonic (before, target);

    if (std::abs (e.harmonicPrint.value - before) > meters::harmonicRepaintStep)
        e.harmonicPrint.repaint();
}

// Called with the new tick count.
void dimCompressorControls (Editor& e, bool compressorIn)
{
    // Runs on every dimEveryTicks-th tick of the new count; alpha is set only on knobs whose alpha
    // differs.
    if (e.tickCount % meters::dimEveryTicks != 0)
        return;

    const auto alpha = meters::compressorKnobAlpha (compressorIn);

    for (auto* knob : e.dimmableKnobs())
        if (knob->getAlpha() != alpha)
            knob->setAlpha (alpha);

    if (e.ratioSelector.dimmed != ! compressorIn)
    {
        e.ratioSelector.dimmed = ! compressorIn;
        e.ratioSelector.repaint();
    }
}

// The shown signal's energy sums; the other pair is taken and dropped, so that switching the
// source never mixes the two.
void takeLevelEnergy (Editor& e)
{
    auto& p = e.audioProcessor;
    // Takes the sample count and resets it, so the next tick sums a fresh interval.
    const auto n = p.sumCount.exchange (0);
    auto& shown = e.meterShowsInput ? p.inSumSq : p.outSumSq;
    auto& other = e.meterShowsInput ? p.outSumSq : p.inSumSq;

    const auto left = shown[0].exchange (0.0);
    const auto right = shown[1].exchange (0.0);
    other[0].exchange (0.0);
    other[1].exchange (0.0);

    // The RMS follows from the previous value and this interval's sums over n samples; the dB
    // level is derived from it.
    e.levelRms = meters::rmsAfter (e.levelRms, left, right, n);
    e.levelDb = meters::levelDbOf (e.levelRms);
}

// Called with the new tick count.
void repaintCadence (Editor& e)
{
    if (e.tickCount % 2 != 0)
        return;

    const auto area = meters::meterRepaintArea (e.leftMeterArea, e.rightMeterArea, e.content.getLocalBounds());

    if (! area.isEmpty())
        e.content.repaint (area);

    // lastProgram starts at -1, so the first comparison with a valid program repaints the preset
    // window.
    const auto program = e.audioProcessor.getCurrentProgram();

    if (program != e.lastProgram)
    {
        e.lastProgram = program;
        e.presetWindow.repaint();
    }
}

void normalTick (Editor& e)
{
    auto& p = e.audioProcessor;

    if (! e.firstTickMarked)
    {
        e.firstTickMarked = true;
        p.trace->mark ("editor: first timer tick");
    }

    reportPaints (e);

    e.display.thresholdDb = p.thresholdValue != nullptr ? p.thresholdValue->load() : noThresholdDb;

    // Each exchange takes the peak the audio side gathered since the last tick and resets it for
    // the next interval.
    const auto grPeak = p.grPeakDb.exchange (0.0f);
    e.liftDb = meters::followReduction (e.liftDb, p.liftPeakDb.exchange (0.0f));

    takeLearnResult (e);
    followMode (e);
    refreshBottomUpKeys (e);

    // Peaks are reset to silenceDb and clamped up to it, so nothing quieter than silence reaches
    // the ballistics.
    const auto inPeak = std::max (p.inPeakDb.exchange (meters::silenceDb), meters::silenceDb);
    const auto outPeak = std::max (p.outPeakDb.exchange (meters::silenceDb), meters::silenceDb);

    // Order matters: the falling peaks feed the smoothed levels, and the graph takes the smoothed
    // ones after both are updated.
    e.grDb = meters::followReduction (e.grDb, grPeak);
    e.inFallDb = meters::fallingPeak (e.inFallDb, inPeak);
    e.outFallDb = meters::fallingPeak (e.outFallDb, outPeak);
    e.inSmoothDb = meters::smoothedFall (e.inSmoothDb, e.inFallDb);
    e.outSmoothDb = meters::smoothedFall (e.outSmoothDb, e.outFallDb);
    feedGraph (e);

    const auto hold = meters::holdPeak ({ e.inHoldDb, e.inHoldTicks }, e.inFallDb);
    e.inHoldDb = hold.db;
    e.inHoldTicks = hold.ticks;

    e.silentTicks = meters::silentTicksAfter (e.silentTicks, inPeak);

    const auto compressorIn = e.compressToggle.getToggleState();
    e.display.compressorIn = compressorIn;
    feedHarmonicMeter (e);

    // Set after feedHarmonicMeter, so the harmonic target uses the bypass state from the previous
    // tick.
    e.display.bypassed = p.apvts.getRawParameterValue (qn48::ids::bypass)->load() > bypassedAbove;
    e.display.audioPresent = meters::audioPresent (e.silentTicks);

    // The key refresh and harmonic meter above saw the old count, the dimming and repaint cadence
    // below see the new one.
    ++e.tickCount;
    dimCompressorControls (e, compressorIn);

    takeLevelEnergy (e);

    e.grNeedleDb = meters::leftNeedleAfter (e.grNeedleDb, e.grDb, compressorIn);
    e.liftNeedleDb = meters::leftNeedleAfter (e.liftNeedleDb, e.liftDb, compressorIn);
    e.liftLampTicks = meters::lampTicksAfter (e.liftLampTicks, e.liftDb > meters::reductionLampDb);

    // The right needle moves in gain and is converted back to VU, toward a target that depends on
    // audio being present.
    e.levelNeedleGain = meters::needleGainAfter (e.levelNeedleGain,
                                                 meters::rightNeedleTargetVu (e.levelDb, e.display.audioPresent));
    e.levelNeedleDb = meters::needleVuOf (e.levelNeedleGain);

    e.grLampTicks = meters::lampTicksAfter (e.grLampTicks, e.grDb > meters::reductionLampDb);
    const auto shownPeak = e.meterShowsInput ? inPeak : outPeak;
    e.peakLampTicks = meters::lampTicksAfter (e.peakLampTicks, shownPeak > meters::peakLampDbfs);

    repaintCadence (e);
}
} // namespace

// Retries the input-context swap until it succeeds, holds everything until the font gate opens,
// then runs the normal tick.
void QN48AudioProcessorEditor::timerCallback()
{
    if (! inputContextSwapped)
        swapInputContext();

    if (! panelShown && ! openFontGate (*this))
        return;

    normalTick (*this);
}
