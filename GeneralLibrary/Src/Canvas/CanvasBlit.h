// Shared machinery of the canvas blits: clipping of a source picture against a layer in one of
// the four orientations, and the per-row pixel kernels that the software and device layers use.
// The kernels use integer arithmetic only; the contiguous case (orientation 0), the one that
// matters for speed, runs on SIMD vectors.
#pragma once
#include <cstddef>
#include <cstdint>

namespace CanvasBlit {

// x * y / 255 for products up to 65025 (and any x up to 65534), exactly as integer division,
// without a division: equal to gColorBlendTable[i * 256 + j] for i * j.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// Alpha factor on the 0..255 scale from a float meant to lie in 0..1: truncation, with values
// outside the range (and NaN) held inside it so the integer arithmetic stays in bounds.
inline unsigned AlphaToByte(float alpha, float scale)
{
    float v = alpha * scale;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned>(v);
}

// Where the clipped part of a picture goes.
struct Clip {
    int startCol = 0;         // first logical column drawn
    int startRow = 0;         // first logical row drawn
    int cols = 0;             // columns drawn
    int rows = 0;             // rows drawn
    std::ptrdiff_t srcOffset = 0;   // first source pixel, in pixels from the picture start
};

// Clips a sourceWidth x sourceHeight picture placed at logical (x, y) on a logical extent of
// lw x lh. reqW / reqH (negative: none) limit the counts as the forms with a width and height
// do; (srcX, srcY) is the point inside the picture where drawing starts. The counts never run
// past the picture's own right or bottom edge. False when nothing is to be drawn.
bool ClipPicture(int x, int y, int srcX, int srcY, int reqW, int reqH, int sourceWidth,
                 int sourceHeight, int lw, int lh, Clip* out);

// Clips a w x h rectangle at logical (x, y) to a logical extent of lw x lh.
bool ClipRect(int x, int y, int w, int h, int lw, int lh, Clip* out);

// The logical extent of a layer of width x height in an orientation; false for an
// orientation outside 0..3.
bool LogicalExtent(int orientation, int width, int height, int* lw, int* lh);

// The buffer address of logical point (col, row) and the step, in pixels, from one logical
// column to the next, for a layer of width x height in an orientation.
inline std::ptrdiff_t MapPoint(int orientation, int width, int height, int col, int row,
                               std::ptrdiff_t* step)
{
    switch (orientation) {
    case 1:
        *step = width;
        return static_cast<std::ptrdiff_t>(col) * width + (width - 1 - row);
    case 2:
        *step = -1;
        return static_cast<std::ptrdiff_t>(height - 1 - row) * width + (width - 1 - col);
    case 3:
        *step = -static_cast<std::ptrdiff_t>(width);
        return static_cast<std::ptrdiff_t>(height - 1 - col) * width + row;
    default:
        *step = 1;
        return static_cast<std::ptrdiff_t>(row) * width + col;
    }
}

// ---- per-row kernels: n pixels, the destination `step` pixels apart ------------------------
// The contiguous rows (step 1) run on the widest vector unit the processor has; every kernel
// gives exactly the results of the blend table.

// Opaque copy of R, G, B source pixels; `bgra` stores B, G, R, A (the device layers), else
// R, G, B, A (the software layer).
void RowCopyRGB(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, bool bgra);

// The software layer's blend of R, G, B, A source pixels into R, G, B, A:
// s = u x sourceA / 255; A' = (255 - s) x dA / 255; colour = (s x src + dst x A') / 255;
// alpha = s + A'; s = 0 leaves the pixel.
void RowBlendSoft(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, unsigned u);

// The device layers' blend of R, G, B, A source pixels into B, G, R, A: the effective source
// alpha s (short form u x sourceA / 255, long form (u x sourceA + 1) >> 8), then with
// T[i][j] = i x j / 255: k = T[dA][255 - s]; colour = T[s][src] + T[dst][k]; alpha = k + s;
// s = 0 leaves the pixel.
void RowBlendDevice(uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n, unsigned u,
                    bool longForm);

// RowCopyRGB and RowBlendDevice (step 1) over `rows` rows, the destination rows dStride
// bytes apart and the source rows sStride bytes apart: one call for a picture drawn upright.
void RectCopyRGB(uint8_t* d, std::ptrdiff_t dStride, const uint8_t* s, std::ptrdiff_t sStride,
                 int rows, int n, bool bgra);
void RectBlendDevice(uint8_t* d, std::ptrdiff_t dStride, const uint8_t* s,
                     std::ptrdiff_t sStride, int rows, int n, unsigned u, bool longForm);

// A colour laid over n pixels with coverage a (1..255): A' = (255 - a) x dA / 255;
// colour = (dst x A' + c x a) / 255; alpha = a + A'. c0..c2 are the colour bytes in the
// destination's own byte order.
void RowFillColor(uint8_t* d, std::ptrdiff_t step, int n, unsigned c0, unsigned c1,
                  unsigned c2, unsigned a);

} // namespace CanvasBlit

namespace CanvasBlit {

// Reports a destination address outside the layer (a fatal internal error: clipping keeps it
// from happening).
[[noreturn]] void DestinationOutside();

// The clipped area's first destination pixel on an upright (orientation 0) layer of `width`
// pixels a row.
inline uint8_t* UprightStart(uint8_t* buffer, int width, const Clip& c)
{
    return buffer + (static_cast<std::ptrdiff_t>(c.startRow) * width + c.startCol) * 4;
}

// Whether the clipped area lies inside an upright layer of width x height.
inline bool UprightInside(int width, int height, const Clip& c)
{
    const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(width) * height;
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(c.startRow) * width + c.startCol;
    const std::ptrdiff_t last = first + static_cast<std::ptrdiff_t>(c.rows - 1) * width + c.cols - 1;
    return first >= 0 && last < end;
}

// Runs a row kernel over the clipped area: fn(dest, step, source, count) once per row. The
// source rows advance by sourceWidth pixels of pixelBytes bytes. With `guard` the last address
// of every row is checked against the end of the buffer before the row is written.
template <class RowFn>
inline void DrawRows(uint8_t* buffer, int width, int height, int orientation, const Clip& c,
                     const uint8_t* source, int pixelBytes, int sourceWidth, bool guard, RowFn fn)
{
    const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(width) * height;
    const uint8_t* s = source + c.srcOffset * pixelBytes;
    for (int i = 0; i < c.rows; ++i) {
        std::ptrdiff_t step;
        std::ptrdiff_t first = MapPoint(orientation, width, height, c.startCol, c.startRow + i,
                                        &step);
        if (guard) {
            std::ptrdiff_t last = first + (c.cols - 1) * step;
            if (first >= end || last >= end || first < 0 || last < 0)
                DestinationOutside();
        }
        fn(buffer + first * 4, step, s, c.cols);
        s += static_cast<std::ptrdiff_t>(sourceWidth) * pixelBytes;
    }
}

} // namespace CanvasBlit
