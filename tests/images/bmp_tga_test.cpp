// BMP and TGA reading and writing, the dispatcher's result codes and ImageData.
#include "ImageTestSupport.h"
#include "RenderSystem/Image.h"

#include <cstring>

namespace {

// Pixels of a picture as a plain byte vector.
Bytes Pixels(const BMPData& d)
{
    // A negative height marks a top-down picture, so its absolute value counts the rows. The size
    // assumes rows without padding and whole bytes per pixel: 4 x 2 at 24 bits gives 24 bytes.
    const size_t n = static_cast<size_t>(d.width) * (d.height < 0 ? -d.height : d.height) * (d.bpp / 8);
    return Bytes(d.pixels, d.pixels + n);
}

// Two rows of four B, G, R pixels, as a BMP stores them (bottom row first).
const std::vector<Bytes> kRows4x2 = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32},
};

class Bmp : public ImageTest {};

// The loader swaps the blue and red bytes of each pixel but keeps the rows as stored, bottom row
// first. Stored 1, 2, 3 becomes 3, 2, 1.
TEST_F(Bmp, TwentyFourBitPixelsComeOutRgbInTheFilesRowOrder)
{
    const std::string path = Write("a.bmp", MakeBmp(4, 2, 24, kRows4x2));
    BMPData d;
    ASSERT_EQ(LoadImageFromFile(path.c_str(), &d), 0);
    EXPECT_EQ(d.width, 4);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.bpp, 24);
    EXPECT_EQ(Pixels(d), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10,
                                23, 22, 21, 26, 25, 24, 29, 28, 27, 32, 31, 30}));
    // Flipping exchanges whole rows and leaves the bytes inside a pixel alone, so the second
    // stored row now comes first.
    ASSERT_EQ(FlipBMPData(&d), 1);
    EXPECT_EQ(Pixels(d), (Bytes{23, 22, 21, 26, 25, 24, 29, 28, 27, 32, 31, 30,
                                3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    UnloadBMPData(&d);
    EXPECT_EQ(d.pixels, nullptr);
}

// Rows whose byte count is not a multiple of 4 are padded in the file; the padding is skipped.
class BmpPadding : public ImageTest, public ::testing::WithParamInterface<int> {};

TEST_P(BmpPadding, RowsOfAnyWidthDecode)
{
    const int w = GetParam();
    // The rows hold values from 1 to 21 and from 100 to 120 at most, so a padding byte of 0xEE
    // that slips into the pixels can't pass for data.
    std::vector<Bytes> rows = {Seq(w * 3, 1), Seq(w * 3, 100)};
    const std::string path = Write("p.bmp", MakeBmp(w, 2, 24, rows, Bytes(), 0, 0xEE));
    BMPData d;
    ASSERT_EQ(LoadBMPFile(path.c_str(), &d), 0);
    Bytes expect;
    for (const Bytes& r : rows)
        for (int i = 0; i < w; ++i)
            expect.insert(expect.end(), {r[i * 3 + 2], r[i * 3 + 1], r[i * 3]});
    EXPECT_EQ(Pixels(d), expect);
    UnloadBMPData(&d);
}

// A row takes 3 x w bytes, so these widths cover each amount of padding: width 4 needs none, 1 and
// 5 need one byte, 2 needs two, 3 and 7 need three.
INSTANTIATE_TEST_SUITE_P(Widths, BmpPadding, ::testing::Values(1, 2, 3, 4, 5, 7));

TEST_F(Bmp, PixelsStartWhereTheHeaderSays)
{
    // With 16 gap bytes the header gives the pixel offset 54 + 16 = 70. A reader that assumed 54
    // would return 0xCC as the first byte instead of 3.
    const std::string path = Write("gap.bmp", MakeBmp(4, 2, 24, kRows4x2, Bytes(), 16));
    BMPData d;
    ASSERT_EQ(LoadImageFromFile(path.c_str(), &d), 0);
    EXPECT_EQ(Pixels(d)[0], 3);
    UnloadBMPData(&d);
}

TEST_F(Bmp, ThirtyTwoBitPixelsComeOutArgb)
{
    const std::string path = Write("c.bmp", MakeBmp(1, 1, 32, {{1, 2, 3, 4}}));
    BMPData d;
    ASSERT_EQ(LoadImageFromFile(path.c_str(), &d), 0);
    EXPECT_EQ(d.bpp, 32);
    // The file holds B, G, R, A; all four bytes are reversed, so alpha comes first in memory.
    EXPECT_EQ(Pixels(d), (Bytes{4, 3, 2, 1}));
    UnloadBMPData(&d);
}

TEST_F(Bmp, EightBitFilesAreRefusedByTheReadersButConvertThroughThePalette)
{
    // Entry i is stored as B = 10 + i, G = 20 + i, R = 30 + i and a zero byte, so each channel of
    // a result shows which entry it came from.
    Bytes palette;
    for (int i = 0; i < 4; ++i)
        for (uint8_t b : {static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i),
                          static_cast<uint8_t>(30 + i), uint8_t(0)})
            palette.push_back(b);
    Bytes file = MakeBmp(3, 1, 8, {{2, 0, 3}}, palette);
    // The colour count lies 32 bytes into the info header, which follows the 14-byte file header.
    // MakeBmp leaves it 0, which for 8 bits stands for a full palette of 256 entries, and this
    // file has only four.
    file[14 + 32] = 4;   // four colours used
    const std::string path = Write("e.bmp", file);
    BMPData d;
    // The same file gives different codes: -2 through the dispatcher, -5 from the BMP reader
    // called directly.
    EXPECT_EQ(LoadImageFromFile(path.c_str(), &d), -2);
    EXPECT_EQ(LoadBMPFile(path.c_str(), &d), -5);
    EXPECT_EQ(d.pixels, nullptr);

    // The overload that takes a BMPFile accepts 8-bit files, since it leaves the conversion to a
    // separate call. The converters report success as 1 and refusal as 0, the reverse of the
    // loaders, where 0 is success.
    BMPFile record;
    ASSERT_EQ(LoadBMPFile(path.c_str(), &record), 0);
    EXPECT_EQ(LoadBMPDataBit24(&record, &d), 0) << "converters check the bit count";
    ASSERT_EQ(LoadBMPDataBit8_To_24(&record, &d), 1);
    EXPECT_EQ(d.bpp, 24);
    // Indices 2, 0, 3 select the palette entries; index 2 gives R = 30 + 2, G = 20 + 2, B = 10 +
    // 2.
    EXPECT_EQ(Pixels(d), (Bytes{32, 22, 12, 30, 20, 10, 33, 23, 13}));
    UnloadBMPFile(&record);
    UnloadBMPData(&d);
}

TEST_F(Bmp, SixteenBitPixelsWidenTo24Bits)
{
    // X1R5G5B5: 0x7FFF white, 0x7C00 red, 0x03E0 green, 0x0421 (1, 1, 1).
    const std::string path = Write("s.bmp", MakeBmp(4, 1, 16, {{0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0x21, 0x04}}));
    BMPFile record;
    ASSERT_EQ(LoadBMPFile(path.c_str(), &record), 0);
    BMPData d;
    ASSERT_EQ(LoadBMPDataBit16_To_24(&record, &d), 1);
    // The top value 31 of a 5-bit channel must reach 255; a bare shift by three would stop at 248.
    // The value 1 becomes 8.
    EXPECT_EQ(Pixels(d), (Bytes{255, 255, 255, 255, 0, 0, 0, 255, 0, 8, 8, 8}));
    UnloadBMPFile(&record);
    UnloadBMPData(&d);
}

TEST_F(Bmp, TopDownFilesAreRefusedByTheConverters)
{
    // A negative height means that the top row is stored first. MakeBmp writes it as a two's
    // complement number and stores the rows as given, so the sign is the only difference from the
    // file that loads.
    const std::string path = Write("t.bmp", MakeBmp(4, -2, 24, kRows4x2));
    BMPData d;
    EXPECT_EQ(LoadImageFromFile(path.c_str(), &d), -2);
    EXPECT_EQ(d.pixels, nullptr);
}

TEST_F(Bmp, InMemoryParserChecksTheLengthItIsGiven)
{
    Bytes file = MakeBmp(4, 2, 24, kRows4x2);
    BMPFile record;
    EXPECT_EQ(LoadBMPFromMemory(file.data(), file.size(), &record), 0);
    // The cuts sit on the borders of the format: nothing at all, one byte short of the 14-byte
    // file header, that header alone, one byte short of both headers (54), and one byte short of
    // the last pixel row.
    for (size_t cut : {size_t(0), size_t(13), size_t(14), size_t(53), file.size() - 1}) {
        // Exactly `cut` bytes, so a read past them is caught by the sanitizer build.
        Bytes part(file.begin(), file.begin() + cut);
        // The empty case passes a null pointer with length 0, which has to be refused without
        // being read.
        EXPECT_NE(LoadBMPFromMemory(part.empty() ? nullptr : part.data(), part.size(), &record), 0)
            << cut;
    }
    // A wrong signature has a code of its own, -4, while the cuts above only need to fail. The one
    // record goes through all these calls and is unloaded once at the end.
    file[0] = 'X';
    EXPECT_EQ(LoadBMPFromMemory(file.data(), file.size(), &record), -4);
    UnloadBMPFile(&record);
}

TEST_F(Bmp, ReadAndWrittenBackGivesTheSameFile)
{
    // At 24 bits a row has 9 bytes and needs three of padding; at 32 bits it has 12 and needs
    // none. Comparing whole files means the writer must also produce zero padding and the same
    // header fields as MakeBmp.
    for (int bits : {24, 32}) {
        const int w = 3;
        std::vector<Bytes> rows = {Seq(w * bits / 8, 1), Seq(w * bits / 8, 60)};
        const Bytes original = MakeBmp(w, 2, bits, rows);
        const std::string in = Write("in.bmp", original);
        BMPData d;
        ASSERT_EQ(LoadImageFromFile(in.c_str(), &d), 0);
        const std::string out = dir.file("out.bmp");
        ASSERT_EQ(SaveBMPData(out.c_str(), &d), 1);
        EXPECT_EQ(Read(out), original) << bits << " bits";
        UnloadBMPData(&d);
    }
}

TEST_F(Bmp, WritersRefuseWhatTheyCannotWrite)
{
    BMPData d;
    // A fresh record has no pixels, so there is nothing to write.
    EXPECT_EQ(SaveBMPData(dir.file("x.bmp").c_str(), &d), 0);
    // Eight bytes are enough for 2 x 1 pixels at 32 bits, the largest format tried below.
    uint8_t px[8] = {};
    d.pixels = px;
    d.width = 2;
    d.height = 1;
    // The BMP writer takes 24 and 32 bits, as the round trip above shows, but not 16.
    d.bpp = 16;
    EXPECT_EQ(SaveBMPData(dir.file("x.bmp").c_str(), &d), 0);
    d.bpp = 24;
    EXPECT_EQ(SaveTGA32Data(dir.file("x.tga").c_str(), &d), 0);
    // Read returns no bytes for a missing file as well as for an empty one, so this accepts either
    // but no partial picture.
    EXPECT_TRUE(Read(dir.file("x.tga")).empty());
    d.bpp = 32;
    // The format is acceptable here; the write fails because the folder does not exist.
    EXPECT_EQ(SaveBMPData(dir.file("nofolder/x.bmp").c_str(), &d), 0);
    // The record only borrowed the local array, so the pointer is dropped and not handed to
    // UnloadBMPData.
    d.pixels = nullptr;
}

// ---- TGA -------------------------------------------------------------------------------------

class Tga : public ImageTest {};

// Bit 0x20 of the descriptor says that the top row is stored first. Without it the loader turns
// the rows over, so memory holds the top row first in both cases; with a single row the turn
// changes nothing. The record is loaded three times and unloaded once, so each load must release
// the previous pixels or the pool finds a leak at teardown.
TEST_F(Tga, RowOrderFollowsTheDescriptor)
{
    const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};   // 2 x 2, 24 bits
    BMPData d;
    const std::string top = Write("top.tga", MakeTga(2, 2, 24, 0x20, rows));
    ASSERT_EQ(LoadImageFromFile(top.c_str(), &d), 0);
    EXPECT_EQ(Pixels(d), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    const std::string bottom = Write("bottom.tga", MakeTga(2, 2, 24, 0x00, rows));
    ASSERT_EQ(LoadTGAFile(bottom.c_str(), &d), 0);
    EXPECT_EQ(Pixels(d), (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    const std::string one = Write("one.tga", MakeTga(2, 1, 24, 0x00, Seq(6)));
    ASSERT_EQ(LoadTGAFile(one.c_str(), &d), 0);
    EXPECT_EQ(Pixels(d), (Bytes{3, 2, 1, 6, 5, 4}));
    UnloadBMPData(&d);
}

TEST_F(Tga, ThirtyTwoBitPixelsComeOutArgb)
{
    // Descriptor 0x28 is the top-row-first bit 0x20 plus 8, the number of alpha bits.
    const std::string path = Write("c.tga", MakeTga(1, 1, 32, 0x28, {1, 2, 3, 4}));
    BMPData d;
    ASSERT_EQ(LoadTGAFile(path.c_str(), &d), 0);
    EXPECT_EQ(Pixels(d), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(d.paletteKind, 0);
    EXPECT_EQ(d.pixelFormat, 0);
    UnloadBMPData(&d);
}

// Run-length packets of 32-bit pixels, 3 x 2 pictures stored top row first.
struct RleCase {
    const char* name;
    // Each packet is a header byte followed by its pixels in file order B, G, R, A: one pixel for
    // a repeat, all of them for literals.
    Bytes packets;
    int result;
    Bytes pixels;   // A, R, G, B after decoding, when result is 0
};
// gtest finds this function by the type's namespace and uses it to print the parameter; without it
// the message would show the raw bytes of the struct.
void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }


class TgaRunLength : public ImageTest, public ::testing::WithParamInterface<RleCase> {};

TEST_P(TgaRunLength, DecodesPacketsUntilThePictureIsFull)
{
    const RleCase& c = GetParam();
    Bytes file = MakeTga(3, 2, 32, 0x20, c.packets, 10);
    BMPData d;
    // Only the file's bytes: reading past them is caught by the sanitizer build.
    EXPECT_EQ(LoadTGAFromMemory(file.data(), file.size(), &d), c.result) << c.name;
    // A failed decode must leave no half-filled picture behind, so the pixel pointer is checked as
    // well as the code.
    if (c.result == 0)
        EXPECT_EQ(Pixels(d), c.pixels) << c.name;
    else
        EXPECT_EQ(d.pixels, nullptr) << c.name;
    // This also runs after a refused file, so unloading has to accept a record without pixels.
    UnloadBMPData(&d);
}

// A 3 x 2 picture has room for six pixels, and 0x85 repeats one pixel exactly 6 times. The
// failures miss that number: 0x84 and 0x81 give 5 + 2 = 7, 0x06 announces 7 literals, and 0x81
// alone gives only 2. In "inputEndsInsideAPacket" the three literals need 12 bytes and only 5
// follow.
INSTANTIATE_TEST_SUITE_P(
    Table, TgaRunLength,
    ::testing::Values(
        // 0x82: one pixel repeated 0x82 - 127 = 3 times; 0x02: 0x02 + 1 = 3 literal pixels.
        RleCase{"repeatThenLiterals",
                {0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                0,
                {4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}},
        RleCase{"oneRepeatFillsAll", {0x85, 9, 8, 7, 6}, 0,
                {6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7, 8, 9}},
        RleCase{"lastPacketRunsPastThePicture", {0x84, 1, 2, 3, 4, 0x81, 1, 2, 3, 4}, -2, {}},
        RleCase{"literalsRunPastThePicture", {0x06, 1, 2, 3, 4}, -2, {}},
        RleCase{"inputEndsInsideAPacket", {0x82, 1, 2, 3, 4, 0x02, 1, 2, 3, 4, 5}, -2, {}},
        RleCase{"inputEndsBeforeThePictureIsFull", {0x81, 1, 2, 3, 4}, -2, {}},
        RleCase{"noPackets", {}, -2, {}}),
    [](const ::testing::TestParamInfo<RleCase>& i) { return std::string(i.param.name); });

TEST_F(Tga, AFailedRunLengthDecodeLeavesTheRecordWithoutPixels)
{
    BMPData d;
    Bytes good = MakeTga(1, 1, 32, 0x20, {1, 2, 3, 4});
    ASSERT_EQ(LoadTGAFromMemory(good.data(), good.size(), &d), 0);
    // 0x86 repeats the pixel 7 times, one more than the picture holds. The pixels of the good load
    // must be freed on the way, since the record no longer points to them and the pool checks for
    // leaks at teardown.
    Bytes bad = MakeTga(3, 2, 32, 0x20, {0x86, 1, 2, 3, 4}, 10);
    EXPECT_EQ(LoadTGAFromMemory(bad.data(), bad.size(), &d), -2);
    EXPECT_EQ(d.pixels, nullptr);
}

TEST_F(Tga, HeadersTheReaderDoesNotTakeAreRefused)
{
    BMPData d;
    // Image type 1 uses a colour map, which this reader does not take.
    Bytes colourMapped = MakeTga(2, 1, 8, 0x20, {1, 2}, 1);
    EXPECT_EQ(LoadTGAFromMemory(colourMapped.data(), colourMapped.size(), &d), -2);
    // 2 x 2 pixels of 24 bits need 12 bytes, and 11 are there. The next case cuts the file to 17
    // bytes, one less than the header.
    Bytes truncated = MakeTga(2, 2, 24, 0x20, Seq(11));
    EXPECT_EQ(LoadTGAFromMemory(truncated.data(), truncated.size(), &d), -2);
    Bytes header(truncated.begin(), truncated.begin() + 17);
    EXPECT_EQ(LoadTGAFromMemory(header.data(), header.size(), &d), -2);
    // The announced picture needs about 17 billion bytes, more than a 32-bit size can hold, while
    // the only packet yields at most 128 pixels. The size has to be refused and not wrapped to a
    // smaller one.
    Bytes huge = MakeTga(0xFFFF, 0xFFFF, 32, 0x20, {0xFF, 1, 2, 3, 4}, 10);
    EXPECT_EQ(LoadTGAFromMemory(huge.data(), huge.size(), &d), -2);
    // A file that can't be opened gives -3, which sets it apart from the -2 for bad content.
    EXPECT_EQ(LoadTGAFile(dir.file("missing.tga").c_str(), &d), -3);
    EXPECT_EQ(d.pixels, nullptr);
}

TEST_F(Tga, WrittenAndReadBackGivesTheSamePicture)
{
    const int w = 3, h = 2;
    Bytes argb = Seq(w * h * 4, 10);
    BMPData d;
    d.width = w;
    d.height = h;
    d.bpp = 32;
    // The record borrows the vector's memory for the write, and the pointer is cleared afterwards
    // so that it is never released through the pool.
    d.pixels = argb.data();
    const std::string path = dir.file("w.tga");
    ASSERT_EQ(SaveTGA32Data(path.c_str(), &d), 1);
    d.pixels = nullptr;
    const Bytes file = Read(path);
    ASSERT_EQ(file.size(), 18u + w * h * 4);
    // The header says type 2 (uncompressed), width 3, height 2, 32 bits and descriptor 0x28. As
    // the top row is stored first, reading the file back needs no turn of the rows.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x28}));
    // A, R, G, B in memory is B, G, R, A in the file.
    EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 22), (Bytes{13, 12, 11, 10}));
    BMPData back;
    ASSERT_EQ(LoadImageFromFile(path.c_str(), &back), 0);
    EXPECT_EQ(Pixels(back), argb);
    UnloadBMPData(&back);
}

// ---- dispatch --------------------------------------------------------------------------------

struct DispatchCase {
    const char* name;   // the file name, "" for an empty path
    const char* content;   // "bmp", "tga", "udi", "bmp8", "badtga" or "" for no file
    int result;
};
// The quotes keep the case with the empty name visible in the output.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << "\"" << c.name << "\""; }


class Dispatch : public ImageTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, ResultCodesFollowTheExtensionAndTheContent)
{
    const DispatchCase& c = GetParam();
    const std::string kind = c.content;
    // Names without a file stay relative: the test folder's own name holds a '.'.
    std::string path = *c.content ? dir.file(c.name) : c.name;
    // Each kind is a tiny file. "bmp8" has a full palette of 256 x 4 = 1024 bytes, so only its bit
    // count is at fault; "badtga" announces 4 x 4 x 3 = 48 pixel bytes and holds 3.
    if (kind == "bmp")
        Write(c.name, MakeBmp(4, 2, 24, kRows4x2));
    else if (kind == "bmp8")
        Write(c.name, MakeBmp(4, 1, 8, {{0, 1, 2, 3}}, Bytes(1024, 7)));
    else if (kind == "tga")
        Write(c.name, MakeTga(1, 1, 24, 0x20, {1, 2, 3}));
    else if (kind == "badtga")
        Write(c.name, MakeTga(4, 4, 24, 0x20, {1, 2, 3}));
    else if (kind == "udi")
        Write(c.name, MakeUdi(1, 1, 1, 32, 0, {1, 2, 3, 4}, 0));
    BMPData d;
    EXPECT_EQ(LoadImageFromFile(path.c_str(), &d), c.result) << c.name;
    UnloadBMPData(&d);
}

// The table fixes how the extension is read. Case does not matter, "bmpx" still loads as a BMP,
// and an extension of fewer than three letters gives -4. An unknown one gives -5, the same code as
// a missing or wrong BMP. A missing TGA gives -3 and a missing UDI gives -2.
INSTANTIATE_TEST_SUITE_P(
    Table, Dispatch,
    ::testing::Values(DispatchCase{"", "", -6},
                      DispatchCase{"noextension", "", -4},
                      DispatchCase{"two.bm", "bmp", -4},
                      DispatchCase{"dot.", "", -4},
                      DispatchCase{"photo.jpg", "", -5},
                      DispatchCase{"upper.BMP", "bmp", 0},
                      DispatchCase{"mixed.Tga", "tga", 0},
                      DispatchCase{"mixed.uDi", "udi", 0},
                      DispatchCase{"four.bmpx", "bmp", 0},
                      DispatchCase{"eight.bmp", "bmp8", -2},
                      DispatchCase{"missing.bmp", "", -5},
                      DispatchCase{"missing.tga", "", -3},
                      DispatchCase{"missing.udi", "", -2},
                      DispatchCase{"short.tga", "badtga", -2},
                      DispatchCase{"notbmp.bmp", "tga", -5}),
    [](const ::testing::TestParamInfo<DispatchCase>& i) {
        // gtest allows only letters, digits and underscores in a test name and no empty name, so
        // "two.bm" becomes "two_bm" and the empty path gets a word.
        std::string n = *i.param.name ? i.param.name : "empty";
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(ImageTest, NullRecordIsRefused)
{
    // The null record is refused before the path matters, with the same code as an empty path.
    EXPECT_EQ(LoadImageFromFile("x.bmp", nullptr), -6);
    EXPECT_EQ(LoadImageFromFile(nullptr, nullptr), -6);
}

// ---- ImageData -------------------------------------------------------------------------------

class Picture : public ImageTest {};

TEST_F(Picture, LoadFillsTheFieldsAndAFailedLoadKeepsThePicture)
{
    const std::string path = Write("a.tga", MakeTga(3, 2, 32, 0x20, Seq(24)));
    ImageData image;
    EXPECT_EQ(image.IsLoaded(), 0);
    ASSERT_EQ(image.Load(path.c_str()), 1);
    EXPECT_EQ(image.GetName(), path);
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetHeight(), 2u);
    EXPECT_EQ(image.GetBitsPerPixel(), 32u);
    // The pitch is the width times the bytes per pixel, 3 x 4 = 12, and two such rows make the
    // size of 24.
    EXPECT_EQ(image.GetPitch(), 12u);
    EXPECT_EQ(image.GetSize(), 24u);
    EXPECT_EQ(image.IsLoaded(), 1);
    EXPECT_EQ(image.GetPixels()[0], 4);

    // Unlike a BMPData record, which loses its pixels when a load fails, an ImageData keeps its
    // old picture and name.
    EXPECT_EQ(image.Load(dir.file("missing.tga").c_str()), 0);
    EXPECT_EQ(image.GetName(), path);
    EXPECT_EQ(image.GetWidth(), 3u);

    image.Unload();
    EXPECT_EQ(image.GetName(), "");
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetSize(), 0u);
    EXPECT_EQ(image.IsLoaded(), 0);
}

TEST_F(Picture, CreateRefusesZeroArgumentsAndOtherwiseReplacesThePicture)
{
    ImageData image;
    ASSERT_EQ(image.Create(4, 3, 24), 1);
    EXPECT_EQ(image.GetName(), "noname");
    EXPECT_EQ(image.GetPitch(), 12u);
    EXPECT_EQ(image.GetSize(), 36u);
    // One argument is zero in each case; the width of 4 afterwards shows that the refused call
    // left the existing picture in place.
    for (auto args : {std::array<unsigned, 3>{{0, 10, 32}}, std::array<unsigned, 3>{{10, 0, 32}},
                      std::array<unsigned, 3>{{10, 10, 0}}}) {
        EXPECT_EQ(image.Create(args[0], args[1], args[2]), 0);
        EXPECT_EQ(image.GetWidth(), 4u);
    }
    // Saved as a BMP, it reads back with the same pixels.
    memcpy(image.GetPixels(), Seq(36).data(), 36);
    const std::string path = dir.file("c.bmp");
    ASSERT_EQ(image.SaveBMP(path.c_str()), 1);
    ImageData back;
    ASSERT_EQ(back.Load(path.c_str()), 1);
    // The writer and the reader each swap red and blue, so the two swaps cancel out and the bytes
    // match.
    EXPECT_EQ(Bytes(back.GetPixels(), back.GetPixels() + 36), Seq(36));
}

} // namespace
