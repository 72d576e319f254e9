#include "GradeFourDiv.h"

#include <cstdio>

using namespace MathFacts;
using namespace Tovrel::Ondra;

namespace {
const char* const kDivisionSign = "\xC3\xB7";   // U+00F7
}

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
        mFirst1 = Row(q - 2LL);
        mFirst2 = Row(q - 1LL);
        mProduct1 = Row(y * (q - 2LL));
        mProduct2 = Row(mProduct1 + (long long)y);

        s.Append(Clip("L_NA_HowMany" + GetNumberString((unsigned char)y) + (y == 6 ? "es" : "s") +
                      "AreIn_1.ogg"));
        s.Append(50);
        s.Append(NumberClip(x));
        s.Append(AudioCallback, this);                              // 1
        s.Append(500);
        if (mProduct1 > 0) AppendFact(mFirst1, mProduct1, false);
        s.Append(AudioCallback, this);                              // 3
        s.Append(500);
        AppendFact(mFirst2, mProduct2, false);
        s.Append(AudioCallback, this);                              // 5
        s.Append(500);
        s.Append(NumberClip(q));
        s.Append(200);
        s.Append(Clip("L_NA_Times_2.ogg"));
        s.Append(200);
        s.Append(NumberClip(y));
        s.Append(200);
        s.Append(Clip("L_NA_Equals_2.ogg"));
        s.Append(200);
        s.Append(NumberClip(x));
        s.Append(AudioCallback, this);                              // 7
        s.Append(1000);
        s.Append(AudioCallback, this);                              // 9
        s.Append(NumberClip(x));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 11
        s.Append(Clip("L_NA_DividedBy_2.ogg"));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 13
        s.Append(NumberClip(y));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 15
        s.Append(Clip("L_NA_EqualsWhat_4.ogg"));
        s.Append(10);
        s.Append(AudioCallback, this);                              // 17
        SetStep(0);
    }
    s.Append(250);
    s.Append(Clip("L_ZEPT_TutEnd_6.ogg"));

    // What times y gives x?
    mOperatorStr = "x";
    DrawEquation("?", S16(x), kHighlight, 96);
    mOperatorStr = kDivisionSign;
    DrawEquation(S16(x), -1, kWhite, kEquationY);
    CopyToScreen();
    s.Start();
}

void CGradeFourDiv::DoDivisionByOne()
{
    CSequencer& s = mSequencer;
    s.Append(Clip("L_NA_WhenYDvdAnyNmbrByOnYrAns_3.ogg"));
    s.Append(250);
    s.Append(AudioCallback, this);                                  // 9
    s.Append(NumberClip(mData.operand1));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 11
    s.Append(Clip("L_NA_DividedBy_2.ogg"));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 13
    s.Append(NumberClip(mData.operand2));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 15
    s.Append(Clip("L_NA_EqualsWhat_4.ogg"));
    s.Append(10);
    s.Append(AudioCallback, this);                                  // 17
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
    case 9: HiliteEquationPart(0x1, true); AdvanceStep(step); break;
    case 11: HiliteEquationPart(0x1, false); HiliteEquationPart(0x8, true); AdvanceStep(step); break;
    case 13: HiliteEquationPart(0x8, false); HiliteEquationPart(0x10, true); AdvanceStep(step); break;
    case 15: HiliteEquationPart(0x10, false); HiliteEquationPart(0x80, true); AdvanceStep(step); break;
    case 17: HiliteEquationPart(0x80, false); HiliteEquationPart(0x100, true); JumpStep(-1); break;
    default: break;
    }
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}
