// The software layer: orientation mapping, clipping, the blend rules, colour rectangles and the
// unsupported RGB565 blit. A reference model of the blend rules checks pseudo-random pictures.
#include "Canvas/CanvasLayer.h"
#include "CanvasTestSupport.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

// Width and height differ, so swapped axes in the turned orientations show up as misplaced pixels.
const int kW = 16;
const int kH = 12;

class SoftLayer : public PoolTest {
protected:
    void SetUp() override
    {
        // The pool and the blend table must exist before the layer is used. TearDown goes the
        // other way round, since a block still held when the pool is destroyed stops the program.
        PoolTest::SetUp();
        layer.Initialize(0, 0, kW, kH);
        // With every byte at 0, the tests can take a nonzero alpha as the sign of a drawn pixel.
        layer.Clear();
    }
    void TearDown() override
    {
        layer.Destroy();
        PoolTest::TearDown();
    }
    std::vector<uint8_t> Snapshot() const
    {
        // The cast is valid because the fixture's layer is not itself a const object, and the
        // buffer is only read here.
        CanvasLayer& l = const_cast<CanvasLayer&>(layer);
        return std::vector<uint8_t>(l.GetBuffer(), l.GetBuffer() + kW * kH * 4);
    }
    Px At(int col, int row) { return PixelAt(layer.GetBuffer(), kW, col, row); }

    CanvasLayer layer;
};

// A picture whose every pixel is distinct: R = column, G = row, B = 7.
std::vector<uint8_t> NumberedRGB(int w, int h)
{
    std::vector<uint8_t> p;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Column and row stay distinct only up to 256 in each direction, as they are stored in
            // single bytes.
            p.push_back(static_cast<uint8_t>(c));
            p.push_back(static_cast<uint8_t>(r));
            p.push_back(7);
        }
    return p;
}

TEST_F(SoftLayer, InitializeKeepsPositionAndSizeAndDestroyZeroesThem)
{
    CanvasLayer l;
    EXPECT_EQ(l.GetVisible(), 1);
    EXPECT_EQ(l.GetBuffer(), nullptr);
    l.Initialize(5, 6, 3, 2);
    EXPECT_EQ(l.GetPosX(), 5);
    EXPECT_EQ(l.GetPosY(), 6);
    EXPECT_EQ(l.GetWidth(), 3);
    EXPECT_EQ(l.GetHeight(), 2);
    EXPECT_NE(l.GetBuffer(), nullptr);
    EXPECT_EQ(l.GetOffScreenBuffer(), nullptr);
    l.setPosition(1, 2);
    EXPECT_EQ(l.GetPosX(), 1);
    EXPECT_EQ(l.GetPosY(), 2);
    l.Destroy();
    EXPECT_EQ(l.GetWidth(), 0);
    EXPECT_EQ(l.GetHeight(), 0);
    EXPECT_EQ(l.GetBuffer(), nullptr);
}

// Where the source's top-left pixel and its right neighbour land when a picture is drawn at
// (2, 1) on the 16 x 12 layer.
struct OrientationCase {
    int orientation;
    int col, row;           // source (0, 0)
    int nextCol, nextRow;   // source (1, 0)
};
// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const OrientationCase& c, std::ostream* os) { *os << "orientation " << c.orientation; }


class SoftLayerOrientation : public SoftLayer,
                             public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(SoftLayerOrientation, MapsLogicalPointsToBufferPixels)
{
    const OrientationCase& c = GetParam();
    std::vector<uint8_t> pic = NumberedRGB(3, 2);
    layer.Draw_Image_RGB888(2, 1, pic.data(), 3, 2, c.orientation);
    EXPECT_EQ(At(c.col, c.row), (Px{{0, 0, 7, 255}}));
    EXPECT_EQ(At(c.nextCol, c.nextRow), (Px{{1, 0, 7, 255}}));
    // Starts at the alpha byte of the first pixel and steps by whole pixels. The 3 x 2 picture
    // must leave exactly 6 opaque pixels, which catches stray writes beyond the two positions
    // checked above.
    int written = 0;
    for (int i = 3; i < kW * kH * 4; i += 4)
        written += layer.GetBuffer()[i] != 0;
    EXPECT_EQ(written, 6);
}

