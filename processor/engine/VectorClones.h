#pragma once

// Under ThreadSanitizer every function has one build, the baseline. The loader runs the
// resolvers that pick between the builds while it relocates the binary, before the
// sanitizer's run-time has started, and the sanitizer instruments those resolvers too: the
// process crashes in the first of them before main.
#if defined(__SANITIZE_THREAD__)
 #define KWEP_VECTOR_BUILDS 0
#elif defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
 #define KWEP_VECTOR_BUILDS 1
#else
 #define KWEP_VECTOR_BUILDS 0
#endif

// Marks a function whose loops run on vectors and carry most of the arithmetic. On x86-64 it
// is built twice, for the baseline vectors (four floats) and for AVX2 (eight), and the loader
// picks the AVX2 build where the processor has it. AVX2 does not bring fused multiply-add
// with it, so both builds round every operation the same way and give the same values.
#if KWEP_VECTOR_BUILDS
 #define KWEP_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KWEP_VECTOR_CLONES
#endif

// For the few functions whose loops are wide enough to fill AVX-512 registers: a third build,
// picked where the processor has AVX-512. Fused multiply-add comes with AVX-512; the project
// builds with contraction off (-ffp-contract=off), so this build too rounds every operation
// as written and gives the same values as the others.
#if KWEP_VECTOR_BUILDS
 #define KWEP_WIDE_VECTOR_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define KWEP_WIDE_VECTOR_CLONES
#endif

// For the helpers that such a function calls with vectors: they must be inlined into it. A
// vector passed by value between code built for different instruction sets travels in
// different registers, so an out-of-line copy of the baseline build would read garbage when
// called from the AVX2 build. Inlined, the helpers take the caller's build.
#if defined(__GNUC__)
 #define KWEP_LANE_INLINE __attribute__ ((always_inline)) inline
#else
 #define KWEP_LANE_INLINE inline
#endif
