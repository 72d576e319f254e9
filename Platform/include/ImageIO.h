// The platform's image service: decodes JPEG and PNG pictures, and the gallery service's raw
// thumbnails, into RGB surfaces.
//
// The kind of a file is judged by its content, not by its name. Pictures are delivered as
// RGB888: bytes R, G, B, rows of exactly 3 x width bytes (pitch = 3 x width), top row first;
// transparent PNG pixels are composed onto white. Truncated, corrupt or unknown files and
// pictures larger than 16384 pixels a side or 40 million pixels fail with a message on the
// standard error stream.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

class CImageIO {
public:
    CImageIO();
    ~CImageIO();

    // Decodes the picture into surf: width, height, pitch, format kPixelFormatRGB888 and a
    // buffer allocated with malloc, which the caller releases with free(). On failure the
    // result is false and surf is left as it was (no buffer is allocated).
    bool Load(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf);

    // The same, but a JPEG is decoded at the smallest DCT scale (1/8 to 8/8 of each side,
    // rounded up) whose picture still covers minWidth x minHeight: much less work and memory
    // when a large photo is shown small. Other kinds are decoded at their full size.
    bool Load(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf, int minWidth,
              int minHeight);

    // The size of the picture and the format Load delivers (kPixelFormatRGB888), read from
    // the file's header without decoding; pitch 3 x width, buffer null. False on failure
    // (surf left as it was).
    bool GetInfo(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf);
};
