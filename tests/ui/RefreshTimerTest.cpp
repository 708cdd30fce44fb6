// The editor's refresh tick driven by hand: the font gate on a controlled clock, the meter
// ballistics as the window keeps them, mode follow, dimming and LEARN.
#include "editor/QN48AudioProcessorEditor.h"
#include "editor/kit/TracePaint.h"
#include "processor/ParameterIds.h"
#include "tests/support/EditorHarness.h"
#include "tests/support/GalleryFiles.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = qn48::ids;

// Fixture that owns a harness with a processor and its editor. It drives the editor by calling its
// timer callback directly. The clock the editor reads is pinned to nowMs, so each test sets the
// time of every tick exactly.
class RefreshTick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The font load must finish first. The gate tests below set the state back to warming
        // themselves.
        ASSERT_TRUE (kweptest::waitForWarmFonts());
        editor.stopTimer();   // only the test ticks
        // The editor reads time through this hook, so changing nowMs between ticks is how these
        // tests move time.
        editor.clockMs = [this] { return nowMs; };

        // Paint times left by whatever painted before in this process.
        qn48ui::traceDisplayMs = 0.0;
        qn48ui::traceContentMs = 0.0;
    }

    void TearDown() override
    {
        // A test that left the state at warming would leave the next test in this process with a
        // gated panel.
        qn48ui::fontWarmState.store (qn48ui::fontsWarm);
    }

    // Runs the editor's timer callback the given number of times, with nowMs unchanged between
    // calls.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            editor.timerCallback();
    }

    // Opens the font gate with warm fonts.
    void showPanel()
    {
        // With warm fonts, one tick at the fixture's start time is enough to show the panel. The
        // assertion stops a test from running on against a hidden panel.
        tick();
        ASSERT_TRUE (editor.panelShown);
    }

    void setPlain (const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // Converts the plain value to the 0..1 range first, because that is what
        // setValueNotifyingHost takes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float plain (const char* id) const
    {
        // The raw value is in plain units, so it compares directly with what setPlain was given.
        return processor.apvts.getRawParameterValue (id)->load();
    }

    juce::String trace() const
    {
        return harness.traceLines().joinIntoString ("\n");
    }

    kweptest::EditorHarness harness;
    QN48AudioProcessor& processor = harness.processor();
    QN48AudioProcessorEditor& editor = harness.editor();
    // Start time of every test. The font gate measures its wait from the first tick's reading, so
    // 50000 + 1500 is the point where the gate gives up.
    double nowMs = 50000.0;
};

TEST_F (RefreshTick, PanelStaysHiddenWhileFontsWarmUpToOneAndAHalfSeconds)
{
    qn48ui::fontWarmState.store (qn48ui::fontsWarming);

    // Offsets from the first gated tick; 1499 ms is the last one still inside the 1.5 s limit.
    for (const auto ms : { 0.0, 700.0, 1499.0 })
    {
        nowMs = 50000.0 + ms;
        tick();
        EXPECT_FALSE (editor.panelShown) << ms;
        EXPECT_FALSE (editor.content.isVisible()) << ms;
    }

    // While the gate holds, no normal tick has run.
    EXPECT_EQ (editor.tickCount, 0);

    nowMs = 51500.0;
    tick();
    EXPECT_TRUE (editor.panelShown);
    EXPECT_TRUE (editor.content.isVisible());
    EXPECT_EQ (editor.tickCount, 1);   // the first normal tick runs in the same call

    // The four marks must appear in this order: the timeout, the input context, the warm-after
    // line, then the first normal tick.
    const auto text = trace();
    const auto stillWarming = text.indexOf ("editor: fonts still warming after 1.5 s; showing the window anyway");
    const auto context = text.indexOf ("editor: text input context unchanged (no window yet); background preload: ");
    const auto warmAfter = text.indexOf ("editor: fonts warm after 1500 ms waiting; showing the window");
    const auto firstTick = text.indexOf ("editor: first timer tick");
    EXPECT_GE (stillWarming, 0);
    EXPECT_GT (context, stillWarming);
    EXPECT_GT (warmAfter, context);
    EXPECT_GT (firstTick, warmAfter);
}

TEST_F (RefreshTick, PanelShowsOnTheTickThatFindsTheFontsWarm)
{
    qn48ui::fontWarmState.store (qn48ui::fontsWarming);
    tick();
    EXPECT_FALSE (editor.panelShown);

    // The reported wait is measured from the first gated tick: 50120 − 50000 gives the 120 ms in
    // the trace line.
    nowMs += 120.0;
    qn48ui::fontWarmState.store (qn48ui::fontsWarm);
    tick();
    EXPECT_TRUE (editor.content.isVisible());
    EXPECT_TRUE (trace().contains ("editor: fonts warm after 120 ms waiting; showing the window"));
    // The timeout line must not appear when the fonts turn warm inside the limit.
    EXPECT_FALSE (trace().contains ("still warming"));
}

