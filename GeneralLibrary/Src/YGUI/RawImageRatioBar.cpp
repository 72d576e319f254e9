// The ratio bar: a progress picture drawn to the current share of the total, with a knob.
#include "YGUI/RawImageRatioBar.h"
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIDraw.h"
#include "YGUI/YGUIFixed.h"
#include "YGUI/YGUITypes.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Canvas/CanvasLayer.h"

#include <new>

namespace {
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/RawImageRatioBar";
const char* const kBarDir = "res/UI/UITextureOutOfPage/progress_bar/";
} // namespace

RawImageRatioBar::RawImageRatioBar(YGUIControl* owner)
    : mProgressBarImage(nullptr), mSliderImage(nullptr), mOwner(owner), mTotal(0.0f),
      mCurrent(0.0f), mVisible(1), mSliderX(0), mSliderY(0)
{
}

RawImageRatioBar::~RawImageRatioBar() {}

void RawImageRatioBar::setProgressBarPath(std::string name)
{
    mProgressBarName = name;
}

void RawImageRatioBar::setSliderImagePath(std::string name)
{
    mSliderName = name;
}

// Expects no pictures to be held: the pointers are simply overwritten, so destroy comes before a
// second initialize. The names are read here, and setting them later does not change pictures
// already loaded.
void RawImageRatioBar::initialize()
{
    void* block = MemPoolMalloc(sizeof(YGUIRawImage), kPoolPath, __LINE__);
    mProgressBarImage = block ? new (block) YGUIRawImage() : nullptr;
    VU_ASSERT_PRINT(mProgressBarImage);
    mProgressBarImage->LoadImage(mProgressBarName, kBarDir);
    if (!mSliderName.empty()) {
        block = MemPoolMalloc(sizeof(YGUIRawImage), kPoolPath, __LINE__);
        mSliderImage = block ? new (block) YGUIRawImage() : nullptr;
        VU_ASSERT_PRINT(mSliderImage);
        mSliderImage->LoadImage(mSliderName, kBarDir);
    }
}

void RawImageRatioBar::destroy()
{
    if (mProgressBarImage) {
        mProgressBarImage->Release();
        // The picture was built with placement new in a pool block, so its destructor is called by
        // hand and the block goes back to the pool. The null pointer makes a repeated destroy do
        // nothing and getDrawnWidth return 0.
        mProgressBarImage->~YGUIRawImage();
        MemPoolFree(mProgressBarImage, kPoolPath, __LINE__);
        mProgressBarImage = nullptr;
    }
    if (mSliderImage) {
        mSliderImage->Release();
        mSliderImage->~YGUIRawImage();
        MemPoolFree(mSliderImage, kPoolPath, __LINE__);
        mSliderImage = nullptr;
    }
}

void RawImageRatioBar::setCurVal(float value)
{
    // The limit is the total at this moment, so set the total first: with it still 0, a value of
    // 30 is stored as 0. Lowering the total later does not adjust the stored value.
    if (value >= mTotal)
        mCurrent = mTotal;
    else if (value <= 0.0f)
        mCurrent = 0.0f;
    else
        mCurrent = value;
}

int RawImageRatioBar::getDrawnWidth() const
{
    if (!mProgressBarImage)
        return 0;
    // An empty total draws an empty bar (rather than the share 0/0).
    if (mTotal == 0.0f)
        return 0;
    // A picture 200 wide with 30 of 120 gives 200 * 30 / 120 = 50; fractions are cut off by the
    // cast.
    float share = static_cast<float>(mProgressBarImage->GetWidth()) * mCurrent / mTotal;
    // The self-comparison is false only for NaN. Converting NaN or a value outside int's range is
    // undefined behaviour, so those cases draw nothing.
    if (!(share == share) || share <= -2147483648.0f || share >= 2147483647.0f)
        return 0;
    return static_cast<int>(share);
}

void RawImageRatioBar::render(CanvasLayer& layer, int orientation)
{
    if (!mVisible || !mOwner)
        return;
    // Held in 64 bits so that the sums for the knob cannot overflow before Saturate brings them
    // back to int.
    const int64_t x = mOwner->GetPositionX();
    const int64_t y = mOwner->GetPositionY();
    const int f = getDrawnWidth();

    if (mProgressBarImage && mProgressBarImage->HasPixels() && f > 0) {
        const int h = mProgressBarImage->GetHeight();
        if (!YGUIDraw::OutsideLayer(layer, orientation, x, y, f, h)) {
            layer.Draw_Image_RGBA8888(static_cast<int>(x), static_cast<int>(y), f, h,
                                      mProgressBarImage->GetPixels(),
                                      mProgressBarImage->GetWidth(), h, 1.0f, orientation);
        }
    }
    if (mSliderImage && mSliderImage->HasPixels()) {
        const int sw = mSliderImage->GetWidth();
        const int sh = mSliderImage->GetHeight();
        // The knob is centred on the end of the filled part: x 100, f 50 and sw 20 give 140.
        // Vertically it is centred on the owner, not on the picture: y 10, owner height 40 and sh
        // 16 give 22. An empty bar still has its knob, at the left end.
        mSliderX = YGUIFixed::Saturate(x + f - sw / 2);
        mSliderY = YGUIFixed::Saturate(y + mOwner->GetHeight() / 2 - sh / 2);
        // The position is stored before this test, so getSliderPos also reports a knob that lies
        // outside the layer.
        if (!YGUIDraw::OutsideLayer(layer, orientation, mSliderX, mSliderY, sw, sh)) {
            layer.Draw_Image_RGBA8888(mSliderX, mSliderY, sw, sh, mSliderImage->GetPixels(), sw,
                                      sh, 1.0f, orientation);
        }
    }
}

void RawImageRatioBar::getSliderPos(int& x, int& y, int& a, int& b) const
{
    x = mSliderX;
    y = mSliderY;
    a = mSliderImage ? mSliderImage->GetHeight() : 0;
    b = mSliderImage ? mSliderImage->GetWidth() : 0;
}
