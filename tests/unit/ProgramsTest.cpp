// Host programs, Bottom Up presets and the mode switch: what each sets, in which order, and
// what each leaves alone.
#include "processor/ParameterIds.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/UndoCommit.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace
{
namespace ids = qn48::ids;
using Ids = std::vector<std::string>;

// Parameter values are compared in plain units, such as milliseconds or decibels, and this absorbs
// rounding on the way through the normalised range.
constexpr float plainTolerance = 0.001f;

const Ids programOrder { ids::attack, ids::release, ids::ratio, ids::sidechain, ids::mix,
                         ids::weight, ids::colour, ids::compress, ids::threshold };
// The same for a Bottom Up preset. colour is the one id in both lists, so it is the only parameter
// that programs and presets both set.
const Ids presetOrder { ids::upRange, ids::upRatio, ids::upFocus, ids::upRelease, ids::upHpf, ids::upMix, ids::colour };

// The parameters that neither programs nor presets touch, at values of their own.
const std::map<std::string, float> bystanders {
    { ids::input, 5.0f },  { ids::output, -4.0f }, { ids::gainMode, 1.0f }, { ids::bypass, 1.0f },
    { ids::upThreshold, -40.0f }, { ids::upFloor, -61.0f },
};

// Puts every bystander at its listed value before the change under test, so that a reset or an
// overwrite would show in expectBystandersKept.
void setBystanders (kweptest::ProcessorHarness& h)
{
    for (const auto& [id, value] : bystanders)
        h.set (id.c_str(), value);
}

void expectBystandersKept (kweptest::ProcessorHarness& h)
{
    for (const auto& [id, value] : bystanders)
        EXPECT_NEAR (h.get (id.c_str()), value, plainTolerance) << id;
}

//==============================================================================
struct ProgramRow
{
    // The row's program number, which is also the index passed to setCurrentProgram; the table
    // holds 0 to 8.
    int program;
    const char* name;
    float attack, release;
    // ratio, colour and compress are indices of stepped parameters, kept as int and cast to float
    // when compared.
    int ratio;
    float sidechain, mix, weight;
    int colour, compress;
    float threshold;
};

// Lets gtest name a failing row by its program number instead of dumping the struct's bytes.
std::ostream& operator<< (std::ostream& os, const ProgramRow& r) { return os << "program " << r.program; }

// Each row lists the program's nine values in programOrder's order; 9 is therefore the first index
// past the table, as OutOfRangeIndicesChangeNothing uses.
const ProgramRow programRows[] = {
    { 0, "Default", 25, 160, 0, 80, 100, 40, 1, 1, -3 },
    { 1, "Drum Bus", 3, 120, 1, 90, 70, 55, 0, 1, -20 },
    { 2, "Snare", 1.2f, 80, 2, 60, 100, 60, 2, 1, -20 },
    { 3, "Guitars", 1.5f, 150, 1, 70, 100, 50, 0, 1, -20 },
    { 4, "Bass", 4, 200, 1, 0, 100, 65, 0, 1, -20 },
    { 5, "Vocal", 1, 90, 1, 100, 100, 35, 1, 1, -20 },
    { 6, "Mix Bus", 25, 250, 0, 120, 100, 25, 1, 1, -3 },
    { 7, "Parallel Smash", 0.5f, 60, 4, 60, 35, 80, 2, 1, -20 },
    { 8, "Weight Only", 25, 160, 0, 80, 100, 64, 1, 0, -20 },
};

class ProgramRows : public ::testing::TestWithParam<ProgramRow>
{
};

TEST_P (ProgramRows, SetsItsNineParametersInOrderAndNothingElse)
{
    const auto& row = GetParam();
    kweptest::ProcessorHarness h;
    // Start from another program, so that this one is applied and every value moves.
    h.processor().setCurrentProgram (row.program == 7 ? 2 : 7);
    setBystanders (h);
    h.set (ids::upRange, 17.0f);

    // Attached only after the setup, so the recorder sees just the gestures of the program change
    // below.
    kweptest::GestureRecorder recorder (h.processor());
    h.processor().setCurrentProgram (row.program);

    EXPECT_EQ (h.processor().getCurrentProgram(), row.program);
    EXPECT_EQ (h.processor().getProgramName (row.program), juce::String (row.name));

    const float expected[] = { row.attack, row.release, (float) row.ratio, row.sidechain, row.mix,
                               row.weight, (float) row.colour, (float) row.compress, row.threshold };

    for (size_t i = 0; i < programOrder.size(); ++i)
        EXPECT_NEAR (h.get (programOrder[i].c_str()), expected[i], plainTolerance) << programOrder[i];

    expectBystandersKept (h);
    EXPECT_NEAR (h.get (ids::upRange), 17.0f, plainTolerance);
    // A program never moves the processor out of Top Down mode.
    EXPECT_EQ (h.get (ids::mode), 0.0f);

    EXPECT_EQ (recorder.gestureOrder(), programOrder);
    EXPECT_TRUE (recorder.everyChangeInsideItsGesture());
}

INSTANTIATE_TEST_SUITE_P (Table, ProgramRows, ::testing::ValuesIn (programRows));

// Indices outside 0 to 8, including the int extremes, must leave both the current program (4) and
// every parameter value unchanged.
TEST (Programs, OutOfRangeIndicesChangeNothing)
{
    QN48AudioProcessor processor;
    processor.setCurrentProgram (4);
    const auto values = kweptest::parameterValues (processor);

    for (const int index : { 9, -1, INT_MIN, INT_MAX })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 4) << index;
        EXPECT_EQ (kweptest::parameterValues (processor), values) << index;
    }

    // The test pins the names as they are: negative indices give "Default", while indices past the
    // table give an empty name.
    EXPECT_EQ (processor.getProgramName (-1), "Default");
    EXPECT_EQ (processor.getProgramName (INT_MIN), "Default");
    EXPECT_EQ (processor.getProgramName (9), "");
    EXPECT_EQ (processor.getProgramName (INT_MAX), "");
}

