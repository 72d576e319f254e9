// This file is compiled once per SIMD target by Highway (it includes itself through
// hwy/foreach_target.h); the parts outside the per-target namespace are kept to one pass.
#ifndef CANVAS_BLIT_ONCE
#define CANVAS_BLIT_ONCE
#include "Canvas/CanvasBlit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The kernels read and write pixels as little-endian 32-bit words (both the device and the
// host are little-endian).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words assume little-endian");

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

} // namespace CanvasBlit

// ---- pixel kernels ---------------------------------------------------------------------------
// Pixels are handled as 32-bit words; the two channels in bytes 0 and 2 are multiplied together
// as two 16-bit fields of one word (every product and sum stays below 65536, so the fields never
// carry into each other). The vector kernels below do the same in 16-bit lanes, so both give the
// same bytes; the scalar forms also finish the pixels left over after the last whole vector.

namespace CanvasBlit {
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

} // namespace
} // namespace CanvasBlit

#endif // CANVAS_BLIT_ONCE

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Canvas/CanvasBlit.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace CanvasBlit {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The vector kernels work on whole vectors of pixels as 16-bit lanes, two a pixel: bytes 0
// and 2 in the low halves of the lanes ("even" channels), bytes 1 and 3 in the high halves
// ("odd" channels, alpha in the pixel's second lane). Every alpha factor is copied into both
// lanes of its pixel, so all products are 16-bit. Each row runs first with the widest vectors,
// then with four-pixel ones, then pixel by pixel, so short rows (thumbnails, buttons) stay on
// vectors too. The one-lane fallback target (a processor without any vector unit Highway can
// use) runs pixel by pixel.

// x / 255 for x up to 65535 in every lane, as the scalar Div255: x * 0x8081 >> 23.
template <class D16>
HWY_INLINE hn::Vec<D16> VDiv255(D16 d16, hn::Vec<D16> x)
{
    return hn::ShiftRight<7>(hn::MulHigh(x, hn::Set(d16, 0x8081)));
}

// The alpha byte of each pixel, in both of its lanes.
template <class D16, class V32>
HWY_INLINE hn::Vec<D16> AlphaBoth(D16 d16, V32 px)
{
    const auto a = hn::ShiftRight<24>(px);
    return hn::BitCast(d16, hn::Or(a, hn::ShiftLeft<16>(a)));
}

// Stores the colour bytes from the even and odd channel lanes, with alpha (given in both lanes
// of each pixel) in byte 3.
template <class D16>
HWY_INLINE void StorePixels(D16, hn::Vec<D16> even, hn::Vec<D16> odd, hn::Vec<D16> alpha,
                            uint8_t* p)
{
    const hn::Repartition<uint8_t, D16> d8;
    const auto out = hn::Or(even, hn::ShiftLeft<8>(hn::OddEven(alpha, odd)));
    hn::StoreU(hn::BitCast(d8, out), d8, p);
}

template <class D32>
HWY_INLINE hn::Vec<D32> LoadPixels(D32 d32, const uint8_t* p)
{
    const hn::Repartition<uint8_t, D32> d8;
    return hn::BitCast(d32, hn::LoadU(d8, p));
}

template <class D8>
HWY_INLINE int CopyRGBSpan(D8 d8, uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s,
                           int j, int n, bool bgra)
{
    const int N = static_cast<int>(hn::Lanes(d8));
    const auto opaque = hn::Set(d8, 0xFF);
    for (; j + N <= n; j += N) {
        hn::Vec<D8> r, g, b;
        hn::LoadInterleaved3(d8, s + j * 3, r, g, b);
        if (bgra)
            hn::StoreInterleaved4(b, g, r, opaque, d8, d + j * 4);
        else
            hn::StoreInterleaved4(r, g, b, opaque, d8, d + j * 4);
    }
    return j;
}

#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
// On x86 the byte shuffle is cheaper than the interleaved loads: four pixels' 12 bytes are
// loaded as one 16-byte block and spread to 16 (the alpha bytes then set), each block of the
// vector from its own place. A block reads 4 bytes past its pixels, so the loops stop while
// the row still has those bytes.
HWY_INLINE int CopyRGBBlocks(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int j, int n,
                             bool bgra)
{
    alignas(16) static const uint8_t kToBGRA[16] = {2, 1, 0, 0, 5, 4, 3, 0,
                                                    8, 7, 6, 0, 11, 10, 9, 0};
    alignas(16) static const uint8_t kToRGBA[16] = {0, 1, 2, 0, 3, 4, 5, 0,
                                                    6, 7, 8, 0, 9, 10, 11, 0};
    const hn::Full128<uint8_t> d128;
    const hn::Full128<uint32_t> d128w;
    const auto index128 = hn::Load(d128, bgra ? kToBGRA : kToRGBA);
    const auto alpha128 = hn::BitCast(d128, hn::Set(d128w, 0xFF000000u));
#if HWY_TARGET <= HWY_AVX2
    const hn::Full256<uint8_t> d256;
    const auto index256 = hn::Combine(d256, index128, index128);
    const auto alpha256 = hn::Combine(d256, alpha128, alpha128);
    for (; j + 10 <= n; j += 8) {
        const auto px = hn::Combine(d256, hn::LoadU(d128, s + j * 3 + 12), hn::LoadU(d128, s + j * 3));
        hn::StoreU(hn::Or(hn::TableLookupBytes(px, index256), alpha256), d256, d + j * 4);
    }
#endif
    for (; j + 6 <= n; j += 4) {
        const auto px = hn::LoadU(d128, s + j * 3);
        hn::StoreU(hn::Or(hn::TableLookupBytes(px, index128), alpha128), d128, d + j * 4);
    }
    // The last four pixels from the block that ends with the row (written again where they
    // overlap pixels already done: the same bytes); a fifth one left before them alone.
    if (j < n && n >= 6) {
        for (; j < n - 4; ++j)
            Store(d + j * 4, CopyRGBPixel(s + j * 3, bgra));
        const auto shifted = hn::Add(index128, hn::Set(d128, 4));
        const auto px = hn::LoadU(d128, s + n * 3 - 16);
        hn::StoreU(hn::Or(hn::TableLookupBytes(px, shifted), alpha128), d128, d + (n - 4) * 4);
        j = n;
    }
    return j;
}
#endif

HWY_INLINE void CopyRGBPixels(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n,
                              bool bgra)
{
    int j = 0;
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
    j = CopyRGBBlocks(d, s, 0, n, bgra);
#elif HWY_TARGET != HWY_SCALAR
    j = CopyRGBSpan(hn::ScalableTag<uint8_t>(), d, s, 0, n, bgra);
    j = CopyRGBSpan(hn::CappedTag<uint8_t, 16>(), d, s, j, n, bgra);
#endif
    for (; j < n; ++j)
        Store(d + j * 4, CopyRGBPixel(s + j * 3, bgra));
}

void CopyRGBRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, bool bgra)
{
    CopyRGBPixels(d, s, n, bgra);
}

