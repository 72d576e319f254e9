// The texture cache against a real OpenGL ES 1.1 context: sharing by name, every upload format
// read back, parameters, refused pictures and texture packages.
#include "GLTest.h"

#include "RenderSystem/Image.h"
#include "RenderSystem/TextureManager.h"

#include <GLES/glext.h>

#include <cstring>

namespace {

using namespace gltest;
// Uploads small pictures with known pixels through the texture cache, reads them back from OpenGL
// and compares them as 0xRRGGBBAA values. Input files are built byte by byte by the helpers below,
// while packages come from the checked-in fixtures. The fixture creates the cache after the base
// SetUp and destroys it before the base TearDown, so textures are deleted while OpenGL can still
// be used. Reference counts, the name and id tables, the byte total and OpenGL's own view of a
// texture are checked against each other.
typedef std::vector<uint8_t> Bytes;

const std::string kFixtures = std::string(PROJECT_ROOT) + "/tests/fixtures/gl/";

// A UDI file (stored, not compressed) with the payload as given.
Bytes Udi(unsigned w, unsigned h, unsigned format, unsigned bpp, unsigned kind, const Bytes& payload)
{
    // The header takes 36 bytes: 4 of signature, three 32-bit words, two 16-bit dimensions, 4 zero
    // bytes, 4 single-byte fields and two zero words. A change to any of these must also change
    // the 36 below.
    Bytes out = {'U', 'D', 'I', 0};
    PutU32(out, 0);
    // This size and the next are equal because the payload is not compressed.
    PutU32(out, 36 + static_cast<uint32_t>(payload.size()));
    PutU32(out, 36 + static_cast<uint32_t>(payload.size()));
    PutU16(out, w);
    PutU16(out, h);
    out.insert(out.end(), {0, 0, 0, 0});
    // In the tests below, kind 0 has no palette, 1 has 16 entries with 4-bit indices and 2 has 256
    // entries with 8-bit indices.
    out.insert(out.end(), {static_cast<uint8_t>(format), static_cast<uint8_t>(bpp), 0,
                           static_cast<uint8_t>(kind)});
    PutU32(out, 0);
    PutU32(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A 32-bit TGA of w x h pixels of one colour (R, G, B, A).
std::string WriteTga(const std::string& path, int w, int h, uint32_t rgba)
{
    Bytes pixels;
    for (int i = 0; i < w * h; ++i) {
        // The colour 0x11223344 is stored as the bytes 44 11 22 33.
        pixels.push_back(rgba & 0xFF);          // A, R, G, B: the readers' 32-bit layout
        pixels.push_back(rgba >> 24);
        pixels.push_back((rgba >> 16) & 0xFF);
        pixels.push_back((rgba >> 8) & 0xFF);
    }
    BMPData data;
    data.width = w;
    data.height = h;
    data.bpp = 32;
    // Only a pointer is handed over, so the vector has to live until the file is saved.
    data.pixels = pixels.data();
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(1, SaveTGA32Data(path.c_str(), &data));
    return path;
}

uint32_t Px(const Bytes& rgba, int i)
{
    // Packs pixel i, taken from bytes i * 4 to i * 4 + 3. The casts come before the shifts because
    // a byte is promoted to int, where 255 shifted by 24 would overflow.
    return (uint32_t(rgba[i * 4]) << 24) | (uint32_t(rgba[i * 4 + 1]) << 16) |
           (uint32_t(rgba[i * 4 + 2]) << 8) | rgba[i * 4 + 3];
}

class TextureCacheTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        GLTextureManager::sCreate();
    }
    void TearDown() override
    {
        // The cache goes first, while its textures can still be deleted in OpenGL.
        GLTextureManager::sDestroy();
        GLTest::TearDown();
    }
    GLTextureManager& cache() { return gxGetTextureManager(); }
};

TEST_F(TextureCacheTest, SharesAFileByNameAndDeletesItAtTheLastRelease)
{
    const std::string path = WriteTga(dir.file("a.tga"), 2, 2, 0x11223344);
    unsigned id1 = 0, id2 = 0;
    // Both loads name the same file, so the second must return the first texture with one more
    // reference.
    GLTexture* a = cache().LoadTexture(path, &id1);
    GLTexture* b = cache().LoadTexture(path, &id2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(id1, id2);
    EXPECT_NE(0u, id1);
    EXPECT_EQ(2, a->GetRefCount());
    // 2 x 2 pixels of 4 bytes are 16, counted once although the file was loaded twice.
    EXPECT_EQ(16u, cache().GetTotalBytes());
    EXPECT_TRUE(glIsTexture(id1));

    // The count falls from 2 to 1, so the texture stays in both tables.
    cache().ReleaseTexture(a);
    EXPECT_EQ(a, cache().FindTextureByName(path));
    EXPECT_EQ(a, cache().FindTextureByID(id1));
    // The last reference can be given back by name as well. It empties both tables and the byte
    // total and deletes the OpenGL texture.
    cache().ReleaseTextureByName(path);
    EXPECT_EQ(nullptr, cache().FindTextureByName(path));
    EXPECT_EQ(nullptr, cache().FindTextureByID(id1));
    EXPECT_EQ(0u, cache().GetTotalBytes());
    EXPECT_FALSE(glIsTexture(id1));

    // Releasing what is gone, or null, does nothing.
    cache().ReleaseTexture(nullptr);
    // id1 is a stale id by now, and must be ignored like an unknown name.
    cache().ReleaseTextureByID(id1);
    cache().ReleaseTextureByName("nothing");
}

TEST_F(TextureCacheTest, NoExpandTriesUdiThenTgaThenBmp)
{
    Bytes rgb = {255, 0, 0, 0, 255, 0};
    BMPData bmp;
    bmp.width = 2;
    bmp.height = 1;
    bmp.bpp = 24;
    bmp.pixels = rgb.data();
    ASSERT_EQ(1, SaveBMPData(dir.file("pic.bmp").c_str(), &bmp));
    unsigned id = 0;
    // Only the ".bmp" exists so far, so the two earlier extensions must be passed over.
    GLTexture* t = cache().LoadTextureNoExpand(dir.file("pic").c_str(), &id);
    ASSERT_NE(t, nullptr);
    // The entry carries the name of the file found, extension included, and not the base name
    // asked for.
    EXPECT_EQ(dir.file("pic.bmp"), t->GetName());
    EXPECT_EQ(1u, cache().GetTextureCount());
    EXPECT_EQ(0xFF0000FFu, Px(ReadTexture(id, 2, 1), 0));
    EXPECT_EQ(0x00FF00FFu, Px(ReadTexture(id, 2, 1), 1));

    WriteTga(dir.file("pic.tga"), 1, 1, 0x0000FFFF);
    // The ".tga" now comes before the ".bmp", even though the ".bmp" is already cached. The caller
    // may pass null when it does not want the id.
    GLTexture* tga = cache().LoadTextureNoExpand(dir.file("pic").c_str(), nullptr);
    ASSERT_NE(tga, nullptr);
    EXPECT_EQ(dir.file("pic.tga"), tga->GetName());

    // A base name that cannot take its extension in 256 bytes is refused.
    EXPECT_EQ(nullptr, cache().LoadTextureNoExpand(std::string(252, 'x').c_str(), &id));
    // id still held the first texture's value, so 0 shows that a refusal writes it.
    EXPECT_EQ(0u, id);
    cache().ReleaseTexture(t);
    cache().ReleaseTexture(tga);
}

TEST_F(TextureCacheTest, EveryTextureIsNearestFilteredAndEdgeClamped)
{
    const std::string path = WriteTga(dir.file("p.tga"), 1, 1, 0xFFFFFFFF);
    unsigned id = 0;
    GLTexture* t = cache().LoadTexture(path, &id);
    ASSERT_NE(t, nullptr);
    // glGetTexParameteriv asks about the bound texture, so it has to be bound first.
    glBindTexture(GL_TEXTURE_2D, id);
    // OpenGL's default minifying filter needs mipmaps; a texture with a single level would count
    // as incomplete and not be drawn with its image.
    const struct { GLenum name; GLint value; } expected[] = {
        {GL_TEXTURE_MIN_FILTER, GL_NEAREST}, {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}, {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
    for (const auto& e : expected) {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, e.name, &v);
        EXPECT_EQ(e.value, v) << std::hex << e.name;
    }
    cache().ReleaseTexture(t);
}

TEST_F(TextureCacheTest, RawPixelsAreReorderedToRgbaAndANameHasOneEntry)
{
    // Raw 32-bit pixels have alpha first: 80 10 20 30 must read back as 0x10203080.
    Bytes argb = {0x80, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0x00, 0x00};
    Bytes rgb = {0x10, 0x20, 0x30, 0x00, 0x00, 0xFF};
    unsigned idA = 0, idB = 0, idC = 0;
    GLTexture* a = cache().LoadTexture(argb.data(), 2, 1, 32, "argb", &idA);
    GLTexture* b = cache().LoadTexture(rgb.data(), 2, 1, 24, "rgb", &idB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Bytes readA = ReadTexture(idA, 2, 1);
    EXPECT_EQ(0x10203080u, Px(readA, 0));
    EXPECT_EQ(0xFF0000FFu, Px(readA, 1));
    Bytes readB = ReadTexture(idB, 2, 1);
    // 24-bit pixels have no alpha and must come back opaque.
    EXPECT_EQ(0x102030FFu, Px(readB, 0));
    EXPECT_EQ(0x0000FFFFu, Px(readB, 1));
    // Two pixels in each texture at 4 bytes make 8 + 8, so the 24-bit one is also counted as RGBA.
    EXPECT_EQ(16u, cache().GetTotalBytes());

    // A second raw texture under a cached name is refused; releasing the first still empties
    // both tables.
    EXPECT_EQ(nullptr, cache().LoadTexture(rgb.data(), 2, 1, 24, "argb", &idC));
    EXPECT_EQ(0u, idC);
    // The refused load must not have taken over the name's entry, or this release would leave it
    // behind.
    cache().ReleaseTexture(a);
    EXPECT_EQ(nullptr, cache().FindTextureByName("argb"));
    EXPECT_EQ(1u, cache().GetTextureCount());
    cache().ReleaseTextureByID(idB);
    EXPECT_EQ(0u, cache().GetTextureCount());
}

TEST_F(TextureCacheTest, RefusedPicturesAreNotCached)
{
    // Four bytes are exactly 2 x 1 pixels of 16 bits, so that case is refused for its depth and
    // not for a lack of data.
    Bytes rgb16 = {0, 0, 0, 0};
    const struct { const char* what; unsigned w, h, bpp; } cases[] = {
        {"16 bits", 2, 1, 16}, {"zero width", 0, 1, 24}, {"zero height", 1, 0, 32}};
    for (const auto& c : cases) {
        // Starts at a value other than 0 to show that a refusal clears it.
        unsigned id = 99;
        EXPECT_EQ(nullptr, cache().LoadTexture(rgb16.data(), c.w, c.h, c.bpp, c.what, &id)) << c.what;
        EXPECT_EQ(0u, id);
    }
    // OpenGL refuses a texture wider than its limit: the load fails instead of keeping a
    // texture without an image.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Holds every pixel of the picture, so the upload reads valid memory and fails on the width
    // alone.
    Bytes wide(static_cast<size_t>(maxSize + 1) * 3);
    EXPECT_EQ(nullptr, cache().LoadTexture(wide.data(), maxSize + 1, 1, 24, "wide", nullptr));
    EXPECT_EQ(nullptr, cache().LoadTexture(dir.file("missing.tga"), nullptr));
    EXPECT_EQ(0u, cache().GetTextureCount());
    // The refused upload raises an OpenGL error, which the load has to collect so that it is not
    // blamed on a later call.
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// One picture for the format table. The payload is the palette, if there is one, followed by
// pixels or indices; byteSize is what the texture must report, palette included.
struct UdiCase {
    const char* what;
    unsigned w, h, format, bpp, kind;
    Bytes payload;
    unsigned byteSize;
    std::vector<uint32_t> expected;   // the pixels read back, row by row
};

TEST_F(TextureCacheTest, UdiUploadsOfEveryFormatReadBack)
{
    const Bytes rgbaPalette16 = [] {
        // 16 entries of 4 bytes; only the first three are set, to red, green and blue.
        Bytes p(64, 0);
        const uint8_t first[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
        memcpy(p.data(), first, sizeof(first));
        return p;
    }();
    const Bytes r565Palette256 = [] {
        // 256 entries of 2 bytes.
        Bytes p(512, 0);
        p[0] = 0x00; p[1] = 0xF8;      // entry 0 red (u16 little-endian 0xF800)
        p[2] = 0x1F; p[3] = 0x00;      // entry 1 blue
        return p;
    }();
    // Takes the palette by value, so appending indices leaves the shared one unchanged.
    auto plus = [](Bytes a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); return a; };
    // 16-bit pixels are little-endian. In RGB5A1 the bytes 01 F8 are 0xF801, red 31 and alpha 1,
    // while 3E 00 is blue 31 with alpha 0. In RGBA4, 0F F0 is 0xF00F, full red and opaque. 4-bit
    // indices are read high half first: 0x01 is index 0, then 1.
    const std::vector<UdiCase> cases = {
        {"RGBA8", 2, 1, 1, 32, 0, {255, 0, 0, 255, 0, 0, 255, 128}, 8, {0xFF0000FF, 0x0000FF80}},
        // 3 x 2 of 16-bit pixels: rows of 6 bytes, which a 4-byte unpack alignment would skew.
        {"RGB565 3x2", 3, 2, 3, 16, 0,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xF8},
         12, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0xFF0000FF}},
        {"RGB5A1", 2, 1, 2, 16, 0, {0x01, 0xF8, 0x3E, 0x00}, 4, {0xFF0000FF, 0x0000FF00}},
        {"RGBA4", 2, 1, 4, 16, 0, {0x0F, 0xF0, 0xF0, 0x00}, 4, {0xFF0000FF, 0x0000FF00}},
        {"LA8", 2, 1, 5, 16, 0, {255, 255, 0, 128}, 4, {0xFFFFFFFF, 0x00000080}},
        // 3 x 3 with 4-bit indices: 5 index bytes (the last half byte padding) after 16 entries.
        // The picture reader copies only the 4 whole bytes, so the ninth pixel takes index 0.
        {"PALETTE4 RGBA8 3x3", 3, 3, 1, 32, 1, plus(rgbaPalette16, {0x01, 0x20, 0x12, 0x01, 0x20}),
         69, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF,
              0xFF0000FF, 0x00FF00FF, 0xFF0000FF}},
        {"PALETTE8 R5G6B5", 2, 1, 3, 16, 2, plus(r565Palette256, {1, 0}), 2 + 512,
         {0x0000FFFF, 0xFF0000FF}},
    };
    for (const UdiCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The position in the table gives each case its own file, so a case cannot be served an
        // earlier one's texture from the cache.
        const std::string path = dir.file(std::string("t") + std::to_string(&c - &cases[0]) + ".udi");
        ASSERT_TRUE(WriteBytes(path, Udi(c.w, c.h, c.format, c.bpp, c.kind, c.payload)));
        unsigned id = 0;
        GLTexture* t = cache().LoadTexture(path, &id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(c.byteSize, t->GetByteSize());
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        Bytes back = ReadTexture(id, static_cast<int>(c.w), static_cast<int>(c.h));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], Px(back, static_cast<int>(i))) << "pixel " << i;
        // Released in each round, so that the count after the loop must be 0.
        cache().ReleaseTexture(t);
    }
    EXPECT_EQ(0u, cache().GetTextureCount());
}

TEST_F(TextureCacheTest, TheLastIndexOfAnOddPalette4PictureKeepsItsColour)
{
    Bytes payload(64, 0);
    // Entries have 4 bytes, so entry 2 starts at byte 8, with blue at byte 10 and alpha at 11.
    payload[4 * 2 + 2] = 255;                 // entry 2 blue
    payload[4 * 2 + 3] = 255;
    payload.insert(payload.end(), {0x00, 0x00, 0x00, 0x00, 0x20});   // pixel 8 has index 2
    GLTexture t;
    // Loads a texture directly, past the cache and the picture reader, so all 5 index bytes reach
    // the upload. Here 0 means success.
    ASSERT_EQ(0, t.Load(payload.data(), 3, 3, 32, "odd", 1, 1));
    // 64 bytes of palette and 9 half bytes rounded up to 5.
    EXPECT_EQ(69u, t.GetByteSize());
    EXPECT_EQ(0x0000FFFFu, Px(ReadTexture(t.GetGLID(), 3, 3), 8));
    // Pixel 7 has index 0, whose entry was left transparent black.
    EXPECT_EQ(0x00000000u, Px(ReadTexture(t.GetGLID(), 3, 3), 7));
}

TEST_F(TextureCacheTest, UdiWithABitDepthOtherThanItsFormatIsRefused)
{
    // Format 3 is 16 bits a pixel; a header claiming 8 made the reader copy half the bytes.
    ASSERT_TRUE(WriteBytes(dir.file("d.udi"), Udi(2, 2, 3, 8, 0, Bytes(8, 0))));
    EXPECT_EQ(nullptr, cache().LoadTexture(dir.file("d.udi"), nullptr));
    // The reverse case: format 1 has 32 bits a pixel and the 4 bytes suit it, but the header says
    // 16.
    ASSERT_TRUE(WriteBytes(dir.file("f.udi"), Udi(1, 1, 1, 16, 0, Bytes(4, 0))));
    EXPECT_EQ(nullptr, cache().LoadTexture(dir.file("f.udi"), nullptr));
    EXPECT_EQ(0u, cache().GetTextureCount());
}

TEST_F(TextureCacheTest, PalettedSizesFollowTheExtensionLayout)
{
    // Kind 1 needs half a byte a pixel, rounded up, and 16 entries; kind 2 needs a byte a pixel
    // and 256 entries. So 3 x 3 in format 4 is 5 + 16 * 2, and 4 x 4 in format 1 with kind 2 is 16
    // + 256 * 4. Format 5 has no paletted form and kind 3 is unknown, so both give 0.
    const struct { unsigned w, h, format, kind, size; } cases[] = {
        {4, 4, 1, 1, 8 + 64}, {4, 4, 2, 1, 8 + 32}, {3, 3, 4, 1, 5 + 32}, {4, 4, 1, 2, 16 + 1024},
        {4, 4, 3, 2, 16 + 512}, {4, 4, 5, 1, 0}, {4, 4, 1, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.size, GLTexture::PalettedSize(c.w, c.h, c.format, c.kind))
            << c.w << "x" << c.h << " format " << c.format << " kind " << c.kind;
}

TEST_F(TextureCacheTest, PackagePathsAreRecognisedByTheirFolders)
{
    // "res", "UI" and a part starting with "UITexture" must follow each other directly. Folders
    // may come before them, and backslashes and doubled slashes count as one separator, but
    // another folder in between does not match.
    const struct { const char* path; int in; } cases[] = {
        {"res/UI/UITexture.pkg", 1}, {"title/res\\UI\\UITexture/x.udi", 1},
        {"res//UI/UITexture", 1}, {"res/UI/other/UITexture", 0}, {"res/UI/Texture", 0},
        {"UI/UITexture", 0}, {"res/x/UI/UITexture", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.in, cache().IsInPkgFile(c.path)) << c.path;
}

TEST_F(TextureCacheTest, AGoodPackageIsReadWithItsDirectory)
{
    // The message is compared in full, so the capture has to start before the load.
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, cache().LoadPkgFile(kFixtures + "package_good.pkg", 0));
    EXPECT_EQ("[GLTextureManager][LoadPkgFile] Load UITexture.pkg Success!\n",
              testing::internal::GetCapturedStdout());
    ASSERT_EQ(10u, cache().GetPkgDataSize());
    EXPECT_EQ(0, memcmp(cache().GetPkgData(), "ABCDEFGHIJ", 10));
    const auto& directory = cache().GetPkgDirectory();
    ASSERT_EQ(2u, directory.size());
    // 4 and 6 add up to the 10 data bytes: an entry that ends exactly at the end of the data is
    // still accepted.
    EXPECT_EQ(std::make_pair(4u, 6u), directory.at("res/UI/UITexture/b.udi"));
    // A second load replaces the first; the release empties everything.
    EXPECT_EQ(1, cache().LoadPkgFile(kFixtures + "package_good.pkg", 0));
    // Started only after the second load, so that load's message is not mixed with the one from
    // the release.
    testing::internal::CaptureStdout();
    cache().ReleasePkgFile();
    EXPECT_EQ("[GLTextureManager][ReleasePkgFile] Release UITexture.pkg Success!\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, cache().GetPkgData());
    EXPECT_TRUE(cache().GetPkgDirectory().empty());
}

TEST_F(TextureCacheTest, MalformedPackagesAreRefusedWithAMessage)
{
    const struct { const char* file; const char* why; } cases[] = {
        {"package_truncated_directory.pkg", "directory larger than the package"},
        {"package_directory_beyond_end.pkg", "directory larger than the package"},
        {"package_oversized_count.pkg", "more entries than the directory holds"},
        {"package_name_over_155_bytes.pkg", "entry name longer than 155 bytes"},
        {"package_entry_outside_data.pkg", "entry outside the data area"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, cache().LoadPkgFile(kFixtures + c.file, 0)) << c.file;
        const std::string out = testing::internal::GetCapturedStdout();
        // Looks for the reason anywhere in the output, since the message may have other text
        // around it.
        EXPECT_NE(std::string::npos, out.find(c.why)) << c.file << ": " << out;
        EXPECT_EQ(std::string::npos, out.find("Success")) << c.file;
        // A refusal must leave neither data nor directory entries, even if it comes after part of
        // the file was read.
        EXPECT_EQ(nullptr, cache().GetPkgData());
        EXPECT_TRUE(cache().GetPkgDirectory().empty());
    }
    // A missing package is quietly not loaded.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, cache().LoadPkgFile(dir.file("none.pkg"), 0));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(TextureCacheTest, ClearDeletesEveryTexture)
{
    unsigned id = 0;
    Bytes rgb(3, 255);
    // Neither texture is released here, so Clear has to delete them in spite of their references.
    cache().LoadTexture(rgb.data(), 1, 1, 24, "one", &id);
    cache().LoadTexture(rgb.data(), 1, 1, 24, "two", nullptr);
    cache().Clear();
    EXPECT_EQ(0u, cache().GetTextureCount());
    EXPECT_EQ(nullptr, cache().FindTextureByName("one"));
    EXPECT_FALSE(glIsTexture(id));
}

using TextureCacheDeathTest = GLTest;

// Uses the plain base fixture, because the other one would create the cache whose absence is
// tested.
TEST_F(TextureCacheDeathTest, TheCacheWithoutAnInstanceStops)
{
    EXPECT_STOPS(gxGetTextureManager(), "instance_");
}

} // namespace
