// Raw images: the name lookup, pixel conversions, tiled pictures and the scaled render buffer.
#include "UiTestUtil.h"

#include "Devsim.h"
#include "YGUI/YGUITypes.h"

#include <cstring>

namespace {

// Checks YGUIRawImage from file to drawn buffer: which file a name leads to, how its pixels become
// R, G, B, A bytes, and what GetRenderBuffer returns for a wanted size. Most tests write small
// pictures into a temporary folder with the helpers, load them and compare single pixels; others
// hand a pool block to SetImage, which adopts it. Release has to come before the end of a test
// that holds pixels, since the pool fixture fails on blocks left behind. Refused files are checked
// through the return value, HasPixels and the text printed to stdout.
std::vector<uint8_t> Bytes(const unsigned char* p, size_t n)
{
    return std::vector<uint8_t>(p, p + n);
}

// Steps four bytes a pixel, so it suits RGBA8888 images only; an RGB888 image would be read at the
// wrong offsets. The coordinates are not checked, so x and y must lie inside the picture.
std::vector<uint8_t> PixelOf(const YGUIRawImage& image, int x, int y)
{
    return Bytes(image.GetPixels() + (size_t(y) * image.GetWidth() + x) * 4, 4);
}

// 16-bit little-endian values as bytes.
std::vector<uint8_t> Words(const std::vector<unsigned>& values)
{
    std::vector<uint8_t> v;
    for (unsigned x : values) {
        // The low byte goes first: 0xF800 becomes 00 F8. Values must fit 16 bits, as higher bits
        // are lost in the push.
        v.push_back(x & 255);
        v.push_back(x >> 8);
    }
    return v;
}

} // namespace

class UiRawImageTest : public PoolTest {
protected:
    TempDir dir;
    // Ends in a slash because file names are appended to it directly.
    std::string Dir() const { return dir.path() + "/"; }
};

// Channels widen by a shift that leaves the low bits zero, so full 5, 6 and 4-bit values become
// 248, 252 and 240 rather than 255. In 4444 the top nibble is red: 0x1234 gives 16, 32, 48, 64.
// The single alpha bit of 5551 becomes 0 or 255, and 565 is opaque. The converters are static, so
// no pool fixture is needed.
TEST(UiRawImageConverters, SixteenBitPixels)
{
    struct Case {
        const char* name;
        void (*convert)(unsigned char*, const unsigned char*, int, int);
        unsigned value;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"565 red", YGUIRawImage::RGB565toRGBA8888, 0xF800, {248, 0, 0, 255}},
        {"565 green", YGUIRawImage::RGB565toRGBA8888, 0x07E0, {0, 252, 0, 255}},
        {"565 blue", YGUIRawImage::RGB565toRGBA8888, 0x001F, {0, 0, 248, 255}},
        {"5551 alpha bit", YGUIRawImage::RGB5551toRGBA8888, 0x0001, {0, 0, 0, 255}},
        {"5551 all but alpha", YGUIRawImage::RGB5551toRGBA8888, 0xFFFE, {248, 248, 248, 0}},
        {"5551 green", YGUIRawImage::RGB5551toRGBA8888, 0x07C0, {0, 248, 0, 0}},
        {"4444 each", YGUIRawImage::RGBA4444toRGBA8888, 0x1234, {16, 32, 48, 64}},
        {"4444 white", YGUIRawImage::RGBA4444toRGBA8888, 0xFFFF, {240, 240, 240, 240}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> in = Words({c.value});
        // Prefilled with 1, a value that no case expects, so a byte the converter leaves unwritten
        // shows up as a mismatch.
        unsigned char out[4] = {1, 1, 1, 1};
        c.convert(out, in.data(), 1, 1);
        EXPECT_EQ(Bytes(out, 4), c.rgba) << c.name;
    }
}

