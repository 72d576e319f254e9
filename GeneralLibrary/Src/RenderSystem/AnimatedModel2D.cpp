/*
 * Plays key-framed 2D sprites and draws them as batched 16 x 16 texture cells. Loading takes a
 * counted reference on a shared sprite and makes a controller for its animation set; update
 * advances the controller and copies its key frame into the model's state, which the current boxes
 * and normal drawing then read. The full model adds collision boxes aligned across frames and
 * three effects, a colour blend, a pulsing edge and a trail, whose clocks run in update and whose
 * drawing happens in render. The Lit model shares the helpers but has no effects.
 */
#include "RenderSystem/AnimatedModel2D.h"

#include "Base/MemPool.h"
#include "RenderSystem/RenderStateStack.h"
#include "RenderSystem/TextureManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kPath = "GeneralLibrary/Src/RenderSystem/AnimatedModel2D";
// Seconds a trail runs after setTrailEffect before update switches it off.
const float kTrailRemaining = 524287.0f;

[[noreturn]] void Stop(const char* text)
{
    printf("Assertion failed: %s\n", text);
    fflush(stdout);
    abort();
}

unsigned char ColorByte(float v)
{
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return static_cast<unsigned char>(v * 255);
}

float Mix(float from, float to, float ratio)
{
    return from + (to - from) * ratio;
}

TRealColorRGBA MixColor(const TRealColorRGBA& from, const TRealColorRGBA& to, float ratio)
{
    TRealColorRGBA c;
    c.r = Mix(from.r, to.r, ratio);
    c.g = Mix(from.g, to.g, ratio);
    c.b = Mix(from.b, to.b, ratio);
    c.a = Mix(from.a, to.a, ratio);
    return c;
}

// Takes one reference on a sprite of the store: by name (add) or by handle.
AnimatedSpriteData* TakeSprite(const char* name, unsigned handle, unsigned* taken)
{
    AnimatedSpriteDataManager& store = AnimatedSpriteDataManager::sInstance();
    if (name)
        handle = store.add(name);
    AnimatedSpriteData* data = handle ? store.getSpriteData(handle) : nullptr;
    if (!data)
        return nullptr;
    if (!name)
        data->addRef();
    *taken = handle;
    return data;
}

// The store may already be gone when a model is destroyed late, hence the sExists test. Sprite and
// handle are cleared so that a second release does not give the reference back twice.
void GiveSprite(AnimatedSpriteData*& sprite, unsigned& handle, AnimationController*& controller)
{
    if (sprite && AnimatedSpriteDataManager::sExists())
        AnimatedSpriteDataManager::sInstance().del(handle);
    sprite = nullptr;
    handle = 0;
    POOL_DELETE_AT(controller, kPath, __LINE__);
    controller = nullptr;
}

// Draws a sprite's cells as 16 x 16 quads (coloured when rgba is given) into the open pass.
void EmitSprite(const AnimatedSpriteData* data, int sprite, int flipped, const Math3D::vec3& at,
                eImageLayerDefine layer, const unsigned char* rgba, bool insets)
{
    const SpriteInfo* info = data ? data->GetSpriteInfo(layer, sprite) : nullptr;
    if (!info)
        return;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    float texW = 1, texH = 1;
    for (unsigned i = 0; i < info->cellCount; ++i) {
        const SpriteCell& cell = info->cells[i];
        if (GLTexture* page = data->GetLayerTexture(layer, cell.page)) {
            render.swapTexture(page->GetGLID());
            texW = static_cast<float>(page->GetWidth());
            texH = static_cast<float>(page->GetHeight());
        }
        // Cells are laid out around the centre at.x. For a width of 32 at x 100, columns 0 and 1
        // start at 84 and 100; flipped they start at 100 and 84, the extra 16 being the cell's own
        // width, as x is still its left edge.
        const float x = flipped ? at.x - cell.column * 16.0f + info->width / 2.0f - 16
                                : at.x - info->width / 2.0f + cell.column * 16.0f;
        const float y = at.y - info->height / 2.0f + cell.row * 16.0f;
        // Cell positions count in steps of 16 texels and are scaled to the page: a u of 2 on a
        // page 128 wide spans 0.25 to 0.375.
        float s0 = cell.u * 16 / texW, s1 = (cell.u + 1) * 16 / texW;
        const float t0 = cell.v * 16 / texH;
        float t1 = (cell.v + 1) * 16 / texH;
        if (insets) {
            s1 -= 0.0001001f;
            t1 -= 0.0010001f;
        }
        // Mirrors the picture inside the cell; the flipped x above only moved the cell to the
        // other side.
        if (flipped)
            std::swap(s0, s1);
        const float xy[8] = {x, y, x, y + 16, x + 16, y + 16, x + 16, y};
        const float st[8] = {s0, t0, s0, t1, s1, t1, s1, t0};
        render.addQuad(xy, st, rgba);
    }
}

