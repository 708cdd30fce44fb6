#pragma once

namespace kwep
{
// Both modes work in pieces that end on the lines of this grid of the stream, each mode
// carrying its own phase across callbacks: the slow control work (ramps, filter
// recomputation) happens once per grid period, and every work buffer holds one period.
inline constexpr int gridLength = 64;
} // namespace kwep
