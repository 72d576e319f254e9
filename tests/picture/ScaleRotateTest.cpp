// The bilinear scaler, the rotator and the B-spline weight.
#include "PictureTestSupport.h"

#include <cmath>
#include <cstring>
#include <tuple>

namespace {

// Checks the store's scaler, rotator and spline weight on pixels held in memory, without files.
// Scaled noise is compared with two separate computations: one in single precision that must match
// byte for byte, and one in double precision that bounds the error. Small hand-worked pictures
// then pin down the edges, the alpha rule and the direction of rotation. ScaleBuffer hands out a
// new pool buffer that each test must free before teardown counts the live blocks, whereas
// RotateBuf writes into a buffer the caller supplies.
typedef MediaCenter::uint8 uint8;

// The scaler's computation transcribed on its own: single-precision steps and weights, the
// neighbours' products summed upper-right, upper-left, lower-left, lower-right, truncated; the
// alpha byte the AND of the neighbours. The result must match it byte for byte.
Pixels SingleReference(int nw, int nh, int b, int ow, int oh, const Pixels& src)
{
    if (nw == ow && nh == oh)
        return src;   // equal sizes: an exact copy
    Pixels out(static_cast<size_t>(nw) * nh * b);
    // The step is the reciprocal of new / old and not simply old / new. In single precision the
    // two can round differently, which could move a source position and break the byte-for-byte
    // match.
    const float rx = 1.0f / (static_cast<float>(nw) / static_cast<float>(ow));
    const float ry = 1.0f / (static_cast<float>(nh) / static_cast<float>(oh));
    for (int i = 0; i < nh; ++i) {
        const float y = static_cast<float>(i) * ry;
        const int y0 = static_cast<int>(y);
        const float fy = y - static_cast<float>(y0);
        const int top = std::max(y0, 0);
        // At the last source row the lower neighbour is that row itself. With oh = 2 and top = 1,
        // bottom stays 1 instead of reading row 2; the columns are clamped the same way.
        const int bottom = std::min(top + 1, oh - 1);
        for (int j = 0; j < nw; ++j) {
            const float x = static_cast<float>(j) * rx;
            const int x0 = static_cast<int>(x);
            const float fx = x - static_cast<float>(x0);
            const int left = std::max(x0, 0);
            const int right = std::min(left + 1, ow - 1);
            auto at = [&](int px, int py, int k) { return src[(static_cast<size_t>(py) * ow + px) * b + k]; };
            for (int k = 0; k < b; ++k) {
                uint8_t v;
                if (k == 3) {
                    // Alpha isn't weighted: one neighbour of 0 makes the result 0, even if its
                    // weight is 0.
                    v = at(left, top, 3) & at(right, top, 3) & at(left, bottom, 3) & at(right, bottom, 3);
                } else {
                    // The order of the four additions matters, since floating-point sums depend on
                    // it and a different order could change the truncated byte.
                    float s = at(right, top, k) * (fx * (1.0f - fy));
                    s = s + at(left, top, k) * ((1.0f - fx) * (1.0f - fy));
                    s = s + at(left, bottom, k) * ((1.0f - fx) * fy);
                    s = s + at(right, bottom, k) * (fx * fy);
                    // Truncates instead of rounding: 87.5 becomes 87.
                    v = static_cast<uint8_t>(static_cast<unsigned>(s));
                }
                out[(static_cast<size_t>(i) * nw + j) * b + k] = v;
            }
        }
    }
    return out;
}

// The ideal bilinear value of colour byte k of destination pixel (j, i), in double precision
// with the exact source position (j * old / new, i * old / new).
double DoubleReference(int j, int i, int k, int nw, int nh, int b, int ow, int oh, const Pixels& src)
{
    const double x = static_cast<double>(j) * ow / nw;
    const double y = static_cast<double>(i) * oh / nh;
    // The clamp keeps the position inside the source, so the neighbour to the right or below can
    // coincide with this one at the edge.
    const int left = std::min(static_cast<int>(std::floor(x)), ow - 1);
    const int top = std::min(static_cast<int>(std::floor(y)), oh - 1);
    const int right = std::min(left + 1, ow - 1);
    const int bottom = std::min(top + 1, oh - 1);
    const double fx = x - left;
    const double fy = y - top;
    auto at = [&](int px, int py) { return static_cast<double>(src[(static_cast<size_t>(py) * ow + px) * b + k]); };
    return at(left, top) * (1 - fx) * (1 - fy) + at(right, top) * fx * (1 - fy) +
           at(left, bottom) * (1 - fx) * fy + at(right, bottom) * fx * fy;
}

struct SizeCase {
    int oldWidth, oldHeight, newWidth, newHeight;
};

// Covers growing and shrinking, uneven steps such as 37 x 23 to 240 x 180, one side left
// unchanged, and equal sizes. Sources one pixel wide or high make both neighbours in that
// direction the same pixel.
const SizeCase kSizes[] = {
    {2, 2, 4, 4},       {320, 240, 80, 80},  {64, 48, 320, 240}, {640, 480, 320, 240},
    {240, 320, 80, 80}, {37, 23, 240, 180},  {200, 150, 320, 240}, {1, 7, 5, 3},
    {7, 1, 3, 5},       {1, 1, 3, 3},        {3, 3, 1, 1},       {100, 1, 1, 100},
    {1, 9, 1, 4},       {3, 5, 3, 9},        {5, 5, 5, 5},
};

// Combines each size with three formats: 15 sizes make 45 tests.
class ScaleSizes : public PictureTest, public ::testing::WithParamInterface<std::tuple<SizeCase, int>> {};

TEST_P(ScaleSizes, MatchesTheSingleAndTheDoublePrecisionReferences)
{
    const SizeCase c = std::get<0>(GetParam());
    const int format = std::get<1>(GetParam());
    // Format 2 has four bytes a pixel; 1 and 0 both have three.
    const int b = format == 2 ? 4 : 3;
    // The seed depends on the sizes, so a failing case sees the same noise on every run. For 2 x 2
    // to 4 x 4 it is 7 + 2 * 31 + 4 = 73.
    Pixels src = Noise(static_cast<size_t>(c.oldWidth) * c.oldHeight * b, 7u + c.oldWidth * 31u + c.newHeight);
    uint8* out = store.ScaleBuffer(c.newWidth, c.newHeight, format, c.oldWidth, c.oldHeight, src.data());
    ASSERT_NE(out, nullptr);
    const Pixels single = SingleReference(c.newWidth, c.newHeight, b, c.oldWidth, c.oldHeight, src);
    EXPECT_EQ(memcmp(out, single.data(), single.size()), 0) << "not bit for bit";

    int worst = 0;
    for (int i = 0; i < c.newHeight; ++i)
        for (int j = 0; j < c.newWidth; ++j)
            for (int k = 0; k < 3; ++k) {
                const double ideal = DoubleReference(j, i, k, c.newWidth, c.newHeight, b, c.oldWidth, c.oldHeight, src);
                const int got = out[(static_cast<size_t>(i) * c.newWidth + j) * b + k];
                // The ideal value is truncated too, as the scaler does. Otherwise a correct 87 for
                // 87.5 would already count as half a level off.
                worst = std::max(worst, std::abs(got - static_cast<int>(ideal)));
            }
    // One level is allowed because a single-precision sum can land just below a whole number that
    // the double-precision one reaches.
    EXPECT_LE(worst, 1);
    MemPoolFree(out, __FILE__, __LINE__);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaleSizes,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values(1, 2, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<SizeCase, int>>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the sizes and the format are spelled out, as in
                             // 2x2_to_4x4_rgb.
                             const SizeCase c = std::get<0>(info.param);
                             const int f = std::get<1>(info.param);
                             return std::to_string(c.oldWidth) + "x" + std::to_string(c.oldHeight) + "_to_" +
                                    std::to_string(c.newWidth) + "x" + std::to_string(c.newHeight) +
                                    (f == 2 ? "_rgba" : f == 1 ? "_rgb" : "_format0");
                         });

TEST_F(PictureTest, ScaleToTheSameSizeIsAnExactCopy)
{
    for (int format : {1, 2}) {
        const int b = format == 2 ? 4 : 3;
        Pixels src = Noise(static_cast<size_t>(13) * 9 * b, 99);
        uint8* out = store.ScaleBuffer(13, 9, format, 13, 9, src.data());
        // Even without any scaling the result is a new buffer, so the caller frees it in the same
        // way as a scaled one.
        EXPECT_NE(out, src.data());
        EXPECT_EQ(memcmp(out, src.data(), src.size()), 0);
        MemPoolFree(out, __FILE__, __LINE__);
    }
}

TEST_F(PictureTest, ScaleTwoByTwoToFourByFourReadsNoFurtherThanTheLastRowAndColumn)
{
    // Steps of 0.5: the last two destination rows and columns take the last source row and
    // column as both neighbours.
    const uint8_t grey[4] = {0, 100, 200, 50};   // upper-left, upper-right, lower-left, lower-right
    Pixels src;
    for (uint8_t g : grey)
        for (int c = 0; c < 3; ++c) src.push_back(g);
    // Row 0, column 1 lies at x = 0.5, giving 0.5 x 0 + 0.5 x 100 = 50. Column 3 lies at x = 1.5,
    // where both neighbours are column 1, so it stays 100. Row 2, column 1 gives 0.5 x 200 + 0.5 x
    // 50 = 125.
    const uint8_t expected[4][4] = {
        {0, 50, 100, 100},
        {100, 87, 75, 75},   // 0.25 x (0 + 100 + 200 + 50) = 87.5, truncated
        {200, 125, 50, 50},
        {200, 125, 50, 50},
    };
    uint8* out = store.ScaleBuffer(4, 4, 1, 2, 2, src.data());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(out[(i * 4 + j) * 3 + k], expected[i][j]) << "row " << i << " column " << j;
    MemPoolFree(out, __FILE__, __LINE__);
}

TEST_F(PictureTest, ScaleAlphaIsZeroWhereverATransparentNeighbourTakesPart)
{
    // 2 x 2 to 4 x 4: the upper-right source pixel is a neighbour of every pixel of the upper
    // two destination rows, with weight 0 in destination column 0 of row 0.
    Pixels src = {10, 10, 10, 255, 20, 20, 20, 0, 30, 30, 30, 255, 40, 40, 40, 255};
    // Destination rows 2 and 3 start from source row 1 and have it as both neighbours, so the
    // transparent pixel above takes no part and their alpha stays 255.
    uint8* out = store.ScaleBuffer(4, 4, 2, 2, 2, src.data());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(out[(i * 4 + j) * 4 + 3], i < 2 ? 0 : 255) << "row " << i << " column " << j;
    EXPECT_EQ(out[0], 10);   // its colour has no weight there
    MemPoolFree(out, __FILE__, __LINE__);
}

TEST_F(PictureTest, ScaleScreenToThumbnailTakesEveryFourthColumnAndThirdRow)
{
    // 320 x 240 to 80 x 80: steps 4 and 3, whole numbers, so every weight but the upper-left
    // one is 0.
    Pixels src = Noise(320 * 240 * 3, 5);
    uint8* out = store.ScaleBuffer(80, 80, 1, 320, 240, src.data());
    // Counted and checked once, so a wrong step gives one failure instead of up to 6400. As an
    // example, destination row 2, column 5 must equal source row 6, column 20.
    int mismatches = 0;
    for (int i = 0; i < 80; ++i)
        for (int j = 0; j < 80; ++j)
            mismatches += memcmp(out + (i * 80 + j) * 3, &src[(3 * i * 320 + 4 * j) * 3], 3) != 0;
    EXPECT_EQ(mismatches, 0);
    MemPoolFree(out, __FILE__, __LINE__);
}

TEST_F(PictureTest, ScaleWithAZeroSizeIsFatal)
{
    uint8_t px[4] = {1, 2, 3, 4};
    // In the order new width, new height, old width, old height. Each row has a single 0, so each
    // of the four conditions is shown to be fatal on its own.
    const int sizes[4][4] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}};
    for (const auto& s : sizes)
        EXPECT_DEATH(store.ScaleBuffer(s[0], s[1], 1, s[2], s[3], px),
                     "newWidth != 0 && newHeight != 0 && oldWidth != 0 && oldHeight != 0");
}

