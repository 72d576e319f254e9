// Animated 2-D models: on-screen instances of animated sprites with a playback controller,
// box queries and drawing through the sprite batch renderer, with three effects (colour
// blend, glowing edge, motion trail). AnimatedModel2DLit is the light variant without effects
// and collision boxes.
//
// A model holds one reference on its sprite in the sprite store whether it was loaded by name
// or by handle; release (also from a new load and the destructor) gives it back.
#pragma once
#include "RenderSystem/AnimatedModel2DRender.h"
#include "RenderSystem/AnimatedSpriteManager.h"

#include <vector>

namespace Math3D {
struct vec3 {
    float x = 0, y = 0, z = 0;
    vec3() {}
    vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
};
struct Aabb2D {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float extraX = 0, extraY = 0;   // -minX and -minY
};
} // namespace Math3D

struct TRealColorRGBA {
    float r = 1, g = 1, b = 1, a = 1;
};

enum eDirection { eDirection_Default = 4 };

struct AnimatedModel2DBlendEffectInfo {
    TRealColorRGBA from, to;
    float period = 0, duration = 0;
    int mode = 0;
};

struct AnimatedModel2DEadgeEffectInfo {
    TRealColorRGBA color;
    float width = 1, unused = 0, alphaStep = 0.5f, angleStep = 0;
    float pulsePeriod = 0;
};

struct AnimatedModel2DTrailEffectInfo {
    TRealColorRGBA colorA, colorB;
    float interval = 1.0f / 30, intervalFactor = 1, intervalAddend = 0, span = 0;
};

// The key frame a model shows, copied from its controller.
struct ModelKeyFrameState {
    AnimationKeyFrame key;
    int found = 0;
    int changed = 0;
    uint8_t lastKeyFrame = 255;
    AnimationSet* mHostAnimationSet = nullptr;
};

// A value running along a timeline: 0 linear over the period, 1 repeating, 2 back and forth.
// The ratio is clamped to 0..1; a period of 0 gives the end value.
struct ModelTimeline {
    float elapsed = 0, period = 0, duration = 0;
    int mode = 0;
    int reverse = 0;
    // The ratio from the start to the end value for the elapsed time; false for an unknown
    // mode (the value stays).
    bool ratio(float* out);
};

class AnimatedModel2D {
public:
    struct TrailFrameInfo {
        Math3D::vec3 position;
        int sprite = -1;
        int flipped = 0;
        float time = 0;
    };

    AnimatedModel2D();
    ~AnimatedModel2D();

    int load(const char* name, unsigned, unsigned);
    int loadFromID(unsigned handle, unsigned, unsigned);
    void release();
    void update(float seconds, bool);

    int startAnimation(unsigned index, int force);
    int startAnimationByName(const char* name);
    int changeAction(unsigned index, int force) { return startAnimation(index, force); }
    int switchToAction(unsigned index);
    int stop();
    int reset(int resetTime);
    bool isPlaying() const;
    bool isAnimationExists(unsigned index) const;
    int getCurrentAnimationID() const;
    float getActionTime(unsigned index) const;
    int isInActionTransition() const { return 0; }
    void changeDirection(eDirection facing);
    void setAnimationPlaybackEventHandler(AnimationPlaybackEventHandler* handler);
    void setBlendEffect(const AnimatedModel2DBlendEffectInfo& info);
    void setEadgeEffect(const AnimatedModel2DEadgeEffectInfo& info);
    void setTrailEffect(const AnimatedModel2DTrailEffectInfo& info);

    int getCurrentLocalBoxNoAlign(Math3D::Aabb2D& box, eKeyFrameBoxIndex index);
    int getCurrentBoxNoAlign(Math3D::Aabb2D& box, eKeyFrameBoxIndex index, int refresh);
    int getCurrentLocalCollisionBox(Math3D::Aabb2D& box);
    int getCurrentCollisionBox(Math3D::Aabb2D& box);
    int getCurrentCollisionBoxNoAlign(Math3D::Aabb2D& box, eKeyFrameBoxIndex index);
    int getFrameBoxNoAlign(Math3D::Aabb2D& box, eImageLayerDefine layer, int animation,
                           int keyFrame, eKeyFrameBoxIndex index);
    int getCurrentRenderRect(Math3D::Aabb2D& rect);
    bool layerExistNow(eImageLayerDefine layer) const;

