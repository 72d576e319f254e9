// The maker of layers and renderers; the device implementation is VuCanvasFactory. Each
// operation returns a new object from the memory pool, already initialised.
#pragma once

class CanvasLayer;
class CanvasRender;

// The kinds of layer the widget manager asks for.
enum ECanvasLayerType {
    eCLT_RGBA = 0,     // CreateRGBALayer
    eCLT_OpenGL = 1,   // CreateOglLayer
    eCLT_YUV = 2       // CreateYUVLayer
};

class CanvasFactory {
public:
    virtual CanvasLayer* CreateRGBAOverlay(int x, int y, int w, int h) = 0;
    virtual CanvasLayer* CreateRGBALayer(int x, int y, int w, int h) = 0;
    virtual CanvasLayer* CreateYUVLayer(int x, int y, int w, int h) = 0;
    virtual CanvasRender* CreateRender() = 0;
    virtual CanvasLayer* CreateOglLayer(int x, int y, int w, int h) = 0;
};
