// Bitmap fonts on a real context: the glyph file, measuring, in-text controls, wrapping and
// the pixels of the glyph quads.
#include "GLTest.h"

#include "BaseFramework/GameManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "RenderSystem/AnimatedModel2DRender.h"
#include "RenderSystem/FontManager.h"
#include "RenderSystem/Image.h"
#include "RenderSystem/TextureManager.h"

#include <sys/stat.h>

#include <cstring>
#include <map>

namespace {

using namespace gltest;
typedef std::vector<uint8_t> Bytes;

const std::string kFixtures = std::string(PROJECT_ROOT) + "/tests/fixtures/gl/";

struct Glyph {
    unsigned x, y, w, h, ox, oy, advance;   // offsets as stored bytes
};

// Glyphs of the test font: A red, B green, '|' blue in a 32 x 8 atlas; C and D only measured.
const std::map<int, Glyph> kGlyphs = {
    {'A', {0, 0, 4, 8, 0, 1, 5}}, {'B', {8, 0, 4, 8, 0, 1, 5}}, {'|', {16, 0, 2, 8, 0, 0, 3}},
    {'C', {0, 0, 1, 1, 200, 0, 1}}, {'D', {0, 0, 1, 1, 128, 0, 1}}, {'W', {24, 0, 4, 8, 0, 0, 30}}};

Bytes FontFile(unsigned size, unsigned spacing, unsigned lineHeight)
{
    Bytes out;
    PutU8(out, size);
    PutU8(out, spacing);
    PutU8(out, lineHeight);
    PutU16(out, 0);
    PutU16(out, 0);
    for (int c = 0; c < 256; ++c) {
        auto it = kGlyphs.find(c);
        const Glyph g = it == kGlyphs.end() ? Glyph{0, 0, 0, 0, 0, 0, 0} : it->second;
        PutU16(out, g.x);
        PutU16(out, g.y);
        for (unsigned v : {g.w, g.h, g.ox, g.oy, g.advance})
            PutU8(out, v);
    }
    return out;
}

void WriteAtlas(const std::string& path)
{
    Bytes argb(32 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &argb[(y * 32 + x) * 4];
            p[0] = 255;
            if (x < 4) p[1] = 255;
            else if (x >= 8 && x < 12) p[2] = 255;
            else if (x >= 16 && x < 18) p[3] = 255;
        }
    BMPData data;
    data.width = 32;
    data.height = 8;
    data.bpp = 32;
    data.pixels = argb.data();
    ASSERT_EQ(1, SaveTGA32Data(path.c_str(), &data));
}

// A test in a title folder holding the four fonts of res/Font/.
class FontFolderTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
        mkdir(dir.file("res").c_str(), 0755);
        mkdir(dir.file("res/Font").c_str(), 0755);
        const char* names[] = {"QZCurry_18", "NeeNoo_18", "QZCurry_20", "QZAndaleSans_19"};
        for (const char* n : names) {
            ASSERT_TRUE(WriteBytes(dir.file(std::string("res/Font/") + n + ".bin"), FontFile(18, 1, 10)));
            WriteAtlas(dir.file(std::string("res/Font/") + n + ".tga"));
        }
        ASSERT_EQ(0, chdir(dir.path().c_str()));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, chdir(saved));
        GLTest::TearDown();
    }
    char saved[4096];
};

TEST_F(FontFolderTest, TheGameManagerReturnsTheFontCountInOpenGLMode)
{
    VuWidgetInstance::SetIsUseOgl(1);
    {
        GameManager manager;
        EXPECT_EQ(4, manager.Initialize());
        EXPECT_NE(nullptr, XFontManager::sInstance().getFontTexture(3));
        EXPECT_EQ(4u, gxGetTextureManager().GetTextureCount());
        manager.Destroy();
    }
    VuWidgetInstance::SetIsUseOgl(0);
    EXPECT_FALSE(GLTextureManager::sExists());
}

