#pragma once

#include "processor/engine/Biquad.h"

// A left and right sample as one value, held in one vector register: a stereo filter then
// costs one set of operations for both channels instead of two.
using StereoSample = float __attribute__ ((vector_size (8)));

// Both channels of a Biquad stepped together. A sample loop takes the record's coefficients and
// state into one of these and hands the state back at its end. The operations are those of
// Biquad::process lane by lane, so each channel's result is the same to the bit.
struct StereoBiquad
{
    explicit StereoBiquad (const Biquad& f)
        : b0 (f.b0), b1 (f.b1), b2 (f.b2), a1 (f.a1), a2 (f.a2), s1 { f.s1[0], f.s1[1] }, s2 { f.s2[0], f.s2[1] }
    {
    }

    // Channel 0 of two records with the same coefficients side by side: two signals that one
    // filter design serves, each with its own state.
    StereoBiquad (const Biquad& left, const Biquad& right)
        : b0 (left.b0), b1 (left.b1), b2 (left.b2), a1 (left.a1), a2 (left.a2), s1 { left.s1[0], right.s1[0] },
          s2 { left.s2[0], right.s2[0] }
    {
    }

    void storeStateIn (Biquad& f) const
    {
        f.s1[0] = s1[0];
        f.s1[1] = s1[1];
        f.s2[0] = s2[0];
        f.s2[1] = s2[1];
    }

    // Hands each lane's state back to channel 0 of the record it came from.
    void storeStatesIn (Biquad& left, Biquad& right) const
    {
        left.s1[0] = s1[0];
        left.s2[0] = s2[0];
        right.s1[0] = s1[1];
        right.s2[0] = s2[1];
    }

    StereoSample process (StereoSample x) { return biquadStep (x, b0, b1, b2, a1, a2, s1, s2); }

    float b0, b1, b2, a1, a2;
    StereoSample s1, s2;
};
