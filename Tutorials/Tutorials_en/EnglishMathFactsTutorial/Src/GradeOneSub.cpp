/*
 * Teaches a subtraction by removing blocks one at a time, breaking a ten into ones when the ones
 * run out. Enter queues sounds and markers, and Update turns the step number into the count of
 * blocks gone. The split travels apart from the steps: its own callback sets mSplitState, and the
 * next update in the take-away range draws it. The number of removals varies with y, so Update
 * jumps to a fixed step once they are done, and the closing steps keep their numbers.
 */
#include "GradeOneSub.h"

using Tovrel::Ondra::S32;
using Tovrel::Ondra::U8;

void SplitTensCallback(const void* lesson)
{
    // The cast has no type check, so the pointer queued with this callback must have been a
    // CGradeOneSub pointer when it became void.
    static_cast<CGradeOneSub*>(const_cast<void*>(lesson))->SplitReached();
}

CGradeOneSub::CGradeOneSub(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data), mGroupStart(0), mShownNumber(0), mSplitState(0), mZeroCase(false) {}

void CGradeOneSub::AppendRemovals(int count, void* lesson)
{
    for (int i = 0; i < count; ++i) {
        mSequencer.Append(mEraseSoundStr);
        mSequencer.Append(AudioCallback, lesson);
        mSequencer.Append(800);
    }
}

void CGradeOneSub::InsertOnesColumnAudioAndCallbacks(unsigned char x, unsigned char y, void* lesson)
{
    // Equal tens before and after mean no split. 8 - 3 queues three removals; 13 - 5 goes from one
    // ten to none, so it queues three removals, the split, then the other two.
    if (x / 10 == (x - y) / 10) {
        AppendRemovals(y, lesson);
    } else {
        AppendRemovals(x % 10, lesson);
        mSequencer.Append(Clip("L_ZEPT_AlertSfx_6.ogg"));
        mSequencer.Append(SplitTensCallback, lesson);
        mSequencer.Append(800);
        AppendRemovals(y - x % 10, lesson);
    }
    // One marker more than there are removals; Update sees a count above y there and leaves the
    // take-away steps.
    mSequencer.Append(AudioCallback, lesson);
}

void CGradeOneSub::PrepareTakeAway(int answer)
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    mSplitState.store(0);
    mShownNumber = x;
    SetEquationText(x, "-", y);
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(answer), 40);
    mTensCount = x / 10;
}

bool CGradeOneSub::ShowFirstNumber(S32 step)
{
    switch (step) {
    case 1:
        // The value returned by this first drawing is kept, as DoBlockVisibility needs it to find
        // the blocks again.
        mGroupStart = U8(DrawBlocksSubtraction(U8(mData.operand1), U8(mData.operand2), 0, 0, 0));
        mBlinkingBlocks = 0x3;
        UpdateVisibility(2);
        break;
    case 3: UpdateVisibility(1); break;
    default: return false;
    }
    AdvanceStep(step);
    return true;
}

void CGradeOneSub::TakeAway(S32 step, int removed, S32 split)
{
    DrawBlocksSubtraction(U8(mData.operand1), U8(mData.operand2), removed, 0, split);
    // The step is not advanced after a split. If a removal marker arrived before the same update,
    // its odd step is still pending and is drawn next time with split state 2.
    if (split == 1)
        mSplitState.store(2);
    else
        AdvanceStep(step);
}

void CGradeOneSub::Enter()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    PrepareTakeAway(mData.result);
    mZeroCase = x == 0 && y == 0;
    const char* word = IsNorthAmericanLocale() ? "L_NA_Minus_2.ogg" : "L_NA_TakeAway_2.ogg";

    CSequencer& s = mSequencer;
    if (mZeroCase) {
        s.Append(400);
        AppendSpokenEquation(x, word, y, 300, "L_NA_Equals_3.ogg", 200);   // 1 to 9
        s.Append(NumberClip(0));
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
    AppendEnding();
    StartLesson();
}

void CGradeOneSub::Update()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    const int step = ReadStep();
    if (mZeroCase) {
        HighlightInTurn(step, 1, {0x1, 0x8, 0x10, 0x80, 0x4000, 0}, true);
    } else {
        const S32 split = mSplitState.load();
        // Even steps count too while a split is due. In 10 - 3 no removal comes before the split,
        // so it arrives at step 12, where k is 0; in 13 - 5 it arrives at 18, where k is 3.
        if (step >= 12 && step <= 31 && ((step & 1) || split == 1)) {
            // Taking away: k blocks are gone at this step.
            int k = (step - 11) / 2;
            // In 13 - 5 step 21 removes the fifth block and step 23 gives k = 6, so the step goes
            // to 32 and the next marker brings 33.
            if (y < k)
                JumpStep(32);
            else
                TakeAway(step, k, split);
        } else if (!ShowFirstNumber(step) &&
                   !HighlightInTurn(step, 5, {0x1, 0x8, 0x10, 0}, false)) {
            // Steps 1 and 3 were taken by ShowFirstNumber and 5 to 11 by HighlightInTurn.
            switch (step) {
            case 33: HiliteEquationPart(0x80, true); AdvanceStep(step); break;
            case 35: DrawBlocksSubtraction(x, y, y, 0, 3); AdvanceStep(step); break;
            case 37: HiliteEquationPart(0x80, false); AdvanceStep(step); break;
            // Passing y as the removed count keeps all the taken blocks gone in this redraw.
            case 39: HiliteEquationPart(0x100, true); JumpStep(-1); break;
            default: break;
            }
        }
    }
    UpdateVisibility(0);
    FinishUpdate();
}

void CGradeOneSub::DoBlockVisibility(bool visible)
{
    // Nothing is touched while both low bits of mBlinkingBlocks are clear, as mGroupStart is set
    // just before ShowFirstNumber sets them.
    if (U8 which = U8(mBlinkingBlocks & 0x3))
        EnforceBlocksVisibility(which, mShownNumber, mGroupStart, visible);
}
