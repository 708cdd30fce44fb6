#include "processor/engine/VectorTanh.h"

namespace td
{
void tanhInPlace (float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = tanhOf (values[i]);
}
} // namespace td
