// A key-frame sequence: plays from time 0 to its largest key-frame time and interpolates
// linearly between the key frames around the current time.
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIFixed.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"

#include <cstdio>

namespace {
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUIAnimeSet";

int Interpolate(int from, int to, int64_t fraction)
{
    int64_t delta = static_cast<int64_t>(to) - from;
    return YGUIFixed::Saturate(from + YGUIFixed::Mul64(delta, fraction));
}
} // namespace

YGUIAnimeSet::YGUIAnimeSet(int capacity) : mNumKeyFrame(capacity) {}

YGUIAnimeSet::~YGUIAnimeSet() {}

void YGUIAnimeSet::Initialize()
{
    VU_ASSERT_PRINT(mNumKeyFrame != 0);
    if (mNumKeyFrame < 0)
        mNumKeyFrame = 0;
    mKeyFrameBuffer = reinterpret_cast<YGUIAnimeFrame**>(
        MemPoolMalloc(sizeof(YGUIAnimeFrame*) * static_cast<unsigned long>(mNumKeyFrame),
                      kPoolPath, __LINE__));
    if (!mKeyFrameBuffer) {
        // Reported and survived: a set without its array refuses every key frame.
        printf("Assertion failed: %s\n", "mKeyFrameBuffer");
        return;
    }
    for (int i = 0; i < mNumKeyFrame; ++i)
        mKeyFrameBuffer[i] = nullptr;
    mKeyFrameCount = 0;
}

void YGUIAnimeSet::Destroy()
{
    if (!mKeyFrameBuffer)
        return;
    for (int i = 0; i < mKeyFrameCount; ++i) {
        if (mKeyFrameBuffer[i])
            MemPoolFree(mKeyFrameBuffer[i], kPoolPath, __LINE__);
    }
    MemPoolFree(mKeyFrameBuffer, kPoolPath, __LINE__);
    mKeyFrameBuffer = nullptr;
    mKeyFrameCount = 0;
}

int YGUIAnimeSet::AddKeyFrame(YGUIAnimeFrame* frame)
{
    if (!mKeyFrameBuffer || mKeyFrameCount >= mNumKeyFrame)
        return 0;
    mKeyFrameBuffer[mKeyFrameCount++] = frame;
    return 1;
}

const YGUIAnimeFrame* YGUIAnimeSet::GetKeyFrame(int index) const
{
    if (index < 0 || index >= mKeyFrameCount)
        return nullptr;
    return mKeyFrameBuffer[index];
}

void YGUIAnimeSet::PlayAnime()
{
    if (mCurrentAnimeSetState == EAS_DoingAnime)
        return;
    mCurrentTime = 0;
    mCurrentAnimeSetState = EAS_DoingAnime;
    for (int i = 0; i < mKeyFrameCount; ++i) {
        if (mKeyFrameBuffer[i]->time > mTotalTime)
            mTotalTime = mKeyFrameBuffer[i]->time;
    }
}

void YGUIAnimeSet::Update(float seconds)
{
    if (mCurrentAnimeSetState == EAS_DoingAnime)
        CapculateSweepFrame(seconds);
}

void YGUIAnimeSet::StopAnime()
{
    if (mCurrentAnimeSetState != EAS_DoingAnime)
        return;
    mCurrentAnimeSetState = EAS_Idle;
    mCurrentTime = 0;
    // A set without key frames has nothing to end on and keeps its rest frame.
    if (mKeyFrameCount > 0)
        mCurrentFrame = *mKeyFrameBuffer[mKeyFrameCount - 1];
}

void YGUIAnimeSet::CapculateSweepFrame(float seconds)
{
    VU_ASSERT_PRINT(mCurrentAnimeSetState == EAS_DoingAnime);

    mCurrentTime = YGUIFixed::Saturate(static_cast<int64_t>(mCurrentTime) +
                                       YGUIFixed::TicksFromSeconds(seconds));
    if (mCurrentTime >= mTotalTime) {
        StopAnime();
        return;
    }
    if (mKeyFrameCount == 0)
        return;

    // The segment ends at the first key frame after the first one whose time lies ahead.
    int next = -1;
    for (int i = 1; i < mKeyFrameCount; ++i) {
        if (mKeyFrameBuffer[i]->time > mCurrentTime) {
            next = i;
            break;
        }
    }
    const YGUIAnimeFrame& first = *mKeyFrameBuffer[0];
    if (mCurrentTime < first.time || next < 0) {
        mCurrentFrame.x = first.x;
        mCurrentFrame.y = first.y;
        mCurrentFrame.angle = first.angle;
        mCurrentFrame.scaleX = first.scaleX;
        mCurrentFrame.scaleY = first.scaleY;
        mCurrentFrame.opacity = first.opacity;
        return;
    }

    const YGUIAnimeFrame& k0 = *mKeyFrameBuffer[next - 1];
    const YGUIAnimeFrame& k1 = *mKeyFrameBuffer[next];
    // k0 lies at or before the current time and k1 after it, so the span is positive.
    int64_t span = static_cast<int64_t>(k1.time) - k0.time;
    int64_t fraction = ((static_cast<int64_t>(mCurrentTime) - k0.time) * 4096) / span;
    mCurrentFrame.x = Interpolate(k0.x, k1.x, fraction);
    mCurrentFrame.y = Interpolate(k0.y, k1.y, fraction);
    mCurrentFrame.angle = Interpolate(k0.angle, k1.angle, fraction);
    mCurrentFrame.scaleX = Interpolate(k0.scaleX, k1.scaleX, fraction);
    mCurrentFrame.scaleY = Interpolate(k0.scaleY, k1.scaleY, fraction);
    mCurrentFrame.opacity = Interpolate(k0.opacity, k1.opacity, fraction);
}
