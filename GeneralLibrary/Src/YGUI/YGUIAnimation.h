// Key-frame animations of pages and controls: named sequences of key frames (sets), of which
// one plays at a time and yields, by linear interpolation in 20.12 fixed point, a current
// frame of offsets, angle, scales and opacity.
#pragma once
#include "YGUI/IManagerResourceManually.h"

#include <string>

// A key frame or an interpolated frame; times, scales and opacity in 20.12 (times in 1/4096 s).
struct YGUIAnimeFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int angle = 0;
    int time = 0;
    int scaleX = 4096;
    int scaleY = 4096;
    int opacity = 4096;
};

enum EAnimeSetState {
    EAS_Idle = 0,
    EAS_DoingAnime = 1
};

// One named sequence of key frames.
class YGUIAnimeSet final : public IManagerResourceManually {
public:
    explicit YGUIAnimeSet(int capacity);
    ~YGUIAnimeSet();

    void Initialize() override;
    void Destroy() override;

    // Takes ownership of the key frame; 0 (the frame stays the caller's) when full.
    int AddKeyFrame(YGUIAnimeFrame* frame);
    void PlayAnime();
    void Update(float seconds);
    void StopAnime();
    int IsAnimeFinished() const { return mCurrentAnimeSetState != EAS_DoingAnime; }

    void SetName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    const YGUIAnimeFrame& GetCurrentFrame() const { return mCurrentFrame; }
    int GetKeyFrameCount() const { return mKeyFrameCount; }
    int GetCapacity() const { return mNumKeyFrame; }
    const YGUIAnimeFrame* GetKeyFrame(int index) const;
    int GetCurrentTime() const { return mCurrentTime; }
    int GetTotalTime() const { return mTotalTime; }
    int GetState() const { return mCurrentAnimeSetState; }

    // Advances the time and interpolates the current frame (the name is the library's own).
    void CapculateSweepFrame(float seconds);

private:
    YGUIAnimeSet(const YGUIAnimeSet&) = delete;
    YGUIAnimeSet& operator=(const YGUIAnimeSet&) = delete;

    int mNumKeyFrame;
    std::string mName;
    YGUIAnimeFrame** mKeyFrameBuffer = nullptr;
    int mKeyFrameCount = 0;
    int mCurrentTime = 0;
    int mTotalTime = 0;
    YGUIAnimeFrame mCurrentFrame;
    int mCurrentAnimeSetState = EAS_Idle;
};

// The sets of one page or control; plays one set at a time.
class YGUIAnimation final : public IManagerResourceManually {
public:
    explicit YGUIAnimation(int capacity);
    ~YGUIAnimation();

    void Initialize() override;
    void Destroy() override;

    // Takes ownership of the set; 0 (the set stays the caller's) when full.
    int AddAnimeSet(YGUIAnimeSet* set);
    // Starts the first set of that name; 0 while a set plays or when there is none.
    int PlayAnime(const std::string& name);
    void StopAnime();
    void Update(float seconds);
    int IsAnimeFinished() const { return mState == 0; }
    int IsAnimationExist(const std::string& name) const;

    // The set last started (it holds its last key frame once it has ended); null when the
    // animation has no set there.
    YGUIAnimeSet* GetCurrentAnimeSet() const;
    // That set's current frame, or null without one.
    const YGUIAnimeFrame* GetCurrentFrame() const;
    int GetAnimeSetCount() const { return mAnimeSetIndex; }
    int GetCapacity() const { return mNumAnimeSet; }
    YGUIAnimeSet* GetAnimeSet(int index) const;

private:
    YGUIAnimation(const YGUIAnimation&) = delete;
    YGUIAnimation& operator=(const YGUIAnimation&) = delete;

    int mNumAnimeSet;
    YGUIAnimeSet** mAnimeSetBuffer = nullptr;
    int mAnimeSetIndex = 0;
    int mState = 0;
    int mCurrentAnimeIndex = 0;
};
