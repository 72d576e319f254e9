// The device layers on the host's display planes: the blend table, the byte order of every
// drawing operation, the table blend (checked against a model that reads the table), the YUV
// clear, visibility, text and the factory.
#include "Canvas/QZ/ColorBlendTable.h"
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Canvas/CanvasRender.h"
#include "Canvas/QZ/VuCanvasOglLayer.h"
#include "Canvas/QZ/VuCanvasRGBALayer.h"
#include "Canvas/QZ/VuCanvasTypes.h"
#include "CanvasTestSupport.h"

#include <DisplayMPI.h>
#include <HostControl.h>

#include <functional>
#include <memory>

using namespace Tovrel::Ondra;

namespace {

// A device layer from the factory, torn down as the widget manager does.
struct LayerDeleter {
    // A null pointer needs no check here, because unique_ptr calls its deleter for non-null
    // pointers alone.
    void operator()(CanvasLayer* l) const
    {
        // Destroy has to come first, while the object still exists; PoolDelete then ends it.
        l->Destroy();
        PoolDelete(l, __FILE__, __LINE__);
    }
};
typedef std::unique_ptr<CanvasLayer, LayerDeleter> LayerPtr;

// Tests hold their layers in local LayerPtrs, so the layers are gone when the test body returns,
// before the fixture's teardown runs and the pool is checked.
class DeviceLayer : public PoolTest {
protected:
    LayerPtr Rgba(int w = 16, int h = 12) { return LayerPtr(factory.CreateRGBALayer(0, 0, w, h)); }
    // Copies the software buffer as packed rows of width x 4 bytes. The layer must have a buffer:
    // for a YUV or OpenGL layer GetBuffer is null and this would read through it.
    static std::vector<uint8_t> Bytes(CanvasLayer& l)
    {
        return std::vector<uint8_t>(l.GetBuffer(), l.GetBuffer() + l.GetWidth() * l.GetHeight() * 4);
    }
    VuCanvasFactory factory;
};

TEST(ColorBlendTable, HoldsIntegerProductsOver255)
{
    // A plain TEST has no fixture to prepare the table, so it is filled here before T is used.
    InitColorBlendTable();
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(T(255, j), j);
        EXPECT_EQ(T(j, 0), 0);
    }
    // The divisor is 255, not a shift by 8: 254 x 255 >> 8 would give 253. 128 x 128 / 255 = 64.25
    // becomes 64, and 127 x 3 / 255 = 1.49 becomes 1.
    EXPECT_EQ(T(128, 128), 64);
    EXPECT_EQ(T(254, 255), 254);
    EXPECT_EQ(T(127, 3), 1);
}

TEST_F(DeviceLayer, RgbaLayerStartsZeroOnARegisteredArgbPlane)
{
    // Other planes may exist already, so the test compares against this count instead of a fixed
    // number.
    const int planes = host::PlaneCount();
    LayerPtr layer(factory.CreateRGBALayer(0, 0, 320, 240));
    auto* vu = dynamic_cast<VuCanvasRGBALayer*>(layer.get());
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->GetLayerType(), eVCLT_ARGB8888);
    EXPECT_EQ(host::PlaneCount(), planes + 1);
    EXPECT_EQ(Bytes(*layer), std::vector<uint8_t>(320 * 240 * 4, 0));
    CDisplayMPI display;
    EXPECT_EQ(display.GetPixelFormat(vu->GetLayerHandle()), kPixelFormatARGB8888);
    EXPECT_EQ(display.GetWidth(vu->GetLayerHandle()), 320);
    EXPECT_EQ(display.GetHeight(vu->GetLayerHandle()), 240);
    EXPECT_EQ(vu->GetOffScreenBuffer(), nullptr);
    // Runs LayerDeleter now instead of at the end of the scope, so that the plane's release can be
    // counted. vu dangles from here on.
    layer.reset();
    EXPECT_EQ(host::PlaneCount(), planes);
}

