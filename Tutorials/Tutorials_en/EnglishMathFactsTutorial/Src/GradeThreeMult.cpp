/*
 * Teaches a product from the two products before it: rows for x - 2 and x - 1 are shown and
 * spoken, then x times y is left open. Enter chooses between that script and a spoken rule for one
 * or zero, and records the choice in mZeroOrOne because both scripts use the same step numbers for
 * different pictures. Rows are drawn into mPrivate and appear after CopyToScreen, while the lit
 * times sign is drawn on the screen itself. The drawing methods share one selected font, so a
 * change of font has to be undone before the main text is drawn again.
 */
#include "GradeThreeMult.h"

#include "SystemData.h"

using namespace MathFacts;
using namespace Tovrel::Ondra;

namespace {
const tRect kFullScreen = {0, 320, 0, 240};
}

CGradeThreeMult::CGradeThreeMult(const tEnglishMathFactsTutorialData& data)
    : mFirst1(0), mFirst2(0), mProduct1(0), mProduct2(0), mSymbolFont(kInvalidFontHndl),
      mZeroOrOne(false), mData(data)
{
    SetEquationText(mData.operand1, "x", mData.operand2);
    mSymbolFont = mFont.LoadFont(CSystemData::Instance()->FindFont("VumoPropBold.ttf"), 18);
    // The main font is made current again, whatever the load left selected; DrawEquation relies on
    // it.
    mFont.SelectFont(mFontHandle);
    ComputePositions(static_cast<unsigned short>(mData.result), 40);
    // Must come before RedrawBG, which draws into this picture. The size has to match kFullScreen,
    // the area CopyToScreen copies.
    mPrivate.createNew(320, 240);
    RedrawBG();
}

CGradeThreeMult::~CGradeThreeMult()
{
    // Another font is selected first so that the one being unloaded is not in use.
    mFont.SelectFont(mFontHandle);
    mFont.UnloadFont(mSymbolFont);
}

void CGradeThreeMult::RedrawBG()
{
    DrawBackground(mPrivate);
}

void CGradeThreeMult::CopyToScreen()
{
    mScreen.blitFromBuffer(mPrivate, kFullScreen, 0, 0, false);
}

namespace {
const int kAnswerGap = 4;   // the least room between the blank's start and a wide product
}

void CGradeThreeMult::DrawPrivateText(const Glib::ustring& text, int x, int y)
{
    mFont.DrawString(text, x, y, mPrivate);
}

void CGradeThreeMult::DrawEquation(const Glib::ustring& first, short result, long colour,
                                   unsigned short y)
{
    mFont.SetFontColor(U32(colour));
    // Aligned on the right edge of the first operand's column, so the units of 9 and 10 stand
    // under each other. The width is measured in the selected font, which must be the main one
    // here.
    DrawPrivateText(first, mXop1 + mW1 - TextWidth(first), y);
    // The times sign alone uses the symbol font, and the main font is restored for the rest of the
    // line. Another sign leaves the font as the caller set it.
    if (mOperatorStr == "x") {
        mFont.SelectFont(mSymbolFont);
        DrawPrivateText(mOperatorStr, mXop + 2, y + 2);
        mFont.SelectFont(mFontHandle);
    } else {
        DrawPrivateText(mOperatorStr, mXop, y);
    }
    DrawPrivateText(mOp2Str, mXop2, y);
    DrawPrivateText(mEqualsStr, mXeq, y);
    // A negative result asks for the blank, so callers pass -1 for the open question.
    if (result < 0) {
        DrawPrivateText(mUnderscoreStr, mXans, y - 5);
    } else {
        // Centred in the blank; a product wider than the blank starts at it rather than
        // against the "=".
        Glib::ustring text = itoa(result);
        // With a blank 40 wide, a text of 30 starts 5 in; a text of 50 would start 5 before the
        // blank if centred, so it starts at kAnswerGap.
        const int width = TextWidth(text);
        DrawPrivateText(text, width > mWblank ? mXans + kAnswerGap : mXans + mWblank / 2 - width / 2, y);
    }
}

void CGradeThreeMult::DrawEquation(short first, short result, long colour, unsigned short y)
{
    DrawEquation(itoa(first), result, colour, y);
}

// The "x" sign of the main row drawn on the screen in the 18-point font; the symbol font stays
// selected.
void CGradeThreeMult::DrawTimesSign(unsigned int colour)
{
    mFont.SetFontColor(colour);
    mFont.SelectFont(mSymbolFont);
    DrawText("x", mXop + 2, 165);
}

bool CGradeThreeMult::HighlightTimesWords(S32 step, bool eraseSign)
{
    switch (step) {
    case 1: HiliteEquationPart(0x1, true); break;
    case 3:
        HiliteEquationPart(0x1, false);
        if (eraseSign) EraseEquation(4);
        DrawTimesSign(kHighlight);
        break;
    case 5:
        if (eraseSign) EraseEquation(4);
        DrawTimesSign(kWhite);
        // DrawTimesSign left the symbol font selected, here and at step 3, and y has to be lit in
        // the main font.
        mFont.SelectFont(mFontHandle);
        HiliteEquationPart(0x10, true);
        break;
    default: return false;
    }
    // Reached for the three handled steps alone, so a caller that gets false still has the step to
    // deal with.
    AdvanceStep(step);
    return true;
}

