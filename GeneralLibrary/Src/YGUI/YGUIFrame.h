// The root of a page's elements: a named logical rectangle with visibility and an optional
// key-frame animation of its own.
#pragma once
#include "YGUI/IManagerResourceManually.h"
#include "YGUI/YGUIDefine.h"

#include <string>

class CanvasLayer;
class YGUIAnimation;

class YGUIFrame : public IManagerResourceManually {
public:
    YGUIFrame();

    void Initialize() override;
    // Destroys and frees the animation.
    void Destroy() override;
    virtual ~YGUIFrame();
    virtual void Update(float seconds);
    virtual void Render(CanvasLayer& layer, EOrientationStatus orientation);
    virtual int IsAnimeFinished() const;
    virtual int DealMessage(const YGUIMessage& message);

    // 1 when a set of that name started (only animatable frames play).
    int PlayAnime(const std::string& name);
    void StopAnime();
    YGUIAnimation* GetAnimation() const { return mAnimation; }
    // Takes ownership of an initialised animation from the pool (null for none); a previous
    // one is destroyed.
    void SetAnimation(YGUIAnimation* animation);

    int GetPositionX() const { return mX; }
    int GetPositionY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Always empty: frames do not track which set plays.
    std::string GetCurrentAnimeName() const { return std::string(); }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    int IsVisible() const { return mVisible; }
    void SetVisible(int visible) { mVisible = visible; }
    int IsAnimatable() const { return mAnimatable; }
    void SetAnimatable(int animatable) { mAnimatable = animatable; }
    const std::string& GetFocusAnimation() const { return mFocusAnimation; }
    const std::string& GetFocusOffAnimation() const { return mFocusOffAnimation; }
    void SetFocusAnimation(const std::string& name) { mFocusAnimation = name; }
    void SetFocusOffAnimation(const std::string& name) { mFocusOffAnimation = name; }

protected:
    bool HasPlayableAnimation() const { return mAnimatable && mAnimation; }

    std::string mName;
    YGUIAnimation* mAnimation;
    int mAnimatable;
    int mVisible;
    int mX;
    int mY;
    int mWidth;
    int mHeight;
    std::string mFocusAnimation;
    std::string mFocusOffAnimation;

private:
    void DestroyAnimation();

    YGUIFrame(const YGUIFrame&) = delete;
    YGUIFrame& operator=(const YGUIFrame&) = delete;
};
