/*
 * Drives one processor through host calls in the order a host uses them. The constructor fixes
 * matching mono or stereo input and output buses, and prepare hands over rate and block size
 * before any audio. set and get reach parameters through the state tree. process slices
 * per-channel sample vectors into blocks, runs each through the processor and writes the result
 * back in place. processCopies and bottomUpHarness build on these, and bottomUpHarness sets the
 * mode before prepare.
 */
#include "tests/support/ProcessorHarness.h"

#include "processor/ParameterIds.h"

namespace kweptest
{
ProcessorHarness::ProcessorHarness (int numChannels)
    : proc (std::make_unique<QN48AudioProcessor>()), channels (numChannels)
{
    // Any count other than 1 gets stereo buses, while channels keeps the count as given.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    proc->setBusesLayout (layout);
}

void ProcessorHarness::prepare (double sampleRate, int blockSize)
{
    preparedBlockSize = blockSize;
    // The details go in first so getSampleRate and getBlockSize already report them inside
    // prepareToPlay, as with a host.
    proc->setRateAndBufferSizeDetails (sampleRate, blockSize);
    proc->prepareToPlay (sampleRate, blockSize);
}

juce::RangedAudioParameter& ProcessorHarness::parameter (const char* parameterId) const
{
    auto* p = proc->apvts.getParameter (parameterId);
    jassert (p != nullptr);
    return *p;
}

void ProcessorHarness::set (const char* parameterId, float plainValue)
{
    auto& p = parameter (parameterId);
    // convertTo0to1 maps the plain value into the parameter's own range; the notifying setter then
    // reaches listeners as a host's change would.
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

float ProcessorHarness::get (const char* parameterId) const
{
    return proc->apvts.getRawParameterValue (parameterId)->load();
}

void ProcessorHarness::process (std::vector<Signal>& signal, int blockSize)
{
    // The first channel's length sets how many samples run, so every channel must be at least that
    // long; an empty vector runs no block.
    const auto total = signal.empty() ? 0 : static_cast<int> (signal.front().size());
    juce::AudioBuffer<float> buffer (static_cast<int> (signal.size()), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        // The last block takes what is left: 1000 samples at 512 give blocks of 512 and 488.
        const auto n = juce::jmin (blockSize, total - start);
        // avoidReallocating keeps the allocation, so shrinking the visible length per block costs
        // nothing on the audio path.
        buffer.setSize (static_cast<int> (signal.size()), n, false, false, true);

        for (size_t ch = 0; ch < signal.size(); ++ch)
            buffer.copyFrom (static_cast<int> (ch), 0, signal[ch].data() + start, n);

        // Read per block, so a change to hostBypass takes effect at the next block.
        if (hostBypass)
            proc->processBlockBypassed (buffer, midi);
        else
            proc->processBlock (buffer, midi);

        // The output overwrites the same span of the input, so the vectors end holding processed
        // audio.
        for (size_t ch = 0; ch < signal.size(); ++ch)
            std::copy (buffer.getReadPointer (static_cast<int> (ch)),
                       buffer.getReadPointer (static_cast<int> (ch)) + n,
                       signal[ch].begin() + start);
    }
}

std::vector<Signal> ProcessorHarness::processCopies (const Signal& input, int blockSize)
{
    std::vector<Signal> signal (static_cast<size_t> (channels), input);
    process (signal, blockSize);
    return signal;
}

std::unique_ptr<ProcessorHarness> bottomUpHarness (int channels, double sampleRate, int blockSize)
{
    auto harness = std::make_unique<ProcessorHarness> (channels);
    harness->set (qn48::ids::mode, 1.0f);
    harness->prepare (sampleRate, blockSize);
    return harness;
}
} // namespace kweptest
