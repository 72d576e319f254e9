/*
 * Pairs a display plane with a software buffer and draws text into that buffer through a font
 * service object. The blits, the font surface and the renderer all share mBuffer. Initialize makes
 * the plane and then the buffer; InitFont has to follow it, because the font surface takes its
 * geometry from the plane and its memory from the buffer.
 */
#include "Canvas/QZ/VuCanvasRGBALayer.h"

#include "Base/MemPool.h"

#include <BaseUtils.h>
#include <SystemData.h>

#include <cstring>
#include <new>

using namespace Tovrel::Ondra;

namespace {
const char* const kPath = "GeneralLibrary/Src/Canvas/QZ/VuCanvasRGBALayer";
const char* const kSystemFont = "QZCurry.ttf";
const U32 kSystemFontSize = 18;
}

VuCanvasRGBALayer::VuCanvasRGBALayer()
    : VuCanvasLayer(eVCLT_ARGB8888), mFontHandle(kInvalidFontHndl), mFontSurf(),
      mFontMPI(nullptr)
{
}

VuCanvasRGBALayer::~VuCanvasRGBALayer() {}

void VuCanvasRGBALayer::Initialize(int x, int y, int width, int height)
{
    VuCanvasLayer::Initialize(x, y, width, height);
    CreateSoftwareBuffer(kPath, __LINE__);
}

void VuCanvasRGBALayer::CreateSoftwareBuffer(const char* path, int line)
{
    // A negative side counts as 0, so the product cannot wrap to a huge size. Zero bytes means no
    // pool request, and the assertion below fires.
    const unsigned long bytes = static_cast<unsigned long>(mWidth > 0 ? mWidth : 0) *
                                static_cast<unsigned long>(mHeight > 0 ? mHeight : 0) * 4;
    mBuffer = bytes ? reinterpret_cast<unsigned char*>(MemPoolMalloc(bytes, path, line))
                    : nullptr;
    VU_CANVAS_ASSERT(mBuffer, path);
    memset(mBuffer, 0, bytes);
}

// The order matters: the service unloads its font while it still exists, then is destroyed by hand
// because it was built in pool memory, then its block is freed. With nothing loaded this only
// resets the fields.
void VuCanvasRGBALayer::ReleaseFont(const char* path)
{
    if (mFontMPI) {
        if (mFontHandle != kInvalidFontHndl)
            mFontMPI->UnloadFont(mFontHandle);
        mFontMPI->~CFontMPI();
        MemPoolFree(mFontMPI, path, __LINE__);
        mFontMPI = nullptr;
    }
    mFontHandle = kInvalidFontHndl;
    mFontSurf = tFontSurf();
}

void VuCanvasRGBALayer::LoadSystemFont(const char* path)
{
    // Dropping an earlier font first lets InitFont run again without losing the old service
    // object.
    ReleaseFont(path);
    void* block = MemPoolMalloc(sizeof(CFontMPI), path, __LINE__);
    mFontMPI = block ? new (block) CFontMPI() : nullptr;
    VU_CANVAS_ASSERT(mFontMPI, path);
    Glib::ustring fontPath = CSystemData::Instance()->FindFont(kSystemFont);
    mFontHandle = mFontMPI->LoadFont(fontPath, kSystemFontSize);
    VU_CANVAS_ASSERT(mFontHandle != kInvalidFontHndl, path);
    mFontMPI->SelectFont(mFontHandle);
    mFontMPI->SetFontColor(0xFFFFFFFF);
    VU_CANVAS_ASSERT(mDisplayHandle != kInvalidDisplayHandle, path);
    mFontSurf.width = mDisplayMPI->GetWidth(mDisplayHandle);
    mFontSurf.height = mDisplayMPI->GetHeight(mDisplayHandle);
    mFontSurf.pitch = mDisplayMPI->GetPitch(mDisplayHandle);
    mFontSurf.format = mDisplayMPI->GetPixelFormat(mDisplayHandle);
    // The surface keeps this address, so text lands in the software buffer and reaches the plane
    // when the renderer copies the layer. If the buffer is replaced, the font must be loaded
    // again.
    mFontSurf.buffer = mBuffer;
}

void VuCanvasRGBALayer::InitFont() { LoadSystemFont(kPath); }

void VuCanvasRGBALayer::Destroy()
{
    // The base gives back the plane and the display object but leaves mBuffer alone, so it is
    // freed here. ReleaseFont then clears the surface that still points at it.
    VuCanvasLayer::Destroy();
    if (mBuffer) {
        MemPoolFree(mBuffer, kPath, __LINE__);
        mBuffer = nullptr;
    }
    ReleaseFont(kPath);
}

void VuCanvasRGBALayer::Draw_Image_RGB888(int x, int y, const unsigned char* pixels,
                                          int sourceWidth, int sourceHeight, int orientation)
{
    // Same as the base short form, except that the destination guard is on.
    CopyRGB888(x, y, 0, 0, -1, -1, pixels, sourceWidth, sourceHeight, orientation, true);
}

void VuCanvasRGBALayer::DrawString(int x, int y, const std::string& text, int)
{
    if (!mFontMPI)
        return;
    // The font service takes a pointer to a Glib::ustring, so the text is first converted into a
    // member; Glib::ustring holds UTF-8.
    mText = text;
    mFontMPI->DrawString(&mText, x, y, &mFontSurf);
}