void CopyRGBRect(uint8_t* HWY_RESTRICT d, std::ptrdiff_t dStride, const uint8_t* HWY_RESTRICT s,
                 std::ptrdiff_t sStride, int rows, int n, bool bgra)
{
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride)
        CopyRGBPixels(d, s, n, bgra);
}

template <bool Full, class D32>
HWY_INLINE int BlendSoftSpan(D32 d32, uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s,
                             int j, int n, unsigned u)
{
    const hn::Repartition<uint16_t, D32> d16;
    const int N = static_cast<int>(hn::Lanes(d32));
    const auto k255 = hn::Set(d16, 255), vu = hn::Set(d16, static_cast<uint16_t>(u));
    const auto low = hn::Set(d16, 0xFF), zero = hn::Zero(d16);
    for (; j + N <= n; j += N) {
        const auto src = LoadPixels(d32, s + j * 4), dst = LoadPixels(d32, d + j * 4);
        auto sa = AlphaBoth(d16, src);
        if (!Full)
            sa = VDiv255(d16, hn::Mul(vu, sa));
        // Wholly transparent pixels leave the destination; wholly opaque ones replace it.
        if (hn::AllTrue(d16, hn::Eq(sa, zero)))
            continue;
        if (hn::AllTrue(d16, hn::Eq(sa, k255))) {
            hn::StoreU(hn::BitCast(hn::Repartition<uint8_t, D32>(), src),
                       hn::Repartition<uint8_t, D32>(), d + j * 4);
            continue;
        }
        const auto ap = VDiv255(d16, hn::Mul(hn::Sub(k255, sa), AlphaBoth(d16, dst)));
        const auto apc = hn::IfThenElse(hn::Eq(sa, zero), k255, ap);
        const auto s16 = hn::BitCast(d16, src), d16v = hn::BitCast(d16, dst);
        const auto even = VDiv255(d16, hn::Add(hn::Mul(hn::And(s16, low), sa),
                                               hn::Mul(hn::And(d16v, low), apc)));
        const auto odd = VDiv255(d16, hn::Add(hn::Mul(hn::ShiftRight<8>(s16), sa),
                                              hn::Mul(hn::ShiftRight<8>(d16v), apc)));
        StorePixels(d16, even, odd, hn::Add(sa, ap), d + j * 4);
    }
    return j;
}