TEST_F (RefreshTick, FirstPaintAndSlowPaintsAreReportedByTheTraceAge)
{
    showPanel();
    // Sets both paint times, moves the clock to an age since the trace start, ticks once, and
    // returns only the editor lines that this tick added. The tick must consume both paint times,
    // setting them back to zero.
    const auto marksAfter = [this] (double displayMs, double contentMs, double sinceStartMs)
    {
        const auto before = harness.traceLines().size();
        qn48ui::traceDisplayMs = displayMs;
        qn48ui::traceContentMs = contentMs;
        nowMs = processor.trace->startMs + sinceStartMs;
        tick();
        EXPECT_EQ (qn48ui::traceDisplayMs, 0.0);
        EXPECT_EQ (qn48ui::traceContentMs, 0.0);

        juce::StringArray added;
        const auto lines = harness.traceLines();

        for (int i = before; i < lines.size(); ++i)
            added.add (lines[i].fromFirstOccurrenceOf ("editor: ", true, false));

        return added;
    };
    using Lines = juce::StringArray;
    // The first paint is reported whatever its time, as the sum 1.0 + 20.0. The later cases show
    // the report limit growing with trace age. At 1 s, a total of 5.0 ms is reported and 4.0 is
    // not. At 25 s, a total of 5.0 passes silently while 16.5 is reported.
    EXPECT_EQ (marksAfter (1.0, 20.0, 100.0), Lines ("editor: first paint 21.0 ms"));
    EXPECT_EQ (marksAfter (0.0, 5.0, 1000.0), Lines ("editor: draw display 0.0 window 5.0 ms"));
    EXPECT_EQ (marksAfter (0.0, 4.0, 1000.0), Lines());
    EXPECT_EQ (marksAfter (2.0, 3.0, 25000.0), Lines());
    EXPECT_EQ (marksAfter (1.0, 15.5, 25000.0), Lines ("editor: draw display 1.0 window 15.5 ms"));
}

TEST_F (RefreshTick, GraphHasItsSizeOnceThePanelShows)
{
    showPanel();
    // The graph gets its size on the tick that shows the panel.
    EXPECT_GT (editor.display.getWidth(), 0);
    EXPECT_FALSE (editor.display.plotArea.isEmpty());
}

TEST_F (RefreshTick, GainReductionSpikeAndItsDecayPerTick)
{
    showPanel();
    // Compression is on, so the gain-reduction meter takes the peak.
    setPlain (ids::compress, 1.0f);

    // The tick takes this peak and stores zero back as the rest value.
    processor.grPeakDb.store (12.0f);
    tick();
    // A 12 dB peak reads as 6.6 dB on the first tick. The needle moves 0.23 of the way from rest:
    // 6.6 × 0.23 = 1.518.
    EXPECT_NEAR (editor.grDb, 6.6f, 1e-4f);
    EXPECT_EQ (processor.grPeakDb.load(), 0.0f);   // taken, and the rest value put back
    EXPECT_NEAR (editor.grNeedleDb, 6.6f * 0.23f, 1e-4f);

    auto expected = 6.6f;

    // With no new peak, each tick multiplies the reading by 0.9 (6.6, 5.94, 5.346, …). The same
    // value goes into the graph history at writeIndex − 1.
    for (int i = 0; i < 5; ++i)
    {
        tick();
        expected *= 0.9f;
        EXPECT_NEAR (editor.grDb, expected, 1e-4f) << "tick " << i;
        EXPECT_NEAR (editor.display.grHistory[(size_t) editor.display.writeIndex - 1], expected, 1e-4f);
    }
}

