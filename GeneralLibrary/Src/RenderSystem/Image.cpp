/*
 * Reads BMP, TGA and UDI pictures into pool-allocated pixel blocks, writes BMP and 32-bit TGA
 * files, and expands DDS pixel data to four bytes per pixel. LoadImageFromFile picks a reader by
 * extension; BMP and TGA files are read whole into a temporary buffer, parsed from memory and
 * copied out. A BMP passes through a BMPFile first and is then converted into a BMPData, the
 * record the readers and writers share. True-colour pixels are kept in memory as R, G, B or A, R,
 * G, B with no row padding, so readers and writers swap bytes at the file boundary. Pixel blocks
 * come from Alloc and go back through Free, and a record's block is replaced only through Adopt or
 * after an unload.
 */
#include "RenderSystem/Image.h"

#include "Base/MemPool.h"
#include "FileSystem/File.h"
#include "RenderSystem/ByteOrder.h"
#include "RenderSystem/UserDefineImage.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace ByteOrder;

const char* const kPath = "GeneralLibrary/Src/RenderSystem/Image";

// Sizes are computed in 64 bits by the callers and checked here before the cast, because unsigned
// long is 32 bits on Windows and a larger product would otherwise be cut to a small block. Null
// means either a refused size or whatever null the pool returned.
unsigned char* Alloc(unsigned long long bytes, int line)
{
    if (bytes == 0 || bytes > 0xFFFFFFFFull)
        return nullptr;
    return reinterpret_cast<unsigned char*>(
        MemPoolMalloc(static_cast<unsigned long>(bytes), kPath, line));
}

void Free(void* p, int line)
{
    // Null is accepted, so records that hold no pixels can be released without a test at each
    // call.
    if (p)
        MemPoolFree(p, kPath, line);
}

// The number of rows of a picture whose height is negative for top-down row order.
unsigned long long RowCount(int height)
{
    // The height is widened before it is negated: -2147483648 has no positive int counterpart, but
    // gives 2147483648 rows here.
    return height < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(height))
                      : static_cast<unsigned long long>(height);
}

// Hands a new pixel block to a record, freeing the one it held.
void Adopt(BMPData* out, unsigned char* block)
{
    // The block may be null, which simply leaves the record without pixels. The old block is
    // freed, so no other owner may still use it.
    Free(out->pixels, __LINE__);
    out->pixels = block;
}

// Reads a whole file into a pool buffer: 0, -3 not opened, -2 not read.
int ReadWholeFile(const char* path, File::FBuffer* buffer)
{
    // The buffer is emptied before the file is opened, so the early return leaves nothing to
    // release.
    buffer->data = nullptr;
    buffer->len = 0;
    File file;
    if (!path || !file.open(path, "rb"))
        return -3;
    // An empty file counts as unread. The buffer is released here, so the caller has to release it
    // only after a result of 0.
    if (!file.readFile2Buf(buffer) || buffer->len <= 0) {
        File::releaseFileBuf(buffer);
        return -2;
    }
    return 0;
}

// Reads a whole file and hands its bytes to one of the memory readers; that reader's result,
// or ReadWholeFile's failure.
template <class Out>
int ParseWholeFile(const char* path, Out* out, int (*parse)(void*, unsigned long, Out*))
{
    File::FBuffer buffer;
    int r = ReadWholeFile(path, &buffer);
    if (r != 0)
        return r;
    // The parser must copy what it keeps, since the buffer is released as soon as it returns.
    r = parse(buffer.data, static_cast<unsigned long>(buffer.len), out);
    File::releaseFileBuf(&buffer);
    return r;
}

// The extension check of the dispatcher: the three characters after the last '.'.
bool ExtensionIs(const char* ext, const char* three)
{
    // The caller must ensure that three characters exist. A longer extension that starts with the
    // same three also matches, and upper case is folded for ASCII letters only.
    for (int i = 0; i < 3; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != three[i])
            return false;
    }
    return true;
}

// 24-bit B, G, R <-> R, G, B and 32-bit B, G, R, A <-> A, R, G, B, in place, for n pixels.
void SwapRGB(unsigned char* p, unsigned long long n)
{
    // The swap is its own inverse, so the same pass turns B, G, R into R, G, B and back.
    for (unsigned long long i = 0; i < n; ++i, p += 3)
        std::swap(p[0], p[2]);
}
void ReverseRGBA(unsigned char* p, unsigned long long n)
{
    // Reversing the four bytes moves alpha from last to first: B, G, R, A becomes A, R, G, B.
    for (unsigned long long i = 0; i < n; ++i, p += 4) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

// A parsed 24- or 32-bit file into a picture: 0, -2 failed conversion, -5 another bit count.
int ConvertTrueColour(BMPFile* file, BMPData* out)
{
    // The converters report 1 for success and 0 for failure, while this function follows the
    // readers' convention of 0 for success and negative codes.
    if (file->infoHeader.biBitCount == 24)
        return LoadBMPDataBit24(file, out) ? 0 : -2;
    if (file->infoHeader.biBitCount == 32)
        return LoadBMPDataBit32(file, out) ? 0 : -2;
    return -5;
}

} // namespace