template <bool Full>
HWY_INLINE int BlendSoftSpans(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n,
                              unsigned u)
{
    const int j = BlendSoftSpan<Full>(hn::ScalableTag<uint32_t>(), d, s, 0, n, u);
    return BlendSoftSpan<Full>(hn::CappedTag<uint32_t, 4>(), d, s, j, n, u);
}

void BlendSoftRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, unsigned u)
{
    int j = 0;
#if HWY_TARGET != HWY_SCALAR
    j = u == 255 ? BlendSoftSpans<true>(d, s, n, u) : BlendSoftSpans<false>(d, s, n, u);
#endif
    for (; j < n; ++j)
        Store(d + j * 4, BlendSoftPixel(Load(d + j * 4), Load(s + j * 4), u, u == 255));
}

template <int Form, class D32>
HWY_INLINE int BlendDeviceSpan(D32 d32, uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s,
                               int j, int n, unsigned u)
{
    const hn::Repartition<uint16_t, D32> d16;
    const int N = static_cast<int>(hn::Lanes(d32));
    const auto k255 = hn::Set(d16, 255), vu = hn::Set(d16, static_cast<uint16_t>(u));
    const auto low = hn::Set(d16, 0xFF), zero = hn::Zero(d16), one = hn::Set(d16, 1);
    for (; j + N <= n; j += N) {
        const auto src = LoadPixels(d32, s + j * 4), dst = LoadPixels(d32, d + j * 4);
        const auto sA = AlphaBoth(d16, src);
        const auto sa = Form == 0   ? sA
                        : Form == 1 ? VDiv255(d16, hn::Mul(vu, sA))
                                    : hn::ShiftRight<8>(hn::Add(hn::Mul(vu, sA), one));
        // Wholly transparent pixels leave the destination; wholly opaque ones replace it
        // (k = 0): both common in pictures of buttons and icons, and cheaper on their own.
        if (hn::AllTrue(d16, hn::Eq(sa, zero)))
            continue;
        // The source is R, G, B, A and the destination B, G, R, A: bytes 0 and 2 exchanged.
        const auto sSwap = hn::BitCast(d16, hn::RotateRight<16>(src));
        const auto s16 = hn::BitCast(d16, src);
        if (hn::AllTrue(d16, hn::Eq(sa, k255))) {
            StorePixels(d16, hn::And(sSwap, low), hn::ShiftRight<8>(s16), k255, d + j * 4);
            continue;
        }
        const auto k = VDiv255(d16, hn::Mul(AlphaBoth(d16, dst), hn::Sub(k255, sa)));
        const auto kc = hn::IfThenElse(hn::Eq(sa, zero), k255, k);
        const auto d16v = hn::BitCast(d16, dst);
        const auto even = hn::Add(VDiv255(d16, hn::Mul(hn::And(sSwap, low), sa)),
                                  VDiv255(d16, hn::Mul(hn::And(d16v, low), kc)));
        const auto odd = hn::Add(VDiv255(d16, hn::Mul(hn::ShiftRight<8>(s16), sa)),
                                 VDiv255(d16, hn::Mul(hn::ShiftRight<8>(d16v), kc)));
        StorePixels(d16, even, odd, hn::Add(k, sa), d + j * 4);
    }
    return j;
}

template <int Form>
HWY_INLINE void BlendDeviceForm(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n,
                                unsigned u)
{
    int j = 0;
#if HWY_TARGET != HWY_SCALAR
    j = BlendDeviceSpan<Form>(hn::ScalableTag<uint32_t>(), d, s, 0, n, u);
    j = BlendDeviceSpan<Form>(hn::CappedTag<uint32_t, 4>(), d, s, j, n, u);
#endif
    for (; j < n; ++j)
        Store(d + j * 4, BlendDevicePixel<Form>(Load(d + j * 4), Load(s + j * 4), u));
}

void BlendDeviceRect(uint8_t* HWY_RESTRICT d, std::ptrdiff_t dStride,
                     const uint8_t* HWY_RESTRICT s, std::ptrdiff_t sStride, int rows, int n,
                     unsigned u, bool longForm)
{
    for (int r = 0; r < rows; ++r, d += dStride, s += sStride) {
        if (longForm)
            BlendDeviceForm<2>(d, s, n, u);
        else if (u == 255)
            BlendDeviceForm<0>(d, s, n, u);
        else
            BlendDeviceForm<1>(d, s, n, u);
    }
}

