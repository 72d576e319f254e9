// Images: a picture drawn at the control's render rectangle, whole or partly.
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIDraw.h"
#include "YGUI/YGUIFixed.h"

#include "Canvas/CanvasLayer.h"

#include <string>

namespace {
const char* const kTextureDir = "res/UI/UITexture/";
} // namespace

YGUIImage::YGUIImage(YGUIGrid& grid)
    : YGUIControl(grid), mRenderBuffer(nullptr), mScaleType(eScale_Stretch), mPartRender(false),
      mPartVertical(false), mRatio(1), mRole(0)
{
}

YGUIImage::~YGUIImage() {}

void YGUIImage::Initialize()
{
    mVisible = 1;
    mAnimatable = 1;
    mFocusable = 0;
}

void YGUIImage::Destroy()
{
    mImage.Release();
    mRenderBuffer = nullptr;
    YGUIControl::Destroy();
}

int YGUIImage::DealMessage(const YGUIMessage&)
{
    return 0;
}

void YGUIImage::RebuildRenderBuffer()
{
    mRenderBuffer = mImage.GetRenderBuffer(mRenderWidth, mRenderHeight, mScaleType);
}

void YGUIImage::SetImage(const std::string& name)
{
    mImage.LoadImage(name, kTextureDir);
    RebuildRenderBuffer();
}

void YGUIImage::SetImage(unsigned char* pixels, int width, int height)
{
    mImage.SetImage(pixels, width, height, eYGUIImage_RGB888);
    RebuildRenderBuffer();
}

int YGUIImage::SetImageByPath(const char* path)
{
    if (!path)
        return 0;
    // Work on a copy: the caller's text stays as it was.
    std::string text(path);
    std::string::size_type dot = text.rfind('.');
    if (dot != std::string::npos)
        text.erase(dot);
    std::string dir = kTextureDir;
    std::string name = text;
    std::string::size_type separator = text.find_last_of("/\\");
    if (separator != std::string::npos) {
        dir = text.substr(0, separator + 1);
        name = text.substr(separator + 1);
    }
    mImage.LoadImage(name, dir);
    mRenderBuffer = mImage.GetRenderBuffer(mRenderWidth, mRenderHeight, eScale_Stretch);
    return 1;
}

void YGUIImage::SetSize(int width, int height)
{
    YGUIControl::SetSize(width, height);
    RebuildRenderBuffer();
}

void YGUIImage::SetImageEmpty()
{
    mImage.Release();
    mRenderBuffer = nullptr;
}

void YGUIImage::SetPartRenderParm(bool on, bool vertical, const int& ratio)
{
    mPartRender = on;
    mPartVertical = vertical;
    mRatio = ratio;
}

void YGUIImage::Render(CanvasLayer& layer, EOrientationStatus orientation)
{
    if (!mImage.HasPixels())
        return;
    if (mRefresh || !mRenderBuffer)
        RebuildRenderBuffer();
    // An empty drawn size (a missing Width or Height, a scale of 0) draws nothing.
    if (!mRenderBuffer || mRenderWidth <= 0 || mRenderHeight <= 0)
        return;

    const int w = mRenderWidth;
    const int h = mRenderHeight;
    const float alpha = YGUIDraw::AlphaOf(mOpacity);
    if (YGUIDraw::OutsideLayer(layer, orientation, mRenderLeft, mRenderTop, w, h))
        return;

    if (mImage.GetType() == eYGUIImage_RGB888) {
        layer.Draw_Image_RGB888(mRenderLeft, mRenderTop, mRenderBuffer, w, h, orientation);
        return;
    }
    if (!mPartRender) {
        layer.Draw_Image_RGBA8888(mRenderLeft, mRenderTop, w, h, mRenderBuffer, w, h, alpha,
                                  orientation);
        return;
    }

    int ratio = mRatio;
    if (ratio < 0)
        ratio = 0;
    if (ratio > 4096)
        ratio = 4096;

    if (!mPartVertical) {
        // The left part.
        int width = YGUIFixed::Mul(w, ratio);
        if (width <= 0)
            return;
        layer.Draw_Image_RGBA8888(mRenderLeft, mRenderTop, 0, 0, width, h, mRenderBuffer, w, h,
                                  alpha, orientation);
        return;
    }

    // The bottom part, in place: a bar that fills upward.
    int sourceY = YGUIFixed::Mul(h, 4096 - ratio);
    int height = YGUIFixed::Mul(h, ratio);
    int y = YGUIFixed::Saturate(
        mRenderTop + static_cast<int64_t>(h * (1.0 - static_cast<double>(ratio) / 4096.0)));
    // The two rounded parts may add up to a row more than the picture: never read past it.
    if (height > h - sourceY)
        height = h - sourceY;
    // Rows above the layer are dropped here: the blit would skip them below the part's start
    // and so read that many rows past its end.
    if (y < 0) {
        int skipped = -y;
        sourceY += skipped;
        height -= skipped;
        y = 0;
    }
    if (height <= 0)
        return;
    layer.Draw_Image_RGBA8888(mRenderLeft, y, 0, sourceY, w, height, mRenderBuffer, w, h, alpha,
                              orientation);
}