// What each drawing operation writes for the colour R 200, G 100, B 50, by layer kind: the
// software layer stores R, G, B, A, the device layers B, G, R, A.
struct ByteOrderCase {
    // Also becomes the test's name suffix through the generator at the end of the table, so it
    // must be unique and hold no spaces or punctuation.
    const char* name;
    bool device;
    // Must paint the pixel at column 2, row 3, the one spot the test reads back.
    std::function<void(CanvasLayer&)> draw;
    Px expect;
};
// gtest finds this overload through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ByteOrderCase& c, std::ostream* os) { *os << c.name; }


class ByteOrder : public DeviceLayer, public ::testing::WithParamInterface<ByteOrderCase> {};

const uint8_t kRgb[3] = {200, 100, 50};
const uint8_t kRgba[4] = {200, 100, 50, 255};

TEST_P(ByteOrder, PixelBytesFollowTheLayersOrder)
{
    const ByteOrderCase& c = GetParam();
    CanvasLayer soft;
    LayerPtr device;
    // Points at whichever layer the case uses and owns neither: soft is destroyed by hand below,
    // the device layer by its LayerPtr.
    CanvasLayer* l = &soft;
    if (c.device) {
        device = Rgba();
        l = device.get();
    } else {
        soft.Initialize(0, 0, 16, 12);
        soft.Clear();
    }
    c.draw(*l);
    // EXPECT and not ASSERT, since a fatal failure would return at once and skip the Destroy that
    // soft needs.
    EXPECT_EQ(PixelAt(l->GetBuffer(), 16, 2, 3), c.expect) << c.name;
    if (!c.device)
        soft.Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteOrder,
    ::testing::Values(
        ByteOrderCase{"softRgb", false,
                      [](CanvasLayer& l) { l.Draw_Image_RGB888(2, 3, kRgb, 1, 1, 0); },
                      {{200, 100, 50, 255}}},
        ByteOrderCase{"deviceRgb", true,
                      [](CanvasLayer& l) { l.Draw_Image_RGB888(2, 3, kRgb, 1, 1, 0); },
                      {{50, 100, 200, 255}}},
        ByteOrderCase{"deviceRgbLong", true,
                      [](CanvasLayer& l) { l.Draw_Image_RGB888(2, 3, 0, 0, 1, 1, kRgb, 1, 1, 0); },
                      {{50, 100, 200, 255}}},
        ByteOrderCase{"softRgba", false,
                      [](CanvasLayer& l) { l.Draw_Image_RGBA8888(2, 3, 1, 1, kRgba, 1, 1, 1.0f, 0); },
                      {{200, 100, 50, 255}}},
        ByteOrderCase{"deviceRgba", true,
                      [](CanvasLayer& l) { l.Draw_Image_RGBA8888(2, 3, 1, 1, kRgba, 1, 1, 1.0f, 0); },
                      {{50, 100, 200, 255}}},
        // The long form's alpha (u x A + 1) >> 8 tops out at 254, so the colour is blended:
        // T[254][c] + T[0][...] over the transparent layer.
        ByteOrderCase{"deviceRgbaLong", true,
                      [](CanvasLayer& l) {
                          // Traced: (255 x 255 + 1) >> 8 = 254. Blue is 254 x 50 / 255 = 49.8,
                          // stored as 49; green 99.6 becomes 99 and red 199.2 becomes 199. The
                          // destination adds 0 everywhere, so alpha is 254.
                          l.Draw_Image_RGBA8888(2, 3, 0, 0, 1, 1, kRgba, 1, 1, 1.0f, 0);
                      },
                      {{49, 99, 199, 254}}},
        ByteOrderCase{"softColourRect", false,
                      [](CanvasLayer& l) { l.Draw_Image_WithColor(2, 3, 1, 1, 200, 100, 50, 255.0f, 1); },
                      {{200, 100, 50, 255}}},
        // Red stays red on screen: the device layers fill in their own byte order.
        ByteOrderCase{"deviceColourRect", true,
                      [](CanvasLayer& l) { l.Draw_Image_WithColor(2, 3, 1, 1, 200, 100, 50, 255.0f, 1); },
                      {{50, 100, 200, 255}}}),
    [](const ::testing::TestParamInfo<ByteOrderCase>& i) { return std::string(i.param.name); });

