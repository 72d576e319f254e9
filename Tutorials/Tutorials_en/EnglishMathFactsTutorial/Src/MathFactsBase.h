// The base of every math-facts lesson: the tutorial's screen (one 320 x 240 display plane drawn
// in software), the shared pictures, the equation font and layout, the narration sequencer with
// the step counter its markers advance, and the per-frame quit and replay handling.
#pragma once
#include "TutorialButton.h"

#include "BlitBuffer.h"
#include "DisplayMPI.h"
#include "FontMPI.h"
#include "KernelMPI.h"
#include "Sequencer.h"
#include "SystemTypes.h"
#include "TouchEventQueue.h"

#include <glibmm/ustring.h>
#include <atomic>
#include <initializer_list>

namespace MathFacts {
const Tovrel::Ondra::U32 kWhite = 0xFFFFFFFF;
const Tovrel::Ondra::U32 kHighlight = 0xFFF5C007;
const unsigned short kEquationY = 163;
const char* const kDivisionSign = "\xC3\xB7";   // U+00F7
}

class CMathFactsBase {
public:
    CMathFactsBase();
    virtual ~CMathFactsBase();

    virtual void Enter() {}
    virtual void Update();
    virtual void Exit() {}

    void Suspend();
    void Resume();
    void forceExit(bool exit) { mForcedExit = exit; }
    void setLockTouch(bool lock) { mTouchLocked = lock; }

    static Glib::ustring itoa(int value);
    static Glib::ustring GetNumberString(unsigned char n);

    void ComputePositions(unsigned short answer, unsigned short margin);
    void DrawEquation(long colour, short operatorOffset, unsigned short y);
    unsigned short EraseEquation(unsigned char kind, unsigned short left = 0,
                                 unsigned short right = 0);
    void HiliteEquationPart(unsigned short mask, bool on);
    void RedrawBG();
    void PlayStandardTutorialSound(const char* name, int button);
    void PlayStandardTutorialSound(int ms);
    void DoTouchEventLoop();

    // A narration marker was reached (AudioCallback): the step counter moves on by one. A marker
    // that arrives while the step it opened has not yet been seen by an update is held back and
    // applied once the lesson has acted on that step, so that no step is skipped.
    void MarkerReached();
    Tovrel::Ondra::S32 GetStep() const { return mStep.load(); }

    static Glib::ustring mAudioPath;
    static Glib::ustring mUniversalArtPath;
    static Glib::ustring mEraseSoundStr;
    static Glib::ustring mEqualsStr;
    static Glib::ustring mUnderscoreStr;
    static Glib::ustring mQuestionMarkStr;

protected:
    // The step counter, as the lessons use it.
    Tovrel::Ondra::S32 ReadStep();                      // the value this update acts on
    void AdvanceStep(Tovrel::Ondra::S32 acted);         // one more, in one atomic step
    void JumpStep(Tovrel::Ondra::S32 value);            // a step action's jump
    void SetStep(Tovrel::Ondra::S32 value);             // the script's start value (Enter)
    void ReleaseHeldMarker();

    // Regional wording: true for the North American regions ("us", "ca") of the locale.
    static bool IsNorthAmericanLocale();
    static Glib::ustring Clip(const char* name);
    static Glib::ustring Clip(const Glib::ustring& name);
    static Glib::ustring NumberClip(int n);
    // The number's word in the plural, as the clip names spell it ("Threes", "Sixes").
    static Glib::ustring PluralNumberString(int n);
    Tovrel::Ondra::U8 TextWidth(const Glib::ustring& text);
    void DrawText(const Glib::ustring& text, int x, int y);
    void Invalidate();
    // The end of every lesson's update: show the frame, yield, then quit and replay.
    void FinishUpdate();

    // Drawing into the screen or a lesson's private picture.
    static void DrawWhole(CBlitBuffer& target, const CBlitBuffer& picture, int x, int y);
    void DrawBackground(CBlitBuffer& target);
    void DrawEquationLine(CBlitBuffer& target, long colour, short operatorOffset,
                          unsigned short y);

    // The equation's three texts.
    void SetEquationText(int x, const Glib::ustring& operatorStr, int y);
    // Queues the equation read word by word with a marker before each word: x, the operator
    // clip and y, 200 ms after the first two and pauseAfterY after y, then a marker; with an
    // equals clip, that clip, its pause and one more marker follow.
    void AppendSpokenEquation(int x, const char* operatorClip, int y, int pauseAfterY,
                              const char* equalsClip = nullptr, int pauseAfterEquals = 0);
    // The close of every script: a pause and the tutorial's end sound.
    void AppendEnding();
    // Follows a reading of the equation: at step first + 2i the part lit before goes back to
    // white and parts[i] lights up (0 lights nothing). The step moves on; after the last entry
    // the lesson ends instead when lastEnds. False when the step is not one of these.
    bool HighlightInTurn(Tovrel::Ondra::S32 step, Tovrel::Ondra::S32 first,
                         std::initializer_list<unsigned short> parts, bool lastEnds);

    unsigned short mXop1, mXop, mXop2, mXeq, mXans;
    // How far the equation line is drawn below its usual place (0 in every layout but the
    // lowered one of the widest additions).
    int mLoweredBy;
    Tovrel::Ondra::CTouchEventQueue mTouchQueue;
    CTutorialButton mReplayButton, mQuitButton;
    bool mReplayTouched, mQuitTouched, mTouchLocked;
    Glib::ustring mOp1Str, mOp1Ones, mOp1Tens, mOperatorStr, mOp2Str, mOp2Ones, mOp2Tens,
        mAnsOnes, mAnsStr;
    Tovrel::Ondra::CDisplayMPI mDisplay;
    Tovrel::Ondra::tDisplayHandle mScreenHandle;
    Tovrel::Ondra::CFontMPI mFont;
    Tovrel::Ondra::CKernelMPI mKernel;
    Tovrel::Ondra::U8 mW1, mW2, mWop, mWeq, mWblank, mWcell, mWq;
    Tovrel::Ondra::S32 mTensCount;
    bool mForcedExit;
    Tovrel::Ondra::tFontHndl mFontHandle;
    CBlitBuffer mSuspendCopy, mScreen, mBackground, mOneBlock, mQuitUp, mQuitDown, mReplayUp,
        mReplayDown;
    CSequencer mSequencer;
    std::atomic<Tovrel::Ondra::S32> mStep;

private:
    std::atomic<Tovrel::Ondra::S32> mSeenStep;   // the step value the last update acted on
    std::atomic<Tovrel::Ondra::S32> mHeldMarkers;
};

// The narration marker of every lesson: advances the lesson's step counter by one.
void AudioCallback(const void* lesson);
