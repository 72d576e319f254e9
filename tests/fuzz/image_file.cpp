// The UI picture readers on one file: built once per format (FUZZ_EXTENSION "bmp", "tga" or
// "udi"). The file is read through the name-dispatching reader and through ImageData.
#include "FuzzSupport.h"
#include "RenderSystem/Image.h"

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
        volatile unsigned sum = 0;
        for (size_t i = 0; i < image.GetSize(); i += 61) sum = sum + image.GetPixels()[i];
    }
    image.Unload();
    return 0;
}
