// JPEG decoding with the library's downscaling, encoding, picture sizes, TGA pictures, and
// bad files that must fail cleanly (no stop, no leak, the file closed, the outputs untouched).
#include "PictureTestSupport.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

typedef MediaCenter::uint8 uint8;

// The library's DCT scaling for 1/denominator: the smallest k/8 (k from 1 to 8) not below it,
// sizes rounded up; 16 halves the 1/8 size once more (a side of 1 stays 1).
int ScaledSide(int side, int denominator)
{
    // 16 is decoded as 1/8 first, since the library's scaling goes no lower; the halving comes
    // further down.
    const int d = denominator >= 16 ? 8 : denominator;
    // Division rounded up. For 3 it gives (8 + 2) / 3 = 3, so 3/8 and not 1/3; for 5 it gives 12 /
    // 5 = 2, so 2/8; for 9 it gives 16 / 9 = 1, so 1/8.
    int k = (8 + d - 1) / d;
    if (k < 1)
        k = 1;
    // Rounded up as well: a side of 37 at 3/8 is (111 + 7) / 8 = 14.
    int out = (side * k + 7) / 8;
    // This halving rounds down: 37 becomes 5 at 1/8 and then 2, while 23 becomes 3 and then 1.
    if (denominator == 16)
        out = out > 1 ? out / 2 : 1;
    return out;
}

// Pixels resized by 0.5 (each 2 x 2 block averaged; a last block of an odd side has the
// pixels it has) or by 2 (each pixel doubled both ways).
Pixels Resized(const Pixels& px, int w, int h, float scale)
{
    if (scale == 1.0f)
        return px;
    // Odd sides round up when halved, so 75 x 47 becomes 38 x 24. A scale that is neither 1 nor
    // 0.5 is taken as 2.
    const int sw = scale == 0.5f ? (w + 1) / 2 : w * 2;
    const int sh = scale == 0.5f ? (h + 1) / 2 : h * 2;
    Pixels out(static_cast<size_t>(sw) * sh * 3);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            for (int k = 0; k < 3; ++k) {
                int value;
                if (scale == 2.0f) {
                    // Integer division maps two output positions to one source pixel: x of 4 and 5
                    // both read column 2.
                    value = px[(static_cast<size_t>(y / 2) * w + x / 2) * 3 + k];
                } else {
                    // n counts the pixels that lie inside the picture: 4 in a full block, 2 on an
                    // odd edge, 1 in an odd corner. Dividing by 4 throughout would darken the
                    // edges.
                    int sum = 0, n = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            if (2 * x + dx < w && 2 * y + dy < h) {
                                sum += px[(static_cast<size_t>(2 * y + dy) * w + 2 * x + dx) * 3 + k];
                                ++n;
                            }
                    // Adding n / 2 rounds to the nearest value: 10 and 11 give (21 + 1) / 2 = 11.
                    value = (sum + n / 2) / n;
                }
                out[(static_cast<size_t>(y) * sw + x) * 3 + k] = static_cast<uint8_t>(value);
            }
    return out;
}

// The number of file descriptors open in this process.
int OpenFiles()
{
    int count = 0;
    // fcntl fails with -1 for a descriptor that is not open. Descriptors from 1024 up are not
    // looked at, which is enough to compare counts before and after a call.
    for (int fd = 0; fd < 1024; ++fd)
        count += fcntl(fd, F_GETFD) != -1;
    return count;
}

// The parameters are the fixture's name, its stored width and height, and the denominator.
class JpegDenominators : public PictureTest,
                         public ::testing::WithParamInterface<std::tuple<const char*, int, int, int>> {};

