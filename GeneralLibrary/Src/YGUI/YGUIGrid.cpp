// The page grid at run time: frame update, animations and their queue, focus, input and
// drawing of the page's controls.
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIFixed.h"

#include "Base/MemPool.h"

namespace {
// Runs a page by passing updates, drawing and messages to its elements in the order they were
// added. Each Update first checks whether all animations have ended and starts the next queued
// name, then sets the page scale, then updates the elements, which read that scale. Focus changes
// feed the same queue with animation names. The observer hears of starts, finishes and focus
// changes, while the handled control is remembered until the next Update.
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUIGrid";
}

YGUIGrid::YGUIGrid(YGUIEventObserver* observer)
    : mWidth(0), mHeight(0), mX(0), mY(0), mScaleX(4096), mScaleY(4096), mOriginalX(2048),
      mOriginalY(2048), mPageAnimation(nullptr), mButtonUsable(1), mStylusUsable(1),
      mObserver(observer), mFocusedControl(nullptr), mHandledControl(nullptr), mLoseFocus(0),
      mFocusAnimation(1)
{
}

YGUIGrid::~YGUIGrid() {}

void YGUIGrid::Initialize() {}

void YGUIGrid::Destroy()
{
    if (mPageAnimation) {
        mPageAnimation->Destroy();
        mPageAnimation->~YGUIAnimation();
        MemPoolFree(mPageAnimation, kPoolPath, __LINE__);
        mPageAnimation = nullptr;
    }
    for (YGUIFrame* frame : mFrames) {
        // The frame's destructor does not free its animation, so Destroy has to run before it.
        frame->Destroy();
        frame->~YGUIFrame();
        MemPoolFree(frame, kPoolPath, __LINE__);
    }
    mFrames.clear();
    // Both pointers refer to elements just freed, so they must not outlive the list.
    mFocusedControl = nullptr;
    mHandledControl = nullptr;
}

void YGUIGrid::AddFrame(YGUIFrame* frame)
{
    // The grid owns the frame from here on and frees it to the pool in Destroy. Position in the
    // list decides both drawing order and who is offered input first.
    mFrames.push_back(frame);
}

void YGUIGrid::Notify(ENotifyEventType type, void* p1)
{
    if (mObserver)
        mObserver->NotifyEventYGUI(type, p1, nullptr);
}

void YGUIGrid::Update(float seconds)
{
    mHandledControl = nullptr;

    // This holds in every frame in which nothing plays, so the finish is reported repeatedly while
    // the page is idle, with an empty name once the current one has been cleared.
    if (IsAnimeFinished()) {
        Notify(eNET_AnimeFinished, &mCurrentAnimation);
        mCurrentAnimation.clear();
        if (!mAnimationQueue.empty()) {
            std::string next = mAnimationQueue.front();
            mAnimationQueue.pop_front();
            PlayAnime(next);
        }
    }

    // The page scale has to be set before the loop below, since the controls compute their
    // rectangles from it there.
    if (mPageAnimation) {
        mPageAnimation->Update(seconds);
        // The page animation drives the page scale only.
        if (const YGUIAnimeFrame* frame = mPageAnimation->GetCurrentFrame()) {
            mScaleX = frame->scaleX;
            mScaleY = frame->scaleY;
        }
    }

    for (YGUIFrame* frame : mFrames)
        frame->Update(seconds);
}

void YGUIGrid::Render(CanvasLayer& layer, EOrientationStatus orientation)
{
    for (YGUIFrame* frame : mFrames) {
        if (frame->IsVisible())
            frame->Render(layer, orientation);
    }
}

int YGUIGrid::DealMessage(const YGUIMessage& message)
{
    for (YGUIFrame* frame : mFrames) {
        if (frame->DealMessage(message) != 0)
            return 1;
    }
    // Reached only when no element took the message; a null request just drops the current focus.
    if (mLoseFocus)
        RequestFocus(nullptr);
    return 1;
}

int YGUIGrid::IsAnimeFinished() const
{
    // One unfinished animation, the page's or an element's, is enough to hold back the queue.
    if (mPageAnimation && !mPageAnimation->IsAnimeFinished())
        return 0;
    for (YGUIFrame* frame : mFrames) {
        if (!frame->IsAnimeFinished())
            return 0;
    }
    return 1;
}

YGUIControl* YGUIGrid::GetControlByName(const std::string& name) const
{
    for (YGUIFrame* frame : mFrames) {
        // Elements that are not controls are skipped, and with duplicate names the first in page
        // order wins.
        YGUIControl* control = dynamic_cast<YGUIControl*>(frame);
        if (control && control->GetName() == name)
            return control;
    }
    return nullptr;
}

YGUIFrame* YGUIGrid::GetControl(int index) const
{
    if (index < 0 || index >= static_cast<int>(mFrames.size()))
        return nullptr;
    return mFrames[static_cast<size_t>(index)];
}

int YGUIGrid::IsAnimationExist(const std::string& name) const
{
    if (mPageAnimation && mPageAnimation->IsAnimationExist(name))
        return 1;
    for (YGUIFrame* frame : mFrames) {
        // The animatable switch is not consulted, so a name can exist here although PlayAnime
        // would not start it on that element.
        if (frame->GetAnimation() && frame->GetAnimation()->IsAnimationExist(name))
            return 1;
    }
    return 0;
}

