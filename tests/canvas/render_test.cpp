// The renderer: copy, clear and fade of an RGBA layer onto its plane, the overlay's hole, the
// overlay's saved pixels, and layers it skips or refuses.
#include "Canvas/CanvasLayer.h"
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Canvas/QZ/VuCanvasRGBAOverlay.h"
#include "Canvas/QZ/VuCanvasRender.h"
#include "CanvasTestSupport.h"

#include <AppManager.h>
#include <DisplayMPI.h>
#include <HostControl.h>

#include <memory>

using namespace Tovrel::Ondra;

namespace {

struct LayerDeleter {
    void operator()(CanvasLayer* l) const
    {
        // Destroy needs the live object, so it precedes the release of the memory.
        l->Destroy();
        PoolDelete(l, __FILE__, __LINE__);
    }
};
typedef std::unique_ptr<CanvasLayer, LayerDeleter> LayerPtr;

// Builds one small RGBA layer and keeps its plane's address, so tests can fill the layer, call the
// renderer and compare the plane's bytes directly.
class Render : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        layer.reset(factory.CreateRGBALayer(0, 0, kW, kH));
        // The handle and the plane pointer belong to the layer and are valid only until it is
        // reset.
        handle = dynamic_cast<VuCanvasLayer*>(layer.get())->GetLayerHandle();
        plane = display.GetBuffer(handle);
    }
    void TearDown() override
    {
        // Released by hand because members outlive TearDown: the layer's memory would otherwise
        // still be in use when the base class finishes the pool.
        layer.reset();
        PoolTest::TearDown();
    }
    // Reads the plane as packed rows of kW x 4 bytes.
    std::vector<uint8_t> Plane() const { return std::vector<uint8_t>(plane, plane + kW * kH * 4); }

    static const int kW = 32;
    static const int kH = 12;
    VuCanvasFactory factory;
    VuCanvasRender render;
    CDisplayMPI display;
    LayerPtr layer;
    tDisplayHandle handle = kInvalidDisplayHandle;
    uint8_t* plane = nullptr;
};

TEST_F(Render, AlphaOneCopiesTheLayerAndSwaps)
{
    std::vector<uint8_t> pixels = RandomBytes(kW * kH * 4, 3);
    std::copy(pixels.begin(), pixels.end(), layer->GetBuffer());
    // Taken before PreDraw, so the whole sequence of three calls must add exactly one swap.
    const int swaps = host::SwapCount();
    render.PreDraw();
    render.DrawLayer(layer.get(), 1.0f);
    render.PostDraw();
    EXPECT_EQ(Plane(), pixels);
    EXPECT_EQ(host::SwapCount(), swaps + 1);
}

TEST_F(Render, AlphaZeroClearsThePlane)
{
    // Two different non-zero fills: 0x77 left over would mean an untouched plane, 0x99 a copied
    // layer.
    memset(plane, 0x77, kW * kH * 4);
    memset(layer->GetBuffer(), 0x99, kW * kH * 4);
    render.DrawLayer(layer.get(), 0.0f);
    EXPECT_EQ(Plane(), std::vector<uint8_t>(kW * kH * 4, 0));
}

// The fade: a = source alpha x alpha (truncated), each colour T[colour][a], alpha a.
struct FadeCase {
    // Given in the layer's byte order B, G, R, A, as is expect.
    Px src;
    float alpha;
    Px expect;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << "alpha " << c.alpha; }


class RenderFade : public Render, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(RenderFade, PremultipliesByTheFadedAlpha)
{
    const FadeCase& c = GetParam();
    // The other pixels stay at zero, which lets the last check show that a transparent pixel fades
    // to zero.
    SetPixel(layer->GetBuffer(), kW, 5, 6, c.src);
    render.DrawLayer(layer.get(), c.alpha);
    EXPECT_EQ(PixelAt(plane, kW, 5, 6), c.expect);
    EXPECT_EQ(PixelAt(plane, kW, 0, 0), (Px{{0, 0, 0, 0}}));
}

// First case: 255 x 0.5 = 127.5 gives a = 127, then 200 x 127 / 255 = 99.6 gives 99, with 49 and
// 24 for the others. Last case: 254.7 gives a = 254, so 255 becomes 254 and 128 becomes 127.
// Truncating, not rounding, is what these numbers pin down.
INSTANTIATE_TEST_SUITE_P(Table, RenderFade,
                         ::testing::Values(FadeCase{{{200, 100, 50, 255}}, 0.5f, {{99, 49, 24, 127}}},
                                           FadeCase{{{255, 255, 255, 128}}, 0.5f, {{64, 64, 64, 64}}},
                                           FadeCase{{{10, 20, 30, 0}}, 0.9f, {{0, 0, 0, 0}}},
                                           FadeCase{{{255, 0, 128, 255}}, 0.999f, {{254, 0, 127, 254}}}));

TEST_F(Render, OtherLayerTypesAreSkippedWithoutSwapping)
{
    LayerPtr yuv(factory.CreateYUVLayer(0, 0, 320, 240));
    const tDisplayHandle yuvHandle = dynamic_cast<VuCanvasLayer*>(yuv.get())->GetLayerHandle();
    // 640 bytes per row for 240 rows: each row holds 320 bytes of luma and 320 of colour samples.
    std::vector<uint8_t> before(display.GetBuffer(yuvHandle),
                                display.GetBuffer(yuvHandle) + 640 * 240);
    const int swaps = host::SwapCount();
    render.DrawLayer(yuv.get(), 1.0f);
    EXPECT_EQ(host::SwapCount(), swaps);
    EXPECT_EQ(std::vector<uint8_t>(display.GetBuffer(yuvHandle),
                                   display.GetBuffer(yuvHandle) + 640 * 240),
              before);
}

