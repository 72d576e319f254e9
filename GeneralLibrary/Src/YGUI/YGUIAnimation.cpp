// The named key-frame sets of one page or control, of which one plays at a time.
#include "YGUI/YGUIAnimation.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"

#include <cstdio>

namespace {
const char* const kPoolPath = "GeneralLibrary/Src/YGUI/YGUIAnimation";
}

YGUIAnimation::YGUIAnimation(int capacity) : mNumAnimeSet(capacity) {}

YGUIAnimation::~YGUIAnimation() {}

void YGUIAnimation::Initialize()
{
    // Releases any earlier sets, so calling this again starts over with an empty animation.
    Destroy();
    VU_ASSERT_PRINT(mNumAnimeSet != 0);
    // A negative capacity would turn into a huge size in the unsigned conversion below.
    if (mNumAnimeSet < 0)
        mNumAnimeSet = 0;
    mAnimeSetBuffer = reinterpret_cast<YGUIAnimeSet**>(
        MemPoolMalloc(sizeof(YGUIAnimeSet*) * static_cast<unsigned long>(mNumAnimeSet),
                      kPoolPath, __LINE__));
    if (!mAnimeSetBuffer) {
        // Reported and survived: an animation without its array refuses every set.
        printf("Assertion failed: %s\n", "mAnimeSetBuffer");
        return;
    }
    for (int i = 0; i < mNumAnimeSet; ++i)
        mAnimeSetBuffer[i] = nullptr;
}

void YGUIAnimation::Destroy()
{
    if (!mAnimeSetBuffer)
        return;
    for (int i = 0; i < mAnimeSetIndex; ++i) {
        YGUIAnimeSet* set = mAnimeSetBuffer[i];
        if (!set)
            continue;
        // The set's destructor does not free its key frames, so Destroy must run first. Sets are
        // returned to the pool here, so those passed to AddAnimeSet must have been allocated from
        // it.
        set->Destroy();
        set->~YGUIAnimeSet();
        MemPoolFree(set, kPoolPath, __LINE__);
    }
    MemPoolFree(mAnimeSetBuffer, kPoolPath, __LINE__);
    mAnimeSetBuffer = nullptr;
    mAnimeSetIndex = 0;
    mState = 0;
    mCurrentAnimeIndex = 0;
}

int YGUIAnimation::AddAnimeSet(YGUIAnimeSet* set)
{
    if (!mAnimeSetBuffer || mAnimeSetIndex >= mNumAnimeSet)
        return 0;
    // The set must not be null, because the searches by name dereference each stored entry.
    mAnimeSetBuffer[mAnimeSetIndex++] = set;
    return 1;
}

int YGUIAnimation::PlayAnime(const std::string& name)
{
    if (mState != 0 || mAnimeSetIndex == 0)
        return 0;
    for (int i = 0; i < mAnimeSetIndex; ++i) {
        // With duplicate names only the earliest added set can be started.
        if (mAnimeSetBuffer[i]->GetName() == name) {
            mAnimeSetBuffer[i]->PlayAnime();
            mCurrentAnimeIndex = i;
            mState = 1;
            return 1;
        }
    }
    return 0;
}

void YGUIAnimation::StopAnime()
{
    if (mState == 0)
        return;
    if (YGUIAnimeSet* set = GetCurrentAnimeSet())
        set->StopAnime();
    // mCurrentAnimeIndex is kept, so GetCurrentFrame goes on giving the frame the set ended on.
    mState = 0;
}

void YGUIAnimation::Update(float seconds)
{
    if (mState == 0)
        return;
    YGUIAnimeSet* set = GetCurrentAnimeSet();
    if (!set) {
        mState = 0;
        return;
    }
    set->Update(seconds);
    // The set stops itself on reaching its total time, and this carries the end over to mState.
    // With a last key time of 4096 (1 s), two updates of 0.5 s reach 2048 and then 4096, which
    // ends it.
    if (set->IsAnimeFinished())
        StopAnime();
}

int YGUIAnimation::IsAnimationExist(const std::string& name) const
{
    for (int i = 0; i < mAnimeSetIndex; ++i) {
        if (mAnimeSetBuffer[i]->GetName() == name)
            return 1;
    }
    return 0;
}

YGUIAnimeSet* YGUIAnimation::GetCurrentAnimeSet() const
{
    return GetAnimeSet(mCurrentAnimeIndex);
}

const YGUIAnimeFrame* YGUIAnimation::GetCurrentFrame() const
{
    // Before anything has played the index is 0, so this gives the first set's rest frame: no
    // offset, scales and opacity at 4096. The pointer refers into the set and is invalid after
    // Destroy.
    YGUIAnimeSet* set = GetCurrentAnimeSet();
    return set ? &set->GetCurrentFrame() : nullptr;
}

YGUIAnimeSet* YGUIAnimation::GetAnimeSet(int index) const
{
    if (!mAnimeSetBuffer || index < 0 || index >= mAnimeSetIndex)
        return nullptr;
    return mAnimeSetBuffer[index];
}