void YGUIGrid::RefreshRenderRects()
{
    for (YGUIFrame* frame : mFrames) {
        if (YGUIControl* control = dynamic_cast<YGUIControl*>(frame))
            control->SetRenderRect();
    }
}

void YGUIGrid::SetSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
}

void YGUIGrid::SetPosition(int x, int y)
{
    mX = x;
    mY = y;
    RefreshRenderRects();
}

void YGUIGrid::SetScale(const int& scaleX, const int& scaleY)
{
    mScaleX = scaleX;
    mScaleY = scaleY;
    RefreshRenderRects();
}

void YGUIGrid::Set(int x, int y, int scaleX, int scaleY, int originalX, int originalY)
{
    mX = x;
    mY = y;
    mScaleX = scaleX;
    mScaleY = scaleY;
    mOriginalX = originalX;
    mOriginalY = originalY;
    // All six values are stored before the single refresh, so no rectangle is computed from a mix
    // of old and new ones.
    RefreshRenderRects();
}

void YGUIGrid::SetOriginal(const int& originalX, const int& originalY)
{
    // Nothing is refreshed here; rectangles follow the new pivot at their next computation.
    mOriginalX = originalX;
    mOriginalY = originalY;
}

Math3D::vec2 YGUIGrid::GetAfterScalePoint(const Math3D::vec2& point) const
{
    using YGUIFixed::Mul64;
    // The pivot is a 20.12 fraction of the page size. With mX 0, width 800 and mOriginalX 2048 it
    // lies at 400; a point at 100 is -300 away, which a scale of 2048 turns into -150, giving 250.
    const int64_t pivotX = mX + Mul64(mWidth, mOriginalX);
    const int64_t pivotY = mY + Mul64(mHeight, mOriginalY);
    // The differences are taken in floating point and truncated to whole pixels.
    const int64_t dx = YGUIFixed::Saturate(
        YGUIFixed::Truncate(point.x - static_cast<float>(pivotX)));
    const int64_t dy = YGUIFixed::Saturate(
        YGUIFixed::Truncate(point.y - static_cast<float>(pivotY)));
    return Math3D::vec2(static_cast<float>(pivotX + Mul64(dx, mScaleX)),
                        static_cast<float>(pivotY + Mul64(dy, mScaleY)));
}

void YGUIGrid::EnableFuntion(EFunctionType type)
{
    if (type == eFT_FocusAnimation)
        mFocusAnimation = 1;
    else
        mLoseFocus = 1;
}

void YGUIGrid::DisableFuntion(EFunctionType type)
{
    if (type == eFT_FocusAnimation)
        mFocusAnimation = 0;
    else
        mLoseFocus = 0;
}

void YGUIGrid::PlayAnime(const std::string& name)
{
    // The name may live in the queue or be the current name itself: keep a copy.
    const std::string played = name;
    if (mPageAnimation)
        mPageAnimation->PlayAnime(played);
    for (YGUIFrame* frame : mFrames)
        frame->PlayAnime(played);
    // The name is stored before the notification, so an observer asking for the current animation
    // gets the new one.
    mCurrentAnimation = played;
    Notify(eNET_AnimeStart, const_cast<std::string*>(&played));
}

void YGUIGrid::PlayDelayAnime(const std::string& name)
{
    mAnimationQueue.push_back(name);
}

void YGUIGrid::StopCurAnimation()
{
    for (YGUIFrame* frame : mFrames)
        frame->StopAnime();
}

void YGUIGrid::SetAnimeAble(int animatable)
{
    for (YGUIFrame* frame : mFrames)
        frame->SetAnimatable(animatable);
}

void YGUIGrid::RequestFocus(YGUIControl* control)
{
    if (control) {
        // A refused request leaves the present focus untouched, because this check comes before
        // the old control is released.
        if (!control->IsFocusable())
            return;
        if (mFocusedControl && mFocusedControl == control)
            return;
    }

    // The old control is released before the new one is marked, so the loss is reported before the
    // gain. The focus-off name is also queued ahead of the focus name, and the two play one after
    // the other, not together.
    if (YGUIControl* old = mFocusedControl) {
        old->MarkFocus(0);
        Notify(eNET_FocusLost, old);
        if (mFocusAnimation)
            PlayDelayAnime(old->GetFocusOffAnimation());
        mFocusedControl = nullptr;
    }
    if (control) {
        control->MarkFocus(1);
        if (mFocusAnimation)
            PlayDelayAnime(control->GetFocusAnimation());
        mFocusedControl = control;
        Notify(eNET_FocusGained, control);
    }
}

void YGUIGrid::FocusOnControlById(int id)
{
    if (mFocusedControl && mFocusedControl->GetId() == id)
        return;
    for (YGUIFrame* frame : mFrames) {
        YGUIControl* control = dynamic_cast<YGUIControl*>(frame);
        // Invisible controls are passed over. If several visible ones share the id, only the first
        // is tried, even if it turns out not to be focusable.
        if (control && control->IsVisible() && control->GetId() == id) {
            RequestFocus(control);
            return;
        }
    }
}

void YGUIGrid::NotifyMsgIsHandled(YGUIControl& control)
{
    // The first report since the last Update wins, so later ones in the same frame do not replace
    // it.
    if (!mHandledControl)
        mHandledControl = &control;
}
