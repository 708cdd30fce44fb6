#pragma once

#include "processor/engine/Biquad.h"

// Two Biquads on both channels, held in the four lanes of one vector register: lanes 0 and 1
// the first filter's left and right, lanes 2 and 3 the second's. One set of operations steps
// all four, with every coefficient already in its lanes. The operations are those of
// Biquad::process lane by lane, so each channel's result is the same to the bit.
struct BiquadLanes
{
    using Lanes = float __attribute__ ((vector_size (16)));

    BiquadLanes (const Biquad& first, const Biquad& second)
        : b0 { first.b0, first.b0, second.b0, second.b0 }, b1 { first.b1, first.b1, second.b1, second.b1 },
          b2 { first.b2, first.b2, second.b2, second.b2 }, a1 { first.a1, first.a1, second.a1, second.a1 },
          a2 { first.a2, first.a2, second.a2, second.a2 }, s1 { first.s1[0], first.s1[1], second.s1[0], second.s1[1] },
          s2 { first.s2[0], first.s2[1], second.s2[0], second.s2[1] }
    {
    }

    // Hands the state back to the records; a mono stream runs its channel in the left lanes
    // and keeps the records' right channel.
    void storeIn (Biquad& first, Biquad& second, bool rightToo) const
    {
        first.s1[0] = s1[0];
        first.s2[0] = s2[0];
        second.s1[0] = s1[2];
        second.s2[0] = s2[2];

        if (rightToo)
        {
            first.s1[1] = s1[1];
            first.s2[1] = s2[1];
            second.s1[1] = s1[3];
            second.s2[1] = s2[3];
        }
    }

    Lanes step (Lanes x) { return biquadStep (x, b0, b1, b2, a1, a2, s1, s2); }

    // A step in which the first and the second filter move only where told: the lanes of one
    // that does not move keep their state. In a chain whose second filter runs a sample behind
    // the first, only one of them has a sample at the chain's ends.
    Lanes stepWhere (Lanes x, bool firstMoves, bool secondMoves)
    {
        using Moves = int __attribute__ ((vector_size (16)));
        const auto first = firstMoves ? -1 : 0;
        const auto second = secondMoves ? -1 : 0;
        const Moves moves { first, first, second, second };
        const auto before1 = s1, before2 = s2;
        const auto y = step (x);
        s1 = moves ? s1 : before1;
        s2 = moves ? s2 : before2;
        return y;
    }

protected:
    Lanes b0, b1, b2, a1, a2;
    Lanes s1, s2;
};

// Two Biquads in series on both channels, in the lanes of BiquadLanes. The second filter
// runs one sample behind the first, taking what the first made a step before, so that one
// step moves both.
struct SeriesBiquads : BiquadLanes
{
    using BiquadLanes::BiquadLanes;

    // Runs n samples (at least one) of a stereo signal through both filters: inputs and
    // outputs are given by sample index, input (i) as {left, right, any, any} and
    // output (i, {left, right}) taking the second filter's result.
    template <typename Input, typename Output>
    void run (int n, Input&& input, Output&& output)
    {
        // The first sample enters the first filter alone: the second's lanes keep their state.
        auto y = stepWhere (input (0), true, false);

        for (int i = 1; i < n; ++i)
        {
            y = step (__builtin_shuffle (input (i), y, Mask { 0, 1, 4, 5 }));
            output (i - 1, y[2], y[3]);
        }

        // The last sample leaves the second filter alone: the first's lanes keep their state.
        y = stepWhere (__builtin_shuffle (y, Mask { 0, 1, 0, 1 }), false, true);
        output (n - 1, y[2], y[3]);
    }

private:
    using Mask = int __attribute__ ((vector_size (16)));
};
