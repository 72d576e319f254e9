/*
 * Teaches an addition column by column, paced by the narration. Enter queues clips, pauses and
 * markers in mSequencer, and Update turns the step number that the markers raise into drawing and
 * highlighting. A marker opens an odd step and Update makes it even again by advancing, so the
 * numbers in Update have to match the order of the markers in Enter. Steps 1 to 7 speak the
 * equation, 9 to 15 treat the ones and 17 to 21 the tens.
 */
#include "GradeTwoAddition.h"

using Tovrel::Ondra::U8;
using Tovrel::Ondra::U16;

CGradeTwoAddition::CGradeTwoAddition(const tEnglishMathFactsTutorialData& data)
    : CAddSubBase(data), mStartX1(0), mStartX2(0) {}

void CGradeTwoAddition::Enter()
{
    const U16 x = U16(mData.operand1), y = U16(mData.operand2);
    SetEquationText(x, "+", y);
    LayOutAddition(mData.result, x, y);

    CSequencer& s = mSequencer;
    s.Append(400);
    AppendSpokenEquation(x, "L_NA_Plus_2.ogg", y, 400);             // 1, 3, 5, 7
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
    AppendEnding();
    StartLesson();
}

void CGradeTwoAddition::Update()
{
    const int step = ReadStep();
    // The blocks of each number appear as it is said.
    if (step == 1) mStartX1 = U8(DrawOperandBlocks(0));
    if (step == 5) mStartX2 = U8(DrawOperandBlocks(1));
    // HighlightInTurn advances the counter itself for steps 1, 3, 5 and 7, so the switch must not
    // run for them and advance it a second time.
    if (!HighlightInTurn(step, 1, {0x1, 0x8, 0x10, 0}, false)) {
        bool acted = true;
        switch (step) {
        case 9:
            // 0x5 is bits 0 and 2, the ones of both numbers; step 17 uses 0xA, bits 1 and 3, for
            // the tens.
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
            // The digits go white, and the ones digit of the answer replaces the question mark of
            // step 13: for 23 + 45 that is 8.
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
            // No marker follows this one, so the counter is parked at -1, which matches no case,
            // and must not be advanced.
            JumpStep(-1);
            acted = false;
            break;
        default:
            acted = false;
            break;
        }
        if (acted) AdvanceStep(step);
    }
    UpdateVisibility(0);
    FinishUpdate();
}

void CGradeTwoAddition::DoBlockVisibility(bool visible)
{
    // Bits 0 and 1: the ones and tens of x; bits 2 and 3: those of y.
    if (U8 which = U8(mBlinkingBlocks & 0x3))
        EnforceBlocksVisibility(which, U16(mData.operand1), mStartX1, visible);
    // With 0xA the shift gives 2, the tens of y. A zero pair of bits leaves that number's blocks
    // alone.
    if (U8 which = U8((mBlinkingBlocks >> 2) & 0x3))
        EnforceBlocksVisibility(which, U16(mData.operand2), mStartX2, visible);
}