TEST_F(UiRawImageTest, NameLookupTriesUdiTgaBmpThenTheTiledPicture)
{
    // Each form of the picture has its own colour; the first form present wins.
    struct Case {
        bool udi, tga, bmp, tiled;
        int red;   // the red of the loaded picture, 0 when none loads
    } cases[] = {
        {true, true, true, true, 10}, {false, true, true, true, 20},
        {false, false, true, true, 30}, {false, false, false, true, 40},
        {false, false, false, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder for each case keeps the files of earlier cases out of the lookup. The counter
        // moves on here, so a failure in folder case0 is reported with 1.
        std::string sub = Dir() + "case" + std::to_string(n++) + "/";
        MakeDirs(sub);
        if (c.udi)
            WriteUdi(sub + "icon.udi", 2, 2, 1, 32, 0, Solid(2, 2, 10, 0, 0));
        if (c.tga)
            WriteTga32(sub + "icon.tga", 2, 2, Solid(2, 2, 20, 0, 0));
        if (c.bmp)
            WriteBmp24(sub + "icon.bmp", 4, 1, {30, 0, 0, 30, 0, 0, 30, 0, 0, 30, 0, 0});
        // The tiled form lives in its own subfolder: NP2T_ plus the name, holding the header file
        // and tiles numbered with two digits.
        if (c.tiled) {
            WriteBytes(sub + "NP2T_icon/icon.np2t", Np2tHeader(2, 2, 1, {0, 0}));
            WriteTga32(sub + "NP2T_icon/icon_Tile00.tga", 2, 2, Solid(2, 2, 40, 0, 0));
        }
        YGUIRawImage image;
        // No PNG is ever written: the extension in the requested name does not decide which file
        // is opened. The tests below ask without an extension and get the same lookup.
        EXPECT_EQ(image.LoadImage("icon.png", sub), c.red ? 1 : 0) << n;
        if (c.red) {
            ASSERT_TRUE(image.HasPixels());
            EXPECT_EQ(image.GetPixels()[0], c.red) << n;
            // The BMP stores no alpha, so this also checks that its pixels are made opaque.
            EXPECT_EQ(image.GetPixels()[3], 255) << n;
        } else {
            EXPECT_FALSE(image.HasPixels());
            EXPECT_EQ(image.GetWidth(), 0);
        }
        image.Release();
    }
}

TEST_F(UiRawImageTest, PlainPicturesBecomeRgba)
{
    // A 32-bit TGA pixel (R 1, G 2, B 3, A 4) and a 24-bit BMP in its file's row order.
    WriteTga32(Dir() + "argb.tga", 1, 1, {1, 2, 3, 4});
    WriteBmp24(Dir() + "rows.bmp", 4, 2,
               {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8});
    YGUIRawImage image;
    ASSERT_EQ(image.LoadImage("argb", Dir()), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(image.GetType(), eYGUIImage_RGBA8888);
    // Loads over a picture that is still held, without a Release between. The block of the first
    // picture must not stay behind, or the pool check at teardown would fail.
    ASSERT_EQ(image.LoadImage("rows", Dir()), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), (std::vector<uint8_t>{1, 1, 1, 255}));
    // At width 4 the fifth pixel opens the second file row and is found at y 1, so the rows are
    // not flipped.
    EXPECT_EQ(PixelOf(image, 0, 1), (std::vector<uint8_t>{5, 5, 5, 255}));
    image.Release();
}

// The payload is the palette followed by the indices. Palette kind 1 goes with 16 entries and
// 4-bit indices, kind 2 with 256 entries and 8-bit indices. Format and bits per pixel describe the
// palette entries, not the indices: pal4 carries 16 x 2 palette bytes and 2 index bytes, pal8 256
// x 4 and 2.
TEST_F(UiRawImageTest, UdiFormatsAndPalettes)
{
    // 2 x 2, format 4 (RGBA4444), 16 entries: entry k is 0x1000 * k + 0x000F.
    std::vector<unsigned> palette;
    for (unsigned k = 0; k < 16; ++k)
        palette.push_back(0x1000 * k + 0x000F);
    std::vector<uint8_t> payload = Words(palette);
    payload.push_back(0x1F);   // pixels 0 and 1: entries 1 and 15
    payload.push_back(0x20);   // pixels 2 and 3: entries 2 and 0
    WriteUdi(Dir() + "pal4.udi", 2, 2, 4, 16, 1, payload);

    // 2 x 1, format 1 (RGBA8888), 256 entries: entry k is (k, 255 - k, 7, 200).
    std::vector<uint8_t> payload8;
    for (int k = 0; k < 256; ++k)
        payload8.insert(payload8.end(), {uint8_t(k), uint8_t(255 - k), 7, 200});
    payload8.push_back(3);
    payload8.push_back(250);
    WriteUdi(Dir() + "pal8.udi", 2, 1, 1, 32, 2, payload8);

    // 1 x 1 RGB565 without a palette.
    WriteUdi(Dir() + "plain565.udi", 1, 1, 3, 16, 0, Words({0xF800}));

    YGUIRawImage image;
    ASSERT_EQ(image.LoadImage("pal4", Dir()), 1);
    // The high nibble of an index byte is the left pixel: 0x1F gives entry 1, which is 0x100F, and
    // that widens to 16, 0, 0, 240.
    EXPECT_EQ(PixelOf(image, 0, 0), (std::vector<uint8_t>{16, 0, 0, 240}));
    EXPECT_EQ(PixelOf(image, 1, 0), (std::vector<uint8_t>{240, 0, 0, 240}));
    EXPECT_EQ(PixelOf(image, 0, 1), (std::vector<uint8_t>{32, 0, 0, 240}));
    EXPECT_EQ(PixelOf(image, 1, 1), (std::vector<uint8_t>{0, 0, 0, 240}));
    ASSERT_EQ(image.LoadImage("pal8", Dir()), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), (std::vector<uint8_t>{3, 252, 7, 200}));
    EXPECT_EQ(PixelOf(image, 1, 0), (std::vector<uint8_t>{250, 5, 7, 200}));
    ASSERT_EQ(image.LoadImage("plain565", Dir()), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), (std::vector<uint8_t>{248, 0, 0, 255}));
    image.Release();
}

