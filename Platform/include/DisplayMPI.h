// Display service: display planes in memory.
//
// Plane formats:
//  - kPixelFormatARGB8888: width x 4 bytes a row (pitch = width x 4, no padding), each pixel
//    B, G, R, A in memory (the little-endian word 0xAARRGGBB).
//  - kPixelFormatYUV420: height rows of pitch = width x 2 bytes. The first width bytes of row r
//    hold the luma of row r. The chroma sits beside the luma: the U sample of chroma row c
//    (c < height / 2), column i (i < width / 2) is at row c, byte width + i; the V sample is at
//    row height / 2 + c, byte width + i. The rest of each row is unused.
//
// Compositing (what the simulator's screen shows): registered, visible planes are drawn from the
// highest z-order to the lowest, so a lower z-order lies on top. A YUV plane is converted to
// RGB and drawn opaque; an ARGB plane is blended over what lies below through its alpha.
// Below everything the screen is black. The screen is 320 x 240.
//
// Handles are process-wide: a handle made through one CDisplayMPI object may be used through any.
#pragma once
#include "SystemTypes.h"

namespace Tovrel { namespace Ondra {

typedef void* tDisplayHandle;
const tDisplayHandle kInvalidDisplayHandle = nullptr;

typedef U32 tDisplayScreen;
const tDisplayScreen kDisplayScreenAllScreens = 0xFFFFFFFF;

typedef U32 tDisplayZOrder;
const tDisplayZOrder kDisplayNoNeighbor = 0;   // on top of everything

class CDisplayMPI {
public:
    CDisplayMPI();
    ~CDisplayMPI();
    Boolean IsValid() const;

    // Height comes first. Without a buffer the display allocates the plane (zeroed).
    tDisplayHandle CreateHandle(U16 height, U16 width, tPixelFormat format, U8* buffer = nullptr);
    tErrType Register(tDisplayHandle handle, S16 x, S16 y, tDisplayZOrder order,
                      tDisplayScreen screen = kDisplayScreenAllScreens);
    tErrType UnRegister(tDisplayHandle handle, tDisplayScreen screen = kDisplayScreenAllScreens);
    tErrType DestroyHandle(tDisplayHandle handle, Boolean destroyBuffer = false);

    U16 GetNumberOfScreens() const;
    tErrType SetAlpha(tDisplayHandle handle, U8 level, Boolean enable);
    tErrType SetWindowPosition(tDisplayHandle handle, S16 x, S16 y, U16 width, U16 height,
                               Boolean visible);

    U8* GetBuffer(tDisplayHandle handle) const;
    U16 GetPitch(tDisplayHandle handle) const;
    U16 GetWidth(tDisplayHandle handle) const;
    U16 GetHeight(tDisplayHandle handle) const;
    tPixelFormat GetPixelFormat(tDisplayHandle handle) const;

    // Presents the plane; the buffer address never changes.
    tErrType SwapBuffers(tDisplayHandle handle, Boolean waitVSync = false);
    tErrType Invalidate(tDisplayScreen screen, const tRect* dirty = nullptr);

    void DisableOpenGL();
    void EnableOpenGL(void* config = nullptr);
};

}} // namespace Tovrel::Ondra