TEST_F(DeviceLayer, ShortAndLongBlendOfHalfRedOverOpaqueBlack)
{
    LayerPtr layer = Rgba();
    const uint8_t src[4] = {255, 0, 0, 128};
    // With an opaque destination the weights s and k add up to 255 in both forms, so alpha stays
    // 255 and the two results differ in red alone.
    SetPixel(layer->GetBuffer(), 16, 1, 1, Px{{0, 0, 0, 255}});
    SetPixel(layer->GetBuffer(), 16, 2, 1, Px{{0, 0, 0, 255}});
    layer->Draw_Image_RGBA8888(1, 1, 1, 1, src, 1, 1, 1.0f, 0);
    layer->Draw_Image_RGBA8888(2, 1, 0, 0, 1, 1, src, 1, 1, 1.0f, 0);
    // s = 128, k = T[255][127] = 127: R = T[128][255] = 128.
    EXPECT_EQ(PixelAt(layer->GetBuffer(), 16, 1, 1), (Px{{0, 0, 128, 255}}));
    // s = (255 x 128 + 1) >> 8 = 127.
    EXPECT_EQ(PixelAt(layer->GetBuffer(), 16, 2, 1), (Px{{0, 0, 127, 255}}));
}

TEST_F(DeviceLayer, LongBlendClippedAtTheLeftStartsAtTheSixthColumn)
{
    LayerPtr layer = Rgba();
    std::vector<uint8_t> pic;
    // Red encodes the picture column, 0, 10, 20 up to 70, so a pixel read back tells which column
    // landed there.
    for (int c = 0; c < 8; ++c)
        pic.insert(pic.end(), {static_cast<uint8_t>(c * 10), 0, 0, 255});
    layer->Draw_Image_RGBA8888(-5, 0, 0, 0, 8, 1, pic.data(), 8, 1, 1.0f, 0);
    // Columns 0 to 4 fall off the left edge. Column 5 (red 50) lands at 0 and column 7 (red 70) at
    // 2, stored as 49 and 69 by the long form's weight of 254. Layer column 3 lies past the
    // picture and keeps alpha 0.
    EXPECT_EQ(PixelAt(layer->GetBuffer(), 16, 0, 0)[2], T(254, 50));
    EXPECT_EQ(PixelAt(layer->GetBuffer(), 16, 2, 0)[2], T(254, 70));
    EXPECT_EQ(PixelAt(layer->GetBuffer(), 16, 3, 0)[3], 0);
}

