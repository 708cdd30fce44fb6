#include "processor/engine/VectorTanh.h"

#include "processor/engine/VectorClones.h"

namespace td
{
KWEP_VECTOR_CLONES
void tanhInPlace (float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = tanhOf (values[i]);
}
} // namespace td
