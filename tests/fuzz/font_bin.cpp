// Bitmap font glyph files (".bin"): the input is the first font's glyph file in a title folder
// whose "res/Font/" holds that font's atlas (the other three fonts are absent). The fonts are
// loaded as a title loads them, measured with texts of every byte value, wrapping and in-text
// controls, and drawn with every drawing call on the OpenGL context.
#include "FuzzGL.h"
#include "FuzzSupport.h"
#include "RenderSystem/AnimatedModel2DRender.h"
#include "RenderSystem/FontManager.h"
#include "RenderSystem/Image.h"
#include "RenderSystem/TextureManager.h"

#include <string>
#include <vector>

namespace {

// The title folder (the working folder) with the first font's atlas: 64 x 32 pixels, each
// column a different colour so that every glyph rectangle samples something.
void MakeTitle()
{
    static bool made = [] {
        if (chdir(fuzz::ScratchDir().c_str()) != 0) std::abort();
        fuzz::MakeFolders(fuzz::ScratchDir() + "res/Font/");
        std::vector<uint8_t> argb(64 * 32 * 4);
        for (size_t i = 0; i < argb.size(); i += 4) {
            argb[i] = 255;
            argb[i + 1] = uint8_t(i * 7);
            argb[i + 2] = uint8_t(i / 4);
            argb[i + 3] = uint8_t(255 - i / 8);
        }
        fuzz::PoolScope pool;
        BMPData data;
        data.width = 64;
        data.height = 32;
        data.bpp = 32;
        data.pixels = argb.data();
        if (SaveTGA32Data((fuzz::ScratchDir() + "res/Font/QZCurry_18.tga").c_str(), &data) != 1) std::abort();
        data.pixels = nullptr;
        return true;
    }();
    (void)made;
}

void Measure(XFontManager& fonts, const char* const* texts, size_t count)
{
    fonts.getFontHeight(0);
    for (int c = 0; c < 256; ++c) {
        fonts.doesCharExistInFont(0, (char)c);
        fonts.getCharacterWidth(0, (unsigned char)c);
    }
    for (size_t i = 0; i < count; ++i) {
        const char* text = texts[i];
        fonts.getStringWidth(0, text);
        fonts.getStringLenght(0, text);
        fonts.getWordLenght(0, text);
        fonts.getMaxSectionLengthInString(0, text, 100);
        for (int width : {0, 1, 40, 320}) fonts.getTextHeight(0, text, width);
    }
}

// The word and line lists, and the drawing, of two texts: every byte value (all the in-text
// controls among them) and words with controls between them; the other texts take no path of
// their own there.
const char* kDrawn[] = {nullptr, "^1234x\\|A wor|d word ^0^x^99999 b\\ cc"};

void Lines(XFontManager& fonts)
{
    for (const char* text : kDrawn) {
        std::vector<std::string> words, lines;
        fonts.breakToWordListA(text, words);
        for (unsigned size : {0u, 7u, 64u}) {
            char buffer[64];
            fonts.breakToWordListA(text, buffer, size);
        }
        fonts.makeTextLineList(0, 120, text, lines);
        lines.clear();
        fonts.makeTextLineList(0, 60, words, lines, true);
    }
}

void Draw(XFontManager& fonts)
{
    fuzz::Reset2D();
    for (const char* text : kDrawn) {
        fonts.drawString(0, 4, 10, text, false);
        fonts.drawString(0, 4, 30, text, 3, 6, false);
        fonts.drawStringRight(0, 316, 50, text);
        fonts.drawStringCenter(0, 160, 70, text);
        fonts.drawStringInBox(0, 10, 90, text, 120, 2);
        fonts.drawStringCenterInBox(0, 10, 120, text, 80, 0);
        fonts.drawStringInScrollBox(0, 10, 150, text, 100, 40, 5);
        fonts.drawSingleLine(0, 0, 200, text, 12);
        fonts.drawMultiLine(0, 0, 210, text, 30);
        for (unsigned flags : {0u, 1u | 2u, 4u | 8u}) fonts.draw(0, text, 20, 20, 300, 220, flags);
    }
    fuzz::FinishDrawing();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::NeedGLContext();
    MakeTitle();
    fuzz::WriteScratch("res/Font/QZCurry_18.bin", data, size);
    static std::string every;
    if (every.empty())
        for (int c = 1; c < 256; ++c) every.push_back((char)c);
    const char* const texts[] = {every.c_str(), "", "A B  C\nD", "A B  C\\D", "word word word word word word",
                                 "\\c1234x\\n|A", kDrawn[1]};
    kDrawn[0] = every.c_str();
    const size_t count = sizeof texts / sizeof texts[0];
    fuzz::PoolScope pool;
    GLTextureManager::sCreate();
    AnimatedModel2DRender::sCreate();
    XFontManager::sCreate();
    {
        XFontManager& fonts = XFontManager::sInstance();
        fonts.initialize();
        Measure(fonts, texts, count);
        Lines(fonts);
        Draw(fonts);
        fonts.unloadAll();
    }
    XFontManager::sDestroy();
    AnimatedModel2DRender::sDestroy();
    GLTextureManager::sDestroy();
    return 0;
}
