// The device layers: the software layer bound to a display plane of the platform. They store
// pixels in the display's byte order B, G, R, A (the ARGB8888 word 0xAARRGGBB) and blend with
// the blend table's arithmetic. The RGBA layer and the overlay draw into a software buffer that
// the renderer copies onto the plane; the YUV plane is drawn on by the platform's video service.
#pragma once
#include "Canvas/CanvasLayer.h"

#include <DisplayMPI.h>

// The device layer's own kind; also its display z-order.
enum EVuCanvasLayerType {
    eVCLT_ARGB8888 = 1,   // ARGB8888 plane (RGBA layer and overlay)
    eVCLT_YUV420 = 2,     // planar YUV 4:2:0 plane (video)
    eVCLT_OpenGL = 3      // OpenGL surface
};

class VuCanvasLayer : public CanvasLayer {
public:
    explicit VuCanvasLayer(EVuCanvasLayerType type);
    ~VuCanvasLayer() override;

    // Creates the display object and, by type, the registered plane: ARGB8888 at z-order 1
    // with alpha 100, or YUV 4:2:0 at z-order 2 cleared to black. No software buffer.
    void Initialize(int x, int y, int width, int height) override;
    void InitFont() override {}
    // Unregisters and destroys the plane with its buffer, deletes the display object and the
    // off-screen buffer; the software buffer is the RGBA layer's to free.
    void Destroy() override;
    void SetVisible(int visible) override;

    using CanvasLayer::Draw_Image_RGBA8888;
    using CanvasLayer::Draw_Image_RGB888;
    void Draw_Image_RGBA8888(int x, int y, int width, int height, const unsigned char* pixels,
                             int sourceWidth, int sourceHeight, float alpha,
                             int orientation) override;
    void Draw_Image_RGBA8888(int x, int y, int sourceX, int sourceY, int width, int height,
                             const unsigned char* pixels, int sourceWidth, int sourceHeight,
                             float alpha, int orientation) override;
    void Draw_Image_RGB888(int x, int y, const unsigned char* pixels, int sourceWidth,
                           int sourceHeight, int orientation) override;
    void Draw_Image_RGB888(int x, int y, int sourceX, int sourceY, int width, int height,
                           const unsigned char* pixels, int sourceWidth, int sourceHeight,
                           int orientation) override;
    // The colour rectangle in the display's byte order, so red shows as red on screen.
    void Draw_Image_WithColor(int x, int y, int width, int height, unsigned char r,
                              unsigned char g, unsigned char b, float alpha,
                              int straight) override;
    unsigned char* GetOffScreenBuffer() override { return mOffScreenBuffer; }

    EVuCanvasLayerType GetLayerType() const { return mLayerType; }
    Tovrel::Ondra::tDisplayHandle GetLayerHandle() const { return mDisplayHandle; }

protected:
    // The RGBA8888 blend of both forms, which differ in how they scale the source alpha.
    void BlendRGBA8888(int x, int y, int sourceX, int sourceY, int width, int height,
                       const unsigned char* pixels, int sourceWidth, int sourceHeight,
                       float alpha, int orientation, bool longForm);
    // The RGB888 copy of both forms; `guard` checks every row's addresses against the buffer
    // end.
    void CopyRGB888(int x, int y, int sourceX, int sourceY, int width, int height,
                    const unsigned char* pixels, int sourceWidth, int sourceHeight,
                    int orientation, bool guard);
    // A display object from the pool, recorded with the caller's place; a fatal assertion
    // when none can be had.
    void CreateDisplay(const char* path, int line);
    void DeleteDisplay(const char* path, int line);

    EVuCanvasLayerType mLayerType;
    Tovrel::Ondra::tDisplayHandle mDisplayHandle;
    Tovrel::Ondra::CDisplayMPI* mDisplayMPI;
    unsigned char* mOffScreenBuffer;
};

// The video layer: a registered YUV plane that the platform's video service plays onto.
class VuCanvasYUVLayer : public VuCanvasLayer {
public:
    VuCanvasYUVLayer() : VuCanvasLayer(eVCLT_YUV420) {}
    ~VuCanvasYUVLayer() override;
    void Clear() override {}
};

// Clears a YUV plane to black: in each of `height` rows the first `width` bytes (luma) to 0 and
// the rest of the `pitch` (the colour samples beside them) to 128.
void ClearYV12Buffer(unsigned char* buffer, int pitch, int width, int height);

// Fatal assertions of the device layers, reported with the unit's path.
#define VU_CANVAS_ASSERT(cond, path) \
    ((cond) ? (void)0 : BaseUtils::Assert(#cond, (path), __LINE__, __PRETTY_FUNCTION__))
