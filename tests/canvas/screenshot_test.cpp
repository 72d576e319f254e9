// A known page drawn into the RGBA layer — a backdrop, pictures with alpha (some clipped at the
// screen's edges), colour rectangles and text — handed to the renderer and taken from the
// screen the simulator shows, against the reference picture.
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Canvas/QZ/VuCanvasRender.h"
#include "Canvas/QZ/VuCanvasTypes.h"
#include "CanvasTestSupport.h"
#include "ScreenCompare.h"

#include <HostControl.h>

#include <cmath>

namespace {

// A 320 x 240 R, G, B backdrop: a diagonal gradient with a checker of soft squares.
std::vector<uint8_t> Backdrop()
{
    std::vector<uint8_t> p;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool check = ((x / 20) + (y / 20)) % 2 == 0;
            p.push_back(static_cast<uint8_t>(40 + x * 100 / 320));
            p.push_back(static_cast<uint8_t>(60 + y * 80 / 240 + (check ? 20 : 0)));
            p.push_back(static_cast<uint8_t>(120 + (check ? 30 : 0)));
        }
    return p;
}

// A size x size R, G, B, A disc of a colour with a soft edge and a transparent outside.
std::vector<uint8_t> Disc(int size, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> p;
    const double c = (size - 1) / 2.0, radius = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            const double a = std::min(1.0, std::max(0.0, (radius - d) / 4.0));
            p.insert(p.end(), {static_cast<uint8_t>(r - (x * 40 / size)), g,
                               static_cast<uint8_t>(b + (y * 40 / size)),
                               static_cast<uint8_t>(a * 255.0)});
        }
    return p;
}

// A w x h R, G, B picture of stripes.
std::vector<uint8_t> Stripes(int w, int h)
{
    std::vector<uint8_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool on = ((x + y) / 6) % 2 == 0;
            p.insert(p.end(), {static_cast<uint8_t>(on ? 250 : 30), static_cast<uint8_t>(on ? 200 : 30),
                               static_cast<uint8_t>(on ? 40 : 90)});
        }
    return p;
}

class Screenshot : public PoolTest {};

TEST_F(Screenshot, KnownPageAppearsOnTheScreen)
{
    VuCanvasFactory factory;
    CanvasLayer* layer = factory.CreateRGBALayer(0, 0, 320, 240);
    CanvasRender* render = factory.CreateRender();
    ASSERT_NE(layer, nullptr);
    layer->InitFont();
    layer->Clear();

    const std::vector<uint8_t> backdrop = Backdrop();
    layer->Draw_Image_RGB888(0, 0, backdrop.data(), 320, 240, 0);

    // Pure colours first: red, green and blue must show as themselves.
    layer->Draw_Image_WithColor(10, 10, 40, 30, 255, 0, 0, 255.0f, 1);
    layer->Draw_Image_WithColor(60, 10, 40, 30, 0, 255, 0, 255.0f, 1);
    layer->Draw_Image_WithColor(110, 10, 40, 30, 0, 0, 255, 255.0f, 1);
    layer->Draw_Image_WithColor(20, 25, 120, 30, 255, 255, 255, 96.0f, 1);

    const std::vector<uint8_t> disc = Disc(64, 230, 120, 60);
    layer->Draw_Image_RGBA8888(170, 8, 64, 64, disc.data(), 64, 64, 1.0f, 0);
    layer->Draw_Image_RGBA8888(220, 30, 64, 64, disc.data(), 64, 64, 0.5f, 0);
    layer->Draw_Image_RGBA8888(-24, 90, 64, 64, disc.data(), 64, 64, 1.0f, 0);    // left edge
    layer->Draw_Image_RGBA8888(280, 200, 64, 64, disc.data(), 64, 64, 1.0f, 0);   // corner
    // A quarter of the disc, from its centre.
    layer->Draw_Image_RGBA8888(120, 90, 32, 32, 32, 32, disc.data(), 64, 64, 1.0f, 0);

    const std::vector<uint8_t> stripes = Stripes(90, 50);
    layer->Draw_Image_RGB888(60, 140, stripes.data(), 90, 50, 0);
    layer->Draw_Image_RGB888(200, 120, 10, 10, 60, 30, stripes.data(), 90, 50, 0);

    layer->Draw_Image_WithColor(8, 196, 304, 36, 0, 0, 0, 160.0f, 1);
    layer->DrawString(16, 202, "Gallery 2024 - Photos", 0);
    layer->DrawString(180, 160, "Hello!", 0);

    render->PreDraw();
    render->DrawLayer(layer, 1.0f);
    render->PostDraw();

    std::vector<uint8_t> screen;
    host::CompositeScreen(screen);
    EXPECT_EQ(PixelAt(screen.data(), 320, 20, 15), (Px{{255, 0, 0, 255}}));
    EXPECT_EQ(PixelAt(screen.data(), 320, 70, 15), (Px{{0, 255, 0, 255}}));
    EXPECT_EQ(PixelAt(screen.data(), 320, 120, 15), (Px{{0, 0, 255, 255}}));
    EXPECT_TRUE(MatchesReference(screen, 320, 240, "canvas_page.png"));

    layer->Destroy();
    PoolDelete(layer, __FILE__, __LINE__);
    PoolDelete(render, __FILE__, __LINE__);
}

} // namespace