// Gives the bounds of the used cells in the sprite's main layer, with the sprite centred as in
// EmitSprite. It returns 0 when there is no sprite info; a sprite without cells gives 1 and a
// default box.
int RenderRect(const AnimatedSpriteData* data, const ModelKeyFrameState& state, int flipped,
               const Math3D::vec3& at, Math3D::Aabb2D& rect)
{
    const SpriteInfo* info = data ? data->GetSpriteInfo(eImageLayer_Main, state.key.sprite) : nullptr;
    if (!info)
        return 0;
    rect = Math3D::Aabb2D();
    if (info->cellCount == 0)
        return 1;
    const float ox = state.key.xOffset, oy = state.key.yOffset;
    rect.minX = flipped ? at.x - ox + info->width / 2.0f - 16 - info->maxColumn * 16.0f
                        : at.x + ox + info->minColumn * 16.0f - info->width / 2.0f;
    rect.maxX = rect.minX + (info->maxColumn + 1 - info->minColumn) * 16.0f;
    rect.minY = at.y + oy + info->minRow * 16.0f - info->height / 2.0f;
    rect.maxY = rect.minY + (info->maxRow + 1 - info->minRow) * 16.0f;
    return 1;
}

// Loads a model's sprite (by name, or by handle when name is null) and its controller.
bool LoadSprite(const char* name, unsigned handle, AnimatedSpriteData*& sprite, unsigned& taken,
                AnimationController*& controller)
{
    // A sprite taken here stays held even when the controller cannot be made; the model's release
    // gives it back.
    sprite = TakeSprite(name, handle, &taken);
    if (!sprite)
        return false;
    controller = AnimationController::CreateAnimationController(sprite->GetAnimationSet());
    return controller != nullptr;
}

// The set of a sprite when it holds the animation index, else null.
AnimationSet* SetWith(AnimatedSpriteData* sprite, unsigned index)
{
    AnimationSet* set = sprite ? sprite->GetAnimationSet() : nullptr;
    return set && set->animationCount > 0 && index < set->animationCount ? set : nullptr;
}

// The set to start an animation from: null without a controller, for a bad index, or for the
// current animation without force.
AnimationSet* StartableSet(const AnimationController* controller, AnimatedSpriteData* sprite,
                           unsigned index, int force, int current)
{
    if (!controller || (static_cast<int>(index) == current && force == 0))
        return nullptr;
    return SetWith(sprite, index);
}

// Starts an animation of the set on the controller's track at time 0.
void StartTrack(AnimationController* controller, const AnimationSet* set, unsigned index, bool unitSpeed)
{
    AnimationTrack track;
    controller->GetTrackDesc(&track);
    track.animation = static_cast<uint8_t>(index);
    track.playMode = static_cast<uint8_t>(set->animations[index].playMode);
    track.duration = static_cast<int>(set->animations[index].duration);
    track.enabled = 1;
    track.time = 0;
    if (unitSpeed)
        track.speed = 1.0f;
    controller->SetTrackDesc(&track);
    // The key frames of the animation before mean nothing in this one.
    controller->mLastKeyFrame = AnimationController::kNoKeyFrame;
}

// A key frame by animation and index; null for a negative or unknown one.
const AnimationKeyFrame* KeyFrameOf(const AnimationController* c, int animation, int keyFrame)
{
    if (!c || animation < 0 || keyFrame < 0)
        return nullptr;
    return c->GetKeyFrame(static_cast<unsigned>(animation), static_cast<unsigned>(keyFrame));
}

