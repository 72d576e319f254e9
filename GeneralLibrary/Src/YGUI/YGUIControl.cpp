// Controls: the render rectangle and the handling of pen and key messages.
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIFixed.h"
#include "YGUI/YGUIGrid.h"

// Places a control on screen and turns pen and key messages into focus and press state. Update
// advances the animation, copies its frame into mCurrentFrame and calls SetRenderRect, which
// combines it with the page's position and scale. DealMessage then tests pen points against the
// rectangle stored by the latest computation, and reports taken input to the grid. Focus is kept
// twice, as mFocused here and as the grid's focused control. A new control is not focusable until
// Enable or SetFocusable says so.
YGUIControl::YGUIControl(YGUIGrid& grid)
    : mId(-1), mPressed(0), mFocused(0), mFocusable(0), mDisabled(0), mGrid(grid),
      mRenderWidth(0), mRenderHeight(0), mRenderTop(grid.GetPositionY()),
      mRenderLeft(grid.GetPositionX()), mOpacity(4096), mRefresh(1)
{
}

YGUIControl::~YGUIControl() {}

void YGUIControl::Update(float seconds)
{
    // The base call advances the animation, so it must come before the frame is read below.
    YGUIFrame::Update(seconds);
    if (HasPlayableAnimation()) {
        // An animation without a set to read keeps the control at rest.
        if (const YGUIAnimeFrame* frame = mAnimation->GetCurrentFrame()) {
            mCurrentFrame.x = frame->x;
            mCurrentFrame.y = frame->y;
            mCurrentFrame.scaleX = frame->scaleX;
            mCurrentFrame.scaleY = frame->scaleY;
            mCurrentFrame.opacity = frame->opacity;
        }
    }
    // This runs without an animation too, because the grid's Update writes the page scale without
    // refreshing rectangles and relies on each control to pick it up here.
    mRefresh = SetRenderRect();
}

bool YGUIControl::SetRenderRect()
{
    using YGUIFixed::Mul64;
    using YGUIFixed::Saturate;

    int64_t px = static_cast<int64_t>(mGrid.GetPositionX()) + mX;
    int64_t py = static_cast<int64_t>(mGrid.GetPositionY()) + mY;
    int64_t cw = mWidth;
    int64_t ch = mHeight;
    const int sx = mGrid.GetScaleX();
    const int sy = mGrid.GetScaleY();
    // At a page scale of 1.0 the whole branch is skipped, which also spares the position a trip
    // through float, where integers above 2^24 lose precision.
    if (sx != 4096 || sy != 4096) {
        Math3D::vec2 p = mGrid.GetAfterScalePoint(
            Math3D::vec2(static_cast<float>(px), static_cast<float>(py)));
        px = Saturate(YGUIFixed::Truncate(p.x));
        py = Saturate(YGUIFixed::Truncate(p.y));
        // Narrowing to int range keeps the later product with the frame's scale within 64 bits.
        cw = Saturate(Mul64(mWidth, sx));
        ch = Saturate(Mul64(mHeight, sy));
    }
    // The frame's scale applies on top of the page's. With cw 400 and scaleX 8192, rw is 800 and
    // the left edge moves by 100 - 200 = -100; the point at 100 stays put because -100 + 200 is
    // 100 again.
    int64_t rw = Mul64(mCurrentFrame.scaleX, cw);
    int64_t rh = Mul64(mCurrentFrame.scaleY, ch);
    // A scaled control keeps the point a quarter of its size from its top-left corner in place.
    int64_t rl = mCurrentFrame.x + px + (cw >> 2) - (rw >> 2);
    int64_t rt = mCurrentFrame.y + py + (ch >> 2) - (rh >> 2);

    const int newWidth = Saturate(rw);
    const int newHeight = Saturate(rh);
    const int newLeft = Saturate(rl);
    const int newTop = Saturate(rt);
    mOpacity = mCurrentFrame.opacity;
    // The comparison must precede the assignments below. It covers position and size only, so a
    // change of opacity alone returns false.
    bool changed = newLeft != mRenderLeft || newTop != mRenderTop || newWidth != mRenderWidth ||
                   newHeight != mRenderHeight;
    mRenderLeft = newLeft;
    mRenderTop = newTop;
    mRenderWidth = newWidth;
    mRenderHeight = newHeight;
    return changed;
}

void YGUIControl::SetSize(int width, int height)
{
    if (width == mWidth && height == mHeight)
        return;
    mWidth = width;
    mHeight = height;
    // Recomputing at once lets hit tests made before the next Update use the new size.
    mRefresh = SetRenderRect();
}

void YGUIControl::SetPosition(int x, int y)
{
    if (x == mX && y == mY)
        return;
    mX = x;
    mY = y;
    SetRenderRect();
}

