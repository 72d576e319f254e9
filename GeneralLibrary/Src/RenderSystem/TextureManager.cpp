/*
 * Turns picture files and pixel blocks into OpenGL ES textures and shares them by name with
 * reference counts. GLTexture's Load overloads bring the pixels into a layout GL accepts and hand
 * them to MakeTexture, which uploads them and sets the GL id. GLTextureManager keeps two tables,
 * GL id to texture and name to GL id, which Adopt fills together and ReleaseTexture and Clear
 * empty together. The package functions separately read a file into a directory of names and one
 * data block. Uploads and deletions need a current GL context.
 */
#include "RenderSystem/TextureManager.h"

#include "Base/MemPool.h"
#include "FileSystem/File.h"
#include "RenderSystem/ByteOrder.h"
#include "RenderSystem/Image.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdio>
#include <cstring>

namespace {

const char* const kPath = "GeneralLibrary/Src/RenderSystem/TextureManager";
const unsigned kMaxPkgNameLength = 155;

// The bit depth a UDI pixel format implies (of a pixel, or of a palette entry); 0 for none.
unsigned FormatBits(unsigned pixelFormat)
{
    if (pixelFormat == 1)
        return 32;
    if (pixelFormat >= 2 && pixelFormat <= 5)
        return 16;
    return 0;
}

} // namespace

// ---- GLTexture -------------------------------------------------------------------------------

GLTexture::GLTexture() : mRefCount(0), mGLID(0), mWidth(0), mHeight(0), mByteSize(0) {}

GLTexture::GLTexture(const char* path) : GLTexture()
{
    Load(path, GL_NEAREST, GL_NEAREST);
}

GLTexture::~GLTexture()
{
    Clear();
}

// Has to run before MakeTexture, which takes the upload size from mWidth and mHeight.
void GLTexture::SetPicture(unsigned width, unsigned height, const char* name)
{
    mWidth = width;
    mHeight = height;
    mName = name ? name : "";
}

// Byte count of a paletted upload: 16 or 256 palette entries plus a 4-bit or 8-bit index per
// pixel. A 4 x 4 picture with 16-bit entries takes 8 + 32 = 40 bytes for kind 1 and 16 + 512 = 528
// for kind 2. A result of 0 means no such paletted form or a size beyond 32 bits.
unsigned GLTexture::PalettedSize(unsigned width, unsigned height, unsigned pixelFormat,
                                 unsigned paletteKind)
{
    const unsigned entry = FormatBits(pixelFormat) / 8;
    if (entry == 0 || pixelFormat == 5)
        return 0;
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    unsigned long long size;
    if (paletteKind == 1)
        size = (pixels + 1) / 2 + 16ull * entry;
    else if (paletteKind == 2)
        size = pixels + 256ull * entry;
    else
        return 0;
    return size > 0xFFFFFFFFull ? 0 : static_cast<unsigned>(size);
}

// A nonzero compressedFormat selects the compressed upload, and the first three arguments then go
// unused. On success the new texture stays bound and GL_TEXTURE_2D enabled.
bool GLTexture::MakeTexture(int internalFormat, unsigned format, unsigned type,
                            unsigned compressedFormat, unsigned compressedSize, const void* pixels)
{
    // Drops errors left by earlier GL calls; otherwise the check after the upload would blame this
    // texture for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(GL_TEXTURE_2D);
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0)
        glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows arrive without padding. The default alignment of 4 would take 8 bytes instead of 6 for
    // a row of three 16-bit pixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (compressedFormat)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, compressedFormat, mWidth, mHeight, 0,
                               compressedSize, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, mWidth, mHeight, 0, format, type, pixels);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
    // line the texture would be incomplete.
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (id == 0 || glGetError() != GL_NO_ERROR) {
        if (id)
            glDeleteTextures(1, &id);
        mGLID = 0;
        return false;
    }
    mGLID = id;
    return true;
}

