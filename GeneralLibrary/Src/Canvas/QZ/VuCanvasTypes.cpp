/*
 * Gives the device layers their display plane and their drawing in the display's byte order.
 * Initialize creates the display object, then a plane of the format the layer type calls for, and
 * Destroy undoes this in reverse. The public picture methods are thin forms of BlendRGBA8888 and
 * CopyRGB888, which share the base class's clipping and treat upright drawing apart from the
 * turned orientations. The software buffer mBuffer is neither taken nor freed here; that is left
 * to derived layers.
 */
#include "Canvas/QZ/VuCanvasTypes.h"

#include "Base/MemPool.h"
#include "Canvas/CanvasBlit.h"

#include <BaseUtils.h>

#include <cstring>
#include <new>

using namespace CanvasBlit;
using namespace Tovrel::Ondra;

namespace {
const char* const kPath = "GeneralLibrary/Src/Canvas/QZ/VuCanvasTypes";
}

// The invalid handle and the null pointers mark what has not been taken yet; Destroy and
// SetVisible test them, so both may be called before Initialize.
VuCanvasLayer::VuCanvasLayer(EVuCanvasLayerType type)
    : mLayerType(type), mDisplayHandle(kInvalidDisplayHandle), mDisplayMPI(nullptr),
      mOffScreenBuffer(nullptr)
{
}

VuCanvasLayer::~VuCanvasLayer() {}

// path and line come from the caller, so the pool and the assertion name the layer that asked for
// the display object. An existing object is not released, so DeleteDisplay has to come before a
// second call.
void VuCanvasLayer::CreateDisplay(const char* path, int line)
{
    void* block = MemPoolMalloc(sizeof(CDisplayMPI), path, line);
    mDisplayMPI = block ? new (block) CDisplayMPI() : nullptr;
    if (!mDisplayMPI)
        BaseUtils::Assert("mDisplayMPI", path, line, __PRETTY_FUNCTION__);
}

void VuCanvasLayer::DeleteDisplay(const char* path, int line)
{
    if (mDisplayMPI) {
        // The object was built in place in a pool block, so its destructor is called by hand
        // before the block goes back. The null afterwards makes a repeated call do nothing.
        mDisplayMPI->~CDisplayMPI();
        MemPoolFree(mDisplayMPI, path, line);
        mDisplayMPI = nullptr;
    }
}

void VuCanvasLayer::Initialize(int x, int y, int width, int height)
{
    CreateDisplay(kPath, __LINE__);
    (void)mDisplayMPI->GetNumberOfScreens();
    mPosX = x;
    mPosY = y;
    mWidth = width;
    mHeight = height;
    if (mLayerType == eVCLT_ARGB8888) {
        // CreateHandle takes the height before the width: a 1280 x 720 layer passes 720, 1280. The
        // casts keep 16 bits, so both sides must lie in 0..65535.
        mDisplayHandle = mDisplayMPI->CreateHandle(static_cast<U16>(height),
                                                   static_cast<U16>(width),
                                                   kPixelFormatARGB8888, nullptr);
        // The handle must be checked here, since Register and SetAlpha below both use it.
        VU_CANVAS_ASSERT(mDisplayHandle != kInvalidDisplayHandle, kPath);
        mDisplayMPI->Register(mDisplayHandle, static_cast<S16>(x), static_cast<S16>(y),
                              eVCLT_ARGB8888, kDisplayScreenAllScreens);
        mDisplayMPI->SetAlpha(mDisplayHandle, 100, true);
    } else if (mLayerType == eVCLT_YUV420) {
        mDisplayHandle = mDisplayMPI->CreateHandle(static_cast<U16>(height),
                                                   static_cast<U16>(width),
                                                   kPixelFormatYUV420, nullptr);
        VU_CANVAS_ASSERT(mDisplayHandle != kInvalidDisplayHandle, kPath);
        mDisplayMPI->Register(mDisplayHandle, static_cast<S16>(x), static_cast<S16>(y),
                              eVCLT_YUV420, kDisplayScreenAllScreens);
        mDisplayMPI->SetAlpha(mDisplayHandle, 100, true);
        // A new YUV plane is cleared at once, whereas an RGBA plane gets its pixels from the
        // renderer. The sizes are read back from the display because its pitch can be larger than
        // the width asked for.
        ClearYV12Buffer(mDisplayMPI->GetBuffer(mDisplayHandle),
                        mDisplayMPI->GetPitch(mDisplayHandle),
                        mDisplayMPI->GetWidth(mDisplayHandle),
                        mDisplayMPI->GetHeight(mDisplayHandle));
    } else {
        // Other types have no plane to create here; the OpenGL layer replaces Initialize and so
        // does not come this way.
        VU_CANVAS_ASSERT((0), kPath);
    }
}

