/*
 * Borrows the OpenGL configuration's display handle instead of creating a plane, so the base
 * Initialize and Destroy, which create and destroy one, are not called.
 */
#include "Canvas/QZ/VuCanvasOglLayer.h"

#include "Corvel/VuWidgetInstance.h"

#include <BaseUtils.h>
#include <OndraOpenGLConfig.h>

namespace {
const char* const kPath = "GeneralLibrary/Src/Canvas/QZ/VuCanvasOglLayer";
}

VuCanvasOglLayer::VuCanvasOglLayer() : VuCanvasLayer(eVCLT_OpenGL) {}

VuCanvasOglLayer::~VuCanvasOglLayer() {}

void VuCanvasOglLayer::Initialize(int, int, int, int)
{
    CreateDisplay(kPath, __LINE__);
    // With OpenGL mode off, no active instance or no configuration, the handle stays invalid.
    if (VuWidgetInstance::GetIsUseOgl()) {
        VuWidgetInstance* instance = VuWidgetInstance::GetActiveInstance();
        OndraOpenGLConfig* config = instance ? instance->GetOndraOpenGLConfig() : nullptr;
        if (config)
            mDisplayHandle = config->hndlDisplay;
    }
}

void VuCanvasOglLayer::Destroy()
{
    DeleteDisplay(kPath, __LINE__);
    mDisplayHandle = Tovrel::Ondra::kInvalidDisplayHandle;
}