TEST_F (RefreshTick, RightMeterTakesTheShownSignalsEnergyAndDropsTheOther)
{
    showPanel();
    // Sums of squares over 100 samples. Input RMS per channel is 1 and 0.5; output RMS is 0.1 and
    // 0.2. The expectations use the larger channel of the shown signal.
    const auto feed = [this]
    {
        processor.sumCount.store (100);
        processor.inSumSq[0].store (100.0);    // RMS 1
        processor.inSumSq[1].store (25.0);
        processor.outSumSq[0].store (1.0);
        processor.outSumSq[1].store (4.0);     // RMS 0.2
    };

    feed();
    tick();
    // From rest at 0, the level moves 0.13 of the way to 0.2, giving 0.026. The tick clears the
    // sums and the count.
    EXPECT_NEAR (editor.levelRms, 0.2 * 0.13, 1e-9);
    EXPECT_EQ (processor.inSumSq[0].load(), 0.0);
    EXPECT_EQ (processor.sumCount.load(), 0);

    editor.showMeterInput (true);
    feed();
    tick();
    // With the input shown, the target becomes 1: 0.026 + (1 − 0.026) × 0.13 = 0.15262. The output
    // sums are cleared even though they are not shown.
    EXPECT_NEAR (editor.levelRms, 0.026 + (1.0 - 0.026) * 0.13, 1e-9);
    EXPECT_EQ (processor.outSumSq[1].load(), 0.0);

    tick();   // no samples: the level holds
    EXPECT_NEAR (editor.levelRms, 0.026 + (1.0 - 0.026) * 0.13, 1e-9);
}

TEST_F (RefreshTick, AudioCountsAsGoneAfterNinetySilentTicks)
{
    showPanel();   // one silent tick
    // −30 dB counts as audio. −80 dB below counts as silence, and −60 dB at the end counts as
    // audio again.
    processor.inPeakDb.store (-30.0f);
    tick();
    EXPECT_TRUE (editor.display.audioPresent);

    for (int i = 1; i <= 90; ++i)
    {
        processor.inPeakDb.store (-80.0f);
        tick();
        // Audio stays present through silent tick 89; the 90th silent tick clears it.
        EXPECT_EQ (editor.display.audioPresent, i < 90) << "tick " << i;
    }

    processor.inPeakDb.store (-60.0f);
    tick();
    EXPECT_TRUE (editor.display.audioPresent);
}

TEST_F (RefreshTick, HostSideModeChangeRelayoutsOnTheNextTick)
{
    showPanel();
    ASSERT_FALSE (editor.layoutBottomUp);

    // A host-side change does not relayout the editor by itself; the next tick picks it up.
    setPlain (ids::mode, 1.0f);
    EXPECT_FALSE (editor.layoutBottomUp);
    EXPECT_FALSE (editor.upThresholdKnob.isVisible());

    tick();
    EXPECT_TRUE (editor.layoutBottomUp);
    EXPECT_TRUE (editor.upThresholdKnob.isVisible());
    EXPECT_FALSE (editor.attackKnob.isVisible());
    // The bottom-up layout swaps the attack knob for the upward threshold knob and moves the left
    // meter down to y 226.
    EXPECT_EQ (editor.leftMeterArea.getY(), 226.0f);

    setPlain (ids::mode, 0.0f);
    tick();
    EXPECT_FALSE (editor.layoutBottomUp);
    EXPECT_TRUE (editor.attackKnob.isVisible());
}

TEST_F (RefreshTick, CompressorOutDimsItsKnobsAndRatioAfterFiveTicks)
{
    showPanel();   // tick 1
    // Compression is switched off after tick 1; the dimming waits until later ticks.
    setPlain (ids::compress, 0.0f);
    ASSERT_FALSE (editor.compressToggle.getToggleState());

    tick (3);      // ticks 2 to 4
    EXPECT_EQ (editor.attackKnob.getAlpha(), 1.0f);
    EXPECT_FALSE (editor.ratioSelector.dimmed);

    tick();        // tick 5
    // Each dimmable knob fades to alpha 64/255, about 0.251.
    for (auto* knob : editor.dimmableKnobs())
        EXPECT_NEAR (knob->getAlpha(), 64.0f / 255.0f, 1e-6f);

    // These knobs stay fully opaque while the compressor is out.
    for (auto* knob : { &editor.inputKnob, &editor.weightKnob, &editor.outputKnob, &editor.upRatioKnob,
                        &editor.upReleaseKnob })
        EXPECT_EQ (knob->getAlpha(), 1.0f);

    EXPECT_TRUE (editor.ratioSelector.dimmed);

    setPlain (ids::compress, 1.0f);
    // Turning compression back on restores full alpha and the ratio strip within five ticks.
    tick (5);
    EXPECT_EQ (editor.attackKnob.getAlpha(), 1.0f);
    EXPECT_FALSE (editor.ratioSelector.dimmed);
}

