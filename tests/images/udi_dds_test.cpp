// UDI files (header checks, stored and zlib payloads, palettes), the DDS block decoder, and the
// committed good and bad picture files.
#include "ImageTestSupport.h"
#include "RenderSystem/Image.h"
#include "RenderSystem/UserDefineImage.h"

#include <dirent.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

Bytes Compress(const Bytes& data)
{
    // n goes in as the room available and comes back as the length used. compressBound gives a
    // size that is always enough, so the buffer must then be cut to n, or unused bytes would end
    // up in the file.
    uLongf n = compressBound(data.size());
    Bytes out(n);
    compress2(out.data(), &n, data.data(), data.size(), 9);
    out.resize(n);
    return out;
}

class Udi : public ImageTest {};

TEST_F(Udi, StoredAndCompressedPayloadsLoadWithTheirHeaderFields)
{
    // 4 x 2 pixels of two bytes each make 16 bytes, matching the 16-bit format in the header.
    const Bytes payload = Seq(4 * 2 * 2, 40);
    for (int compression : {0, 1}) {
        const Bytes stored = compression ? Compress(payload) : payload;
        // The unpacked size counts the 36-byte header plus the payload after inflating, so it is
        // 52 in both rounds. The file size is left to MakeUdi, which takes it from the stored
        // bytes.
        const std::string path = Write("a.udi", MakeUdi(4, 2, 3, 16, 0, stored, compression,
                                                        36 + payload.size()));
        UDImage::UserDefineImage image;
        ASSERT_TRUE(image.Load(path.c_str())) << compression;
        EXPECT_EQ(image.GetWidth(), 4);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetPixelFormat(), UDImage::ePixelFormat_R5G6B5);
        EXPECT_EQ(image.GetBitsPerPixel(), 16);
        // MakeUdi writes 0x5A and the two 32-bit values into the header unchanged, so these checks
        // show that the fields are read at the right offsets and with the low byte first.
        EXPECT_EQ(image.GetExtra(), 0x5A);
        EXPECT_EQ(image.GetPaletteKind(), 0);
        EXPECT_EQ(image.GetUser0(), 0x11223344u);
        EXPECT_EQ(image.GetUser1(), 0x55667788u);
        ASSERT_EQ(image.GetPayloadSize(), payload.size());
        EXPECT_EQ(Bytes(image.GetPayload(), image.GetPayload() + payload.size()), payload);
    }
}

// Files the reader refuses, each for one fault.
struct UdiFault {
    const char* name;
    // A function and not ready bytes, so each file is built only when its test runs.
    std::function<Bytes()> make;
};
void PrintTo(const UdiFault& c, std::ostream* os) { *os << c.name; }


// Exactly 2 x 2 pixels of 32 bits, so a file built from it is valid except for the fault put in.
Bytes Payload() { return Seq(16, 1); }

class UdiRefused : public ImageTest, public ::testing::WithParamInterface<UdiFault> {};

TEST_P(UdiRefused, LoadFailsAndLeavesTheObjectEmpty)
{
    // A good picture is loaded first, so the null payload further down proves that the failed load
    // cleared the object and not merely that it was empty from the start.
    const std::string good = Write("good.udi", MakeUdi(2, 2, 1, 32, 0, Payload(), 0));
    const std::string bad = Write("bad.udi", GetParam().make());
    UDImage::UserDefineImage image;
    ASSERT_TRUE(image.Load(good.c_str()));
    EXPECT_FALSE(image.Load(bad.c_str())) << GetParam().name;
    EXPECT_EQ(image.GetPayload(), nullptr);
    BMPData d;
    // The same file must also be refused through the BMPData route, with the reader's general
    // failure code.
    EXPECT_EQ(LoadUDIFile(bad.c_str(), &d), -2);
    EXPECT_EQ(d.pixels, nullptr);
}