void VuCanvasLayer::Destroy()
{
    // The plane is taken off the screens before its handle is destroyed. A layer that borrows its
    // plane sets the handle to invalid beforehand, which skips both calls.
    if (mDisplayHandle != kInvalidDisplayHandle && mDisplayMPI) {
        mDisplayMPI->UnRegister(mDisplayHandle, kDisplayScreenAllScreens);
        mDisplayMPI->DestroyHandle(mDisplayHandle, true);
    }
    mDisplayHandle = kInvalidDisplayHandle;
    // Has to follow the two calls above, which go through the display object.
    DeleteDisplay(kPath, __LINE__);
    if (mOffScreenBuffer) {
        MemPoolFree(mOffScreenBuffer, kPath, __LINE__);
        mOffScreenBuffer = nullptr;
    }
}

void VuCanvasLayer::SetVisible(int visible)
{
    // The flag is kept even without a plane. When there is one, the stored position and size go
    // along with it, so a change made by setPosition, which only sets the fields, is passed on to
    // the plane here.
    mVisible = visible;
    if (mDisplayMPI && mDisplayHandle != kInvalidDisplayHandle)
        mDisplayMPI->SetWindowPosition(mDisplayHandle, static_cast<S16>(mPosX),
                                       static_cast<S16>(mPosY), static_cast<U16>(mWidth),
                                       static_cast<U16>(mHeight),
                                       static_cast<U8>(visible) != 0);
}

// Both public RGBA8888 forms end here; longForm tells the blend routines which one was called. An
// alpha of exactly 0 or an empty clip returns before any pixel is touched.
void VuCanvasLayer::BlendRGBA8888(int x, int y, int sourceX, int sourceY, int width,
                                  int height, const unsigned char* pixels, int sourceWidth,
                                  int sourceHeight, float alpha, int orientation, bool longForm)
{
    Clip c;
    if (alpha == 0.0f || !ClipToLayer(x, y, sourceX, sourceY, width, height, pixels, sourceWidth,
                                      sourceHeight, orientation, &c))
        return;
    const unsigned u = AlphaToByte(alpha, 255.0f);
    // Upright rows lie one after another in the buffer, so the whole rectangle goes out in one
    // call with a byte stride for each side, such as 1280 * 4 = 5120 for a 1280-wide layer.
    // c.srcOffset counts pixels, hence the factor of 4.
    if (orientation == 0) {
        RectBlendDevice(UprightStart(mBuffer, mWidth, c), static_cast<std::ptrdiff_t>(mWidth) * 4,
                        pixels + c.srcOffset * 4, static_cast<std::ptrdiff_t>(sourceWidth) * 4,
                        c.rows, c.cols, u, longForm);
        return;
    }
    // In a turned orientation neighbouring source pixels are not neighbours in the buffer: in
    // orientation 1 they land one buffer row apart, in orientation 2 they run backwards. The row
    // function therefore gets a step.
    DrawRows(mBuffer, mWidth, mHeight, orientation, c, pixels, 4, sourceWidth, false,
             [u, longForm](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                 RowBlendDevice(d, step, s, n, u, longForm);
             });
}

void VuCanvasLayer::Draw_Image_RGBA8888(int x, int y, int width, int height,
                                        const unsigned char* pixels, int sourceWidth,
                                        int sourceHeight, float alpha, int orientation)
{
    BlendRGBA8888(x, y, 0, 0, width, height, pixels, sourceWidth, sourceHeight, alpha,
                  orientation, false);
}

