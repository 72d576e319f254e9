/*
 * Speaks a list of prompts one at a time, driven by update() once per frame, and flashes what the
 * current prompt talks about while its clip plays. The idle and help sequences share the list and
 * mPromptIdx, so a help sequence saves the idle position, counts from 0 and hands the position
 * back when it ends. mPromptIdx names the next prompt to play, not the one being heard. Silencing
 * and unmarking need the current state, so stopCurPrompt() has to run before reset().
 */
#include "HowToPlay.h"
#include "QZ/AudioData.h"
#include <YGUI/YGUIControl.h>
#include <cstdio>

HowToPlay::HowToPlay()
    : mAudioMPI(nullptr), mCurPrompt(nullptr), mCurAudio(Tovrel::Ondra::kNoAudioID),
      mIconStates(nullptr), mRunning(false), mHelpSequence(false), mStopped(false),
      mInitial(false), mFlashState(false), mMarked(false), mIdleTimer(0.0f), mFlashTimer(0.0f),
      mPromptIdx(0), mSavedIdx(0), mHelpEnd(0)
{
    reset();
}

HowToPlay::~HowToPlay()
{
}

void HowToPlay::addPrompt(Glib::ustring audio, YGUIControl* control, bool special)
{
    // mCurPrompt points into this vector and push_back may move its elements, so prompts have to
    // be added while none is current.
    mPrompts.push_back(HelpStruct{false, special, audio, control});
}

// The bool only selects this overload; passing false still adds an icon-list prompt.
void HowToPlay::addPrompt(Glib::ustring audio, bool /*iconList*/, bool special)
{
    mPrompts.push_back(HelpStruct{true, special, audio, nullptr});
}

void HowToPlay::ChangePromptElement(Glib::ustring audio, YGUIControl* control)
{
    // Only the first prompt with this audio changes; without a match nothing does.
    for (HelpStruct& p : mPrompts) {
        if (p.audio == audio) {
            p.control = control;
            return;
        }
    }
}

void HowToPlay::ClearPromptList()
{
    mPrompts.clear();
    reset();
}

// Leaves mInitial and mHelpEnd alone; startMulti() and stopMulti() handle those themselves. It
// neither silences a clip nor removes a highlight.
void HowToPlay::reset()
{
    mCurPrompt = nullptr;
    // A stale clip id would make a later help sequence step back before the first prompt.
    mCurAudio = Tovrel::Ondra::kNoAudioID;
    mIdleTimer = 0.0f;
    mFlashTimer = 0.0f;
    mIconStates = nullptr;
    mPromptIdx = 0;
    mSavedIdx = 0;
    mRunning = false;
    mHelpSequence = false;
    mStopped = false;
    mFlashState = false;
    mMarked = false;
}

void HowToPlay::start()
{
    printf("[Widget] [HowToPlay] Starting IdleSequence.\n");
    reset();
    mRunning = true;
}

void HowToPlay::stop()
{
    if (!mRunning)
        return;
    printf("[Widget] [HowToPlay] Stopping IdleSequence.\n");
    stopCurPrompt();
    reset();
    // Set after reset(), which clears it. A later help sequence then ends without going back to
    // idle prompts.
    mStopped = true;
}

void HowToPlay::startAll()
{
    startMulti((int)mPrompts.size());
}

void HowToPlay::startFirst(int n, bool keepIndex)
{
    // startMulti() saves this index as the place to resume. With n = 2, nothing playing and prompt
    // 1 not special, prompts 0 and 1 are spoken now and the idle sequence goes on at 2.
    if (!keepIndex)
        mPromptIdx = n;
    startMulti(n);
    // Has to follow startMulti(), which clears the flag.
    mInitial = true;
}

void HowToPlay::stopCurPrompt()
{
    if (!mRunning)
        return;
    mAudioMPI.StopAudio(mCurAudio, true);
    markCurPrompt(false);
}

void HowToPlay::pause()
{
    printf("[Widget] [HowToPlay] Pausing IdleSequence.\n");
    stopCurPrompt();
    mStopped = true;
}

void HowToPlay::resume()
{
    printf("[Widget] [HowToPlay] Resuming IdleSequence.\n");
    printf("[Widget] [HowToPlay] mPromptIdx = %d\n", mPromptIdx);
    if (!mStopped)
        mRunning = true;
}

void HowToPlay::playNextPrompt()
{
    int p = mPromptIdx;
    int m = (int)mPrompts.size() - 1;
    if (p < 0 || p > m)
        return;
    if (mInitial)
        printf("[Widget] [HowToPlay] Playing prompt (%d/%d)   [Initial]\n", p, m);
    else if (mHelpSequence)
        printf("[Widget] [HowToPlay] Playing prompt (%d%d)    [HelpSequence]\n", p, m);
    else
        printf("[Widget] [HowToPlay] Playing prompt (%d/%d)\n", p, m);
    mCurPrompt = &mPrompts[p];
    mCurAudio = (Tovrel::Ondra::tAudioID)AudioData::Instance("")->PlayAudio(mCurPrompt->audio, true);
    // Moves on while the clip is still playing, which is why startMulti() steps back one for an
    // interrupted prompt.
    mPromptIdx = p + 1;
}