// ---- rotation ---------------------------------------------------------------------------------

TEST_F(PictureTest, RotateThreeByTwoByNinetyPutsTheFirstColumnBottomUpIntoTheFirstRow)
{
    // Pixels numbered 1 to 6 row by row: 1 2 3 / 4 5 6.
    uint8_t src[6 * 3];
    // All three bytes of a pixel hold its number, so reading the first byte is enough to identify
    // it.
    for (int i = 0; i < 6; ++i)
        src[i * 3] = src[i * 3 + 1] = src[i * 3 + 2] = static_cast<uint8_t>(i + 1);
    uint8_t dst[6 * 3] = {};
    int w = 0, h = 0;
    store.RotateBuf(dst, src, w, h, 3, 2, 90, 3);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    // The left column 1, 4 read upwards gives the first row 4, 1; the next columns give 5, 2 and
    // 6, 3.
    const uint8_t expected[6] = {4, 1, 5, 2, 6, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dst[i * 3], expected[i]) << i;
}

struct RotateCase {
    int angle;
    // True for quarter turns, where a 5 x 3 picture becomes 3 x 5; a half turn keeps the sides.
    bool swapsSides;
};

class Rotations : public PictureTest, public ::testing::WithParamInterface<std::tuple<RotateCase, int>> {};

