#pragma once

#include "processor/engine/HalfBandOversampler.h"

#include <memory>

namespace td
{
// The number of 2x stages the Weight stage oversamples by at a rate: two (4x) up to 60 kHz,
// one above, where the rate alone leaves the saturation's harmonics room.
int oversamplingStagesFor (double sampleRate);

// The stereo oversampler of the Weight stage (JUCE's half-band polyphase IIR at its best
// quality, with an integer latency, to the bit), prepared and reset for sub-blocks of one grid
// period.
std::unique_ptr<HalfBandOversampler> makeOversampler (int stages);
} // namespace td