// The offset shares mCurrentFrame with the animation, so it lasts only until an Update that finds
// a frame to copy.
void YGUIControl::SetOffset(int dx, int dy)
{
    if (dx == mCurrentFrame.x && dy == mCurrentFrame.y)
        return;
    mCurrentFrame.x = dx;
    mCurrentFrame.y = dy;
    mRefresh = SetRenderRect();
}

void YGUIControl::ResetOffset()
{
    SetOffset(0, 0);
}

void YGUIControl::MarkPressed(int pressed)
{
    if (!mDisabled)
        mPressed = pressed;
}

void YGUIControl::MarkFocus(int focused)
{
    if (mFocusable)
        mFocused = focused;
}

void YGUIControl::Disable()
{
    mPressed = 0;
    mDisabled = 1;
    // DealMessage does not look at mDisabled; it is the cleared mFocusable that makes it refuse a
    // pen press.
    mFocusable = 0;
}

void YGUIControl::Enable()
{
    mRefresh = 1;
    mDisabled = 0;
    mFocusable = 1;
}

bool YGUIControl::InRenderRect(int x, int y) const
{
    // Left and width can each be as large as INT_MAX, so their sum is formed in 64 bits. Both
    // edges count: left 10 and width 20 accept x from 10 to 30, and a zero width still accepts x
    // equal to left.
    int64_t left = mRenderLeft;
    int64_t top = mRenderTop;
    return left <= x && x <= left + mRenderWidth && top <= y && y <= top + mRenderHeight;
}

bool YGUIControl::ContainPoint(int x, int y) const
{
    return mVisible && mOpacity != 0 && InRenderRect(x, y);
}

bool YGUIControl::IsAnimeTransparent() const
{
    if (!mAnimation)
        return false;
    // The frame is read from the animation itself, not from mOpacity, which holds the value of the
    // last SetRenderRect.
    const YGUIAnimeFrame* frame = mAnimation->GetCurrentFrame();
    return frame && frame->opacity == 0;
}

// A nonzero result ends the grid's pass over its elements; 0 offers the message to the next one.
int YGUIControl::DealMessage(const YGUIMessage& message)
{
    if (!mVisible || IsAnimeTransparent() || message.reserved != 0)
        return 0;

    // Every pen message is tested against the drawn rectangle, the one the user sees.
    switch (message.type) {
    case eYGUIMsg_PenDown:
        if (!InRenderRect(message.x, message.y) || !mFocusable)
            return 0;
        mGrid.RequestFocus(this);
        // RequestFocus returns early when the grid already records this control as focused, yet an
        // earlier pen release may have cleared mFocused, so the flag is set again here.
        mFocused = 1;
        mPressed = 1;
        mGrid.NotifyMsgIsHandled(*this);
        return 1;

    case eYGUIMsg_PenUp: {
        if (!InRenderRect(message.x, message.y))
            return 0;
        const int wasFocused = mFocused;
        if (mFocused)
            mGrid.NotifyMsgIsHandled(*this);
        // A focusable control takes a release inside it even when the press began elsewhere, but
        // only one with mFocused set is reported as the handler.
        if (mFocusable) {
            mFocused = 0;
            mPressed = 0;
            return 1;
        }
        return wasFocused ? 1 : 0;
    }

    case eYGUIMsg_PenHeld:
        // Dragging off the control cancels the press, so returning and releasing inside no longer
        // reports it as handled.
        if (!InRenderRect(message.x, message.y) && mFocused) {
            mFocused = 0;
            mPressed = 0;
        }
        // The key rules with no key take nothing.
        return 0;

    case eYGUIMsg_Key: {
        int neighbour = -1;
        switch (message.key) {
        case eYGUIKey_Up: neighbour = mNavigation.up; break;
        case eYGUIKey_Down: neighbour = mNavigation.down; break;
        case eYGUIKey_Right: neighbour = mNavigation.right; break;
        case eYGUIKey_Left: neighbour = mNavigation.left; break;
        case eYGUIKey_OK:
            if (!mFocused)
                return 0;
            mGrid.NotifyMsgIsHandled(*this);
            return 1;
        default:
            return 0;
        }
        // The grid offers a key to its elements in turn, so without this test a control that lacks
        // the focus could move it.
        if (mGrid.GetFocusedControl() != this || neighbour == -1)
            return 0;
        mGrid.FocusOnControlById(neighbour);
        mGrid.NotifyMsgIsHandled(*this);
        // Returning 1 is essential: otherwise the neighbour, if later in page order, would receive
        // the same key as the focused control and move the focus again.
        return 1;
    }

    default:
        return 0;
    }
}