TEST_P(JpegDenominators, GiveTheLibrarysScaledSize)
{
    std::string path = Fixture(std::get<0>(GetParam()));
    const int width = std::get<1>(GetParam());
    const int height = std::get<2>(GetParam());
    const int denominator = std::get<3>(GetParam());
    uint8* data = nullptr;
    int w = 0, h = 0;
    ::testing::internal::CaptureStdout();
    const int result = store.ExtractJpgToRGB8(path, data, w, h, denominator);
    // The capture is ended before the first assertion, so a failure can print the output and does
    // not leave stdout redirected for the next test.
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 1) << out;
    EXPECT_EQ(w, ScaledSide(width, denominator));
    EXPECT_EQ(h, ScaledSide(height, denominator));
    // The notice must appear for 16 and be absent for every other denominator.
    EXPECT_EQ(out.find("ScaleRationDenom is 16") != std::string::npos, denominator == 16);
    std::string place;
    // The caller gives the pixels back through the pool, so they must be a pool block and not one
    // from the ordinary heap.
    ASSERT_TRUE(MemPoolFindRecord(data, &place)) << "not a pool block";
    Release(data);
}

// Combine makes one test per denominator. The values include 3, 5 and 9, which are not exact
// eighths and so depend on the rounding; expected sides for 3 are 24 and 18.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, JpegDenominators,
    ::testing::Combine(::testing::Values("good_gradient_64x48.jpg"), ::testing::Values(64), ::testing::Values(48),
                       ::testing::Values(1, 2, 3, 4, 5, 8, 9, 16)));
// Odd sides tell rounding up from rounding down, which 64 x 48 cannot do at most denominators.
INSTANTIATE_TEST_SUITE_P(
    OddSides, JpegDenominators,
    ::testing::Combine(::testing::Values("good_gradient_37x23.jpg"), ::testing::Values(37), ::testing::Values(23),
                       ::testing::Values(1, 2, 3, 4, 8, 16)));

// The sides go 1280 to 160 to 80 and 960 to 120 to 60: the library's 1/8, then the extra halving.
TEST_F(PictureTest, SixteenthOfAPictureOf1280x960Is80x60)
{
    std::string path = Fixture("good_blocks_1280x960.jpg");
    uint8* data = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(store.ExtractJpgToRGB8(path, data, w, h, 16), 1);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
    // Flat squares of 160 pixels: the first is red-ish, the second green-ish.
    EXPECT_GT(data[0], 150);
    EXPECT_LT(data[1], 90);
    // A square of 160 pixels is 10 pixels wide at 1/16, so column 10 begins the second one. Column
    // 11 is read to stay off the blurred border, and the + 1 picks its green byte.
    EXPECT_GT(data[(10 + 1) * 3 + 1], 150);
    Release(data);
}

TEST_F(PictureTest, SixteenthOfATinyPictureKeepsOnePixel)
{
    // 8 x 8 at 1/8 is one pixel; halving it again must not leave an empty picture.
    std::string path = dir.file("tiny.jpg");
    Pixels px = Gradient(8, 8);
    ASSERT_EQ(store.GenerateJpgFromRGB8(path, px.data(), 8, 8, 1.0f), 1);
    uint8* data = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(store.ExtractJpgToRGB8(path, data, w, h, 16), 1);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    Release(data);
}

// Both files hold the same 64 x 48 gradient, so one computed picture serves for both. JPEG loses
// detail, hence a tolerance of 16 per byte instead of equality.
TEST_F(PictureTest, DecodedGradientKeepsItsColours)
{
    const Pixels ideal = Gradient(64, 48);
    for (const char* name : {"good_gradient_64x48.jpg", "good_progressive_64x48.jpg"}) {
        std::string path = Fixture(name);
        uint8* data = nullptr;
        int w = 0, h = 0;
        ASSERT_EQ(store.ExtractJpgToRGB8(path, data, w, h, 1), 1) << name;
        // The size has to be asserted before the comparison, which reads ideal.size() bytes from
        // data and would run past the end of a smaller picture.
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 48);
        EXPECT_LE(MaxDifference(data, ideal.data(), ideal.size()), 16) << name;
        Release(data);
    }
}

