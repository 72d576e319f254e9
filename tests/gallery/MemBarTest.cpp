// The memory bar's drawn share of the storage in use.
#include "StateTree/GalleryMain.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(MemBar, RatioIsTheShareInTwelveFractionBitsLimitedToTheBar)
{
    const struct { float consumed; int ratio; } cases[] = {
        {0.5f, 2048}, {1.3f, 4096}, {-0.2f, 0}, {0.0f, 0}, {1.0f, 4096}, {0.25f, 1024},
        {1.0f / 3, 1365},
        // A service that cannot tell answers NaN: nothing is drawn.
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 4096},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GalleryMain::MemBarRatio(c.consumed), c.ratio) << c.consumed;
}

} // namespace
