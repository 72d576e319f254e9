// Page elements: name, rectangle, visibility and the element's own animation.
#include "YGUI/YGUIFrame.h"
#include "YGUI/YGUIAnimation.h"

#include "Base/MemPool.h"

namespace {
// Owns an element's optional animation and forwards playback to it when the element is animatable.
// Without a playable animation the calls do nothing, and drawing and input are left to derived
// classes.
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUIFrame";
}

YGUIFrame::YGUIFrame()
    : mAnimation(nullptr), mAnimatable(0), mVisible(1), mX(0), mY(0), mWidth(0), mHeight(0)
{
}

YGUIFrame::~YGUIFrame() {}

void YGUIFrame::Initialize() {}

void YGUIFrame::Destroy()
{
    DestroyAnimation();
}

void YGUIFrame::DestroyAnimation()
{
    if (mAnimation) {
        mAnimation->Destroy();
        // The memory goes back to a pool rather than through delete, so the destructor is called
        // by hand first.
        mAnimation->~YGUIAnimation();
        MemPoolFree(mAnimation, kPoolPath, __LINE__);
        mAnimation = nullptr;
    }
}

void YGUIFrame::SetAnimation(YGUIAnimation* animation)
{
    // Without this test, setting the same pointer again would free the animation and then keep it.
    if (animation == mAnimation)
        return;
    DestroyAnimation();
    mAnimation = animation;
}

void YGUIFrame::Update(float seconds)
{
    if (HasPlayableAnimation())
        mAnimation->Update(seconds);
}

void YGUIFrame::Render(CanvasLayer&, EOrientationStatus) {}

int YGUIFrame::IsAnimeFinished() const
{
    if (HasPlayableAnimation())
        return mAnimation->IsAnimeFinished();
    // Nothing to play counts as finished, so such an element never holds up the page's queue.
    return 1;
}

int YGUIFrame::DealMessage(const YGUIMessage&)
{
    return 0;
}

int YGUIFrame::PlayAnime(const std::string& name)
{
    if (HasPlayableAnimation())
        return mAnimation->PlayAnime(name);
    return 0;
}

void YGUIFrame::StopAnime()
{
    if (HasPlayableAnimation())
        mAnimation->StopAnime();
}
