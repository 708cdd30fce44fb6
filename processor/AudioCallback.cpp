#include "processor/QN48AudioProcessor.h"

#include "processor/engine/TopDownOversampler.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// Marks the end of prepareToPlay on every way out of it, exceptions included.
struct PrepMark
{
    explicit PrepMark (kwepdiag::StartupTrace* t) : trace (t) {}
    ~PrepMark()
    {
        if (trace != nullptr)
            trace->mark ("prepareToPlay done");
    }

    kwepdiag::StartupTrace* trace;
};

bool isNonFinite (float sample)
{
    // All exponent bits set: an infinity or a NaN. Tested on the bits so that no compiler
    // setting can fold the test away.
    std::uint32_t bits;
    std::memcpy (&bits, &sample, sizeof (bits));
    return (bits & 0x7f800000u) == 0x7f800000u;
}

void replaceNonFiniteWithZero (float* samples, int numSamples)
{
    // Every sample is written back, so that the loop runs on several samples at once.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = isNonFinite (samples[i]) ? 0.0f : samples[i];
}
} // namespace

bu::Params QN48AudioProcessor::bottomUpParams() const
{
    bu::Params p;
    p.input = inputValue->load();
    p.output = outputValue->load();
    p.gainModeOn = gainModeValue->load() > 0.5f;
    p.upThreshold = upThresholdValue->load();
    p.upFloor = upFloorValue->load();
    p.upRange = upRangeValue->load();
    p.upRatio = upRatioValue->load();
    p.upFocus = upFocusValue->load();
    p.upRelease = upReleaseValue->load();
    p.upHpf = upHpfValue->load();
    p.upMix = upMixValue->load() * 0.01f;
    p.colour = juce::jlimit (0, 2, static_cast<int> (colourValue->load()));
    p.idle = bypassed() || compressValue->load() < 0.5f;
    return p;
}

bool QN48AudioProcessor::bypassed() const
{
    return bypassValue->load() > 0.5f || hostBypass.load (std::memory_order_relaxed);
}

void QN48AudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    trace->mark ("prepareToPlay " + juce::String (newSampleRate) + " Hz, block "
                 + juce::String (maximumExpectedSamplesPerBlock));
    const PrepMark prepMark (trace.get());

    sampleRate = newSampleRate;
    subBlockLength = kwep::gridLength;
    oversamplingStages = td::oversamplingStagesFor (newSampleRate);
    oversampler = td::makeOversampler (oversamplingStages);

    topDownLatency = static_cast<int> (std::lround (oversampler->getLatencyInSamples()));

    engine.prepare (sampleRate, bottomUpParams());
    bottomUpPhase = 0;

    activeMode = isBottomUp() ? 1 : 0;
    reportLatency();

    learnRemaining = 0;
    learnActive.store (false);

    prepareTopDown();
    firstBlockPending = true;
}

void QN48AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    hostBypass.store (false, std::memory_order_relaxed);
    processAudio (buffer);
}

void QN48AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    hostBypass.store (true, std::memory_order_relaxed);
    processAudio (buffer);
}

void QN48AudioProcessor::processAudio (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;
    const TraceTimer traceTimer { *this, buffer.getNumSamples(),
                                  static_cast<juce::uint64> (juce::Time::getHighResolutionTicks()) };

    const auto channels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    if (channels <= 0 || numSamples <= 0 || oversampler == nullptr)
        return;

    // A host may restore a session or choose a program after the preparation and before the
    // first block: JUCE's LV2 client prepares inside instantiate, before any restore, and a
    // VST3 host may set a state between activating and processing. Such settings apply at once,
    // as if prepared with, instead of gliding there from those of the preparation.
    if (std::exchange (firstBlockPending, false))
        startFromCurrentSettings();

    for (int ch = 0; ch < juce::jmin (channels, 2); ++ch)
        replaceNonFiniteWithZero (buffer.getWritePointer (ch), numSamples);

    const auto bottomUp = isBottomUp();

    if (activeMode != static_cast<int> (bottomUp))
    {
        // The engine was sized in prepareToPlay; here it is only cleared, so that no lift,
        // envelope or histogram count from before the stretch in the other mode survives.
        if (bottomUp)
        {
            engine.reset (bottomUpParams());
            bottomUpPhase = 0;
        }
        else
        {
            dryPath.clearDry();
        }

        activeMode = static_cast<int> (bottomUp);
        latencySetter.triggerAsyncUpdate();
    }

    if (bottomUp)
        processBottomUp (buffer, channels, numSamples);
    else
        processTopDown (buffer, channels, numSamples);

    for (int ch = juce::jmin (channels, 2); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}
