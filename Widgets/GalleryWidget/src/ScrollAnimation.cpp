/*
 * Expands a few key frames into a time-ordered frame list and plays it back one frame per call.
 * addFrame only marks the list stale; startAnim rebuilds it through calcTweens, which copies the
 * key frames, adds interpolated frames and sorts. doAnim then walks the list with mIndex against
 * the elapsed time and stops itself after the last frame.
 */
#include "ScrollAnimation.h"
#include <algorithm>

bool compareTimes(FrameStruct a, FrameStruct b)
{
    return a.time < b.time;
}

ScrollAnimation::ScrollAnimation()
    : mFps(60), mElapsed(0.0f), mPlaying(false), mDirty(false), mIndex(0)
{
}

ScrollAnimation::~ScrollAnimation()
{
}

void ScrollAnimation::setFps(int fps)
{
    // The rate is read while calcTweens runs, so it has to be set before startAnim.
    mFps = (fps == -1) ? 60 : fps;
}

void ScrollAnimation::addFrame(FrameStruct frame)
{
    mKeyFrames.push_back(frame);
    mDirty = true;
}

void ScrollAnimation::setupAnim()
{
    if (mDirty) {
        calcTweens();
        mDirty = false;
    }
}

void ScrollAnimation::startAnim()
{
    setupAnim();
    mElapsed = 0.0f;
    mIndex = 0;
    mPlaying = true;
}

void ScrollAnimation::stopAnim()
{
    mIndex = 0;
    mElapsed = 0.0f;
    mPlaying = false;
}

FrameStruct* ScrollAnimation::doAnim(float seconds)
{
    if (!mPlaying)
        return nullptr;
    mElapsed += seconds;
    // The end shows one call after the last frame was handed out, so that frame is seen for a tick
    // before null comes back.
    if (mIndex >= (int)mFrames.size()) {
        stopAnim();
        return nullptr;
    }
    if (mElapsed >= mFrames[mIndex].time)
        return &mFrames[mIndex++];
    // Not yet time for the next frame: repeat the one handed out last.
    return &mFrames[mIndex > 0 ? mIndex - 1 : 0];
}

void ScrollAnimation::calcTweens()
{
    mFrames.clear();
    std::vector<TweenStruct> tweens;
    for (int i = 0; i < (int)mKeyFrames.size(); ++i) {
        float start = (i == 0) ? 0.0f : mKeyFrames[i - 1].time;
        TweenStruct t;
        t.from = i - 1;
        t.to = i;
        t.duration = mKeyFrames[i].time - start;
        t.steps = (int)(mFps * t.duration);
        tweens.push_back(t);
        mFrames.push_back(mKeyFrames[i]);
    }
    for (const TweenStruct& t : tweens) {
        int n = t.steps;
        // Below three steps there is no in-between frame. Otherwise n - 2 are added: 0.5 s at 60
        // fps gives 30 steps and 28 frames, since the key frames themselves are already in the
        // list.
        if (n < 3)
            continue;
        const FrameStruct& end = mKeyFrames[t.to];
        // The segment before the first key frame starts at time 0 with that frame's values.
        FrameStruct from = (t.from >= 0) ? mKeyFrames[t.from] : FrameStruct{0.0f, end.alpha, end.x, end.y};
        float time = from.time, alpha = from.alpha, x = (float)from.x, y = (float)from.y;
        float dt = (end.time - from.time) / n;
        float da = (end.alpha - from.alpha) / n;
        float dx = (float)(end.x - from.x) / n;
        float dy = (float)(end.y - from.y) / n;
        for (int k = 0; k < n - 2; ++k) {
            time += dt;
            alpha += da;
            x += dx;
            y += dy;
            mFrames.push_back(FrameStruct{time, alpha, (int)x, (int)y});
        }
    }
    sortFrames();
}

void ScrollAnimation::sortFrames()
{
    std::sort(mFrames.begin(), mFrames.end(), compareTimes);
}

void ScrollAnimation::sortKeyFrames()
{
    std::sort(mKeyFrames.begin(), mKeyFrames.end(), compareTimes);
}
