// Raw images: loading UI pictures by name, converting them to RGBA8888, assembling tiled
// pictures and keeping a copy scaled to the size at which a control draws it.
#include "YGUI/YGUITypes.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "FileSystem/File.h"
#include "RenderSystem/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUITypes";

// Pixel formats and palette kinds of decoded pictures.
enum {
    kFormatPlain = 0,
    kFormatRGBA8888 = 1,
    kFormatRGBA5551 = 2,
    kFormatRGB565 = 3,
    kFormatRGBA4444 = 4,
    kFormatLA88 = 5
};
enum {
    kPaletteNone = 0,
    kPalette16 = 1,
    kPalette256 = 2
};

// The largest side of a tiled picture: the readers' pictures have 16-bit sizes.
const int kMaxTiledSide = 65535;

unsigned char* PoolBytes(size_t bytes, int line)
{
    return reinterpret_cast<unsigned char*>(MemPoolMalloc(bytes, kPoolPath, line));
}

void PoolFree(unsigned char*& p, int line)
{
    if (p) {
        MemPoolFree(p, kPoolPath, line);
        p = nullptr;
    }
}

inline unsigned Read16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

// The base of a picture name: the text before its first '.'.
std::string BaseName(const std::string& name)
{
    std::string::size_type dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Bytes of one pixel or palette entry of a format, or 0 for a format the toolkit cannot use.
int EntryBytes(int format)
{
    switch (format) {
    case kFormatRGBA8888: return 4;
    case kFormatRGBA5551:
    case kFormatRGB565:
    case kFormatRGBA4444:
    case kFormatLA88: return 2;
    default: return 0;
    }
}

// Converts count 16-bit pixels (or 4-byte pixels for RGBA8888) of a format into RGBA8888.
void ConvertPixels(int format, unsigned char* out, const unsigned char* in, int width,
                   int height)
{
    switch (format) {
    case kFormatRGBA8888:
        memcpy(out, in, static_cast<size_t>(width) * height * 4);
        break;
    case kFormatRGBA5551:
        YGUIRawImage::RGB5551toRGBA8888(out, in, width, height);
        break;
    case kFormatRGB565:
        YGUIRawImage::RGB565toRGBA8888(out, in, width, height);
        break;
    case kFormatRGBA4444:
        YGUIRawImage::RGBA4444toRGBA8888(out, in, width, height);
        break;
    default:
        VU_ASSERT((0));
    }
}

} // namespace

YGUIRawImage::YGUIRawImage()
    : mWidth(0), mHeight(0), mPixels(nullptr), mRenderBuffer(nullptr), mStale(1),
      mType(eYGUIImage_RGBA8888), mRenderBufferSize(0)
{
}

YGUIRawImage::~YGUIRawImage() {}

void YGUIRawImage::FreeRenderBuffer()
{
    PoolFree(mRenderBuffer, __LINE__);
    mRenderBufferSize = 0;
}

void YGUIRawImage::ReserveRenderBuffer(size_t bytes)
{
    FreeRenderBuffer();
    mRenderBuffer = PoolBytes(bytes, __LINE__);
    VU_ASSERT(mRenderBuffer);
    mRenderBufferSize = bytes;
}

void YGUIRawImage::Release()
{
    PoolFree(mPixels, __LINE__);
    FreeRenderBuffer();
    mWidth = 0;
    mHeight = 0;
}

int YGUIRawImage::LoadByName(const std::string& base, const std::string& dir)
{
    static const char* const kExtensions[] = {".udi", ".tga", ".bmp"};
    for (const char* extension : kExtensions) {
        if (LoadTexture(dir + base + extension))
            return 1;
    }
    return 0;
}

int YGUIRawImage::LoadImage(const std::string& name, const std::string& dir)
{
    mStale = 1;
    Release();
    if (LoadByName(BaseName(name), dir))
        return 1;
    return IntegrateNp2Texture(name, dir);
}