// Both size fields include the 36-byte header, so the true value for the 16-byte payload is 52.
// The file size is tried with 51 and 53, the unpacked size of stored data with 48 and 56, and that
// of zlib data with 53 and 51, so the length has to match exactly. The last case announces almost
// 4 GiB for a few compressed bytes, far beyond what deflate can expand to.
INSTANTIATE_TEST_SUITE_P(
    Table, UdiRefused,
    ::testing::Values(
        UdiFault{"fileSizeFieldOneLess",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 0, -1, 36 + 16 - 1); }},
        UdiFault{"fileSizeFieldOneMore",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 0, -1, 36 + 16 + 1); }},
        UdiFault{"magicFourthByteNotZero",
                 [] {
                     // The fourth byte belongs to the magic and must be 0.
                     Bytes b = MakeUdi(2, 2, 1, 32, 0, Payload(), 0);
                     b[3] = 1;
                     return b;
                 }},
        UdiFault{"magicWrong", [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 0, -1, -1, "UDX"); }},
        UdiFault{"headerOnly", [] { return MakeUdi(2, 2, 1, 32, 0, Bytes(), 0); }},
        UdiFault{"truncatedHeader",
                 [] {
                     // The size field also says 20, so it agrees with the shortened file, and the
                     // incomplete header is the fault that remains.
                     Bytes b = MakeUdi(2, 2, 1, 32, 0, Payload(), 0, -1, 20);
                     b.resize(20);
                     return b;
                 }},
        UdiFault{"unpackedBelowHeader", [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 0, 20); }},
        UdiFault{"storedPayloadLongerThanAnnounced",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 0, 36 + 12); }},
        UdiFault{"storedPayloadShorterThanAnnounced",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 0, 36 + 20); }},
        UdiFault{"compressionKindTwo", [] { return MakeUdi(2, 2, 1, 32, 0, Payload(), 2); }},
        UdiFault{"zlibInflatesOneByteShort",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Compress(Payload()), 1, 36 + 17); }},
        UdiFault{"zlibInflatesOneByteLong",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Compress(Payload()), 1, 36 + 15); }},
        UdiFault{"zlibCorrupt",
                 [] {
                     Bytes z = Compress(Payload());
                     // The first two bytes are the zlib header and stay intact, so inflating
                     // starts normally and fails in the data after it.
                     for (size_t i = 2; i < z.size(); ++i) z[i] ^= 0x5A;
                     return MakeUdi(2, 2, 1, 32, 0, z, 1, 36 + 16);
                 }},
        UdiFault{"zlibAnnouncesFarMoreThanItCanHold",
                 [] { return MakeUdi(2, 2, 1, 32, 0, Compress(Payload()), 1, 0xFFFFFFF0ll); }}),
    [](const ::testing::TestParamInfo<UdiFault>& i) { return std::string(i.param.name); });

// Two kinds of failure are kept apart. When the file can't be opened or is shorter than the magic,
// the object keeps its earlier picture; once the magic has been read, a failure empties it, as the
// last load here shows.
TEST_F(Udi, FilesTooShortOrMissingKeepWhatTheObjectHeld)
{
    const std::string good = Write("good.udi", MakeUdi(2, 2, 1, 32, 0, Payload(), 0));
    UDImage::UserDefineImage image;
    ASSERT_TRUE(image.Load(good.c_str()));
    EXPECT_FALSE(image.Load(Write("three.udi", {'U', 'D', 'I'}).c_str()));
    EXPECT_FALSE(image.Load(dir.file("missing.udi").c_str()));
    EXPECT_FALSE(image.Load(nullptr));
    // A name of 600 characters must simply fail, like a missing file.
    EXPECT_FALSE(image.Load(std::string(600, 'a').c_str()));
    EXPECT_NE(image.GetPayload(), nullptr);
    // Only the magic: its file-size field reads 0.
    EXPECT_FALSE(image.Load(Write("magic.udi", {'U', 'D', 'I', 0}).c_str()));
    EXPECT_EQ(image.GetPayload(), nullptr);
}

