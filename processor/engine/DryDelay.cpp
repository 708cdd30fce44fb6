#include "processor/engine/DryDelay.h"

#include <algorithm>
#include <cstring>

namespace td
{
namespace
{
// One line over n samples: the line's samples come out first, then the input; what the line
// keeps is the last `length` of the two together. Whole copies instead of a ring, so that a
// block costs a few moves and no test per sample.
void delayLine (std::vector<float>& line, int length, const float* in, float* out, int n)
{
    const auto fromLine = std::min (n, length);
    std::memcpy (out, line.data(), sizeof (float) * static_cast<size_t> (fromLine));
    std::memcpy (out + fromLine, in, sizeof (float) * static_cast<size_t> (n - fromLine));

    if (n >= length)
    {
        std::memcpy (line.data(), in + n - length, sizeof (float) * static_cast<size_t> (length));
    }
    else
    {
        std::memmove (line.data(), line.data() + n, sizeof (float) * static_cast<size_t> (length - n));
        std::memcpy (line.data() + length - n, in, sizeof (float) * static_cast<size_t> (n));
    }
}
} // namespace

void DryDelay::prepare (int latency, float inputGain)
{
    length = std::max (0, latency);
    const auto size = static_cast<size_t> (std::max (1, length));
    dryDelay[0].assign (size, 0.0f);
    dryDelay[1].assign (size, 0.0f);
    gainDelay.assign (size, inputGain);
}

void DryDelay::holdGain (float inputGain)
{
    std::fill (gainDelay.begin(), gainDelay.end(), inputGain);
}

void DryDelay::clearDry()
{
    std::fill (dryDelay[0].begin(), dryDelay[0].end(), 0.0f);
    std::fill (dryDelay[1].begin(), dryDelay[1].end(), 0.0f);
}

void DryDelay::run (const float* inL, const float* inR, const float* gain, float* dryL, float* dryR,
                    float* delayedGain, int n)
{
    delayLine (dryDelay[0], length, inL, dryL, n);
    delayLine (dryDelay[1], length, inR, dryR, n);
    delayLine (gainDelay, length, gain, delayedGain, n);
}
} // namespace td
