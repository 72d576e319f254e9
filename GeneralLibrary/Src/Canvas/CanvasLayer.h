// The software drawing surface of the UI: a rectangle of 32-bit pixels in memory with a screen
// position, a size and a visibility flag. Controls draw pictures into it with the blits below,
// in any of four orientations, clipped to the layer. This class stores R, G, B, A pixels; the
// device layers derive from it, store the display's B, G, R, A and sit on a display plane.
//
// Orientation (0..3) maps a logical page point (X, Y) to a buffer pixel, W x H the layer size:
//   0: (X, Y)   1: (W-1-Y, X)   2: (W-1-X, H-1-Y)   3: (Y, H-1-X)
// so orientations 1 and 3 have a logical extent of H x W.
#pragma once
#include <string>

namespace CanvasBlit {
struct Clip;
}

class CanvasLayer {
public:
    CanvasLayer();
    // Does not free the buffer; owners call Destroy first.
    virtual ~CanvasLayer();

    // Stores position and size and takes a width x height x 4 byte buffer from the pool (not
    // cleared). A failed allocation is reported and leaves a layer that draws nothing.
    virtual void Initialize(int x, int y, int width, int height);
    virtual void InitFont();
    // Zero size; the buffer goes back to the pool.
    virtual void Destroy();
    // Every byte 0 (transparent black).
    virtual void Clear();
    virtual void SetVisible(int visible);

    // Pictures of sourceWidth x sourceHeight tightly packed R, G, B, A pixels, blended with the
    // layer by the picture's alpha times `alpha` (0..1). The short form draws from the
    // picture's top-left corner, the long form from (sourceX, sourceY); width and height
    // limit the drawn part.
    virtual void Draw_Image_RGBA8888(int x, int y, int width, int height,
                                     const unsigned char* pixels, int sourceWidth,
                                     int sourceHeight, float alpha, int orientation);
    virtual void Draw_Image_RGBA8888(int x, int y, int sourceX, int sourceY, int width,
                                     int height, const unsigned char* pixels, int sourceWidth,
                                     int sourceHeight, float alpha, int orientation);
    // Pictures of tightly packed R, G, B pixels, copied opaque.
    virtual void Draw_Image_RGB888(int x, int y, const unsigned char* pixels, int sourceWidth,
                                   int sourceHeight, int orientation);
    virtual void Draw_Image_RGB888(int x, int y, int sourceX, int sourceY, int width, int height,
                                   const unsigned char* pixels, int sourceWidth,
                                   int sourceHeight, int orientation);
    // Not supported: reports and draws nothing.
    virtual void Draw_Image_RGB565(int x, int y, const unsigned char* pixels, int width,
                                   int height, int orientation);
    virtual void DrawString(int x, int y, const std::string& text, int unused);
    // A width x height rectangle of the colour (r, g, b) laid over the layer with alpha on the
    // scale 0..255. straight != 0 uses orientation 0, straight == 0 orientation 1.
    virtual void Draw_Image_WithColor(int x, int y, int width, int height, unsigned char r,
                                      unsigned char g, unsigned char b, float alpha,
                                      int straight);
    virtual unsigned char* GetOffScreenBuffer();

    void setPosition(int x, int y) { mPosX = x; mPosY = y; }
    int GetPosX() const { return mPosX; }
    int GetPosY() const { return mPosY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetVisible() const { return mVisible; }
    unsigned char* GetBuffer() { return mBuffer; }

protected:
    // Where a picture drawn at (x, y) from its point (sourceX, sourceY), limited to width x
    // height (negative: no limit), lands on the layer in an orientation. False when nothing is
    // drawn: no buffer, no pixels, an orientation outside 0..3 or nothing inside the layer.
    bool ClipToLayer(int x, int y, int sourceX, int sourceY, int width, int height,
                     const unsigned char* pixels, int sourceWidth, int sourceHeight,
                     int orientation, CanvasBlit::Clip* clip) const;
    // The colour rectangle with the colour given in the buffer's own byte order, so the device
    // layers, which store B, G, R, A, fill with the same colour as this class.
    void FillColorRect(int x, int y, int width, int height, unsigned char c0, unsigned char c1,
                       unsigned char c2, float alpha, int straight);

    unsigned char* mBuffer;
    int mPosX;
    int mPosY;
    int mWidth;
    int mHeight;
    int mVisible;
};
