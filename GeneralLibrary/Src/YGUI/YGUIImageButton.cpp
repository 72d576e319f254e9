// Image buttons: one of four pictures, chosen by the button's state, drawn every frame.
#include "YGUI/YGUIImageButton.h"
#include "YGUI/YGUIDraw.h"

#include "Canvas/CanvasLayer.h"


// Draws one of four pictures, picked anew in each Render from the disabled, pressed and focused
// flags, while updates and messages go straight to YGUIControl. Each picture owns its scaled
// pixels, and mRenderBuffer merely borrows those of the look last drawn, so it is cleared when the
// pictures are released. Enable and Disable reach the base class only on a real change of state.
YGUIImageButton::YGUIImageButton(YGUIGrid& grid)
    : YGUIControl(grid), mRenderBuffer(nullptr), mScaleType(eScale_Stretch)
{
}

YGUIImageButton::~YGUIImageButton() {}

void YGUIImageButton::Initialize()
{
    mVisible = 1;
    mAnimatable = 1;
    mFocusable = 1;
    Enable();
}

void YGUIImageButton::Destroy()
{
    mNormalImage.Release();
    mPressedImage.Release();
    mFocusImage.Release();
    mDisableImage.Release();
    mRenderBuffer = nullptr;
    YGUIControl::Destroy();
}

void YGUIImageButton::Update(float seconds)
{
    YGUIControl::Update(seconds);
}

int YGUIImageButton::DealMessage(const YGUIMessage& message)
{
    return YGUIControl::DealMessage(message);
}

void YGUIImageButton::Disable()
{
    if (!mDisabled)
        YGUIControl::Disable();
}

void YGUIImageButton::Enable()
{
    if (mDisabled)
        YGUIControl::Enable();
}

void YGUIImageButton::SetNormalImage(const std::string& name, const std::string& dir)
{
    mNormalImage.LoadImage(name, dir);
}

void YGUIImageButton::SetPressedImage(const std::string& name, const std::string& dir)
{
    mPressedImage.LoadImage(name, dir);
}

void YGUIImageButton::SetFocusImage(const std::string& name, const std::string& dir)
{
    mFocusImage.LoadImage(name, dir);
}

void YGUIImageButton::SetDisableImage(const std::string& name, const std::string& dir)
{
    mDisableImage.LoadImage(name, dir);
}

// The order of the tests is the priority: a button both pressed and focused shows the pressed
// picture. The fallback goes one step only, so if the pressed picture is missing as well, Render
// finds no pixels and draws nothing.
const YGUIRawImage& YGUIImageButton::GetCurrentLook() const
{
    if (mDisabled)
        return mDisableImage.HasPixels() ? mDisableImage : mPressedImage;
    if (mPressed)
        return mPressedImage;
    if (mFocused)
        return mFocusImage.HasPixels() ? mFocusImage : mPressedImage;
    return mNormalImage;
}

void YGUIImageButton::Render(CanvasLayer& layer, EOrientationStatus orientation)
{
    if (!mVisible)
        return;
    YGUIRawImage& look = const_cast<YGUIRawImage&>(GetCurrentLook());
    if (!look.HasPixels())
        return;
    // Asked for on each draw because the look may have changed since the last one.
    mRenderBuffer = look.GetRenderBuffer(mRenderWidth, mRenderHeight, mScaleType);
    if (!mRenderBuffer ||
        YGUIDraw::OutsideLayer(layer, orientation, mRenderLeft, mRenderTop, mRenderWidth,
                               mRenderHeight))
        return;
    // The buffer already has the render size, so source and target sizes are equal.
    layer.Draw_Image_RGBA8888(mRenderLeft, mRenderTop, mRenderWidth, mRenderHeight,
                              mRenderBuffer, mRenderWidth, mRenderHeight, YGUIDraw::AlphaOf(mOpacity),
                              orientation);
}
