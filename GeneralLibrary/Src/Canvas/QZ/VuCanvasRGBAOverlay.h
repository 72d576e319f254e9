// The overlay layer: draws into a software buffer that the renderer copies onto the
// application manager's overlay plane, around the manager's active overlay rectangle. It saves
// the plane's pixels when it is set up and puts them back when it is destroyed.
#pragma once
#include "Canvas/QZ/VuCanvasRGBALayer.h"

#include <boost/shared_ptr.hpp>

class VuCanvasRGBAOverlay : public VuCanvasRGBALayer {
public:
    VuCanvasRGBAOverlay();
    // Drops the reference to the overlay buffer.
    ~VuCanvasRGBAOverlay() override;

    // Uses the manager's overlay handle (no plane of its own), a zeroed software buffer and a
    // copy of the overlay's current pixels.
    void Initialize(int x, int y, int width, int height) override;
    void InitFont() override;
    // Copies the saved pixels back into the overlay and frees everything it took.
    void Destroy() override;
    using VuCanvasRGBALayer::Draw_Image_RGB888;
    void Draw_Image_RGB888(int x, int y, const unsigned char* pixels, int sourceWidth,
                           int sourceHeight, int orientation) override;

private:
    // The bytes saved from and restored to the overlay.
    size_t SavedBytes() const;

    boost::shared_ptr<Tovrel::Ondra::U8> mOverlayBuffer;
};