int YGUIRawImage::LoadTexture(const std::string& path)
{
    mStale = 1;
    ImageData data;
    if (!data.Load(path.c_str()))
        return 0;

    const int width = static_cast<int>(data.GetWidth());
    const int height = static_cast<int>(data.GetHeight());
    const int format = data.GetPixelFormat();
    const int palette = data.GetPaletteKind();
    const int bpp = static_cast<int>(data.GetBitsPerPixel());
    const unsigned char* source = data.GetPixels();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!source || width <= 0 || height <= 0) {
        printf("[YGUIRawImage] %s: empty picture\n", path.c_str());
        return 0;
    }

    // The reader sized its pixels by the file's bits per pixel; a format that needs more bytes
    // per pixel or palette entry than that would be read past the pixels.
    int entry = 0;
    if (format == kFormatPlain) {
        if (palette != kPaletteNone || (bpp != 24 && bpp != 32))
            VU_ASSERT((0));
    } else {
        entry = EntryBytes(format);
        if (palette == kPaletteNone && (format == kFormatLA88 || entry == 0))
            VU_ASSERT((0));
        if (palette != kPaletteNone && entry == 0)
            VU_ASSERT((0));
        if (palette != kPaletteNone && palette != kPalette16 && palette != kPalette256) {
            printf("[YGUIRawImage] %s: palette kind %d is not supported\n", path.c_str(),
                   palette);
            return 0;
        }
        if (bpp != entry * 8) {
            printf("[YGUIRawImage] %s: pixel format %d does not fit %d bits per pixel\n",
                   path.c_str(), format, bpp);
            return 0;
        }
    }

    PoolFree(mPixels, __LINE__);
    FreeRenderBuffer();
    mPixels = PoolBytes(count * 4, __LINE__);
    ReserveRenderBuffer(count * 4);
    mWidth = width;
    mHeight = height;
    unsigned char* out = mPixels;

    if (format == kFormatPlain) {
        if (bpp == 24) {
            for (size_t i = 0; i < count; ++i) {
                out[i * 4 + 0] = source[i * 3 + 0];
                out[i * 4 + 1] = source[i * 3 + 1];
                out[i * 4 + 2] = source[i * 3 + 2];
                out[i * 4 + 3] = 255;
            }
        } else {
            // A, R, G, B becomes R, G, B, A.
            for (size_t i = 0; i < count; ++i) {
                out[i * 4 + 0] = source[i * 4 + 1];
                out[i * 4 + 1] = source[i * 4 + 2];
                out[i * 4 + 2] = source[i * 4 + 3];
                out[i * 4 + 3] = source[i * 4 + 0];
            }
        }
        return 1;
    }

    if (palette == kPaletteNone) {
        ConvertPixels(format, out, source, width, height);
        return 1;
    }

    // Paletted: the palette first, then the indices; each index becomes its entry.
    const size_t entries = palette == kPalette16 ? 16 : 256;
    const unsigned char* table = source;
    const unsigned char* indices = source + entries * static_cast<size_t>(entry);
    // The reader holds width x height / 2 index bytes for 4-bit indices: an odd last pixel
    // has no index and takes entry 0.
    const size_t indexBytes = palette == kPalette16 ? count / 2 : count;
    unsigned char* extracted = PoolBytes(count * static_cast<size_t>(entry), __LINE__);
    VU_ASSERT_AT(extracted, "ExtractPixels", __FILE__, __LINE__);
    for (size_t i = 0; i < count; ++i) {
        size_t index;
        if (palette == kPalette16) {
            size_t byte = i / 2;
            unsigned value = byte < indexBytes ? indices[byte] : 0;
            index = (i % 2 == 0) ? (value >> 4) : (value & 15);
        } else {
            index = indices[i];
        }
        memcpy(extracted + i * static_cast<size_t>(entry), table + index * static_cast<size_t>(entry),
               static_cast<size_t>(entry));
    }
    if (format == kFormatRGBA8888) {
        memcpy(out, extracted, count * 4);
    } else if (format == kFormatRGBA5551 || format == kFormatRGB565 ||
               format == kFormatRGBA4444) {
        ConvertPixels(format, out, extracted, width, height);
    } else {
        PoolFree(extracted, __LINE__);
        VU_ASSERT_AT(false, "CurImageData.GetFormat() == ePixelFormat_R8G8B8A8", __FILE__,
                     __LINE__);
    }
    PoolFree(extracted, __LINE__);
    return 1;
}

