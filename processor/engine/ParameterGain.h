#pragma once

#include <algorithm>
#include <cmath>

namespace kwep
{
// The linear gain of a dB parameter: 10^(dB/20), and silence at -100 dB and below.
inline float parameterGain (float db)
{
    constexpr float silenceDb = -100.0f;
    return db > silenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

// The gain that undoes an input gain. A gain of 1e-4 or less is undone by 10000, so that a
// silenced input never asks for an unbounded one.
inline float undoingGain (float gain)
{
    constexpr float smallestGain = 1.0e-4f;
    return 1.0f / std::max (gain, smallestGain);
}
} // namespace kwep