// Chooses the upload by what the reader reports: a nonzero pixel format means UDI data in its own
// layout, zero means R, G, B or A, R, G, B bytes. Returns 0 or a negative code: -1 for an
// unreadable file, fewer than 24 bits without a format, or no memory for the padded copy, else the
// code of the overload called.
int GLTexture::Load(const char* path, unsigned, unsigned)
{
    ImageData image;
    if (!image.Load(path))
        return -1;
    int result;
    const unsigned format = static_cast<unsigned>(image.GetPixelFormat());
    const unsigned kind = static_cast<unsigned>(image.GetPaletteKind());
    if (format != 0) {
        // The reader's copy of a 4-bit paletted picture with an odd pixel count lacks the
        // half byte of the last index; the upload takes whole bytes, so it gets a padded copy.
        const unsigned full = PalettedSize(image.GetWidth(), image.GetHeight(), format, kind);
        const unsigned long long pixels =
            static_cast<unsigned long long>(image.GetWidth()) * image.GetHeight();
        // For 3 x 3 pixels with 32-bit entries, full is 5 + 64 = 69 bytes while the reader's copy
        // holds 68, so copying full bytes would read past its end.
        if (kind == 1 && full != 0 && (pixels & 1)) {
            unsigned char* padded =
                reinterpret_cast<unsigned char*>(MemPoolMalloc(full, kPath, __LINE__));
            if (!padded)
                return -1;
            memcpy(padded, image.GetPixels(), full - 1);
            padded[full - 1] = 0;
            result = Load(padded, image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                          path, format, kind);
            MemPoolFree(padded, kPath, __LINE__);
        } else {
            result = Load(image.GetPixels(), image.GetWidth(), image.GetHeight(),
                          image.GetBitsPerPixel(), path, format, kind);
        }
    } else if (image.GetBitsPerPixel() < 24) {
        result = -1;
    } else {
        result = Load(image.GetPixels(), image.GetWidth(), image.GetHeight(),
                      image.GetBitsPerPixel(), path);
    }
    image.Unload();
    return result;
}

// Converts into a temporary block of R, G, B, A pixels, so the caller's pixels stay untouched.
// Returns -3 for bad arguments or no memory, -4 when GL refuses the texture.
int GLTexture::Load(void* pixels, unsigned width, unsigned height, unsigned bitsPerPixel,
                    const char* name)
{
    if (!pixels || width == 0 || height == 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return -3;
    const unsigned long long bytes = 4ull * width * height;
    if (bytes > 0xFFFFFFFFull)
        return -3;
    SetPicture(width, height, name);
    unsigned char* rgba = reinterpret_cast<unsigned char*>(
        MemPoolMalloc(static_cast<unsigned long>(bytes), kPath, __LINE__));
    if (!rgba)
        return -3;
    const unsigned char* src = static_cast<const unsigned char*>(pixels);
    const unsigned long long count = static_cast<unsigned long long>(width) * height;
    for (unsigned long long i = 0; i < count; ++i) {
        unsigned char* d = rgba + i * 4;
        if (bitsPerPixel == 24) {
            const unsigned char* s = src + i * 3;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        } else {
            const unsigned char* s = src + i * 4;
            // Alpha moves from first to last: bytes 80 FF 00 00 become FF 00 00 80.
            d[0] = s[1];
            d[1] = s[2];
            d[2] = s[3];
            d[3] = s[0];
        }
    }
    const bool made = MakeTexture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0, 0, rgba);
    MemPoolFree(rgba, kPath, __LINE__);
    if (!made)
        return -4;
    mByteSize = static_cast<unsigned>(bytes);
    return 0;
}

// Takes pixels in a UDI layout. For a paletted picture bitsPerPixel is the depth of a palette
// entry, not of an index, so 4-bit indices with 32-bit entries come with 32.
int GLTexture::Load(void* pixels, unsigned width, unsigned height, unsigned bitsPerPixel,
                    const char* name, unsigned pixelFormat, unsigned paletteKind)
{
    // The reader sized the pixel copy by the header's bit depth; the upload sizes it by the
    // format, so the two must agree.
    if (!pixels || width == 0 || height == 0 || bitsPerPixel != FormatBits(pixelFormat))
        return -3;
    SetPicture(width, height, name);
    if (paletteKind != 0)
        return LoadPallettePixelData(pixels, pixelFormat, paletteKind);
    return LoadRawPixelData(pixels, pixelFormat);
}

// Uploads the caller's block as it is. GL reads formats 2 to 4 as shorts in the machine's byte
// order, and format 5 as two bytes, luminance then alpha.
int GLTexture::LoadRawPixelData(void* pixels, unsigned pixelFormat)
{
    unsigned format, type, bytesPerPixel;
    switch (pixelFormat) {
    case 1: format = GL_RGBA; type = GL_UNSIGNED_BYTE; bytesPerPixel = 4; break;
    case 2: format = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; bytesPerPixel = 2; break;
    case 3: format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; bytesPerPixel = 2; break;
    case 4: format = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; bytesPerPixel = 2; break;
    case 5: format = GL_LUMINANCE_ALPHA; type = GL_UNSIGNED_BYTE; bytesPerPixel = 2; break;
    default: return -3;
    }
    const unsigned long long bytes = 1ull * bytesPerPixel * mWidth * mHeight;
    if (!pixels || bytes == 0 || bytes > 0xFFFFFFFFull)
        return -3;
    if (!MakeTexture(static_cast<int>(format), format, type, 0, 0, pixels))
        return -4;
    mByteSize = static_cast<unsigned>(bytes);
    return 0;
}

