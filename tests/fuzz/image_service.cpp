// The image service's JPEG and PNG paths (the first input byte picks the name's extension),
// the gallery codec's size probe, decode, crop and fit, and what the viewers do with a decoded
// picture: fit it to the page and scale it with ScaleBuffer in the pool. A PNG also goes
// through the host's PNG reader.
#include "FuzzSupport.h"
#include "HostControl.h"
#include "ImageIO.h"
#include "MediaCodec.h"
#include "MediaCenter/MediaCenter.h"
#include "StateTree/PhotoViewer.h"
#include "StateTree/StoryViewer.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string path =
        fuzz::WriteScratch(data[0] & 1 ? "picture.png" : "picture.jpg", data + 1, size - 1);
    uint32_t w = 0, h = 0;
    const bool sized = host::ReadPictureSize(path, w, h, nullptr);
    // The host's own PNG reader (reference pictures): pictures it refuses by size, and the
    // others up to 4 megapixels (larger ones take the same path with more memory).
    if ((data[0] & 1) && (!sized || w > 16384 || h > 16384 || uint64_t(w) * h <= (1u << 22))) {
        std::vector<uint8_t> rgba;
        int pw = 0, ph = 0;
        if (host::ReadPng(path, rgba, pw, ph, nullptr) && rgba.size() != size_t(pw) * size_t(ph) * 4) std::abort();
    }
    if (sized) {
        host::RgbPicture picture, fitted;
        if (host::DecodePicture(path, 68, 68, picture, nullptr)) {
            host::CropToFill(picture, 68, 68, fitted);
            host::FitInside(picture, 200, 150, fitted);
        }
    }

    Tovrel::Ondra::tVideoSurf surf = {};
    CImageIO io;
    io.GetInfo(path, surf);
    surf = {};
    if (!io.Load(path, surf)) return 0;
    const int sw = int(surf.width), sh = int(surf.height);
    fuzz::PoolScope pool;
    const size_t bytes = size_t(sw) * size_t(sh) * 3;
    if (sw > 0 && sh > 0 && bytes <= 0x80000) {
        int fw = 0, fh = 0;
        PhotoViewer::FitLandscape(sw, sh, 240, fw, fh);
        PhotoViewer::FitPortrait(sw, sh, 240, fw, fh);
        PhotoViewer::FitWithin(sw, sh, 320, 240, fw, fh);
        StoryViewer::FitPage(sw, sh, fw, fh);
        if (size_t(fw) * size_t(fh) * 3 <= 0x80000) {
            auto* src = reinterpret_cast<MediaCenter::uint8*>(MemPoolMalloc(bytes, __FILE__, __LINE__));
            for (int row = 0; row < sh; ++row)
                std::memcpy(src + size_t(row) * sw * 3, surf.buffer + size_t(row) * surf.pitch, size_t(sw) * 3);
            MediaCenter center(nullptr);
            MediaCenter::uint8* scaled = center.ScaleBuffer(fw, fh, 1, sw, sh, src);
            MemPoolFree(scaled, __FILE__, __LINE__);
            MemPoolFree(src, __FILE__, __LINE__);
        }
    }
    std::free(surf.buffer);
    return 0;
}
