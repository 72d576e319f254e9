// The DDS block decoder: a format byte (0 RGB, 1 RGBA, 3 DXT1, 4 DXT3, 6 DXT5, others as the
// decoder takes them), 8-bit width and height, then the source pixels or blocks. Sources
// shorter than the picture needs are not the decoder's to check and are skipped.
#include "FuzzSupport.h"
#include "RenderSystem/Image.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const int format = data[0] % 8, width = data[1] % 65, height = data[2] % 65;
    const size_t count = size_t(width) * height;
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    const size_t need = format == 0 ? count * 3
                        : format == 1 ? count * 4
                                      : blocks * (format == 4 || format == 6 ? 16 : 8);
    if (size - 3 < need) return 0;
    fuzz::PoolScope pool;
    unsigned char* src = reinterpret_cast<unsigned char*>(MemPoolMalloc(need + 1, __FILE__, __LINE__));
    std::memcpy(src, data + 3, need);
    char* out = MemPoolMalloc(count * 4 + 1, __FILE__, __LINE__);
    char* p = out;
    DECODEDDSFormat(format, src, width, height, &p);
    MemPoolFree(out, __FILE__, __LINE__);
    MemPoolFree(src, __FILE__, __LINE__);
    return 0;
}