class FontTest : public FontFolderTest {
protected:
    void SetUp() override
    {
        FontFolderTest::SetUp();
        GLTextureManager::sCreate();
        AnimatedModel2DRender::sCreate();
        XFontManager::sCreate();
        ASSERT_EQ(4, fonts().initialize());
        ResetCounters();
    }
    void TearDown() override
    {
        XFontManager::sDestroy();
        AnimatedModel2DRender::sDestroy();
        GLTextureManager::sDestroy();
        FontFolderTest::TearDown();
    }
    XFontManager& fonts() { return XFontManager::sInstance(); }
    // The first column (from x0) of row y whose pixel is the colour, or -1.
    static int FirstColumn(uint32_t rgba, int y, int x0 = 0)
    {
        Bytes row = ReadArea(0, y, 320, 1);
        for (int x = x0; x < 320; ++x)
            if (((uint32_t(row[x * 4]) << 24) | (row[x * 4 + 1] << 16) | (row[x * 4 + 2] << 8) |
                 row[x * 4 + 3]) == rgba)
                return x;
        return -1;
    }
};

const uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF;

TEST_F(FontTest, GlyphRecordsAndSpaceWidths)
{
    const BitmapFont* f = fonts().getFont(0);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(-56, f->glyphs['C'].xOffset);
    EXPECT_EQ(128, f->glyphs['D'].xOffset);
    EXPECT_EQ(10, fonts().getFontHeight(0));
    EXPECT_TRUE(fonts().doesCharExistInFont(0, 'A'));
    EXPECT_FALSE(fonts().doesCharExistInFont(0, 'Z'));
    // Spacing 1, no space advance, font size 18.
    EXPECT_EQ(7, fonts().getStringLenght(0, " "));
    EXPECT_EQ(1, fonts().getStringWidth(0, " "));
    EXPECT_EQ(6 + 7 + 6, fonts().getStringLenght(0, "A B"));
    EXPECT_EQ(1, fonts().getCharacterWidth(0, '\t'));
    EXPECT_EQ(1, fonts().getCharacterWidth(0, 'Z'));
    EXPECT_EQ(6, fonts().getCharacterWidth(0, 'A'));
    EXPECT_EQ(7 + 12, fonts().getWordLenght(0, " AB C"));  // up to the next space
    EXPECT_EQ(6 + 4 + 6, fonts().getWordLenght(0, "A|A"));  // '|' belongs to the word
}

TEST_F(FontTest, DrawStringPlacesGlyphsAndFollowsTheControls)
{
    struct Case {
        const char* text;
        int bColumn;          // where B's green starts, drawn at x = 20
        int bRow;             // its first row (line top 20 + y offset 1)
        int length;           // getStringLenght
    };
    const Case cases[] = {
        {"AB", 26, 21, 12},
        {"A^10B", 36, 21, 22},        // a 10-pixel advance after A's 5 + 1
        {"A\\B", 20, 31, 12},         // a line break
        // '^' without a positive number is text: no glyph, no advance.
        {"A^0B", 26, 21, 12},
        {"A^B", 26, 21, 12},
        {"A^12345B", 26 + 1234, -1, 6 + 1234 + 6},   // four digits at most; the 5 is text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reset2D();
        ResetCounters();
        fonts().drawString(0, 20, 20, c.text, false);
        EXPECT_EQ(c.length, fonts().getStringLenght(0, c.text));
        EXPECT_EQ(1, Calls().drawElements);
        EXPECT_EQ(20, FirstColumn(kRed, 21));
        EXPECT_EQ(-1, FirstColumn(kRed, 20));           // y offset 1
        if (c.bRow >= 0) {
            EXPECT_EQ(c.bColumn, FirstColumn(kGreen, c.bRow));
            EXPECT_EQ(-1, FirstColumn(kGreen, c.bRow - 1));
            EXPECT_EQ(c.bColumn, FirstColumn(kGreen, c.bRow + 7));
        }
    }
}

TEST_F(FontTest, ClippedLinesCutTheirGlyphRows)
{
    // clipTop 3 cuts the glyph's first 2 rows (offset 1); clipHeight 5 keeps rows to 4.
    fonts().drawString(0, 0, 50, "A", 3, 5, false);
    EXPECT_EQ(-1, FirstColumn(kRed, 49));
    EXPECT_EQ(0, FirstColumn(kRed, 50));
    EXPECT_EQ(0, FirstColumn(kRed, 51));
    EXPECT_EQ(-1, FirstColumn(kRed, 52));
}