// Uploads palette and indices as one block and leaves the lookup to GL. The range check keeps both
// table indices inside kFormats: kind 2 with format 3 picks GL_PALETTE8_R5_G6_B5_OES.
int GLTexture::LoadPallettePixelData(void* pixels, unsigned pixelFormat, unsigned paletteKind)
{
    static const unsigned kFormats[2][4] = {
        {GL_PALETTE4_RGBA8_OES, GL_PALETTE4_RGB5_A1_OES, GL_PALETTE4_R5_G6_B5_OES,
         GL_PALETTE4_RGBA4_OES},
        {GL_PALETTE8_RGBA8_OES, GL_PALETTE8_RGB5_A1_OES, GL_PALETTE8_R5_G6_B5_OES,
         GL_PALETTE8_RGBA4_OES}};
    if (pixelFormat < 1 || pixelFormat > 4 || paletteKind < 1 || paletteKind > 2)
        return -1;
    const unsigned size = PalettedSize(mWidth, mHeight, pixelFormat, paletteKind);
    if (!pixels || size == 0)
        return -1;
    const unsigned format = kFormats[paletteKind - 1][pixelFormat - 1];
    const unsigned long long count = static_cast<unsigned long long>(mWidth) * mHeight;
    bool made;
    if (paletteKind == 1 && (count & 1)) {
        // The last index of an odd count sits in the high nibble of the last byte; Mesa reads
        // the low one there, so the copy carries it in both.
        unsigned char* copy = reinterpret_cast<unsigned char*>(MemPoolMalloc(size, kPath, __LINE__));
        if (!copy)
            return -1;
        memcpy(copy, pixels, size);
        // A last byte of 0xA0 becomes 0xAA, so the final pixel gets index 10 from either nibble.
        copy[size - 1] = static_cast<unsigned char>((copy[size - 1] & 0xF0) | (copy[size - 1] >> 4));
        made = MakeTexture(0, 0, 0, format, size, copy);
        MemPoolFree(copy, kPath, __LINE__);
    } else {
        made = MakeTexture(0, 0, 0, format, size, pixels);
    }
    if (!made)
        return -4;
    mByteSize = size;
    return 0;
}

// Returns the references that remain. The last one deletes the GL texture but keeps the object,
// its name and its byte size, which ReleaseTexture still needs.
int GLTexture::Release()
{
    if (mGLID == 0)
        return mRefCount;
    if (--mRefCount <= 0) {
        mRefCount = 0;
        glDeleteTextures(1, &mGLID);
        mGLID = 0;
    }
    return mRefCount;
}

// Ignores the reference count. Zeroing the id keeps a second call, or the destructor after
// Release, from deleting the texture again.
void GLTexture::Clear()
{
    if (mGLID)
        glDeleteTextures(1, &mGLID);
    mGLID = 0;
    mName.clear();
}

// ---- GLTextureManager ------------------------------------------------------------------------

GLTextureManager::GLTextureManager()
    : mMinFilter(GL_NEAREST), mMagFilter(GL_NEAREST), mPkgData(nullptr), mPkgDataSize(0),
      mTotalBytes(0)
{
}

GLTextureManager::~GLTextureManager()
{
    Clear();
    mPkgDirectory.clear();
    if (mPkgData)
        MemPoolFree(mPkgData, kPath, __LINE__);
    mPkgData = nullptr;
}

GLTextureManager& gxGetTextureManager()
{
    return GLTextureManager::sInstance();
}

// Takes the first reference and hands the object to the manager. Callers must first rule out a
// cached texture of the same name, since the name entry is overwritten.
GLTexture* GLTextureManager::Adopt(GLTexture* texture, const std::string& name, unsigned* glId)
{
    mTextures[texture->GetGLID()] = texture;
    mNames[name] = texture->GetGLID();
    texture->AddRef();
    mTotalBytes += texture->GetByteSize();
    if (glId)
        *glId = texture->GetGLID();
    return texture;
}