// ---- ImageData -----------------------------------------------------------------------------

ImageData::ImageData()
    : mPixels(nullptr), mWidth(0), mHeight(0), mBitsPerPixel(0), mLoaded(0), mPitch(0),
      mSize(0), mPaletteKind(0), mPixelFormat(0)
{
}

ImageData::~ImageData() { Unload(); }

// The picture is read into a local record first, so a failed load returns 0 and leaves the current
// image as it was. On success the old image is released and this object takes over the record's
// pixel block.
int ImageData::Load(const char* path)
{
    BMPData data;
    if (LoadImageFromFile(path, &data) != 0) {
        UnloadBMPData(&data);
        return 0;
    }
    Unload();
    mPixels = data.pixels;
    mWidth = static_cast<unsigned>(data.width);
    mHeight = static_cast<unsigned>(data.height);
    mBitsPerPixel = static_cast<unsigned>(data.bpp);
    // Rows carry no padding, so a 24-bit picture 10 pixels wide has a pitch of 30 bytes, not 32.
    mPitch = mWidth * mBitsPerPixel / 8;
    mSize = mHeight * mPitch;
    mPaletteKind = data.paletteKind;
    mPixelFormat = data.pixelFormat;
    mLoaded = 1;
    mName = path;
    return 1;
}

// Safe to repeat: the pointer is cleared after it is freed, and freeing null does nothing.
void ImageData::Unload()
{
    Free(mPixels, __LINE__);
    mPixels = nullptr;
    mName.clear();
    mWidth = mHeight = mBitsPerPixel = mPitch = mSize = 0;
    mLoaded = 0;
}

int ImageData::Create(unsigned width, unsigned height, unsigned bitsPerPixel)
{
    if (width == 0 || height == 0 || bitsPerPixel == 0)
        return 0;
    // The new block is obtained before the old image is dropped, so a failure keeps the current
    // picture. Depths below 8 bits make the size 0, which Alloc refuses. The pixels are not filled
    // in here.
    unsigned char* block = Alloc(static_cast<unsigned long long>(width) * height *
                                     (bitsPerPixel / 8),
                                 __LINE__);
    if (!block)
        return 0;
    Unload();
    mPixels = block;
    mWidth = width;
    mHeight = height;
    mBitsPerPixel = bitsPerPixel;
    mPitch = width * bitsPerPixel / 8;
    mSize = height * mPitch;
    mLoaded = 1;
    mName = "noname";
    return 1;
}

int ImageData::SaveBMP(const char* path)
{
    // The record only borrows mPixels for the call, so it must not be unloaded here; this object
    // still owns the block. An empty image has null pixels and makes SaveBMPData return 0.
    BMPData data;
    data.width = static_cast<int>(mWidth);
    data.height = static_cast<int>(mHeight);
    data.bpp = static_cast<int>(mBitsPerPixel);
    data.pixels = mPixels;
    return SaveBMPData(path, &data);
}

// ---- dispatch --------------------------------------------------------------------------------

int LoadImageFromFile(const char* path, BMPData* out)
{
    if (!out || !path || !*path)
        return -6;
    // The last dot decides, even when it belongs to a directory: "a.b/file" is tested as "b/f" and
    // ends as an unknown extension, -5. The length counts the dot itself, so "x.tg" gives -4, and
    // passing this test guarantees the three characters ExtensionIs reads.
    const char* dot = strrchr(path, '.');
    if (!dot || strlen(dot) < 4)
        return -4;
    const char* ext = dot + 1;
    if (ExtensionIs(ext, "tga"))
        return LoadTGAFile(path, out);
    if (ExtensionIs(ext, "udi"))
        return LoadUDIFile(path, out);
    if (!ExtensionIs(ext, "bmp"))
        return -5;

    // The argument's type selects the overload that fills a BMPFile. That record is temporary: the
    // converter copies its pixels into the picture, so it is unloaded on both paths.
    BMPFile file;
    if (LoadBMPFile(path, &file) != 0) {
        UnloadBMPFile(&file);
        return -5;
    }
    // Here every failure, another bit count included, is -2.
    const int r = ConvertTrueColour(&file, out);
    UnloadBMPFile(&file);
    return r == 0 ? 0 : -2;
}

// ---- BMP -------------------------------------------------------------------------------------

BMPFile::BMPFile() : pixels(nullptr)
{
    // Pixels must start as null because LoadBMPFromMemory frees the block it finds in the record
    // before storing a new one.
    memset(&fileHeader, 0, sizeof(fileHeader));
    memset(&infoHeader, 0, sizeof(infoHeader));
    memset(palette, 0, sizeof(palette));
}

int LoadBMPFile(const char* path, BMPFile* file)
{
    if (!file)
        return -2;
    return ParseWholeFile(path, file, LoadBMPFromMemory);
}

