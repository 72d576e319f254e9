#include "Canvas/CanvasBlit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The kernels read and write pixels as little-endian 32-bit words (both the device and the
// host are little-endian).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words assume little-endian");

// On x86-64 the contiguous kernels are also built for AVX2 and chosen at load time by the
// processor; elsewhere they are built once.
#if defined(__x86_64__) && defined(__GNUC__)
#define CANVAS_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CANVAS_CLONES
#endif

namespace CanvasBlit {

namespace {

// One axis of the clip: a picture of `size` placed at `pos` on an extent `limit`, limited to
// `req` (negative: no limit) and to what is left of the picture after `srcStart`.
bool ClipAxis(long long pos, long long size, long long srcStart, long long req, long long limit,
              int* start, int* count, long long* skip)
{
    if (pos + size < 0 || pos > limit)
        return false;
    long long first, n, skipped;
    if (pos < 0) {
        skipped = -pos;
        first = 0;
        n = std::min(pos + size, limit);
    } else {
        skipped = 0;
        first = pos;
        n = (pos + size > limit) ? limit - pos : size;
    }
    if (req >= 0)
        n = std::min(n, req);
    // Never past the picture's own edge, whatever the requested part.
    n = std::min(n, size - srcStart - skipped);
    if (n <= 0)
        return false;
    *start = static_cast<int>(first);
    *count = static_cast<int>(n);
    *skip = skipped;
    return true;
}

} // namespace

bool ClipPicture(int x, int y, int srcX, int srcY, int reqW, int reqH, int sourceWidth,
                 int sourceHeight, int lw, int lh, Clip* out)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || srcX < 0 || srcY < 0)
        return false;
    long long skipX, skipY;
    if (!ClipAxis(x, sourceWidth, srcX, reqW, lw, &out->startCol, &out->cols, &skipX))
        return false;
    if (!ClipAxis(y, sourceHeight, srcY, reqH, lh, &out->startRow, &out->rows, &skipY))
        return false;
    out->srcOffset = static_cast<std::ptrdiff_t>((srcY + skipY) * sourceWidth + srcX + skipX);
    return true;
}

bool ClipRect(int x, int y, int w, int h, int lw, int lh, Clip* out)
{
    if (w <= 0 || h <= 0)
        return false;
    long long skipX, skipY;
    if (!ClipAxis(x, w, 0, -1, lw, &out->startCol, &out->cols, &skipX))
        return false;
    if (!ClipAxis(y, h, 0, -1, lh, &out->startRow, &out->rows, &skipY))
        return false;
    out->srcOffset = 0;
    return true;
}

bool LogicalExtent(int orientation, int width, int height, int* lw, int* lh)
{
    switch (orientation) {
    case 0:
    case 2:
        *lw = width;
        *lh = height;
        return true;
    case 1:
    case 3:
        *lw = height;
        *lh = width;
        return true;
    default:
        return false;
    }
}

void DestinationOutside()
{
    printf("Assertion failed: %s\n", "DestTemp < mBuffer + mWidth * mHeight * 4");
    fflush(stdout);
    abort();
}

// ---- pixel kernels ---------------------------------------------------------------------------
// Pixels are handled as 32-bit words; the two channels in bytes 0 and 2 are multiplied together
// as two 16-bit fields of one word (every product and sum stays below 65536, so the fields never
// carry into each other).

