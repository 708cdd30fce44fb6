#pragma once

#include "processor/QN48AudioProcessor.h"
#include "tests/support/Signals.h"

#include <memory>

namespace kweptest
{
// One processor driven the way a host drives it: a bus layout, prepareToPlay, parameter
// changes through the host interface, and a stream cut into blocks.
class ProcessorHarness
{
public:
    explicit ProcessorHarness (int numChannels = 2);

    void prepare (double sampleRate, int blockSize = 512);

    // Sets a parameter to a plain value as a host would (normalised, notifying).
    void set (const char* parameterId, float plainValue);
    float get (const char* parameterId) const;
    juce::RangedAudioParameter& parameter (const char* parameterId) const;

    // Runs the blocks from now on through processBlockBypassed, as a host's own bypass does,
    // or through processBlock again.
    void setHostBypass (bool bypassed) { hostBypass = bypassed; }

    // Processes the channels in place, cut into blocks of blockSize samples.
    void process (std::vector<Signal>& channels, int blockSize);

    // Convenience: processes a mono signal copied to every channel; returns the channels.
    std::vector<Signal> processCopies (const Signal& input, int blockSize);

    QN48AudioProcessor& processor() { return *proc; }
    int channelCount() const { return channels; }

private:
    std::unique_ptr<QN48AudioProcessor> proc;
    int channels;
    int preparedBlockSize = 512;
    bool hostBypass = false;
};

// A harness in Bottom Up mode from its first block: the mode is set before prepareToPlay, so
// no Top Down block runs first.
std::unique_ptr<ProcessorHarness> bottomUpHarness (int channels = 2, double sampleRate = 48000.0, int blockSize = 512);
} // namespace kweptest