// Copies the headers, the palette of an 8-bit file and the pixels into the record, so nothing
// points into the input afterwards. Returns 0, -4 for a wrong signature, -2 for a malformed or
// short file and -1 when no block can be had. Header fields are stored as they are read, so they
// may have changed even when the result is a failure.
int LoadBMPFromMemory(void* bytes, unsigned long length, BMPFile* file)
{
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    if (!b || !file || length < 14)
        return -2;
    BMPFileHeader& fh = file->fileHeader;
    fh.bfType = U16At(b);
    fh.bfSize = U32At(b + 2);
    fh.bfReserved1 = U16At(b + 6);
    fh.bfReserved2 = U16At(b + 8);
    fh.bfOffBits = U32At(b + 10);
    // 0x4D42 is "BM" read as a little-endian number. The signature is tested before the 54-byte
    // minimum, so a short file of another type gives -4 rather than -2.
    if (fh.bfType != 0x4D42)
        return -4;
    if (length < 54)
        return -2;
    BMPInfoHeader& ih = file->infoHeader;
    const unsigned char* i = b + 14;
    ih.biSize = U32At(i);
    ih.biWidth = static_cast<int>(U32At(i + 4));
    ih.biHeight = static_cast<int>(U32At(i + 8));
    ih.biPlanes = U16At(i + 12);
    ih.biBitCount = U16At(i + 14);
    ih.biCompression = U32At(i + 16);
    ih.biSizeImage = U32At(i + 20);
    ih.biXPelsPerMeter = static_cast<int>(U32At(i + 24));
    ih.biYPelsPerMeter = static_cast<int>(U32At(i + 28));
    ih.biClrUsed = U32At(i + 32);
    ih.biClrImportant = U32At(i + 36);

    // The information header must be at least the standard one and lie inside the file; the
    // pixels start where the file header says, after the headers.
    const unsigned long long headersEnd = 14ull + ih.biSize;
    const unsigned long long offset = fh.bfOffBits;
    // These comparisons establish headersEnd <= offset <= length, which keeps the later
    // subtractions offset - headersEnd and length - offset from wrapping below zero.
    if (ih.biSize < 40 || headersEnd > length || offset < headersEnd || offset > length)
        return -2;
    // A negative height is allowed, but zero is not: rows - 1 in the size check below would wrap.
    if (ih.biWidth <= 0 || ih.biHeight == 0)
        return -2;
    const unsigned long long width = static_cast<unsigned long long>(ih.biWidth);
    const unsigned long long rows = RowCount(ih.biHeight);

    // The palette of an 8-bit file: the entries between the headers and the pixels (at most
    // 256, no more than the header's colour count), first and third bytes swapped to R, G, B.
    memset(file->palette, 0, sizeof(file->palette));
    if (ih.biBitCount == 8) {
        // With a 40-byte information header and pixels at 1078, (1078 - 54) / 4 gives the full 256
        // entries. A colour count of 0 sets no further limit, and entries the file does not supply
        // stay zero.
        unsigned long long entries = std::min<unsigned long long>((offset - headersEnd) / 4, 256);
        if (ih.biClrUsed != 0)
            entries = std::min<unsigned long long>(entries, ih.biClrUsed);
        for (unsigned long long e = 0; e < entries; ++e) {
            const unsigned char* p = b + headersEnd + e * 4;
            file->palette[e][0] = p[2];
            file->palette[e][1] = p[1];
            file->palette[e][2] = p[0];
            file->palette[e][3] = p[3];
        }
    }

    // Rows are stored padded to a multiple of 4 bytes; the copy keeps them tightly packed.
    // Each size is checked against the file before the next product is formed, so nothing
    // overflows.
    const unsigned long long pixelBytes = ih.biBitCount / 8;
    // Earlier failures leave the record's previous pixels in place; from here on a failure leaves
    // it with none.
    Free(file->pixels, __LINE__);
    file->pixels = nullptr;
    // Depths below 8 bits succeed with headers but no pixels, and the converters then refuse the
    // record because its pixel pointer is null.
    if (pixelBytes == 0)
        return 0;
    // For 5 pixels at 24 bits the stride is (120 + 31) / 32 * 4 = 16 bytes, while rowBytes is 15.
    const unsigned long long stride = (ih.biBitCount * width + 31) / 32 * 4;
    const unsigned long long rowBytes = pixelBytes * width;
    const unsigned long long available = length - offset;
    // The row limit is tested before the multiplication, which bounds the product by the file
    // size. The last row may lack its padding: two rows of the 5-pixel example need 16 + 15 = 31
    // bytes, not 32.
    if (stride > available || rows > available / stride + 1 ||
        (rows - 1) * stride + rowBytes > available)
        return -2;
    unsigned char* block = Alloc(rowBytes * rows, __LINE__);
    if (!block)
        return -1;
    // Rows keep the order of the file, which for a positive height is bottom row first in the BMP
    // format. FlipBMPData is the separate step that turns them.
    for (unsigned long long r = 0; r < rows; ++r)
        memcpy(block + r * rowBytes, b + offset + r * stride, rowBytes);
    file->pixels = block;
    return 0;
}