TEST_F(FontTest, AlignedAndBoxedText)
{
    fonts().drawStringRight(0, 100, 0, "AB");           // 12 wide
    EXPECT_EQ(88, FirstColumn(kRed, 1));
    fonts().drawStringCenter(0, 100, 20, "AB");
    EXPECT_EQ(94, FirstColumn(kRed, 21));
    // draw: flag 1 is tested before 4, flag 2 before 8.
    fonts().draw(0, "A", 0, 40, 200, 100, 5);
    EXPECT_EQ(200 - 6, FirstColumn(kRed, 41));
    fonts().draw(0, "A", 30, 100, 50, 140, 10);
    EXPECT_EQ(30, FirstColumn(kRed, 131));
    EXPECT_EQ(-1, FirstColumn(kRed, 130));
    // drawSingleLine counts a space as spacing + its advance: 1 pixel.
    Reset2D();
    fonts().drawSingleLine(0, 0, 0, "A B", -1);
    EXPECT_EQ(7, FirstColumn(kGreen, 1));
    fonts().drawMultiLine(0, 0, 20, "A\nB", -1);
    EXPECT_EQ(6, FirstColumn(kGreen, 31));
    fonts().drawSingleLine(0, 100, 50, "AB", 1);
    EXPECT_EQ(100, FirstColumn(kRed, 51, 100));
    EXPECT_EQ(-1, FirstColumn(kGreen, 51, 100));
}

TEST_F(FontTest, WordWrapInBoxes)
{
    // "W" is 31 wide: wider than the box of 20, it stands alone on its line.
    const char* text = "A W A|B B";
    EXPECT_EQ(4 * 10, fonts().getTextHeight(0, text, 20));
    fonts().drawStringInBox(0, 0, 0, text, 20, 2);
    EXPECT_EQ(0, FirstColumn(kRed, 1));                  // line 1: A
    EXPECT_EQ(-1, FirstColumn(kRed, 13));                // line 2: W (no atlas colour)
    // Line 3: "A|B" (the space at the break is skipped), the '|' drawn as a space.
    EXPECT_EQ(0, FirstColumn(kRed, 25));
    EXPECT_EQ(-1, FirstColumn(kBlue, 25));
    EXPECT_EQ(6 + 7, FirstColumn(kGreen, 25));
    EXPECT_EQ(0, FirstColumn(kGreen, 37));               // line 4: "B"
    EXPECT_EQ(0, fonts().getTextHeight(0, "", 20));
    EXPECT_EQ(0, fonts().getTextHeight(0, nullptr, 20));
    EXPECT_EQ(2 * 10, fonts().getTextHeight(0, "A\\B", 200));
    // The box form with centring keeps the '|' glyph.
    Reset2D();
    fonts().drawStringCenterInBox(0, 100, 0, "A|B", 200, 0);
    EXPECT_NE(-1, FirstColumn(kBlue, 1));
    EXPECT_EQ(12, fonts().getMaxSectionLengthInString(0, "AB\\A", 100));
    EXPECT_EQ(6 + 7 + 6, fonts().getMaxSectionLengthInString(0, "A A", 100));
}

