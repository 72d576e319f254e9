/*
 * Teaches an addition by counting on: the first number is shown and said, then the second one's
 * blocks join it while the narration counts. Enter queues the markers for steps 1, 3, 5 and 7, and
 * Update acts on them. Step 4 is different: it lies between two markers and is timed by
 * sWaitTimer.
 */
#include "GradeTwoAdditionRegroup.h"

using Tovrel::Ondra::S32;
using Tovrel::Ondra::U16;
using Tovrel::Ondra::U32;

S32 CGradeTwoAdditionRegroup::sWaitTimer = -1;

CGradeTwoAdditionRegroup::CGradeTwoAdditionRegroup(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data) {}

void CGradeTwoAdditionRegroup::Enter()
{
    const U16 x = U16(mData.operand1), y = U16(mData.operand2);
    SetEquationText(x, "+", y);
    CAddSubBase::ComputePositions(mData.result, x, y);

    CSequencer& s = mSequencer;
    s.Append(400);
    s.Append(Clip("L_NA_From_1.ogg"));
    s.Append(AudioCallback, this);                                  // 1
    s.Append(50);
    s.Append(NumberClip(x));
    s.Append(AudioCallback, this);                                  // 3
    s.Append(600);
    // The clip name needs y from 1 to 12, since GetNumberString gives an empty word for other
    // values.
    s.Append(Clip("L_NA_Count" + GetNumberString((unsigned char)y) + "More_3.ogg"));
    s.Append(AudioCallback, this);                                  // 5
    s.Append(400);
    s.Append(Clip("L_NA_ThisIsYourAnswer_3.ogg"));
    s.Append(AudioCallback, this);                                  // 7
    AppendEnding();
    StartLesson();
}

void CGradeTwoAdditionRegroup::Update()
{
    const int step = ReadStep();
    switch (step) {
    case 1:
        DrawBlocksAddition(U16(mData.operand1), mXop1);
        HiliteEquationPart(0x1, true);
        AdvanceStep(step);
        break;
    case 3:
        HiliteEquationPart(0x1, false);
        AdvanceStep(step);
        break;
    // After step 3 the counter rests at 4 until the next marker, so this case runs once per frame.
    case 4:
        // Counting on: the blocks of y appear a while after the first number was said.
        if (sWaitTimer == -1) {
            sWaitTimer = S32(mKernel.GetElapsedTimeAsMSecs());
        } else if (sWaitTimer != 0 && mKernel.GetElapsedTimeAsMSecs() - U32(sWaitTimer) >= 1200) {
            DrawBlocksAddition(U16(mData.operand2), mXop2);
            HiliteEquationPart(0x10, true);
            // Zero keeps the later frames of step 4 from drawing the blocks again.
            sWaitTimer = 0;
        }
        break;
    case 5:
        // Back to idle, so that a replay can time its own step 4.
        sWaitTimer = -1;
        HiliteEquationPart(0x10, false);
        AdvanceStep(step);
        break;
    case 7:
        HiliteEquationPart(0x100, true);
        JumpStep(-1);
        break;
    default:
        break;
    }
    FinishUpdate();
}
