// A page element that takes part in input: an id, key navigation, focus and pressing, and a
// render rectangle that follows the page's scale and the current animation frame.
#pragma once
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIFrame.h"

class YGUIGrid;

class YGUIControl : public YGUIFrame {
public:
    explicit YGUIControl(YGUIGrid& grid);
    ~YGUIControl() override;

    // The animation's frame, then the render rectangle; refresh tells whether it moved.
    void Update(float seconds) override;
    int DealMessage(const YGUIMessage& message) override;
    virtual int GetControlType() const { return -1; }
    virtual void Disable();
    virtual void Enable();

    void MarkPressed(int pressed);
    void MarkFocus(int focused);
    // Recomputes where the control is drawn; true when the rectangle changed.
    bool SetRenderRect();
    void SetSize(int width, int height);
    void SetPosition(int x, int y);
    void SetOffset(int dx, int dy);
    void ResetOffset();
    // Inside the drawn rectangle (edges included) while visible and not fully transparent.
    bool ContainPoint(int x, int y) const;
    int GetRenderLeft() const { return mRenderLeft; }
    int GetRenderTop() const { return mRenderTop; }
    int GetRenderWidth() const { return mRenderWidth; }
    int GetRenderHeight() const { return mRenderHeight; }

    int GetId() const { return mId; }
    void SetId(int id) { mId = id; }
    const NavigateIdDesc& GetNavigation() const { return mNavigation; }
    void SetNavigation(const NavigateIdDesc& navigation) { mNavigation = navigation; }
    int IsPressed() const { return mPressed; }
    int IsFocused() const { return mFocused; }
    int IsFocusable() const { return mFocusable; }
    void SetFocusable(int focusable) { mFocusable = focusable; }
    int IsDisabled() const { return mDisabled; }
    int GetOpacity() const { return mOpacity; }
    int IsRefresh() const { return mRefresh; }
    const YGUIAnimeFrame& GetCurrentFrame() const { return mCurrentFrame; }
    YGUIGrid& GetGrid() const { return mGrid; }

protected:
    // The point lies inside the drawn rectangle, edges included.
    bool InRenderRect(int x, int y) const;
    // The current set's frame is fully transparent (such a control ignores input).
    bool IsAnimeTransparent() const;

    int mId;
    NavigateIdDesc mNavigation;
    int mPressed;
    int mFocused;
    int mFocusable;
    int mDisabled;
    YGUIGrid& mGrid;
    int mRenderWidth;
    int mRenderHeight;
    int mRenderTop;
    int mRenderLeft;
    int mOpacity;
    int mRefresh;
    YGUIAnimeFrame mCurrentFrame;
};
