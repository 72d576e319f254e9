// Display planes and the compositor.
#include "DisplayMPI.h"
#include "HostControl.h"
#include "ScreenCompare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tovrel::Ondra;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb At(const std::vector<uint8_t>& screen, int x, int y)
{
    const uint8_t* p = &screen[(static_cast<size_t>(y) * 320 + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}

void Fill(CDisplayMPI& d, tDisplayHandle h, U32 argb)
{
    U32* px = reinterpret_cast<U32*>(d.GetBuffer(h));
    for (int i = 0; i < d.GetWidth(h) * d.GetHeight(h); ++i) px[i] = argb;
}

// Quadrants of a 320 x 240 YUV plane: red, blue / white, black (BT.601 studio range).
void FillYuvQuadrants(CDisplayMPI& d, tDisplayHandle h)
{
    struct Yuv { U8 y, u, v; };
    const Yuv red = {81, 90, 240}, blue = {41, 240, 110}, white = {235, 128, 128}, black = {16, 128, 128};
    U8* buf = d.GetBuffer(h);
    const int w = d.GetWidth(h), hh = d.GetHeight(h), pitch = d.GetPitch(h);
    auto quadrant = [&](int x, int y) {
        return y < hh / 2 ? (x < w / 2 ? red : blue) : (x < w / 2 ? white : black);
    };
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x) buf[y * pitch + x] = quadrant(x, y).y;
    for (int c = 0; c < hh / 2; ++c)
        for (int i = 0; i < w / 2; ++i) {
            Yuv q = quadrant(i * 2, c * 2);
            buf[c * pitch + w + i] = q.u;
            buf[(hh / 2 + c) * pitch + w + i] = q.v;
        }
}

TEST(DisplayPlanes, FormatsPitchesAndZeroedBuffers)
{
    CDisplayMPI d;
    tDisplayHandle argb = d.CreateHandle(240, 320, kPixelFormatARGB8888);
    tDisplayHandle yuv = d.CreateHandle(120, 160, kPixelFormatYUV420);
    ASSERT_NE(kInvalidDisplayHandle, argb);
    ASSERT_NE(kInvalidDisplayHandle, yuv);
    EXPECT_EQ(320, d.GetWidth(argb));
    EXPECT_EQ(240, d.GetHeight(argb));
    EXPECT_EQ(1280, d.GetPitch(argb));
    EXPECT_EQ(kPixelFormatARGB8888, d.GetPixelFormat(argb));
    EXPECT_EQ(320, d.GetPitch(yuv));
    EXPECT_EQ(kPixelFormatYUV420, d.GetPixelFormat(yuv));
    std::vector<U8> zeros(1280 * 240, 0);
    EXPECT_EQ(0, memcmp(zeros.data(), d.GetBuffer(argb), zeros.size()));
    EXPECT_EQ(0, memcmp(zeros.data(), d.GetBuffer(yuv), 320 * 120));
    EXPECT_EQ(1, d.GetNumberOfScreens());

    // Handles are process-wide: another display object sees the same plane.
    CDisplayMPI other;
    EXPECT_EQ(d.GetBuffer(argb), other.GetBuffer(argb));
    EXPECT_EQ(kNoErr, other.DestroyHandle(argb, true));
    EXPECT_EQ(kNoErr, d.DestroyHandle(yuv, true));
}

TEST(DisplayPlanes, RefusedCreationsAndUnknownHandles)
{
    CDisplayMPI d;
    EXPECT_EQ(kInvalidDisplayHandle, d.CreateHandle(240, 320, kPixelFormatRGB565));
    EXPECT_EQ(kInvalidDisplayHandle, d.CreateHandle(0, 320, kPixelFormatARGB8888));
    int notAPlane = 0;
    tDisplayHandle unknown = &notAPlane;
    EXPECT_EQ(nullptr, d.GetBuffer(unknown));
    EXPECT_EQ(0, d.GetWidth(unknown));
    EXPECT_EQ(0, d.GetHeight(unknown));
    EXPECT_EQ(0, d.GetPitch(unknown));
    EXPECT_EQ(kPixelFormatError, d.GetPixelFormat(unknown));
    EXPECT_NE(kNoErr, d.Register(unknown, 0, 0, 1));
    EXPECT_NE(kNoErr, d.SwapBuffers(unknown));
    EXPECT_NE(kNoErr, d.DestroyHandle(unknown));
}

TEST(DisplayPlanes, WrappedBufferStaysTheCallers)
{
    std::vector<U8> mine(64 * 32 * 4, 0x7F);
    CDisplayMPI d;
    int planes = host::PlaneCount();
    tDisplayHandle h = d.CreateHandle(32, 64, kPixelFormatARGB8888, mine.data());
    EXPECT_EQ(mine.data(), d.GetBuffer(h));
    EXPECT_EQ(planes + 1, host::PlaneCount());
    d.DestroyHandle(h, true);   // the display frees only buffers it made
    EXPECT_EQ(planes, host::PlaneCount());
    EXPECT_EQ(0x7F, mine[0]);
}

TEST(DisplayPlanes, SwapsInvalidatesAndOpenGLSwitchesAreCounted)
{
    CDisplayMPI d;
    tDisplayHandle h = d.CreateHandle(240, 320, kPixelFormatARGB8888);
    int swaps = host::SwapCount(), invalidates = host::InvalidateCount(), switches = host::OpenGLSwitches();
    U8* before = d.GetBuffer(h);
    d.SwapBuffers(h, false);
    EXPECT_EQ(before, d.GetBuffer(h));
    d.Invalidate(0, nullptr);
    d.DisableOpenGL();
    EXPECT_FALSE(host::OpenGLEnabled());
    d.EnableOpenGL(nullptr);
    EXPECT_TRUE(host::OpenGLEnabled());
    EXPECT_EQ(swaps + 1, host::SwapCount());
    EXPECT_EQ(invalidates + 1, host::InvalidateCount());
    EXPECT_EQ(switches + 2, host::OpenGLSwitches());
    d.DestroyHandle(h);
}

// A YUV plane under a half-transparent ARGB plane, an opaque plane clipped at each corner of
// the screen, a hidden and an unregistered plane, and two planes of equal z-order.
TEST(DisplayComposite, OrderAlphaYuvAndClipping)
{
    CDisplayMPI d;
    std::vector<tDisplayHandle> planes;
    auto make = [&](U16 w, U16 h, tPixelFormat f) {
        planes.push_back(d.CreateHandle(h, w, f));
        return planes.back();
    };
    tDisplayHandle video = make(320, 240, kPixelFormatYUV420);
    FillYuvQuadrants(d, video);
    d.Register(video, 0, 0, 2);

    tDisplayHandle menu = make(100, 50, kPixelFormatARGB8888);
    Fill(d, menu, 0x8000FF00);            // green, alpha 128
    d.Register(menu, 10, 20, 1);
    d.SetAlpha(menu, 100, true);

    tDisplayHandle corner = make(40, 40, kPixelFormatARGB8888);
    Fill(d, corner, 0xFF0000FF);          // opaque blue, half off the bottom right
    d.Register(corner, 300, 230, 0);

    tDisplayHandle topLeft = make(20, 20, kPixelFormatARGB8888);
    Fill(d, topLeft, 0xFFFFFFFF);         // opaque white, half off the top left
    d.Register(topLeft, -10, -10, 0);

    tDisplayHandle hidden = make(40, 40, kPixelFormatARGB8888);
    Fill(d, hidden, 0xFFFF00FF);
    d.Register(hidden, 140, 100, 0);
    d.SetWindowPosition(hidden, 140, 100, 40, 40, false);

    tDisplayHandle unregistered = make(40, 40, kPixelFormatARGB8888);
    Fill(d, unregistered, 0xFFFF00FF);

    tDisplayHandle first = make(30, 30, kPixelFormatARGB8888);
    Fill(d, first, 0xFFFF0000);
    d.Register(first, 200, 150, 1);
    tDisplayHandle second = make(30, 30, kPixelFormatARGB8888);
    Fill(d, second, 0xFF00FFFF);          // registered later with the same z-order: on top
    d.Register(second, 215, 165, 1);

    tDisplayHandle opaque = make(20, 20, kPixelFormatARGB8888);
    Fill(d, opaque, 0x00FFFF00);          // alpha 0, but blending switched off: shown opaque
    d.Register(opaque, 40, 150, 0);
    d.SetAlpha(opaque, 100, false);

    std::vector<uint8_t> screen;
    host::CompositeScreen(screen);
    ASSERT_EQ(320u * 240 * 4, screen.size());

    EXPECT_EQ((Rgb{255, 0, 0}), At(screen, 5, 100));        // YUV red quadrant
    EXPECT_EQ((Rgb{0, 0, 255}), At(screen, 200, 30));       // YUV blue quadrant
    EXPECT_EQ((Rgb{255, 255, 255}), At(screen, 20, 200));   // YUV white quadrant
    EXPECT_EQ((Rgb{0, 0, 0}), At(screen, 250, 220));        // YUV black quadrant
    EXPECT_EQ((Rgb{127, 128, 0}), At(screen, 15, 25));      // green at alpha 128 over red
    EXPECT_EQ((Rgb{255, 0, 0}), At(screen, 110, 25));       // right of the menu plane
    EXPECT_EQ((Rgb{255, 255, 255}), At(screen, 9, 9));      // clipped at the top left
    EXPECT_EQ((Rgb{0, 0, 255}), At(screen, 319, 239));      // clipped at the bottom right
    EXPECT_EQ((Rgb{0, 0, 0}), At(screen, 299, 229));
    EXPECT_EQ((Rgb{255, 0, 0}), At(screen, 150, 110));      // hidden plane: the video shows
    EXPECT_EQ((Rgb{0, 255, 255}), At(screen, 220, 170));    // later registration on top
    EXPECT_EQ((Rgb{255, 0, 0}), At(screen, 205, 155));
    EXPECT_EQ((Rgb{255, 255, 0}), At(screen, 45, 155));
    for (size_t i = 3; i < screen.size(); i += 4) ASSERT_EQ(255, screen[i]);
    EXPECT_TRUE(MatchesReference(screen, 320, 240, "platform_composite.png"));

    // Unregistered planes leave the screen black.
    for (tDisplayHandle h : planes) d.UnRegister(h);
    host::CompositeScreen(screen);
    EXPECT_EQ((Rgb{0, 0, 0}), At(screen, 15, 25));
    for (tDisplayHandle h : planes) d.DestroyHandle(h, true);
}

} // namespace