// A product's number clip; 108 is said as "100" and "8".
void CGradeThreeMult::AppendProduct(int n)
{
    if (n == 108) {
        mSequencer.Append(Clip("L_NA_100_3.ogg"));
        mSequencer.Append(10);
        mSequencer.Append(Clip("L_NA_8_3.ogg"));
    } else {
        mSequencer.Append(NumberClip(n));
    }
}

// The second factor is y in each fact. The flag matters for 108 alone: in 10 x 12 the second row
// is 9 x 12, which is then said in two clips.
void CGradeThreeMult::AppendFact(int first, int product, bool productApart)
{
    mSequencer.Append(NumberClip(first));
    mSequencer.Append(200);
    mSequencer.Append(Clip("L_NA_Times_2.ogg"));
    mSequencer.Append(200);
    mSequencer.Append(NumberClip(mData.operand2));
    mSequencer.Append(200);
    mSequencer.Append(Clip("L_NA_Equals_2.ogg"));
    mSequencer.Append(200);
    if (productApart)
        AppendProduct(product);
    else
        mSequencer.Append(NumberClip(product));
}

void CGradeThreeMult::Enter()
{
    const int x = mData.operand1, y = mData.operand2;
    // For 6 x 7 the rows are 4 x 7 = 28 and 5 x 7 = 35. The long long constants make the
    // arithmetic 64-bit, so it cannot overflow an int before Row narrows it.
    mFirst1 = Row(x - 2LL);
    mFirst2 = Row(x - 1LL);
    mProduct1 = Row(y * (x - 2LL));
    mProduct2 = Row(y * (x - 1LL));
    mZeroOrOne = false;
    RedrawBG();

    CSequencer& s = mSequencer;
    s.Append(400);
    // The order decides when two rules fit: 1 x 0 gets the narration for one, not the one for
    // zero.
    if (x == 1) {
        mZeroOrOne = true;
        DoMultiplyByOneOrZero(true);
    } else if (y == 0) {
        mZeroOrOne = true;
        DoMultiplyByOneOrZero(false);
    } else if (y == 1) {
        mZeroOrOne = true;
        DoMultiplyByOneOrZero(true);
    } else {
        s.Append(Clip("L_NA_LetsStartHere_3.ogg"));
        s.Append(1100);
        s.Append(AudioCallback, this);                              // 1
        AppendFact(mFirst1, mProduct1, true);
        s.Append(300);
        s.Append(AudioCallback, this);                              // 3
        AppendFact(mFirst2, mProduct2, true);
        s.Append(300);
        s.Append(AudioCallback, this);                              // 5
        s.Append(600);
        s.Append(Clip("L_NA_ContinuePttrnTFndAnswr_3.ogg"));
        s.Append(1000);
        s.Append(AudioCallback, this);                              // 7
    }
    AppendEnding();

    DrawEquation(S16(x), -1, kWhite, kEquationY);
    CopyToScreen();
    // The step is reset before the sequencer starts, so the first marker counts from 0.
    SetStep(0);
    s.Start();
}

void CGradeThreeMult::DoMultiplyByOneOrZero(bool one)
{
    CSequencer& s = mSequencer;
    s.Append(Clip(one ? "L_NA_WhenYMltplyAnyNmbrByOnYr_3.ogg" : "L_NA_AnyNmbrMltpldByZrIsZr_3.ogg"));
    s.Append(250);
    AppendSpokenEquation(mData.operand1, "L_NA_Times_2.ogg", mData.operand2, 200,   // 1 to 7
                         "L_NA_Equals_2.ogg", 300);                                 // 9
}

void CGradeThreeMult::UpdateZeroOrOne(int step)
{
    // Both scripts for one and zero start with the same three words, so steps 1, 3 and 5 end here
    // and 7 and 9 are left below.
    if (HighlightTimesWords(step, true)) return;
    switch (step) {
    case 7: HiliteEquationPart(0x10, false); HiliteEquationPart(0x80, true); AdvanceStep(step); break;
    case 9: HiliteEquationPart(0x80, false); HiliteEquationPart(0x100, true); JumpStep(-1); break;
    default: break;
    }
}

void CGradeThreeMult::Update()
{
    const int step = ReadStep();
    // The test for a positive step is needed as well as the odd one, since the finished step -1 is
    // odd too.
    if (step > 0 && (step & 1)) {
        if (mZeroOrOne) {
            UpdateZeroOrOne(step);
        } else if (step <= 7) {
            const S16 x = S16(mData.operand1);
            // The picture is rebuilt from the background at each step, so earlier rows are drawn
            // again in white and the newest is lit.
            RedrawBG();
            DrawEquation(mFirst1, mProduct1, step == 1 ? kHighlight : kWhite, 63);
            if (step >= 3) DrawEquation(mFirst2, mProduct2, step == 3 ? kHighlight : kWhite, 100);
            DrawEquation(x, -1, step == 5 ? kHighlight : kWhite, kEquationY);
            CopyToScreen();
            // Comes after the copy, because copying the whole picture would cover a part lit
            // directly on the screen.
            if (step == 7) {
                HiliteEquationPart(0x100, true);
                JumpStep(-1);
            } else {
                AdvanceStep(step);
            }
        }
    }
    FinishUpdate();
}
