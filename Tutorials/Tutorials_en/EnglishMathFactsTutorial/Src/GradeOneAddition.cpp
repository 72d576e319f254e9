#include "GradeOneAddition.h"

#include <cstdio>

using namespace MathFacts;

CGradeOneAddition::CGradeOneAddition(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data), mZeroCase(false) {}

void CGradeOneAddition::Enter()
{
    std::puts("\n\nGrade One Addition\n");
    const int x = mData.operand1, y = mData.operand2;
    mOp1Str = itoa(x);
    mOperatorStr = "+";
    mOp2Str = itoa(y);
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(mData.result), 40);
    mZeroCase = x == 0 && y == 0;

    CSequencer& s = mSequencer;
    s.Append(400);
    s.Append(400);
    if (!mZeroCase) {
        s.Append(Clip("L_NA_AddTheTwoNumbers_3.ogg"));
        s.Append(450);
    }
    s.Append(AudioCallback, this);                                  // 1
    s.Append(NumberClip(x));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 3
    s.Append(Clip("L_NA_Plus_2.ogg"));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 5
    s.Append(NumberClip(y));
    s.Append(300);
    s.Append(AudioCallback, this);                                  // 7
    s.Append(Clip("L_NA_Equals_2.ogg"));
    s.Append(mZeroCase ? 550 : 800);
    s.Append(AudioCallback, this);                                  // 9
    s.Append(mZeroCase ? NumberClip(x) : Clip("L_NA_CountAllOfBlcksTFndAnswr_3.ogg"));
    s.Append(250);
    s.Append(Clip("L_ZEPT_TutEnd_6.ogg"));

    DrawEquation(kWhite, 0, kEquationY);
    SetStep(0);
    s.Start();
}

void CGradeOneAddition::Update()
{
    const int step = ReadStep();
    switch (step) {
    case 1:
        DrawBlocksAddition(mData.operand1, mXop1);
        HiliteEquationPart(0x1, true);
        AdvanceStep(step);
        break;
    case 3:
        HiliteEquationPart(0x1, false);
        HiliteEquationPart(0x8, true);
        AdvanceStep(step);
        break;
    case 5:
        DrawBlocksAddition(mData.operand2, mXop2);
        HiliteEquationPart(0x8, false);
        HiliteEquationPart(0x10, true);
        AdvanceStep(step);
        break;
    case 7:
        HiliteEquationPart(0x10, false);
        HiliteEquationPart(0x80, true);
        AdvanceStep(step);
        break;
    case 9:
        HiliteEquationPart(0x80, false);
        if (mZeroCase)
            HiliteEquationPart(0x4000, false);
        else
            HiliteEquationPart(0x100, true);
        JumpStep(-1);
        break;
    default:
        break;
    }
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}
