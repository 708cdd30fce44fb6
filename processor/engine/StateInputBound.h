#pragma once

#include <algorithm>

namespace kwep
{
// The loudest input sample the Top Down states take: +24 dBFS, 16 times full scale. Anything
// up to it is processed as it is; a larger finite sample (a block of uninitialised host
// memory holds values up to 3e38) enters the detector, envelopes, filters, loudness memories
// and dry peak as this, so that none of them overflows or remembers it longer than a
// +24 dBFS sample. The dry delay is no such state: the dry signal passes whole.
inline constexpr float stateInputLimit = 16.0f;

inline float boundedForState (float x, float limit = stateInputLimit)
{
    return std::clamp (x, -limit, limit);
}
} // namespace kwep
