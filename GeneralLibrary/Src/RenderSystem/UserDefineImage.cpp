#include "RenderSystem/UserDefineImage.h"

#include "Base/MemPool.h"
#include "FileSystem/File.h"
#include "RenderSystem/ByteOrder.h"

#include <cstring>
#include <zlib.h>

namespace UDImage {

const PixelFormatDesc PreDefinePixelFormatTable[ePixelFormat_Count] = {
    {"A8R8G8B8", "Pixel=32,A=8,R=8,G=8,B=8"},
    {"R8G8B8A8", "Pixel=32,R=8,G=8,B=8,A=8"},
    {"R5G5B5A1", "Pixel=16,R=5,G=5,B=5,A=1"},
    {"R5G6B5", "Pixel=16,R=5,G=6,B=5,A=0"},
    {"R4G4B4A4", "Pixel=16,R=4,G=4,B=4,A=4"},
    {"L8A8", "Pixel=16,L=8,A=8"},
};

namespace {

using ByteOrder::U16At;
using ByteOrder::U32At;

const char* const kPath = "GeneralLibrary/Src/RenderSystem/UserDefineImage";
const size_t kMaxPath = 512;
// Deflate cannot expand data by more than about 1032 to 1: a stream that announces more than
// that can never fill its block, so it is refused before the block is allocated.
const unsigned long long kMaxInflateRatio = 1032;
// Payloads up to this size are inflated straight into their block (should the stream yield
// less, the block is freed again; a block this small fits within the pool's headroom); larger
// ones are measured first, so a damaged header cannot take the pool.
const unsigned long kInflateUnmeasured = 128 * 1024;

// The number of bytes a zlib stream inflates to, measured through a small buffer, up to
// limit + 1; 0 when the stream is damaged or does not end.
unsigned long long InflatedSize(const unsigned char* packed, unsigned long size,
                                unsigned long long limit)
{
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK)
        return 0;
    unsigned char scratch[4096];
    stream.next_in = const_cast<unsigned char*>(packed);
    stream.avail_in = static_cast<uInt>(size);
    unsigned long long produced = 0;
    int result = Z_OK;
    while (result == Z_OK && produced <= limit) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        result = inflate(&stream, Z_NO_FLUSH);
        produced += sizeof scratch - stream.avail_out;
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;   // the data ends before the stream
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? produced : 0;
}

} // namespace

UserDefineImage::UserDefineImage()
    : mWidth(0), mHeight(0), mPixelFormat(0), mBitsPerPixel(0), mExtra(0), mPaletteKind(0),
      mUser0(0), mUser1(0), mPayload(nullptr), mPayloadSize(0)
{
}

UserDefineImage::~UserDefineImage() { Clear(); }

void UserDefineImage::Clear()
{
    if (mPayload)
        MemPoolFree(mPayload, kPath, __LINE__);
    mPayload = nullptr;
    mPayloadSize = 0;
}

bool UserDefineImage::Load(const char* path)
{
    if (!path)
        return false;
    char name[kMaxPath];
    const size_t length = strlen(path);
    if (length >= kMaxPath)
        return false;
    memcpy(name, path, length + 1);

    File file;
    if (!file.open(name, "rb"))
        return false;
    const long fileLength = file.getFileSize();
    if (fileLength < 4)
        return false;

    Clear();
    unsigned char header[kUDIHeaderSize] = {};
    if (fileLength < static_cast<long>(kUDIHeaderSize) ||
        file.read(header, 1, kUDIHeaderSize) != kUDIHeaderSize)
        return false;
    const uint32_t unpackedSize = U32At(header + 8);
    const uint32_t fileSize = U32At(header + 12);
    const unsigned compression = header[20];
    if (fileSize != static_cast<unsigned long>(fileLength) || memcmp(header, "UDI", 4) != 0)
        return false;
    // A payload must follow the header, be stored or zlib-compressed, and (stored) be exactly
    // as long as announced.
    if (unpackedSize <= kUDIHeaderSize || compression > 1)
        return false;
    const unsigned long payloadSize = unpackedSize - kUDIHeaderSize;
    const unsigned long storedSize = fileSize - kUDIHeaderSize;
    if (compression == 0 && storedSize != payloadSize)
        return false;
    if (compression == 1 &&
        (storedSize == 0 || payloadSize > storedSize * kMaxInflateRatio))
        return false;

    unsigned char* payload = nullptr;
    bool ok;
    if (compression == 0) {
        payload = reinterpret_cast<unsigned char*>(MemPoolMalloc(payloadSize, kPath, __LINE__));
        ok = payload && file.read(payload, 1, static_cast<unsigned>(payloadSize)) == payloadSize;
    } else {
        // A large payload's stream is measured before the payload is allocated: a damaged
        // stream that announces more than it yields fails here instead of taking the pool.
        unsigned char* packed =
            reinterpret_cast<unsigned char*>(MemPoolMalloc(storedSize, kPath, __LINE__));
        ok = packed && file.read(packed, 1, static_cast<unsigned>(storedSize)) == storedSize &&
             (payloadSize <= kInflateUnmeasured ||
              InflatedSize(packed, storedSize, payloadSize) == payloadSize);
        if (ok)
            payload =
                reinterpret_cast<unsigned char*>(MemPoolMalloc(payloadSize, kPath, __LINE__));
        uLongf produced = payloadSize;
        ok = ok && payload && uncompress(payload, &produced, packed, storedSize) == Z_OK &&
             produced == payloadSize;
        if (packed)
            MemPoolFree(packed, kPath, __LINE__);
    }
    if (!ok) {
        if (payload)
            MemPoolFree(payload, kPath, __LINE__);
        return false;
    }
    file.close();

    mWidth = U16At(header + 16);
    mHeight = U16At(header + 18);
    mPixelFormat = header[24];
    mBitsPerPixel = header[25];
    mExtra = header[26];
    mPaletteKind = header[27];
    mUser0 = U32At(header + 28);
    mUser1 = U32At(header + 32);
    mPayload = payload;
    mPayloadSize = payloadSize;
    return true;
}

} // namespace UDImage
