#pragma once

namespace td
{
// The Top Down path works in sub-blocks that end on lines of this grid of the stream; the
// slow control work (Character ramps, filter recomputation) happens once per grid period,
// and every work buffer holds one period.
inline constexpr int gridLength = 64;
} // namespace td