// Choosing the program already current is not reapplied, so the edit to 10 ms survives. Going to 2
// and back applies program 3 again, so attack returns to its table value of 1.5.
TEST (Programs, ChoosingTheCurrentProgramAgainKeepsTheUsersEdits)
{
    kweptest::ProcessorHarness h;
    h.processor().setCurrentProgram (3);
    h.set (ids::attack, 10.0f);

    h.processor().setCurrentProgram (3);
    EXPECT_NEAR (h.get (ids::attack), 10.0f, plainTolerance);

    h.processor().setCurrentProgram (2);
    h.processor().setCurrentProgram (3);
    EXPECT_NEAR (h.get (ids::attack), 1.5f, plainTolerance);
}

// In Bottom Up mode the request is dropped entirely: the program stays at 0 and no value moves.
TEST (Programs, AreIgnoredInBottomUpMode)
{
    kweptest::ProcessorHarness h;
    h.set (ids::mode, 1.0f);
    const auto values = kweptest::parameterValues (h.processor());

    h.processor().setCurrentProgram (5);

    EXPECT_EQ (h.processor().getCurrentProgram(), 0);
    EXPECT_EQ (kweptest::parameterValues (h.processor()), values);
}

TEST (Programs, AProgramChangeIsOneUndoStep)
{
    QN48AudioProcessor processor;
    const auto defaults = kweptest::parameterValues (processor);

    // The commit is awaited before undoing, so that undo acts on the finished step rather than on
    // one still open.
    processor.setCurrentProgram (7);
    ASSERT_TRUE (kweptest::waitForUndoCommit (*processor.paramUndo));

    ASSERT_TRUE (processor.paramUndo->undo());
    EXPECT_EQ (kweptest::parameterValues (processor), defaults);
    // A second undo finding nothing shows that all nine parameter moves went into a single step.
    EXPECT_FALSE (processor.paramUndo->undo());
}

