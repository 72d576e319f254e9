/*
 * Shows a division as counting on in equal groups: a row for each further group appears as its
 * total is spoken, then the question is read out. Enter fixes the number of groups, queues the
 * narration and fills the list of totals; Update counts the row markers in mExampleCounter and has
 * DrawExamples rebuild the picture. Division by one skips the rows and starts at the question.
 */
#include "GradeFourSimpleDiv.h"

#include <algorithm>

using namespace MathFacts;
using namespace Tovrel::Ondra;

CGradeFourSimpleDiv::CGradeFourSimpleDiv(const tEnglishMathFactsTutorialData& data)
    : CGradeThreeSimpleMult(data), mChosenGroup(nullptr), mQuotient(0)
{
    mOperatorStr = kDivisionSign;
}

void CGradeFourSimpleDiv::Enter()
{
    const int x = mData.operand1, y = mData.operand2;
    mExampleCounter = 0;
    mExamples.clear();
    mFont.SelectFont(mFontHandle);
    RedrawBG();
    CSequencer& s = mSequencer;
    s.Append(400);
    if (y == 1) {
        DoDivisionByOne();
    } else {
        // Pictures are loaded for groups of 2 to 5 and held at index y - 2. For another y the
        // pointer stays null and the rows are drawn without a picture.
        const bool known = y >= 2 && y <= 5;
        mChosenGroup = known ? &mGroupBoxes[y - 2] : nullptr;
        for (int n = 2; n <= 5; ++n)
            mGroupBoxes[n - 2].createFromPng(mUniversalArtPath + "TUT_MathFacts_Assets_GroupBox" +
                                             itoa(n) + ".png");
        // The quotient is taken as given, but never more groups than x holds or than the
        // example steps (9 to 31) can show.
        mQuotient = std::max(0, std::min({mData.result, x, kMaxExamples}));

        s.Append(Clip("L_NA_Divide_1.ogg"));
        s.Append(50);
        s.Append(AudioCallback, this);                              // 1
        s.Append(NumberClip(x));
        s.Append(50);
        s.Append(AudioCallback, this);                              // 3
        s.Append(Clip("L_NA_IntoGroupsOf_2.ogg"));
        s.Append(30);
        s.Append(AudioCallback, this);                              // 5
        s.Append(NumberClip(y));
        s.Append(150);
        s.Append(AudioCallback, this);                              // 7
        s.Append(550);
        s.Append(CountOnClip(known ? PluralNumberString(y) : Glib::ustring(), "_1.ogg"));
        s.Append(Clip("L_NA_ToFndHwMnyGrpsThrAr_3.ogg"));
        AppendCountOn(mQuotient);                                   // 9, 11, ...
        s.Append(1100);
        // The first marker is the last example step's; the lesson itself jumps to 33 there.
        AppendSpokenEquation(x, "L_NA_DividedBy_2.ogg", y, 200,      // 35, 37, 39
                             "L_NA_EqualsHowManyGroups_4.ogg", 200);   // 41
        SetStep(0);
    }
    AppendEnding();
    s.Start();

    DrawEquation(S16(x), -1, kWhite, kEquationY);
    CopyToScreen();
}

void CGradeFourSimpleDiv::DoDivisionByOne()
{
    mSequencer.Append(Clip("L_NA_WhenYDvdAnyNmbrByOnYrAns_3.ogg"));
    mSequencer.Append(250);
    AppendSpokenEquation(mData.operand1, "L_NA_DividedBy_2.ogg", mData.operand2, 200,   // 33 to 39
                         "L_NA_Equals_2.ogg", 300);                                     // 41
    // No row markers are queued here, so the next marker must bring step 33, the first of the
    // question.
    SetStep(32);
}

void CGradeFourSimpleDiv::Update()
{
    const int step = ReadStep();
    if (step >= 9 && step <= 31 && (step & 1)) {
        ++mExampleCounter;
        DrawExamples();
        CopyToScreen();
        // For 12 divided by 4 the rows take steps 9, 11 and 13. At 15 the counter is 4, one past
        // the quotient: that marker already belongs to the question, and the jump lets the next
        // update light x without waiting for another.
        if (mExampleCounter == mQuotient + 1)
            JumpStep(33);
        else
            AdvanceStep(step);
    } else if (!HighlightInTurn(step, 1, {0x1, 0, 0x10, 0}, false)) {   // x, "into groups of", y
        HighlightInTurn(step, 33, {0x1, 0x8, 0x10, 0x80, 0x100}, true);  // the question
    }
    FinishUpdate();
}

void CGradeFourSimpleDiv::DrawExamples()
{
    RedrawBG();
    mOperatorStr = "x";
    // DrawOneExample measures the row number in the selected font, so the symbol font must be set
    // before the first row.
    mFont.SelectFont(mSymbolFont);
    const int last = std::min(mExampleCounter, mQuotient);
    // At most five rows are shown: with eight groups, counter 6 gives rows 2 to 6.
    const int first = mExampleCounter < 6 ? 1 : last - 4;
    for (int i = first; i <= last; ++i) {
        DrawOneExample(i, first);
        if (mChosenGroup) DrawWhole(mPrivate, *mChosenGroup, 100, 51 + 21 * (i - first));
    }
    mOperatorStr = kDivisionSign;
    // The rows leave the symbol font selected, and DrawEquation changes no font for a division
    // sign, so the main font has to be back first.
    mFont.SelectFont(mFontHandle);
    DrawEquation(S16(mData.operand1), -1, kWhite, kEquationY);
}