TEST_F(Udi, PalettedPicturesCopyPaletteAndIndices)
{
    // 2 x 2, R4G4B4A4 entries of 16 bits, 16 entries: 32 palette bytes and 2 index bytes.
    Bytes payload = Seq(32, 100);
    // Each index byte holds two pixels, the left one in the high four bits: 0x1F is entries 1 and
    // 15, 0x23 is entries 2 and 3.
    payload.push_back(0x1F);
    payload.push_back(0x23);
    const std::string path = Write("p.udi", MakeUdi(2, 2, 4, 16, 1, payload, 0));
    BMPData d;
    ASSERT_EQ(LoadUDIFile(path.c_str(), &d), 0);
    EXPECT_EQ(d.width, 2);
    // For a paletted picture this is the width of a palette entry, not of an index, which takes 4
    // bits here.
    EXPECT_EQ(d.bpp, 16);
    EXPECT_EQ(d.paletteKind, 1);
    EXPECT_EQ(d.pixelFormat, 4);
    // The record holds the palette first and the indices right behind it, 32 + 2 = 34 bytes, so
    // the indices begin at byte 32.
    EXPECT_EQ(Bytes(d.pixels, d.pixels + 34), payload);
    EXPECT_EQ(d.pixels[32] >> 4, 1) << "pixel 0: entry 1";
    EXPECT_EQ(d.pixels[32] & 15, 15) << "pixel 1: entry 15";
    UnloadBMPData(&d);

    // The same file through ImageData must keep the palette kind and pixel format, without which
    // the bytes can't be told from plain pixels.
    ImageData image;
    ASSERT_EQ(image.Load(path.c_str()), 1);
    EXPECT_EQ(image.GetPaletteKind(), 1);
    EXPECT_EQ(image.GetPixelFormat(), 4);
}

// The copy length that the header gives, against the payload.
struct UdiCopyCase {
    const char* name;
    // With a palette, bpp is the width of a palette entry; the indices take 4 bits for kind 1 and
    // 8 bits for kind 2.
    int w, h, bpp, paletteKind;
    // Number of payload bytes really in the file. The header's sizes always agree with it, so only
    // the picture's dimensions can ask for too much.
    size_t payload;
    int result;
};
void PrintTo(const UdiCopyCase& c, std::ostream* os) { *os << c.name; }


class UdiCopy : public ImageTest, public ::testing::WithParamInterface<UdiCopyCase> {};

TEST_P(UdiCopy, HeadersThatPromiseMoreThanThePayloadAreRefused)
{
    const UdiCopyCase& c = GetParam();
    const std::string path = Write("c.udi", MakeUdi(c.w, c.h, 1, c.bpp, c.paletteKind,
                                                    Seq(c.payload), 0));
    BMPData d;
    EXPECT_EQ(LoadUDIFile(path.c_str(), &d), c.result) << c.name;
    UnloadBMPData(&d);
}

// The bytes needed are worked out from the header. Plain: 3 x 2 x 4 = 24. Kind 1: 16 entries x 4
// bytes = 64, plus 8 pixels at half a byte = 4. Kind 2: 256 x 2 = 512, plus 4 one-byte indices.
// One byte less is refused, while extra bytes are accepted. A zero width is refused even though
// its payload is not empty.
INSTANTIATE_TEST_SUITE_P(
    Table, UdiCopy,
    ::testing::Values(UdiCopyCase{"plainExact", 3, 2, 32, 0, 24, 0},
                      UdiCopyCase{"plainLonger", 3, 2, 32, 0, 30, 0},
                      UdiCopyCase{"plainShort", 3, 2, 32, 0, 23, -2},
                      UdiCopyCase{"palette16Exact", 4, 2, 32, 1, 64 + 4, 0},
                      UdiCopyCase{"palette16Short", 4, 2, 32, 1, 64 + 3, -2},
                      UdiCopyCase{"palette256Exact", 2, 2, 16, 2, 512 + 4, 0},
                      UdiCopyCase{"palette256Short", 2, 2, 16, 2, 512 + 3, -2},
                      UdiCopyCase{"zeroWidth", 0, 2, 32, 0, 8, -2}),
    [](const ::testing::TestParamInfo<UdiCopyCase>& i) { return std::string(i.param.name); });

