#pragma once

#include <cstdint>
#include <cstring>

namespace td
{
namespace tanhDetail
{
inline std::uint32_t bitsOf (float f)
{
    std::uint32_t b;
    std::memcpy (&b, &f, sizeof (b));
    return b;
}

inline float floatOf (std::uint32_t b)
{
    float f;
    std::memcpy (&f, &b, sizeof (f));
    return f;
}

// All bits set where v is negative. Selections go through masks rather than comparisons, so
// that the compiler can run a loop of tanh on vectors.
inline std::uint32_t negativeMask (float v)
{
    return static_cast<std::uint32_t> (static_cast<std::int32_t> (bitsOf (v)) >> 31);
}

inline float pick (std::uint32_t mask, float ifSet, float otherwise)
{
    return floatOf ((bitsOf (ifSet) & mask) | (bitsOf (otherwise) & ~mask));
}
} // namespace tanhDetail

// tanh in float, within 1.5 units in the last place over the whole range. Below 0.55 an odd
// Taylor polynomial (through x^17) keeps the relative accuracy of small values; above it
// 1 - 2 / (1 + e^2|x|), whose subtraction is exact there. From |x| = 10 on the result is +-1.
inline float tanhOf (float x)
{
    using namespace tanhDetail;

    constexpr float saturatedAbove = 10.0f;
    constexpr float polynomialBelow = 0.55f;

    const auto sign = bitsOf (x) & 0x80000000u;
    const auto ax = floatOf (bitsOf (x) & 0x7fffffffu);
    const auto a = pick (negativeMask (ax - saturatedAbove), ax, saturatedAbove);

    const auto z = a * a;
    auto p = 6404582.0f / 10854718875.0f;
    p = p * z - 929569.0f / 638512875.0f;
    p = p * z + 21844.0f / 6081075.0f;
    p = p * z - 1382.0f / 155925.0f;
    p = p * z + 62.0f / 2835.0f;
    p = p * z - 17.0f / 315.0f;
    p = p * z + 2.0f / 15.0f;
    p = p * z - 1.0f / 3.0f;
    const auto small = a + a * z * p;

    // e^y = 2^k e^r with |r| <= ln(2) / 2: k is rounded by adding 1.5 x 2^23, which leaves it
    // in the low bits of the sum; ln(2) is split in two so that k ln(2) is exact enough.
    constexpr float roundingShift = 12582912.0f;
    constexpr float log2e = 1.44269504088896341f;
    constexpr float ln2High = 0.693145751953125f;
    constexpr float ln2Low = 1.42860682030941723212e-6f;

    const auto y = 2.0f * a;
    const auto shifted = y * log2e + roundingShift;
    const auto k = shifted - roundingShift;
    const auto r = (y - k * ln2High) - k * ln2Low;
    auto e = 1.0f / 5040.0f + r * (1.0f / 40320.0f);
    e = 1.0f / 720.0f + r * e;
    e = 1.0f / 120.0f + r * e;
    e = 1.0f / 24.0f + r * e;
    e = 1.0f / 6.0f + r * e;
    e = 0.5f + r * e;
    e = 1.0f + r * e;
    e = 1.0f + r * e;
    const auto twoToK = floatOf ((bitsOf (shifted) + 127u) << 23);
    const auto large = 1.0f - 2.0f / (1.0f + e * twoToK);

    return floatOf (bitsOf (pick (negativeMask (a - polynomialBelow), small, large)) | sign);
}

// tanh of n values in place, on vectors where the processor has them.
void tanhInPlace (float* values, int n);
} // namespace td