TEST_P(Rotations, MoveEveryPixelWhereTheAngleSays)
{
    const RotateCase c = std::get<0>(GetParam());
    const int bpp = std::get<1>(GetParam());
    // A value of 4 means four bytes a pixel; 3 and 2 both mean three.
    const int b = bpp == 4 ? 4 : 3;
    // Unequal sides make an exchange of width and height visible in the output size and in the
    // position of the rows.
    const int width = 5, height = 3;
    Pixels src = Noise(static_cast<size_t>(width) * height * b, 17);
    Pixels dst(src.size(), 0);
    int outW = -1, outH = -1;
    store.RotateBuf(dst.data(), src.data(), outW, outH, width, height, c.angle, bpp);
    EXPECT_EQ(outW, c.swapsSides ? height : width);
    EXPECT_EQ(outH, c.swapsSides ? width : height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int tx, ty;   // where the source pixel (x, y) belongs
            if (c.angle == 90 || c.angle == -270) {
                // Turning by 90 sends the top left pixel (0, 0) to (2, 0), the top right corner of
                // the 3 x 5 result, and (4, 2) to (0, 4).
                tx = height - 1 - y;
                ty = x;
            } else if (c.angle == -90 || c.angle == 270) {
                // The opposite quarter turn sends (0, 0) to (0, 4), the bottom left corner.
                tx = y;
                ty = width - 1 - x;
            } else {
                // A half turn mirrors both axes: (0, 0) goes to (4, 2).
                tx = width - 1 - x;
                ty = height - 1 - y;
            }
            // Rows of the result are outW pixels long with no padding, so a wrong output width
            // would shift each row after the first.
            EXPECT_EQ(memcmp(&dst[(static_cast<size_t>(ty) * outW + tx) * b], &src[(static_cast<size_t>(y) * width + x) * b], b), 0)
                << "pixel " << x << "," << y;
        }
}