    int render(int ownPass);
    int renderWithOutEffect(int ownPass);
    int renderFrame(eImageLayerDefine layer, int animation, int keyFrame, int ownPass);
    int display(int sprite, int flipped, const Math3D::vec3& position, eImageLayerDefine layer,
                float, int ownPass);
    int displayWithColor(int sprite, int flipped, TRealColorRGBA& color,
                         const Math3D::vec3& position, eImageLayerDefine layer, int ownPass);
    void renderBlendEfffect();
    void renderEadgeEffect();
    void renderTrailEffect();
    void drawOBB(const Math3D::vec3&, float) {}

    // State for callers and tests.
    Math3D::vec3 position;
    unsigned alignFlags;
    const ModelKeyFrameState& keyFrameState() const { return mState; }
    AnimationController* controller() const { return mController; }
    AnimatedSpriteData* spriteData() const { return mSprite; }
    const TRealColorRGBA& blendColor() const { return mBlendColor; }
    bool blendEnabled() const { return mBlendEnabled; }
    bool trailEnabled() const { return mTrailEnabled; }
    bool edgeEnabled() const { return mEdgeEnabled; }
    float edgePulse() const { return mPulseValue; }
    int flipped() const { return mFlipped; }

private:
    AnimatedModel2D(const AnimatedModel2D&) = delete;
    AnimatedModel2D& operator=(const AnimatedModel2D&) = delete;

    void copyState();
    Math3D::Aabb2D keyFrameBox(const AnimationKeyFrame& key, int boxIndex) const;
    Math3D::vec3 drawingPosition() const;

    AnimatedSpriteData* mSprite;
    unsigned mSpriteHandle;
    AnimationController* mController;
    ModelKeyFrameState mState;
    Math3D::Aabb2D mSavedCollision;
    int mUpdated;
    int mFlipped;
    eDirection mFacing, mDefaultFacing;
    float mDrift[4];
    Math3D::Aabb2D mStartBox;

    TRealColorRGBA mBlendFrom, mBlendTo, mBlendColor;
    ModelTimeline mBlend;
    AnimatedModel2DBlendEffectInfo mBlendInfo;
    bool mBlendEnabled;

    AnimatedModel2DTrailEffectInfo mTrailInfo;
    std::vector<TrailFrameInfo> mTrail;
    float mTrailElapsed, mTrailRemaining;
    bool mTrailEnabled;

    AnimatedModel2DEadgeEffectInfo mEdgeInfo;
    float mEdgeAngle;
    bool mEdgeEnabled;
    ModelTimeline mPulse;
    float mPulseValue;
};

class AnimatedModel2DLit {
public:
    AnimatedModel2DLit();
    ~AnimatedModel2DLit();
    int load(const char* name);
    int loadFromID(unsigned handle);
    void release();
    void update(float seconds);
    int startAnimation(unsigned index, int force);
    int getCurrentAnimationID() const;
    int reset();
    void changeDirection(eDirection facing);
    int getCurrentRenderRect(Math3D::Aabb2D& rect);
    int display(int sprite, int flipped, const Math3D::vec3& position, eImageLayerDefine layer);
    int render(eImageLayerDefine layer, int animation, int keyFrame);

    Math3D::vec3 position;
    const ModelKeyFrameState& keyFrameState() const { return mState; }
    AnimationController* controller() const { return mController; }

private:
    AnimatedModel2DLit(const AnimatedModel2DLit&) = delete;
    AnimatedModel2DLit& operator=(const AnimatedModel2DLit&) = delete;

    AnimatedSpriteData* mSprite;
    unsigned mSpriteHandle;
    AnimationController* mController;
    ModelKeyFrameState mState;
    int mFlipped;
    eDirection mFacing, mDefaultFacing;
};