void CopyState(const AnimationController* c, ModelKeyFrameState& s)
{
    s.key = c->mCurrent;
    s.found = c->mFound;
    s.changed = c->mChanged;
    s.lastKeyFrame = c->mLastKeyFrame;
    s.mHostAnimationSet = c->mCurrentSet;
}

} // namespace

// Turns elapsed time into a ratio from 0 to 1: mode 0 runs once and stays at 1, mode 1 restarts
// each period, mode 2 runs forth and back. With mode 2, period 2 and elapsed 2.5, fmod leaves 0.5,
// which is 0.25 of the period, and as one whole period has passed it is reversed to 0.75. Another
// mode gives false and leaves out untouched.
bool ModelTimeline::ratio(float* out)
{
    if (mode < 0 || mode > 2)
        return false;
    if (!(period > 0)) {
        *out = 1;
        return true;
    }
    float r;
    if (mode == 0) {
        r = elapsed / period;
    } else {
        const float t = std::fmod(elapsed, period);
        r = t / period;
        if (mode == 2) {
            reverse = static_cast<long long>(std::floor(elapsed / period)) % 2 != 0;
            if (reverse)
                r = 1 - r;
        }
    }
    *out = r != r ? 1.0f : std::min(1.0f, std::max(0.0f, r));
    return true;
}

// ---- AnimatedModel2D -------------------------------------------------------------------------

AnimatedModel2D::AnimatedModel2D()
    : alignFlags(0), mSprite(nullptr), mSpriteHandle(0), mController(nullptr), mUpdated(0),
      mFlipped(0), mFacing(eDirection_Default), mDefaultFacing(eDirection_Default),
      mDrift{0, 0, 0, 0}, mBlendEnabled(false), mTrailElapsed(0),
      mTrailRemaining(kTrailRemaining), mTrailEnabled(false), mEdgeAngle(0),
      mEdgeEnabled(false), mPulseValue(0)
{
}

AnimatedModel2D::~AnimatedModel2D()
{
    release();
}

int AnimatedModel2D::load(const char* name, unsigned, unsigned)
{
    release();
    return LoadSprite(name ? name : "", 0, mSprite, mSpriteHandle, mController);
}

int AnimatedModel2D::loadFromID(unsigned handle, unsigned, unsigned)
{
    release();
    return LoadSprite(nullptr, handle, mSprite, mSpriteHandle, mController);
}

void AnimatedModel2D::release()
{
    GiveSprite(mSprite, mSpriteHandle, mController);
    mState = ModelKeyFrameState();
}

void AnimatedModel2D::copyState()
{
    if (mController)
        CopyState(mController, mState);
}

// Looks up one of the key frame's boxes and puts it into the model's local space. The program
// stops unless the state holds an animation set, so queries for the current box need an update or
// a refresh after loading.
Math3D::Aabb2D AnimatedModel2D::keyFrameBox(const AnimationKeyFrame& key, int boxIndex) const
{
    const AnimationSet* set = mState.mHostAnimationSet;
    if (!set)
        Stop("mHostAnimationSet != NULL");
    const int index = key.boxes[boxIndex];
    float l = 0, t = 0, r = 0, b = 0;
    if (index >= 0 && static_cast<uint32_t>(index) < set->boxCount) {
        l = set->boxes[index][0];
        t = set->boxes[index][1];
        r = set->boxes[index][2];
        b = set->boxes[index][3];
    }
    Math3D::Aabb2D box;
    if (mFlipped) {
        // Mirrored about the model's origin, which swaps the edges: 2 to 10 with an offset of 3 is
        // 5 to 13, and flipped -13 to -5.
        box.minX = -(r + key.xOffset);
        box.maxX = -(l + key.xOffset);
    } else {
        box.minX = l + key.xOffset;
        box.maxX = r + key.xOffset;
    }
    box.minY = t + key.yOffset;
    box.maxY = b + key.yOffset;
    box.extraX = -box.minX;
    box.extraY = -box.minY;
    return box;
}

Math3D::vec3 AnimatedModel2D::drawingPosition() const
{
    return Math3D::vec3(mFlipped ? position.x - mState.key.xOffset : position.x + mState.key.xOffset,
                        position.y + mState.key.yOffset, position.z);
}