TEST_F(FontTest, LinesLongerThanTheLineBufferAreSplit)
{
    const std::string text(2000, 'A');
    EXPECT_EQ(4 * 10, fonts().getTextHeight(0, text.c_str(), 1 << 30));
    fonts().drawStringInBox(0, 0, 0, text.c_str(), 1 << 30, 0);
    fonts().drawStringInScrollBox(0, 0, 0, text.c_str(), 1 << 30, 100, 0);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(FontTest, ScrollBoxClipsToItsHeight)
{
    // Lines of 10 pixels scrolled by 12: the first line is skipped, the second starts cut.
    fonts().drawStringInScrollBox(0, 0, 0, "A\\B\\A\\B", 100, 15, 12);
    EXPECT_EQ(-1, FirstColumn(kRed, 0));
    EXPECT_EQ(0, FirstColumn(kGreen, 0));
    EXPECT_EQ(-1, FirstColumn(kGreen, 7));
    EXPECT_EQ(0, FirstColumn(kRed, 9));
}

TEST_F(FontTest, WordAndLineLists)
{
    std::vector<std::string> words;
    EXPECT_EQ(3, fonts().breakToWordListA("ab  cd\nef", words));
    EXPECT_EQ((std::vector<std::string>{"ab", "  cd\n", "ef"}), words);
    char buffer[8];
    EXPECT_EQ(1, fonts().breakToWordListA("ab  cd\nef", buffer, sizeof(buffer)));
    EXPECT_STREQ("ab", buffer);
    words.clear();
    EXPECT_EQ(0, fonts().breakToWordListA("   ", words));

    std::vector<std::string> lines;
    EXPECT_EQ(2, fonts().makeTextLineList(0, 12, "AB AB", lines));
    EXPECT_EQ((std::vector<std::string>{"AB", "AB"}), lines);
    lines.clear();
    EXPECT_EQ(2, fonts().makeTextLineList(0, 100, "A\n\nB", lines));
    EXPECT_EQ((std::vector<std::string>{"A", "", "B"}), lines);

    lines.clear();
    EXPECT_EQ(3, fonts().makeTextLineList(0, 14, std::vector<std::string>{"AB", " A", " B"}, lines, false));
    EXPECT_EQ((std::vector<std::string>{"AB", "A B"}), lines);
    lines.clear();
    EXPECT_EQ(2, fonts().makeTextLineList(0, 12, std::vector<std::string>{"AAA"}, lines, false));
    EXPECT_EQ((std::vector<std::string>{"AA-", "A"}), lines);
    lines.clear();
    // Hyphenation splits words that start a line; the following words are appended.
    EXPECT_EQ(3, fonts().makeTextLineList(0, 12, std::vector<std::string>{"AAA", "B"}, lines, true));
    EXPECT_EQ((std::vector<std::string>{"AA-", "AB"}), lines);
}

TEST_F(FontTest, EmptyAndInvalidSlotsDoNothing)
{
    for (int slot : {-1, 4, 5, 6, 7, 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(0, fonts().getFontHeight(slot));
        EXPECT_FALSE(fonts().doesCharExistInFont(slot, 'A'));
        EXPECT_EQ(0, fonts().getCharacterWidth(slot, 'A'));
        EXPECT_EQ(0, fonts().getStringWidth(slot, "AB"));
        EXPECT_EQ(0, fonts().getStringLenght(slot, "AB"));
        EXPECT_EQ(0, fonts().getWordLenght(slot, "AB"));
        EXPECT_EQ(0, fonts().getMaxSectionLengthInString(slot, "AB", 10));
        EXPECT_EQ(0, fonts().getTextHeight(slot, "AB", 10));
        fonts().drawString(slot, 0, 0, "AB", false);
        fonts().drawStringRight(slot, 0, 0, "AB");
        fonts().drawStringCenter(slot, 0, 0, "AB");
        fonts().drawStringInBox(slot, 0, 0, "AB", 10, 0);
        fonts().drawStringCenterInBox(slot, 0, 0, "AB", 10, 0);
        fonts().drawStringInScrollBox(slot, 0, 0, "AB", 10, 10, 0);
        fonts().drawSingleLine(slot, 0, 0, "AB", -1);
        fonts().drawMultiLine(slot, 0, 0, "AB", -1);
        fonts().draw(slot, "AB", 0, 0, 10, 10, 0);
        std::vector<std::string> lines;
        EXPECT_EQ(0, fonts().makeTextLineList(slot, 10, "AB", lines));
        EXPECT_EQ(0, fonts().createFont(slot, kFixtures.c_str()) * (slot >= 4 && slot <= 6 ? 0 : 1));
    }
    EXPECT_EQ(0, Calls().drawElements);
    fonts().drawString(0, 0, 0, nullptr, false);
}

TEST_F(FontTest, GlyphFilesAreReadWholeOrRefused)
{
    const struct { const char* file; int result; bool glyphs; } cases[] = {
        {"font_good.bin", 1, true}, {"font_truncated.bin", 0, false},
        {"font_header_only.bin", 0, false}, {"missing.bin", 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, fonts().createFont(5, (kFixtures + c.file).c_str())) << c.file;
        ASSERT_NE(nullptr, fonts().getFont(5));
        EXPECT_EQ(c.glyphs, fonts().doesCharExistInFont(5, 'A')) << c.file;
    }
    // initialize reloads the four fonts; the registered count keeps growing.
    EXPECT_EQ(8, fonts().initialize());
    EXPECT_EQ(nullptr, fonts().getFont(5));
}

} // namespace
