#pragma once

#include "processor/engine/BottomUpEngine.h"

namespace bu
{
// The per-sample steps of the upward compressor over one chunk of at most kwep::gridLength
// samples, in place; right is null for a mono stream. Returns the chunk's largest lift in dB.
float runChunk (Engine& e, float* left, float* right, int n, const BlockSettings& s, const ChunkCoefficients& c);
} // namespace bu