// Runs the animation first, as the drift is measured from the new key frame, then advances the
// clocks of the effects that are on.
void AnimatedModel2D::update(float seconds, bool b)
{
    if (mController) {
        mController->AdvanceTime(seconds, b);
        copyState();
    }
    if (mState.mHostAnimationSet) {
        const Math3D::Aabb2D box = keyFrameBox(mState.key, 0);
        mDrift[0] = mStartBox.minX - box.minX;
        mDrift[1] = mStartBox.minY - box.minY;
        mDrift[2] = mStartBox.maxX - box.maxX;
        mDrift[3] = mStartBox.maxY - box.maxY;
    }
    if (mBlendEnabled) {
        mBlend.elapsed += seconds;
        // Capped so that the last colour is worked out for exactly the duration, before the effect
        // is switched off below. A duration of zero skips the cap and ends the effect at the first
        // update.
        if (mBlend.duration > 0 && mBlend.elapsed >= mBlend.duration)
            mBlend.elapsed = mBlend.duration;
        float r;
        if (mBlend.ratio(&r))
            mBlendColor = MixColor(mBlendFrom, mBlendTo, r);
        if (mBlend.duration <= mBlend.elapsed)
            mBlendEnabled = false;
    }
    if (mTrailEnabled) {
        mTrailRemaining -= seconds;
        mTrailElapsed += seconds;
        if (mTrailRemaining <= 0) {
            mTrailEnabled = false;
            mTrailElapsed = 0;
            mTrailRemaining = kTrailRemaining;
        }
    }
    if (mEdgeEnabled && mEdgeInfo.pulsePeriod > 0) {
        mPulse.elapsed += seconds;
        float r;
        if (mPulse.ratio(&r))
            mPulseValue = r;
    }
}

// Returns 0 and changes nothing when the index is bad or the animation is already running and
// force is 0, so repeated calls do not restart it. A nonzero force starts it again from time 0.
int AnimatedModel2D::startAnimation(unsigned index, int force)
{
    AnimationSet* set = StartableSet(mController, mSprite, index, force, getCurrentAnimationID());
    if (!set)
        return 0;
    if (static_cast<int>(index) != getCurrentAnimationID())
        mController->Stop();
    // Taken from the state of the frame still showing, before the track changes: update measures
    // the drift of the new animation against this box.
    mStartBox = mState.mHostAnimationSet ? keyFrameBox(mState.key, 0) : Math3D::Aabb2D();
    StartTrack(mController, set, index, false);
    mController->ResetTime();
    mController->mState = AnimationController::kPlaying;
    return 1;
}

int AnimatedModel2D::startAnimationByName(const char* name)
{
    AnimationSet* set = mSprite ? mSprite->GetAnimationSet() : nullptr;
    if (!set)
        return 0;
    return startAnimation(set->GetAnimIndexByName(name), 0);
}

// Changes only which animation the track plays. Time, play mode and duration stay as they were,
// where startAnimation sets them anew; an animation that is already current counts as success.
int AnimatedModel2D::switchToAction(unsigned index)
{
    if (static_cast<int>(index) == getCurrentAnimationID())
        return 1;
    if (!isAnimationExists(index))
        return 0;
    AnimationTrack track;
    mController->GetTrackDesc(&track);
    track.animation = static_cast<uint8_t>(index);
    mController->SetTrackDesc(&track);
    mController->mLastKeyFrame = AnimationController::kNoKeyFrame;
    return 1;
}

int AnimatedModel2D::stop()
{
    if (mController)
        mController->Stop();
    return 1;
}

// Drops what the aligned boxes depend on: the next collision box is taken as it comes, and
// alignFlags has to be set again by the caller. The effects are left alone.
int AnimatedModel2D::reset(int resetTime)
{
    mSavedCollision = mStartBox = Math3D::Aabb2D();
    for (float& d : mDrift)
        d = 0;
    alignFlags = 0;
    mUpdated = 0;
    if (resetTime && mController)
        mController->ResetTime();
    return 1;
}

bool AnimatedModel2D::isPlaying() const
{
    return mController && mController->mState == AnimationController::kPlaying;
}

bool AnimatedModel2D::isAnimationExists(unsigned index) const
{
    return SetWith(mSprite, index) != nullptr;
}

