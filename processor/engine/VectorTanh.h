#pragma once

#include "processor/engine/VectorClones.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace td
{
// Eight floats in one value: the compiler runs each operation on all of them at once, in one
// AVX register or two SSE ones. Every operation is the scalar one lane by lane, so a lane
// gives exactly what the same code gives on a float.
using Floats8 = float __attribute__ ((vector_size (32)));

// Sixteen floats: one AVX-512 register, or several narrower ones.
using Floats16 = float __attribute__ ((vector_size (64)));

// The functions below take and return Floats8 by value. They are always inlined into their
// caller (see VectorClones.h), so the calling convention GCC warns about is never used.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tanhDetail
{
// The unsigned and signed integers of the same shape as a float or a Floats8, for the bit
// operations.
template <typename F>
struct BitsOfType
{
    using type = std::uint32_t;
    using signedType = std::int32_t;
};

template <>
struct BitsOfType<Floats8>
{
    using type = std::uint32_t __attribute__ ((vector_size (32)));
    using signedType = std::int32_t __attribute__ ((vector_size (32)));
};

template <>
struct BitsOfType<Floats16>
{
    using type = std::uint32_t __attribute__ ((vector_size (64)));
    using signedType = std::int32_t __attribute__ ((vector_size (64)));
};

template <typename F>
using Bits = typename BitsOfType<F>::type;

template <typename F>
using SignedBits = typename BitsOfType<F>::signedType;

template <typename F>
KWEP_LANE_INLINE Bits<F> bitsOf (F f)
{
    Bits<F> b;
    std::memcpy (&b, &f, sizeof (b));
    return b;
}

template <typename F>
KWEP_LANE_INLINE F floatOf (Bits<F> b)
{
    F f;
    std::memcpy (&f, &b, sizeof (f));
    return f;
}

// All bits set where v is negative. Selections go through masks rather than comparisons, so
// that the same code serves a float and a vector.
template <typename F>
KWEP_LANE_INLINE Bits<F> negativeMask (F v)
{
    // The arithmetic shift spreads the sign bit over the lane.
    return (Bits<F>) ((SignedBits<F>) bitsOf (v) >> 31);
}

template <typename F>
KWEP_LANE_INLINE F pick (Bits<F> mask, F ifSet, F otherwise)
{
    return floatOf<F> ((bitsOf (ifSet) & mask) | (bitsOf (otherwise) & ~mask));
}

// Whether v is negative in every lane, and in none.
KWEP_LANE_INLINE bool allNegative (float v) { return bitsOf (v) >> 31 != 0; }
KWEP_LANE_INLINE bool noneNegative (float v) { return bitsOf (v) >> 31 == 0; }

// One bit per lane, set where the lane is negative.
KWEP_LANE_INLINE std::uint32_t negativeLanes (Floats8 v)
{
#if defined(__SSE2__)
    __m128 halves[2];
    std::memcpy (halves, &v, sizeof (halves));
    return static_cast<std::uint32_t> (_mm_movemask_ps (halves[0]) | (_mm_movemask_ps (halves[1]) << 4));
#else
    const auto signs = bitsOf (v) >> 31;
    std::uint32_t lanes = 0;

    for (int i = 0; i < 8; ++i)
        lanes |= signs[i] << i;

    return lanes;
#endif
}

KWEP_LANE_INLINE std::uint32_t negativeLanes (Floats16 v)
{
    Floats8 halves[2];
    std::memcpy (halves, &v, sizeof (halves));
    return negativeLanes (halves[0]) | (negativeLanes (halves[1]) << 8);
}

KWEP_LANE_INLINE bool allNegative (Floats8 v) { return negativeLanes (v) == 0xffu; }
KWEP_LANE_INLINE bool noneNegative (Floats8 v) { return negativeLanes (v) == 0u; }
KWEP_LANE_INLINE bool allNegative (Floats16 v) { return negativeLanes (v) == 0xffffu; }
KWEP_LANE_INLINE bool noneNegative (Floats16 v) { return negativeLanes (v) == 0u; }

constexpr float saturatedAbove = 10.0f;
constexpr float polynomialBelow = 0.55f;

// tanh(a) for 0 <= a < 0.55: the odd Taylor polynomial through a^17.
template <typename F>
KWEP_LANE_INLINE F smallTanh (F a)
{
    const F z = a * a;
    F p = z * (6404582.0f / 10854718875.0f) - 929569.0f / 638512875.0f;
    p = p * z + 21844.0f / 6081075.0f;
    p = p * z - 1382.0f / 155925.0f;
    p = p * z + 62.0f / 2835.0f;
    p = p * z - 17.0f / 315.0f;
    p = p * z + 2.0f / 15.0f;
    p = p * z - 1.0f / 3.0f;
    return a + a * z * p;
}

// tanh(a) for 0.55 <= a <= 10: 1 - 2 / (1 + e^2a), whose subtraction is exact there.
template <typename F>
KWEP_LANE_INLINE F largeTanh (F a)
{
    // e^y = 2^k e^r with |r| <= ln(2) / 2: k is rounded by adding 1.5 x 2^23, which leaves it
    // in the low bits of the sum; ln(2) is split in two so that k ln(2) is exact enough.
    constexpr float roundingShift = 12582912.0f;
    constexpr float log2e = 1.44269504088896341f;
    constexpr float ln2High = 0.693145751953125f;
    constexpr float ln2Low = 1.42860682030941723212e-6f;

    const F y = 2.0f * a;
    const F shifted = y * log2e + roundingShift;
    const F k = shifted - roundingShift;
    const F r = (y - k * ln2High) - k * ln2Low;
    F e = r * (1.0f / 40320.0f) + 1.0f / 5040.0f;
    e = r * e + 1.0f / 720.0f;
    e = r * e + 1.0f / 120.0f;
    e = r * e + 1.0f / 24.0f;
    e = r * e + 1.0f / 6.0f;
    e = r * e + 0.5f;
    e = r * e + 1.0f;
    e = r * e + 1.0f;
    const F twoToK = floatOf<F> ((bitsOf (shifted) + 127u) << 23);
    return 1.0f - 2.0f / (e * twoToK + 1.0f);
}
} // namespace tanhDetail

// tanh of a float or of each lane of a Floats8, within 1.5 units in the last place over the
// whole range. Below 0.55 an odd Taylor polynomial keeps the relative accuracy of small
// values; above it the exponential form. From |x| = 10 on the result is +-1. Only the form
// that some lane needs is computed: the samples of a stretch of audio mostly lie on one side.
template <typename F>
KWEP_LANE_INLINE F tanhLanes (F x)
{
    using namespace tanhDetail;

    const auto sign = bitsOf (x) & 0x80000000u;
    const F ax = floatOf<F> (bitsOf (x) & 0x7fffffffu);
    const F a = pick<F> (negativeMask<F> (ax - saturatedAbove), ax, F {} + saturatedAbove);
    const F belowPolynomial = a - polynomialBelow;

    F t;

    if (allNegative (belowPolynomial))
        t = smallTanh (a);
    else if (noneNegative (belowPolynomial))
        t = largeTanh (a);
    else
        t = pick<F> (negativeMask<F> (belowPolynomial), smallTanh (a), largeTanh (a));

    return floatOf<F> (bitsOf (t) | sign);
}

inline float tanhOf (float x)
{
    return tanhLanes (x);
}

#pragma GCC diagnostic pop

// tanh of n values in place, on vectors where the processor has them.
void tanhInPlace (float* values, int n);
} // namespace td
