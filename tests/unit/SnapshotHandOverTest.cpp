// The hand-over of histogram copies, seen from one thread: the reader gets the newest copy,
// and keeps it until a newer one comes.
#include "processor/engine/SnapshotHandOver.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Copy = std::array<int, 4>;

TEST (SnapshotHandOver, ReadGivesTheNewestPublishedCopy)
{
    kwep::SnapshotHandOver<Copy> handOver;
    EXPECT_EQ (handOver.read(), (Copy {}));

    handOver.publish ({ 1, 1, 1, 1 });
    EXPECT_EQ (handOver.read(), (Copy { 1, 1, 1, 1 }));
    EXPECT_EQ (handOver.read(), (Copy { 1, 1, 1, 1 }));

    for (int g = 2; g <= 5; ++g)
        handOver.publish ({ g, g, g, g });

    EXPECT_EQ (handOver.read(), (Copy { 5, 5, 5, 5 }));

    // The writer keeps going through all three slots; the reader's copy never changes under it.
    for (int g = 6; g <= 9; ++g)
    {
        handOver.publish ({ g, g, g, g });
        EXPECT_EQ (handOver.read(), (Copy { g, g, g, g }));
    }
}
} // namespace
