// The host font service: loading, selection shared between objects, colour, the text box, the
// top-of-line placement and clipping at the surface's edges.
#include <FontMPI.h>
#include <SystemData.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tovrel::Ondra;

namespace {

// Gives each test a loaded and selected 18 px font, white as the colour, and a blank 160 x 48
// surface to draw on.
class Font : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = CSystemData::Instance()->FindFont("QZCurry.ttf");
        // A fatal failure in SetUp makes gtest skip the test body but not TearDown, which then
        // gets the invalid handle that the member starts with.
        ASSERT_FALSE(path.empty());
        handle = fonts.LoadFont(path, 18);
        ASSERT_NE(handle, kInvalidFontHndl);
        // Selection and colour are shared by all CFontMPI objects, so both are set again for every
        // test instead of trusting what the last one left.
        ASSERT_TRUE(fonts.SelectFont(handle));
        fonts.SetFontColor(0xFFFFFFFF);
        pixels.assign(kW * kH * 4, 0);
        // Keeps a raw pointer into pixels, so the vector must not reallocate while the surface is
        // in use.
        surface = tFontSurf{kW, kH, kW * 4, pixels.data(), kPixelFormatARGB8888};
    }
    void TearDown() override { fonts.UnloadFont(handle); }

    // Rows holding ink and the largest value of one byte of the pixels.
    void Ink(int* firstRow, int* lastRow, int byte, int* maxByte) const
    {
        *firstRow = -1;
        *lastRow = -1;
        *maxByte = 0;
        for (int row = 0; row < static_cast<int>(kH); ++row)
            for (unsigned col = 0; col < kW; ++col) {
                const uint8_t* p = &pixels[(row * kW + col) * 4];
                // Alpha alone decides what counts as ink. Rows are scanned downwards, so the first
                // hit fixes firstRow and later hits push lastRow on; both stay -1 on a blank
                // surface.
                if (p[3]) {
                    if (*firstRow < 0)
                        *firstRow = row;
                    *lastRow = row;
                }
                *maxByte = std::max<int>(*maxByte, p[byte]);
            }
    }

    static const unsigned kW = 160;
    static const unsigned kH = 48;
    CFontMPI fonts;
    Glib::ustring path;
    tFontHndl handle = kInvalidFontHndl;
    std::vector<uint8_t> pixels;
    tFontSurf surface;
};

TEST_F(Font, LoadRefusesWhatIsNotAFont)
{
    EXPECT_EQ(fonts.LoadFont("/nonexistent/font.ttf", 18), kInvalidFontHndl);
    EXPECT_EQ(fonts.LoadFont(path, 0), kInvalidFontHndl);
    EXPECT_EQ(fonts.LoadFont("", 18), kInvalidFontHndl);
    // An existing, readable file, so the refusal comes from its content and not from a failed
    // open.
    EXPECT_EQ(fonts.LoadFont(std::string(PROJECT_ROOT) + "/CMakeLists.txt", 18), kInvalidFontHndl);
    EXPECT_FALSE(fonts.SelectFont(kInvalidFontHndl));
    EXPECT_FALSE(fonts.SelectFont(handle + 1000));
    EXPECT_FALSE(fonts.UnloadFont(handle + 1000));
}

TEST_F(Font, RelativePathsAreFoundInTheResourceFolder)
{
    const std::string full = path.raw();
    const size_t slash = full.rfind('/');
    CFontMPI other;
    // Passed without the trailing slash; the getter returns the folder with one, so a bare file
    // name can be appended directly.
    other.SetFontResourcePath(full.substr(0, slash));
    EXPECT_EQ(other.GetFontResourcePath(), full.substr(0, slash + 1));
    tFontHndl h = other.LoadFont(full.substr(slash + 1), 12);
    EXPECT_NE(h, kInvalidFontHndl);
    other.UnloadFont(h);
    other.SetFontResourcePath("");
}

TEST_F(Font, StringBoxGrowsWithTheTextAndIsTheLineHeightTall)
{
    tRect empty = fonts.GetStringRect(Glib::ustring(""));
    tRect one = fonts.GetStringRect(Glib::ustring("W"));
    tRect two = fonts.GetStringRect(Glib::ustring("WW"));
    EXPECT_EQ(empty.right, 0);
    EXPECT_GT(one.right, 5);
    EXPECT_GT(two.right, one.right);
    EXPECT_EQ(one.left, 0);
    EXPECT_EQ(one.top, 0);
    // A range and not one number, since the line height comes from the font's own metrics and may
    // exceed the 18 px asked for.
    EXPECT_GE(one.bottom, 18);
    EXPECT_LE(one.bottom, 26);
    // The cast picks the pointer overload; a null string measures zero wide.
    EXPECT_EQ(fonts.GetStringRect(static_cast<const Glib::ustring*>(nullptr)).right, 0);
}