TEST(UdiFormats, TableNamesEveryPixelFormat)
{
    // The table is indexed by the format number, so the order of its entries matters; entries 0, 1
    // and 5 are sampled here.
    EXPECT_STREQ(UDImage::PreDefinePixelFormatTable[0].name, "A8R8G8B8");
    EXPECT_STREQ(UDImage::PreDefinePixelFormatTable[1].description, "Pixel=32,R=8,G=8,B=8,A=8");
    EXPECT_STREQ(UDImage::PreDefinePixelFormatTable[5].name, "L8A8");
    EXPECT_STREQ(UDImage::PreDefinePixelFormatTable[5].description, "Pixel=16,L=8,A=8");
}

// ---- DDS -------------------------------------------------------------------------------------

typedef std::array<uint8_t, 4> Rgba;

// One 4 x 4 picture from one block; the pixel at (x, y).
Rgba DecodePixel(int format, const Bytes& block, int x, int y)
{
    // Filled with 0x11, a value that no expected pixel contains, so a pixel the decoder skips
    // shows up as a mismatch.
    std::vector<char> out(4 * 4 * 4, 0x11);
    char* p = out.data();
    // The decoder takes a pointer to writable bytes, so it gets a copy of the block.
    Bytes src = block;
    EXPECT_EQ(DECODEDDSFormat(format, src.data(), 4, 4, &p), 1);
    // Counted from the vector and not from p, whose address the decoder was given. Pixel (3, 3)
    // starts at byte (3 x 4 + 3) x 4 = 60.
    const char* d = out.data() + (y * 4 + x) * 4;
    return Rgba{{static_cast<uint8_t>(d[0]), static_cast<uint8_t>(d[1]),
                 static_cast<uint8_t>(d[2]), static_cast<uint8_t>(d[3])}};
}

