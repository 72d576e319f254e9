// A software picture of 32-bit pixels in the display's ARGB8888 layout (bytes B, G, R, A; pitch
// = width x 4), with the blits the tutorial draws with. It either owns its pixels (createNew,
// createFromPng) or draws straight into a display plane (setFromDisplayHandle).
//
// Blending is "source over" with straight (not premultiplied) alpha, rounded to the nearest:
//   colour = (src x a + dst x (255 - a)) / 255,  alpha = a + dst alpha x (255 - a) / 255.
// Without blending the source pixels are copied as they are. Every blit is clipped to the
// source picture and to this picture; nothing outside either is read or written.
#pragma once
#include "SystemTypes.h"
#include "DisplayMPI.h"
#include <glibmm/ustring.h>
#include <vector>

class CBlitBuffer {
public:
    CBlitBuffer();
    ~CBlitBuffer();

    // Loads a PNG file (any PNG colour type), replacing the pixels held so far. On failure the
    // picture is left empty (0 x 0) and a message is printed.
    bool createFromPng(const Glib::ustring& path);
    // A new picture of width x height transparent black pixels.
    bool createNew(Tovrel::Ondra::U16 width, Tovrel::Ondra::U16 height);
    // Draws from now on straight into the display plane of the handle (ARGB8888 planes only).
    bool setFromDisplayHandle(Tovrel::Ondra::tDisplayHandle handle);

    // Fills rect (right and bottom exclusive) with the colour.
    void blitRect(const Tovrel::Ondra::tRect& rect, Tovrel::Ondra::U8 r, Tovrel::Ondra::U8 g,
                  Tovrel::Ondra::U8 b, Tovrel::Ondra::U8 a, bool blend);
    // Copies srcRect of source to (x, y) of this picture.
    void blitFromBuffer(const CBlitBuffer& source, const Tovrel::Ondra::tRect& srcRect,
                        Tovrel::Ondra::S32 x, Tovrel::Ondra::S32 y, bool blend);

    Tovrel::Ondra::U16 getWidth() const { return mWidth; }
    Tovrel::Ondra::U16 getHeight() const { return mHeight; }
    Tovrel::Ondra::U32 getPitch() const { return mPitch; }
    Tovrel::Ondra::U8* getBuffer() { return mPixels; }
    const Tovrel::Ondra::U8* getBuffer() const { return mPixels; }

private:
    CBlitBuffer(const CBlitBuffer&) = delete;
    CBlitBuffer& operator=(const CBlitBuffer&) = delete;
    void release();

    std::vector<Tovrel::Ondra::U8> mOwned;
    Tovrel::Ondra::U8* mPixels;
    Tovrel::Ondra::U16 mWidth;
    Tovrel::Ondra::U16 mHeight;
    Tovrel::Ondra::U32 mPitch;
};