void BlendDeviceRow(uint8_t* HWY_RESTRICT d, const uint8_t* HWY_RESTRICT s, int n, unsigned u,
                    bool longForm)
{
    BlendDeviceRect(d, 0, s, 0, 1, n, u, longForm);
}

template <class D32>
HWY_INLINE int FillSpan(D32 d32, uint8_t* HWY_RESTRICT d, int j, int n, uint32_t mulRB,
                        uint32_t mulG, uint32_t a, uint32_t inv)
{
    const hn::Repartition<uint16_t, D32> d16;
    const int N = static_cast<int>(hn::Lanes(d32));
    const auto vinv = hn::Set(d16, static_cast<uint16_t>(inv));
    const auto va = hn::Set(d16, static_cast<uint16_t>(a));
    const auto even0 = hn::BitCast(d16, hn::Set(d32, mulRB));
    const auto odd0 = hn::BitCast(d16, hn::Set(d32, mulG));
    const auto low = hn::Set(d16, 0xFF);
    for (; j + N <= n; j += N) {
        const auto dst = LoadPixels(d32, d + j * 4);
        const auto ap = VDiv255(d16, hn::Mul(vinv, AlphaBoth(d16, dst)));
        const auto d16v = hn::BitCast(d16, dst);
        const auto even = VDiv255(d16, hn::Add(hn::Mul(hn::And(d16v, low), ap), even0));
        const auto odd = VDiv255(d16, hn::Add(hn::Mul(hn::ShiftRight<8>(d16v), ap), odd0));
        StorePixels(d16, even, odd, hn::Add(va, ap), d + j * 4);
    }
    return j;
}

void FillRow(uint8_t* HWY_RESTRICT d, int n, uint32_t mulRB, uint32_t mulG, uint32_t a,
             uint32_t inv)
{
    int j = 0;
#if HWY_TARGET != HWY_SCALAR
    j = FillSpan(hn::ScalableTag<uint32_t>(), d, 0, n, mulRB, mulG, a, inv);
    j = FillSpan(hn::CappedTag<uint32_t, 4>(), d, j, n, mulRB, mulG, a, inv);
#endif
    for (; j < n; ++j)
        Store(d + j * 4, FillPixel(Load(d + j * 4), mulRB, mulG, a, inv));
}

} // namespace HWY_NAMESPACE
} // namespace CanvasBlit
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace CanvasBlit {

// The contiguous rows run on the best target the processor has, chosen at the first call
// (on the device's ARM: NEON).
HWY_EXPORT(CopyRGBRow);
HWY_EXPORT(CopyRGBRect);
HWY_EXPORT(BlendSoftRow);
HWY_EXPORT(BlendDeviceRow);
HWY_EXPORT(BlendDeviceRect);
HWY_EXPORT(FillRow);

void RowCopyRGB(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, bool bgra)
{
    if (step == 1) {
        HWY_DYNAMIC_DISPATCH(CopyRGBRow)(d, s, n, bgra);
        return;
    }
    for (int j = 0; j < n; ++j)
        Store(d + j * step * 4, CopyRGBPixel(s + j * 3, bgra));
}

void RectCopyRGB(uint8_t* d, std::ptrdiff_t dStride, const uint8_t* s, std::ptrdiff_t sStride,
                 int rows, int n, bool bgra)
{
    HWY_DYNAMIC_DISPATCH(CopyRGBRect)(d, dStride, s, sStride, rows, n, bgra);
}

void RectBlendDevice(uint8_t* d, std::ptrdiff_t dStride, const uint8_t* s,
                     std::ptrdiff_t sStride, int rows, int n, unsigned u, bool longForm)
{
    HWY_DYNAMIC_DISPATCH(BlendDeviceRect)(d, dStride, s, sStride, rows, n, u, longForm);
}

void RowBlendSoft(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, unsigned u)
{
    if (step == 1) {
        HWY_DYNAMIC_DISPATCH(BlendSoftRow)(d, s, n, u);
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
        HWY_DYNAMIC_DISPATCH(BlendDeviceRow)(d, s, n, u, longForm);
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
        HWY_DYNAMIC_DISPATCH(FillRow)(d, n, mulRB, mulG, a, inv);
        return;
    }
    for (int j = 0; j < n; ++j) {
        uint8_t* p = d + j * step * 4;
        Store(p, FillPixel(Load(p), mulRB, mulG, a, inv));
    }
}

} // namespace CanvasBlit
#endif // HWY_ONCE
