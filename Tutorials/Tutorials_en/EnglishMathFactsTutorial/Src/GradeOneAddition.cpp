/*
 * Teaches an addition by drawing blocks for each number as it is named, then asking for them to be
 * counted. Enter queues the spoken equation with its markers; Update acts on the steps they bring
 * and ends the lesson at step 9.
 */
#include "GradeOneAddition.h"

#include <cstdio>

CGradeOneAddition::CGradeOneAddition(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data), mZeroCase(false) {}

void CGradeOneAddition::Enter()
{
    std::puts("\n\nGrade One Addition\n");
    const int x = mData.operand1, y = mData.operand2;
    SetEquationText(x, "+", y);
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(mData.result), 40);
    // 0 + 0 has no blocks to count, so the script says the number itself instead of asking for
    // counting.
    mZeroCase = x == 0 && y == 0;

    CSequencer& s = mSequencer;
    s.Append(400);
    s.Append(400);
    if (!mZeroCase) {
        s.Append(Clip("L_NA_AddTheTwoNumbers_3.ogg"));
        s.Append(450);
    }
    AppendSpokenEquation(x, "L_NA_Plus_2.ogg", y, 300,              // 1, 3, 5, 7
                         "L_NA_Equals_2.ogg", mZeroCase ? 550 : 800);   // 9
    s.Append(mZeroCase ? NumberClip(x) : Clip("L_NA_CountAllOfBlcksTFndAnswr_3.ogg"));
    AppendEnding();
    StartLesson();
}

void CGradeOneAddition::Update()
{
    const int step = ReadStep();
    switch (step) {
    case 1: DrawBlocksAddition(mData.operand1, mXop1); break;
    case 5: DrawBlocksAddition(mData.operand2, mXop2); break;
    case 9:
        HiliteEquationPart(0x80, false);
        if (mZeroCase)
            HiliteEquationPart(0x4000, false);
        else
            HiliteEquationPart(0x100, true);
        JumpStep(-1);
        break;
    default: break;
    }
    // Steps 1 and 5 are handled twice from one step value: blocks above, the equation part here.
    HighlightInTurn(step, 1, {0x1, 0x8, 0x10, 0x80}, false);
    FinishUpdate();
}