void HowToPlay::markCurPrompt(bool on)
{
    if (!mCurPrompt)
        return;
    if (!mCurPrompt->iconList) {
        if (mCurPrompt->control)
            mCurPrompt->control->MarkFocus(on ? 1 : 0);
    } else if (mIconStates) {
        for (const promptIconState& s : *mIconStates) {
            if (!s.inList)
                continue;
            // Highlighted, an icon shows the opposite of its true look.
            bool showDelete = on ? !s.inDelete : s.inDelete;
            if (s.normalFrame)
                s.normalFrame->SetVisible(showDelete ? 0 : 1);
            if (s.deleteFrame)
                s.deleteFrame->SetVisible(showDelete ? 1 : 0);
        }
    }
    if (on)
        mMarked = true;
}

void HowToPlay::flashCurPrompt(float seconds)
{
    mFlashTimer += seconds;
    // The look toggles about every 0.2 seconds, and time beyond that is dropped: with frames of
    // 0.06 seconds it changes on every fourth one, at 0.24.
    if ((double)mFlashTimer >= 0.2) {
        mFlashTimer = 0.0f;
        markCurPrompt(!mFlashState);
        mFlashState = !mFlashState;
    }
}

void HowToPlay::update(float seconds, std::vector<promptIconState>* iconStates)
{
    if (!mRunning)
        return;
    // Returning here keeps mIdleTimer still during a clip, so the five seconds count from its end.
    if (mAudioMPI.IsAudioPlaying(mCurAudio) && mCurPrompt) {
        if (mCurPrompt->iconList)
            mIconStates = iconStates;
        flashCurPrompt(seconds);
        return;
    }
    // The clip may have ended in the highlighted half of a flash, so the true look is put back.
    if (mMarked)
        markCurPrompt(false);
    if (mHelpSequence) {
        if (!mAudioMPI.IsAudioPlaying(mCurAudio)) {
            // mHelpEnd is exclusive: an end of 3 plays prompts 0, 1 and 2.
            if (mPromptIdx < mHelpEnd)
                playNextPrompt();
            else
                stopMulti();
        }
        return;
    }
    if (mPromptIdx >= (int)mPrompts.size()) {
        printf("[Widget] [HowToPlay] Done playing all prompts.\n");
        stop();
        return;
    }
    mIdleTimer += seconds;
    if (mIdleTimer >= 5.0f || (mCurPrompt && mCurPrompt->special)) {
        mIdleTimer = 0.0f;
        playNextPrompt();
    }
}

// Takes the index of the next prompt and looks at the one before it, so an index equal to the list
// size is valid.
bool HowToPlay::specialCheck(int index)
{
    if (index <= 0 || index > (int)mPrompts.size())
        return false;
    return mPrompts[index - 1].special;
}

void HowToPlay::startMulti(int end)
{
    int b = mPromptIdx;
    bool wasStopped = mStopped;
    // Has to be asked before stopCurPrompt() ends the clip. If prompt 3 is playing, mPromptIdx is
    // 4 and b becomes 3; if prompt 2 is special, b drops to 2 so that the pair is spoken together
    // again.
    if (mAudioMPI.IsAudioPlaying(mCurAudio)) {
        // The interrupted prompt is spoken again; never step before the first one.
        if (b > 0)
            b = b - 1;
        printf("[Widget] [HowToPlay] Prompt %d didn't finish playing.\n", b);
    }
    stopCurPrompt();
    if (specialCheck(b)) {
        printf("[Widget] [HowToPlay] Prompt %d is special.\n", b);
        b = b - 1;
    }
    // Asking for help during a help sequence ends it, and mSavedIdx still holds the idle position
    // from its start. A sequence begun by startFirst() is replaced by the new one instead.
    if (mHelpSequence && !mInitial) {
        printf("[Widget] [HowToPlay] Detected previous HelpSequence.  Stopping.\n");
        stopMulti();
        return;
    }
    printf("[Widget] [HowToPlay] Starting HelpSequence.\n");
    // Clears mStopped and sets mPromptIdx to 0, so b and wasStopped are kept in locals and written
    // back afterwards.
    reset();
    mSavedIdx = b;
    mInitial = false;
    mStopped = wasStopped;
    mRunning = true;
    mHelpSequence = true;
    mHelpEnd = end > (int)mPrompts.size() ? (int)mPrompts.size() : end;
    if (!mStopped)
        printf("[Widget] [HowToPlay] Saving prompt # %d.\n", mSavedIdx);
}

void HowToPlay::stopMulti()
{
    mInitial = false;
    if (mStopped) {
        printf("[Widget] [HowToPlay] HelpSequence Ended.  No prompts to resume.\n");
        stop();
    } else {
        int resumeAt = mSavedIdx;   // start() resets the saved index
        printf("[Widget] [HowToPlay] HelpSequence Ended.  Resuming prompt # %d.\n", resumeAt);
        start();
        // Written after start(), which zeroes it. The idle timer is zero too, so the resumed
        // prompt waits out a full pause.
        mPromptIdx = resumeAt;
    }
}
