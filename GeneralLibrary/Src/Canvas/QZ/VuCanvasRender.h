// The device renderer: copies (or fades) a finished RGBA layer into the buffer of the display
// plane the layer owns, then presents the plane. Layers of other kinds are skipped.
#pragma once
#include "Canvas/CanvasRender.h"

#include <AppManager.h>

class VuCanvasRender : public CanvasRender {
public:
    ~VuCanvasRender() override;
    void PreDraw() override {}
    // alpha 1: copy (around the overlay rectangle for an overlay layer); 0: clear the plane;
    // otherwise every pixel premultiplied by its alpha times `alpha`. Then SwapBuffers.
    void DrawLayer(CanvasLayer* layer, float alpha) override;
    void PostDraw() override {}
};

// The copy of a layer's width x height B, G, R, A pixels into a plane of the same size whose
// rows are `pitch` bytes apart. With a hole (not all zero) the columns left..right-1 of the rows
// top..bottom-1 keep what the plane holds. Exposed for the renderer's tests.
void CopyLayerToPlane(unsigned char* plane, int pitch, const unsigned char* layer, int width,
                      int height, const tOverlayRect* hole);