// In orientation 1 the point (2, 1) goes to column 16 - 1 - 1 = 14, row 2, and its right neighbour
// (3, 1) to row 3 of the same column: picture rows run downwards in the buffer. In orientation 3
// they run upwards, from row 12 - 1 - 2 = 9 to row 8 in column 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SoftLayerOrientation,
    ::testing::Values(OrientationCase{0, 2, 1, 3, 1},                      // (X, Y)
                      OrientationCase{1, kW - 1 - 1, 2, kW - 1 - 1, 3},    // (W-1-Y, X)
                      OrientationCase{2, kW - 1 - 2, kH - 1 - 1, kW - 1 - 3, kH - 1 - 1},
                      OrientationCase{3, 1, kH - 1 - 2, 1, kH - 1 - 3}));  // (Y, H-1-X)

TEST_F(SoftLayer, ClippedAtTheLeftShowsTheRemainingColumnsOpaque)
{
    std::vector<uint8_t> pic = NumberedRGB(10, 10);
    layer.Draw_Image_RGB888(-3, 0, pic.data(), 10, 10, 0);
    // Three of the ten columns are cut off, so seven remain and layer column 0 shows source column
    // 3. Column 7 is the first one left untouched.
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(At(col, 4), (Px{{static_cast<uint8_t>(col + 3), 4, 7, 255}})) << col;
    EXPECT_EQ(At(7, 4), (Px{{0, 0, 0, 0}}));
}

TEST_F(SoftLayer, PicturesAtOrPastTheRightEdgeDrawNothing)
{
    std::vector<uint8_t> pic = NumberedRGB(10, 10);
    const std::vector<uint8_t> before = Snapshot();
    // Column 16 and row 12 are the first ones outside. At x = -10 the picture's last column would
    // fall on -1, and at y = -11 its last row on -2, so all of these miss the layer completely.
    layer.Draw_Image_RGB888(kW, 0, pic.data(), 10, 10, 0);
    layer.Draw_Image_RGB888(kW + 1, 0, pic.data(), 10, 10, 0);
    layer.Draw_Image_RGB888(0, kH, pic.data(), 10, 10, 0);
    layer.Draw_Image_RGB888(-10, 0, pic.data(), 10, 10, 0);
    layer.Draw_Image_RGB888(0, -11, pic.data(), 10, 10, 0);
    layer.Draw_Image_RGB888(0, 0, pic.data(), 10, 10, 7);   // no such orientation
    EXPECT_EQ(Snapshot(), before);
}

// The long RGB888 form: (x, sourceX, width) against a 6-wide source, along one row; which
// source columns land on layer columns 0.. (-1 for untouched).
struct LongFormCase {
    // Also used as the test's name, so it must be unique and consist of letters, digits and
    // underscores.
    const char* name;
    int x, sourceX, width;
    std::vector<int> columns;
};
void PrintTo(const LongFormCase& c, std::ostream* os) { *os << c.name; }


class SoftLayerLongForm : public SoftLayer, public ::testing::WithParamInterface<LongFormCase> {};

TEST_P(SoftLayerLongForm, DrawsTheRequestedPartButNeverReadsPastThePicture)
{
    const LongFormCase& c = GetParam();
    // Exactly the picture's bytes, so a read past its end is caught by the sanitizer build.
    std::vector<uint8_t> pic = NumberedRGB(6, 2);
    // A height of 5 from source row 1 asks for more than the picture has: with two rows in all, a
    // single one can be drawn.
    layer.Draw_Image_RGB888(c.x, 0, c.sourceX, 1, c.width, 5, pic.data(), 6, 2, 0);
    for (size_t col = 0; col < c.columns.size(); ++col) {
        Px expect = c.columns[col] < 0 ? Px{{0, 0, 0, 0}}
                                       : Px{{static_cast<uint8_t>(c.columns[col]), 1, 7, 255}};
        EXPECT_EQ(At(static_cast<int>(col), 0), expect) << c.name << " column " << col;
    }
    EXPECT_EQ(At(0, 1)[3], 0) << "only the last source row exists below sourceY 1";
}

// For leftClipShowsWholeRowCount, x = -1 moves the start to source column 1, but the width of 3 is
// not reduced, so columns 1, 2 and 3 show. For leftClipStopsAtPictureEdge the start is 3 + 2 = 5,
// the last of the six columns, so one pixel is left. For widthPastPictureEdge, 6 - 4 = 2 of the
// five requested columns exist.
INSTANTIATE_TEST_SUITE_P(
    Table, SoftLayerLongForm,
    ::testing::Values(
        LongFormCase{"inside", 1, 2, 3, {-1, 2, 3, 4, -1}},
        // Clipped at the left: the counts come from the whole row, so up to -x columns past
        // the requested part show, as long as the picture has them.
        LongFormCase{"leftClipShowsWholeRowCount", -1, 0, 3, {1, 2, 3, -1}},
        // ... but never past the picture's right edge.
        LongFormCase{"leftClipStopsAtPictureEdge", -2, 3, 3, {5, -1, -1}},
        LongFormCase{"widthPastPictureEdge", 0, 4, 5, {4, 5, -1}},
        LongFormCase{"sourceXPastPicture", 0, 6, 3, {-1}},
        LongFormCase{"negativeSourceX", 0, -1, 3, {-1}}),
    [](const ::testing::TestParamInfo<LongFormCase>& i) { return std::string(i.param.name); });

