// The lesson base: screen, pictures, equation layout and highlighting, buttons and the step
// counter that the narration's markers advance.
#include "MathFactsBase.h"

#include "AppManager.h"
#include "EventMPI.h"
#include "KRT/System.h"
#include "KeyboardManager.h"
#include "SystemData.h"

#include <climits>
#include <cstdio>
#include <sstream>

using namespace Tovrel::Ondra;
using namespace MathFacts;

// These strings are shared by all lessons and filled in by the constructor, so clip names can be
// built only once a lesson exists.
Glib::ustring CMathFactsBase::mAudioPath;
Glib::ustring CMathFactsBase::mUniversalArtPath;
Glib::ustring CMathFactsBase::mEraseSoundStr;
Glib::ustring CMathFactsBase::mEqualsStr = "=";
// Also shared, but rewritten by ComputePositions to fit the answer, so it holds the blank of the
// equation laid out last.
Glib::ustring CMathFactsBase::mUnderscoreStr = "_";
Glib::ustring CMathFactsBase::mQuestionMarkStr = "?";

namespace {
// The order is left, right, top, bottom.
const tRect kFullScreen = {0, 320, 0, 240};
// A value the counter does not take, so that a fresh odd step counts as not yet seen.
const S32 kNoStepSeen = INT_MIN;
} // namespace

// The pointer arrives as a bare address, made from a this pointer that is often of a derived type.
// CMathFactsBase must therefore lie at the very start of a lesson object, or the cast back would
// give a wrong address.
void AudioCallback(const void* lesson)
{
    static_cast<CMathFactsBase*>(const_cast<void*>(lesson))->MarkerReached();
}

CMathFactsBase::CMathFactsBase()
    : mXop1(0), mXop(0), mXop2(0), mXeq(0), mXans(0), mLoweredBy(0),
      mReplayButton{0, 0, 0, 0}, mQuitButton{0, 0, 0, 0},
      mReplayTouched(false), mQuitTouched(false), mTouchLocked(false),
      mScreenHandle(kInvalidDisplayHandle),
      mW1(0), mW2(0), mWop(0), mWeq(0), mWblank(0), mWcell(0), mWq(0),
      mTensCount(0), mForcedExit(false), mFontHandle(kInvalidFontHndl),
      mStep(0), mSeenStep(kNoStepSeen), mHeldMarkers(0)
{
    // The paths come first, because the pictures and clips below are loaded by them.
    Glib::ustring base = CSystemData::Instance()->GetBaseTutorialPath();
    mAudioPath = base + "Audio/";
    mUniversalArtPath = base + "Art/";
    mEraseSoundStr = mAudioPath + "L_ZEPT_DeleteSfx_6.ogg";

    mBackground.createFromPng(mUniversalArtPath + "tutorials_bg.png");
    mOneBlock.createFromPng(mUniversalArtPath + "TUT_MathFacts_Assets_ArtOne0001.png");
    mQuitUp.createFromPng(mUniversalArtPath + "tutorials_btn_quit_up.png");
    mQuitDown.createFromPng(mUniversalArtPath + "tutorials_btn_quit_down.png");
    mReplayUp.createFromPng(mUniversalArtPath + "tutorials_btn_replay_up.png");
    mReplayDown.createFromPng(mUniversalArtPath + "tutorials_btn_replay_down.png");

    // The handle takes height before width, while mSuspendCopy below takes width first.
    mScreenHandle = mDisplay.CreateHandle(240, 320, kPixelFormatARGB8888, nullptr);
    mScreen.setFromDisplayHandle(mScreenHandle);
    mScreen.blitRect(kFullScreen, 255, 255, 255, 255, false);
    mDisplay.Register(mScreenHandle, 0, 0, kDisplayNoNeighbor, 0);
    RedrawBG();

    mFontHandle = mFont.LoadFont(CSystemData::Instance()->FindFont("QZCurry.ttf"), 28);
    mFont.SetFontColor(kWhite);

    mSuspendCopy.createNew(320, 240);
    // Queued ahead of whatever Enter appends, so the opening sound leads the first run of the
    // script.
    mSequencer.Append(mAudioPath + "L_ZEPT_TutStart_6.ogg");

    // The touch areas count y from the bottom, as DoTouchEventLoop does. The pictures are drawn at
    // y 18, and with 32 rows their lower edge is at 50, which gives 240 - 50 = 190.
    mReplayButton = CTutorialButton{234, 190, 32, 32};
    mQuitButton = CTutorialButton{269, 190, 32, 32};
    CEventMPI().RegisterEventListener(&mTouchQueue, 0);
    mTouchLocked = false;
}

