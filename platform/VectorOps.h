#pragma once

// The vector routines the engine takes from the platform's DSP library on macOS
// (Accelerate's vDSP_vclr and vDSP_vclip), with the same meaning on every system.
namespace kwepmac
{
// Sets n floats to zero.
void vclr (float* data, int n);

// out[i] = min(max(in[i], low), high) for n floats; in and out may be the same.
void vclip (const float* in, float low, float high, float* out, int n);
} // namespace kwepmac
