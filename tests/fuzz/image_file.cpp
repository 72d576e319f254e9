// The UI picture readers on one file: built once per format (FUZZ_EXTENSION "bmp", "tga" or
// "udi"). The file is read through the name-dispatching reader and through ImageData; a BMP
// also through every bit-count converter and the row flip.
#include "FuzzSupport.h"
#include "RenderSystem/Image.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("picture." FUZZ_EXTENSION, data, size);
    fuzz::PoolScope pool;
    BMPData out;
    if (LoadImageFromFile(path.c_str(), &out) == 0) {
        // The pixels the reader promises must all be there to read.
        const size_t bytes = size_t(out.width) * size_t(out.height) * size_t(out.bpp / 8);
        volatile unsigned sum = 0;
        for (size_t i = 0; i < bytes && out.paletteKind == 0; i += 61) sum = sum + out.pixels[i];
    }
    UnloadBMPData(&out);
    ImageData image;
    if (image.Load(path.c_str())) {
        // The size is rows x pitch, which is the pixel block's length only without a palette
        // (a paletted UDI block holds the palette and packed indices; nothing reads it by size).
        volatile unsigned sum = 0;
        for (size_t i = 0; i < image.GetSize() && image.GetPaletteKind() == 0; i += 61)
            sum = sum + image.GetPixels()[i];
    }
    image.Unload();

    if (std::strcmp(FUZZ_EXTENSION, "bmp") == 0) {
        std::vector<uint8_t> copy(data, data + size);
        BMPFile file;
        if (LoadBMPFromMemory(copy.data(), copy.size(), &file) == 0) {
            for (auto convert : {LoadBMPDataBit8_To_24, LoadBMPDataBit16_To_24, LoadBMPDataBit24,
                                 LoadBMPDataBit32}) {
                BMPData picture;
                if (convert(&file, &picture) == 1) FlipBMPData(&picture);
                UnloadBMPData(&picture);
            }
        }
        UnloadBMPFile(&file);
        BMPData viaPath;
        LoadBMPFile(path.c_str(), &viaPath);
        UnloadBMPData(&viaPath);
    }
    return 0;
}
