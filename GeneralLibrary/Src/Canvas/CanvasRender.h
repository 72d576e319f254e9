// The compositor that puts finished layers on the screen; the device implementation is
// VuCanvasRender. Per frame: PreDraw, DrawLayer for each layer, PostDraw.
#pragma once

class CanvasLayer;

class CanvasRender {
public:
    virtual ~CanvasRender() {}
    virtual void PreDraw() {}
    virtual void DrawLayer(CanvasLayer* layer, float alpha) { (void)layer; (void)alpha; }
    virtual void PostDraw() {}
};