// A colour block: colour 0, colour 1 and the four index rows.
Bytes ColourBlock(uint16_t c0, uint16_t c1, uint8_t r0, uint8_t r1 = 0, uint8_t r2 = 0,
                  uint8_t r3 = 0)
{
    // The colours are stored low byte first. Each index row is one byte with two bits per pixel,
    // the leftmost pixel in the lowest bits: 0xE4 is 11 10 01 00 in binary, so its pixels use 0,
    // 1, 2, 3.
    return Bytes{static_cast<uint8_t>(c0), static_cast<uint8_t>(c0 >> 8), static_cast<uint8_t>(c1),
                 static_cast<uint8_t>(c1 >> 8), r0, r1, r2, r3};
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// DXT5 alpha block: alpha 0, alpha 1, then 3-bit codes pixel after pixel from the low bits.
Bytes AlphaBlock(uint8_t a0, uint8_t a1, const std::vector<int>& codes)
{
    // Sixteen 3-bit codes fill 48 bits, and a code may cross a byte border, so they are gathered
    // in one number first. The codes 0, 1, 2, 7 give 0xE88, stored as 0x88, 0x0E and four zero
    // bytes. Codes left out are 0, which selects alpha 0.
    unsigned long long bits = 0;
    for (size_t i = 0; i < codes.size(); ++i)
        bits |= static_cast<unsigned long long>(codes[i]) << (3 * i);
    Bytes b = {a0, a1};
    for (int i = 0; i < 6; ++i)
        b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return b;
}

struct DxtCase {
    const char* name;
    // In the cases below, 2 and 3 take a bare 8-byte colour block and differ in how index 3 comes
    // out; 4 and 6 take 8 alpha bytes in front of it, for DXT3 and DXT5.
    int format;
    Bytes block;
    int x, y;
    Rgba expect;
};
void PrintTo(const DxtCase& c, std::ostream* os) { *os << c.name; }


class Dxt : public ::testing::TestWithParam<DxtCase> {};

TEST_P(Dxt, DecodesBlockPixels)
{
    const DxtCase& c = GetParam();
    EXPECT_EQ(DecodePixel(c.format, c.block, c.x, c.y), c.expect) << c.name;
}

// Full single channels in R5G6B5. As plain numbers red is greater than blue, and that comparison
// of colour 0 with colour 1 selects the four-colour or the three-colour mode.
const uint16_t kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;
const Bytes kRow0123 = ColourBlock(kRed, kBlue, 0xE4);   // pixels 0..3 use indices 0..3
const Bytes kRow0123Low = ColourBlock(kBlue, kRed, 0xE4);  // colour 0 < colour 1

// Channels widen by shifting alone, so 31 becomes 248 and 63 becomes 252. Divisions round down: (2
// x 248 + 0) / 3 = 165 and 248 / 3 = 82, while the three-colour mode takes half, 124. For alpha
// 200 and 100, code 2 is (6 x 200 + 100) / 7 = 185 and code 7 is (200 + 6 x 100) / 7 = 114. For 50
// and 150, code 2 is (4 x 50 + 150) / 5 = 70 and code 5 is (50 + 4 x 150) / 5 = 130.
INSTANTIATE_TEST_SUITE_P(
    Table, Dxt,
    ::testing::Values(
        DxtCase{"colour0", 3, kRow0123, 0, 0, {{248, 0, 0, 255}}},
        DxtCase{"colour1", 3, kRow0123, 1, 0, {{0, 0, 248, 255}}},
        DxtCase{"twoThirdsColour0", 3, kRow0123, 2, 0, {{165, 0, 82, 255}}},
        DxtCase{"twoThirdsColour1", 3, kRow0123, 3, 0, {{82, 0, 165, 255}}},
        DxtCase{"greenWidensByShifting", 3, ColourBlock(kGreen, 0, 0), 0, 0, {{0, 252, 0, 255}}},
        DxtCase{"equalColoursHalfway", 2, ColourBlock(kGreen, kGreen, 0x0A), 1, 0, {{0, 252, 0, 255}}},
        DxtCase{"equalColoursIndex3PunchThrough", 2, ColourBlock(kGreen, kGreen, 0xFF), 0, 0,
                {{0, 0, 0, 0}}},
        DxtCase{"equalColoursIndex3Opaque", 3, ColourBlock(kGreen, kGreen, 0xFF), 0, 0,
                {{0, 0, 0, 255}}},
        DxtCase{"threeColourModeIndex3Format2", 2, kRow0123Low, 3, 0, {{0, 0, 0, 0}}},
        DxtCase{"threeColourModeIndex2", 2, kRow0123Low, 2, 0, {{124, 0, 124, 255}}},
        DxtCase{"fourColourModeIndex3Opaque", 2, kRow0123, 3, 0, {{82, 0, 165, 255}}},
        DxtCase{"otherFormatsOpaque", 9, ColourBlock(kGreen, kGreen, 0xFF), 0, 0, {{0, 0, 0, 255}}},
        DxtCase{"rowsUseTheirOwnIndexByte", 3, ColourBlock(kRed, kBlue, 0, 0, 0, 0x40), 3, 3,
                {{0, 0, 248, 255}}},
        // DXT3: sixteen nibbles, low nibble first; alpha = value x 16.
        DxtCase{"dxt3AlphaNibble15", 4, Concat(Bytes{0xF0, 0, 0, 0, 0, 0, 0, 0}, kRow0123), 1, 0,
                {{0, 0, 248, 240}}},
        DxtCase{"dxt3AlphaNibble0", 4, Concat(Bytes{0xF0, 0, 0, 0, 0, 0, 0, 0}, kRow0123), 0, 0,
                {{248, 0, 0, 0}}},
        DxtCase{"dxt3LastPixel", 4, Concat(Bytes{0, 0, 0, 0, 0, 0, 0, 0x70}, ColourBlock(kRed, kBlue, 0)), 3, 3,
                {{248, 0, 0, 112}}},
        // DXT3 and DXT5 colour blocks always use four colours, even with colour 0 < colour 1.
        DxtCase{"dxt3ColourAlwaysFourColours", 4, Concat(Bytes(8, 0xFF), kRow0123Low), 3, 0,
                {{165, 0, 82, 240}}},
        DxtCase{"dxt5ColourAlwaysFourColours", 6, Concat(AlphaBlock(255, 0, {}), kRow0123Low), 3, 0,
                {{165, 0, 82, 255}}},
        // DXT5 alpha: a0 > a1 interpolates in sevenths, else in fifths with 0 and 255.
        DxtCase{"dxt5Code0", 6, Concat(AlphaBlock(200, 100, {0, 1, 2, 7}), kRow0123), 0, 0,
                {{248, 0, 0, 200}}},
        DxtCase{"dxt5Code1", 6, Concat(AlphaBlock(200, 100, {0, 1, 2, 7}), kRow0123), 1, 0,
                {{0, 0, 248, 100}}},
        DxtCase{"dxt5SeventhsCode2", 6, Concat(AlphaBlock(200, 100, {0, 1, 2, 7}), kRow0123), 2, 0,
                {{165, 0, 82, 185}}},
        DxtCase{"dxt5SeventhsCode7", 6, Concat(AlphaBlock(200, 100, {0, 1, 2, 7}), kRow0123), 3, 0,
                {{82, 0, 165, 114}}},
        DxtCase{"dxt5FifthsCode2", 6, Concat(AlphaBlock(50, 150, {2, 5, 6, 7}), kRow0123), 0, 0,
                {{248, 0, 0, 70}}},
        DxtCase{"dxt5FifthsCode5", 6, Concat(AlphaBlock(50, 150, {2, 5, 6, 7}), kRow0123), 1, 0,
                {{0, 0, 248, 130}}},
        DxtCase{"dxt5FifthsCode6", 6, Concat(AlphaBlock(50, 150, {2, 5, 6, 7}), kRow0123), 2, 0,
                {{165, 0, 82, 0}}},
        DxtCase{"dxt5FifthsCode7", 6, Concat(AlphaBlock(50, 150, {2, 5, 6, 7}), kRow0123), 3, 0,
                {{82, 0, 165, 255}}},
        DxtCase{"dxt5LastPixelCode", 6,
                Concat(AlphaBlock(10, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), kRow0123),
                3, 3, {{248, 0, 0, 20}}}),
    [](const ::testing::TestParamInfo<DxtCase>& i) { return std::string(i.param.name); });

TEST_F(ImageTest, PlainDdsFormatsConvertAndTheSourceStaysTheCallers)
{
    for (int format : {0, 1, 2, 4, 6}) {
        // Source size for 4 x 4 pixels: three bytes each for format 0, four for format 1, one
        // 8-byte block for format 2, and one 16-byte block for formats 4 and 6.
        const size_t bytes = format == 0 ? 16 * 3 : format == 1 ? 16 * 4 : format == 2 ? 8 : 16;
        // The source comes from the pool so that a decoder that freed it would be noticed at the
        // MemPoolFree below, and one that leaked memory at teardown.
        unsigned char* src = reinterpret_cast<unsigned char*>(MemPoolMalloc(bytes, __FILE__, __LINE__));
        memcpy(src, Seq(bytes).data(), bytes);
        std::vector<char> out(16 * 4);
        char* p = out.data();
        EXPECT_EQ(DECODEDDSFormat(format, src, 4, 4, &p), 1);
        if (format == 0) {
            // Three-byte pixels keep their byte order and gain an alpha of 255; four-byte pixels
            // are copied unchanged.
            EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
        } else if (format == 1) {
            EXPECT_EQ(Bytes(out.begin(), out.end()), Seq(64));
        }
        // Still the caller's block: freeing it is not a double free.
        MemPoolFree(src, __FILE__, __LINE__);
    }
}

TEST(Dds, PicturesNotAMultipleOfFourWriteOnlyTheirOwnPixels)
{
    // 5 x 3: two blocks across, one down; the output is exactly 5 x 3 pixels.
    Bytes src = Concat(ColourBlock(kRed, kBlue, 0, 0, 0, 0), ColourBlock(kBlue, kRed, 0x55, 0, 0, 0));
    // Two whole blocks would cover 8 x 4 pixels, but the buffer has room for 5 x 3 only, so the
    // decoder must clip the right and bottom edges or write past the end.
    std::vector<char> out(5 * 3 * 4);
    char* p = out.data();
    ASSERT_EQ(DECODEDDSFormat(3, src.data(), 5, 3, &p), 1);
    EXPECT_EQ(static_cast<uint8_t>(out[(0 * 5 + 3) * 4 + 0]), 248);   // block 0: red
    // x = 4 is the first column of block 1. Its row 0 has index byte 0x55, which is index 1 for
    // all four pixels, and colour 1 of that block is red.
    EXPECT_EQ(static_cast<uint8_t>(out[(0 * 5 + 4) * 4 + 0]), 248);   // block 1 index 1: red
    EXPECT_EQ(static_cast<uint8_t>(out[(2 * 5 + 4) * 4 + 2]), 248);   // block 1 row 2: blue
    // A null source or a null output address is refused with 0, where success is 1.
    EXPECT_EQ(DECODEDDSFormat(3, nullptr, 5, 3, &p), 0);
    EXPECT_EQ(DECODEDDSFormat(3, src.data(), 5, 3, nullptr), 0);
}

// ---- committed good and bad files ------------------------------------------------------------

TEST_F(ImageTest, CommittedBadFilesLoadAsFailuresAndGoodOnesLoad)
{
    const std::string folder = std::string(PROJECT_ROOT) + "/tests/fixtures/images";
    DIR* d = opendir(folder.c_str());
    ASSERT_NE(d, nullptr) << folder;
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    // readdir returns names in no fixed order; sorting makes the failures appear in the same order
    // on every run.
    std::sort(names.begin(), names.end());
    int good = 0, bad = 0;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        ImageData image;
        BMPData data;
        const int result = LoadImageFromFile(path.c_str(), &data);
        UnloadBMPData(&data);
        // rfind with position 0 can match only at the start of the name. The prefix decides what
        // is expected, and files with neither prefix are loaded but not judged.
        if (name.rfind("bad_", 0) == 0) {
            ++bad;
            EXPECT_NE(result, 0) << name;
            EXPECT_EQ(image.Load(path.c_str()), 0) << name;
        } else if (name.rfind("good_", 0) == 0) {
            ++good;
            EXPECT_EQ(result, 0) << name;
            EXPECT_EQ(image.Load(path.c_str()), 1) << name;
        }
    }
    // Without these two checks, a folder with no matching names would pass without testing
    // anything.
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
}