TEST_F (RefreshTick, LearnSetsThresholdAndFloorAsTwoGesturesAndClearsDone)
{
    showPanel();
    kweptest::GestureRecorder recorder (processor);

    // One filled histogram bin is published as the captured result, together with the done flag.
    bu::LevelHistogram counts {};
    counts[66] = 300;
    processor.learnHistogram.captured.publish (counts);
    processor.learnDone.store (true);

    tick();
    EXPECT_FLOAT_EQ (plain (ids::upThreshold), -30.0f);
    EXPECT_FLOAT_EQ (plain (ids::upFloor), -42.0f);
    EXPECT_FALSE (processor.learnDone.load());
    // Threshold first and floor second, each as its own gesture, with every value change inside
    // its begin and end.
    EXPECT_EQ (recorder.gestureOrder(), (std::vector<std::string> { ids::upThreshold, ids::upFloor }));
    EXPECT_TRUE (recorder.everyChangeInsideItsGesture());

    // Taken once: the next tick leaves the parameters alone.
    setPlain (ids::upThreshold, -20.0f);
    // learnDone was cleared, so this tick must not write the learned values again.
    tick();
    EXPECT_FLOAT_EQ (plain (ids::upThreshold), -20.0f);
}

TEST_F (RefreshTick, PresetWindowFollowsAProgramChangeOnTheNextEvenTick)
{
    showPanel();   // tick 1
    tick();        // tick 2: the current program is seen
    EXPECT_EQ (editor.lastProgram, processor.getCurrentProgram());

    processor.setCurrentProgram (3);
    tick();        // odd: not yet
    EXPECT_NE (editor.lastProgram, 3);
    // Program changes are polled only on even ticks: tick 3 misses the change and tick 4 picks it
    // up.
    tick();
    EXPECT_EQ (editor.lastProgram, 3);
}
} // namespace

// The whole window after a second of music-like bursts through the real processor, ticked
// as the timer would: meters off their rests, the ladder lit. Rendered to the gallery.
class AudioFlowing : public RefreshTick, public ::testing::WithParamInterface<bool>
{
};

// 60 ticks × 800 samples = 48000 samples, one second at 48 kHz.
TEST_P (AudioFlowing, MetersMoveAndTheLadderLights)
{
    constexpr double sampleRate = 48000.0;
    constexpr int samplesPerTick = 800;
    constexpr int ticks = 60;

    // True selects mode 1, named BottomUp by the instantiation. The layout is redone at once
    // because no tick has run yet.
    if (GetParam())
    {
        harness.processor().switchMode (1);
        editor.layout();
    }

    // Prepared before the panel shows, with one tick's worth of samples per block.
    harness.harness().prepare (sampleRate, samplesPerTick);
    setPlain (ids::threshold, -24.0f);
    setPlain (ids::upThreshold, -14.0f);
    // 110 Hz bursts at −4 dB over a 440 Hz sine at −40 dB, both long enough for every tick.
    const auto music = kweptest::bursts (110.0, sampleRate, kweptest::fromDb (-4.0f), 4000, 16000, samplesPerTick * ticks);
    const auto quietRoom = kweptest::sine (440.0, sampleRate, kweptest::fromDb (-40.0f), samplesPerTick * ticks);

    showPanel();
    auto largestLeftNeedle = 0.0f;

    for (int t = 0; t < ticks; ++t)
    {
        kweptest::Signal block (samplesPerTick);

        // Each block mixes the two signals sample by sample, starting at offset t × 800.
        for (int i = 0; i < samplesPerTick; ++i)
            block[(size_t) i] = music[(size_t) (t * samplesPerTick + i)] + quietRoom[(size_t) (t * samplesPerTick + i)];

        harness.harness().processCopies (block, samplesPerTick);
        tick();
        // The left needle is the lift needle in bottom-up mode and the gain-reduction needle in
        // top-down mode.
        largestLeftNeedle = std::max (largestLeftNeedle, GetParam() ? editor.liftNeedleDb : editor.grNeedleDb);
    }

    EXPECT_TRUE (editor.display.audioPresent);
    // After a second of bursts, each checked meter must be off its rest value.
    EXPECT_GT (editor.inFallDb, -48.0f);
    EXPECT_GT (editor.levelNeedleDb, -20.0f);

    EXPECT_GT (largestLeftNeedle, 1.0f);

    // The rendered window goes to the gallery under one name per mode.
    const auto image = kweptest::snapshot (editor);
    kweptest::saveToGallery (image, GetParam() ? "editor_bottomup_audio_760" : "editor_topdown_audio_760");
}

// Runs the test once per layout, with readable names for each run.
INSTANTIATE_TEST_SUITE_P (Modes, AudioFlowing, ::testing::Values (false, true),
                          [] (const auto& instance) { return instance.param ? "BottomUp" : "TopDown"; });
