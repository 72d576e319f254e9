// Basic types shared by every platform service header.
#pragma once
#include <cstdint>
#include <cstddef>

namespace Tovrel { namespace Ondra {

typedef uint8_t  U8;
typedef int8_t   S8;
typedef uint16_t U16;
typedef int16_t  S16;
typedef uint32_t U32;
typedef int32_t  S32;
typedef uint64_t U64;
typedef int64_t  S64;
typedef bool     Boolean;

typedef int tErrType;
const tErrType kNoErr = 0;

// A screen rectangle; right and bottom are exclusive. The full screen is {0, 320, 0, 240}.
struct tRect {
    S32 left;
    S32 right;
    S32 top;
    S32 bottom;
};

// Pixel-format codes used by display planes, video surfaces and decoded pictures.
enum tPixelFormat {
    kPixelFormatError    = 0,
    kPixelFormatRGB4444  = 1,
    kPixelFormatRGB565   = 2,
    kPixelFormatARGB8888 = 3,   // memory order B, G, R, A (the little-endian word 0xAARRGGBB)
    kPixelFormatRGB888   = 4,   // memory order R, G, B
    kPixelFormatYUV420   = 5,   // planar 4:2:0, chroma beside luma in the same rows (see DisplayMPI.h)
    kPixelFormatYUYV422  = 6,
    kPixelFormatXRGB8888 = 7
};

// A pixel surface: used for video planes and decoded pictures.
struct tVideoSurf {
    U32 width;
    U32 height;
    U32 pitch;
    U8* buffer;
    tPixelFormat format;
};

}} // namespace Tovrel::Ondra
