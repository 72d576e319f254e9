// The image service: JPEG, PNG and raw pictures decode to RGB888 of the right size and colours;
// damaged, unknown and oversized files fail without touching the caller's surface.
#include "ImageIO.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

using Tovrel::Ondra::tVideoSurf;

namespace {

// Decodes fixture pictures through CImageIO and checks the tVideoSurf that comes back. Two tables
// drive the parameterised tests: GoodCases lists pictures with their size and a few sample pixels,
// and the BadCase list names files that Load must refuse. Both tests then ask GetInfo about the
// same file, and its buffer must stay null. A surface filled by Load belongs to the caller, who
// frees it with std::free. The last test copies a PNG under a misleading name and loads the copy.
std::string Fixture(const std::string& name)
{
    return std::string(PROJECT_ROOT) + "/tests/fixtures/media/" + name;
}

struct Pixel {
    int x, y;
    int r, g, b;
};

struct GoodCase {
    const char* file;
    unsigned width, height;
    int tolerance;               // JPEG is lossy; PNG must match exactly
    std::vector<Pixel> pixels;
};

// Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
const std::vector<Pixel> kQuadrants = {
    {8, 8, 255, 0, 0}, {56, 8, 0, 255, 0}, {8, 40, 0, 0, 255}, {56, 40, 255, 255, 255}};

// The kQuadrants points lie 8 pixels from the outer edges of a 64x48 picture, well away from the
// middle lines where lossy coding mixes neighbouring colours. The gradient is sampled at three
// corners: red differs only along x and green only along y, so swapped axes or a wrong row step
// would show.
std::vector<GoodCase> GoodCases()
{
    return {
        {"quadrants.jpg", 64, 48, 6, kQuadrants},
        {"quadrants_progressive.jpg", 64, 48, 6, kQuadrants},
        {"quadrants.png", 64, 48, 0, kQuadrants},
        {"quadrants_palette.png", 64, 48, 0, kQuadrants},
        {"quadrants.rgb", 64, 48, 0, kQuadrants},   // the raw form of cached thumbnails
        // Transparent pixels are composed onto white.
        {"quadrants_transparent.png", 64, 48, 0,
         {{8, 8, 255, 255, 255}, {56, 8, 0, 255, 0}, {8, 40, 0, 0, 255}}},
        {"gray.jpg", 32, 32, 2, {{0, 0, 128, 128, 128}, {31, 31, 128, 128, 128}}},
        {"gray16.png", 16, 16, 0, {{5, 5, 128, 128, 128}}},
        {"gradient_1600x1200.jpg", 1600, 1200, 8,
         {{0, 0, 0, 0, 128}, {1599, 0, 255, 0, 128}, {0, 1199, 0, 255, 128}}},
    };
}

class ImageIOGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ImageIOGood, DecodesToRgb888OfTheRightSizeAndColours)
{
    const GoodCase& c = GetParam();
    CImageIO io;
    tVideoSurf surf = {};
    ASSERT_TRUE(io.Load(Fixture(c.file), surf));
    EXPECT_EQ(surf.width, c.width);
    EXPECT_EQ(surf.height, c.height);
    // Rows are packed without padding: a width of 64 gives a pitch of 192 bytes.
    EXPECT_EQ(surf.pitch, c.width * 3);
    EXPECT_EQ(surf.format, Tovrel::Ondra::kPixelFormatRGB888);
    ASSERT_NE(surf.buffer, nullptr);
    for (const Pixel& p : c.pixels) {
        // Three bytes per pixel in the order R, G, B: in a 64x48 picture the point (56, 40) starts
        // at byte 40 * 192 + 56 * 3 = 7848.
        const unsigned char* px = surf.buffer + p.y * surf.pitch + p.x * 3;
        // EXPECT_NEAR includes its bound, so tolerance 0 demands equality and tolerance 6 accepts
        // 249 to 255 for an expected 255.
        EXPECT_NEAR(px[0], p.r, c.tolerance) << "R at " << p.x << "," << p.y;
        EXPECT_NEAR(px[1], p.g, c.tolerance) << "G at " << p.x << "," << p.y;
        EXPECT_NEAR(px[2], p.b, c.tolerance) << "B at " << p.x << "," << p.y;
    }
    std::free(surf.buffer);   // the documented way to release it

