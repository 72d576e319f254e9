/*
 * Teaches a division through the multiplication facts that lead up to it, then has the division
 * question read out word by word. Enter queues the narration with its step markers and draws the
 * opening picture; Update reads the step reached and redraws the rows or lights a part of the
 * question. The two must agree on step numbers, so a marker added or dropped in Enter shifts the
 * cases in Update.
 */
#include "GradeFourDiv.h"

#include <cstdio>

using namespace MathFacts;
using namespace Tovrel::Ondra;

CGradeFourDiv::CGradeFourDiv(const tEnglishMathFactsTutorialData& data) : CGradeThreeMult(data)
{
    mOperatorStr = kDivisionSign;
}

void CGradeFourDiv::Enter()
{
    const int x = mData.operand1, y = mData.operand2, q = mData.result;
    RedrawBG();
    CSequencer& s = mSequencer;
    s.Append(400);
    if (y == 1) {
        DoDivisionByOne();
    } else {
        // For 12 divided by 4, q is 3, so the rows are 1 x 4 = 4 and 2 x 4 = 8, followed by 3 x 4
        // = 12.
        mFirst1 = Row(q - 2LL);
        mFirst2 = Row(q - 1LL);
        mProduct1 = Row(y * (q - 2LL));
        mProduct2 = Row(mProduct1 + (long long)y);

        s.Append(Clip("L_NA_HowMany" + PluralNumberString(y) + "AreIn_1.ogg"));
        s.Append(50);
        s.Append(NumberClip(x));
        s.Append(AudioCallback, this);                              // 1
        s.Append(500);
        // With a quotient of 2 this row would be 0 times y, so it is neither said nor drawn; its
        // marker is still queued to keep the later steps on their numbers.
        if (mProduct1 > 0) AppendFact(mFirst1, mProduct1, false);
        s.Append(AudioCallback, this);                              // 3
        s.Append(500);
        AppendFact(mFirst2, mProduct2, false);
        s.Append(AudioCallback, this);                              // 5
        s.Append(500);
        AppendFact(q, x, false);
        s.Append(AudioCallback, this);                              // 7
        s.Append(1000);
        AppendDivisionQuestion();                                   // 9 to 17
        SetStep(0);
    }
    AppendEnding();

    // What times y gives x?
    mOperatorStr = "x";
    // DrawEquation takes its sign from mOperatorStr, so the sign is switched for this line and put
    // back for the division.
    DrawEquation("?", S16(x), kHighlight, 96);
    mOperatorStr = kDivisionSign;
    DrawEquation(S16(x), -1, kWhite, kEquationY);
    CopyToScreen();
    s.Start();
}

void CGradeFourDiv::AppendDivisionQuestion()
{
    AppendSpokenEquation(mData.operand1, "L_NA_DividedBy_2.ogg", mData.operand2, 200,
                         "L_NA_EqualsWhat_4.ogg", 10);
}

void CGradeFourDiv::DoDivisionByOne()
{
    mSequencer.Append(Clip("L_NA_WhenYDvdAnyNmbrByOnYrAns_3.ogg"));
    mSequencer.Append(250);
    AppendDivisionQuestion();                                       // 9 to 17
    // Skips the row steps: the next marker brings step 9, where the question starts in both
    // scripts.
    SetStep(8);
}

void CGradeFourDiv::Update()
{
    const int step = ReadStep();
    switch (step) {
    case 1:
    case 3:
    case 5:
    case 7: {
        RedrawBG();
        mOperatorStr = "x";
        std::printf("What's going on here? mDemoResult1: %d, state: %d\n", mProduct1, step);
        if (mProduct1 > 0) DrawEquation(mFirst1, mProduct1, step == 1 ? kHighlight : kWhite, 63);
        if (step >= 3) DrawEquation(mFirst2, mProduct2, step == 3 ? kHighlight : kWhite, 93);
        if (step >= 5)
            DrawEquation(S16(mData.result), S16(mData.operand1), step == 5 ? kHighlight : kWhite, 123);
        mOperatorStr = kDivisionSign;
        DrawEquation(S16(mData.operand1), -1, kWhite, kEquationY);
        CopyToScreen();
        AdvanceStep(step);
        break;
    }
    default:
        // The question read word by word.
        HighlightInTurn(step, 9, {0x1, 0x8, 0x10, 0x80, 0x100}, true);
        break;
    }
    FinishUpdate();
}
