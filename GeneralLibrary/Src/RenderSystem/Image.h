// Pictures in memory and the readers and writers of picture files: BMP and TGA (read and
// write), UDI (read, through UDImage::UserDefineImage), and the decoder of DDS block-compressed
// pixels. Every pixel block comes from the memory pool and every file goes through File.
//
// Pixel layouts the readers deliver: 24-bit pictures as bytes R, G, B; 32-bit pictures as
// A, R, G, B (pixel format 0). BMP rows keep the file's order (bottom-up for the usual files;
// FlipBMPData turns them); TGA pictures always come top row first. UDI pictures keep their
// payload's own layout (see UserDefineImage.h).
//
// Every reader checks the sizes its header announces against the bytes it was given before it
// uses them, and refuses sizes whose products overflow.
#pragma once
#include <string>

// A decoded picture as the readers deliver it. The caller owns `pixels` (a pool block) and frees
// it with UnloadBMPData, or adopts it.
struct BMPData {
    int width = 0;
    int height = 0;
    int bpp = 0;                  // bits per pixel
    int paletteKind = 0;          // UDI palette kind; 0 for BMP and TGA
    int pixelFormat = 0;          // UDI pixel format; 0 for BMP and TGA
    unsigned char* pixels = nullptr;
};

// The BMP file header (14 bytes as stored).
struct BMPFileHeader {
    unsigned short bfType;        // 0x4D42, "BM"
    unsigned int bfSize;
    unsigned short bfReserved1;
    unsigned short bfReserved2;
    unsigned int bfOffBits;       // where the pixels start
};

// The BMP information header (the 40 bytes of the standard header as stored).
struct BMPInfoHeader {
    unsigned int biSize;
    int biWidth;
    int biHeight;                 // negative: rows stored top-down
    unsigned short biPlanes;
    unsigned short biBitCount;
    unsigned int biCompression;
    unsigned int biSizeImage;
    int biXPelsPerMeter;
    int biYPelsPerMeter;
    unsigned int biClrUsed;
    unsigned int biClrImportant;
};

// A BMP file parsed by LoadBMPFromMemory: its headers, its palette (entries R, G, B, 0) and a
// copy of its pixel rows, tightly packed (row padding removed), in the file's row order.
struct BMPFile {
    BMPFile();
    BMPFileHeader fileHeader;
    BMPInfoHeader infoHeader;
    unsigned char palette[256][4];
    unsigned char* pixels;        // pool block, bit count / 8 x width x |height| bytes
};

class ImageData {
public:
    ImageData();
    virtual ~ImageData();

    // Reads a BMP, TGA or UDI file (by extension); 1 on success, else 0 with the picture as it
    // was.
    int Load(const char* path);
    void Unload();
    // A new picture of width x height at bitsPerPixel (not cleared); 0 for a zero argument or
    // a failed allocation.
    int Create(unsigned width, unsigned height, unsigned bitsPerPixel);
    // Writes the picture as a BMP file (24 or 32 bits); 1 when written.
    int SaveBMP(const char* path);

    const std::string& GetName() const { return mName; }
    unsigned char* GetPixels() const { return mPixels; }
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    unsigned GetBitsPerPixel() const { return mBitsPerPixel; }
    int IsLoaded() const { return mLoaded; }
    unsigned GetPitch() const { return mPitch; }
    unsigned GetSize() const { return mSize; }
    int GetPaletteKind() const { return mPaletteKind; }
    int GetPixelFormat() const { return mPixelFormat; }

private:
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    std::string mName;
    unsigned char* mPixels;
    unsigned mWidth;
    unsigned mHeight;
    unsigned mBitsPerPixel;
    int mLoaded;
    unsigned mPitch;              // width x bits per pixel / 8
    unsigned mSize;               // height x pitch
    int mPaletteKind;
    int mPixelFormat;
};

// Reads a picture by its extension ("bmp", "tga" or "udi" in any case, the three characters
// after the last '.'). 0 success; -6 null record or empty path; -4 extension shorter than three
// characters; -5 unknown extension or a BMP file that cannot be parsed; -2 a BMP of another bit
// count than 24 or 32, a failed BMP conversion, an unreadable or bad TGA or UDI file; -3 a TGA
// file that cannot be opened; -1 an allocation failure in the TGA reader.
int LoadImageFromFile(const char* path, BMPData* out);

// 0 success; -3 cannot be opened; -2 cannot be read or is not a sound BMP; -4 not "BM";
// -1 allocation failure.
int LoadBMPFile(const char* path, BMPFile* file);
// Parses `length` bytes of a BMP file; results as LoadBMPFile.
int LoadBMPFromMemory(void* bytes, unsigned long length, BMPFile* file);
void UnloadBMPFile(BMPFile* file);
// Converters from a parsed file into a picture; 1 on success, 0 for another bit count, a
// top-down file or an allocation failure.
int LoadBMPDataBit8_To_24(BMPFile* file, BMPData* out);
int LoadBMPDataBit16_To_24(BMPFile* file, BMPData* out);
int LoadBMPDataBit24(BMPFile* file, BMPData* out);
int LoadBMPDataBit32(BMPFile* file, BMPData* out);
// A 24- or 32-bit BMP into a picture: 0 success, -2 unreadable file or failed conversion,
// -5 another bit count.
int LoadBMPFile(const char* path, BMPData* out);
// Reverses the row order in place; 0 when the temporary row cannot be allocated.
int FlipBMPData(BMPData* data);
void UnloadBMPData(BMPData* data);

// 0 success; -3 cannot be opened; -2 unreadable, malformed, truncated or run-length overflow;
// -1 allocation failure.
int LoadTGAFile(const char* path, BMPData* out);
// Parses `length` bytes of a TGA file (uncompressed or run-length true colour); results as
// LoadTGAFile.
int LoadTGAFromMemory(void* bytes, unsigned long length, BMPData* out);

// 0 success, -2 when the UDI file cannot be read or its pixels are shorter than its header
// says.
int LoadUDIFile(const char* path, BMPData* out);

// Writers: 1 when written, 0 otherwise. BMP takes 24-bit (R, G, B) and 32-bit (A, R, G, B)
// pictures and writes the format's own B, G, R (A) order with rows padded to 4 bytes, rows in
// memory order; TGA takes 32-bit pictures and writes B, G, R, A, top row first.
int SaveBMPData(const char* path, BMPData* in);
int SaveTGA32Data(const char* path, BMPData* in);

// Decodes width x height pixels into the R, G, B, A block that *out points to. Formats:
// 0 R, G, B pixels; 1 R, G, B, A pixels (copied); 2 DXT1 with one-bit alpha; 4 DXT3; 6 DXT5;
// any other number DXT1 colour blocks, opaque. Block formats read ceil(width / 4) x
// ceil(height / 4) blocks and write only the pixels inside the picture. The source stays the
// caller's. 1, or 0 for null pointers.
int DECODEDDSFormat(int format, unsigned char* src, int width, int height, char** out);
