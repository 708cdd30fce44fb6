#include "processor/engine/VectorTanh.h"

// On x86-64 the loop is built twice, for the baseline vectors and for AVX2, and the loader
// picks the AVX2 build where the processor has it: eight values per step instead of four.
// AVX2 does not bring fused multiply-add with it, so both builds round every operation the
// same way and give the same values.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
 #define KWEP_TANH_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define KWEP_TANH_CLONES
#endif

namespace td
{
KWEP_TANH_CLONES
void tanhInPlace (float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = tanhOf (values[i]);
}
} // namespace td