TEST_F(UiRawImageTest, AnOddFourBitPictureNeverReadsPastItsIndices)
{
    // 3 x 1 with 4-bit indices: the reader holds one index byte, the last pixel has none.
    std::vector<uint8_t> payload = Words(std::vector<unsigned>(16, 0xF00F));
    // Bytes 2 and 3 are entry 1, which becomes 0x000F, while the other entries stay 0xF00F. The
    // index byte 0x10 then gives pixel 0 entry 1 and pixel 1 entry 0. Three pixels at half a byte
    // are 1.5 bytes, cut down to 1, so pixel 2 has no index and is expected in the colour of entry
    // 0.
    payload[2] = 0x0F;   // entry 1 differs from entry 0
    payload[3] = 0x00;
    payload.push_back(0x10);
    WriteUdi(Dir() + "odd.udi", 3, 1, 4, 16, 1, payload);
    YGUIRawImage image;
    ASSERT_EQ(image.LoadImage("odd", Dir()), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), (std::vector<uint8_t>{0, 0, 0, 240}));
    EXPECT_EQ(PixelOf(image, 2, 0), (std::vector<uint8_t>{240, 0, 0, 240}));
    image.Release();
}

// The file holds 2 x 2 x 2 = 8 bytes of pixels, while format 1 would take 16 from it. The load has
// to stop before converting, or it would read 8 bytes past the data.
TEST_F(UiRawImageTest, AFormatLargerThanTheFilesPixelsIsRefused)
{
    // Format 1 needs 4 bytes a pixel; the file says 16 bits per pixel.
    WriteUdi(Dir() + "short.udi", 2, 2, 1, 16, 0, std::vector<uint8_t>(8, 9));
    YGUIRawImage image;
    testing::internal::CaptureStdout();
    EXPECT_EQ(image.LoadImage("short", Dir()), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("short.udi: pixel format 1 does not fit 16 bits per pixel"),
              std::string::npos)
        << out;
    EXPECT_FALSE(image.HasPixels());
}

TEST_F(UiRawImageTest, UnsupportedPixelFormatsAreFatal)
{
    WriteUdi(Dir() + "la.udi", 1, 1, 5, 16, 0, {1, 2});
    WriteTga32(Dir() + "ok.tga", 1, 1, {1, 2, 3, 4});
    YGUIRawImage image;
    // The comma expression runs in the dying child process, so the redirection does not touch the
    // test's own stdout. The pattern is matched against stderr, hence the redirection before the
    // call.
    EXPECT_DEATH((StdoutToStderr(), image.LoadTexture(Dir() + "la.udi")), "\\(0\\)");
    // Null buffers will do, because the call is expected to end the process with the "(0)" text
    // instead of converting; a plain crash would not match the pattern.
    EXPECT_DEATH((StdoutToStderr(), YGUIRawImage::L8A8toRGBA8888(nullptr, nullptr, 1, 1)),
                 "\\(0\\)");
}

