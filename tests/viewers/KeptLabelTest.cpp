// The video viewer's kept time label: the text is drawn through the font again only when the
// text, its place or the pixels around it changed, and the layer always ends with the pixels a
// direct drawing gives.
#include "StateTree/VideoViewer.h"

#include "Base/MemPool.h"

#include <FontMPI.h>
#include <SystemData.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Tovrel::Ondra;

namespace {

const int kW = 120;
const int kH = 48;

// A layer over its own pixels that draws text straight through the font service and counts it.
class FontLayer : public CanvasLayer {
public:
    explicit FontLayer(CFontMPI& font) : font(font), pixels(kW * kH * 4, 0)
    {
        mBuffer = pixels.data();
        mWidth = kW;
        mHeight = kH;
    }
    ~FontLayer() override { mBuffer = nullptr; }
    void DrawString(int x, int y, const std::string& text, int) override
    {
        ++draws;
        tFontSurf surf = {kW, kH, kW * 4, pixels.data(), kPixelFormatARGB8888};
        Glib::ustring t(text);
        font.DrawString(&t, x, y, &surf);
    }
    void Fill(unsigned char value) { std::fill(pixels.begin(), pixels.end(), value); }

    CFontMPI& font;
    std::vector<unsigned char> pixels;
    int draws = 0;
};

class KeptLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemPoolCreate(1 << 20);
        handle = font.LoadFont(CSystemData::Instance()->FindFont("QZCurry.ttf"), 18);
        ASSERT_NE(handle, kInvalidFontHndl);
        ASSERT_TRUE(font.SelectFont(handle));
        font.SetFontColor(0xFFFFFFFF);
    }
    void TearDown() override
    {
        font.UnloadFont(handle);
        MemPoolDestroy();
    }

    CFontMPI font;
    tFontHndl handle = kInvalidFontHndl;
};

TEST_F(KeptLabel, DrawsAgainOnlyWhenTheTextThePlaceOrThePixelsUnderItChange)
{
    struct Step {
        const char* what;
        const char* text;
        int x, y;
        unsigned char background;
        bool drawn;   // through the font
    };
    const Step steps[] = {
        {"first drawing", "00:01", 10, 8, 40, true},
        {"same text, same pixels", "00:01", 10, 8, 40, false},
        {"again the same", "00:01", 10, 8, 40, false},
        {"the pixels under it changed", "00:01", 10, 8, 90, true},
        {"the text changed", "00:02", 10, 8, 90, true},
        {"the place changed", "00:02", 12, 9, 90, true},
        {"kept at the new place", "00:02", 12, 9, 90, false},
        {"partly off the layer", "00:02", 90, 30, 90, true},
        {"kept off the layer too", "00:02", 90, 30, 90, false},
    };
    FontLayer layer(font), direct(font);
    KeptTextLayer kept;
    kept.Bind(&layer, &font);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        layer.Fill(s.background);
        direct.Fill(s.background);
        const int before = layer.draws;
        kept.DrawString(s.x, s.y, s.text, 0);
        direct.DrawString(s.x, s.y, s.text, 0);
        EXPECT_EQ(layer.draws - before, s.drawn ? 1 : 0);
        EXPECT_TRUE(layer.pixels == direct.pixels);
    }
    // One pixel inside the kept area differs: drawn again, with the right result.
    layer.Fill(90);
    direct.Fill(90);
    layer.pixels[(31 * kW + 95) * 4] = 7;
    direct.pixels[(31 * kW + 95) * 4] = 7;
    const int before = layer.draws;
    kept.DrawString(90, 30, "00:02", 0);
    direct.DrawString(90, 30, "00:02", 0);
    EXPECT_EQ(layer.draws - before, 1);
    EXPECT_TRUE(layer.pixels == direct.pixels);
    kept.Release();
    EXPECT_EQ(MemPoolLiveCount(), 0);
}

} // namespace
