/*
 * Draws pictures and colour rectangles into a pool buffer of 4-byte pixels. A drawing call first
 * clips its rectangle against the logical page of the chosen orientation, then gives the clip and
 * a small row function to DrawRows, which walks source and destination. The short picture forms
 * are the long ones started at source point (0, 0). A null mBuffer is the shared sign for "draw
 * nothing", so calls before Initialize or after Destroy have no effect.
 */
#include "Canvas/CanvasLayer.h"

#include "Base/MemPool.h"
#include "Canvas/CanvasBlit.h"

#include <cstdio>
#include <cstring>

using namespace CanvasBlit;

namespace {
const char* const kPoolPath = "GeneralLibrary/Src/Canvas/CanvasLayer";
}

CanvasLayer::CanvasLayer()
    : mBuffer(nullptr), mPosX(0), mPosY(0), mWidth(0), mHeight(0), mVisible(1)
{
}

CanvasLayer::~CanvasLayer() {}

void CanvasLayer::Initialize(int x, int y, int width, int height)
{
    mPosX = x;
    mPosY = y;
    mWidth = width;
    mHeight = height;
    // Null first, so that a zero or negative size, which skips the allocation, ends in the same
    // reported state as a failed one. An earlier buffer is not freed here: Destroy has to come
    // between two calls.
    mBuffer = nullptr;
    if (width > 0 && height > 0)
        mBuffer = reinterpret_cast<unsigned char*>(MemPoolMalloc(
            static_cast<unsigned long>(width) * height * 4, kPoolPath, __LINE__));
    if (!mBuffer)
        printf("Assertion failed: %s\n", "mBuffer");
}

void CanvasLayer::InitFont() {}

void CanvasLayer::Destroy()
{
    mWidth = 0;
    mHeight = 0;
    // Clearing the pointer after the free makes a second Destroy harmless and stops later drawing
    // at the buffer test.
    if (mBuffer) {
        MemPoolFree(mBuffer, kPoolPath, __LINE__);
        mBuffer = nullptr;
    }
}

void CanvasLayer::Clear()
{
    if (mBuffer)
        memset(mBuffer, 0, static_cast<size_t>(mWidth) * mHeight * 4);
}

void CanvasLayer::SetVisible(int visible) { mVisible = visible; }

// The tests run left to right and stop at the first failure: LogicalExtent must fill lw and lh
// before ClipPicture reads them. For a 1280 x 720 layer in orientation 1 the picture is clipped to
// 720 x 1280. The clip may be used only when the result is true.
bool CanvasLayer::ClipToLayer(int x, int y, int sourceX, int sourceY, int width, int height,
                              const unsigned char* pixels, int sourceWidth, int sourceHeight,
                              int orientation, Clip* clip) const
{
    int lw, lh;
    return mBuffer && pixels && LogicalExtent(orientation, mWidth, mHeight, &lw, &lh) &&
           ClipPicture(x, y, sourceX, sourceY, width, height, sourceWidth, sourceHeight, lw, lh,
                       clip);
}

void CanvasLayer::Draw_Image_RGBA8888(int x, int y, int width, int height,
                                      const unsigned char* pixels, int sourceWidth,
                                      int sourceHeight, float alpha, int orientation)
{
    Draw_Image_RGBA8888(x, y, 0, 0, width, height, pixels, sourceWidth, sourceHeight, alpha,
                        orientation);
}

void CanvasLayer::Draw_Image_RGBA8888(int x, int y, int sourceX, int sourceY, int width,
                                      int height, const unsigned char* pixels, int sourceWidth,
                                      int sourceHeight, float alpha, int orientation)
{
    Clip c;
    if (alpha == 0.0f || !ClipToLayer(x, y, sourceX, sourceY, width, height, pixels, sourceWidth,
                                      sourceHeight, orientation, &c))
        return;
    // alpha is 0..1 here, hence the scale of 255; FillColorRect passes a scale of 1 because its
    // alpha already runs 0..255.
    const unsigned u = AlphaToByte(alpha, 255.0f);
    DrawRows(mBuffer, mWidth, mHeight, orientation, c, pixels, 4, sourceWidth, true,
             [u](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                 RowBlendSoft(d, step, s, n, u);
             });
}

void CanvasLayer::Draw_Image_RGB888(int x, int y, const unsigned char* pixels, int sourceWidth,
                                    int sourceHeight, int orientation)
{
    // A width and height of -1 mean no limit, so the picture is cut only by its own size and the
    // layer's edges.
    Draw_Image_RGB888(x, y, 0, 0, -1, -1, pixels, sourceWidth, sourceHeight, orientation);
}

void CanvasLayer::Draw_Image_RGB888(int x, int y, int sourceX, int sourceY, int width,
                                    int height, const unsigned char* pixels, int sourceWidth,
                                    int sourceHeight, int orientation)
{
    Clip c;
    if (!ClipToLayer(x, y, sourceX, sourceY, width, height, pixels, sourceWidth, sourceHeight,
                     orientation, &c))
        return;
    // Three bytes per source pixel; the false given to RowCopyRGB keeps the R, G, B order, where
    // the device layers pass true.
    DrawRows(mBuffer, mWidth, mHeight, orientation, c, pixels, 3, sourceWidth, true,
             [](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                 RowCopyRGB(d, step, s, n, false);
             });
}

void CanvasLayer::Draw_Image_RGB565(int, int, const unsigned char*, int, int, int)
{
    printf("Assertion failed: %s\n", "FALSE");
}

void CanvasLayer::DrawString(int, int, const std::string&, int) {}

void CanvasLayer::Draw_Image_WithColor(int x, int y, int width, int height, unsigned char r,
                                       unsigned char g, unsigned char b, float alpha,
                                       int straight)
{
    FillColorRect(x, y, width, height, r, g, b, alpha, straight);
}

void CanvasLayer::FillColorRect(int x, int y, int width, int height, unsigned char c0,
                                unsigned char c1, unsigned char c2, float alpha, int straight)
{
    const int orientation = straight ? 0 : 1;
    int lw, lh;
    Clip c;
    // The converted byte is tested rather than the float, so an alpha that converts to 0 also ends
    // the call before any clipping.
    const unsigned a = AlphaToByte(alpha, 1.0f);
    if (!mBuffer || a == 0 || !LogicalExtent(orientation, mWidth, mHeight, &lw, &lh) ||
        !ClipRect(x, y, width, height, lw, lh, &c))
        return;
    // The source is unused: the rows only need the destination.
    DrawRows(mBuffer, mWidth, mHeight, orientation, c, mBuffer, 0, 0, false,
             [=](uint8_t* d, std::ptrdiff_t step, const uint8_t*, int n) {
                 RowFillColor(d, step, n, c0, c1, c2, a);
             });
}

// This class keeps no second buffer, so a caller must be ready for null.
unsigned char* CanvasLayer::GetOffScreenBuffer() { return nullptr; }
