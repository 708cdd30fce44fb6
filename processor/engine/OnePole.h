#pragma once

#include <cmath>

namespace kwep
{
// The coefficient of a one-pole follower with a time constant in seconds: exp(-1 / (seconds x
// rate)). A follower that moves once per samplesPerStep samples takes that many per step.
inline float onePoleCoefficient (double seconds, double rate, double samplesPerStep = 1.0)
{
    return static_cast<float> (std::exp (-samplesPerStep / (seconds * rate)));
}
} // namespace kwep
