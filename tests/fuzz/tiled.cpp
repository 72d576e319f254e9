// Raw images by name: a tiled picture (NP2T header and its tiles) or a single picture, with the
// pixel conversions and the scaled render buffer. Input: a kind byte (tile format TGA, UDI or
// BMP, and whether the picture is tiled), a tile count byte, a 16-bit header length, the
// header, then the bytes of every tile file (or of the single picture).
#include "FuzzSupport.h"
#include "YGUI/YGUITypes.h"

#include <unistd.h>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    static const char* const kExtensions[] = {".tga", ".udi", ".bmp"};
    const char* ext = kExtensions[(data[0] & 0x7f) % 3];   // the low bits pick the format, 0x80 tiling
    const bool tiled = data[0] & 0x80;
    const int tiles = data[1] % 4;
    const size_t headerLength = std::min<size_t>(size - 4, size_t(data[2] | data[3] << 8));
    const uint8_t* header = data + 4;
    const uint8_t* picture = header + headerLength;
    const size_t pictureLength = size - 4 - headerLength;

    static const std::string dir = fuzz::ScratchDir() + "tiled/";
    const std::string folder = "tiled/NP2T_pic/";
    for (const char* e : kExtensions) {
        unlink((dir + "pic" + e).c_str());
        for (int k = 0; k < 4; ++k) unlink((dir + "NP2T_pic/pic_Tile0" + std::to_string(k) + e).c_str());
    }
    if (tiled) {
        fuzz::WriteScratch(folder + "pic.np2t", header, headerLength);
        for (int k = 0; k < tiles; ++k)
            fuzz::WriteScratch(folder + "pic_Tile0" + std::to_string(k) + ext, picture, pictureLength);
    } else {
        fuzz::WriteScratch(std::string("tiled/pic") + ext, picture, pictureLength);
    }

    fuzz::PoolScope pool;
    {
        YGUIRawImage image;
        if (image.LoadImage("pic.png", dir) && image.HasPixels()) {
            image.GetRenderBuffer(data[1] % 80, data[2] % 80, eScale_Stretch);
            image.GetRenderBuffer(image.GetWidth(), image.GetHeight(), eScale_Stretch);
            image.GetRenderBuffer(3, 2, eScale_Stretch);
        }
        image.Release();
    }
    return 0;
}
