// Small drawing helpers shared by the toolkit's controls.
#pragma once
#include "Canvas/CanvasLayer.h"

#include <cstdint>

namespace YGUIDraw {

// The layer's alpha for a 20.12 opacity, kept within 0..1 (page files may hold any value).
inline float AlphaOf(int opacity)
{
    float alpha = static_cast<float>(opacity) / 4096.0f;
    if (alpha < 0.0f)
        return 0.0f;
    if (alpha > 1.0f)
        return 1.0f;
    return alpha;
}

// True when a w x h picture at (x, y) cannot touch the layer in that orientation: the blits'
// own rejection test, done here in 64 bits so that wild page values never reach the blits'
// edge arithmetic.
inline bool OutsideLayer(CanvasLayer& layer, int orientation, int64_t x, int64_t y, int64_t w,
                         int64_t h)
{
    int64_t lw = layer.GetWidth();
    int64_t lh = layer.GetHeight();
    if (orientation == 1 || orientation == 3) {
        int64_t t = lw;
        lw = lh;
        lh = t;
    }
    return x + w < 0 || x > lw || y + h < 0 || y > lh;
}

} // namespace YGUIDraw
