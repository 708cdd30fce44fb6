#pragma once

#include <cmath>

namespace kwep
{
// The linear gain of a dB parameter: 10^(dB/20), and silence at -100 dB and below.
inline float parameterGain (float db)
{
    constexpr float silenceDb = -100.0f;
    return db > silenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}
} // namespace kwep