// Returns the cached texture with one more reference, or loads the file and caches it under the
// name exactly as given, so two spellings of one path make two textures. A failed load caches
// nothing, and a later call tries the file again.
GLTexture* GLTextureManager::LoadTexture(std::string name, unsigned* glId)
{
    if (glId)
        *glId = 0;
    if (GLTexture* found = FindTextureByName(name)) {
        if (found->GetGLID() != 0)
            found->AddRef();
        if (glId)
            *glId = found->GetGLID();
        return found;
    }
    GLTexture* texture = POOL_NEW_AT(kPath, __LINE__, GLTexture);
    if (texture->Load(name.c_str(), mMinFilter, mMagFilter) < 0) {
        POOL_DELETE_AT(texture, kPath, __LINE__);
        return nullptr;
    }
    return Adopt(texture, name, glId);
}

// The first form that loads wins, and the cache key is the full path with its extension.
GLTexture* GLTextureManager::LoadTextureNoExpand(const char* baseName, unsigned* glId)
{
    if (glId)
        *glId = 0;
    static const char* const kForms[] = {"%s.udi", "%s.tga", "%s.bmp"};
    if (!baseName)
        return nullptr;
    for (const char* form : kForms) {
        char path[256];
        const int n = snprintf(path, sizeof(path), form, baseName);
        // Each extension adds four characters, so a base name over 251 characters fits with none
        // of them and the search can stop.
        if (n < 0 || n >= static_cast<int>(sizeof(path)))
            return nullptr;
        if (GLTexture* texture = LoadTexture(path, glId))
            return texture;
    }
    return nullptr;
}

GLTexture* GLTextureManager::LoadTexture(void* pixels, unsigned width, unsigned height,
                                         unsigned bitsPerPixel, std::string name, unsigned* glId)
{
    if (glId)
        *glId = 0;
    // Entering a second texture under this name would leave the first one reachable by id only.
    if (mNames.count(name))
        return nullptr;
    GLTexture* texture = POOL_NEW_AT(kPath, __LINE__, GLTexture);
    if (texture->Load(pixels, width, height, bitsPerPixel, name.c_str()) < 0) {
        POOL_DELETE_AT(texture, kPath, __LINE__);
        return nullptr;
    }
    return Adopt(texture, name, glId);
}

GLTexture* GLTextureManager::FindTextureByID(unsigned glId)
{
    auto it = mTextures.find(glId);
    return it == mTextures.end() ? nullptr : it->second;
}

GLTexture* GLTextureManager::FindTextureByName(const char* name)
{
    return name ? FindTextureByName(std::string(name)) : nullptr;
}

GLTexture* GLTextureManager::FindTextureByName(const std::string& name)
{
    auto it = mNames.find(name);
    return it == mNames.end() ? nullptr : FindTextureByID(it->second);
}

// At the last reference the texture leaves both tables and is freed, so the caller's pointer is
// dead afterwards. The pointer must be live on entry, because its id is read before the table is
// consulted.
void GLTextureManager::ReleaseTexture(GLTexture* texture)
{
    if (!texture)
        return;
    GLTexture* cached = FindTextureByID(texture->GetGLID());
    if (cached != texture)
        return;
    // The table key is the name the texture was entered under; Release clears the GL id.
    const unsigned id = texture->GetGLID();
    if (texture->Release() != 0)
        return;
    std::string name = texture->GetName();
    auto named = mNames.find(name);
    if (named != mNames.end() && named->second == id)
        mNames.erase(named);
    mTotalBytes -= texture->GetByteSize();
    mTextures.erase(id);
    POOL_DELETE_AT(texture, kPath, __LINE__);
}

void GLTextureManager::ReleaseTextureByID(unsigned glId)
{
    ReleaseTexture(FindTextureByID(glId));
}

void GLTextureManager::ReleaseTextureByName(const char* name)
{
    if (name)
        ReleaseTexture(FindTextureByName(std::string(name)));
}

void GLTextureManager::ReleaseTextureByName(const std::string& name)
{
    ReleaseTexture(FindTextureByName(name));
}

// Frees the textures whatever their reference counts, so pointers still held by callers become
// invalid. Package data stays.
void GLTextureManager::Clear()
{
    for (auto& entry : mTextures)
        POOL_DELETE_AT(entry.second, kPath, __LINE__);
    mTextures.clear();
    mNames.clear();
    mTotalBytes = 0;
}