int AnimatedModel2D::getCurrentAnimationID() const
{
    // A new controller counts as playing with a disabled track: that is no animation, so that
    // starting animation 0 needs no force.
    return isPlaying() && mController->mTrack.enabled ? mController->mTrack.animation : -1;
}

float AnimatedModel2D::getActionTime(unsigned index) const
{
    return isAnimationExists(index) ? mSprite->GetAnimationSet()->animations[index].duration : 0;
}

void AnimatedModel2D::changeDirection(eDirection facing)
{
    mFacing = facing;
    mFlipped = mFacing != mDefaultFacing;
}

// The handler is set on the controller, which each load replaces, so it has to be set after
// loading; without a controller the call does nothing.
void AnimatedModel2D::setAnimationPlaybackEventHandler(AnimationPlaybackEventHandler* handler)
{
    if (mController)
        mController->SetEventHandler(handler);
}

void AnimatedModel2D::setBlendEffect(const AnimatedModel2DBlendEffectInfo& info)
{
    mBlendInfo = info;
    mBlendFrom = info.from;
    mBlendTo = info.to;
    mBlendColor = info.from;
    // A fresh timeline restarts the clock. The period paces the colour change and the duration
    // ends the effect: period 1 and duration 3 in mode 2 go forth, back and forth.
    mBlend = ModelTimeline();
    mBlend.period = info.period;
    mBlend.duration = info.duration;
    mBlend.mode = info.mode;
    mBlendEnabled = true;
}

void AnimatedModel2D::setEadgeEffect(const AnimatedModel2DEadgeEffectInfo& info)
{
    mEdgeInfo = info;
    mEdgeEnabled = true;
    if (info.pulsePeriod > 0) {
        mPulse = ModelTimeline();
        mPulse.mode = 2;
        mPulse.period = info.pulsePeriod;
        mPulse.duration = -1;
        mPulseValue = 0;
    }
}

void AnimatedModel2D::setTrailEffect(const AnimatedModel2DTrailEffectInfo& info)
{
    // Twenty slots, filled one per render call; renderTrailEffect drops the oldest for each one it
    // adds, so the count holds.
    mTrail.assign(20, TrailFrameInfo());
    for (TrailFrameInfo& f : mTrail)
        f.sprite = 0;
    mTrailInfo = info;
    mTrailRemaining = kTrailRemaining;
    mTrailEnabled = true;
}

// ---- boxes -----------------------------------------------------------------------------------

int AnimatedModel2D::getCurrentLocalBoxNoAlign(Math3D::Aabb2D& box, eKeyFrameBoxIndex index)
{
    box = keyFrameBox(mState.key, index & 3);
    return 1;
}

int AnimatedModel2D::getCurrentBoxNoAlign(Math3D::Aabb2D& box, eKeyFrameBoxIndex index, int refresh)
{
    if (refresh)
        copyState();
    getCurrentLocalBoxNoAlign(box, index);
    box.minX += position.x;
    box.maxX += position.x;
    box.minY += position.y;
    box.maxY += position.y;
    return 1;
}

// Gives box 0, shifted so that chosen edges stay where the last returned box had them while frames
// change size. The result becomes the reference for the next call, so the calls depend on each
// other; the first one after a reset is not aligned.
int AnimatedModel2D::getCurrentLocalCollisionBox(Math3D::Aabb2D& box)
{
    box = keyFrameBox(mState.key, 0);
    if (mUpdated) {
        const float w = box.maxX - box.minX, h = box.maxY - box.minY;
        // Bits 1, 2, 4 and 8 hold minX, minY, maxX and maxY. With a saved box of 0 to 10 and a new
        // one of 2 to 14, bit 4 gives -2 to 10. The size stays, and of two opposite bits the later
        // line wins.
        if (alignFlags & 1) { box.minX = mSavedCollision.minX; box.maxX = box.minX + w; }
        if (alignFlags & 2) { box.minY = mSavedCollision.minY; box.maxY = box.minY + h; }
        if (alignFlags & 4) { box.maxX = mSavedCollision.maxX; box.minX = box.maxX - w; }
        if (alignFlags & 8) { box.maxY = mSavedCollision.maxY; box.minY = box.maxY - h; }
        if (alignFlags & 16) {
            // Moves the centre back to that of the start box: start 0 to 10 and now 4 to 10 give
            // drifts of -4 and 0, so dx is -2 and the box becomes 2 to 8.
            const float dx = (mDrift[0] + mDrift[2]) / 2;
            box.minX += dx;
            box.maxX += dx;
        }
        if (alignFlags & 32) {
            const float dy = (mDrift[1] + mDrift[3]) / 2;
            box.minY += dy;
            box.maxY += dy;
        }
    }
    mSavedCollision = box;
    mUpdated = 1;
    return mUpdated;
}

