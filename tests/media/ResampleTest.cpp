// The fixed-point resampler gives exactly the float resampler's bytes: over a table of source
// sizes, crops and scales of synthetic pictures (noise, and patterns whose averages land on
// rounding boundaries), and over every picture of the sample device and of the test fixtures
// made into thumbnails, previews and covers as the gallery service makes them.
#include "GalleryIO.h"
#include "MediaCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

enum Pattern { kNoise, kTwoLevels, kStripes, kFlat };

host::RgbPicture Make(uint32_t w, uint32_t h, Pattern pattern, unsigned seed)
{
    host::RgbPicture p;
    EXPECT_TRUE(p.Allocate(w, h));
    std::mt19937 random(seed);
    uint8_t* px = p.Pixels();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                uint8_t v = 0;
                switch (pattern) {
                case kNoise: v = uint8_t(random()); break;
                // Neighbours one apart: halves and thirds of pixels average to k + 0.5 and
                // near it, where the rounding is decided by the float sums' own errors.
                case kTwoLevels: v = uint8_t(100 + c + ((x + y) & 1)); break;
                case kStripes: v = uint8_t((x % 3 == 0 ? 255 : 0) ^ (c == 1 ? (y & 1) : 0)); break;
                case kFlat: v = uint8_t(37 * c + 127); break;
                }
                *px++ = v;
            }
    return p;
}

std::string Describe(const host::RgbPicture& a, const host::RgbPicture& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return "sizes differ: " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) +
               " and " + std::to_string(b.Width()) + "x" + std::to_string(b.Height());
    const size_t n = size_t(a.Width()) * a.Height() * 3;
    for (size_t i = 0; i < n; ++i)
        if (a.Pixels()[i] != b.Pixels()[i])
            return "first difference at pixel " + std::to_string(i / 3 % a.Width()) + "," +
                   std::to_string(i / 3 / a.Width()) + " channel " + std::to_string(i % 3) +
                   ": " + std::to_string(a.Pixels()[i]) + " instead of " +
                   std::to_string(b.Pixels()[i]);
    return std::string();
}

// Both ways of making each of the gallery service's pictures from one decoded source.
void ExpectSameThumbnailsPreviewsAndCovers(const host::RgbPicture& source, const std::string& what)
{
    for (uint32_t size : {uint32_t(CGalleryIO::kThumbnailSize),
                          uint32_t(CGalleryIO::kLargeThumbnailSize)}) {
        host::RgbPicture fixed, reference;
        ASSERT_TRUE(host::CropToFill(source, size, size, fixed)) << what;
        ASSERT_TRUE(host::CropToFill(source, size, size, reference, host::ResamplePictureFloat));
        EXPECT_EQ(Describe(fixed, reference), "") << what << " thumbnail " << size;
    }
    host::RgbPicture fixed, reference;
    ASSERT_TRUE(host::FitInside(source, CGalleryIO::kPreviewMaxWidth,
                                CGalleryIO::kPreviewMaxHeight, fixed));
    ASSERT_TRUE(host::FitInside(source, CGalleryIO::kPreviewMaxWidth,
                                CGalleryIO::kPreviewMaxHeight, reference,
                                host::ResamplePictureFloat));
    EXPECT_EQ(Describe(fixed, reference), "") << what << " preview";
}

TEST(Resample, FixedPointEqualsTheFloatResamplerOverSizesCropsAndScales)
{
    struct Case {
        uint32_t w, h;
        Pattern pattern;
        double x, y, cw, ch;   // the crop; cw 0: the whole picture
        uint32_t dw, dh;
    } cases[] = {
        {1, 1, kNoise, 0, 0, 0, 0, 1, 1},
        {1, 1, kFlat, 0, 0, 0, 0, 68, 68},            // one pixel enlarged
        {2, 1, kTwoLevels, 0, 0, 0, 0, 1, 1},         // exactly k + 0.5
        {3, 3, kTwoLevels, 0, 0, 0, 0, 2, 2},
        {3, 2, kStripes, 0, 0, 0, 0, 1, 1},
        {30, 20, kNoise, 0, 0, 0, 0, 80, 80},         // enlarged, aspect changed
        {90, 300, kStripes, 0, 105, 90, 90, 68, 68},  // a tall picture's centre
        {100, 75, kTwoLevels, 0, 0, 0, 0, 68, 51},
        {100, 75, kTwoLevels, 12.5, 0, 75, 75, 68, 68},
        {324, 243, kNoise, 40.5, 0, 243, 243, 68, 68},  // a 5 MP photo at 1/8
        {324, 243, kTwoLevels, 40.5, 0, 243, 243, 80, 80},
        {400, 300, kNoise, 0, 0, 0, 0, 200, 150},
        {640, 480, kStripes, 0, 0, 0, 0, 320, 240},
        {1600, 1200, kNoise, 0, 0, 0, 0, 68, 68},     // many taps per pixel
        {1000, 7, kTwoLevels, 0, 0, 0, 0, 3, 7},
        {7, 1000, kNoise, 0.25, 333.3, 6.5, 333.3, 5, 3},
        {257, 193, kTwoLevels, 0.1, 0.7, 255.9, 191.6, 67, 49},
        {5000, 4, kNoise, 0, 0, 0, 0, 1, 1},          // the float pass is taken whole
    };
    for (const Case& c : cases) {
        host::RgbPicture source = Make(c.w, c.h, c.pattern, c.w * 7919 + c.h);
        const double cw = c.cw > 0 ? c.cw : c.w, ch = c.ch > 0 ? c.ch : c.h;
        host::RgbPicture fixed, reference;
        ASSERT_TRUE(host::ResamplePicture(source, c.x, c.y, cw, ch, c.dw, c.dh, fixed));
        ASSERT_TRUE(host::ResamplePictureFloat(source, c.x, c.y, cw, ch, c.dw, c.dh, reference));
        EXPECT_EQ(Describe(fixed, reference), "")
            << c.w << "x" << c.h << " pattern " << c.pattern << " to " << c.dw << "x" << c.dh;
        ExpectSameThumbnailsPreviewsAndCovers(source, std::to_string(c.w) + "x" +
                                                          std::to_string(c.h));
    }
}

void Collect(const std::string& folder, std::vector<std::string>& out)
{
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) Collect(path, out);
        else if (host::SniffPicture(path) != host::kPictureUnknown) out.push_back(path);
    }
    closedir(d);
}

TEST(Resample, FixedPointEqualsTheFloatResamplerOnEverySamplePhotoAndFixture)
{
    std::vector<std::string> files;
    Collect(std::string(PROJECT_ROOT) + "/sim/device/Data", files);
    Collect(std::string(PROJECT_ROOT) + "/tests/fixtures", files);
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 50u);
    size_t decoded = 0;
    for (const std::string& path : files) {
        // As the thumbnails are made (the DCT scale that covers the icon) and at full size.
        for (uint32_t need : {uint32_t(CGalleryIO::kThumbnailSize), 0u}) {
            host::RgbPicture source;
            if (!host::DecodePicture(path, need, need, source, nullptr)) continue;   // damaged
            ++decoded;
            ExpectSameThumbnailsPreviewsAndCovers(source, path);
        }
    }
    EXPECT_GT(decoded, files.size());
}

} // namespace