//==============================================================================
struct PresetRow
{
    int index;
    const char* name;
    float upRange, upRatio, upFocus, upRelease, upHpf, upMix;
    int colour;
};

std::ostream& operator<< (std::ostream& os, const PresetRow& r) { return os << "preset " << r.index; }

// Rows 0 to 7 follow the processor's upPresets() table, so 8 is the first index past it.
const PresetRow presetRows[] = {
    { -1, "Default", 8, 2, 30, 1000, 90, 100, 1 },
    { 0, "Snare Body", 9, 2.0f, 60, 1000, 120, 100, 0 },
    { 1, "Toms", 10, 2.0f, 70, 1000, 70, 100, 0 },
    { 2, "Ghost Notes", 8, 2.5f, -60, 150, 120, 100, 2 },
    { 3, "Clean Guitar", 8, 2.0f, 40, 1000, 90, 100, 1 },
    { 4, "Vocal", 6, 1.6f, 0, 1000, 100, 100, 1 },
    { 5, "Brass & Strings", 6, 1.8f, 20, 1000, 80, 100, 1 },
    { 6, "Bass", 8, 2.0f, 50, 1000, 0, 100, 0 },
    { 7, "Drum Bus Parallel", 10, 3.0f, 40, 1000, 100, 45, 0 },
};

class PresetRows : public ::testing::TestWithParam<PresetRow>
{
};

TEST_P (PresetRows, SetsItsSevenParametersInOrderAndNothingElse)
{
    const auto& row = GetParam();
    kweptest::ProcessorHarness h;
    // The program is chosen before switching to Bottom Up mode, because programs are ignored in
    // that mode.
    h.processor().setCurrentProgram (3);
    h.set (ids::mode, 1.0f);
    setBystanders (h);
    h.set (ids::upRange, 23.0f);
    h.set (ids::upRelease, 40.0f);
    h.set (ids::colour, 2.0f);
    h.set (ids::weight, 12.0f);

    if (row.index >= 0)
    {
        EXPECT_STREQ (QN48AudioProcessor::upPresets()[(size_t) row.index].name, row.name);
    }

    kweptest::GestureRecorder recorder (h.processor());
    h.processor().applyUpPreset (row.index);

    // upPreset keeps the applied index, -1 included.
    EXPECT_EQ (h.processor().upPreset.load(), row.index);

    const float expected[] = { row.upRange, row.upRatio, row.upFocus, row.upRelease, row.upHpf, row.upMix,
                               (float) row.colour };

    for (size_t i = 0; i < presetOrder.size(); ++i)
        EXPECT_NEAR (h.get (presetOrder[i].c_str()), expected[i], plainTolerance) << presetOrder[i];

    expectBystandersKept (h);
    EXPECT_NEAR (h.get (ids::weight), 12.0f, plainTolerance);
    EXPECT_EQ (h.get (ids::mode), 1.0f);
    // Applying a preset leaves the current program alone.
    EXPECT_EQ (h.processor().getCurrentProgram(), 3);

    EXPECT_EQ (recorder.gestureOrder(), presetOrder);
    EXPECT_TRUE (recorder.everyChangeInsideItsGesture());
}

INSTANTIATE_TEST_SUITE_P (Table, PresetRows, ::testing::ValuesIn (presetRows));

// An index past the table is still stored in upPreset, but no parameter moves.
TEST (UpPresets, AnIndexPastTheTableIsStoredAndChangesNothing)
{
    QN48AudioProcessor processor;
    processor.applyUpPreset (3);
    const auto values = kweptest::parameterValues (processor);

    for (const int index : { 8, 100 })
    {
        processor.applyUpPreset (index);
        EXPECT_EQ (processor.upPreset.load(), index);
        EXPECT_EQ (kweptest::parameterValues (processor), values);
    }
}

