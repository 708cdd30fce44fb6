#pragma once

#include <cstdint>
#include <cstring>

// Logarithm and exponential for the per-sample paths of the engines: inline, branch-free
// and without a library call, so that a sample loop keeps its state in registers. Both are
// polynomial fits on the reduced range, accurate to a few millionths (about 1e-5 dB).
namespace kwep
{
// log2(x) for a positive normal x, to within 2e-6.
inline float log2Approx (float x)
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));

    // Split x into 2^e times a mantissa m in [sqrt(1/2), sqrt(2)), where the fit is made.
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
    const auto e = (bits - sqrtHalfBits) >> 23;
    const auto mantissaBits = bits - static_cast<std::int32_t> (static_cast<std::uint32_t> (e) << 23);
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    // log2(1 + u) = u q(u)
    const auto u = m - 1.0f;
    const auto q = 1.44269645f
                 + u * (-0.721364021f
                 + u * (0.480629146f
                 + u * (-0.359350652f
                 + u * (0.295633614f
                 + u * (-0.269506276f
                 + u * 0.172128737f)))));
    return static_cast<float> (e) + u * q;
}

// 2^x for |x| below 126, to within 1e-7 of the value; 2^0 is exactly 1.
inline float exp2Approx (float x)
{
    // x = i + f with i the whole part rounded down and f in [0, 1).
    auto i = static_cast<std::int32_t> (x);
    i -= x < static_cast<float> (i) ? 1 : 0;
    const auto f = x - static_cast<float> (i);

    // 2^f = 1 + f r(f): exactly 1 at f = 0, so that 0 dB is a gain of exactly 1.
    const auto p = 1.0f + f * (0.693147182f
                         + f * (0.240227222f
                         + f * (0.0554959364f
                         + f * (0.00965244044f
                         + f * (0.00126893516f
                         + f * 0.000208291953f)))));

    std::int32_t bits;
    std::memcpy (&bits, &p, sizeof (bits));
    bits += static_cast<std::int32_t> (static_cast<std::uint32_t> (i) << 23);
    float result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

// 20 log10(x) of a positive normal x, through log2Approx: within about 1.2e-5 dB.
inline float decibelsOf (float linear)
{
    constexpr float dbPerOctave = 6.0205999133f; // 20 log10(2)
    return dbPerOctave * log2Approx (linear);
}

// 10^(dB/20), through exp2Approx: within 1.5e-7 of the value; 0 dB is exactly 1.
inline float gainOfDecibels (float db)
{
    constexpr float octavesPerDb = 0.1660964047f; // 1 / 20 log10(2)
    return exp2Approx (octavesPerDb * db);
}
} // namespace kwep