    tVideoSurf info = {};
    ASSERT_TRUE(io.GetInfo(Fixture(c.file), info));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.pitch, c.width * 3);
    EXPECT_EQ(info.format, Tovrel::Ondra::kPixelFormatRGB888);
    // GetInfo hands out no pixels, so there is nothing to free after it.
    EXPECT_EQ(info.buffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImageIOGood, ::testing::ValuesIn(GoodCases()),
                         [](const ::testing::TestParamInfo<GoodCase>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique. Replacing just the dot keeps the extension, so
                             // quadrants_jpg and quadrants_png stay apart.
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

struct BadCase {
    const char* file;
    bool headerReadable;   // GetInfo still succeeds: only the pixel data is damaged
};

class ImageIOBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ImageIOBad, FailsWithoutTouchingTheSurface)
{
    const BadCase& c = GetParam();
    CImageIO io;
    unsigned char sentinel = 0;
    // Each field starts with a value that a cleared surface would not have, so resetting it on
    // failure counts as touching it too. The buffer points at a local variable, which must be
    // neither replaced nor freed.
    tVideoSurf surf = {7, 9, 21, &sentinel, Tovrel::Ondra::kPixelFormatYUV420};
    EXPECT_FALSE(io.Load(Fixture(c.file), surf));
    EXPECT_EQ(surf.width, 7u);
    EXPECT_EQ(surf.height, 9u);
    EXPECT_EQ(surf.pitch, 21u);
    EXPECT_EQ(surf.buffer, &sentinel);
    EXPECT_EQ(surf.format, Tovrel::Ondra::kPixelFormatYUV420);

    tVideoSurf info = {};
    // The raw files expect false here even when only their pixels are cut short, unlike
    // truncated.jpg and truncated.png, whose headers are enough for GetInfo.
    EXPECT_EQ(io.GetInfo(Fixture(c.file), info), c.headerReadable);
    EXPECT_EQ(info.buffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImageIOBad,
                         ::testing::Values(BadCase{"truncated.jpg", true},
                                           BadCase{"truncated_in_header.jpg", false},
                                           BadCase{"corrupt_scan.jpg", true},
                                           BadCase{"not_a_picture.jpg", false},
                                           BadCase{"empty.jpg", false},
                                           BadCase{"zero_size.jpg", false},
                                           BadCase{"huge_dimensions.jpg", false},
                                           BadCase{"truncated.png", true},
                                           BadCase{"bad_crc.png", true},
                                           BadCase{"huge_dimensions.png", false},
                                           BadCase{"not_a_video.avi", false},
                                           BadCase{"raw_truncated_in_header.rgb", false},
                                           BadCase{"raw_truncated_pixels.rgb", false},
                                           BadCase{"raw_longer_than_its_header.rgb", false},
                                           BadCase{"raw_zero_width.rgb", false},
                                           BadCase{"raw_huge_dimensions.rgb", false},
                                           BadCase{"raw_size_wraps_around.rgb", false},
                                           BadCase{"no_such_file.jpg", false}),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(ImageIO, KindIsJudgedByContentNotByName)
{
    // A PNG named .jpg still decodes.
    CImageIO io;
    tVideoSurf surf = {};
    std::string copy = ::testing::TempDir() + "png_named_as.jpg";
    FILE* in = std::fopen(Fixture("quadrants.png").c_str(), "rb");
    FILE* out = std::fopen(copy.c_str(), "wb");
    ASSERT_TRUE(in && out);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, n, out);
    std::fclose(in);
    // Closing flushes the last buffered bytes; Load opens the copy by name and could otherwise
    // find it cut short.
    std::fclose(out);
    ASSERT_TRUE(io.Load(copy, surf));
    EXPECT_EQ(surf.width, 64u);
    std::free(surf.buffer);
    std::remove(copy.c_str());
}

} // namespace