void UnloadBMPFile(BMPFile* file)
{
    // Only the pixels are released; headers and palette stay readable, and a second call does
    // nothing.
    if (!file)
        return;
    Free(file->pixels, __LINE__);
    file->pixels = nullptr;
}

namespace {

// The common checks and the block of a converter; null when the file does not fit.
unsigned char* ConverterBlock(BMPFile* file, BMPData* out, int bitCount, int outBytes,
                              unsigned long long* count, int line)
{
    // A top-down file, whose height is negative, is refused here although LoadBMPFromMemory
    // accepts it. The result belongs to the converter until FinishConverter passes it on.
    if (!file || !out || !file->pixels || file->infoHeader.biBitCount != bitCount ||
        file->infoHeader.biHeight <= 0 || file->infoHeader.biWidth <= 0)
        return nullptr;
    *count = static_cast<unsigned long long>(file->infoHeader.biWidth) *
             static_cast<unsigned long long>(file->infoHeader.biHeight);
    return Alloc(*count * outBytes, line);
}

int FinishConverter(BMPFile* file, BMPData* out, unsigned char* block, int bits)
{
    // The picture is changed only at this point, after the pixels are complete, so a converter
    // that fails leaves the old picture untouched. The constant 1 lets converters return this call
    // directly.
    Adopt(out, block);
    out->width = file->infoHeader.biWidth;
    out->height = file->infoHeader.biHeight;
    out->bpp = bits;
    out->paletteKind = 0;
    out->pixelFormat = 0;
    return 1;
}

// A true-colour file's pixels copied as they are and put into the readers' order in place.
int CopyTrueColour(BMPFile* file, BMPData* out, int bits,
                   void (*reorder)(unsigned char*, unsigned long long), int line)
{
    unsigned long long n;
    unsigned char* block = ConverterBlock(file, out, bits, bits / 8, &n, line);
    // The count may be unset when the block is null, so it must not be read before this test.
    if (!block)
        return 0;
    memcpy(block, file->pixels, n * (bits / 8));
    reorder(block, n);
    return FinishConverter(file, out, block, bits);
}

} // namespace

int LoadBMPDataBit24(BMPFile* file, BMPData* out)
{
    // The result is R, G, B; the file's own pixels are left unchanged because only the copy is
    // reordered.
    return CopyTrueColour(file, out, 24, SwapRGB, __LINE__);
}

int LoadBMPDataBit32(BMPFile* file, BMPData* out)
{
    // The result is A, R, G, B, the order SaveTGA32Data and SaveBMPData expect for 32 bits.
    return CopyTrueColour(file, out, 32, ReverseRGBA, __LINE__);
}

// Looks every index up in the palette, which LoadBMPFromMemory has already put into R, G, B order,
// so three bytes are copied without a swap and the fourth is dropped. An index beyond the entries
// the file supplied gives black.
int LoadBMPDataBit8_To_24(BMPFile* file, BMPData* out)
{
    unsigned long long n;
    unsigned char* block = ConverterBlock(file, out, 8, 3, &n, __LINE__);
    if (!block)
        return 0;
    for (unsigned long long i = 0; i < n; ++i)
        memcpy(block + i * 3, file->palette[file->pixels[i]], 3);
    return FinishConverter(file, out, block, 24);
}

// 16-bit pixels are the BMP standard's X1R5G5B5; each 5-bit channel is widened by repeating
// its top bits, so 31 becomes 255.
int LoadBMPDataBit16_To_24(BMPFile* file, BMPData* out)
{
    unsigned long long n;
    unsigned char* block = ConverterBlock(file, out, 16, 3, &n, __LINE__);
    if (!block)
        return 0;
    for (unsigned long long i = 0; i < n; ++i) {
        const unsigned v = U16At(file->pixels + i * 2);
        // The top bit is ignored. A pixel of 0x7C00 has r = 31 and becomes 248 | 7 = 255, and a
        // channel of 16 becomes 128 | 4 = 132.
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        block[i * 3 + 0] = static_cast<unsigned char>((r << 3) | (r >> 2));
        block[i * 3 + 1] = static_cast<unsigned char>((g << 3) | (g >> 2));
        block[i * 3 + 2] = static_cast<unsigned char>((b << 3) | (b >> 2));
    }
    return FinishConverter(file, out, block, 24);
}

// Accepts 24- and 32-bit files only; another depth gives -5, and 8- or 16-bit files need their own
// converters on a BMPFile. Every failure to read or parse is reported as -2.
int LoadBMPFile(const char* path, BMPData* out)
{
    BMPFile file;
    if (LoadBMPFile(path, &file) != 0) {
        UnloadBMPFile(&file);
        return -2;
    }
    const int r = ConvertTrueColour(&file, out);
    UnloadBMPFile(&file);
    return r;
}