// The device blend through the table itself: the model the vectorised kernel must match.
void ModelBlendDevice(std::vector<uint8_t>& buf, int w, int h, int orientation, int x, int y,
                      const std::vector<uint8_t>& src, int sw, int sh, float alpha, bool longForm)
{
    // Odd orientations swap the sides the caller sees: a 37 x 21 layer is 21 wide and 37 high
    // there. Clipping uses these swapped sides, the buffer index below uses the real width.
    const int lw = (orientation & 1) ? h : w, lh = (orientation & 1) ? w : h;
    // Truncated to 0..255: alpha 1.0 gives 255 and 0.6 gives 153.
    const unsigned u = static_cast<unsigned>(alpha * 255);
    for (int sy = 0; sy < sh; ++sy)
        for (int sx = 0; sx < sw; ++sx) {
            int X = x + sx, Y = y + sy, col, row;
            // Has to precede Mapped: a position outside the layer would give an index outside buf.
            if (X < 0 || Y < 0 || X >= lw || Y >= lh)
                continue;
            Mapped(orientation, w, h, X, Y, &col, &row);
            uint8_t* d = &buf[(static_cast<size_t>(row) * w + col) * 4];
            const uint8_t* q = &src[(static_cast<size_t>(sy) * sw + sx) * 4];
            // The two forms scale alpha differently. Opaque source at alpha 1: the short form
            // gives 255 x 255 / 255 = 255, the long form 65026 >> 8 = 254. So the plain copy below
            // is reached by the short form alone.
            unsigned s = longForm ? (u * q[3] + 1) >> 8 : u * q[3] / 255;
            // Not just a shortcut: with s = 0 the formula below would still scale the destination
            // by its own alpha, turning colour 200 at alpha 128 into T[200][128] = 100.
            if (s == 0)
                continue;
            if (s == 255) {
                d[0] = q[2]; d[1] = q[1]; d[2] = q[0]; d[3] = q[3];
                continue;
            }
            // What is left of the old alpha under the source; it must be read before d[3] is
            // overwritten. Old alpha 200 and s = 100 give k = T[200][155] = 121 and a new alpha of
            // 221. As k is at most 255 - s, none of the sums below can exceed 255 and the casts
            // lose nothing.
            unsigned k = T(d[3], 255 - s);
            d[0] = static_cast<uint8_t>(T(s, q[2]) + T(d[0], k));
            d[1] = static_cast<uint8_t>(T(s, q[1]) + T(d[1], k));
            d[2] = static_cast<uint8_t>(T(s, q[0]) + T(d[2], k));
            d[3] = static_cast<uint8_t>(k + s);
        }
}

TEST_F(DeviceLayer, RandomPicturesMatchTheTableBlendInEveryOrientation)
{
    // Odd widths, so that rows do not divide into whole groups of 2, 4 or 8 pixels and a
    // vectorised loop has to deal with a remainder.
    const int w = 37, h = 21, sw = 19, sh = 9;
    LayerPtr layer = Rgba(w, h);
    // In orientation 0: fully inside, cut at the top left, cut at the bottom right, wholly off the
    // left side (-30 + 19 < 0), and just the picture's last row visible (-8 + 8 = 0).
    const int places[][2] = {{0, 0}, {-4, -3}, {25, 15}, {-30, 2}, {3, -8}};
    // Counted up for every buffer, so the 80 combinations each get their own destination and
    // picture.
    uint32_t seed = 100;
    for (bool longForm : {false, true})
        for (int orientation = 0; orientation < 4; ++orientation)
            for (float alpha : {1.0f, 0.6f})
                for (auto& at : places) {
                    std::vector<uint8_t> dst = RandomBytes(w * h * 4, seed++);
                    std::vector<uint8_t> src = RandomBytes(sw * sh * 4, seed++);
                    // Some fully opaque and fully transparent pixels, both special cases.
                    for (size_t i = 3; i < src.size(); i += 28) src[i] = 255;
                    // A step of 28 bytes is 7 pixels: pixels 0, 7, 14 and so on are opaque, 1, 8,
                    // 15 transparent. Since 19 is no multiple of 7, they shift columns from row to
                    // row.
                    for (size_t i = 7; i < src.size(); i += 28) src[i] = 0;
                    // Layer and model start from the same bytes, and the whole buffer is replaced
                    // each time, so no combination depends on the one before.
                    std::copy(dst.begin(), dst.end(), layer->GetBuffer());
                    if (longForm)
                        layer->Draw_Image_RGBA8888(at[0], at[1], 0, 0, sw, sh, src.data(), sw, sh,
                                                   alpha, orientation);
                    else
                        layer->Draw_Image_RGBA8888(at[0], at[1], sw, sh, src.data(), sw, sh,
                                                   alpha, orientation);
                    // Blends into dst in place, which turns it from the starting picture into the
                    // expected one.
                    ModelBlendDevice(dst, w, h, orientation, at[0], at[1], src, sw, sh, alpha,
                                     longForm);
                    // Fatal, so the first mismatch ends the test instead of printing up to 80
                    // whole buffers.
                    ASSERT_EQ(Bytes(*layer), dst) << "long " << longForm << " orientation "
                                                  << orientation << " alpha " << alpha << " at "
                                                  << at[0] << "," << at[1];
                }
}

