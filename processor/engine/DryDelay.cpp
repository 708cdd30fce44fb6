#include "processor/engine/DryDelay.h"

#include <algorithm>

namespace td
{
void DryDelay::prepare (int latency, float inputGain)
{
    length = std::max (0, latency);
    const auto size = static_cast<size_t> (std::max (1, length));
    dryDelay[0].assign (size, 0.0f);
    dryDelay[1].assign (size, 0.0f);
    gainDelay.assign (size, inputGain);
    dryDelayPos = 0;
}

void DryDelay::clearDry()
{
    std::fill (dryDelay[0].begin(), dryDelay[0].end(), 0.0f);
    std::fill (dryDelay[1].begin(), dryDelay[1].end(), 0.0f);
}
} // namespace td