// Both decodes use the same file and denominator, so the colours must agree exactly, with no
// tolerance. The halved odd-sided picture is 19 x 12.
TEST_F(PictureTest, RgbaDecodeIsTheRgbDecodeWithOpaqueAlpha)
{
    std::string path = Fixture("good_gradient_37x23.jpg");
    uint8* rgb = nullptr;
    uint8* rgba = nullptr;
    int w = 0, h = 0, w4 = 0, h4 = 0;
    ASSERT_EQ(store.ExtractJpgToRGB8(path, rgb, w, h, 2), 1);
    ASSERT_EQ(store.ExtractJpgToRGBA8(path, rgba, w4, h4, 2), 1);
    ASSERT_EQ(w4, w);
    ASSERT_EQ(h4, h);
    for (int i = 0; i < w * h; ++i) {
        // The same pixel starts at i * 4 in one buffer and at i * 3 in the other.
        ASSERT_EQ(memcmp(rgba + i * 4, rgb + i * 3, 3), 0) << i;
        ASSERT_EQ(rgba[i * 4 + 3], 255) << i;
    }
    Release(rgb);
    Release(rgba);
}

TEST_F(PictureTest, JpgInfoGivesTheStoredSize)
{
    const struct { const char* name; int w, h; } cases[] = {
        {"good_gradient_64x48.jpg", 64, 48},
        {"good_gradient_37x23.jpg", 37, 23},
        {"good_blocks_1280x960.jpg", 1280, 960},
        // The header alone is read: a size too large to decode is still reported.
        {"bad_huge_dimensions.jpg", 60000, 60000},
    };
    for (const auto& c : cases) {
        std::string path = Fixture(c.name);
        // The sizes start at 0, so a call that reports success without filling them in fails the
        // checks.
        int w = 0, h = 0;
        ASSERT_EQ(store.GetJpgInfo(path, w, h), 1) << c.name;
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
    }
}

// ---- encoding -----------------------------------------------------------------------------

TEST_F(PictureTest, EncodedPicturesRoundTripAtEachScale)
{
    // The input size is followed by the size expected in the file. Halving 75 x 47 gives 38 x 24,
    // because the odd last column and row are kept.
    const struct { float scale; int w, h, storedW, storedH; } cases[] = {
        {1.0f, 64, 48, 64, 48},
        {1.0f, 37, 23, 37, 23},
        {0.5f, 128, 96, 64, 48},
        {0.5f, 75, 47, 38, 24},   // odd sides: the last blocks are halves
        {2.0f, 37, 23, 74, 46},
    };
    for (const auto& c : cases) {
        const Pixels px = Gradient(c.w, c.h);
        std::string path = dir.file("round.jpg");
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(store.GenerateJpgFromRGB8(path, px.data(), c.w, c.h, c.scale), 1);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The message is compared literally, with its odd wording, so any change to the printed
        // text must be made here too.
        const std::string expected = "[MediaCenter] Generate POOL_NEW jpg file " + path + ", with " +
                                     std::to_string(c.storedW) + ", height " + std::to_string(c.storedH) + ".\n";
        EXPECT_EQ(out, expected);

        uint8* data = nullptr;
        int w = 0, h = 0;
        // Decoded with denominator 1, so the size found is the encoder's work alone.
        ASSERT_EQ(store.ExtractJpgToRGB8(path, data, w, h, 1), 1);
        ASSERT_EQ(w, c.storedW);
        ASSERT_EQ(h, c.storedH);
        // Against the pixels resized as the stored picture is meant to be (2 x 2 blocks averaged,
        // or each pixel doubled): JPEG at quality 80 keeps them close.
        const Pixels ideal = Resized(px, c.w, c.h, c.scale);
        // Two limits work together: the mean catches a shift or a wrong resize over the whole
        // picture, and the maximum catches single bad pixels that a mean would hide.
        EXPECT_LE(MeanDifference(data, ideal.data(), ideal.size()), 3.0)
            << "scale " << c.scale << " " << c.w << "x" << c.h;
        EXPECT_LE(MaxDifference(data, ideal.data(), ideal.size()), 32)
            << "scale " << c.scale << " " << c.w << "x" << c.h;
        Release(data);
    }
}