// The expected columns follow from rounding x * 4 / 8 half up and holding the result at the last
// column: column 1 is 0.5 and takes 1, column 3 is 1.5 and takes 2, column 7 is 3.5 and would take
// 4, so it stays at 3. Shrinking to 2 steps by two source columns and picks 0 and 2.
TEST_F(UiRawImageTest, ScalingSamplesTheNearestPixel)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        for (uint8_t b : {uint8_t(i), uint8_t(0), uint8_t(0), uint8_t(255)})
            pixels.push_back(b);
    YGUIRawImage image;
    // The image takes over the pool block, so the test frees it through Release and not by itself.
    image.SetImage(PoolCopy(pixels), 4, 1, eYGUIImage_RGBA8888);
    unsigned char* scaled = image.GetRenderBuffer(8, 1, eScale_Stretch);
    ASSERT_NE(scaled, nullptr);
    std::vector<int> columns;
    for (int i = 0; i < 8; ++i)
        columns.push_back(scaled[i * 4]);
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 3}));
    scaled = image.GetRenderBuffer(2, 1, eScale_Stretch);
    EXPECT_EQ(scaled[0], 0);
    EXPECT_EQ(scaled[4], 2);
    // A scale type other than the stretch used above yields no buffer, even though pixels are
    // present.
    EXPECT_EQ(image.GetRenderBuffer(8, 1, static_cast<ESCALETYPE>(1)), nullptr);
    image.Release();
}

// Whether a buffer can be reused depends on the bytes it holds, not on one side of the request. 8
// x 1 takes 32 bytes and 4 x 4 takes 64, though it is narrower.
TEST_F(UiRawImageTest, TheRenderBufferIsReusedOnlyWhenItHoldsTheRequest)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(100 + i), 0, 255});
    YGUIRawImage image;
    image.SetImage(PoolCopy(pixels), 4, 4, eYGUIImage_RGBA8888);
    // Wider than the picture but shorter: a buffer of 8 x 1 pixels.
    ASSERT_NE(image.GetRenderBuffer(8, 1, eScale_Stretch), nullptr);
    // Then the picture's own size: a copy of all 16 pixels needs a bigger buffer.
    unsigned char* same = image.GetRenderBuffer(4, 4, eScale_Stretch);
    ASSERT_NE(same, nullptr);
    EXPECT_GE(image.GetRenderBufferCapacity(), 64u);
    EXPECT_EQ(Bytes(same, 64), pixels);
    EXPECT_EQ(image.IsStale(), 0);
    // Taller than the picture, then a smaller request that fits no better.
    ASSERT_NE(image.GetRenderBuffer(1, 8, eScale_Stretch), nullptr);
    // 3 x 3 is less tall than 1 x 8 but needs 36 bytes against 32, so comparing heights alone
    // would let the scaler write past the end.
    unsigned char* three = image.GetRenderBuffer(3, 3, eScale_Stretch);
    ASSERT_NE(three, nullptr);
    EXPECT_GE(image.GetRenderBufferCapacity(), 36u);
    image.Release();
}

// Pointer equality is the proof that no copy was made. This holds for RGB888; the RGBA picture in
// the test above gets a separate buffer even at its own size.
TEST_F(UiRawImageTest, ARgbPictureAtItsOwnSizeIsDrawnFromItsPixelsWithoutACopy)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 6; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(50 + i), uint8_t(100 + i)});
    YGUIRawImage image;
    unsigned char* block = PoolCopy(pixels);
    image.SetImage(block, 3, 2, eYGUIImage_RGB888);
    EXPECT_EQ(image.GetRenderBufferCapacity(), 0u);
    EXPECT_EQ(image.GetRenderBuffer(3, 2, eScale_Stretch), block);
    EXPECT_EQ(image.GetRenderBufferCapacity(), 0u);
    // Another size still gets a scaled copy of its own.
    unsigned char* scaled = image.GetRenderBuffer(6, 2, eScale_Stretch);
    ASSERT_NE(scaled, nullptr);
    EXPECT_NE(scaled, block);
    EXPECT_EQ(scaled[0], 0);
    EXPECT_EQ(scaled[5 * 3], 2);
    // Going back to the picture's own size returns the adopted block and brings the capacity to 0,
    // so the scaled pointer must not be used after this call.
    EXPECT_EQ(image.GetRenderBuffer(3, 2, eScale_Stretch), block);
    EXPECT_EQ(image.GetRenderBufferCapacity(), 0u);
    image.Release();
}

