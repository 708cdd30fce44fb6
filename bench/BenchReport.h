#pragma once

// The counter every benchmark reports: seconds of audio processed per second of CPU.
namespace kwepbench
{
inline constexpr const char* realTimeFactor = "realtime";
} // namespace kwepbench