TEST_F(SoftLayer, LongFormClippedAtTheTopNeverReadsPastTheLastRow)
{
    std::vector<uint8_t> pic = NumberedRGB(4, 3);
    // From source row 1 at y = -1: one row is skipped, so only row 2 remains.
    layer.Draw_Image_RGB888(0, -1, 0, 1, 4, 3, pic.data(), 4, 3, 0);
    EXPECT_EQ(At(0, 0), (Px{{0, 2, 7, 255}}));
    // Three rows were requested; taking that count at face value would read on into row 3 of a
    // picture that ends at row 2.
    EXPECT_EQ(At(0, 1), (Px{{0, 0, 0, 0}}));
    std::vector<uint8_t> rgba(4 * 3 * 4, 255);
    // Here the requested part starts at the last source row and y = -1 skips just that one, so
    // nothing remains. The picture is opaque white, so any pixel drawn would show.
    layer.Draw_Image_RGBA8888(5, -1, 0, 2, 4, 3, rgba.data(), 4, 3, 1.0f, 0);
    EXPECT_EQ(At(5, 0), (Px{{0, 0, 0, 0}}));
}

// Blend rules of the software layer (R, G, B, A destination).
struct BlendCase {
    const char* name;
    Px dst, src;
    float alpha;
    Px expect;
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }


class SoftLayerBlend : public SoftLayer, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SoftLayerBlend, FollowsTheSoftwareBlendRule)
{
    const BlendCase& c = GetParam();
    // The destination is written straight into the buffer, which allows any alpha there, including
    // translucent ones.
    SetPixel(layer.GetBuffer(), kW, 3, 3, c.dst);
    layer.Draw_Image_RGBA8888(3, 3, 1, 1, c.src.data(), 1, 1, c.alpha, 0);
    EXPECT_EQ(At(3, 3), c.expect) << c.name;
}

// In quarterOverTranslucent, red is (64 x 255 + 40 x 74) / 255 = 75, green 80 x 74 / 255 = 23, and
// alpha 64 + 74 = 138. In halfOverTransparent red ends at 128 x 200 / 255 = 100 and not at 200:
// the result is not divided by its own alpha again.
INSTANTIATE_TEST_SUITE_P(
    Table, SoftLayerBlend,
    ::testing::Values(
        BlendCase{"alphaZero", {{10, 20, 30, 40}}, {{200, 100, 50, 255}}, 0.0f, {{10, 20, 30, 40}}},
        BlendCase{"opaqueReplaces", {{10, 20, 30, 40}}, {{200, 100, 50, 255}}, 1.0f,
                  {{200, 100, 50, 255}}},
        BlendCase{"transparentSourceLeaves", {{10, 20, 30, 40}}, {{200, 100, 50, 0}}, 1.0f,
                  {{10, 20, 30, 40}}},
        // s = 128, A' = 127: (128 x 200 + 10 x 127) / 255 = 105 ...
        BlendCase{"halfOverOpaque", {{10, 20, 30, 255}}, {{200, 100, 50, 128}}, 1.0f,
                  {{105, 60, 40, 255}}},
        BlendCase{"halfOverTransparent", {{0, 0, 0, 0}}, {{200, 100, 50, 128}}, 1.0f,
                  {{100, 50, 25, 128}}},
        // s = 64, A' = 191 x 100 / 255 = 74.
        BlendCase{"quarterOverTranslucent", {{40, 80, 120, 100}}, {{255, 0, 0, 64}}, 1.0f,
                  {{75, 23, 34, 138}}},
        // u = 127 (0.5 x 255 truncated).
        BlendCase{"layerAlphaHalf", {{0, 0, 0, 255}}, {{255, 255, 255, 255}}, 0.5f,
                  {{127, 127, 127, 255}}}),
    [](const ::testing::TestParamInfo<BlendCase>& i) { return std::string(i.param.name); });