// Looks for "res", "UI" and "UITexture" with only slashes between them: in
// "res/UI/UITexture/a.udi" they start at 0, 4 and 7. A gap is tested only when the later word
// starts at or after the end of the earlier one, so "res/UITexture/a.udi", where UI is found
// inside UITexture, gives 1 too. Case matters.
int GLTextureManager::IsInPkgFile(const std::string& path)
{
    const size_t res = path.find("res");
    const size_t ui = path.find("UI");
    const size_t tex = path.find("UITexture");
    if (res == std::string::npos || ui == std::string::npos || tex == std::string::npos)
        return 0;
    auto onlySeparators = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (path[i] != '/' && path[i] != '\\')
                return false;
        return true;
    };
    if (res + 3 <= ui && !onlySeparators(res + 3, ui))
        return 0;
    if (ui + 2 <= tex && !onlySeparators(ui + 2, tex))
        return 0;
    return 1;
}

// The file holds a directory size and an entry count, then for each entry a name length, the name,
// an offset and a size, and after the directory the data area. The previous package is dropped
// first, so a failure returns 0 with no package loaded.
int GLTextureManager::LoadPkgFile(const std::string& path, unsigned)
{
    mPkgDirectory.clear();
    if (mPkgData)
        MemPoolFree(mPkgData, kPath, __LINE__);
    mPkgData = nullptr;
    mPkgDataSize = 0;

    File file;
    if (!file.open(path.c_str(), "rb"))
        return 0;
    File::FBuffer buffer;
    buffer.data = nullptr;
    buffer.len = 0;
    const bool read = file.readFile2Buf(&buffer);
    file.close();
    auto fail = [&](const char* why) {
        printf("[GLTextureManager][LoadPkgFile] %s: %s\n", path.c_str(), why);
        mPkgDirectory.clear();
        File::releaseFileBuf(&buffer);
        return 0;
    };
    if (!read || buffer.len < 8)
        return fail("too short for a package header");
    // The directory and the data area are measured against the package's own length.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer.data);
    const unsigned length = static_cast<unsigned>(buffer.len);
    const unsigned dirSize = ByteOrder::U32At(bytes);
    const unsigned count = ByteOrder::U32At(bytes + 4);
    // The directory size includes the 8 header bytes, so it is also where the data area begins.
    if (dirSize < 8 || dirSize > length)
        return fail("directory larger than the package");
    // An entry takes at least 12 bytes, so a directory of 32 bytes has room for (32 - 8) / 12 = 2.
    if (count > (dirSize - 8) / 12)
        return fail("more entries than the directory holds");
    const unsigned dataSize = length - dirSize;
    unsigned at = 8;
    for (unsigned i = 0; i < count; ++i) {
        if (dirSize - at < 4)
            return fail("entry beyond the directory");
        const unsigned nameLength = ByteOrder::U32At(bytes + at);
        at += 4;
        if (nameLength > kMaxPkgNameLength)
            return fail("entry name longer than 155 bytes");
        // The position stays at or below dirSize, so the difference cannot wrap, and the name
        // limit keeps nameLength + 8 from wrapping.
        if (dirSize - at < nameLength + 8)
            return fail("entry beyond the directory");
        std::string name(reinterpret_cast<const char*>(bytes + at), nameLength);
        at += nameLength;
        const unsigned offset = ByteOrder::U32At(bytes + at);
        const unsigned size = ByteOrder::U32At(bytes + at + 4);
        at += 8;
        // Offsets count from the start of the data area. Testing offset first keeps the
        // subtraction from wrapping, while offset + size could overflow.
        if (offset > dataSize || size > dataSize - offset)
            return fail("entry outside the data area");
        mPkgDirectory[name] = std::make_pair(offset, size);
    }
    // The data needs its own block because the file buffer is released below. An empty data area
    // leaves mPkgData null and still returns 1.
    if (dataSize > 0) {
        mPkgData = reinterpret_cast<unsigned char*>(MemPoolMalloc(dataSize, kPath, __LINE__));
        if (!mPkgData)
            return fail("no memory for the data area");
        memcpy(mPkgData, bytes + dirSize, dataSize);
    }
    mPkgDataSize = dataSize;
    File::releaseFileBuf(&buffer);
    printf("[GLTextureManager][LoadPkgFile] Load UITexture.pkg Success!\n");
    return 1;
}

void GLTextureManager::ReleasePkgFile()
{
    mPkgDirectory.clear();
    if (mPkgData)
        MemPoolFree(mPkgData, kPath, __LINE__);
    mPkgData = nullptr;
    mPkgDataSize = 0;
    printf("[GLTextureManager][ReleasePkgFile] Release UITexture.pkg Success!\n");
}