TEST_F(DeviceLayer, RandomColourRectanglesMatchTheBlendRule)
{
    const int w = 23, h = 17;
    LayerPtr layer = Rgba(w, h);
    std::vector<uint8_t> dst = RandomBytes(w * h * 4, 7);
    std::copy(dst.begin(), dst.end(), layer->GetBuffer());
    // Columns -2 to 27 are cut to the layer's 0 to 22; rows 3 to 11 fit. The alpha argument runs
    // to 255 here, not to 1.0 as for pictures.
    layer->Draw_Image_WithColor(-2, 3, 30, 9, 250, 128, 3, 77.0f, 1);
    for (int row = 3; row < 12; ++row)
        for (int col = 0; col < w; ++col) {
            uint8_t* d = &dst[(row * w + col) * 4];
            unsigned ap = (255 - 77) * d[3] / 255;
            // Both products are summed before a single division, unlike the table blend, which
            // truncates each one. Old value 200 with ap = 178: (35600 + 231) / 255 = 140, where
            // separate divisions would give 139 + 0.
            d[0] = static_cast<uint8_t>((d[0] * ap + 3 * 77) / 255);
            d[1] = static_cast<uint8_t>((d[1] * ap + 128 * 77) / 255);
            d[2] = static_cast<uint8_t>((d[2] * ap + 250 * 77) / 255);
            d[3] = static_cast<uint8_t>(77 + ap);
        }
    EXPECT_EQ(Bytes(*layer), dst);
}

TEST(ClearYV12Buffer, WritesBlackLumaAndNeutralColourSamplesInEachRow)
{
    // 0x55 is neither 0 nor 128, so a byte the clear missed shows up.
    std::vector<uint8_t> plane(640 * 4, 0x55);
    ClearYV12Buffer(plane.data(), 640, 320, 4);
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 640; ++i)
            ASSERT_EQ(plane[row * 640 + i], i < 320 ? 0 : 128) << row << "," << i;
}

TEST_F(DeviceLayer, YuvLayerIsABlackPlaneWithoutSoftwareBuffer)
{
    LayerPtr layer(factory.CreateYUVLayer(0, 0, 320, 240));
    auto* vu = dynamic_cast<VuCanvasLayer*>(layer.get());
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->GetLayerType(), eVCLT_YUV420);
    EXPECT_EQ(layer->GetBuffer(), nullptr);
    CDisplayMPI display;
    // Fatal, because the raw reads below rely on the plane's layout.
    ASSERT_EQ(display.GetPixelFormat(vu->GetLayerHandle()), kPixelFormatYUV420);
    const uint8_t* plane = display.GetBuffer(vu->GetLayerHandle());
    const int pitch = display.GetPitch(vu->GetLayerHandle());
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[319], 0);
    EXPECT_EQ(plane[320], 128);
    // The last byte of the last row, found through the plane's own pitch, shows that the clear
    // reached the end.
    EXPECT_EQ(plane[static_cast<size_t>(239) * pitch + pitch - 1], 128);
    // Nothing draws into it.
    layer->Clear();
    // GetBuffer is null for this layer, so these calls must return without touching a pixel.
    layer->Draw_Image_RGB888(0, 0, kRgb, 1, 1, 0);
    layer->Draw_Image_WithColor(0, 0, 4, 4, 1, 2, 3, 255.0f, 1);
    EXPECT_EQ(plane[0], 0);
    // Black on screen.
    std::vector<uint8_t> screen;
    host::CompositeScreen(screen);
    EXPECT_EQ(PixelAt(screen.data(), 320, 100, 100), (Px{{0, 0, 0, 255}}));
}