void VuCanvasLayer::Draw_Image_RGBA8888(int x, int y, int sourceX, int sourceY, int width,
                                        int height, const unsigned char* pixels,
                                        int sourceWidth, int sourceHeight, float alpha,
                                        int orientation)
{
    BlendRGBA8888(x, y, sourceX, sourceY, width, height, pixels, sourceWidth, sourceHeight,
                  alpha, orientation, true);
}

// Shared by the RGB888 forms of the device layers; guard chooses whether the destination is
// checked before writing. A negative width or height means no limit.
void VuCanvasLayer::CopyRGB888(int x, int y, int sourceX, int sourceY, int width, int height,
                               const unsigned char* pixels, int sourceWidth, int sourceHeight,
                               int orientation, bool guard)
{
    Clip c;
    if (!ClipToLayer(x, y, sourceX, sourceY, width, height, pixels, sourceWidth, sourceHeight,
                     orientation, &c))
        return;
    // Upright, the rows' addresses rise from the first pixel of the first row to the last of
    // the last: the guard checks those two.
    if (orientation == 0) {
        if (guard && !UprightInside(mWidth, mHeight, c))
            DestinationOutside();
        // The last argument swaps the colour order for the display: a source pixel 10, 20, 30 is
        // stored as 30, 20, 10. The source has 3 bytes per pixel, so its offset and stride are
        // scaled by 3 while the layer's stride uses 4.
        RectCopyRGB(UprightStart(mBuffer, mWidth, c), static_cast<std::ptrdiff_t>(mWidth) * 4,
                    pixels + c.srcOffset * 3, static_cast<std::ptrdiff_t>(sourceWidth) * 3,
                    c.rows, c.cols, true);
        return;
    }
    DrawRows(mBuffer, mWidth, mHeight, orientation, c, pixels, 3, sourceWidth, guard,
             [](uint8_t* d, std::ptrdiff_t step, const uint8_t* s, int n) {
                 RowCopyRGB(d, step, s, n, true);
             });
}

void VuCanvasLayer::Draw_Image_RGB888(int x, int y, const unsigned char* pixels,
                                      int sourceWidth, int sourceHeight, int orientation)
{
    // The guard is off in this short form; VuCanvasRGBALayer and the overlay replace it with one
    // that turns it on.
    CopyRGB888(x, y, 0, 0, -1, -1, pixels, sourceWidth, sourceHeight, orientation, false);
}

void VuCanvasLayer::Draw_Image_RGB888(int x, int y, int sourceX, int sourceY, int width,
                                      int height, const unsigned char* pixels, int sourceWidth,
                                      int sourceHeight, int orientation)
{
    CopyRGB888(x, y, sourceX, sourceY, width, height, pixels, sourceWidth, sourceHeight,
               orientation, true);
}

void VuCanvasLayer::Draw_Image_WithColor(int x, int y, int width, int height, unsigned char r,
                                         unsigned char g, unsigned char b, float alpha,
                                         int straight)
{
    // FillColorRect writes its three colour bytes in the order given, so red and blue change
    // places here: pure red (255, 0, 0) is passed as 0, 0, 255.
    FillColorRect(x, y, width, height, b, g, r, alpha, straight);
}

VuCanvasYUVLayer::~VuCanvasYUVLayer() {}

// Sets the first width bytes of each row to 0 and the rest of the pitch to 128. With a pitch of
// 2048 and a width of 1920 that is 1920 zeros, then 128 bytes of 128. Exactly pitch * height bytes
// from the start of the buffer are written.
void ClearYV12Buffer(unsigned char* buffer, int pitch, int width, int height)
{
    if (!buffer || pitch <= 0 || width < 0 || height <= 0)
        return;
    // Without this limit pitch - width could be negative, which memset would take as a huge
    // unsigned count. When both are equal the second memset writes nothing.
    if (width > pitch)
        width = pitch;
    for (int row = 0; row < height; ++row) {
        unsigned char* p = buffer + static_cast<size_t>(row) * pitch;
        memset(p, 0, width);
        memset(p + width, 128, pitch - width);
    }
}