int AnimatedModel2D::getCurrentCollisionBox(Math3D::Aabb2D& box)
{
    const int updated = getCurrentLocalCollisionBox(box);
    box.minX += position.x;
    box.maxX += position.x;
    box.minY += position.y;
    box.maxY += position.y;
    return updated;
}

int AnimatedModel2D::getCurrentCollisionBoxNoAlign(Math3D::Aabb2D& box, eKeyFrameBoxIndex index)
{
    return getCurrentBoxNoAlign(box, index, 0);
}

int AnimatedModel2D::getFrameBoxNoAlign(Math3D::Aabb2D& box, eImageLayerDefine, int animation,
                                        int keyFrame, eKeyFrameBoxIndex index)
{
    const AnimationKeyFrame* key = KeyFrameOf(mController, animation, keyFrame);
    if (!key)
        return 0;
    // keyFrameBox needs a set in the state; after a load and before the first copy there is none,
    // so the sprite's own is put in.
    if (!mState.mHostAnimationSet)
        mState.mHostAnimationSet = mSprite->GetAnimationSet();
    box = keyFrameBox(*key, index & 3);
    return 1;
}

int AnimatedModel2D::getCurrentRenderRect(Math3D::Aabb2D& rect)
{
    return RenderRect(mSprite, mState, mFlipped, position, rect);
}

bool AnimatedModel2D::layerExistNow(eImageLayerDefine layer) const
{
    const SpriteInfo* info = mSprite ? mSprite->GetSpriteInfo(layer, mState.key.sprite) : nullptr;
    return info && info->cellCount > 0;
}

// ---- drawing ---------------------------------------------------------------------------------

int AnimatedModel2D::display(int sprite, int flipped, const Math3D::vec3& at,
                             eImageLayerDefine layer, float, int ownPass)
{
    if (!mSprite || !mSprite->GetSpriteInfo(layer, sprite))
        return 1;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    // Without ownPass the caller has already opened a pass and closes it, which lets many sprites
    // share one.
    if (ownPass)
        render.begin(0, 1);
    EmitSprite(mSprite, sprite, flipped, at, layer, nullptr, true);
    if (ownPass)
        render.end();
    return 1;
}

int AnimatedModel2D::displayWithColor(int sprite, int flipped, TRealColorRGBA& color,
                                      const Math3D::vec3& at, eImageLayerDefine layer, int ownPass)
{
    if (!mSprite || !mSprite->GetSpriteInfo(layer, sprite))
        return 1;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    if (ownPass)
        render.begin(1, 1);
    const unsigned char rgba[4] = {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b),
                                   ColorByte(color.a)};
    EmitSprite(mSprite, sprite, flipped, at, layer, rgba, true);
    if (ownPass)
        render.end();
    return 1;
}

// Each effect draws the sprite itself, so the plain draw is needed only when none is on. ownPass
// reaches just that plain draw; the effects open passes of their own.
int AnimatedModel2D::render(int ownPass)
{
    if (mTrailEnabled)
        renderTrailEffect();
    if (mEdgeEnabled)
        renderEadgeEffect();
    if (mBlendEnabled)
        renderBlendEfffect();
    if (!mTrailEnabled && !mEdgeEnabled && !mBlendEnabled)
        renderWithOutEffect(ownPass);
    return 1;
}

int AnimatedModel2D::renderWithOutEffect(int ownPass)
{
    return display(mState.key.sprite, mFlipped, drawingPosition(), eImageLayer_Main, 0, ownPass);
}

