// Opening a photo as the photo viewer does, for a 5-megapixel JPEG:
// - without a preview: the viewers' fallback (viewer::LoadFile) decodes the file at the DCT
//   scale just above the size it is shown at (1/8: 324 x 243), then the store's scaler makes
//   the landscape picture (240 high) and the portrait picture (240 wide) of the size fitted
//   from the full one;
// - with a preview: the same from the gallery service's preview picture (200 x 150 at most);
// against the floors, libjpeg alone decoding the preview, and libjpeg alone decoding the photo
// at the DCT scale nearest the screen (1/8: 324 x 243); and the store's own decoder at that
// scale followed by the two scalings. Prints each one's ratio to its floor.
// The pictures are made at start in a temporary folder and removed at the end.
#include "Base/MemPool.h"
#include "MediaCenter/MediaCenter.h"
#include "BenchJpeg.h"
#include "BenchRatios.h"
#include "StateTree/PhotoViewer.h"
#include "StateTree/ViewerSupport.h"

#include <GalleryIO.h>
#include <ImageIO.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef MediaCenter::uint8 uint8;

const int kPhotoWidth = 2592;   // 5 megapixels, a common camera size
const int kPhotoHeight = 1944;
const int kSide = 240;          // the viewer's limit L on most platform types

std::string gFolder;
std::string gPhoto;
std::string gPreview;
MediaCenter* gStore = nullptr;

// A photo-like picture: smooth colour fields with fine texture, so that the file has the size
// and the decoding work of a camera picture rather than of a flat one.
std::vector<uint8> PhotoPixels(int width, int height)
{
    std::vector<uint8> px(static_cast<size_t>(width) * height * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            uint8* p = &px[(static_cast<size_t>(y) * width + x) * 3];
            const int r = x * 255 / width + grain;
            const int g = y * 255 / height + grain;
            const int b = ((x / 97 + y / 61) % 2) ? 200 + grain : 60 + grain;
            p[0] = static_cast<uint8>(r < 0 ? 0 : r > 255 ? 255 : r);
            p[1] = static_cast<uint8>(g < 0 ? 0 : g > 255 ? 255 : g);
            p[2] = static_cast<uint8>(b < 0 ? 0 : b > 255 ? 255 : b);
        }
    return px;
}