CMathFactsBase::~CMathFactsBase()
{
    // The queue is a member, so it has to be unregistered before it is destroyed; likewise the
    // screen leaves the display before its handle goes.
    CEventMPI().UnregisterEventListener(&mTouchQueue);
    mDisplay.UnRegister(mScreenHandle);
    mDisplay.DestroyHandle(mScreenHandle);
    mFont.UnloadFont(mFontHandle);
}

Glib::ustring CMathFactsBase::itoa(int value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Words exist for 1 to 12; other values give an empty string, which callers put into clip names
// unchecked.
Glib::ustring CMathFactsBase::GetNumberString(unsigned char n)
{
    static const char* const kWords[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven",
                                         "Eight", "Nine", "Ten", "Eleven", "Twelve"};
    if (n >= 1 && n <= 12) return kWords[n - 1];
    return "";
}

bool CMathFactsBase::IsNorthAmericanLocale()
{
    std::string locale = KRT::CSystem::GetLocale().raw();
    size_t dash = locale.find('-');
    // "en-us" gives "us", and a name without a dash is compared whole. The comparison is in lower
    // case only.
    std::string region = dash == std::string::npos ? locale : locale.substr(dash + 1);
    return region == "us" || region == "ca";
}

Glib::ustring CMathFactsBase::Clip(const char* name)
{
    return mAudioPath + name;
}

Glib::ustring CMathFactsBase::Clip(const Glib::ustring& name)
{
    return mAudioPath + name;
}

Glib::ustring CMathFactsBase::NumberClip(int n)
{
    return mAudioPath + "L_NA_" + itoa(n) + "_3.ogg";
}

// 3 gives "Threes" and 6 gives "Sixes". Outside 1 to 12 only the ending is left.
Glib::ustring CMathFactsBase::PluralNumberString(int n)
{
    return GetNumberString((unsigned char)n) + (n == 6 ? "es" : "s");
}

// Measures in the font selected at the moment and keeps eight bits, so a text must be narrower
// than 256 pixels.
U8 CMathFactsBase::TextWidth(const Glib::ustring& text)
{
    tRect r = mFont.GetStringRect(text);
    return U8(r.right - r.left);
}

void CMathFactsBase::DrawText(const Glib::ustring& text, int x, int y)
{
    mFont.DrawString(text, x, y, mScreen);
}

void CMathFactsBase::Invalidate()
{
    mDisplay.Invalidate(0, nullptr);
}

// The closing call of a lesson's own Update. The base version is named explicitly, as a virtual
// call would land in the lesson's Update again and never end. Buttons and held markers are thus
// dealt with after the lesson has drawn its step.
void CMathFactsBase::FinishUpdate()
{
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}

void CMathFactsBase::DrawWhole(CBlitBuffer& target, const CBlitBuffer& picture, int x, int y)
{
    tRect r = {0, picture.getWidth(), 0, picture.getHeight()};
    target.blitFromBuffer(picture, r, x, y, true);
}

// ---- the script ------------------------------------------------------------------------------

void CMathFactsBase::SetEquationText(int x, const Glib::ustring& operatorStr, int y)
{
    // Sets the texts only. ComputePositions has to run afterwards, since widths, positions and
    // single digits are derived from them.
    mOp1Str = itoa(x);
    mOperatorStr = operatorStr;
    mOp2Str = itoa(y);
}

// Puts a marker before each spoken part, so that the part can light up as it is said, and one
// after y. That makes four markers, or five with an equals clip; at the start of a script they
// open steps 1, 3, 5, 7 and 9.
void CMathFactsBase::AppendSpokenEquation(int x, const char* operatorClip, int y, int pauseAfterY,
                                          const char* equalsClip, int pauseAfterEquals)
{
    CSequencer& s = mSequencer;
    s.Append(AudioCallback, this);
    s.Append(NumberClip(x));
    s.Append(200);
    s.Append(AudioCallback, this);
    s.Append(Clip(operatorClip));
    s.Append(200);
    s.Append(AudioCallback, this);
    s.Append(NumberClip(y));
    s.Append(pauseAfterY);
    s.Append(AudioCallback, this);
    if (equalsClip) {
        s.Append(Clip(equalsClip));
        s.Append(pauseAfterEquals);
        s.Append(AudioCallback, this);
    }
}

// Adds no marker, so a lesson can park its counter at the last marker while the ending still
// plays.
void CMathFactsBase::AppendEnding()
{
    mSequencer.Append(250);
    mSequencer.Append(Clip("L_ZEPT_TutEnd_6.ogg"));
}

// Part i belongs to step first + 2i. With first 5 and the parts 0x1, 0, 0x10, 0, step 5 lights x,
// 7 turns it white, 9 lights y and 11 turns that white. A zero lights nothing, and a last part
// that is not zero stays lit. Returns true when it has acted and already moved the counter, so the
// caller must not advance it again.
bool CMathFactsBase::HighlightInTurn(S32 step, S32 first,
                                     std::initializer_list<unsigned short> parts, bool lastEnds)
{
    const S32 count = S32(parts.size());
    if (step < first || ((step - first) & 1) || (step - first) / 2 >= count) return false;
    const S32 i = (step - first) / 2;
    const unsigned short* part = parts.begin();
    if (i > 0 && part[i - 1]) HiliteEquationPart(part[i - 1], false);
    if (part[i]) HiliteEquationPart(part[i], true);
    if (lastEnds && i == count - 1)
        JumpStep(-1);
    else
        AdvanceStep(step);
    return true;
}

// ---- equation layout and drawing -------------------------------------------------------------

void CMathFactsBase::ComputePositions(unsigned short answer, unsigned short margin)
{
    // The widths below are measured in the selected font, so this comes first.
    mFont.SelectFont(mFontHandle);
    mOp1Ones = mOp1Str.empty() ? Glib::ustring() : mOp1Str.substr(mOp1Str.length() - 1);
    // Tens are kept for two-character numbers only; with one digit or three the text is empty.
    mOp1Tens = mOp1Str.length() == 2 ? mOp1Str.substr(0, 1) : Glib::ustring();
    mOp2Ones = mOp2Str.empty() ? Glib::ustring() : mOp2Str.substr(mOp2Str.length() - 1);
    mOp2Tens = mOp2Str.length() == 2 ? mOp2Str.substr(0, 1) : Glib::ustring();

    mAnsOnes = itoa(answer % 10);
    mAnsStr = itoa(answer);

    mWcell = TextWidth("_");
    // One underscore for each digit of the answer, which decides whether EraseEquation sees
    // separate cells.
    mUnderscoreStr = answer < 10 ? "_" : answer < 100 ? "__" : "___";

    mW1 = TextWidth(mOp1Str);
    mWop = TextWidth(mOperatorStr);
    mW2 = TextWidth(mOp2Str);
    mWeq = TextWidth(mEqualsStr);
    mWblank = TextWidth(mUnderscoreStr);
    mWq = TextWidth(mQuestionMarkStr);

    // The space left in the line is shared by the four gaps between the five parts. With margin 0
    // and widths 40, 20, 40, 20, 40 the gap is (280 - 160) / 4 = 30, the parts start at 20, 90,
    // 140, 210 and 260, and the line ends at 300.
    int gap = ((280 - 2 * int(margin)) - (mW1 + mWop + mW2 + mWeq + mWblank)) / 4;
    mXop1 = margin + 20;
    mXop = mXop1 + mW1 + gap;
    mXop2 = mXop + mWop + gap;
    mXeq = mXop2 + mW2 + gap;
    mXans = mXeq + mWeq + gap;
}

void CMathFactsBase::DrawEquation(long colour, short operatorOffset, unsigned short y)
{
    DrawEquationLine(mScreen, colour, operatorOffset, y);
}

// Nothing is cleared before drawing and mLoweredBy is not added: the caller erases old text and
// passes the final y.
void CMathFactsBase::DrawEquationLine(CBlitBuffer& target, long colour, short operatorOffset,
                                      unsigned short y)
{
    mFont.SetFontColor(U32(colour));
    mFont.DrawString(mOp1Str, mXop1, y, target);
    mFont.DrawString(mOperatorStr, mXop, y + operatorOffset, target);
    mFont.DrawString(mOp2Str, mXop2, y, target);
    mFont.DrawString(mEqualsStr, mXeq, y, target);
    mFont.DrawString(mUnderscoreStr, mXans, y - 5, target);
}

// Restores the background under one part of the equation, chosen by kind, and returns the left
// edge of that part, which HiliteEquationPart uses as the place to draw. Other kinds clear the
// whole line from 20 to 300.
unsigned short CMathFactsBase::EraseEquation(unsigned char kind, unsigned short left,
                                             unsigned short right)
{
    // True if the blank has more than one cell. With a single cell, kinds 9, 12 and 15 have no
    // tens cell to clear: they erase nothing but still return mXans.
    const bool multi = mWcell < mWblank;
    int x0 = 20, x1 = 300, y0 = 160, y1 = 190, ret = 20;
    bool erase = true;
    switch (kind) {
    case 1: x0 = mXop1; x1 = mXop1 + mW1; ret = mXop1; break;
    case 2: {
        int wt1 = TextWidth(mOp1Tens);
        x0 = mXop1 + wt1; x1 = mXop1 + wt1 + mW1; ret = x0;
        break;
    }
    case 3: x0 = mXop1; x1 = mXop1 + TextWidth(mOp1Tens); ret = mXop1; break;
    case 4: x0 = mXop; x1 = mXop + mWop; ret = mXop; break;
    case 5: x0 = mXop2; x1 = mXop2 + mW2; ret = mXop2; break;
    case 6: {
        int wt2 = TextWidth(mOp2Tens);
        x0 = mXop2 + wt2; x1 = mXop2 + wt2 + mW2; ret = x0;
        break;
    }
    case 7: x0 = mXop2; x1 = mXop2 + TextWidth(mOp2Tens); ret = mXop2; break;
    case 8: x0 = mXeq; x1 = mXeq + mWeq; ret = mXeq; break;
    case 9:
        y0 = 157; ret = mXans;
        if (multi) { x0 = mXans; x1 = mXans + mWcell; } else erase = false;
        break;
    case 10:
        y0 = 157;
        if (multi) { x0 = mXans + mWcell; x1 = mXans + mWblank; ret = mXans + mWcell; }
        else { x0 = mXans; x1 = mXans + mWblank; ret = mXans; }
        break;
    case 11: y0 = 157; x0 = mXans; x1 = mXans + mWblank; ret = mXans; break;
    case 12:
    case 15:
        y0 = 157; y1 = 182; ret = mXans;
        if (multi) { x0 = mXans; x1 = mXans + mWcell; } else erase = false;
        break;
    case 13:
    case 16:
        y0 = 157; y1 = 182; x0 = mXans + mWcell; x1 = mXans + 2 * mWcell; ret = x0;
        break;
    case 14:
    case 17: y0 = 157; y1 = 182; x0 = mXans; x1 = mXans + mWblank; ret = mXans; break;
    case 18: y0 = 177; y1 = 182; x0 = mXans; x1 = mXans + mWblank; ret = mXans; break;
    case 19: y0 = 177; y1 = 182; x0 = mXans + mWcell; x1 = mXans + 2 * mWcell; ret = x0; break;
    case 20: y0 = 177; y1 = 182; x0 = mXans; x1 = mXans + mWcell; ret = mXans; break;
    // The one kind that uses left and right.
    case 21: x0 = left; x1 = right; ret = left; break;
    case 22: y0 = 157; break;
    default: break;
    }
    if (erase) {
        // The cases give rows for an equation in its usual place; the shift for a lowered one is
        // added here for them all.
        y0 += mLoweredBy;
        y1 += mLoweredBy;
        tRect r = {x0, x1, y0, y1};
        // Source and target are the same spot, so the background picture joins up without a seam.
        mScreen.blitFromBuffer(mBackground, r, x0, y0, false);
    }
    return static_cast<unsigned short>(ret);
}

// Each bit of the mask erases one part and draws it again, lit or white, so bits can be combined:
// 0x22 is the ones digits of both numbers. The font must already be the one the positions were
// measured in, as it is not selected here.
void CMathFactsBase::HiliteEquationPart(unsigned short mask, bool on)
{
    mFont.SetFontColor(on ? kHighlight : kWhite);
    const int y = kEquationY + mLoweredBy;
    const int cellY = 157 + mLoweredBy, lineY = 158 + mLoweredBy;
    if (mask & 0x1) { EraseEquation(1); DrawText(mOp1Str, mXop1, y); }
    if (mask & 0x2) DrawText(mOp1Ones, EraseEquation(2), y);
    if (mask & 0x4) { EraseEquation(3); DrawText(mOp1Tens, mXop1, y); }
    if (mask & 0x8) { EraseEquation(4); DrawText(mOperatorStr, mXop, y); }
    if (mask & 0x10) { EraseEquation(5); DrawText(mOp2Str, mXop2, y); }
    if (mask & 0x20) DrawText(mOp2Ones, EraseEquation(6), y);
    if (mask & 0x40) { EraseEquation(7); DrawText(mOp2Tens, mXop2, y); }
    if (mask & 0x80) { EraseEquation(8); DrawText(mEqualsStr, mXeq, y); }
    if (mask & 0x100) {
        EraseEquation(14);
        // Centred over the whole blank: with the blank at 260, 40 wide, and a mark 12 wide, it
        // starts at 260 + 20 - 6 = 274.
        DrawText(mQuestionMarkStr, mXans + mWblank / 2 - mWq / 2, cellY);
    }
    if (mask & 0x200) DrawText(mQuestionMarkStr, EraseEquation(13), cellY);
    if (mask & 0x400) DrawText(mQuestionMarkStr, EraseEquation(12), cellY);
    if (mask & 0x800) { EraseEquation(18); DrawText(mUnderscoreStr, mXans, lineY); }
    if (mask & 0x1000) DrawText("_", EraseEquation(19), lineY);
    if (mask & 0x2000) DrawText("_", EraseEquation(20), lineY);
    if (mask & 0x4000) {
        int x = EraseEquation(16) + mWcell / 2;
        // The digit is centred in the second cell. The answer 0 has a blank of one cell, so its
        // digit moves back by one cell.
        if (mAnsStr == "0") x -= mWcell;
        DrawText(mAnsOnes, x - TextWidth(mAnsOnes) / 2, cellY);
    }
}

void CMathFactsBase::RedrawBG()
{
    DrawBackground(mScreen);
}

void CMathFactsBase::DrawBackground(CBlitBuffer& target)
{
    DrawWhole(target, mBackground, 0, 0);
    DrawWhole(target, mQuitUp, 269, 18);
    DrawWhole(target, mReplayUp, 234, 18);
}

// ---- frame, buttons, sounds ------------------------------------------------------------------

void CMathFactsBase::Update()
{
    // Sets the two touch flags that the tests below read, so it has to come first.
    DoTouchEventLoop();
    if (!KeyboardManager::keyManager) KeyboardManager::keyManager = new KeyboardManager();
    U32 buttons = KeyboardManager::keyManager->getButtonPressedMask();
    // Clears just the buttons read above, so that one press acts once.
    KeyboardManager::keyManager->clearButtonPressedMask(buttons);

    // The sound call returns after the sound has ended, so the lesson leaves the screen only then.
    if ((buttons & kButtonB) || mQuitTouched || mForcedExit) {
        PlayStandardTutorialSound("L_ZEPT_TutInterrupt_6.ogg", 1);
        mDisplay.Invalidate(0, &kFullScreen);
        Exit();
        CAppManager::Instance()->PopApp();
    }
    if ((buttons & kButtonHint) || mReplayTouched) {
        PlayStandardTutorialSound("L_ZEPT_TutStart_6.ogg", 2);
        mDisplay.Invalidate(0, &kFullScreen);
        // The old drawing is wiped before Enter builds the script anew from the start.
        RedrawBG();
        Exit();
        Enter();
    }
    // Comes last, when the lesson has drawn its step and the counter may move on.
    ReleaseHeldMarker();
}

// The flags last for one call. mTouchLocked makes a finger that stays down count once: it is set
// by a hit and released by the first entry whose state is not 1.
void CMathFactsBase::DoTouchEventLoop()
{
    mReplayTouched = false;
    mQuitTouched = false;
    for (const tTouchData& touch : mTouchQueue.GetQueue()) {
        int x = touch.x;
        int y = 240 - touch.y;
        std::printf("[CTutorialAppInterface] (%d, %d)\n", x, y);
        if (touch.touchState != 1) {
            mTouchLocked = false;
            continue;
        }
        if (mTouchLocked) continue;
        if (mReplayButton.hitTest(x, y)) {
            std::puts("*****replay button touched*****");
            mReplayTouched = true;
            mTouchLocked = true;
        } else if (mQuitButton.hitTest(x, y)) {
            std::puts("*****quit button touched*****");
            mQuitTouched = true;
            mTouchLocked = true;
        }
    }
    std::fflush(stdout);
}

// Blocks until the sound is over and, with a button, its pressed picture has been up for at least
// 1000 ms: a 400 ms clip still takes about a second. Button 0 plays the sound alone, and an
// unknown number returns before anything is played.
void CMathFactsBase::PlayStandardTutorialSound(const char* name, int button)
{
    CBlitBuffer* down = nullptr;
    CBlitBuffer* up = nullptr;
    int x = 0;
    switch (button) {
    case 0: break;
    case 1: down = &mQuitDown; up = &mQuitUp; x = 269; break;
    case 2: down = &mReplayDown; up = &mReplayUp; x = 234; break;
    default: return;
    }
    bool downShown = false;
    if (down) {
        DrawWhole(mScreen, *down, x, 18);
        mDisplay.Invalidate(0, &kFullScreen);
        downShown = true;
    }
    mSequencer.StopAppendStart(mAudioPath + name);
    // The stop dropped the rest of the narration, and with it any marker still held back.
    mHeldMarkers.store(0);
    U32 start = mKernel.GetElapsedTimeAsMSecs();
    for (;;) {
        if (downShown && mKernel.GetElapsedTimeAsMSecs() - start >= 1000) {
            DrawWhole(mScreen, *up, x, 18);
            mDisplay.Invalidate(0, &kFullScreen);
            downShown = false;
        }
        if (!downShown && !mSequencer.IsPlaying()) return;
        mKernel.TaskSleep(1);
    }
}

// Replaces the queue with a single pause and blocks until the sequencer is idle.
void CMathFactsBase::PlayStandardTutorialSound(int ms)
{
    mSequencer.Stop();
    mSequencer.Append(ms);
    mSequencer.Start();
    while (mSequencer.IsPlaying()) mKernel.TaskSleep(1);
}

void CMathFactsBase::Suspend()
{
    // The picture is kept so that Resume can put it back without the lesson drawing again. Neither
    // method touches the step counter or the sequencer.
    mSuspendCopy.blitFromBuffer(mScreen, kFullScreen, 0, 0, false);
    CEventMPI().UnregisterEventListener(&mTouchQueue);
}

void CMathFactsBase::Resume()
{
    mScreen.blitFromBuffer(mSuspendCopy, kFullScreen, 0, 0, false);
    mDisplay.Invalidate(0xFFFFFFFF, nullptr);
    CEventMPI().RegisterEventListener(&mTouchQueue, 0);
}

// ---- step counter ----------------------------------------------------------------------------

namespace {
// Open means that a marker has come and its drawing may still be due. The test for a positive
// value matters, since the parked value -1 has its lowest bit set too.
inline bool IsOpenStep(S32 step) { return step > 0 && (step & 1); }
}

// Counts one marker. If step 5 is open and unseen, a second marker is held, or step 5 would be
// passed without its drawing. Once an update has read 5, the marker moves the counter to 6 and the
// lesson's own advance makes it 7.
void CMathFactsBase::MarkerReached()
{
    S32 step = mStep.load();
    for (;;) {
        // An odd step that no update has seen yet still waits for its drawing: keep the marker.
        if (mHeldMarkers.load() > 0 || (IsOpenStep(step) && step != mSeenStep.load())) {
            mHeldMarkers.fetch_add(1);
            return;
        }
        // A failed exchange loads the current value into step, and the loop tests it again before
        // trying once more.
        if (mStep.compare_exchange_weak(step, step + 1)) return;
    }
}

// Moves held markers into the counter until an unseen odd step is reached. With two held at 6, the
// first opens step 7 and the other waits for a later frame.
void CMathFactsBase::ReleaseHeldMarker()
{
    while (mHeldMarkers.load() > 0) {
        S32 step = mStep.load();
        if (IsOpenStep(step) && step != mSeenStep.load()) return;
        // The counter goes up before the held count goes down, so a marker arriving in between
        // still finds one held and queues behind it.
        if (mStep.compare_exchange_weak(step, step + 1)) mHeldMarkers.fetch_sub(1);
    }
}

// Records the very value it returns as seen, which lets the next marker pass. A lesson must
// therefore act on the returned step in the same update.
S32 CMathFactsBase::ReadStep()
{
    S32 step = mStep.load();
    mSeenStep.store(step);
    return step;
}

void CMathFactsBase::AdvanceStep(S32)
{
    // One atomic increment: a marker that came in while the step was acted on has already
    // added its own one, and both count.
    mStep.fetch_add(1);
}

// Overwrites the counter and leaves held markers alone. An even target such as 36 lets the next
// marker open 37; -1 is for the end of a script.
void CMathFactsBase::JumpStep(S32 value)
{
    mStep.store(value);
}

// The counter is stored last, so that a marker that sees the new value finds the held count and
// the seen step already reset.
void CMathFactsBase::SetStep(S32 value)
{
    mHeldMarkers.store(0);
    mSeenStep.store(kNoStepSeen);
    mStep.store(value);
}