// The angles come in pairs that mean the same turn, such as 90 and -270. Six angles with three
// pixel sizes make 18 tests.
INSTANTIATE_TEST_SUITE_P(Angles, Rotations,
                         ::testing::Combine(::testing::Values(RotateCase{90, true}, RotateCase{-270, true},
                                                              RotateCase{-90, true}, RotateCase{270, true},
                                                              RotateCase{180, false}, RotateCase{-180, false}),
                                            ::testing::Values(3, 4, 2)));

TEST_F(PictureTest, RotateByOtherAnglesOrWithoutBuffersIsFatal)
{
    uint8_t a[12] = {}, b[12] = {};
    int w = 0, h = 0;
    // 0 and 360 are refused like any other angle, so a caller that needs no turn must not call the
    // rotator.
    for (int angle : {45, 0, 360, -45})
        EXPECT_DEATH(store.RotateBuf(a, b, w, h, 2, 2, angle, 3), "Assertion `0'");
    EXPECT_DEATH(store.RotateBuf(nullptr, b, w, h, 2, 2, 90, 3), "dst && src");
    EXPECT_DEATH(store.RotateBuf(a, nullptr, w, h, 2, 2, 90, 3), "dst && src");
}

TEST_F(PictureTest, KernelBSplineWeights)
{
    // The weight is the same on both sides of 0 and vanishes from a distance of 2 on. Within 1 it
    // is 2/3 - x² + |x|³/2: at 0.5 that is 0.66667 - 0.25 + 0.0625 = 0.47917, or 2.875 / 6.
    const struct { float x, weight; } cases[] = {
        {0.0f, 0.6666667f}, {2.5f, 0.0f}, {1.0f, 1.0f / 6.0f}, {-1.0f, 1.0f / 6.0f},
        {0.5f, 2.875f / 6.0f}, {2.0f, 0.0f}, {-3.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(store.KernelBSpline(c.x), c.weight) << c.x;
}

} // namespace