int AnimatedModel2D::renderFrame(eImageLayerDefine layer, int animation, int keyFrame, int ownPass)
{
    const AnimationKeyFrame* key = KeyFrameOf(mController, animation, keyFrame);
    if (!key)
        return 0;
    const Math3D::vec3 at(position.x + key->xOffset, position.y + key->yOffset, position.z);
    return display(key->sprite, mFlipped, at, layer, 0, ownPass);
}

void AnimatedModel2D::renderBlendEfffect()
{
    if (!mBlendEnabled)
        return;
    TRealColorRGBA white;
    TRealColorRGBA color = mBlend.elapsed < mBlend.duration ? mBlendColor : white;
    displayWithColor(mState.key.sprite, mFlipped, color, drawingPosition(), eImageLayer_Main, 1);
}

// Draws tinted copies in rings of shrinking offset, then the sprite itself over them. A ring has
// six copies: two sideways, two up and down, and a pair on a line that turns with mEdgeAngle.
void AnimatedModel2D::renderEadgeEffect()
{
    if (!mEdgeEnabled)
        return;
    RenderStateStack saved;
    // GL_ADD adds the vertex colour to the texture colour while alpha is still multiplied, which
    // tints the copies but keeps the sprite's shape.
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    render.begin(1, 1);
    const float edge = mEdgeInfo.width;
    float w = mEdgeInfo.pulsePeriod > 0 ? edge * mPulseValue : edge;
    // A pulse near 0 would otherwise leave hardly any offset to draw with.
    if (w < 1)
        w = 1;
    // Step between rings, scaled with the pulse. An edge of 4 at full width draws rings at 4, 3, 2
    // and 1; at a pulse of 0.5 it draws them at 2, 1.5, 1 and 0.5.
    const float d = edge > 0 ? w / edge : w;
    const float c = std::cos(mEdgeAngle), s = std::sin(mEdgeAngle);
    float alpha = 0.1f;
    const Math3D::vec3 at = drawingPosition();
    for (int ring = 0; ring < 64; ++ring) {
        TRealColorRGBA color = mEdgeInfo.color;
        color.a = alpha;
        const float offsets[6][2] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w * c, -w * s}, {w * c, w * s}};
        for (const auto& o : offsets)
            displayWithColor(mState.key.sprite, mFlipped, color,
                             Math3D::vec3(at.x + o[0], at.y + o[1], at.z), eImageLayer_Main, 0);
        if (edge > 0)
            alpha += mEdgeInfo.color.a * mEdgeInfo.alphaStep / edge;
        if (w < 1)
            break;
        w -= d;
        if (!(w > 0))
            break;
    }
    render.end();
    // Turned once per render call and not by time, so the speed follows the frame rate.
    mEdgeAngle += mEdgeInfo.angleStep;
    // Back to modulate before the last draw, since adding a white colour would wash the sprite
    // out.
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    TRealColorRGBA white;
    displayWithColor(mState.key.sprite, mFlipped, white, at, eImageLayer_Main, 1);
}

// Draws earlier positions of the sprite from the oldest to the newest, then records the present
// one and draws it on top.
void AnimatedModel2D::renderTrailEffect()
{
    if (!mTrailEnabled)
        return;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    render.begin(1, 1);
    // The time left limits the window, so the trail shortens towards its end instead of vanishing
    // at full length.
    const float span = std::min(mTrailRemaining, mTrailInfo.span);
    float t = mTrailElapsed - span, acc = 0, interval = mTrailInfo.interval;
    TRealColorRGBA color = mTrailInfo.colorB;
    for (const TrailFrameInfo& f : mTrail) {
        // t is the earliest time the next copy may have. Elapsed 1.0, span 0.4 and interval 0.1
        // start it at 0.6: a frame at 0.55 is skipped, one at 0.62 is drawn, and the next needs
        // 0.7 or later. Slots with a time of 0 are passed over.
        if (!(f.time > 0) || f.time < t)
            continue;
        acc += interval;
        t += interval;
        displayWithColor(f.sprite, f.flipped, color, f.position, eImageLayer_Main, 0);
        // The oldest copy has colorB; later ones move towards colorA by the share of the span
        // covered, so with interval 0.1 and span 0.4 the second is a quarter of the way.
        color = MixColor(mTrailInfo.colorB, mTrailInfo.colorA, span > 0 ? std::min(1.0f, acc / span) : 1.0f);
        interval = interval * mTrailInfo.intervalFactor + mTrailInfo.intervalAddend;
    }
    if (!mTrail.empty())
        mTrail.erase(mTrail.begin());
    TrailFrameInfo now;
    now.position = drawingPosition();
    now.sprite = mState.key.sprite;
    now.flipped = mFlipped;
    now.time = mTrailElapsed;
    mTrail.push_back(now);
    render.end();
    TRealColorRGBA white;
    displayWithColor(mState.key.sprite, mFlipped, white, drawingPosition(), eImageLayer_Main, 1);
}

