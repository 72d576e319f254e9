// Animated sprites: animation sets (".anim"), sprites of 16 x 16 cells cut from texture pages
// (".tal" plus page textures), the playback controller with its events, and the
// reference-counted sprite store with its name list "AnimatedSpritesList.txt". Sprites live
// under "res/AnimatedSprites/<name>/".
//
// The readers check every count against the bytes the file holds and refuse short files,
// more than 100 animations, more than 255 key frames in an animation, a form-0 sprite narrower
// than 16 pixels, and paths that do not fit their 256-byte buffers.
#pragma once
#include "Base/manager.h"
#include "Base/singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GLTexture;

enum eImageLayerDefine { eImageLayer_Main = 0, eImageLayer_Count = 10 };
enum eKeyFrameBoxIndex { eKeyFrameBox_0 = 0, eKeyFrameBox_1, eKeyFrameBox_2, eKeyFrameBox_3 };

struct SpriteCell {
    uint8_t page, u, v, column, row;
};

struct SpriteInfo {
    SpriteCell* cells = nullptr;      // pool block of cellCount records
    uint16_t width = 0, height = 0, cellCount = 0;
    uint8_t minColumn = 0, minRow = 0, maxColumn = 0, maxRow = 0;
    void computeCellRect();
};

struct AnimationKeyFrame {
    int16_t boxes[4] = {0, 0, 0, 0};
    int16_t sprite = -1;
    int16_t xOffset = 0, yOffset = 0;
    float time = 0;
    uint8_t eventId = 0;
    uint32_t eventValue = 0;
};

struct AnimationData {
    uint32_t keyFrameCount = 0;
    uint32_t playMode = 0;            // 0 once, 1 loop, 2 back and forth
    float duration = 0;
    float unused = 1.0f;
    char name[17] = {};
    AnimationKeyFrame* keyFrames = nullptr;
    // The key frame for a time (a binary search that reaches the last key frame only when
    // there is one) and its index; null and -1 without key frames.
    AnimationKeyFrame* FindKeyFrame(float time, int* index);
};

class AnimationSet {
public:
    AnimationSet();
    ~AnimationSet();
    int Import0(const char* path);
    void Clear();
    AnimationData* FindAnimationDataByName(const char* name);
    unsigned GetAnimIndexByName(const char* name) const;
    AnimationKeyFrame* GetKeyframe(unsigned animation, float time);

    uint32_t animationCount;
    char setName[33];
    char layerNames[eImageLayer_Count][17];
    AnimationData* animations;        // pool block of animationCount records
    int16_t (*boxes)[4];              // left, top, right, bottom
    uint32_t boxCount;

private:
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;
};

class AnimatedSpriteData : public ManagedItem {
public:
    explicit AnimatedSpriteData(const std::string& name);
    ~AnimatedSpriteData() override;
    int loadAnimationSet(const char* name);
    // 1 when the animation set, the sprite file and the pages were read; 0 otherwise.
    int Load(const char* name);
    GLTexture* GetLayerTexture(eImageLayerDefine layer, int page) const;
    SpriteInfo* GetSpriteInfo(eImageLayerDefine layer, int sprite) const;
    AnimationSet* GetAnimationSet() const { return mSet; }

    uint32_t talMagic = 0, spriteCount = 0, recordForm = 0, spare = 0;

private:
    void releaseSprites();
    std::vector<GLTexture*> mPages[eImageLayer_Count];
    std::vector<SpriteInfo*> mSprites[eImageLayer_Count];
    AnimationSet* mSet;
};

struct AnimationTrack {
    int enabled = 0;
    float speed = 1.0f;
    float time = 0;
    int duration = 0;
    uint8_t animation = 0;
    uint8_t playMode = 0;
    uint8_t reverse = 0;
    uint8_t eventId = 0;
    uint32_t eventValue = 0;
};

// Receives playback events: 1 started, 2 stopped or ran out, 3 key-frame event, 4 key-frame
// value.
class AnimationPlaybackEventHandler {
public:
    virtual void onPlaybackEvent(int code, AnimationTrack* track) = 0;
    virtual ~AnimationPlaybackEventHandler() {}
};

class AnimationController {
public:
    enum { kStopped = 0, kPlaying = 1, kPaused = 2, kNoKeyFrame = 255 };
    static AnimationController* CreateAnimationController(AnimationSet* set);
    explicit AnimationController(AnimationSet* set);

    void AdvanceTime(float seconds, bool);
    int GetTrackDesc(AnimationTrack* track) const;
    int SetTrackDesc(const AnimationTrack* track);
    const AnimationKeyFrame* GetKeyFrame(unsigned animation, unsigned keyFrame) const;
    void ResetTime();
    void Stop();
    void SetEventHandler(AnimationPlaybackEventHandler* h) { mHandler = h; }

    AnimationPlaybackEventHandler* mHandler;
    AnimationSet* mSet;
    AnimationTrack mTrack;
    AnimationKeyFrame mCurrent;
    int mFound;
    int mChanged;
    uint8_t mLastKeyFrame;
    AnimationSet* mCurrentSet;
    int mState;

private:
    void Report(int code);
};

class AnimatedSpriteDataManager : public SimpleManager,
                                  public Singleton<AnimatedSpriteDataManager, Tag_Singleton_Manual> {
public:
    AnimatedSpriteDataManager();
    ~AnimatedSpriteDataManager() override;
    int LoadSpriteName2ID(const char* path);
    unsigned int add(const std::string& name) override;
    int getSpriteIDByName(const std::string& name) const;
    const char* getSpriteNameByID(int id) const;
    AnimatedSpriteData* getSpriteData(unsigned handle) const;

private:
    std::map<int, std::string> mIdToName;
    std::map<std::string, int> mNameToId;
};
