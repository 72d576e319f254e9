// Labels: a text drawn by its scene through the layer's font.
#include "YGUI/YGUILabel.h"
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIFixed.h"
#include "YGUI/YGUIGrid.h"

#include "Canvas/CanvasLayer.h"

// Holds a text that a scene draws at the page position plus the label's own, shifted by the
// current animation frame if there is one.
YGUILabel::YGUILabel(YGUIGrid& grid) : YGUIControl(grid) {}

YGUILabel::~YGUILabel() {}

void YGUILabel::Initialize()
{
    mVisible = 1;
    mAnimatable = 1;
    mFocusable = 0;
}

int YGUILabel::DealMessage(const YGUIMessage&)
{
    return 0;
}

void YGUILabel::Render(CanvasLayer& layer, int n)
{
    // Summed in 64 bits and clamped at the end, so extreme positions cannot overflow.
    int64_t x = static_cast<int64_t>(mGrid.GetPositionX()) + mX + 10;
    int64_t y = static_cast<int64_t>(mGrid.GetPositionY()) + mY + 15;
    if (HasPlayableAnimation()) {
        if (const YGUIAnimeFrame* frame = mAnimation->GetCurrentFrame()) {
            x += frame->x;
            y += frame->y;
        }
    }
    layer.DrawString(YGUIFixed::Saturate(x), YGUIFixed::Saturate(y), mText, n);
}
