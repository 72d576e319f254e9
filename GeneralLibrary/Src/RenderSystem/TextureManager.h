// The texture cache: picture files turned into OpenGL ES 1.1 textures and shared by name with
// reference counts, and the texture package "UITexture.pkg" read into memory.
//
// Every texture is made with nearest filtering and edge clamping, uploaded with an unpack
// alignment of 1, and refused when OpenGL reports an error for its upload.
#pragma once
#include "Base/singleton.h"

#include <map>
#include <string>
#include <utility>

class GLTexture {
public:
    GLTexture();
    // Constructs empty, then loads the picture file.
    explicit GLTexture(const char* path);
    virtual ~GLTexture();

    // Loads a BMP, TGA or UDI file and uploads it; 0 on success, negative on failure. The
    // filters are accepted for the interface's sake; every texture is nearest-filtered.
    int Load(const char* path, unsigned minFilter, unsigned magFilter);
    // Uploads 24-bit R, G, B or 32-bit A, R, G, B pixels as RGBA; -3 for a zero size or
    // another depth.
    int Load(void* pixels, unsigned width, unsigned height, unsigned bitsPerPixel, const char* name);
    // Uploads UDI pixels (pixel formats 1 to 5, palette kinds 0 to 2). The bit depth must be
    // the one the pixel format implies (32 for format 1, else 16); -3 otherwise.
    int Load(void* pixels, unsigned width, unsigned height, unsigned bitsPerPixel, const char* name,
             unsigned pixelFormat, unsigned paletteKind);
    int LoadRawPixelData(void* pixels, unsigned pixelFormat);
    int LoadPallettePixelData(void* pixels, unsigned pixelFormat, unsigned paletteKind);

    // Drops one reference; at 0 the OpenGL texture is deleted. Returns the new count (the count
    // unchanged for a texture without an OpenGL name).
    int Release();
    // Deletes the OpenGL texture and forgets the name.
    void Clear();

    const std::string& GetName() const { return mName; }
    int GetRefCount() const { return mRefCount; }
    unsigned GetGLID() const { return mGLID; }
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }
    unsigned GetByteSize() const { return mByteSize; }
    void AddRef() { ++mRefCount; }

    // Bytes of a paletted UDI payload: the palette and the indices (4-bit indices rounded up to
    // whole bytes); 0 for another format or kind.
    static unsigned PalettedSize(unsigned width, unsigned height, unsigned pixelFormat,
                                 unsigned paletteKind);

private:
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;
    void SetPicture(unsigned width, unsigned height, const char* name);
    // Generates, binds and uploads level 0 (compressed when `compressedFormat` is not 0) and
    // sets the parameters; false (nothing kept) when OpenGL reports an error.
    bool MakeTexture(int internalFormat, unsigned format, unsigned type, unsigned compressedFormat,
                     unsigned compressedSize, const void* pixels);

    std::string mName;
    int mRefCount;
    unsigned mGLID;
    unsigned mWidth;
    unsigned mHeight;
    unsigned mByteSize;
};

class GLTextureManager : public Singleton<GLTextureManager, Tag_Singleton_Manual> {
public:
    GLTextureManager();
    virtual ~GLTextureManager();

    // The cached texture of the name with one more reference, or a new one loaded from the
    // file; null (and GL id 0) on failure. The GL id goes through `glId` when it is not null.
    GLTexture* LoadTexture(std::string name, unsigned* glId);
    // Tries base + ".udi", ".tga", ".bmp"; a base name over 251 characters is refused.
    GLTexture* LoadTextureNoExpand(const char* baseName, unsigned* glId);
    // A new texture from raw 24- or 32-bit pixels under the name; a name already cached is
    // refused (null), so every name has one entry.
    GLTexture* LoadTexture(void* pixels, unsigned width, unsigned height, unsigned bitsPerPixel,
                           std::string name, unsigned* glId);

    GLTexture* FindTextureByID(unsigned glId);
    GLTexture* FindTextureByName(const char* name);
    GLTexture* FindTextureByName(const std::string& name);

    void ReleaseTexture(GLTexture* texture);
    void ReleaseTextureByID(unsigned glId);
    void ReleaseTextureByName(const char* name);
    void ReleaseTextureByName(const std::string& name);
    // Deletes every cached texture.
    void Clear();

    // Reads a texture package; 1 when loaded, 0 (nothing loaded, a message printed) for a
    // file that cannot be read or is malformed. The second argument is not used.
    int LoadPkgFile(const std::string& path, unsigned unused);
    void ReleasePkgFile();
    // 1 when the path names res, UI and UITexture joined by single '/' or '\\'.
    int IsInPkgFile(const std::string& path);

    unsigned GetTotalBytes() const { return mTotalBytes; }
    std::size_t GetTextureCount() const { return mTextures.size(); }
    // The loaded package: its data area and directory (offset into the data area, size).
    const unsigned char* GetPkgData() const { return mPkgData; }
    unsigned GetPkgDataSize() const { return mPkgDataSize; }
    const std::map<std::string, std::pair<unsigned, unsigned>>& GetPkgDirectory() const
    {
        return mPkgDirectory;
    }

private:
    // Enters a freshly loaded texture in both tables with one reference.
    GLTexture* Adopt(GLTexture* texture, const std::string& name, unsigned* glId);

    std::map<std::string, unsigned> mNames;
    std::map<unsigned, GLTexture*> mTextures;
    unsigned mMinFilter;
    unsigned mMagFilter;
    unsigned char* mPkgData;
    unsigned mPkgDataSize;
    std::map<std::string, std::pair<unsigned, unsigned>> mPkgDirectory;
    unsigned mTotalBytes;
};

GLTextureManager& gxGetTextureManager();