int FlipBMPData(BMPData* data)
{
    // Depths below 8 bits are refused because a row would count as 0 bytes.
    if (!data || !data->pixels || data->width <= 0 || data->bpp < 8)
        return 0;
    const unsigned long long rows = RowCount(data->height);
    const unsigned long long rowBytes =
        static_cast<unsigned long long>(data->width) * (data->bpp / 8);
    unsigned char* temp = Alloc(rowBytes, __LINE__);
    if (!temp)
        return 0;
    // Rows are exchanged in pairs from the outside in, so the middle row of an odd height stays
    // where it is. The height, including its sign, is not changed.
    for (unsigned long long r = 0; r < rows / 2; ++r) {
        unsigned char* a = data->pixels + r * rowBytes;
        unsigned char* b = data->pixels + (rows - 1 - r) * rowBytes;
        memcpy(temp, a, rowBytes);
        memcpy(a, b, rowBytes);
        memcpy(b, temp, rowBytes);
    }
    Free(temp, __LINE__);
    return 1;
}

void UnloadBMPData(BMPData* data)
{
    // Only the block is released; sizes and format fields keep their values.
    if (!data)
        return;
    Free(data->pixels, __LINE__);
    data->pixels = nullptr;
}

// ---- TGA -------------------------------------------------------------------------------------

int LoadTGAFile(const char* path, BMPData* out)
{
    // Besides the parser's codes, -3 means the file could not be opened and -2 that it could not
    // be read.
    return ParseWholeFile(path, out, LoadTGAFromMemory);
}

namespace {

// Unpacks run-length packets into block (when not null) until count pixels are made; the
// number of pixels the packets yield, which is less than count when they end early or a
// packet overruns the picture or the data. With a null block it only measures.
unsigned long long UnpackRunLength(const unsigned char* p, const unsigned char* end,
                                   unsigned long long count, unsigned pixelBytes,
                                   unsigned char* block)
{
    unsigned long long written = 0;
    while (written < count && p < end) {
        const unsigned packet = *p++;
        // The high bit marks a run. Packet 0x83 repeats one stored pixel 131 - 127 = 4 times, so
        // at 24 bits it needs 3 bytes; packet 0x03 is followed by 4 separate pixels and needs 12.
        const unsigned long long n = (packet & 0x80) ? packet - 127 : packet + 1;
        const unsigned long long need = (packet & 0x80) ? pixelBytes : n * pixelBytes;
        // Both limits are tested before any copying, so writes stay inside count pixels and reads
        // stop before end. A packet that crosses either limit is dropped whole, which makes the
        // result fall short of count.
        if (written + n > count || static_cast<unsigned long long>(end - p) < need)
            break;
        if (block) {
            unsigned char* d = block + written * pixelBytes;
            if (packet & 0x80) {
                for (unsigned long long k = 0; k < n; ++k)
                    memcpy(d + k * pixelBytes, p, pixelBytes);
            } else {
                memcpy(d, p, need);
            }
        }
        p += need;
        written += n;
    }
    return written;
}

} // namespace

