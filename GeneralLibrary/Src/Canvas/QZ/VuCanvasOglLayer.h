// The OpenGL layer: stands for the OpenGL surface of the running instance; it has no buffer
// and is not drawn into by the canvas.
#pragma once
#include "Canvas/QZ/VuCanvasTypes.h"

class VuCanvasOglLayer : public VuCanvasLayer {
public:
    VuCanvasOglLayer();
    ~VuCanvasOglLayer() override;
    // Ignores its arguments; takes the OpenGL configuration's display handle when OpenGL mode
    // is on.
    void Initialize(int x, int y, int width, int height) override;
    // Forgets the handle without unregistering it (the OpenGL configuration owns it).
    void Destroy() override;
    void Clear() override {}
};
