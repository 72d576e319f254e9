/*
 * Builds a small animated sprite on disk for tests: an animation file, a cell layout file and a
 * page image of coloured squares. AnimFile and TalFile lay out their bytes in memory with the
 * little-endian Put functions, where field order and width are the format. WriteSprite makes the
 * directories, writes both results and then paints and saves the page.
 */
#include "SpriteSupport.h"

#include "RenderSystem/Image.h"

#include <sys/stat.h>

namespace gltest {

// The size follows from the counts: 41 bytes of header, 32 for each animation, 32 for each key
// frame, 160 of layer names, 4 for the box count and 16 for each four-value box. Three animations
// with six key frames and three boxes give 541.
std::vector<uint8_t> AnimFile(const std::vector<AnimSpec>& animations,
                              const std::vector<std::vector<int>>& boxes, const std::string& layer)
{
    std::vector<uint8_t> out;
    PutU32(out, 0x414E494D);
    PutU8(out, 0);
    PutU32(out, static_cast<uint32_t>(animations.size()));
    PutText(out, "set", 32);
    for (const AnimSpec& a : animations) {
        PutU32(out, static_cast<uint32_t>(a.keys.size()));
        PutU32(out, a.mode);
        PutF32(out, a.duration);
        PutF32(out, 1);
        PutText(out, a.name, 16);
        for (const KeySpec& k : a.keys) {
            PutU32(out, k.sprite);
            PutU32(out, k.ox);
            PutU32(out, k.oy);
            PutF32(out, k.time);
            // Four 16-bit box indices; only the first can be chosen, the others are 0.
            for (int b : {k.box0, 0, 0, 0})
                PutU16(out, b);
            PutU32(out, k.eventId);
            PutU32(out, k.eventValue);
        }
    }
    PutText(out, layer, 16);
    // Fills the other nine of ten fixed name slots with zeros.
    for (int i = 1; i < 10; ++i)
        PutText(out, "", 16);
    PutU32(out, static_cast<uint32_t>(boxes.size()));
    for (const auto& b : boxes)
        for (int v : b)
            PutU32(out, static_cast<uint32_t>(v));
    return out;
}

// A 16 byte header, then 6 bytes for each sprite and 5 for each cell: one sprite of two cells
// takes 32. Cell values are cut to one byte.
std::vector<uint8_t> TalFile(const std::vector<SpriteSpec>& sprites)
{
    std::vector<uint8_t> out;
    PutU32(out, 0x5354414C);
    PutU32(out, static_cast<uint32_t>(sprites.size()));
    PutU32(out, 1);
    PutU32(out, 0);
    for (const SpriteSpec& s : sprites) {
        PutU16(out, s.width);
        PutU16(out, s.height);
        PutU16(out, static_cast<unsigned>(s.cells.size()));
        for (const CellSpec& c : s.cells)
            for (int v : {c.page, c.u, c.v, c.column, c.row})
                PutU8(out, v);
    }
    return out;
}

// Returns nothing because the ASSERT macros need a void function; a failed one leaves only this
// function, and the caller runs on.
void WriteSprite(const std::string& root, const std::string& name,
                 const std::vector<AnimSpec>& animations, const std::vector<std::vector<int>>& boxes,
                 const std::vector<SpriteSpec>& sprites, int pageW, int pageH,
                 const std::vector<uint32_t>& colors)
{
    const std::string dir = root + "/res/AnimatedSprites/" + name + "/";
    // mkdir makes one level at a time, so parents come first.
    mkdir((root + "/res").c_str(), 0755);
    mkdir((root + "/res/AnimatedSprites").c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    ASSERT_TRUE(WriteBytes(dir + name + ".anim", AnimFile(animations, boxes)));
    ASSERT_TRUE(WriteBytes(dir + name + "_main.tal", TalFile(sprites)));
    std::vector<uint8_t> argb(static_cast<size_t>(pageW) * pageH * 4);
    const int columns = pageW / 16;
    for (int y = 0; y < pageH; ++y)
        for (int x = 0; x < pageW; ++x) {
            // Squares of 16 x 16 are numbered along each row, and colours repeat when they run
            // out: in a page 32 wide, x = 20, y = 0 is square 1.
            const size_t cell = static_cast<size_t>((y / 16) * columns + x / 16);
            const uint32_t c = colors.empty() ? 0xFFFFFFFF : colors[cell % colors.size()];
            uint8_t* p = &argb[(static_cast<size_t>(y) * pageW + x) * 4];
            // Turns 0xRRGGBBAA into bytes A, R, G, B: 0xFF0000FF becomes FF FF 00 00.
            p[0] = c & 0xFF;
            p[1] = c >> 24;
            p[2] = (c >> 16) & 0xFF;
            p[3] = (c >> 8) & 0xFF;
        }
    BMPData data;
    data.width = pageW;
    data.height = pageH;
    data.bpp = 32;
    data.pixels = argb.data();
    ASSERT_EQ(1, SaveTGA32Data((dir + name + "_main_page0.tga").c_str(), &data));
}

} // namespace gltest
