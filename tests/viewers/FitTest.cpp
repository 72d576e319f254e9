// The sizes the viewers fit their pictures to: the photo viewer's landscape and portrait
// pictures (ratio kept, the limit L on the capped side, never enlarged, no side beyond twice the
// page's and none below 1), the story viewer's fit within the screen and the bound of a picture
// decoded from the file itself to the preview's box.
#include "StateTree/PhotoViewer.h"
#include "StateTree/StoryViewer.h"

#include <gtest/gtest.h>

namespace {

struct PhotoFitCase {
    int w, h, limit;
    int landW, landH;   // the landscape page's picture
    int portW, portH;   // the portrait page's picture
};

class PhotoFit : public ::testing::TestWithParam<PhotoFitCase> {};

TEST_P(PhotoFit, KeepsTheRatioWithinTheLimitAndThePageBound)
{
    const PhotoFitCase& c = GetParam();
    int w = 0, h = 0;
    PhotoViewer::FitLandscape(c.w, c.h, c.limit, w, h);
    EXPECT_EQ(w, c.landW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.landH) << c.w << "x" << c.h;
    PhotoViewer::FitPortrait(c.w, c.h, c.limit, w, h);
    EXPECT_EQ(w, c.portW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.portH) << c.w << "x" << c.h;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PhotoFit,
    ::testing::Values(
        PhotoFitCase{320, 240, 240, 320, 240, 240, 180},
        PhotoFitCase{640, 480, 240, 320, 240, 240, 180},
        PhotoFitCase{640, 480, 270, 360, 270, 270, 202},     // platform types 3 and 5
        PhotoFitCase{200, 150, 240, 200, 150, 200, 150},     // smaller than the limit: kept
        PhotoFitCase{100, 50, 240, 100, 50, 100, 50},
        PhotoFitCase{450, 600, 240, 180, 240, 240, 320},     // a portrait photo
        PhotoFitCase{1080, 1440, 270, 202, 270, 270, 360},
        // Wide pictures: the landscape width stops at twice the page's width (640).
        PhotoFitCase{3000, 1000, 240, 640, 213, 240, 80},
        PhotoFitCase{1500, 300, 240, 640, 128, 240, 48},
        // Extreme ratios never give a side of 0, nor a side beyond twice the page's.
        PhotoFitCase{2000, 4, 240, 640, 1, 240, 1},
        PhotoFitCase{1, 1000, 240, 1, 240, 1, 640},
        PhotoFitCase{1, 1, 240, 1, 1, 1, 1}));

struct BoxCase {
    int w, h;
    int fitW, fitH;
};

class PreviewBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PreviewBox, BoundsThePictureToTheBoxWithoutEnlarging)
{
    const BoxCase& c = GetParam();
    int w = 0, h = 0;
    PhotoViewer::FitWithin(c.w, c.h, 200, 150, w, h);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewBox,
                         ::testing::Values(BoxCase{2592, 1944, 200, 150}, BoxCase{640, 480, 200, 150},
                                           BoxCase{1500, 300, 200, 40}, BoxCase{150, 200, 112, 150},
                                           BoxCase{100, 50, 100, 50}, BoxCase{200, 150, 200, 150},
                                           BoxCase{2000, 4, 200, 1}, BoxCase{1, 1000, 1, 150},
                                           BoxCase{60000, 40000, 200, 133}));

struct StoryFitCase {
    int w, h;
    int fitW, fitH;
};

class StoryFit : public ::testing::TestWithParam<StoryFitCase> {};

TEST_P(StoryFit, FitsWithinTheScreenKeepingTheRatio)
{
    const StoryFitCase& c = GetParam();
    int w = 0, h = 0;
    StoryViewer::FitPage(c.w, c.h, w, h);
    EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h;
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoryFit,
                         ::testing::Values(StoryFitCase{640, 480, 320, 240}, StoryFitCase{640, 200, 320, 100},
                                           StoryFitCase{1000, 300, 320, 96}, StoryFitCase{200, 300, 160, 240},
                                           StoryFitCase{200, 100, 200, 100}, StoryFitCase{320, 240, 320, 240},
                                           StoryFitCase{480, 640, 180, 240},
                                           // Extreme ratios keep at least one pixel a side.
                                           StoryFitCase{2000, 4, 320, 1}, StoryFitCase{1, 1000, 1, 240}));

} // namespace
