// Host software pictures for the tutorial: PNG loading with libpng, clipped copies and blends.
#include "BlitBuffer.h"

#include <png.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Tovrel::Ondra;

namespace {

// x / 255 rounded to the nearest, exact for 0 <= x <= 255 x 255.
inline U32 Div255(U32 x)
{
    // Adding t >> 8 corrects for dividing by 256 instead of 255: 127 gives 255 >> 8 = 0, and 128
    // gives (256 + 1) >> 8 = 1.
    U32 t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// Weights one channel by the source alpha: src 200 over dst 100 at a = 128 gives 38300 / 255, so
// 150. The two weights add up to 255, which keeps the sum within Div255's exact range.
inline U8 Mix(U32 src, U32 dst, U32 a)
{
    return U8(Div255(src * a + dst * (255 - a)));
}

inline void BlendPixel(U8* d, const U8* s)
{
    U32 a = s[3];
    if (a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (a == 0) return;
    d[0] = Mix(s[0], d[0], a);
    d[1] = Mix(s[1], d[1], a);
    d[2] = Mix(s[2], d[2], a);
    // Coverage adds up: 128 over 128 gives 128 + 64 = 192, and an opaque destination stays at 255.
    d[3] = U8(a + Div255(d[3] * (255 - a)));
}

} // namespace

CBlitBuffer::CBlitBuffer() : mPixels(nullptr), mWidth(0), mHeight(0), mPitch(0) {}

CBlitBuffer::~CBlitBuffer() {}

// Frees only memory held in mOwned. Pixels borrowed from a display plane are just forgotten.
void CBlitBuffer::release()
{
    mOwned.clear();
    mOwned.shrink_to_fit();
    mPixels = nullptr;
    mWidth = mHeight = 0;
    mPitch = 0;
}

// The old picture is released first, so after a failure this object is empty and the blits do
// nothing.
bool CBlitBuffer::createFromPng(const Glib::ustring& path)
{
    release();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::printf("[CBlitBuffer] cannot read PNG %s: %s\n", path.c_str(), image.message);
        return false;
    }
    // The limit also keeps both sides within the 16-bit mWidth and mHeight.
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        std::printf("[CBlitBuffer] PNG %s has an unsupported size %ux%u\n", path.c_str(),
                    image.width, image.height);
        png_image_free(&image);
        return false;
    }
    // The same byte order as ARGB8888 planes and blitRect's colour, so blits need no conversion.
    // libpng fills in alpha 255 for pictures without transparency.
    image.format = PNG_FORMAT_BGRA;
    std::vector<U8> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, which is why mPitch is width x 4
    // below.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::printf("[CBlitBuffer] cannot decode PNG %s: %s\n", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    mOwned.swap(pixels);
    mPixels = mOwned.data();
    mWidth = U16(image.width);
    mHeight = U16(image.height);
    mPitch = U32(image.width) * 4;
    return true;
}

bool CBlitBuffer::createNew(U16 width, U16 height)
{
    release();
    // All zero bytes, so the new picture is fully transparent. If either side is 0 there is no
    // picture and the result is false.
    mOwned.assign(size_t(width) * height * 4, 0);
    mPixels = mOwned.empty() ? nullptr : mOwned.data();
    mWidth = mPixels ? width : 0;
    mHeight = mPixels ? height : 0;
    mPitch = U32(mWidth) * 4;
    return mPixels != nullptr;
}

// Borrows the plane's memory instead of copying it: blits into this object draw straight into the
// plane. It must not be used once the plane's buffer is gone, for example after DestroyHandle.
bool CBlitBuffer::setFromDisplayHandle(tDisplayHandle handle)
{
    release();
    CDisplayMPI display;
    U8* buffer = display.GetBuffer(handle);
    if (!buffer || display.GetPixelFormat(handle) != kPixelFormatARGB8888) {
        std::printf("[CBlitBuffer] display handle %p has no ARGB8888 plane\n", handle);
        return false;
    }
    mPixels = buffer;
    mWidth = display.GetWidth(handle);
    mHeight = display.GetHeight(handle);
    mPitch = display.GetPitch(handle);
    return true;
}

// The right and bottom edges are exclusive. The rectangle is cut to the picture, and an empty or
// inverted one draws nothing. Without blend the colour replaces the pixels, alpha included.
void CBlitBuffer::blitRect(const tRect& rect, U8 r, U8 g, U8 b, U8 a, bool blend)
{
    if (!mPixels) return;
    S32 left = std::max<S32>(rect.left, 0), right = std::min<S32>(rect.right, mWidth);
    S32 top = std::max<S32>(rect.top, 0), bottom = std::min<S32>(rect.bottom, mHeight);
    if (left >= right || top >= bottom) return;
    const U8 colour[4] = {b, g, r, a};
    for (S32 y = top; y < bottom; ++y) {
        U8* d = mPixels + size_t(y) * mPitch + size_t(left) * 4;
        for (S32 x = left; x < right; ++x, d += 4) {
            if (blend)
                BlendPixel(d, colour);
            else
                std::memcpy(d, colour, 4);
        }
    }
}

void CBlitBuffer::blitFromBuffer(const CBlitBuffer& source, const tRect& srcRect, S32 x, S32 y,
                                 bool blend)
{
    if (!mPixels || !source.mPixels) return;
    // Clip the source rectangle to the source picture, moving the destination with it.
    S64 sl = srcRect.left, sr = srcRect.right, st = srcRect.top, sb = srcRect.bottom;
    // 64-bit, so that shifting extreme 32-bit coordinates cannot overflow.
    S64 dx = x, dy = y;
    // With left = -10 and x = 5, the copy starts at source column 0 and destination column 15.
    if (sl < 0) { dx -= sl; sl = 0; }
    if (st < 0) { dy -= st; st = 0; }
    sr = std::min<S64>(sr, source.mWidth);
    sb = std::min<S64>(sb, source.mHeight);
    // Then clip the destination to this picture.
    if (dx < 0) { sl -= dx; dx = 0; }
    if (dy < 0) { st -= dy; dy = 0; }
    // Limits the width to the room right of dx: a picture 100 wide with dx = 90 takes at most 10
    // columns. If dx lies beyond the edge, sr falls below sl and the next check returns.
    sr = std::min<S64>(sr, sl + (S64(mWidth) - dx));
    sb = std::min<S64>(sb, st + (S64(mHeight) - dy));
    if (sl >= sr || st >= sb) return;
    S64 w = sr - sl;
    for (S64 row = st; row < sb; ++row) {
        const U8* s = source.mPixels + size_t(row) * source.mPitch + size_t(sl) * 4;
        U8* d = mPixels + size_t(dy + row - st) * mPitch + size_t(dx) * 4;
        if (!blend) {
            std::memmove(d, s, size_t(w) * 4);
            continue;
        }
        for (S64 i = 0; i < w; ++i, s += 4, d += 4) BlendPixel(d, s);
    }
}
