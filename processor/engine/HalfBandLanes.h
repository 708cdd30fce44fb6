#pragma once

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace td
{
// Four float lanes and the few moves between them that the half-band oversampler needs. The
// oversampler keeps a stereo pair in lanes 0 and 1 and a second pair (the other polyphase
// branch, or the next sample) in lanes 2 and 3. Every operation rounds each lane exactly as
// the same scalar operation would, so both implementations give the same bits.
struct ScalarLanes
{
    struct V
    {
        float lane[4];
    };

    static V splat (float x) { return { { x, x, x, x } }; }
    static V load (const float* p) { return { { p[0], p[1], p[2], p[3] } }; }
    static void store (float* p, V a)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = a.lane[i];
    }

    static V add (V a, V b) { return { { a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2], a.lane[3] + b.lane[3] } }; }
    static V sub (V a, V b) { return { { a.lane[0] - b.lane[0], a.lane[1] - b.lane[1], a.lane[2] - b.lane[2], a.lane[3] - b.lane[3] } }; }
    static V mul (V a, V b) { return { { a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2], a.lane[3] * b.lane[3] } }; }

    // [a, b, c, d]
    static V four (float a, float b, float c, float d) { return { { a, b, c, d } }; }
    // [l, r, l, r]
    static V pairTwice (float l, float r) { return { { l, r, l, r } }; }
    // [a0, a1, a0, a1] and [a2, a3, a2, a3]
    static V lowPairTwice (V a) { return { { a.lane[0], a.lane[1], a.lane[0], a.lane[1] } }; }
    static V highPairTwice (V a) { return { { a.lane[2], a.lane[3], a.lane[2], a.lane[3] } }; }
    // [a0, a1, b0, b1]
    static V lowPairs (V a, V b) { return { { a.lane[0], a.lane[1], b.lane[0], b.lane[1] } }; }
    // [a0, b0, a1, b1] and [a2, b2, a3, b3]
    static V interleaveLow (V a, V b) { return { { a.lane[0], b.lane[0], a.lane[1], b.lane[1] } }; }
    static V interleaveHigh (V a, V b) { return { { a.lane[2], b.lane[2], a.lane[3], b.lane[3] } }; }
    // [p0, p1, 0, 0] from two floats in memory
    static V loadPair (const float* p) { return { { p[0], p[1], 0.0f, 0.0f } }; }
    // [a0, a1, b2, b3]
    static V directThenDelayed (V a, V b) { return { { a.lane[0], a.lane[1], b.lane[2], b.lane[3] } }; }

    // Even lanes of a and b to one place, odd lanes to another: [a0, a2, b0, b2], [a1, a3, b1, b3].
    static void storeEvensOdds (float* evens, float* odds, V a, V b)
    {
        evens[0] = a.lane[0], evens[1] = a.lane[2], evens[2] = b.lane[0], evens[3] = b.lane[2];
        odds[0] = a.lane[1], odds[1] = a.lane[3], odds[2] = b.lane[1], odds[3] = b.lane[3];
    }

    // [a0, a2] to one place, [a1, a3] to another.
    static void storePairsEvensOdds (float* evens, float* odds, V a)
    {
        evens[0] = a.lane[0], evens[1] = a.lane[2];
        odds[0] = a.lane[1], odds[1] = a.lane[3];
    }

    static void storeLanes01 (float* l, float* r, V a)
    {
        *l = a.lane[0];
        *r = a.lane[1];
    }
};

#if defined(__SSE2__)
struct Sse2Lanes
{
    using V = __m128;

    static V splat (float x) { return _mm_set1_ps (x); }
    static V load (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, V a) { _mm_storeu_ps (p, a); }

    static V add (V a, V b) { return _mm_add_ps (a, b); }
    static V sub (V a, V b) { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) { return _mm_mul_ps (a, b); }

    static V four (float a, float b, float c, float d) { return _mm_setr_ps (a, b, c, d); }
    static V pairTwice (float l, float r) { return _mm_setr_ps (l, r, l, r); }
    static V lowPairTwice (V a) { return _mm_movelh_ps (a, a); }
    static V highPairTwice (V a) { return _mm_movehl_ps (a, a); }
    static V lowPairs (V a, V b) { return _mm_movelh_ps (a, b); }
    static V interleaveLow (V a, V b) { return _mm_unpacklo_ps (a, b); }
    static V interleaveHigh (V a, V b) { return _mm_unpackhi_ps (a, b); }
    // Any float address will do: the pair need not sit on an 8-byte boundary.
    static V loadPair (const float* p) { return _mm_castsi128_ps (_mm_loadu_si64 (p)); }
    static V directThenDelayed (V a, V b) { return _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 2, 1, 0)); }

    static void storeEvensOdds (float* evens, float* odds, V a, V b)
    {
        _mm_storeu_ps (evens, _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (odds, _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)));
    }

    static void storePairsEvensOdds (float* evens, float* odds, V a)
    {
        const auto sorted = _mm_shuffle_ps (a, a, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_storel_pi (reinterpret_cast<__m64*> (evens), sorted);
        _mm_storeh_pi (reinterpret_cast<__m64*> (odds), sorted);
    }

    static void storeLanes01 (float* l, float* r, V a)
    {
        _mm_store_ss (l, a);
        _mm_store_ss (r, _mm_shuffle_ps (a, a, _MM_SHUFFLE (1, 1, 1, 1)));
    }
};
#endif
} // namespace td