// The blend rule with real divisions, pixel by pixel, for pictures at many positions.
void ModelBlendSoft(std::vector<uint8_t>& buf, int w, int h, int orientation, int x, int y,
                    const std::vector<uint8_t>& src, int sw, int sh, float alpha)
{
    // Odd orientations are quarter turns, so the logical area has its sides swapped: 12 x 16 for
    // this layer.
    const int lw = (orientation & 1) ? h : w, lh = (orientation & 1) ? w : h;
    // Truncated, not rounded: 0.7 gives 178 and 0.25 gives 63.
    const unsigned u = static_cast<unsigned>(alpha * 255);
    for (int sy = 0; sy < sh; ++sy)
        for (int sx = 0; sx < sw; ++sx) {
            int X = x + sx, Y = y + sy, col, row;
            // Clipping happens in logical coordinates, before the mapping. A point outside would
            // otherwise map to an index in another row or beyond the buffer.
            if (X < 0 || Y < 0 || X >= lw || Y >= lh)
                continue;
            Mapped(orientation, w, h, X, Y, &col, &row);
            uint8_t* d = &buf[(static_cast<size_t>(row) * w + col) * 4];
            const uint8_t* s = &src[(static_cast<size_t>(sy) * sw + sx) * 4];
            unsigned a = u * s[3] / 255;
            // More than a shortcut: with a = 0 the formula below would still scale the colour by
            // the destination's alpha, so 200 at alpha 100 would drop to 78. Small products end
            // here too, such as 63 x 4 / 255 = 0.
            if (a == 0)
                continue;
            // This needs both u and the source alpha to be 255, so copying all four bytes also
            // leaves the pixel opaque.
            if (a == 255) {
                for (int i = 0; i < 4; ++i)
                    d[i] = s[i];
                continue;
            }
            // The destination's remaining weight, taken from its old alpha before that is
            // overwritten. It is at most 255 - a, so neither the colours nor a + ap can exceed
            // 255.
            unsigned ap = (255 - a) * d[3] / 255;
            for (int i = 0; i < 3; ++i)
                d[i] = static_cast<uint8_t>((a * s[i] + d[i] * ap) / 255);
            d[3] = static_cast<uint8_t>(a + ap);
        }
}

TEST_F(SoftLayer, RandomPicturesMatchTheBlendModelInEveryOrientation)
{
    const int sw = 7, sh = 5;
    // The 7 x 5 picture lies inside, hangs over a corner or shows a narrow strip. The swapped
    // sides change the case: (13, 9) is cut at the corner of the upright 16 x 12 area but lies
    // wholly outside the turned 12 x 16 one.
    const int places[][2] = {{0, 0}, {-3, -2}, {5, 4}, {13, 9}, {-6, 8}, {10, -4}};
    // Advances with each picture, so the cases differ from one another yet repeat exactly from run
    // to run.
    uint32_t seed = 1;
    for (int orientation = 0; orientation < 4; ++orientation)
        for (float alpha : {1.0f, 0.7f, 0.25f})
            for (auto& at : places) {
                std::vector<uint8_t> dst = RandomBytes(kW * kH * 4, seed++);
                std::vector<uint8_t> src = RandomBytes(sw * sh * 4, seed++);
                // Layer and model start from the same bytes; the model then turns dst into the
                // expected picture. Comparing whole buffers also catches writes outside the
                // picture's area.
                std::copy(dst.begin(), dst.end(), layer.GetBuffer());
                layer.Draw_Image_RGBA8888(at[0], at[1], sw, sh, src.data(), sw, sh, alpha,
                                          orientation);
                ModelBlendSoft(dst, kW, kH, orientation, at[0], at[1], src, sw, sh, alpha);
                ASSERT_EQ(Snapshot(), dst) << "orientation " << orientation << " alpha " << alpha
                                           << " at " << at[0] << "," << at[1];
            }
}