int LoadTGAFromMemory(void* bytes, unsigned long length, BMPData* out)
{
    // All 12 bytes must match, so only files without an identification field or colour map and
    // with a zero origin are accepted, stored plainly (type 2) or as run-length packets (type 10).
    // This is also why the pixels can be taken to start right after the 18-byte header.
    static const unsigned char kUncompressed[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const unsigned char kRunLength[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    if (!b || !out || length < 18)
        return -2;
    const unsigned width = U16At(b + 12), height = U16At(b + 14), bits = b[16];
    const unsigned descriptor = b[17];
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->bpp = static_cast<int>(bits);
    out->paletteKind = 0;
    out->pixelFormat = 0;

    const bool plain = memcmp(b, kUncompressed, 12) == 0;
    const bool runLength = memcmp(b, kRunLength, 12) == 0;
    const unsigned pixelBytes = bits / 8;
    if ((!plain && !runLength) || width == 0 || height == 0 || bits % 8 != 0 || pixelBytes == 0)
        return -2;
    const unsigned long long count = static_cast<unsigned long long>(width) * height;
    const unsigned long long total = count * pixelBytes;
    const unsigned long long input = length - 18;
    // The file must hold the pixels: all of them stored, or whole packets that yield every
    // pixel (measured before the block is allocated).
    const unsigned char* packets = b + 18;
    // Each packet takes at least 1 + pixelBytes bytes and yields at most 128 pixels. So 40 bytes
    // of 24-bit packets can give no more than 40 / 4 * 128 = 1280 pixels, and a larger claim is
    // rejected without walking the data.
    if (plain ? total > input
              : count > input / (1 + pixelBytes) * 128 ||
                    UnpackRunLength(packets, b + length, count, pixelBytes, nullptr) != count) {
        if (runLength)
            Adopt(out, nullptr);   // a failed decode leaves the record without pixels
        return -2;
    }

    // When no block can be had, the record still holds its previous pixels, since Adopt comes
    // after this test.
    unsigned char* block = Alloc(total, __LINE__);
    if (!block)
        return -1;
    Adopt(out, block);

    if (plain) {
        memcpy(block, b + 18, total);
    } else {
        // This repeats the measuring walk with the same arguments, so it is known to fill the
        // whole block.
        UnpackRunLength(packets, b + length, count, pixelBytes, block);
    }
    // Other whole-byte depths keep the byte order of the file.
    if (bits == 24)
        SwapRGB(block, count);
    else if (bits == 32)
        ReverseRGBA(block, count);

    // Bottom-up files (origin bit 0x20 clear) are turned so the top row comes first.
    if (!(descriptor & 0x20)) {
        const unsigned long long rowBytes = static_cast<unsigned long long>(width) * pixelBytes;
        // With a height of 5, rows 0 and 1 change places with rows 4 and 3, and row 2 stays.
        for (unsigned r = 0; r < height / 2; ++r)
            std::swap_ranges(block + r * rowBytes, block + (r + 1) * rowBytes,
                             block + (height - 1 - r) * rowBytes);
    }
    return 0;
}

// ---- UDI -------------------------------------------------------------------------------------

int LoadUDIFile(const char* path, BMPData* out)
{
    if (!out)
        return -2;
    UDImage::UserDefineImage image;
    if (!image.Load(path))
        return -2;
    const unsigned long long w = image.GetWidth(), h = image.GetHeight();
    // For paletted pictures this is the size of one palette entry, not of one pixel.
    const unsigned long long entry = image.GetBitsPerPixel() / 8;
    unsigned long long bytes;
    // A 64 by 64 picture with 32-bit entries takes 64 + 2048 = 2112 bytes with 16 colours, 4096 +
    // 1024 = 5120 with 256, and 16384 without a palette.
    if (image.GetPaletteKind() == UDImage::ePalette_16)
        bytes = entry * 16 + w * h / 2;
    else if (image.GetPaletteKind() == UDImage::ePalette_256)
        bytes = w * h + entry * 256;
    else
        bytes = w * h * entry;
    // The header must not promise more pixels than the payload holds.
    if (bytes == 0 || bytes > image.GetPayloadSize())
        return -2;
    unsigned char* block = Alloc(bytes, __LINE__);
    if (!block)
        return -2;
    // Palette and indices are copied together, unexpanded and without reordering channels;
    // paletteKind and pixelFormat tell the user of the record how to interpret the block.
    memcpy(block, image.GetPayload(), bytes);
    Adopt(out, block);
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->bpp = image.GetBitsPerPixel();
    out->paletteKind = image.GetPaletteKind();
    out->pixelFormat = image.GetPixelFormat();
    image.Clear();
    return 0;
}

// ---- writers ---------------------------------------------------------------------------------

namespace {

// Writes rows of pixels through a small staging buffer, converted by `convert(dst, src, n)`.
template <class Convert>
bool WriteConverted(File& file, const unsigned char* src, unsigned long long pixels,
                    unsigned inBytes, unsigned outBytes, Convert convert)
{
    unsigned char stage[4096];
    // The division rounds down, so no pixel is split between chunks: 1365 pixels (4095 bytes) at 3
    // bytes each, 1024 at 4.
    const unsigned long long perChunk = sizeof(stage) / outBytes;
    while (pixels > 0) {
        const unsigned long long n = std::min(pixels, perChunk);
        convert(stage, src, n);
        const unsigned bytes = static_cast<unsigned>(n * outBytes);
        if (file.write(stage, 1, bytes) != bytes)
            return false;
        src += n * inBytes;
        pixels -= n;
    }
    return true;
}

// Memory's R, G, B and A, R, G, B to the files' B, G, R and B, G, R, A.
void ToBGR(unsigned char* d, const unsigned char* s, unsigned long long n)
{
    // The swapped bytes go to the staging buffer, so saving leaves the picture in memory
    // unchanged.
    for (unsigned long long i = 0; i < n; ++i, d += 3, s += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
    }
}

void ToBGRA(unsigned char* d, const unsigned char* s, unsigned long long n)
{
    for (unsigned long long i = 0; i < n; ++i, d += 4, s += 4) {
        d[0] = s[3];
        d[1] = s[2];
        d[2] = s[1];
        d[3] = s[0];
    }
}

} // namespace

int SaveTGA32Data(const char* path, BMPData* in)
{
    // The header has 16-bit fields for the sizes, which limits each side to 65535.
    if (!in || in->bpp != 32 || !in->pixels || in->width <= 0 || in->width > 0xFFFF ||
        in->height <= 0 || in->height > 0xFFFF)
        return 0;
    File file;
    if (!path || !file.open(path, "wb"))
        return 0;
    unsigned char header[18] = {};
    // Type 2 with the rest of the first 12 bytes zero is exactly the plain header
    // LoadTGAFromMemory accepts. In 0x28 the 8 declares eight alpha bits and 0x20 a top-row-first
    // picture, so the reader does not turn the rows.
    header[2] = 2;
    PutU16(header + 12, static_cast<uint32_t>(in->width));
    PutU16(header + 14, static_cast<uint32_t>(in->height));
    header[16] = 32;
    header[17] = 0x28;
    bool ok = file.write(header, 1, sizeof(header)) == sizeof(header);
    // Memory holds A, R, G, B; the file stores B, G, R, A.
    ok = ok && WriteConverted(file, in->pixels,
                              static_cast<unsigned long long>(in->width) * in->height, 4, 4,
                              ToBGRA);
    file.close();
    return ok ? 1 : 0;
}

// Writes a 24- or 32-bit picture and returns 1, or 0 for a refused record, a file that cannot be
// opened or a short write. A short write can leave an incomplete file behind.
int SaveBMPData(const char* path, BMPData* in)
{
    if (!in || !in->pixels || (in->bpp != 24 && in->bpp != 32) || in->width <= 0 ||
        in->height == 0)
        return 0;
    const unsigned pixelBytes = static_cast<unsigned>(in->bpp) / 8;
    const unsigned long long width = static_cast<unsigned long long>(in->width);
    const unsigned long long rows = RowCount(in->height);
    const unsigned long long rowBytes = width * pixelBytes;
    const unsigned long long stride = (rowBytes + 3) / 4 * 4;
    const unsigned long long imageBytes = stride * rows;
    // The file size field is 32 bits wide, so larger files are refused before anything is created.
    if (imageBytes + 54 > 0xFFFFFFFFull)
        return 0;
    File file;
    if (!path || !file.open(path, "wb"))
        return 0;

    unsigned char header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, static_cast<uint32_t>(imageBytes + 54));
    PutU32(header + 10, 54);
    PutU32(header + 14, 40);
    PutU32(header + 18, static_cast<uint32_t>(in->width));
    // The sign of the height is preserved, so a negative height marks the rows as top-down.
    PutU32(header + 22, static_cast<uint32_t>(in->height));
    PutU16(header + 26, 1);
    PutU16(header + 28, static_cast<uint32_t>(in->bpp));
    bool ok = file.write(header, 1, sizeof(header)) == sizeof(header);

    // Memory holds R, G, B or A, R, G, B; the file stores B, G, R or B, G, R, A, each row
    // padded to 4 bytes.
    static const unsigned char padding[3] = {0, 0, 0};
    // The padding is 0 to 3 bytes, which the three-byte array covers: a 24-bit row of 5 pixels is
    // 15 bytes and gets 1. Rows of 32-bit pixels need none.
    const unsigned pad = static_cast<unsigned>(stride - rowBytes);
    // Rows go out in memory order; with a positive height the format treats the first as the
    // bottom row.
    for (unsigned long long r = 0; ok && r < rows; ++r) {
        const unsigned char* src = in->pixels + r * rowBytes;
        ok = WriteConverted(file, src, width, pixelBytes, pixelBytes,
                            pixelBytes == 3 ? ToBGR : ToBGRA);
        if (ok && pad)
            ok = file.write(padding, 1, pad) == pad;
    }
    file.close();
    return ok ? 1 : 0;
}

// ---- DDS -------------------------------------------------------------------------------------

namespace {

// One entry of a block's colour table, which the per-pixel indices select from.
struct Rgba {
    unsigned char r, g, b, a;
};

// The four colours of an S3TC colour block; fourColour forces the interpolated mode (the
// colour blocks of DXT3 and DXT5 are always read so).
void BlockColours(const unsigned char* block, bool fourColour, bool punchThrough, Rgba out[4])
{
    const unsigned c0 = U16At(block), c1 = U16At(block + 2);
    // The 5:6:5 channels are only shifted up and the low bits stay zero, so 0xFFFF gives 248, 252,
    // 248.
    const unsigned r0 = (c0 >> 11) << 3, g0 = ((c0 >> 5) & 63) << 2, b0 = (c0 & 31) << 3;
    const unsigned r1 = (c1 >> 11) << 3, g1 = ((c1 >> 5) & 63) << 2, b1 = (c1 & 31) << 3;
    out[0] = {static_cast<unsigned char>(r0), static_cast<unsigned char>(g0),
              static_cast<unsigned char>(b0), 255};
    out[1] = {static_cast<unsigned char>(r1), static_cast<unsigned char>(g1),
              static_cast<unsigned char>(b1), 255};
    // The mode is chosen by comparing the raw 16-bit values, so the order in which the two colours
    // are stored carries meaning. With red values 240 and 0 the interpolated entries are 160 and
    // 80.
    if (fourColour || c0 > c1) {
        out[2] = {static_cast<unsigned char>((2 * r0 + r1) / 3),
                  static_cast<unsigned char>((2 * g0 + g1) / 3),
                  static_cast<unsigned char>((2 * b0 + b1) / 3), 255};
        out[3] = {static_cast<unsigned char>((r0 + 2 * r1) / 3),
                  static_cast<unsigned char>((g0 + 2 * g1) / 3),
                  static_cast<unsigned char>((b0 + 2 * b1) / 3), 255};
    } else {
        out[2] = {static_cast<unsigned char>((r0 + r1) / 2),
                  static_cast<unsigned char>((g0 + g1) / 2),
                  static_cast<unsigned char>((b0 + b1) / 2), 255};
        // In the three-colour mode the fourth entry is black, and transparent only if punchThrough
        // is set.
        out[3] = {0, 0, 0, static_cast<unsigned char>(punchThrough ? 0 : 255)};
    }
}

// The sixteen alpha values of a DXT5 alpha block.
void DXT5Alphas(const unsigned char* block, unsigned char alpha[16])
{
    const unsigned a0 = block[0], a1 = block[1];
    // The six bytes after the two end values form one 48-bit little-endian number holding sixteen
    // 3-bit codes, with the first pixel in the lowest bits.
    unsigned long long codes = 0;
    for (int i = 0; i < 6; ++i)
        codes |= static_cast<unsigned long long>(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p) {
        const unsigned code = (codes >> (3 * p)) & 7;
        unsigned v;
        // With a0 = 200 and a1 = 60, code 2 gives (6 * 200 + 60) / 7 = 180. When a0 is not larger,
        // as with 50 and 100, code 2 gives (4 * 50 + 100) / 5 = 60, and codes 6 and 7 stand for 0
        // and 255.
        if (code == 0)
            v = a0;
        else if (code == 1)
            v = a1;
        else if (a0 > a1)
            v = ((8 - code) * a0 + (code - 1) * a1) / 7;
        else if (code <= 5)
            v = ((6 - code) * a0 + (code - 1) * a1) / 5;
        else
            v = code == 6 ? 0 : 255;
        alpha[p] = static_cast<unsigned char>(v);
    }
}

} // namespace

// Expands width by height pixels into the caller's buffer at *out, which must hold four bytes per
// pixel. The length of src is not passed, so the caller must also guarantee enough input for the
// format. Null pointers give 0; an empty size gives 1 without writing.
int DECODEDDSFormat(int format, unsigned char* src, int width, int height, char** out)
{
    if (!src || !out || !*out)
        return 0;
    if (width <= 0 || height <= 0)
        return 1;
    unsigned char* dst = reinterpret_cast<unsigned char*>(*out);
    const size_t count = static_cast<size_t>(width) * height;
    if (format == 0) {
        for (size_t i = 0; i < count; ++i) {
            dst[i * 4 + 0] = src[i * 3 + 0];
            dst[i * 4 + 1] = src[i * 3 + 1];
            dst[i * 4 + 2] = src[i * 3 + 2];
            dst[i * 4 + 3] = 255;
        }
        return 1;
    }
    if (format == 1) {
        memcpy(dst, src, count * 4);
        return 1;
    }

    // Formats 4 and 6 put 8 bytes of alpha before the colour data; any other value that reaches
    // this point is read as plain 8-byte colour blocks.
    const bool withAlphaBlock = format == 4 || format == 6;
    const size_t blockBytes = withAlphaBlock ? 16 : 8;
    // Partial blocks at the right and bottom edges are stored whole, so a width of 5 takes 2
    // blocks per row.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const unsigned char* block = src;
    for (int by = 0; by < blocksY; ++by) {
        // The source pointer advances in the loop header, so the edge breaks below skip pixels
        // without losing the position of the next block.
        for (int bx = 0; bx < blocksX; ++bx, block += blockBytes) {
            unsigned char alpha[16];
            const unsigned char* colourBlock = block + (withAlphaBlock ? 8 : 0);
            if (format == 4) {
                for (int p = 0; p < 16; ++p) {
                    // Each byte holds two pixels, the even one in the low four bits. The value is
                    // scaled by 16, so 15 becomes 240.
                    const unsigned nibble = (block[p / 2] >> ((p & 1) * 4)) & 15;
                    alpha[p] = static_cast<unsigned char>(nibble * 16);
                }
            } else if (format == 6) {
                DXT5Alphas(block, alpha);
            }
            Rgba colours[4];
            BlockColours(colourBlock, withAlphaBlock, format == 2, colours);
            for (int py = 0; py < 4; ++py) {
                const int y = by * 4 + py;
                if (y >= height)
                    break;
                // One byte covers a row of four pixels, two bits each from the lowest up: 0xE4
                // selects entries 0, 1, 2, 3 from left to right.
                const unsigned indices = colourBlock[4 + py];
                for (int px = 0; px < 4; ++px) {
                    const int x = bx * 4 + px;
                    if (x >= width)
                        break;
                    const Rgba& c = colours[(indices >> (2 * px)) & 3];
                    unsigned char* d = dst + (static_cast<size_t>(y) * width + x) * 4;
                    d[0] = c.r;
                    d[1] = c.g;
                    d[2] = c.b;
                    // The alpha array is filled only for the formats with an alpha block; the
                    // others use the alpha of the table entry.
                    d[3] = withAlphaBlock ? alpha[py * 4 + px] : c.a;
                }
            }
        }
    }
    return 1;
}