TEST_F(Font, TextLiesBelowYWithinItsLineBox)
{
    // Mixes a tall capital with the descenders of g, j and y, so the ink spans most of the line
    // box.
    Glib::ustring text("Hgjy 42");
    ASSERT_TRUE(fonts.DrawString(&text, 2, 12, &surface));
    int first, last, maxAlpha;
    Ink(&first, &last, 3, &maxAlpha);
    const tRect box = fonts.GetStringRect(text);
    EXPECT_GE(first, 12);
    EXPECT_LT(last, 12 + box.bottom);
    EXPECT_GT(last, 12 + box.bottom / 2) << "descenders reach the lower half";
    EXPECT_EQ(maxAlpha, 255);
}

TEST_F(Font, GlyphsWithoutDescendersStayInsideTheTutorialsEraseBox)
{
    // The tutorial draws its equation with the 28 px font and replaces a "?" or a digit drawn at
    // y by restoring the 25 rows y .. y + 24 from the background: nothing may be left below.
    tFontHndl big = fonts.LoadFont(path, 28);
    ASSERT_TRUE(fonts.SelectFont(big));
    // Glyphs standing on the baseline, then two that do not reach it.
    for (const char* text : {"?", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "="}) {
        const bool onBaseline = text[0] != '+' && text[0] != '=';
        // Same size as before, so the storage stays where it is and surface still points at it.
        pixels.assign(pixels.size(), 0);
        Glib::ustring t(text);
        ASSERT_TRUE(fonts.DrawString(&t, 4, 6, &surface));
        int first, last, maxAlpha;
        Ink(&first, &last, 3, &maxAlpha);
        EXPECT_GE(first, 6) << text;
        // Row 30 is the last one that the tutorial restores when y is 6.
        EXPECT_LE(last, 6 + 24) << text << ": a row below the erased box keeps ink";
        if (onBaseline) {
            // With the check above, the lowest ink must fall on rows 28 to 30.
            EXPECT_GE(last, 6 + 22) << text << ": the glyph stands on the box's last rows";
        }
    }
    // Back to the fixture's font before big goes: unloading the selected font would leave none to
    // draw with.
    fonts.SelectFont(handle);
    fonts.UnloadFont(big);
}

TEST_F(Font, ColourAndSelectionAreSharedByEveryObject)
{
    CFontMPI other;
    // The value reads A, R, G, B from its top byte down, the reverse of the byte order in the
    // surface.
    other.SetFontColor(0xFFFF0000);   // opaque red
    EXPECT_EQ(fonts.GetFontColor(), 0xFFFF0000u);
    Glib::ustring text("Red");
    ASSERT_TRUE(fonts.DrawString(&text, 0, 0, &surface));
    int first, last, maxRed, maxBlue;
    Ink(&first, &last, 2, &maxRed);    // R is byte 2 of B, G, R, A
    Ink(&first, &last, 0, &maxBlue);
    EXPECT_EQ(maxRed, 255);
    EXPECT_EQ(maxBlue, 0);

    tFontHndl small = other.LoadFont(path, 10);
    ASSERT_TRUE(other.SelectFont(small));
    // At 18 px the box is at least 18 rows high, so 14 or less can come from the 10 px font alone.
    EXPECT_LE(fonts.GetStringRect(text).bottom, 14) << "the other object's selection is shared";
    other.UnloadFont(small);
    Glib::ustring t("x");
    EXPECT_FALSE(fonts.DrawString(&t, 0, 0, &surface)) << "the unloaded font was selected";
    fonts.SelectFont(handle);
}

TEST_F(Font, TextPastTheEdgesIsClippedAndOtherSurfacesRefused)
{
    Glib::ustring text("Clipped text at every edge");
    EXPECT_TRUE(fonts.DrawString(&text, -30, -8, &surface));
    EXPECT_TRUE(fonts.DrawString(&text, 120, 40, &surface));
    // Wholly outside the surface, yet still a success: clipping everything away is no error.
    EXPECT_TRUE(fonts.DrawString(&text, -100000, 100000, &surface));
    // A copy sharing the same pixels, so the format is the one reason left for a refusal.
    tFontSurf rgb = surface;
    rgb.format = kPixelFormatRGB888;
    EXPECT_FALSE(fonts.DrawString(&text, 0, 0, &rgb));
    EXPECT_FALSE(fonts.DrawString(nullptr, 0, 0, &surface));
    EXPECT_FALSE(fonts.DrawString(&text, 0, 0, nullptr));
    Glib::ustring bad("\xff\xfe ok");   // not UTF-8: drawn as replacement glyphs, no crash
    EXPECT_TRUE(fonts.DrawString(&bad, 0, 0, &surface));
}

} // namespace
