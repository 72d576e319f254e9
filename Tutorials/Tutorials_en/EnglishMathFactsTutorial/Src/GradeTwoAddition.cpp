#include "GradeTwoAddition.h"

using namespace MathFacts;
using Tovrel::Ondra::U8;
using Tovrel::Ondra::U16;

CGradeTwoAddition::CGradeTwoAddition(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data), mStartX1(0), mStartX2(0) {}

void CGradeTwoAddition::Enter()
{
    const U16 x = U16(mData.operand1), y = U16(mData.operand2);
    mOp1Str = itoa(x);
    mOperatorStr = "+";
    mOp2Str = itoa(y);
    CAddSubBase::ComputePositions(mData.result, x, y);

    CSequencer& s = mSequencer;
    s.Append(400);
    s.Append(AudioCallback, this);                                  // 1
    s.Append(NumberClip(x));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 3
    s.Append(Clip("L_NA_Plus_2.ogg"));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 5
    s.Append(NumberClip(y));
    s.Append(400);
    s.Append(AudioCallback, this);                                  // 7
    s.Append(300);
    s.Append(Clip("L_NA_ToFindTheAnswer_1.ogg"));
    s.Append(100);
    s.Append(Clip("L_NA_AddThNmbrsInThOnsPlc_3.ogg"));
    s.Append(AudioCallback, this);                                  // 9
    s.Append(1500);
    s.Append(AudioCallback, this);                                  // 11
    s.Append(300);
    s.Append(Clip("L_NA_PutThatNumberHere_3.ogg"));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 13
    s.Append(Clip("L_ZEPT_TutEmphasis_6.ogg"));
    s.Append(1000);
    s.Append(AudioCallback, this);                                  // 15
    s.Append(1200);
    s.Append(Clip("L_NA_NowAddThNmbrsInThTnsPlc_3.ogg"));
    s.Append(AudioCallback, this);                                  // 17
    s.Append(1500);
    s.Append(AudioCallback, this);                                  // 19
    s.Append(200);
    s.Append(Clip("L_NA_PutThtNmbrHrTGtThAnswr_3.ogg"));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 21
    s.Append(Clip("L_ZEPT_TutEmphasis_6.ogg"));
    s.Append(250);
    s.Append(Clip("L_ZEPT_TutEnd_6.ogg"));

    DrawEquation(kWhite, 0, kEquationY);
    SetStep(0);
    s.Start();
}

void CGradeTwoAddition::Update()
{
    const U16 x = U16(mData.operand1), y = U16(mData.operand2);
    const int step = ReadStep();
    bool acted = true;
    switch (step) {
    case 1:
        mStartX1 = U8(DrawBlocksAddition(x, mXop1));
        HiliteEquationPart(0x1, true);
        break;
    case 3:
        HiliteEquationPart(0x1, false);
        HiliteEquationPart(0x8, true);
        break;
    case 5:
        HiliteEquationPart(0x8, false);
        mStartX2 = U8(DrawBlocksAddition(y, mXop2));
        HiliteEquationPart(0x10, true);
        break;
    case 7:
        HiliteEquationPart(0x10, false);
        break;
    case 9:
        mBlinkingBlocks = 0x5;
        UpdateVisibility(4);
        HiliteEquationPart(0x2 | 0x20, true);
        break;
    case 11:
        UpdateVisibility(1);
        break;
    case 13:
        HiliteEquationPart(0x200, true);
        break;
    case 15:
        HiliteEquationPart(0x2 | 0x20, false);
        HiliteEquationPart(0x4000, false);
        break;
    case 17:
        mBlinkingBlocks = 0xA;
        UpdateVisibility(4);
        HiliteEquationPart(0x4 | 0x40, true);
        break;
    case 19:
        UpdateVisibility(1);
        break;
    case 21:
        HiliteEquationPart(0x4 | 0x40, false);
        HiliteEquationPart(0x400, true);
        JumpStep(-1);
        acted = false;
        break;
    default:
        acted = false;
        break;
    }
    if (acted) AdvanceStep(step);
    UpdateVisibility(0);
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}

void CGradeTwoAddition::DoBlockVisibility(bool visible)
{
    U8 which = U8((mBlinkingBlocks & 0x1 ? 1 : 0) + (mBlinkingBlocks & 0x2 ? 2 : 0));
    if (which) EnforceBlocksVisibility(which, U16(mData.operand1), mStartX1, visible);
    which = U8((mBlinkingBlocks & 0x4 ? 1 : 0) + (mBlinkingBlocks & 0x8 ? 2 : 0));
    if (which) EnforceBlocksVisibility(which, U16(mData.operand2), mStartX2, visible);
}
