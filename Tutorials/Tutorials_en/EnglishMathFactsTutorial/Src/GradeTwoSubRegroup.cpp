/*
 * Teaches taking a number away one block at a time. Enter queues the spoken equation and then the
 * removal markers; Update first handles the highlighting steps and then, with the counter read
 * afresh, the removals from step 13 on. mSplitState can keep a removal running between markers
 * while it is 1.
 */
#include "GradeTwoSubRegroup.h"

using Tovrel::Ondra::S32;
using Tovrel::Ondra::U8;

CGradeTwoSubRegroup::CGradeTwoSubRegroup(const tEnglishMathFactsTutorialData& data)
    : CGradeOneSub(data), mDebug(0) {}

void CGradeTwoSubRegroup::Enter()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    PrepareTakeAway(mData.result);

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
    AppendEnding();
    StartLesson();
}

void CGradeTwoSubRegroup::Update()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    int step = ReadStep();
    // x is lit while it is said, nothing while "take away" is, then y.
    if (!ShowFirstNumber(step)) HighlightInTurn(step, 5, {0x1, 0, 0x10, 0}, false);

    // Taking away, after the actions above (which leave the counter even).
    step = GetStep();
    // Loaded once, so that the test below and TakeAway work with the same value.
    const S32 split = mSplitState.load();
    if ((step > 10 && (step & 1)) || split == 1) {
        // Step 13 gives block 1 and step 15 block 2. While split is 1 an even step comes here too,
        // and the division rounds it down to the block just begun: 14 also gives 1.
        int d = (step - 11) / 2;
        if (d <= y) {
            mDebug.DebugOut(3, "DrawBlocksSubtraction(%d, %d, %d, 0, %d);\n", x, y, d, split);
            TakeAway(step, d, split);
        } else {
            DrawBlocksSubtraction(x, y, y, 0, 3);
            // With y = 8, steps 13 to 27 take the blocks away, 29 lights the equals sign, and 31
            // turns it white, shows the question mark and parks the counter.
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
    FinishUpdate();
}