// ---- AnimatedModel2DLit ----------------------------------------------------------------------

AnimatedModel2DLit::AnimatedModel2DLit()
    : mSprite(nullptr), mSpriteHandle(0), mController(nullptr), mFlipped(0),
      mFacing(eDirection_Default), mDefaultFacing(eDirection_Default)
{
}

AnimatedModel2DLit::~AnimatedModel2DLit()
{
    release();
}

int AnimatedModel2DLit::load(const char* name)
{
    release();
    return LoadSprite(name ? name : "", 0, mSprite, mSpriteHandle, mController);
}

int AnimatedModel2DLit::loadFromID(unsigned handle)
{
    release();
    return LoadSprite(nullptr, handle, mSprite, mSpriteHandle, mController);
}

void AnimatedModel2DLit::release()
{
    GiveSprite(mSprite, mSpriteHandle, mController);
    mState = ModelKeyFrameState();
}

// When no key frame is found the old key stays but found is cleared, which makes render draw
// nothing for the current animation.
void AnimatedModel2DLit::update(float seconds)
{
    if (!mController)
        return;
    mController->AdvanceTime(seconds, false);
    if (mController->mFound)
        CopyState(mController, mState);
    else
        mState.found = 0;
}

// Starts at speed 1 and sets no play state: for this model an enabled track is what counts as a
// current animation.
int AnimatedModel2DLit::startAnimation(unsigned index, int force)
{
    AnimationSet* set = StartableSet(mController, mSprite, index, force, getCurrentAnimationID());
    if (!set)
        return 0;
    StartTrack(mController, set, index, true);
    return 1;
}

int AnimatedModel2DLit::getCurrentAnimationID() const
{
    return mController && mController->mTrack.enabled ? mController->mTrack.animation : -1;
}

int AnimatedModel2DLit::reset()
{
    if (!mController)
        return 0;
    mController->ResetTime();
    return 1;
}

void AnimatedModel2DLit::changeDirection(eDirection facing)
{
    mFacing = facing;
    mFlipped = mFacing != mDefaultFacing;
}

int AnimatedModel2DLit::getCurrentRenderRect(Math3D::Aabb2D& rect)
{
    return RenderRect(mSprite, mState, mFlipped, position, rect);
}

int AnimatedModel2DLit::display(int sprite, int flipped, const Math3D::vec3& at, eImageLayerDefine layer)
{
    if (!mSprite || !mSprite->GetSpriteInfo(layer, sprite))
        return 1;
    AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
    render.begin(0, 1);
    EmitSprite(mSprite, sprite, flipped, at, layer, nullptr, false);
    render.end();
    return 1;
}

// A value of -1 for the animation or the key frame selects the current frame from the state, with
// the x offset mirrored by facing; other values look up a stored key frame, and an unknown one
// gives 0.
int AnimatedModel2DLit::render(eImageLayerDefine layer, int animation, int keyFrame)
{
    if (animation == -1 && !mState.found)
        return 0;
    if (animation == -1 || keyFrame == -1) {
        const float x = mFlipped ? position.x - mState.key.xOffset : position.x + mState.key.xOffset;
        return display(mState.key.sprite, mFlipped, Math3D::vec3(x, position.y + mState.key.yOffset, position.z), layer);
    }
    const AnimationKeyFrame* key = KeyFrameOf(mController, animation, keyFrame);
    if (!key)
        return 0;
    return display(key->sprite, mFlipped,
                   Math3D::vec3(position.x + key->xOffset, position.y + key->yOffset, position.z), layer);
}
