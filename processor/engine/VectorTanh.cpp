#include "processor/engine/VectorTanh.h"

#include "processor/engine/VectorClones.h"

// Floats8 passes by value only between helpers inlined into one build (see VectorClones.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace td
{
KWEP_VECTOR_CLONES
void tanhInPlace (float* values, int n)
{
    auto i = 0;

    for (; i + 8 <= n; i += 8)
    {
        Floats8 v;
        std::memcpy (&v, values + i, sizeof (v));
        v = tanhLanes (v);
        std::memcpy (values + i, &v, sizeof (v));
    }

    for (; i < n; ++i)
        values[i] = tanhOf (values[i]);
}
} // namespace td
