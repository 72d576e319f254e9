// Picture decoding, scaling and encoding shared by the host's image service (CImageIO) and
// gallery service (CGalleryIO). Host-only: the plug-ins never see this header.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

namespace host {

// Decoded sizes are limited so that a file whose header claims a huge picture fails cleanly
// instead of exhausting memory.
const uint32_t kMaxPictureSide = 16384;
const uint64_t kMaxPicturePixels = 40000000ull;   // about 120 MB of RGB888
const uint64_t kMaxPictureFileBytes = 256ull << 20;

// An RGB888 picture (R, G, B bytes, rows of 3 x width bytes, top row first) in a malloc block.
class RgbPicture {
public:
    RgbPicture() {}
    RgbPicture(const RgbPicture&) = delete;
    RgbPicture& operator=(const RgbPicture&) = delete;
    RgbPicture(RgbPicture&& other) noexcept { *this = static_cast<RgbPicture&&>(other); }
    RgbPicture& operator=(RgbPicture&& other) noexcept;
    ~RgbPicture() { std::free(mPixels); }

    // Replaces the content by a new uninitialised picture; false when it cannot be allocated.
    bool Allocate(uint32_t width, uint32_t height);
    // Takes over a malloc block of width x height x 3 bytes.
    void Adopt(uint8_t* pixels, uint32_t width, uint32_t height);
    // Hands the malloc block to the caller (who frees it with free()); the picture is empty after.
    uint8_t* Release();

    uint32_t Width() const { return mWidth; }
    uint32_t Height() const { return mHeight; }
    uint8_t* Pixels() { return mPixels; }
    const uint8_t* Pixels() const { return mPixels; }
    bool Empty() const { return mPixels == nullptr; }

private:
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint8_t* mPixels = nullptr;
};

enum PictureKind { kPictureUnknown, kPictureJpeg, kPicturePng, kPictureRaw };

// The raw picture file, the gallery service's cheap-to-load form of thumbnails: the magic
// "RGB888\r\n", the width and the height (32 bits each, least significant byte first), then
// the RGB888 rows, top row first; the file is exactly 16 + width x height x 3 bytes.
const unsigned char kRawMagic[8] = {'R', 'G', 'B', '8', '8', '8', '\r', '\n'};
const size_t kRawHeaderBytes = 16;

// The kind of picture a file holds, judged by its first bytes (not by its name).
PictureKind SniffPicture(const std::string& path);

// Reads a picture's size without decoding its pixels; false with a message in *error.
bool ReadPictureSize(const std::string& path, uint32_t& width, uint32_t& height,
                     std::string* error);

// Decodes a JPEG, PNG or raw picture file into RGB888. With minWidth and minHeight above 0, a
// JPEG is decoded at the smallest DCT scale (1/8 to 8/8) whose result still covers that size,
// which is much faster than a full decode for thumbnails; PNG is always decoded at full size.
// Transparent PNG pixels are composed onto white. A truncated or corrupt file is a failure.
bool DecodePicture(const std::string& path, uint32_t minWidth, uint32_t minHeight,
                   RgbPicture& out, std::string* error);

// Area-averaging resample of the rectangle (x, y, w, h) of src (in source pixels, fractions
// allowed) to a new picture of dstWidth x dstHeight. Sums in fixed point; gives exactly the
// bytes of ResamplePictureFloat.
bool ResamplePicture(const RgbPicture& src, double x, double y, double w, double h,
                     uint32_t dstWidth, uint32_t dstHeight, RgbPicture& out);
// The same resample with float weights and sums: the reference the thumbnails were first
// made with, and the fallback of the fixed-point one.
bool ResamplePictureFloat(const RgbPicture& src, double x, double y, double w, double h,
                          uint32_t dstWidth, uint32_t dstHeight, RgbPicture& out);

using Resampler = bool (*)(const RgbPicture&, double, double, double, double, uint32_t, uint32_t,
                           RgbPicture&);

// Scales the picture so that it fills width x height and cuts off what stands out on either
// side (keeping the centre), as thumbnails are shown.
bool CropToFill(const RgbPicture& src, uint32_t width, uint32_t height, RgbPicture& out,
                Resampler resample = ResamplePicture);

// Scales the picture down to fit inside maxWidth x maxHeight keeping its aspect ratio; a
// picture that already fits is copied unchanged (pictures are never enlarged).
bool FitInside(const RgbPicture& src, uint32_t maxWidth, uint32_t maxHeight, RgbPicture& out,
               Resampler resample = ResamplePicture);

// Writes the picture as a raw picture file (kRawMagic), atomically as WriteJpeg does.
bool WriteRawPicture(const std::string& path, const RgbPicture& picture, std::string* error);
// The pixels the picture shows once written as a JPEG at quality and decoded again (as
// DecodePicture decodes it at full size), made in memory.
bool JpegRoundTrip(const RgbPicture& picture, int quality, RgbPicture& out, std::string* error);
// Writes the picture as a baseline JPEG. The file is written under a temporary name in the
// same folder and renamed into place, so a reader sees either no file or a complete one.
bool WriteJpeg(const std::string& path, const RgbPicture& picture, int quality,
               std::string* error);

// BT.601 YUV to RGB in integers, so that every processor gives the same bytes: studio range
// (Y 16-235, U and V 16-240) or full range (all 0-255, as JPEG and Motion JPEG store them).
inline void YuvToRgb(int y, int u, int v, bool fullRange, uint8_t rgb[3])
{
    auto clamp = [](int x) { return static_cast<uint8_t>(x < 0 ? 0 : (x > 255 ? 255 : x)); };
    const int d = u - 128, e = v - 128;
    if (fullRange) {
        const int c = y * 256;
        rgb[0] = clamp((c + 359 * e + 128) >> 8);
        rgb[1] = clamp((c - 88 * d - 183 * e + 128) >> 8);
        rgb[2] = clamp((c + 454 * d + 128) >> 8);
    } else {
        const int c = 298 * (y - 16);
        rgb[0] = clamp((c + 409 * e + 128) >> 8);
        rgb[1] = clamp((c - 100 * d - 208 * e + 128) >> 8);
        rgb[2] = clamp((c + 516 * d + 128) >> 8);
    }
}

} // namespace host
