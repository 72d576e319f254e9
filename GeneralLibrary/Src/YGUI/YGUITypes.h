// Pictures of the UI in memory: a raw image holds one picture's pixels (RGBA8888 or RGB888)
// and a second buffer with the picture scaled to the size at which a control draws it. Pictures
// are found by name as UDI, TGA or BMP files, or as a tiled picture ("NP2T": a picture whose
// size is not a power of two, stored as tiles).
#pragma once
#include <cstddef>
#include <string>

// The pixel type of a raw image (spelled so): 1 RGB888 (3 bytes R, G, B); any other value
// RGBA8888 (4 bytes R, G, B, A).
enum EYGUIIAMGETYPE {
    eYGUIImage_RGBA8888 = 0,
    eYGUIImage_RGB888 = 1
};

// The scale mode of the render buffer: 0 stretches to the requested size; any other value
// gives no render buffer.
enum ESCALETYPE {
    eScale_Stretch = 0
};

struct YGUIRect {
    int x;
    int y;
    int width;
    int height;

    YGUIRect() : x(0), y(0), width(0), height(0) {}
    YGUIRect(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
};

class YGUIRawImage {
public:
    // The magic word of a tiled picture's header ("T2PN" read as a little-endian word).
    static const unsigned NP2T_MAGIC = 0x4E503254u;

    YGUIRawImage();
    ~YGUIRawImage();

    // Loads the picture named `name` (up to its first '.') from `dir`: the first of
    // base.udi, base.tga, base.bmp and the tiled picture NP2T_base/base.np2t that loads.
    // 1 when one loaded; an image found under none of them stays empty.
    int LoadImage(const std::string& name, const std::string& dir);
    // Loads one picture file and converts it to RGBA8888; 0 when it cannot be read.
    int LoadTexture(const std::string& path);
    // Assembles a tiled picture from its header and tiles; 0 when there is none or its
    // header does not fit the file.
    int IntegrateNp2Texture(const std::string& name, const std::string& dir);
    // Adopts a pool buffer of w x h pixels of the given type (the image frees it later).
    void SetImage(unsigned char* pixels, int width, int height, EYGUIIAMGETYPE type);
    // Frees the pixels and the render buffer; the type is kept.
    void Release();
    // The picture scaled to w x h by nearest-neighbour sampling, in the image's own pixel
    // type; null without pixels, for an empty size or a mode other than stretching. A 3-byte
    // picture at its own size is its pixels themselves.
    unsigned char* GetRenderBuffer(int width, int height, ESCALETYPE mode);

    static void RGB5551toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                                  int height);
    static void RGB565toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                                 int height);
    static void RGBA4444toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                                   int height);
    // Not supported: a fatal assertion.
    static void L8A8toRGBA8888(unsigned char* out, const unsigned char* in, int width,
                               int height);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const unsigned char* GetPixels() const { return mPixels; }
    bool HasPixels() const { return mPixels != nullptr; }
    EYGUIIAMGETYPE GetType() const { return mType; }
    void SetType(EYGUIIAMGETYPE type) { mType = type; }
    int IsStale() const { return mStale; }
    // Bytes the render buffer can hold.
    size_t GetRenderBufferCapacity() const { return mRenderBufferSize; }

private:
    YGUIRawImage(const YGUIRawImage&) = delete;
    YGUIRawImage& operator=(const YGUIRawImage&) = delete;

    int BytesPerPixel() const { return mType == eYGUIImage_RGB888 ? 3 : 4; }
    // Makes the render buffer hold at least `bytes`, replacing it when it is smaller.
    void ReserveRenderBuffer(size_t bytes);
    void FreeRenderBuffer();
    // Tries the UDI, TGA and BMP files of `base` in `dir`.
    int LoadByName(const std::string& base, const std::string& dir);

    int mWidth;
    int mHeight;
    unsigned char* mPixels;
    unsigned char* mRenderBuffer;
    int mStale;
    EYGUIIAMGETYPE mType;
    // The render buffer's real size: it is reused only for requests that fit.
    size_t mRenderBufferSize;
};