TEST (UpPresets, APresetChangeIsOneUndoStep)
{
    QN48AudioProcessor processor;
    const auto defaults = kweptest::parameterValues (processor);

    processor.applyUpPreset (2);
    ASSERT_TRUE (kweptest::waitForUndoCommit (*processor.paramUndo));

    ASSERT_TRUE (processor.paramUndo->undo());
    EXPECT_EQ (kweptest::parameterValues (processor), defaults);
    EXPECT_FALSE (processor.paramUndo->undo());
}

//==============================================================================
TEST (ModeSwitch, StartsTheNewModeFromDefaultsKeepingBypass)
{
    // A rate other than 48 kHz, so that the latency check against bu::lookaheadFor tests a
    // rate-dependent value.
    constexpr double rate = 96000.0;

    for (const int request : { 1, 2, -1 })
    {
        SCOPED_TRACE (request);
        kweptest::ProcessorHarness h;
        h.prepare (rate, 256);
        const auto topDownLatency = h.processor().getLatencySamples();

        kweptest::moveAwayFromDefaults (h.processor(), { ids::mode });
        h.processor().setCurrentProgram (3);
        h.processor().applyUpPreset (2);
        ASSERT_EQ (h.get (ids::bypass), 1.0f);

        kweptest::GestureRecorder recorder (h.processor());
        h.processor().switchMode (request);

        Ids expectedOrder;

        // Every parameter except bypass and mode is reset to its default, in getParameters()
        // order. The gesture for mode comes last, after all the resets.
        for (auto* parameter : h.processor().getParameters())
        {
            const auto id = kweptest::idOf (*parameter);

            if (id == ids::bypass || id == ids::mode)
                continue;

            expectedOrder.push_back (id);
            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
        }

        expectedOrder.push_back (ids::mode);
        EXPECT_EQ (recorder.gestureOrder(), expectedOrder);
        EXPECT_TRUE (recorder.everyChangeInsideItsGesture());

        EXPECT_EQ (h.get (ids::mode), 1.0f);
        EXPECT_EQ (h.get (ids::bypass), 1.0f);
        EXPECT_EQ (h.processor().getCurrentProgram(), 0);
        EXPECT_EQ (h.processor().upPreset.load(), -1);
        EXPECT_EQ (h.processor().getLatencySamples(), bu::lookaheadFor (rate));

        // Asking for the mode it is already in changes nothing.
        h.set (ids::upRange, 3.0f);
        // Moves upRange and the preset index off the values the switch just set, so that a second
        // switch which did anything would show.
        h.processor().applyUpPreset (4);
        const auto values = kweptest::parameterValues (h.processor());
        recorder.events.clear();

        h.processor().switchMode (request);

        EXPECT_EQ (kweptest::parameterValues (h.processor()), values);
        EXPECT_EQ (h.processor().upPreset.load(), 4);
        EXPECT_TRUE (recorder.events.empty());

        // Back to Top Down: upRange returns to 8, the Default preset's value, and the preset index
        // returns to -1.
        h.processor().switchMode (0);
        EXPECT_EQ (h.get (ids::mode), 0.0f);
        EXPECT_EQ (h.get (ids::upRange), 8.0f);
        EXPECT_EQ (h.processor().upPreset.load(), -1);
        EXPECT_EQ (h.processor().getLatencySamples(), topDownLatency);
    }
}

TEST (ModeSwitch, IsOneUndoStep)
{
    QN48AudioProcessor processor;
    // The moves are committed as their own step before the switch, so the undo below acts on the
    // switch alone and must give back exactly these values.
    const auto before = kweptest::moveAwayFromDefaults (processor, { ids::mode });
    ASSERT_TRUE (kweptest::waitForUndoCommit (*processor.paramUndo));

    processor.switchMode (1);
    ASSERT_TRUE (kweptest::waitForUndoCommit (*processor.paramUndo));

    ASSERT_TRUE (processor.paramUndo->undo());
    EXPECT_EQ (kweptest::parameterValues (processor), before);
    EXPECT_FALSE (processor.paramUndo->undo());
}
} // namespace
