// One loaded UI page: owns its controls and page animation, keeps the page's position, size and
// scale, manages the keyboard focus and its animations, plays named animations across all
// controls with a queue of names to play next, hands input messages to the controls and
// reports to its observer (the menu scene).
#pragma once
#include "YGUI/YGUIDefine.h"
#include "YGUI/YGUIEventObserver.h"
#include "YGUI/YGUIMath.h"

#include <list>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch>
class xml_node;
}

class CanvasLayer;
class YGUIAnimation;
class YGUIControl;
class YGUIFrame;
class YGUIImage;
class YGUIImageButton;
class YGUILabel;

// The switch of EnableFuntion and DisableFuntion (names spelled so): 1 the focus animations;
// any other value losing the focus on input that no control handled.
enum EFunctionType {
    eFT_LoseFocus = 0,
    eFT_FocusAnimation = 1
};

class YGUIGrid {
public:
    typedef rapidxml::xml_node<char> XmlNode;

    explicit YGUIGrid(YGUIEventObserver* observer);
    virtual ~YGUIGrid();
    virtual void Initialize();
    // Destroys and frees the page animation and every control.
    virtual void Destroy();
    virtual void Update(float seconds);
    virtual void Render(CanvasLayer& layer, EOrientationStatus orientation);
    // 1 for every message: offered to the controls in page order until one takes it.
    virtual int DealMessage(const YGUIMessage& message);
    virtual int IsAnimeFinished() const;

    // Reads a page file and builds its controls and animations. Throws std::runtime_error
    // when the file cannot be opened and the parser's error for malformed XML.
    void LoadFromXml(const std::string& path);
    void UnLoad() {}
    void AddFrame(YGUIFrame* frame);

    YGUIControl* GetControlByName(const std::string& name) const;
    YGUIFrame* GetControl(int index) const;
    int GetControlNum() const { return static_cast<int>(mFrames.size()); }
    int IsAnimationExist(const std::string& name) const;

    void SetSize(int width, int height);
    void SetPosition(int x, int y);
    void SetScale(const int& scaleX, const int& scaleY);
    void Set(int x, int y, int scaleX, int scaleY, int originalX, int originalY);
    void SetOriginal(const int& originalX, const int& originalY);
    const int& GetScaleX() const { return mScaleX; }
    const int& GetScaleY() const { return mScaleY; }
    int GetPositionX() const { return mX; }
    int GetPositionY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // The point scaled about the page's pivot by the page scale.
    Math3D::vec2 GetAfterScalePoint(const Math3D::vec2& point) const;

    int IsStylusUsable() const { return mStylusUsable; }
    int IsButtonUsable() const { return mButtonUsable; }
    void SetStylusUsable(int usable) { mStylusUsable = usable; }
    void SetButtonUsable(int usable) { mButtonUsable = usable; }
    void EnableFuntion(EFunctionType type);
    void DisableFuntion(EFunctionType type);

    // Plays the name on the page animation and every animatable control.
    void PlayAnime(const std::string& name);
    // Queues the name; it plays in the first frame in which nothing plays.
    void PlayDelayAnime(const std::string& name);
    void StopCurAnimation();
    void SetAnimeAble(int animatable);
    const std::string& GetCurrentAnimation() const { return mCurrentAnimation; }
    const std::list<std::string>& GetAnimationQueue() const { return mAnimationQueue; }
    YGUIAnimation* GetPageAnimation() const { return mPageAnimation; }

    void RequestFocus(YGUIControl* control);
    void FocusOnControlById(int id);
    void NotifyMsgIsHandled(YGUIControl& control);
    YGUIControl* GetFocusedControl() const { return mFocusedControl; }
    YGUIControl* GetHandledControl() const { return mHandledControl; }

    // Page loading, one reader per element kind.
    YGUIAnimation* CreateAnimationFromXml(XmlNode* node);
    YGUIImageButton* CreateImageButtonFromXml(XmlNode* node);
    YGUIImage* CreateImageFromXml(XmlNode* node);
    YGUILabel* CreateLabelFromXml(XmlNode* node);
    YGUIControl* CreateTextButtonFromXml(XmlNode* node);
    void ReadControlsCommonAtribute(XmlNode* node, YGUIControl& control);

private:
    YGUIGrid(const YGUIGrid&) = delete;
    YGUIGrid& operator=(const YGUIGrid&) = delete;

    void Notify(ENotifyEventType type, void* p1);
    void RefreshRenderRects();

    int mWidth;
    int mHeight;
    int mX;
    int mY;
    int mScaleX;
    int mScaleY;
    int mOriginalX;
    int mOriginalY;
    YGUIAnimation* mPageAnimation;
    int mButtonUsable;
    int mStylusUsable;
    YGUIEventObserver* mObserver;
    std::vector<YGUIFrame*> mFrames;
    YGUIControl* mFocusedControl;
    std::list<std::string> mAnimationQueue;
    std::string mCurrentAnimation;
    YGUIControl* mHandledControl;
    int mLoseFocus;
    int mFocusAnimation;
    // The page file being loaded, for the loader's messages.
    std::string mLoadingPath;
};