int YGUIRawImage::IntegrateNp2Texture(const std::string& name, const std::string& dir)
{
    const std::string base = BaseName(name);
    const std::string folder = "NP2T_" + base + "/";
    const std::string headerPath = dir + folder + base + ".np2t";

    File file;
    if (!file.open(headerPath.c_str(), "rb"))
        return 0;
    const long length = file.getFileSize();
    if (length < 16) {
        if (length >= 4 && file.readUInt() != NP2T_MAGIC)
            return 0;
        printf("[YGUIRawImage] %s: tiled picture header is %ld bytes, shorter than 16\n",
               headerPath.c_str(), length);
        return 0;
    }
    if (file.readUInt() != NP2T_MAGIC)
        return 0;
    const int width = file.readInt();
    const int height = file.readInt();
    const int tiles = file.readInt();
    if (width <= 0 || height <= 0 || width > kMaxTiledSide || height > kMaxTiledSide) {
        printf("[YGUIRawImage] %s: tiled picture size %d x %d is not usable\n",
               headerPath.c_str(), width, height);
        return 0;
    }
    if (tiles < 0 || 16 + 16 * static_cast<int64_t>(tiles) > length) {
        printf("[YGUIRawImage] %s: %d tiles do not fit the %ld-byte header\n",
               headerPath.c_str(), tiles, length);
        return 0;
    }

    // Every tile place is checked before any work; the places are read again while copying.
    for (int k = 0; k < tiles; ++k) {
        const int x = file.readInt();
        const int y = file.readInt();
        file.readInt();
        file.readInt();
        if (x < 0 || y < 0) {
            printf("[YGUIRawImage] %s: tile %d lies at (%d, %d), outside the picture\n",
                   headerPath.c_str(), k, x, y);
            return 0;
        }
    }
    // Loads every tile in turn (its place read from the header again) and hands it to use;
    // a tile that cannot be loaded is skipped (its area stays transparent black).
    auto forEachTile = [&](auto use) {
        file.seek(16, SEEK_SET);
        YGUIRawImage tile;
        char number[16];
        for (int k = 0; k < tiles; ++k) {
            const int x = file.readInt();
            const int y = file.readInt();
            file.readInt();
            file.readInt();
            snprintf(number, sizeof(number), "%02d", k);
            if (!tile.LoadByName(folder + base + "_Tile" + number, dir))
                continue;
            use(x, y, tile);
            tile.Release();
        }
    };

    // The picture cannot be larger than its tiles reach: they are measured (loaded one at a
    // time) before the picture is allocated, so a header announcing more is refused. Nor may
    // its tiles hold less than half of its pixels: a tile placed far out would otherwise make
    // a few bytes of tiles ask for a picture of any size (gaps, such as a missing tile's area,
    // stay transparent black).
    int64_t reachX = 0, reachY = 0, held = 0;
    forEachTile([&](int x, int y, const YGUIRawImage& tile) {
        reachX = std::max<int64_t>(reachX, int64_t(x) + tile.mWidth);
        reachY = std::max<int64_t>(reachY, int64_t(y) + tile.mHeight);
        if (x < width && y < height)
            held += std::min<int64_t>(tile.mWidth, width - x) * std::min<int64_t>(tile.mHeight, height - y);
    });
    if (width > reachX || height > reachY) {
        printf("[YGUIRawImage] %s: tiled picture size %d x %d exceeds what its tiles cover "
               "(%lld x %lld)\n",
               headerPath.c_str(), width, height, static_cast<long long>(reachX),
               static_cast<long long>(reachY));
        return 0;
    }
    if (2 * held < int64_t(width) * height) {
        printf("[YGUIRawImage] %s: the tiles of the %d x %d tiled picture hold %lld of its "
               "pixels, less than half\n",
               headerPath.c_str(), width, height, static_cast<long long>(held));
        return 0;
    }

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char* buffer = PoolBytes(rowBytes * static_cast<size_t>(height), __LINE__);
    VU_ASSERT_AT(buffer, "Buffer", __FILE__, __LINE__);
    memset(buffer, 0, rowBytes * static_cast<size_t>(height));

    forEachTile([&](int x, int y, const YGUIRawImage& tile) {
        const int columns = tile.mWidth < width - x ? tile.mWidth : width - x;
        for (int row = 0; row < tile.mHeight && y + row < height && columns > 0; ++row) {
            memcpy(buffer + static_cast<size_t>(y + row) * rowBytes + static_cast<size_t>(x) * 4,
                   tile.mPixels + static_cast<size_t>(row) * tile.mWidth * 4,
                   static_cast<size_t>(columns) * 4);
        }
    });
    file.close();

    Release();
    mPixels = buffer;
    mWidth = width;
    mHeight = height;
    mStale = 1;
    return 1;
}

