/*
 * Builds layers and the renderer in pool memory. Make takes a block and constructs the object in
 * place, MakeLayer adds the Initialize call, and the public methods only choose the type. Such
 * objects must be ended by an explicit destructor call and MemPoolFree, not by delete.
 */
#include "Canvas/QZ/VuCanvasFactory.h"

#include "Base/MemPool.h"
#include "Canvas/QZ/VuCanvasOglLayer.h"
#include "Canvas/QZ/VuCanvasRGBALayer.h"
#include "Canvas/QZ/VuCanvasRGBAOverlay.h"
#include "Canvas/QZ/VuCanvasRender.h"

#include <new>

namespace {

const char* const kPath = "GeneralLibrary/Src/Canvas/QZ/VuCanvasFactory";

// The line comes from the calling Create method, so the pool records that place and not this
// template.
template <class T>
T* Make(int line)
{
    void* block = MemPoolMalloc(sizeof(T), kPath, line);
    return block ? new (block) T() : nullptr;
}

template <class T>
CanvasLayer* MakeLayer(int x, int y, int w, int h, int line)
{
    T* layer = Make<T>(line);
    // Without a block there is nothing to initialise, and the null goes on to the caller.
    if (layer)
        layer->Initialize(x, y, w, h);
    return layer;
}

} // namespace

CanvasLayer* VuCanvasFactory::CreateRGBAOverlay(int x, int y, int w, int h)
{
    return MakeLayer<VuCanvasRGBAOverlay>(x, y, w, h, __LINE__);
}

CanvasLayer* VuCanvasFactory::CreateRGBALayer(int x, int y, int w, int h)
{
    return MakeLayer<VuCanvasRGBALayer>(x, y, w, h, __LINE__);
}

CanvasLayer* VuCanvasFactory::CreateYUVLayer(int x, int y, int w, int h)
{
    return MakeLayer<VuCanvasYUVLayer>(x, y, w, h, __LINE__);
}

CanvasRender* VuCanvasFactory::CreateRender() { return Make<VuCanvasRender>(__LINE__); }

CanvasLayer* VuCanvasFactory::CreateOglLayer(int x, int y, int w, int h)
{
    return MakeLayer<VuCanvasOglLayer>(x, y, w, h, __LINE__);
}
