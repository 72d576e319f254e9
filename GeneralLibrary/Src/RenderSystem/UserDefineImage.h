// UDI, the library's own picture file: a 36-byte header and a pixel payload, stored plain or
// as one zlib stream, in the exact memory layouts the OpenGL ES texture upload and the UI's raw
// images consume (including the paletted layouts of the paletted-texture extension).
//
// Header (little-endian): 0 magic 'U' 'D' 'I' 0; 4 u32 (not read); 8 u32 unpacked size (header
// + payload after decompression); 12 u32 file size (must equal the file's length); 16 u16
// width; 18 u16 height; 20 compression (0 stored, 1 zlib); 21..23 not read; 24 pixel format;
// 25 bits per pixel (of one palette entry for paletted pictures); 26 kept; 27 palette kind;
// 28 u32 kept; 32 u32 kept; 36 payload.
//
// Payload: palette kind 0: width x height pixels, rows top to bottom, no padding; kind 1: 16
// entries, then width x height / 2 index bytes (first pixel in the high nibble); kind 2: 256
// entries, then one index byte per pixel.
#pragma once
#include <cstdint>

namespace UDImage {

enum EPixelFormat {
    ePixelFormat_A8R8G8B8 = 0,   // the readers' plain layout: A, R, G, B (32) or R, G, B (24)
    ePixelFormat_R8G8B8A8 = 1,   // bytes R, G, B, A
    ePixelFormat_R5G5B5A1 = 2,   // u16: R 15-11, G 10-6, B 5-1, A 0
    ePixelFormat_R5G6B5 = 3,     // u16: R 15-11, G 10-5, B 4-0
    ePixelFormat_R4G4B4A4 = 4,   // u16: R 15-12, G 11-8, B 7-4, A 3-0
    ePixelFormat_L8A8 = 5,       // bytes luminance, alpha
    ePixelFormat_Count = 6
};

enum EPaletteKind {
    ePalette_None = 0,
    ePalette_16 = 1,             // 16 entries, 4-bit indices
    ePalette_256 = 2             // 256 entries, 8-bit indices
};

struct PixelFormatDesc {
    const char* name;
    const char* description;
};

// Name and description of each pixel format, indexed by EPixelFormat.
extern const PixelFormatDesc PreDefinePixelFormatTable[ePixelFormat_Count];

const unsigned kUDIHeaderSize = 36;

class UserDefineImage {
public:
    UserDefineImage();
    ~UserDefineImage();

    // Reads a UDI file; true when the picture was read, the object then owns the payload.
    // A file that cannot be opened or holds fewer than 4 bytes leaves the object as it was;
    // every other failure leaves it empty.
    bool Load(const char* path);
    // Frees the payload.
    void Clear();

    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetHeight() const { return mHeight; }
    uint8_t GetPixelFormat() const { return mPixelFormat; }
    uint8_t GetBitsPerPixel() const { return mBitsPerPixel; }
    uint8_t GetExtra() const { return mExtra; }
    uint8_t GetPaletteKind() const { return mPaletteKind; }
    uint32_t GetUser0() const { return mUser0; }
    uint32_t GetUser1() const { return mUser1; }
    // The payload after decompression and its length in bytes.
    const unsigned char* GetPayload() const { return mPayload; }
    unsigned long GetPayloadSize() const { return mPayloadSize; }

private:
    UserDefineImage(const UserDefineImage&) = delete;
    UserDefineImage& operator=(const UserDefineImage&) = delete;

    uint16_t mWidth;
    uint16_t mHeight;
    uint8_t mPixelFormat;
    uint8_t mBitsPerPixel;
    uint8_t mExtra;              // the byte at offset 26
    uint8_t mPaletteKind;
    uint32_t mUser0;             // offset 28
    uint32_t mUser1;             // offset 32
    unsigned char* mPayload;
    unsigned long mPayloadSize;
};

} // namespace UDImage
