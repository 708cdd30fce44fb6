#pragma once

// The engines' one second-order filter: five coefficients (a0 normalised to 1) and
// transposed-direct-form-II state for two channels. A filter used on one signal only
// runs on channel 0.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// One transposed-direct-form-II step, on a float or on vector lanes (with coefficients as
// floats or already in lanes): the one formula every biquad of the engines runs, so that the
// vector forms give each channel exactly what Biquad::process gives.
template <typename T, typename Coefficient>
T biquadStep (T x, Coefficient b0, Coefficient b1, Coefficient b2, Coefficient a1, Coefficient a2, T& s1, T& s2)
{
    const T y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
}

struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1[2] {};
    float s2[2] {};

    // Takes new coefficients (stored as float); the state is kept, so a filter can be
    // retuned while it runs.
    void setCoefficients (const BiquadCoefficients& c)
    {
        b0 = static_cast<float> (c.b0);
        b1 = static_cast<float> (c.b1);
        b2 = static_cast<float> (c.b2);
        a1 = static_cast<float> (c.a1);
        a2 = static_cast<float> (c.a2);
    }

    void reset()
    {
        s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;
    }

    float process (float x, int channel)
    {
        return biquadStep (x, b0, b1, b2, a1, a2, s1[channel], s2[channel]);
    }
};