TEST_F(PictureTest, HalfScaleOf640x480StoresAndPrints320x240)
{
    const Pixels px = Gradient(640, 480);
    std::string path = dir.file("half.jpg");
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(store.GenerateJpgFromRGB8(path, px.data(), 640, 480, 0.5f), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[MediaCenter] Generate POOL_NEW jpg file " + path + ", with 320, height 240.\n");
    int w = 0, h = 0;
    // The header is read back to show that the printed size is also the one stored.
    ASSERT_EQ(store.GetJpgInfo(path, w, h), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

// The call is expected to end the process, so EXPECT_DEATH runs it in a child. The child works on
// the same disk, so a file it created would be seen by the check afterwards.
TEST_F(PictureTest, EncodeWithAnotherScaleIsFatalBeforeTheFileIsTouched)
{
    const Pixels px = Gradient(4, 4);
    std::string path = dir.file("never.jpg");
    // The pattern is a regular expression: the bars are escaped, or they would separate
    // alternatives and a part of the text would be enough to match.
    EXPECT_DEATH(store.GenerateJpgFromRGB8(path, px.data(), 4, 4, 0.75f),
                 "scale == 0.5f \\|\\| scale == 1.0f \\|\\| scale == 2.0f");
    EXPECT_FALSE(Exists(path));
}

TEST_F(PictureTest, FailedEncodeLeavesAnExistingFileAsItWas)
{
    std::string path = dir.file("kept.jpg");
    Copy(Fixture("good_gradient_64x48.jpg"), path);
    // The target starts as a good picture; its bytes are compared after both refused encodes
    // below.
    const std::vector<char> before = ReadAll(path);
    // Doubled, 40000 pixels exceed the format's largest side: the library refuses it.
    Pixels wide(40000 * 3, 128);
    ::testing::internal::CaptureStdout();
    // The buffer holds one row of 40000 pixels, which matches the size given. The refusal must
    // come from the doubled width of 80000.
    EXPECT_EQ(store.GenerateJpgFromRGB8(path, wide.data(), 40000, 1, 2.0f), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cannot encode jpg file"), std::string::npos) << out;
    // Pixels the format cannot hold at all are refused without the library.
    EXPECT_EQ(store.GenerateJpgFromRGB8(path, wide.data(), 0, 1, 1.0f), 0);
    // One comparison covers both failures: neither may have truncated or replaced the file.
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(PictureTest, EncodeIntoAMissingFolderFails)
{
    // The picture and the scale are fine here, so the missing folder is the one cause of failure;
    // the encoder does not create folders.
    const Pixels px = Gradient(8, 8);
    std::string path = dir.file("no/such/folder/x.jpg");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.GenerateJpgFromRGB8(path, px.data(), 8, 8, 1.0f), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Problem :"), std::string::npos);
}

// ---- bad files ------------------------------------------------------------------------------

struct BadFile {
    const char* name;
    const char* reason;   // a piece of the message printed
    bool headerReadable;  // GetJpgInfo still succeeds
};

// Where headerReadable is true, the size can still be read and the decode fails later: on the
// pixel data, the number of components or the memory needed. A cut-off scan is a mere warning to
// the JPEG library, which would fill in the rest, but here it must count as a failure.
const BadFile kBadFiles[] = {
    {"bad_empty.jpg", "Cannot decode", false},
    {"bad_not_a_jpeg.jpg", "Cannot decode", false},
    {"bad_truncated_in_header.jpg", "Cannot decode", false},
    {"bad_truncated_in_scan.jpg", "Premature end", true},
    {"bad_huffman_table.jpg", "Cannot decode", false},
    {"bad_zero_width.jpg", "Cannot decode", false},
    {"bad_grayscale_one_component.jpg", "only 3 are decoded", true},
    {"bad_cmyk_four_components.jpg", "only 3 are decoded", true},
    {"bad_huge_dimensions.jpg", "more than the memory pool holds", true},
};

class BadJpeg : public PictureTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadJpeg, FailsCleanly)
{
    const BadFile& c = GetParam();
    std::string path = Fixture(c.name);
    // Counted before the first call, so that the check at the end sees a file left open by any of
    // the calls between.
    const int files = OpenFiles();
    // Full size, the library's own scaling, and scaling with the extra halving: a bad file must
    // fail the same way on all three.
    for (int denominator : {1, 8, 16}) {
        uint8 sentinel = 0;
        // data points at a local byte and the sizes hold odd negative values, so any write to an
        // output on failure shows up. The pointer is not a pool block and must not be released.
        uint8* data = &sentinel;
        int w = -7, h = -9;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(store.ExtractJpgToRGB8(path, data, w, h, denominator), 0);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_EQ(data, &sentinel);
        EXPECT_EQ(w, -7);
        EXPECT_EQ(h, -9);
        ::testing::internal::CaptureStdout();
        // The same outputs are passed again. The RGBA decode makes an RGB picture first, so its
        // failure has to clean up and leave the outputs alone as well.
        EXPECT_EQ(store.ExtractJpgToRGBA8(path, data, w, h, denominator), 0);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(data, &sentinel);
        // Checked in every round, so a leaked block is tied to the denominator that caused it.
        EXPECT_EQ(MemPoolLiveCount(), 0);
    }
    int w = -7, h = -9;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(store.GetJpgInfo(path, w, h), c.headerReadable ? 1 : 0);
    ::testing::internal::GetCapturedStdout();
    // The sizes must be untouched just when the header could not be read; the other files do
    // report one.
    if (!c.headerReadable) {
        EXPECT_EQ(w, -7);
        EXPECT_EQ(h, -9);
    }
    EXPECT_EQ(OpenFiles(), files) << "a file was left open";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadJpeg, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             std::string n = info.param.name;
                             // Drops ".jpg": test names may hold only letters, digits and
                             // underscores, so the dot would be refused. A fixture added to the
                             // table needs a name that fits this, with a four-character ending.
                             n = n.substr(0, n.size() - 4);
                             return n;
                         });

TEST_F(PictureTest, MissingFileFailsWithTheSystemError)
{
    std::string path = dir.file("absent.jpg");
    uint8* data = nullptr;
    int w = 0, h = 0;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.ExtractJpgToRGB8(path, data, w, h, 1), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Stdout and stderr are captured apart because the failure is reported on both: the path goes
    // to stdout and the system's reason to stderr.
    EXPECT_EQ(out, "[MediaCenter][ExtractJpgToRGB8] Extract jpg file failed. Cann't open file " + path + ".\n");
    // The reason is the system's text for a missing file, so it is right only if errno still holds
    // the error of the failed open when it is printed.
    EXPECT_EQ(err, "[MediaCenter][ExtractJpgToRGB8] Problem :: No such file or directory\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(store.GetJpgInfo(path, w, h), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[MediaCenter][GetJpgInfo] Extract jpg file failed. Cann't open file " + path + ".\n");
    // Neither failed call may have set the pointer.
    EXPECT_EQ(data, nullptr);
}

TEST_F(PictureTest, BadDenominatorFails)
{
    std::string path = Fixture("good_gradient_64x48.jpg");
    uint8* data = nullptr;
    int w = 0, h = 0;
    // Zero could not be divided by, and a negative value has no meaning as a scale; both must be
    // refused with a message although the file itself is good.
    for (int denominator : {0, -2}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(store.ExtractJpgToRGB8(path, data, w, h, denominator), 0);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("Bad scale denominator"), std::string::npos);
    }
    EXPECT_EQ(data, nullptr);
}

TEST_F(PictureTest, PicturesLargerThanThePoolAreRefusedBeforeDecoding)
{
    std::string path = Fixture("good_blocks_1280x960.jpg");
    // The columns are the denominator and the expected results of the RGB and RGBA decodes. At 2
    // the RGB picture takes 640 * 480 * 3 = 921600 bytes and fits, but RGBA needs another 1228800
    // at the same time. At 4 the two take 537600 together.
    const struct { int denominator; int rgb, rgba; } cases[] = {
        {1, 0, 0},   // 3.7 MB
        {2, 1, 0},   // 0.9 MB as RGB; with the RGBA copy beside it 2.1 MB
        {4, 1, 1},
    };
    for (const auto& c : cases) {
        uint8* data = nullptr;
        int w = 0, h = 0;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(store.ExtractJpgToRGB8(path, data, w, h, c.denominator), c.rgb) << c.denominator;
        // Released before the RGBA decode, so that the second call is measured against an empty
        // pool and not one still holding the first picture.
        Release(data);
        EXPECT_EQ(store.ExtractJpgToRGBA8(path, data, w, h, c.denominator), c.rgba) << c.denominator;
        Release(data);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The captured text covers both calls, so the message is expected as soon as one of them
        // is refused.
        EXPECT_EQ(out.find("more than the memory pool holds") != std::string::npos, !(c.rgb && c.rgba)) << out;
    }
}

// ---- TGA ----------------------------------------------------------------------------------

std::vector<uint8_t> Tga(int width, int height, int bits, uint8_t descriptor, const std::vector<uint8_t>& payload)
{
    // Begins the 18-byte TGA header: the 2 marks uncompressed true-colour pixels, and there is no
    // colour map or id text. The sizes, depth and descriptor follow.
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Sizes are stored low byte first: a width of 300 would be 44, then 1.
    b.push_back(static_cast<uint8_t>(width));
    b.push_back(static_cast<uint8_t>(width >> 8));
    b.push_back(static_cast<uint8_t>(height));
    b.push_back(static_cast<uint8_t>(height >> 8));
    b.push_back(static_cast<uint8_t>(bits));
    b.push_back(descriptor);
    // The payload is not checked against the size in the header, which lets a test build a file
    // that is too short.
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT needs a function returning void, and it leaves just this helper: the calling test
    // goes on and fails later on the file.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

TEST_F(PictureTest, TgaPicturesComeAsRgba)
{
    // Stored B, G, R (A), top row first (descriptor 0x20).
    std::string p32 = dir.file("a32.tga");
    // 0x28 is the top-first bit 0x20 plus 8 bits of alpha per pixel. The stored bytes 3, 2, 1, 4
    // must come out as 1, 2, 3, 4.
    WriteBytes(p32, Tga(2, 1, 32, 0x28, {3, 2, 1, 4, 30, 20, 10, 40}));
    std::string p24 = dir.file("a24.tga");
    WriteBytes(p24, Tga(2, 1, 24, 0x20, {3, 2, 1, 30, 20, 10}));
    // The 24-bit file has no alpha, so each of its pixels must come out with 255 there.
    const struct { std::string* path; uint8_t expected[8]; } cases[] = {
        {&p32, {1, 2, 3, 4, 10, 20, 30, 40}},
        {&p24, {1, 2, 3, 255, 10, 20, 30, 255}},
    };
    for (const auto& c : cases) {
        uint8* data = nullptr;
        int w = 0, h = 0;
        ASSERT_EQ(store.ExtractTgaToRGBA8(*c.path, data, w, h), 1) << *c.path;
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        // Two pixels of four bytes make the 8 bytes compared.
        EXPECT_EQ(memcmp(data, c.expected, 8), 0) << *c.path;
        Release(data);
    }
}

TEST_F(PictureTest, TgaOfOtherDepthsOrUnreadableFilesFail)
{
    std::string p16 = dir.file("a16.tga");
    // Complete for its header, with two pixels of two bytes, so the depth is the one reason to
    // refuse it.
    WriteBytes(p16, Tga(2, 1, 16, 0x20, {1, 2, 3, 4}));
    std::string broken = dir.file("broken.tga");
    // The header promises 4 * 4 * 4 = 64 bytes of pixels and 3 follow.
    WriteBytes(broken, Tga(4, 4, 32, 0x20, {1, 2, 3}));
    std::string absent = dir.file("absent.tga");
    for (std::string* path : {&p16, &broken, &absent}) {
        uint8* data = nullptr;
        int w = -1, h = -1;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(store.ExtractTgaToRGBA8(*path, data, w, h), 0) << *path;
        ::testing::internal::GetCapturedStdout();
        // On failure the pointer and the width must keep the values they had before the call.
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(w, -1);
    }
}

} // namespace
