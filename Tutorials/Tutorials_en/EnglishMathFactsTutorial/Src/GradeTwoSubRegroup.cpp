#include "GradeTwoSubRegroup.h"

using namespace MathFacts;
using Tovrel::Ondra::S32;
using Tovrel::Ondra::U8;

CGradeTwoSubRegroup::CGradeTwoSubRegroup(const tEnglishMathFactsTutorialData& data)
    : CGradeOneSub(data), mDebug(0) {}

void CGradeTwoSubRegroup::Enter()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    mSplitState.store(0);
    mShownNumber = x;
    mOp1Str = itoa(x);
    mOperatorStr = "-";
    mOp2Str = itoa(y);
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(mData.result), 40);
    mTensCount = x / 10;

    CSequencer& s = mSequencer;
    s.Append(400);
    s.Append(Clip("L_NA_StartWithTheNumber_1.ogg"));
    s.Append(50);
    s.Append(AudioCallback, this);                                  // 1
    s.Append(NumberClip(x));
    s.Append(500);
    s.Append(AudioCallback, this);                                  // 3
    s.Append(600);
    s.Append(Clip("L_NA_From_1.ogg"));
    s.Append(50);
    s.Append(AudioCallback, this);                                  // 5
    s.Append(NumberClip(x));
    s.Append(600);
    s.Append(AudioCallback, this);                                  // 7
    s.Append(200);
    s.Append(Clip("L_NA_TakeAway_2.ogg"));
    s.Append(AudioCallback, this);                                  // 9
    s.Append(100);
    s.Append(NumberClip(y));
    s.Append(600);
    s.Append(AudioCallback, this);                                  // 11
    s.Append(600);
    InsertOnesColumnAudioAndCallbacks(x, y, this);                  // 13, 15, ...
    s.Append(Clip("L_NA_HowManyBlocksAreLeft_4.ogg"));
    s.Append(400);
    s.Append(Clip("L_NA_CountThemToFindTheAnswer_3.ogg"));
    s.Append(AudioCallback, this);                                  // the last step
    s.Append(250);
    s.Append(Clip("L_ZEPT_TutEnd_6.ogg"));

    DrawEquation(kWhite, 0, kEquationY);
    SetStep(0);
    s.Start();
}

void CGradeTwoSubRegroup::Update()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    int step = ReadStep();
    switch (step) {
    case 1:
        mGroupStart = U8(DrawBlocksSubtraction(x, y, 0, 0, 0));
        mBlinkingBlocks = 0x3;
        UpdateVisibility(2);
        AdvanceStep(step);
        break;
    case 3: UpdateVisibility(1); AdvanceStep(step); break;
    case 5: HiliteEquationPart(0x1, true); AdvanceStep(step); break;
    case 7: HiliteEquationPart(0x1, false); AdvanceStep(step); break;
    case 9: HiliteEquationPart(0x10, true); AdvanceStep(step); break;
    case 11: HiliteEquationPart(0x10, false); AdvanceStep(step); break;
    default: break;
    }

    // Taking away, after the actions above (which leave the counter even).
    step = GetStep();
    const S32 split = mSplitState.load();
    if ((step > 10 && (step & 1)) || split == 1) {
        int d = (step - 11) / 2;
        if (d <= y) {
            mDebug.DebugOut(3, "DrawBlocksSubtraction(%d, %d, %d, 0, %d);\n", x, y, d, split);
            DrawBlocksSubtraction(x, y, d, 0, split);
            if (split == 1)
                mSplitState.store(2);
            else
                AdvanceStep(step);
        } else {
            DrawBlocksSubtraction(x, y, y, 0, 3);
            if (d == y + 1) {
                HiliteEquationPart(0x80, true);
                AdvanceStep(step);
            } else {
                HiliteEquationPart(0x80, false);
                HiliteEquationPart(0x100, true);
                JumpStep(-1);
            }
        }
    }
    UpdateVisibility(0);
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}