// A size that is zero or negative must be turned away before the byte count is worked out: -2 x 4
// x 4 is -32, which as an unsigned size would be enormous.
TEST_F(UiRawImageTest, AnEmptyDrawnSizeHasNoRenderBuffer)
{
    YGUIRawImage image;
    EXPECT_EQ(image.GetRenderBuffer(4, 4, eScale_Stretch), nullptr);   // no pixels
    image.SetImage(PoolCopy(Solid(4, 4, 1, 2, 3)), 4, 4, eYGUIImage_RGBA8888);
    EXPECT_EQ(image.GetRenderBuffer(0, 4, eScale_Stretch), nullptr);
    EXPECT_EQ(image.GetRenderBuffer(4, 0, eScale_Stretch), nullptr);
    EXPECT_EQ(image.GetRenderBuffer(-2, 4, eScale_Stretch), nullptr);
    image.Release();
}

TEST_F(UiRawImageTest, AdoptedRgbPixelsScaleThreeBytesAPixel)
{
    YGUIRawImage image;
    image.SetImage(PoolCopy({1, 2, 3, 4, 5, 6}), 2, 1, eYGUIImage_RGB888);
    EXPECT_EQ(image.GetType(), eYGUIImage_RGB888);
    unsigned char* same = image.GetRenderBuffer(2, 1, eScale_Stretch);
    EXPECT_EQ(Bytes(same, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    unsigned char* wide = image.GetRenderBuffer(4, 1, eScale_Stretch);
    // The same rounding at three bytes a pixel: columns 0 to 3 take source pixels 0, 1, 1 and 1,
    // the last one held at the edge.
    EXPECT_EQ(Bytes(wide, 12), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6}));
    image.Release();
    EXPECT_EQ(image.GetType(), eYGUIImage_RGB888);   // the type outlives the pixels
}

// A missing tile file does not fail the load, as enough of the picture is still there: after the
// cuts the tiles give 256 + 160 + 64 = 480 of 600 pixels, above the half that the sparse cases of
// the next test miss.
TEST_F(UiRawImageTest, TiledPicturesAreClippedAndTheirFirstBufferFitsLaterRequests)
{
    // A 30 x 20 picture: tile 0 at (0, 0), tile 1 at (20, 0) cut at the right edge, tile 2 at
    // (0, 16) cut at the bottom, tile 3 missing.
    const std::string np2t = Dir() + "NP2T_wide/";
    WriteBytes(np2t + "wide.np2t", Np2tHeader(30, 20, 4, {0, 0, 20, 0, 0, 16, 10, 10}));
    WriteTga32(np2t + "wide_Tile00.tga", 16, 16, Solid(16, 16, 1, 0, 0));
    WriteTga32(np2t + "wide_Tile01.tga", 16, 16, Solid(16, 16, 2, 0, 0));
    WriteTga32(np2t + "wide_Tile02.tga", 16, 16, Solid(16, 16, 3, 0, 0));

    YGUIRawImage image;
    ASSERT_EQ(image.LoadImage("wide.png", Dir()), 1);
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(image.GetHeight(), 20);
    EXPECT_EQ(PixelOf(image, 0, 0)[0], 1);
    EXPECT_EQ(PixelOf(image, 19, 0)[0], 0);    // between tiles 0 and 1: nothing
    EXPECT_EQ(PixelOf(image, 29, 15)[0], 2);   // tile 1 ends at the picture's edge
    EXPECT_EQ(PixelOf(image, 5, 19)[0], 3);
    // A 16 x 16 tile 3 at (10, 10) would have reached this pixel; tile 1 ends at row 15 and tile 2
    // at column 15.
    EXPECT_EQ(PixelOf(image, 25, 19)[3], 0);   // no tile: transparent black
    EXPECT_EQ(image.GetRenderBufferCapacity(), 0u);

    // The first buffer is sized to the first request; later ones must still fit.
    ASSERT_NE(image.GetRenderBuffer(2, 2, eScale_Stretch), nullptr);
    // The requests grow from 16 bytes to 600 and then 2400, so the buffer has to grow each time.
    ASSERT_NE(image.GetRenderBuffer(15, 10, eScale_Stretch), nullptr);
    unsigned char* same = image.GetRenderBuffer(30, 20, eScale_Stretch);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same[29 * 4], 2);
    image.Release();
}

