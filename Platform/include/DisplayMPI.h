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
// highest z-order to the lowest, so a lower z-order lies on top; among equal z-orders the later
// registration lies on top. A YUV plane is converted to RGB (BT.601, studio range) and drawn
// opaque; an ARGB plane is blended over what lies below through its pixels' alpha, scaled by
// the SetAlpha level (percent, 100 by default); SetAlpha with blending off shows it opaque.
// Each plane is drawn at its x, y (Register or SetWindowPosition), clipped to the window size
// given to SetWindowPosition (none: the whole plane) and to the screen. Planes start visible;
// SetWindowPosition's flag hides or shows them. Below everything the screen is black.
// The screen is 320 x 240.
//
// Handles are process-wide: a handle made through one CDisplayMPI object may be used through any.
// Queries of an unknown handle give 0 (null, kPixelFormatError); operations on it return non-zero.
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

    // Height comes first. Without a buffer the display allocates the plane (zeroed); a given
    // buffer (at least pitch x height bytes) stays the caller's and is never freed by the
    // display. Only ARGB8888 and YUV420 planes are made; other formats give kInvalidDisplayHandle.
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

    // Presents the plane; the buffer address never changes. Planes are shown as they are in
    // memory, so swapping and invalidating are only counted on the host.
    tErrType SwapBuffers(tDisplayHandle handle, Boolean waitVSync = false);
    tErrType Invalidate(tDisplayScreen screen, const tRect* dirty = nullptr);

    // Recorded on the host (the OpenGL surface is not part of the composited screen).
    void DisableOpenGL();
    void EnableOpenGL(void* config = nullptr);
};

}} // namespace Tovrel::Ondra
