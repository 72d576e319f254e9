// The device canvas factory: layers on the platform's display planes and the device renderer,
// each from the memory pool, the layers already initialised. Null when the pool has no room.
#pragma once
#include "Canvas/CanvasFactory.h"

class VuCanvasFactory : public CanvasFactory {
public:
    CanvasLayer* CreateRGBAOverlay(int x, int y, int w, int h) override;
    CanvasLayer* CreateRGBALayer(int x, int y, int w, int h) override;
    CanvasLayer* CreateYUVLayer(int x, int y, int w, int h) override;
    CanvasRender* CreateRender() override;
    CanvasLayer* CreateOglLayer(int x, int y, int w, int h) override;
};