namespace {

const uint32_t kLowFields = 0x00FF00FFu;

inline uint32_t Load(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void Store(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

// x / 255 in both 16-bit fields at once.
inline uint32_t Div255Fields(uint32_t x)
{
    return ((x + 0x00010001u + ((x >> 8) & kLowFields)) >> 8) & kLowFields;
}

// The two fields of a word holding only bytes 0 and 2, exchanged.
inline uint32_t SwapFields(uint32_t v) { return (v >> 16) | (v << 16); }

inline uint32_t CopyRGBPixel(const uint8_t* s, bool bgra)
{
    const uint32_t r = s[0], g = s[1], b = s[2];
    return bgra ? (0xFF000000u | (r << 16) | (g << 8) | b)
                : (0xFF000000u | (b << 16) | (g << 8) | r);
}

inline uint32_t BlendSoftPixel(uint32_t dst, uint32_t src, unsigned u, bool full)
{
    const uint32_t sa = full ? (src >> 24) : Div255(u * (src >> 24));
    const uint32_t ap = Div255((255 - sa) * (dst >> 24));
    // With s = 0 the colours keep their value: dst x 255 / 255.
    const uint32_t apc = sa ? ap : 255;
    const uint32_t rb = Div255Fields((src & kLowFields) * sa + (dst & kLowFields) * apc);
    const uint32_t g = Div255(((src >> 8) & 0xFF) * sa + ((dst >> 8) & 0xFF) * apc);
    return rb | (g << 8) | ((sa + ap) << 24);
}

// Form 0: short with u = 255 (s is the source alpha); 1: short; 2: long.
template <int Form>
inline uint32_t BlendDevicePixel(uint32_t dst, uint32_t src, unsigned u)
{
    const uint32_t sA = src >> 24;
    const uint32_t sa = Form == 0 ? sA : Form == 1 ? Div255(u * sA) : (u * sA + 1) >> 8;
    const uint32_t k = Div255((dst >> 24) * (255 - sa));
    const uint32_t kc = sa ? k : 255;
    const uint32_t rb = Div255Fields(SwapFields(src & kLowFields) * sa) +
                        Div255Fields((dst & kLowFields) * kc);
    const uint32_t g = Div255(((src >> 8) & 0xFF) * sa) + Div255(((dst >> 8) & 0xFF) * kc);
    return rb | (g << 8) | ((k + sa) << 24);
}

inline uint32_t FillPixel(uint32_t dst, uint32_t mulRB, uint32_t mulG, uint32_t a, uint32_t inv)
{
    const uint32_t ap = Div255(inv * (dst >> 24));
    const uint32_t rb = Div255Fields((dst & kLowFields) * ap + mulRB);
    const uint32_t g = Div255(((dst >> 8) & 0xFF) * ap + mulG);
    return rb | (g << 8) | ((a + ap) << 24);
}

CANVAS_CLONES void CopyRGBRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n, bool bgra)
{
    if (bgra) {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, CopyRGBPixel(s + j * 3, true));
    } else {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, CopyRGBPixel(s + j * 3, false));
    }
}

CANVAS_CLONES void BlendSoftRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n,
                                unsigned u)
{
    if (u == 255) {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, BlendSoftPixel(Load(d + j * 4), Load(s + j * 4), u, true));
    } else {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, BlendSoftPixel(Load(d + j * 4), Load(s + j * 4), u, false));
    }
}

CANVAS_CLONES void BlendDeviceRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n,
                                  unsigned u, bool longForm)
{
    if (longForm) {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, BlendDevicePixel<2>(Load(d + j * 4), Load(s + j * 4), u));
    } else if (u == 255) {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, BlendDevicePixel<0>(Load(d + j * 4), Load(s + j * 4), u));
    } else {
        for (int j = 0; j < n; ++j)
            Store(d + j * 4, BlendDevicePixel<1>(Load(d + j * 4), Load(s + j * 4), u));
    }
}

CANVAS_CLONES void FillRow(uint8_t* __restrict d, int n, uint32_t mulRB, uint32_t mulG,
                           uint32_t a, uint32_t inv)
{
    for (int j = 0; j < n; ++j)
        Store(d + j * 4, FillPixel(Load(d + j * 4), mulRB, mulG, a, inv));
}

} // namespace

void RowCopyRGB(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, bool bgra)
{
    if (step == 1) {
        CopyRGBRow(d, s, n, bgra);
        return;
    }
    for (int j = 0; j < n; ++j)
        Store(d + j * step * 4, CopyRGBPixel(s + j * 3, bgra));
}

void RowBlendSoft(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, unsigned u)
{
    if (step == 1) {
        BlendSoftRow(d, s, n, u);
        return;
    }
    for (int j = 0; j < n; ++j) {
        uint8_t* p = d + j * step * 4;
        Store(p, BlendSoftPixel(Load(p), Load(s + j * 4), u, false));
    }
}

void RowBlendDevice(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, unsigned u,
                    bool longForm)
{
    if (step == 1) {
        BlendDeviceRow(d, s, n, u, longForm);
        return;
    }
    for (int j = 0; j < n; ++j) {
        uint8_t* p = d + j * step * 4;
        const uint32_t src = Load(s + j * 4);
        Store(p, longForm ? BlendDevicePixel<2>(Load(p), src, u)
                          : BlendDevicePixel<1>(Load(p), src, u));
    }
}

void RowFillColor(uint8_t* d, std::ptrdiff_t step, int n, unsigned c0, unsigned c1,
                  unsigned c2, unsigned a)
{
    const uint32_t mulRB = (c0 * a) | ((c2 * a) << 16), mulG = c1 * a, inv = 255 - a;
    if (step == 1) {
        FillRow(d, n, mulRB, mulG, a, inv);
        return;
    }
    for (int j = 0; j < n; ++j) {
        uint8_t* p = d + j * step * 4;
        Store(p, FillPixel(Load(p), mulRB, mulG, a, inv));
    }
}

} // namespace CanvasBlit