bool WriteJpeg(const std::string& path, int width, int height)
{
    std::vector<uint8> px = PhotoPixels(width, height);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &px[static_cast<size_t>(c.next_scanline) * width * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
    return true;
}

// The viewer's two scalings of a decoded picture (landscape: height at most L; portrait:
// width at most L), freed again; their sizes come from fitWidth x fitHeight (0: the picture's).
void ViewerScalings(const uint8* source, int sourceWidth, int sourceHeight, int fitWidth = 0,
                    int fitHeight = 0)
{
    const int width = fitWidth > 0 ? fitWidth : sourceWidth;
    const int height = fitHeight > 0 ? fitHeight : sourceHeight;
    const float r = static_cast<float>(width) / static_cast<float>(height);
    const int landscapeHeight = height < kSide ? height : kSide;
    const int landscapeWidth = static_cast<int>(landscapeHeight * r);
    const int portraitWidth = width < kSide ? width : kSide;
    const int portraitHeight = static_cast<int>(portraitWidth / r);
    uint8* src = const_cast<uint8*>(source);
    uint8* landscape = gStore->ScaleBuffer(landscapeWidth, landscapeHeight, 1, sourceWidth,
                                           sourceHeight, src);
    uint8* portrait = gStore->ScaleBuffer(portraitWidth, portraitHeight, 1, sourceWidth,
                                          sourceHeight, src);
    benchmark::DoNotOptimize(landscape[0]);
    benchmark::DoNotOptimize(portrait[0]);
    MemPoolFree(landscape, __FILE__, __LINE__);
    MemPoolFree(portrait, __FILE__, __LINE__);
}

void OpenThroughImageService(benchmark::State& state, const std::string& path)
{
    CImageIO images;
    for (auto _ : state) {
        Tovrel::Ondra::tVideoSurf surf = {};
        if (!images.Load(path, surf)) {
            state.SkipWithError("the image service cannot decode the picture");
            return;
        }
        ViewerScalings(surf.buffer, static_cast<int>(surf.width), static_cast<int>(surf.height));
        free(surf.buffer);
    }
}

void BM_ViewerOpensPhotoWithoutPreview(benchmark::State& state)
{
    CImageIO images;
    for (auto _ : state) {
        Tovrel::Ondra::tVideoSurf surf = {};
        int width = 0, height = 0, fitWidth = 0, fitHeight = 0;
        if (!viewer::LoadFile(images, gPhoto, surf, width, height)) {
            state.SkipWithError("the viewers cannot decode the picture");
            return;
        }
        PhotoViewer::FitWithin(width, height, CGalleryIO::kPreviewMaxWidth,
                               CGalleryIO::kPreviewMaxHeight, fitWidth, fitHeight);
        ViewerScalings(surf.buffer, static_cast<int>(surf.width), static_cast<int>(surf.height),
                       fitWidth, fitHeight);
        free(surf.buffer);
    }
}

void BM_ViewerOpensPhotoFromPreview(benchmark::State& state)
{
    OpenThroughImageService(state, gPreview);
}

// libjpeg's own decode of a file at 1/denom.
void LibjpegDecode(benchmark::State& state, const std::string& path, unsigned denom)
{
    std::vector<uint8> px;
    for (auto _ : state) {
        bench::LibjpegDecodeFile(path, denom, 0, px);
        benchmark::DoNotOptimize(px.data());
    }
}

// The fallback's floor: libjpeg's own decode of the photo at 1/8.
void BM_LibjpegDecodeAtOneEighth(benchmark::State& state) { LibjpegDecode(state, gPhoto, 8); }

// The usual open's floor: libjpeg's own decode of the preview.
void BM_LibjpegDecodeOfPreview(benchmark::State& state) { LibjpegDecode(state, gPreview, 1); }

// The store's decoder at the same scale, then the viewer's two scalings.
void BM_StoreDecodeAtOneEighthAndScalings(benchmark::State& state)
{
    std::string path = gPhoto;
    for (auto _ : state) {
        uint8* data = nullptr;
        int w = 0, h = 0;
        if (!gStore->ExtractJpgToRGB8(path, data, w, h, 8)) {
            state.SkipWithError("the store cannot decode the picture");
            return;
        }
        ViewerScalings(data, w, h);
        MemPoolFree(data, __FILE__, __LINE__);
    }
}

// The two scalings alone, from the full decoded photo (its pixels outside the pool).
void BM_ScalingsOfTheFullPhoto(benchmark::State& state)
{
    std::vector<uint8> px = PhotoPixels(kPhotoWidth, kPhotoHeight);
    for (auto _ : state)
        ViewerScalings(px.data(), kPhotoWidth, kPhotoHeight);
}

} // namespace

BENCHMARK(BM_ViewerOpensPhotoWithoutPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerOpensPhotoFromPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecodeAtOneEighth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegDecodeOfPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreDecodeAtOneEighthAndScalings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingsOfTheFullPhoto)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    char folder[] = "/tmp/bench_picture_XXXXXX";
    if (!mkdtemp(folder)) {
        perror("mkdtemp");
        return 1;
    }
    gFolder = folder;
    gPhoto = gFolder + "/photo_5mp.jpg";
    gPreview = gFolder + "/photo_preview.jpg";
    if (!WriteJpeg(gPhoto, kPhotoWidth, kPhotoHeight) ||
        !WriteJpeg(gPreview, CGalleryIO::kPreviewMaxWidth, CGalleryIO::kPreviewMaxHeight)) {
        fprintf(stderr, "cannot write the pictures into %s\n", folder);
        return 1;
    }

    // The gallery's pool, in which the scaled pictures live.
    MemPoolCreate(0x200000);
    gStore = POOL_NEW(MediaCenter, nullptr);
    const int status = bench::RunWithRatios(
        argc, argv, "Viewer ratios",
        {{"usual open (preview made) vs libjpeg decode", "BM_ViewerOpensPhotoFromPreview",
          "BM_LibjpegDecodeOfPreview", 0},
         {"fallback (no preview) vs libjpeg 1/8 decode", "BM_ViewerOpensPhotoWithoutPreview",
          "BM_LibjpegDecodeAtOneEighth", 0},
         {"store decode at 1/8 + scalings vs libjpeg 1/8", "BM_StoreDecodeAtOneEighthAndScalings",
          "BM_LibjpegDecodeAtOneEighth", 0}});
    POOL_DELETE(gStore);
    MemPoolDestroy();

    unlink(gPhoto.c_str());
    unlink(gPreview.c_str());
    rmdir(folder);
    return status;
}
