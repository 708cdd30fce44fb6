// What a host sees of the processor before any audio: buses, answers, input cleaning.
#include "tests/support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set in, out;
    bool accepted;
};

// A side whose set is disabled gets no bus at all, so the "none" rows check a missing bus rather
// than one with zero channels.
juce::AudioProcessor::BusesLayout makeLayout (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;

    if (! in.isDisabled())
        layout.inputBuses.add (in);

    if (! out.isDisabled())
        layout.outputBuses.add (out);

    return layout;
}

TEST (ProcessorBuses, AcceptsMonoOrStereoTheSameOnBothSides)
{
    // Only mono/mono and stereo/stereo may pass. Mixed widths, more than two channels and a
    // missing bus on either side are refused.
    const LayoutCase cases[] = {
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono/stereo", Set::mono(), Set::stereo(), false },
        { "stereo/mono", Set::stereo(), Set::mono(), false },
        { "quad/quad", Set::quadraphonic(), Set::quadraphonic(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
        { "none/none", Set::disabled(), Set::disabled(), false },
        { "none/stereo", Set::disabled(), Set::stereo(), false },
    };

    QN48AudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted) << c.name;
}

TEST (ProcessorBuses, DeclaresStereoInputAndOutputByDefault)
{
    QN48AudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorAnswers, HostQueriesBeforePreparation)
{
    QN48AudioProcessor processor;
    EXPECT_EQ (processor.getName(), "KWEP Compressor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // Nine programs, so program numbers run from 0 to 8, which matches the clamping expected of
    // restored state.
    EXPECT_EQ (processor.getNumPrograms(), 9);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.uiWidth.load(), 0);
    EXPECT_EQ (processor.upPreset.load(), -1);

    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (bypass)->getParameterID(), "bypass");

    // Renaming is ignored: program 0 keeps the name "Default".
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (ProcessorAudio, BlockBeforePreparationIsLeftUntouched)
{
    QN48AudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 5, 0.25f);
    juce::MidiBuffer midi;

    // Before prepare, the block is passed through as it is, and even a NaN sample is not cleaned.
    processor.processBlock (buffer, midi);

    EXPECT_TRUE (std::isnan (buffer.getSample (0, 3)));
    EXPECT_EQ (buffer.getSample (1, 5), 0.25f);
}

// Non-finite samples in the first two channels are read as silence: the output is the one
// that zeros at the same places give, and it is finite.
TEST (ProcessorAudio, NonFiniteInputIsProcessedAsZero)
{
    constexpr int length = 4096;
    // Five non-finite kinds: NaN of both signs, both infinities and a signalling NaN.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::signaling_NaN() };

    for (int channels : { 1, 2 })
    {
        // Two harnesses with identical settings and identical tones, so only the corrupted samples
        // differ between them.
        kweptest::ProcessorHarness dirty (channels), clean (channels);
        dirty.prepare (48000.0, 256);
        clean.prepare (48000.0, 256);

        auto tone = kweptest::sine (440.0, 48000.0, 0.5f, length);
        std::vector<kweptest::Signal> dirtyIn (static_cast<size_t> (channels), tone);
        std::vector<kweptest::Signal> cleanIn (static_cast<size_t> (channels), tone);

        // Every 37th sample of every channel is replaced, cycling through bad by (i / 37) % 5. For
        // example, i = 74 takes index 2, positive infinity. The clean input gets 0 at the same
        // place.
        for (int i = 0; i < length; i += 37)
            for (size_t ch = 0; ch < dirtyIn.size(); ++ch)
            {
                dirtyIn[ch][(size_t) i] = bad[(size_t) (i / 37) % std::size (bad)];
                cleanIn[ch][(size_t) i] = 0.0f;
            }

        // process writes its output back into the vectors, so after it returns they hold what each
        // processor produced.
        dirty.process (dirtyIn, 256);
        clean.process (cleanIn, 256);

        for (size_t ch = 0; ch < dirtyIn.size(); ++ch)
            for (int i = 0; i < length; ++i)
            {
                ASSERT_TRUE (std::isfinite (dirtyIn[ch][(size_t) i])) << "channel " << ch << " sample " << i;
                // Equality must be exact, so each non-finite sample has to act exactly like 0
                // throughout the processing, not merely stay bounded.
                ASSERT_EQ (dirtyIn[ch][(size_t) i], cleanIn[ch][(size_t) i]) << "channel " << ch << " sample " << i;
            }
    }
}

TEST (ProcessorAudio, ChannelsBeyondTheProcessedOnesAreCleared)
{
    kweptest::ProcessorHarness harness (2);
    harness.prepare (48000.0, 128);

    // The buffer has one channel more than the two the harness was created with.
    juce::AudioBuffer<float> buffer (3, 128);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 128; ++i)
            buffer.setSample (ch, i, 0.1f);

    // The NaN in the extra channel must be cleared along with the rest of that channel.
    buffer.setSample (2, 7, std::numeric_limits<float>::quiet_NaN());
    juce::MidiBuffer midi;
    harness.processor().processBlock (buffer, midi);

    // Every sample of the third channel must come out as exactly zero.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (buffer.getSample (2, i), 0.0f) << i;
}
} // namespace