TEST_F(Render, ALayerThatIsNotADeviceLayerIsFatal)
{
    CanvasLayer soft;
    // The call runs in a child process, so the test goes on after it dies; the string is matched
    // against the child's error output.
    EXPECT_DEATH(render.DrawLayer(&soft, 1.0f), "VuLayer");
    EXPECT_DEATH(render.DrawLayer(nullptr, 1.0f), "VuLayer");
}

// The copy around the overlay's hole, with the rectangle {left, right, top, bottom}.
struct HoleCase {
    const char* name;
    // Passed on as it stands, even reversed or larger than the plane; the four numbers after it
    // state the clipped result.
    tOverlayRect hole;
    int left, right, top, bottom;   // the columns and rows kept
};
void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }


// Needs neither layer nor display, since CopyLayerToPlane works on plain memory.
class RenderHole : public ::testing::TestWithParam<HoleCase> {};

TEST_P(RenderHole, KeepsTheRectangleAndCopiesTheRest)
{
    const HoleCase& c = GetParam();
    const int w = 32, h = 12;
    std::vector<uint8_t> layer = RandomBytes(w * h * 4, 11);
    // 0xEE marks what the copy left alone, against the random bytes of the layer.
    std::vector<uint8_t> plane(w * h * 4, 0xEE);
    CopyLayerToPlane(plane.data(), w * 4, layer.data(), w, h, &c.hole);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // Right and bottom are exclusive: the hole {10, 20, 5, 8} keeps columns 10 to 19 and
            // rows 5 to 7.
            const bool kept = col >= c.left && col < c.right && row >= c.top && row < c.bottom;
            Px expect = kept ? Px{{0xEE, 0xEE, 0xEE, 0xEE}} : PixelAt(layer.data(), w, col, row);
            ASSERT_EQ(PixelAt(plane.data(), w, col, row), expect)
                << c.name << " at " << col << "," << row;
        }
}

// A hole past the plane is cut to it: {-4, 100, 9, 50} keeps columns 0 to 31 of rows 9 to 11. An
// empty or reversed hole keeps nothing, so the whole layer is copied.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderHole,
    ::testing::Values(HoleCase{"none", {0, 0, 0, 0}, 0, 0, 0, 0},
                      HoleCase{"inside", {10, 20, 5, 8}, 10, 20, 5, 8},
                      HoleCase{"atTheEdges", {0, 32, 0, 3}, 0, 32, 0, 3},
                      HoleCase{"pastThePlane", {-4, 100, 9, 50}, 0, 32, 9, 12},
                      HoleCase{"reversed", {20, 10, 8, 5}, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<HoleCase>& i) { return std::string(i.param.name); });

TEST_F(Render, OverlaySavesAndRestoresTheOverlayPixelsAndDrawsOntoItsPlane)
{
    boost::shared_ptr<U8> overlay = CAppManager::Instance()->GetOverlayBuffer();
    std::vector<uint8_t> saved = RandomBytes(320 * 240 * 4, 21);
    // Must be in place before the layer is created, as creation is when the overlay's pixels are
    // saved.
    std::copy(saved.begin(), saved.end(), overlay.get());

    LayerPtr layerOverlay(factory.CreateRGBAOverlay(0, 0, 320, 240));
    auto* vu = dynamic_cast<VuCanvasRGBAOverlay*>(layerOverlay.get());
    ASSERT_NE(vu, nullptr);
    // The layer draws on the application's existing overlay plane instead of adding one of its
    // own.
    EXPECT_EQ(vu->GetLayerHandle(), CAppManager::Instance()->GetOverlayHandle());
    ASSERT_NE(vu->GetOffScreenBuffer(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(vu->GetOffScreenBuffer(), vu->GetOffScreenBuffer() + saved.size()),
              saved);
    // The saved pixels go to the off-screen buffer alone; the drawing buffer starts at zero.
    EXPECT_EQ(layerOverlay->GetBuffer()[1000], 0);

    // Drawing goes to the software buffer and the renderer copies it onto the overlay plane
    // (the host's overlay rectangle is empty, so nothing is kept).
    layerOverlay->Draw_Image_WithColor(0, 0, 320, 240, 1, 2, 3, 255.0f, 1);
    render.DrawLayer(layerOverlay.get(), 1.0f);
    const uint8_t* overlayPlane = display.GetBuffer(vu->GetLayerHandle());
    // Colour 1, 2, 3 appears as B, G, R.
    EXPECT_EQ(PixelAt(overlayPlane, 320, 100, 100), (Px{{3, 2, 1, 255}}));

    // Wiped so that the saved bytes can only be back if destroying the layer restores them.
    std::fill(overlay.get(), overlay.get() + saved.size(), 0);
    // Runs Destroy through LayerDeleter; vu and overlayPlane must not be used after it.
    layerOverlay.reset();
    EXPECT_EQ(std::vector<uint8_t>(overlay.get(), overlay.get() + saved.size()), saved);
}

} // namespace