TEST_F(DeviceLayer, SetVisibleShowsAndHidesThePlane)
{
    LayerPtr layer(factory.CreateRGBALayer(0, 0, 320, 240));
    auto* vu = dynamic_cast<VuCanvasLayer*>(layer.get());
    layer->Draw_Image_WithColor(0, 0, 320, 240, 255, 0, 0, 255.0f, 1);
    CDisplayMPI display;
    // No renderer runs in this test, and drawing reaches the software buffer alone, so the pixels
    // are carried to the plane by hand.
    memcpy(display.GetBuffer(vu->GetLayerHandle()), layer->GetBuffer(), 320 * 240 * 4);
    std::vector<uint8_t> screen;
    host::CompositeScreen(screen);
    // The plane holds 0, 0, 255, 255 as B, G, R, A; the composed screen is read as R, G, B, A.
    EXPECT_EQ(PixelAt(screen.data(), 320, 10, 10), (Px{{255, 0, 0, 255}})) << "red is red";
    layer->SetVisible(0);
    EXPECT_EQ(layer->GetVisible(), 0);
    host::CompositeScreen(screen);
    EXPECT_EQ(PixelAt(screen.data(), 320, 10, 10), (Px{{0, 0, 0, 255}}));
    // Nothing is copied again: red returning shows that hiding the plane left its pixels in place.
    layer->SetVisible(1);
    host::CompositeScreen(screen);
    EXPECT_EQ(PixelAt(screen.data(), 320, 10, 10), (Px{{255, 0, 0, 255}}));
}

TEST_F(DeviceLayer, TextNeedsInitFontAndThenDrawsBelowItsTopLine)
{
    LayerPtr layer = Rgba(120, 40);
    // Without a font the call has to leave the buffer untouched.
    layer->DrawString(4, 10, "Hello", 0);
    EXPECT_EQ(Bytes(*layer), std::vector<uint8_t>(120 * 40 * 4, 0));

    layer->InitFont();
    layer->DrawString(4, 10, "Hello", 0);
    int inked = 0, above = 0, maxAlpha = 0;
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 120; ++col) {
            Px p = PixelAt(layer->GetBuffer(), 120, col, row);
            if (p[3]) {
                ++inked;
                above += row < 10;
                maxAlpha = std::max<int>(maxAlpha, p[3]);
                // White text: colour bytes equal, never above the alpha.
                EXPECT_EQ(p[0], p[2]);
                // Colour is stored already multiplied by coverage, so white at half coverage has
                // colour bytes near its alpha, not 255.
                EXPECT_LE(p[0], p[3]);
            }
        }
    // A loose lower bound: it proves that glyphs were drawn without tying the test to exact
    // shapes.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(above, 0) << "y is the top of the line box";
    EXPECT_EQ(maxAlpha, 255);
    // A second InitFont replaces the font without leaking (the pool is checked at teardown).
    layer->InitFont();
}

TEST_F(DeviceLayer, FactoryMakesEveryKindAndTheRenderer)
{
    LayerPtr ogl(factory.CreateOglLayer(5, 6, 7, 8));
    auto* vu = dynamic_cast<VuCanvasOglLayer*>(ogl.get());
    ASSERT_NE(vu, nullptr);
    EXPECT_EQ(vu->GetLayerType(), eVCLT_OpenGL);
    EXPECT_EQ(ogl->GetWidth(), 0) << "the OpenGL layer ignores its arguments";
    EXPECT_EQ(ogl->GetBuffer(), nullptr);
    EXPECT_EQ(vu->GetLayerHandle(), kInvalidDisplayHandle) << "OpenGL mode is off";
    // Clear must cope with the null buffer checked above.
    ogl->Clear();

    CanvasRender* render = factory.CreateRender();
    ASSERT_NE(render, nullptr);
    // The renderer is no CanvasLayer, so it is freed directly, with no Destroy first.
    PoolDelete(render, __FILE__, __LINE__);

    // Four different values, so that swapped arguments would be noticed.
    LayerPtr rgba(factory.CreateRGBALayer(3, 4, 10, 20));
    EXPECT_EQ(rgba->GetPosX(), 3);
    EXPECT_EQ(rgba->GetPosY(), 4);
    EXPECT_EQ(rgba->GetWidth(), 10);
    EXPECT_EQ(rgba->GetHeight(), 20);
}

} // namespace
