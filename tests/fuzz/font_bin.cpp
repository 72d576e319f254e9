// Bitmap font glyph files (".bin"): the input is the file, read into a slot and measured with
// texts of every byte value, wrapping and in-text controls (drawing, which needs the atlas on
// an OpenGL context, is left out).
#include "FuzzSupport.h"
#include "RenderSystem/FontManager.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("font.bin", data, size);
    static std::string every;
    if (every.empty())
        for (int c = 1; c < 256; ++c) every.push_back((char)c);
    const char* const texts[] = {every.c_str(), "", "A B  C\nD", "word word word word word word", "\\c1234x\\n|A"};
    fuzz::PoolScope pool;
    XFontManager::sCreate();
    {
        XFontManager& fonts = XFontManager::sInstance();
        fonts.createFont(0, path.c_str());
        fonts.getFontHeight(0);
        for (int c = 0; c < 256; ++c) {
            fonts.doesCharExistInFont(0, (char)c);
            fonts.getCharacterWidth(0, (unsigned char)c);
        }
        for (const char* text : texts) {
            fonts.getStringWidth(0, text);
            fonts.getStringLenght(0, text);
            fonts.getWordLenght(0, text);
            fonts.getMaxSectionLengthInString(0, text, 100);
            for (int width : {0, 1, 40, 320}) fonts.getTextHeight(0, text, width);
        }
        fonts.unloadAll();
    }
    XFontManager::sDestroy();
    return 0;
}