TEST_F(SoftLayer, ColourRectangleStraightBlendsInOrientationZero)
{
    SetPixel(layer.GetBuffer(), kW, 3, 2, Px{{0, 0, 255, 255}});
    // Alpha is given on a scale up to 255 here, not up to 1 as for pictures. The rectangle covers
    // columns 2 to 4 and rows 1 to 2, and so replaces the blue pixel with red.
    layer.Draw_Image_WithColor(2, 1, 3, 2, 255, 0, 0, 255.0f, 1);
    EXPECT_EQ(At(2, 1), (Px{{255, 0, 0, 255}}));
    EXPECT_EQ(At(4, 2), (Px{{255, 0, 0, 255}}));
    EXPECT_EQ(At(5, 2), (Px{{0, 0, 0, 0}}));
    EXPECT_EQ(At(2, 3), (Px{{0, 0, 0, 0}}));
    // a = 128 over opaque blue: A' = 127; R = 255 x 128 / 255, B = 255 x 127 / 255.
    layer.Draw_Image_WithColor(3, 2, 1, 1, 0, 255, 0, 128.9f, 1);
    // 128.9 is truncated to 128. The pixel was opaque red by now, so red keeps 255 x 127 / 255 =
    // 127, green gets 128 and blue stays 0.
    EXPECT_EQ(At(3, 2), (Px{{127, 128, 0, 255}}));
}

TEST_F(SoftLayer, ColourRectangleNotStraightUsesOrientationOne)
{
    // With the last argument 0 the 3 x 2 rectangle stands on its side: columns 13 and 14, rows 2
    // to 4.
    layer.Draw_Image_WithColor(2, 1, 3, 2, 9, 8, 7, 255.0f, 0);
    // (x + j, y + i) goes to column W-1-(y+i), row x+j.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(At(kW - 1 - (1 + i), 2 + j), (Px{{9, 8, 7, 255}})) << i << "," << j;
    int written = 0;
    for (int i = 3; i < kW * kH * 4; i += 4)
        written += layer.GetBuffer()[i] != 0;
    EXPECT_EQ(written, 6);
}

TEST_F(SoftLayer, ColourRectangleSkipsWhatLiesOutsideAndAlphaZeroDrawsNothing)
{
    // Spans columns -2 to 1 and rows -3 to 1, so only the 2 x 2 corner at the origin is visible.
    layer.Draw_Image_WithColor(-2, -3, 4, 5, 1, 2, 3, 255.0f, 1);
    EXPECT_EQ(At(0, 0), (Px{{1, 2, 3, 255}}));
    EXPECT_EQ(At(1, 1), (Px{{1, 2, 3, 255}}));
    EXPECT_EQ(At(2, 0), (Px{{0, 0, 0, 0}}));
    EXPECT_EQ(At(0, 2), (Px{{0, 0, 0, 0}}));
    const std::vector<uint8_t> before = Snapshot();
    layer.Draw_Image_WithColor(0, 0, 4, 4, 1, 2, 3, 0.5f, 1);   // truncates to 0
    layer.Draw_Image_WithColor(kW + 1, 0, 4, 4, 1, 2, 3, 255.0f, 1);
    // Column 13 would still be inside the upright layer, which is 16 wide; it lies outside only
    // because this form limits x by the height of 12.
    layer.Draw_Image_WithColor(kH + 1, 0, 4, 4, 1, 2, 3, 255.0f, 0);   // extent H x W
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SoftLayer, ClearZeroesEveryByte)
{
    std::vector<uint8_t> pic = NumberedRGB(kW, kH);
    // An opaque picture of the layer's full size puts a nonzero alpha in every pixel, so a pixel
    // that Clear misses shows.
    layer.Draw_Image_RGB888(0, 0, pic.data(), kW, kH, 0);
    layer.Clear();
    EXPECT_EQ(Snapshot(), std::vector<uint8_t>(kW * kH * 4, 0));
}

TEST_F(SoftLayer, Rgb565IsReportedAndDrawsNothing)
{
    std::vector<uint8_t> pic(8 * 8 * 2, 0xAB);
    const std::vector<uint8_t> before = Snapshot();
    ::testing::internal::CaptureStdout();
    layer.Draw_Image_RGB565(0, 0, pic.data(), 8, 8, 0);
    // The assertion only prints its message: the call returns and the test can go on to compare
    // the buffer.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Assertion failed: FALSE\n");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SoftLayer, TextAndLayersWithoutBufferDrawNothing)
{
    const std::vector<uint8_t> before = Snapshot();
    layer.InitFont();
    layer.DrawString(0, 0, "hello", 0);
    EXPECT_EQ(Snapshot(), before);

    // There is no picture to compare for this layer; the test passes when the three calls return
    // despite the null buffer. It holds no pool block, so it needs no Destroy before TearDown.
    CanvasLayer empty;   // never initialised: no buffer
    std::vector<uint8_t> pic = NumberedRGB(4, 4);
    empty.Draw_Image_RGB888(0, 0, pic.data(), 4, 4, 0);
    empty.Clear();
    empty.Draw_Image_WithColor(0, 0, 4, 4, 1, 2, 3, 255.0f, 1);
}

} // namespace
