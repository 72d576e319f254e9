/*
 * Works on the application manager's plane with two buffers: the inherited mBuffer for drawing and
 * mOffScreenBuffer as a snapshot of the plane. Initialize takes the snapshot and Destroy writes it
 * back before anything is released. The shared pointer keeps a reference to the plane's memory in
 * between.
 */
#include "Canvas/QZ/VuCanvasRGBAOverlay.h"

#include "Base/MemPool.h"

#include <AppManager.h>
#include <BaseUtils.h>

#include <cstring>

using namespace Tovrel::Ondra;

namespace {
const char* const kPath = "GeneralLibrary/Src/Canvas/QZ/VuCanvasRGBAOverlay";
}

VuCanvasRGBAOverlay::VuCanvasRGBAOverlay() {}

VuCanvasRGBAOverlay::~VuCanvasRGBAOverlay() { mOverlayBuffer.reset(); }

void VuCanvasRGBAOverlay::Initialize(int x, int y, int width, int height)
{
    // Only the display object is made; the base Initialize would also create and register a plane.
    CreateDisplay(kPath, __LINE__);
    mPosX = x;
    mPosY = y;
    mWidth = width;
    mHeight = height;
    mOverlayBuffer = CAppManager::Instance()->GetOverlayBuffer();
    // Needed before the snapshot, since SavedBytes asks for the plane's size through this handle.
    mDisplayHandle = CAppManager::Instance()->GetOverlayHandle();
    VU_CANVAS_ASSERT(mDisplayHandle != kInvalidDisplayHandle, kPath);
    CreateSoftwareBuffer(kPath, __LINE__);
    const unsigned long bytes = static_cast<unsigned long>(width > 0 ? width : 0) *
                                static_cast<unsigned long>(height > 0 ? height : 0) * 4;
    mOffScreenBuffer = reinterpret_cast<unsigned char*>(MemPoolMalloc(bytes, kPath, __LINE__));
    VU_CANVAS_ASSERT(mOffScreenBuffer, kPath);
    memset(mOffScreenBuffer, 0, bytes);
    // Without an overlay buffer the snapshot stays zeroed, and Destroy skips the copy back.
    if (mOverlayBuffer)
        memcpy(mOffScreenBuffer, mOverlayBuffer.get(), SavedBytes());
}

size_t VuCanvasRGBAOverlay::SavedBytes() const
{
    // Never more than the overlay plane holds.
    size_t plane = static_cast<size_t>(mDisplayMPI->GetWidth(mDisplayHandle)) *
                   mDisplayMPI->GetHeight(mDisplayHandle) * 4;
    // A 1280 x 100 layer on a 1280 x 720 plane gives 512000 bytes against 3686400, so 512000 are
    // saved and restored.
    size_t bytes = static_cast<size_t>(mWidth > 0 ? mWidth : 0) * (mHeight > 0 ? mHeight : 0) * 4;
    return bytes < plane ? bytes : plane;
}

void VuCanvasRGBAOverlay::InitFont() { LoadSystemFont(kPath); }

void VuCanvasRGBAOverlay::Destroy()
{
    // The display object is tested because SavedBytes calls it, and the copy needs the handle
    // still set. After one Destroy the snapshot pointer is null, so a second call restores
    // nothing.
    if (mOffScreenBuffer && mOverlayBuffer && mDisplayMPI)
        memcpy(mOverlayBuffer.get(), mOffScreenBuffer, SavedBytes());
    // The plane is the application manager's: forgotten first, so that the layer's own
    // teardown neither unregisters nor destroys it.
    mDisplayHandle = kInvalidDisplayHandle;
    // Frees the snapshot too, through the teardown of VuCanvasLayer.
    VuCanvasRGBALayer::Destroy();
}

void VuCanvasRGBAOverlay::Draw_Image_RGB888(int x, int y, const unsigned char* pixels,
                                            int sourceWidth, int sourceHeight, int orientation)
{
    CopyRGB888(x, y, 0, 0, -1, -1, pixels, sourceWidth, sourceHeight, orientation, true);
}