// Each header breaks one rule, and the load must refuse it before giving the image any pixels. A
// header is 16 bytes plus 16 for each tile, so a count of 2 over one entry needs 48 bytes where 32
// exist. The picture may not reach beyond its tiles, and they must fill at least half of it: in
// the last case a 2 x 2 tile at (2, 2) does reach 4 x 4 but gives only 4 of 16 pixels.
TEST_F(UiRawImageTest, TiledHeadersAreCheckedAgainstTheFileAndThePicture)
{
    struct Case {
        const char* fault;
        std::vector<uint8_t> header;
        const char* message;   // null: refused silently
    };
    std::vector<uint8_t> shortHeader = Np2tHeader(8, 8, 0, {});
    shortHeader.resize(12);
    std::vector<uint8_t> wrongMagic = Np2tHeader(8, 8, 0, {});
    wrongMagic[0] = 'X';
    Case cases[] = {
        {"short", shortHeader, "header is 12 bytes, shorter than 16"},
        {"wrongmagic", wrongMagic, nullptr},
        {"zerowidth", Np2tHeader(0, 8, 0, {}), "size 0 x 8 is not usable"},
        {"negativeheight", Np2tHeader(8, -3, 0, {}), "size 8 x -3 is not usable"},
        {"huge", Np2tHeader(70000, 8, 0, {}), "size 70000 x 8 is not usable"},
        {"toomanytiles", Np2tHeader(8, 8, 2, {0, 0}), "2 tiles do not fit the 32-byte header"},
        {"negativecount", Np2tHeader(8, 8, -1, {}), "-1 tiles do not fit"},
        {"negativex", Np2tHeader(8, 8, 2, {0, 0, -4, 0}), "tile 1 lies at (-4, 0)"},
        {"negativey", Np2tHeader(8, 8, 1, {0, -1}), "tile 0 lies at (0, -1)"},
        // Larger than the tiles reach (the first one is 16 bytes that ask for 4 MiB).
        {"headeronly", Np2tHeader(1024, 1024, 0, {}), "1024 x 1024 exceeds what its tiles cover (0 x 0)"},
        {"beyondtiles", Np2tHeader(1024, 1024, 1, {0, 0}), "exceeds what its tiles cover (2 x 2)"},
        {"tallerthantiles", Np2tHeader(2, 3, 1, {0, 0}), "2 x 3 exceeds"},
        // A tile placed far out reaches a picture its 4 pixels cannot fill (4 MiB asked).
        {"farouttile", Np2tHeader(1024, 1024, 1, {1022, 1022}), "hold 4 of its pixels, less than half"},
        {"sparsetiles", Np2tHeader(4, 4, 1, {2, 2}), "4 x 4 tiled picture hold 4 of its pixels"},
    };
    for (const Case& c : cases) {
        std::string name = c.fault;
        WriteBytes(Dir() + "NP2T_" + name + "/" + name + ".np2t", c.header);
        // A valid 2 x 2 tile 0 is written for every case, so a refusal comes from the header and
        // not from an absent tile file.
        WriteTga32(Dir() + "NP2T_" + name + "/" + name + "_Tile00.tga", 2, 2, Solid(2, 2, 9, 9, 9));
        YGUIRawImage image;
        testing::internal::CaptureStdout();
        EXPECT_EQ(image.LoadImage(name, Dir()), 0) << name;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(image.HasPixels()) << name;
        // The one case without a message must print nothing at all, so the whole captured text is
        // compared with an empty string.
        if (c.message)
            EXPECT_NE(out.find(c.message), std::string::npos) << name << ": " << out;
        else
            EXPECT_EQ(out, "") << name;
    }
}
