#include "GradeOneSub.h"

using namespace MathFacts;
using Tovrel::Ondra::S32;
using Tovrel::Ondra::U8;

void SplitTensCallback(const void* lesson)
{
    static_cast<CGradeOneSub*>(const_cast<void*>(lesson))->SplitReached();
}

CGradeOneSub::CGradeOneSub(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data), mGroupStart(0), mShownNumber(0), mSplitState(0), mZeroCase(false) {}

void CGradeOneSub::InsertOnesColumnAudioAndCallbacks(unsigned char x, unsigned char y, void* lesson)
{
    auto removal = [&] {
        mSequencer.Append(mEraseSoundStr);
        mSequencer.Append(AudioCallback, lesson);
        mSequencer.Append(800);
    };
    if (x / 10 == (x - y) / 10) {
        for (int i = 0; i < y; ++i) removal();
    } else {
        for (int i = 0; i < x % 10; ++i) removal();
        mSequencer.Append(Clip("L_ZEPT_AlertSfx_6.ogg"));
        mSequencer.Append(SplitTensCallback, lesson);
        mSequencer.Append(800);
        for (int i = 0; i < y - x % 10; ++i) removal();
    }
    mSequencer.Append(AudioCallback, lesson);
}

void CGradeOneSub::Enter()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    mSplitState.store(0);
    mZeroCase = x == 0 && y == 0;
    mShownNumber = x;
    mOp1Str = itoa(x);
    mOperatorStr = "-";
    mOp2Str = itoa(y);
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(mData.result), 40);
    mTensCount = x / 10;
    const char* word = IsNorthAmericanLocale() ? "L_NA_Minus_2.ogg" : "L_NA_TakeAway_2.ogg";

    CSequencer& s = mSequencer;
    if (mZeroCase) {
        s.Append(400);
        s.Append(AudioCallback, this);                              // 1
        s.Append(Clip("L_NA_0_3.ogg"));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 3
        s.Append(Clip(word));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 5
        s.Append(Clip("L_NA_0_3.ogg"));
        s.Append(300);
        s.Append(AudioCallback, this);                              // 7
        s.Append(Clip("L_NA_Equals_3.ogg"));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 9
        s.Append(Clip("L_NA_0_3.ogg"));
        s.Append(AudioCallback, this);                              // 11
    } else {
        s.Append(400);
        s.Append(Clip("L_NA_StartWithTheNumber_1.ogg"));
        s.Append(50);
        s.Append(NumberClip(x));
        s.Append(AudioCallback, this);                              // 1
        s.Append(1100);
        s.Append(AudioCallback, this);                              // 3
        s.Append(NumberClip(x));
        s.Append(AudioCallback, this);                              // 5
        s.Append(200);
        s.Append(Clip(word));
        s.Append(AudioCallback, this);                              // 7
        s.Append(200);
        s.Append(NumberClip(y));
        s.Append(AudioCallback, this);                              // 9
        s.Append(600);
        s.Append(AudioCallback, this);                              // 11
        s.Append(400);
        InsertOnesColumnAudioAndCallbacks(x, y, this);              // 13, 15, ...
        s.Append(200);
        s.Append(AudioCallback, this);                              // 33
        s.Append(Clip("L_NA_Equals_3.ogg"));
        s.Append(800);
        s.Append(AudioCallback, this);                              // 35
        s.Append(800);
        s.Append(AudioCallback, this);                              // 37
        s.Append(300);
        s.Append(Clip("L_NA_CountRmnngBlcksTFndAnswr_3.ogg"));
        s.Append(AudioCallback, this);                              // 39
    }
    s.Append(250);
    s.Append(Clip("L_ZEPT_TutEnd_6.ogg"));

    DrawEquation(kWhite, 0, kEquationY);
    SetStep(0);
    s.Start();
}

void CGradeOneSub::Update()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    const int step = ReadStep();
    if (mZeroCase) {
        switch (step) {
        case 1: HiliteEquationPart(0x1, true); AdvanceStep(step); break;
        case 3: HiliteEquationPart(0x1, false); HiliteEquationPart(0x8, true); AdvanceStep(step); break;
        case 5: HiliteEquationPart(0x8, false); HiliteEquationPart(0x10, true); AdvanceStep(step); break;
        case 7: HiliteEquationPart(0x10, false); HiliteEquationPart(0x80, true); AdvanceStep(step); break;
        case 9: HiliteEquationPart(0x80, false); HiliteEquationPart(0x4000, true); AdvanceStep(step); break;
        case 11: HiliteEquationPart(0x4000, false); JumpStep(-1); break;
        default: break;
        }
    } else {
        const S32 split = mSplitState.load();
        if (step >= 12 && step <= 31 && ((step & 1) || split == 1)) {
            // Taking away: k blocks are gone at this step.
            int k = (step - 11) / 2;
            if (y < k) {
                JumpStep(32);
            } else {
                DrawBlocksSubtraction(x, y, k, 0, split);
                if (split == 1)
                    mSplitState.store(2);
                else
                    AdvanceStep(step);
            }
        } else {
            switch (step) {
            case 1:
                mGroupStart = U8(DrawBlocksSubtraction(x, y, 0, 0, 0));
                mBlinkingBlocks = 0x3;
                UpdateVisibility(2);
                AdvanceStep(step);
                break;
            case 3: UpdateVisibility(1); AdvanceStep(step); break;
            case 5: HiliteEquationPart(0x1, true); AdvanceStep(step); break;
            case 7: HiliteEquationPart(0x1, false); HiliteEquationPart(0x8, true); AdvanceStep(step); break;
            case 9: HiliteEquationPart(0x8, false); HiliteEquationPart(0x10, true); AdvanceStep(step); break;
            case 11: HiliteEquationPart(0x10, false); AdvanceStep(step); break;
            case 33: HiliteEquationPart(0x80, true); AdvanceStep(step); break;
            case 35: DrawBlocksSubtraction(x, y, y, 0, 3); AdvanceStep(step); break;
            case 37: HiliteEquationPart(0x80, false); AdvanceStep(step); break;
            case 39: HiliteEquationPart(0x100, true); JumpStep(-1); break;
            default: break;
            }
        }
    }
    UpdateVisibility(0);
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}

void CGradeOneSub::DoBlockVisibility(bool visible)
{
    U8 which = U8((mBlinkingBlocks & 0x1 ? 1 : 0) + (mBlinkingBlocks & 0x2 ? 2 : 0));
    if (which) EnforceBlocksVisibility(which, mShownNumber, mGroupStart, visible);
}
