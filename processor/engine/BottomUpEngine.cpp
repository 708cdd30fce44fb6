#include "processor/engine/BottomUpEngine.h"

#include <algorithm>
#include <cmath>

namespace bu
{
int lookaheadFor (double rate)
{
    return std::max (1, static_cast<int> (std::lround (Engine::lookaheadSeconds * rate)));
}

void Engine::prepare (double newRate, const Params&)
{
    rate = newRate;
    lookahead = lookaheadFor (rate);
    delaySize = lookahead + 1;
    levelHistogram.fill (0);
}
} // namespace bu
