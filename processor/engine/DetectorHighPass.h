#pragma once

#include "processor/engine/Biquad.h"
#include "processor/engine/FilterDesign.h"

#include <cmath>

// The high-pass in front of a level detector, on both channels of its Biquad. It is in use from
// 1 Hz up. It is redesigned only when the setting moved by more than half a hertz, and keeps
// its running state, so that a sweep of the knob neither clicks nor redesigns every block.
struct DetectorHighPass
{
    static constexpr float lowestHz = 1.0f;
    static constexpr float hysteresisHz = 0.5f;

    void reset()
    {
        filter.reset();
        frequency = -1.0f;
    }

    bool inUse() const { return frequency >= lowestHz; }

    void follow (double rate, float hz)
    {
        if (std::abs (hz - frequency) <= hysteresisHz)
            return;

        frequency = hz;

        if (inUse())
            filter.setCoefficients (filters::highPass (rate, hz, filters::butterworthDivisor));
    }

    Biquad filter;
    float frequency = -1.0f; // the setting the filter was designed for; below lowestHz, off
};
