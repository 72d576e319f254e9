/*
 * Moves a layer's software buffer to its display plane and presents it. DrawLayer turns away other
 * kinds of layer, looks up the plane through the layer's handle, then chooses by size and alpha
 * between a copy, a clear, a fade and a row-by-row copy of the common part. CopyLayerToPlane does
 * the plain copy and can leave a rectangle untouched. The fade reads gColorBlendTable, so
 * InitColorBlendTable must have run before it.
 */
#include "Canvas/QZ/VuCanvasRender.h"

#include "Canvas/QZ/ColorBlendTable.h"
#include "Canvas/QZ/VuCanvasRGBAOverlay.h"
#include "Canvas/QZ/VuCanvasTypes.h"

#include <BaseUtils.h>
#include <DisplayMPI.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Tovrel::Ondra;

namespace {

const char* const kPath = "GeneralLibrary/Src/Canvas/QZ/VuCanvasRender";

int Within(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

VuCanvasRender::~VuCanvasRender() {}

void CopyLayerToPlane(unsigned char* plane, int pitch, const unsigned char* layer, int width,
                      int height, const tOverlayRect* hole)
{
    if (!plane || !layer || width <= 0 || height <= 0)
        return;
    const size_t row = static_cast<size_t>(width) * 4;
    // A rectangle of four zeros counts as no hole, and the pixels then go over in one block.
    const bool hasHole = hole && (hole->left || hole->right || hole->top || hole->bottom);
    if (!hasHole) {
        memcpy(plane, layer, row * height);
        return;
    }
    // The rectangle as the platform gives it, held inside the plane.
    const int left = Within(hole->left, 0, width), right = Within(hole->right, left, width);
    // Limiting bottom from top upwards turns an inverted rectangle into an empty one: with height
    // 720, top 500 and bottom 300, bottom becomes 500, the loop does not run and the two block
    // copies cover every row.
    const int top = Within(hole->top, 0, height), bottom = Within(hole->bottom, top, height);
    memcpy(plane, layer, row * top);
    // Beside the hole only two strips are written. With width 1280, left 100 and right 300 these
    // are 400 bytes on the left and 3920 on the right.
    for (int r = top; r < bottom; ++r) {
        unsigned char* d = plane + static_cast<size_t>(r) * pitch;
        const unsigned char* s = layer + static_cast<size_t>(r) * row;
        memcpy(d, s, static_cast<size_t>(left) * 4);
        memcpy(d + right * 4, s + right * 4, static_cast<size_t>(width - right) * 4);
    }
    memcpy(plane + row * bottom, layer + row * bottom, row * (height - bottom));
}

void VuCanvasRender::DrawLayer(CanvasLayer* layer, float alpha)
{
    // The cast gives null for a layer that is not a device layer; the assertion catches this
    // before the pointer is used.
    VuCanvasLayer* VuLayer = dynamic_cast<VuCanvasLayer*>(layer);
    VU_CANVAS_ASSERT(VuLayer, kPath);
    // This return comes before SwapBuffers, so a skipped layer is not presented here either.
    if (VuLayer->GetLayerType() != eVCLT_ARGB8888)
        return;

    CDisplayMPI display;
    const tDisplayHandle handle = VuLayer->GetLayerHandle();
    const tPixelFormat PixelFormat = display.GetPixelFormat(handle);
    VU_CANVAS_ASSERT(PixelFormat == kPixelFormatARGB8888, kPath);
    unsigned char* plane = display.GetBuffer(handle);
    const unsigned char* source = VuLayer->GetBuffer();
    int width = display.GetWidth(handle);
    int height = display.GetHeight(handle);
    const tOverlayRect rect = CAppManager::Instance()->GetActiveOverlayRect();

    // A layer smaller than its plane is copied only as far as it reaches.
    if (source && plane && VuLayer->GetWidth() == width && VuLayer->GetHeight() >= height) {
        // The tolerance is the float epsilon, so an alpha that misses 1 by a rounding step still
        // takes the plain copy.
        if (std::fabs(alpha - 1.0f) <= 1.1920929e-7f) {
            // Only an overlay layer leaves the active overlay rectangle alone; other layers cover
            // their whole plane.
            const bool overlay = dynamic_cast<VuCanvasRGBAOverlay*>(VuLayer) != nullptr;
            CopyLayerToPlane(plane, display.GetPitch(handle), source, width, height,
                             overlay ? &rect : nullptr);
        } else if (alpha == 0.0f) {
            memset(plane, 0, static_cast<size_t>(width) * height * 4);
        } else {
            const size_t n = static_cast<size_t>(width) * height;
            // The limit keeps a within 0..255, so the largest table index is 255 * 256 + 255 =
            // 65535, the last entry.
            const float f = std::min(std::max(alpha, 0.0f), 1.0f);
            for (size_t i = 0; i < n; ++i) {
                const unsigned char* s = source + i * 4;
                unsigned char* d = plane + i * 4;
                // With a source alpha of 200 and f = 0.5, a is 100; a colour byte of 128 becomes
                // 128 * 100 / 255 = 50, and 100 is stored as the pixel's alpha.
                const unsigned a = static_cast<unsigned>(s[3] * f);
                d[0] = gColorBlendTable[s[0] * 256 + a];
                d[1] = gColorBlendTable[s[1] * 256 + a];
                d[2] = gColorBlendTable[s[2] * 256 + a];
                d[3] = static_cast<unsigned char>(a);
            }
        }
    } else if (source && plane) {
        // Row by row over the part both cover (only when sizes disagree).
        const int w = std::min(width, VuLayer->GetWidth());
        // Source and plane rows advance by their own widths, so a 640-wide layer on a 1280-wide
        // plane fills the left 640 pixels of a row and leaves the rest as it was.
        const int h = std::min(height, VuLayer->GetHeight());
        for (int r = 0; r < h; ++r)
            memcpy(plane + static_cast<size_t>(r) * width * 4,
                   source + static_cast<size_t>(r) * VuLayer->GetWidth() * 4,
                   static_cast<size_t>(w) * 4);
    }
    // Reached even when a missing buffer meant that nothing was copied.
    display.SwapBuffers(handle, false);
}
