// Where a picture lands on the video plane: fitted keeping its aspect, centred, on even
// coordinates so that its 4:2:0 chroma lines up.
#include "VideoDecoder.h"

#include <gtest/gtest.h>

namespace {

// Checks the fitting arithmetic case by case: each row gives a picture size, a pixel aspect and a
// surface, then the rectangle expected. FitTest passes the first six numbers to FitVideoRect and
// compares the result with the last four, naming the row on failure.
struct FitCase {
    const char* what;
    int pictureW, pictureH, aspectNum, aspectDen, surfaceW, surfaceH;
    int x, y, w, h;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, FitsKeepingTheAspect)
{
    const FitCase& c = GetParam();
    host::VideoRect r = host::FitVideoRect(c.pictureW, c.pictureH, c.aspectNum, c.aspectDen,
                                           c.surfaceW, c.surfaceH);
    EXPECT_EQ(r.x, c.x) << c.what;
    EXPECT_EQ(r.y, c.y) << c.what;
    EXPECT_EQ(r.width, c.w) << c.what;
    EXPECT_EQ(r.height, c.h) << c.what;
}

// For 60x48 with 4:3 pixels the picture counts as 80 wide, so at width 320 it is 192 high and
// starts at (240 - 192) / 2 = 24. Rounding down to even shows in the 321x241 row, where 318.12 by
// 241 becomes 318 by 240 and the left edge 1.5 becomes 0. The sliver's height of 0.32 is raised to
// 2, and its top of 119 becomes 118.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FitTest,
    ::testing::Values(FitCase{"same aspect, enlarged", 64, 48, 1, 1, 320, 240, 0, 0, 320, 240},
                      FitCase{"same aspect, reduced", 640, 480, 1, 1, 320, 240, 0, 0, 320, 240},
                      FitCase{"wide: bars above and below", 80, 40, 1, 1, 320, 240, 0, 40, 320, 160},
                      FitCase{"16:9", 1280, 720, 1, 1, 320, 240, 0, 30, 320, 180},
                      FitCase{"tall: bars left and right", 40, 80, 1, 1, 320, 240, 100, 0, 120, 240},
                      FitCase{"non-square pixels", 48, 48, 4, 3, 320, 240, 0, 0, 320, 240},
                      FitCase{"non-square pixels, wide", 60, 48, 4, 3, 320, 240, 0, 24, 320, 192},
                      FitCase{"unknown pixel aspect is square", 80, 40, 0, 1, 320, 240, 0, 40, 320, 160},
                      FitCase{"odd sizes stay even", 33, 25, 1, 1, 321, 241, 0, 0, 318, 240},
                      FitCase{"a sliver keeps two pixels", 1000, 1, 1, 1, 320, 240, 0, 118, 320, 2},
                      FitCase{"no picture", 0, 48, 1, 1, 320, 240, 0, 0, 0, 0}));

} // namespace