TEST_F(ImageTest, CommittedBmpsWithPaddingAndOffsetsDecodeToTheirPixels)
{
    // The generator's 3 x 2 file: rows of 9 bytes padded to 12; each B, G, R becomes R, G, B.
    const Bytes file = Read(Fixture("good_24bit_3x2_padded.bmp"));
    // Two headers of 14 + 40 bytes, then two rows of 12 bytes.
    ASSERT_EQ(file.size(), 54u + 24u);
    BMPData d;
    ASSERT_EQ(LoadImageFromFile(Fixture("good_24bit_3x2_padded.bmp").c_str(), &d), 0);
    // The row step is 9 bytes in memory and 12 in the file, and 2 - k swaps red and blue. For r =
    // 1, c = 2, k = 0, memory byte 15 must equal file byte 54 + 12 + 6 + 2 = 74.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(d.pixels[(r * 3 + c) * 3 + k], file[54 + r * 12 + c * 3 + (2 - k)]);
    UnloadBMPData(&d);
    ASSERT_EQ(LoadImageFromFile(Fixture("good_24bit_2x2_v5_header.bmp").c_str(), &d), 0);
    const Bytes v5 = Read(Fixture("good_24bit_2x2_v5_header.bmp"));
    // This info header is 124 bytes long, so the pixels start at 14 + 124 = 138, and the red byte
    // of the first pixel is two further on. A reader that assumed a 40-byte header would take
    // header bytes for pixels.
    EXPECT_EQ(d.pixels[0], v5[14 + 124 + 2]);
    UnloadBMPData(&d);
}

} // namespace
