// The viewers' fallback without a preview: a JPEG file is decoded only at the DCT scale just
// above the size it is shown at, and is shown at the size a full decode gave, with the same
// colours; other pictures are decoded whole.
#include "StateTree/PhotoViewer.h"
#include "StateTree/ViewerSupport.h"
#include "ViewerScenario.h"

#include <GalleryIO.h>
#include <ImageIO.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(ViewerFallback, DecodesAtTheScaleJustAboveTheShownSizeAndShowsTheFullDecodesSize)
{
    struct Case {
        int w, h;
        int decodedW, decodedH;   // the DCT scale M/8 with the smallest M that covers the fit
        int shownW, shownH;       // the fit into the preview's box, from the full size
    } cases[] = {
        {2592, 1944, 324, 243, 320, 240},   // 1/8
        {1600, 1200, 400, 300, 320, 240},   // 1/8 gives 200 x 150: 2/8
        {1200, 1600, 300, 400, 180, 240},
        {1500, 300, 375, 75, 320, 64},
        {2000, 4, 500, 1, 320, 1},          // the fit's height is 1
        {330, 250, 330, 250, 316, 240},     // just above the box: 7/8 is too small, 8/8
        {200, 150, 200, 150, 200, 150},     // fits: decoded whole
    };
    TempDir tmp;
    // A file where the cache folder should be: no previews, the files themselves are shown.
    WriteText(tmp.file(".thumbs"), "");
    CGalleryIO gallery;
    CImageIO images;
    for (const Case& c : cases) {
        const std::string path = tmp.file(std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg");
        ASSERT_TRUE(WriteViewerJpeg(path, c.w, c.h, 2));
        Tovrel::Ondra::tVideoSurf surf;
        int width = 0, height = 0;
        ASSERT_EQ(viewer::LoadPicture(gallery, images, path, surf, width, height),
                  viewer::ePicture_File);
        EXPECT_EQ(int(surf.width), c.decodedW) << path;
        EXPECT_EQ(int(surf.height), c.decodedH) << path;
        EXPECT_EQ(width, c.w);
        EXPECT_EQ(height, c.h);
        int shownW = 0, shownH = 0;
        PhotoViewer::FitWithin(width, height, CGalleryIO::kPreviewMaxWidth,
                               CGalleryIO::kPreviewMaxHeight, shownW, shownH);
        EXPECT_EQ(shownW, c.shownW) << path;
        EXPECT_EQ(shownH, c.shownH) << path;
        // The smaller decode covers the shown size and shows the same picture: the centre is
        // the lighter inner colour, a corner the outer one.
        ASSERT_GE(int(surf.width), shownW);
        ASSERT_GE(int(surf.height), shownH);
        const unsigned char* centre =
            surf.buffer + (surf.height / 2) * surf.pitch + (surf.width / 2) * 3;
        const unsigned char* corner = surf.buffer;
        if (c.h >= 30) {
            EXPECT_NEAR(centre[2], 220 + 35, 12) << path;   // blue 220 + 50, clamped
            EXPECT_NEAR(corner[2], 220, 12) << path;
        }
        std::free(surf.buffer);
    }

    // A PNG has no DCT scale: decoded whole, fitted from that.
    const std::string png = tmp.file("quadrants.png");
    std::ifstream in(std::string(PROJECT_ROOT) + "/tests/fixtures/media/quadrants.png",
                     std::ios::binary);
    std::ofstream(png, std::ios::binary) << in.rdbuf();
    Tovrel::Ondra::tVideoSurf surf;
    int width = 0, height = 0;
    ASSERT_EQ(viewer::LoadPicture(gallery, images, png, surf, width, height),
              viewer::ePicture_File);
    EXPECT_EQ(surf.width, 64u);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    std::free(surf.buffer);
}

} // namespace