void YGUIRawImage::SetImage(unsigned char* pixels, int width, int height, EYGUIIAMGETYPE type)
{
    mType = type;
    if (pixels != mPixels)
        PoolFree(mPixels, __LINE__);
    mPixels = nullptr;
    FreeRenderBuffer();
    mWidth = 0;
    mHeight = 0;
    // 3-byte pictures drawn at their own size are drawn from their pixels (below): a second
    // copy would only take pool room (a full-screen picture is 230,400 bytes of it).
    if (width > 0 && height > 0 && type != eYGUIImage_RGB888)
        ReserveRenderBuffer(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    mPixels = pixels;
    if (pixels) {
        mWidth = width;
        mHeight = height;
    }
    mStale = 1;
}

unsigned char* YGUIRawImage::GetRenderBuffer(int width, int height, ESCALETYPE mode)
{
    if (!mPixels)
        return nullptr;
    // An empty drawn size has nothing to scale (and would divide by zero).
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t b = static_cast<size_t>(BytesPerPixel());
    const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;

    if (width == mWidth && height == mHeight && mType == eYGUIImage_RGB888) {
        FreeRenderBuffer();
        mStale = 0;
        return mPixels;
    }
    if (width == mWidth && height == mHeight) {
        if (!mRenderBuffer || mRenderBufferSize < need)
            ReserveRenderBuffer(need);
        memcpy(mRenderBuffer, mPixels, static_cast<size_t>(width) * height * b);
        mStale = 0;
        return mRenderBuffer;
    }

    // The buffer is reused only when it really holds the requested size.
    if (width > mWidth || height > mHeight || !mRenderBuffer || mRenderBufferSize < need)
        ReserveRenderBuffer(need);

    int64_t ratioX = (static_cast<int64_t>(width) * 4096 << 12) / (static_cast<int64_t>(mWidth) * 4096);
    int64_t ratioY = (static_cast<int64_t>(height) * 4096 << 12) / (static_cast<int64_t>(mHeight) * 4096);
    // A shrink beyond 1/4096 has no 20.12 ratio: take the smallest one.
    if (ratioX <= 0)
        ratioX = 1;
    if (ratioY <= 0)
        ratioY = 1;
    const int64_t stepX = (int64_t(1) << 24) / ratioX;
    const int64_t stepY = (int64_t(1) << 24) / ratioY;

    if (mode != eScale_Stretch)
        return nullptr;

    const size_t sourceRow = static_cast<size_t>(mWidth) * b;
    const size_t destRow = static_cast<size_t>(width) * b;
    for (int j = 0; j < height; ++j) {
        int64_t row = ((((static_cast<int64_t>(j) * 4096) * stepY + 2048) >> 12) + 2048) / 4096;
        if (row < 0)
            row = 0;
        if (row > mHeight - 1)
            row = mHeight - 1;
        const unsigned char* src = mPixels + static_cast<size_t>(row) * sourceRow;
        unsigned char* dst = mRenderBuffer + static_cast<size_t>(j) * destRow;
        for (int i = 0; i < width; ++i) {
            int64_t column = ((((static_cast<int64_t>(i) * 4096) * stepX + 2048) >> 12) + 2048) / 4096;
            if (column < 0)
                column = 0;
            if (column > mWidth - 1)
                column = mWidth - 1;
            memcpy(dst + static_cast<size_t>(i) * b, src + static_cast<size_t>(column) * b, b);
        }
    }
    return mRenderBuffer;
}

void YGUIRawImage::RGB5551toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                                     int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        unsigned v = Read16(in + i * 2);
        out[i * 4 + 0] = static_cast<unsigned char>((v >> 11) << 3);
        out[i * 4 + 1] = static_cast<unsigned char>(((v >> 6) & 31) << 3);
        out[i * 4 + 2] = static_cast<unsigned char>(((v >> 1) & 31) << 3);
        out[i * 4 + 3] = (v & 1) ? 255 : 0;
    }
}

void YGUIRawImage::RGB565toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                                    int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        unsigned v = Read16(in + i * 2);
        out[i * 4 + 0] = static_cast<unsigned char>((v >> 11) << 3);
        out[i * 4 + 1] = static_cast<unsigned char>(((v >> 5) & 63) << 2);
        out[i * 4 + 2] = static_cast<unsigned char>((v & 31) << 3);
        out[i * 4 + 3] = 255;
    }
}

void YGUIRawImage::RGBA4444toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                                      int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        unsigned v = Read16(in + i * 2);
        out[i * 4 + 0] = static_cast<unsigned char>((v >> 12) << 4);
        out[i * 4 + 1] = static_cast<unsigned char>(((v >> 8) & 15) << 4);
        out[i * 4 + 2] = static_cast<unsigned char>(v & 0xF0);
        out[i * 4 + 3] = static_cast<unsigned char>((v & 15) << 4);
    }
}

void YGUIRawImage::L8A8toRGBA8888(unsigned char*, const unsigned char*, int, int)
{
    VU_ASSERT((0));
}
