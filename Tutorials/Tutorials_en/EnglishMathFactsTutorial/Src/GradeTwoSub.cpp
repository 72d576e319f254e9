/*
 * Teaches a two-digit subtraction by taking blocks away, first from the ones and then from the
 * tens. Enter queues one long narration with markers, and Update runs a step for each odd counter
 * value. Steps 17 to 35 and 59 to 77 are loops with room for the largest digit; when a digit is
 * used up, Update jumps to the even number before the next fixed step. mShownNumber and
 * mGroupStart carry the state of the blocks from the ones part into the tens part.
 */
#include "GradeTwoSub.h"

using namespace MathFacts;
using Tovrel::Ondra::U8;

CGradeTwoSub::CGradeTwoSub(const tEnglishMathFactsTutorialData& data) : CGradeOneSub(data) {}

// A result below 10 is passed on with 10 added, which keeps its ones digit: 7 goes in as 17. The
// markers appended here must keep their order, because Update knows them by their step number
// alone.
void CGradeTwoSub::Enter()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    // The blank always has two cells.
    PrepareTakeAway(mData.result < 10 ? mData.result + 10 : mData.result);

    CSequencer& s = mSequencer;
    s.Append(400);
    s.Append(AudioCallback, this);                                  // 1
    s.Append(Clip("L_NA_StartWithTheNumber_1.ogg"));
    s.Append(50);
    s.Append(NumberClip(x));
    s.Append(AudioCallback, this);                                  // 3
    s.Append(1100);
    s.Append(AudioCallback, this);                                  // 5
    s.Append(Clip("L_NA_ToFindTheAnswer_1.ogg"));
    s.Append(70);
    s.Append(Clip("L_NA_SubtractNmbrsOnsPlc_3.ogg"));
    s.Append(AudioCallback, this);                                  // 7
    s.Append(800);
    s.Append(Clip("L_NA_From_1.ogg"));
    s.Append(50);
    s.Append(AudioCallback, this);                                  // 9
    s.Append(Clip("L_NA_" + mOp1Ones + "_3.ogg"));
    s.Append(600);
    s.Append(AudioCallback, this);                                  // 11
    s.Append(Clip("L_NA_TakeAway_2.ogg"));
    s.Append(100);
    s.Append(Clip("L_NA_" + mOp2Ones + "_3.ogg"));
    s.Append(AudioCallback, this);                                  // 13
    s.Append(1100);
    s.Append(AudioCallback, this);                                  // 15
    s.Append(10);
    InsertOnesColumnAudioAndCallbacks(x, U8(y % 10), this);         // 17, 19, ...
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 37
    s.Append(900);
    s.Append(AudioCallback, this);                                  // 39
    s.Append(Clip("L_NA_CountRmnngBlcksOnsPlc_3.ogg"));
    s.Append(1100);
    s.Append(AudioCallback, this);                                  // 41
    s.Append(Clip("L_NA_PutThatNumberHere_3.ogg"));
    s.Append(100);
    s.Append(Clip("L_ZEPT_TutEmphasis_6.ogg"));
    s.Append(AudioCallback, this);                                  // 43
    s.Append(800);
    s.Append(AudioCallback, this);                                  // 45
    s.Append(800);
    s.Append(AudioCallback, this);                                  // 47
    s.Append(600);
    s.Append(AudioCallback, this);                                  // 49
    s.Append(Clip("L_NA_NowSbtrctNmbrsTnsPlc_3.ogg"));
    s.Append(AudioCallback, this);                                  // 51
    s.Append(400);
    s.Append(Clip("L_NA_From_1.ogg"));
    s.Append(50);
    s.Append(AudioCallback, this);                                  // 53
    s.Append(Clip("L_NA_" + mOp1Tens + "_3.ogg"));
    s.Append(25);
    s.Append(Clip("L_NA_Tens_3.ogg"));
    s.Append(1000);
    s.Append(AudioCallback, this);                                  // 55
    s.Append(200);
    s.Append(Clip("L_NA_TakeAway_2.ogg"));
    s.Append(80);
    // A one-digit y has no tens text, so the clip for "0" is named instead.
    s.Append(Clip("L_NA_" + (mOp2Tens.empty() ? Glib::ustring("0") : mOp2Tens) + "_3.ogg"));
    s.Append(25);
    s.Append(Clip("L_NA_Tens_3.ogg"));
    s.Append(1000);
    s.Append(AudioCallback, this);                                  // 57
    s.Append(400);
    AppendRemovals(y / 10, this);                                   // 59, 61, ...
    // One marker beyond the removals. With two tens to take, 59 and 61 remove them, this one opens
    // 63, and Update then jumps to 78 so that the next marker opens 79.
    s.Append(AudioCallback, this);
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 79
    s.Append(800);
    s.Append(AudioCallback, this);                                  // 81
    s.Append(Clip("L_NA_CountRmnngBlcksTnsPlc_3.ogg"));
    s.Append(1000);
    s.Append(AudioCallback, this);                                  // 83
    s.Append(1200);
    s.Append(AudioCallback, this);                                  // 85
    s.Append(Clip("L_NA_ThatNmbrGsHrTCmpltAnswr_3.ogg"));
    s.Append(800);
    s.Append(AudioCallback, this);                                  // 87
    s.Append(Clip("L_ZEPT_TutEmphasis_6.ogg"));
    AppendEnding();
    StartLesson();
}

void CGradeTwoSub::Update()
{
    const U8 x = U8(mData.operand1), y = U8(mData.operand2);
    const int step = ReadStep();
    // k runs from 1 at step 17 to 10 at step 35. A digit is at most 9, so the jump out of the loop
    // is reached by step 35 at the latest.
    if (step >= 17 && step <= 35 && (step & 1)) {
        // Ones place: k ones taken away.
        int k = (step - 15) / 2;
        // For 58 - 23, steps 17, 19 and 21 draw one, two and three ones taken away. Step 23 gives
        // k = 4, more than 3, and the jump to 36 lets the next marker open step 37.
        if (y % 10 < k) {
            JumpStep(36);
        } else {
            DrawBlocksSubtraction(x, y, k, 0, 0);
            AdvanceStep(step);
        }
    } else if (step >= 59 && step <= 77 && (step & 1)) {
        // Tens place: k tens taken away.
        int k = (step - 57) / 2;
        if (y / 10 < k) {
            JumpStep(78);
        } else {
            // The tens are taken from mShownNumber, which already lacks the ones removed before,
            // and not from x.
            DrawBlocksSubtraction(mShownNumber, y, 0, k, 0, mGroupStart);
            AdvanceStep(step);
        }
    } else {
        // Cases that jump, and steps without a case, clear this flag: an extra increment would
        // spoil the jump or count a marker that never came.
        bool advance = true;
        switch (step) {
        case 1: mGroupStart = U8(DrawBlocksSubtraction(x, y, 0, 0, 0)); break;
        case 3: mBlinkingBlocks = 0x3; UpdateVisibility(4); break;
        case 5: UpdateVisibility(1); break;
        case 7:
            mBlinkingBlocks = 0x1;
            UpdateVisibility(4);
            HiliteEquationPart(0x22, true);
            break;
        // The blinking mask is set before UpdateVisibility is called. The next step clears it and
        // then highlights the same digit, so that it stays lit.
        case 9: UpdateVisibility(1); mBlinkingParts = 0x2; UpdateVisibility(0x40); break;
        case 11: mBlinkingParts = 0; HiliteEquationPart(0x2, true); break;
        case 13: mBlinkingParts = 0x20; UpdateVisibility(0x40); break;
        case 15:
            mBlinkingParts = 0;
            HiliteEquationPart(0x20, true);
            // With nothing to take away the ones loop is passed over: from 36 the next marker
            // opens step 37.
            if (y == 0) {
                JumpStep(36);
                advance = false;
            }
            break;
        case 37:
            DrawBlocksSubtraction(x, y, y % 10, 0, 3);
            // For 58 - 23 this is 55, the number the tens steps start from.
            mShownNumber = Tovrel::Ondra::U16(x - y % 10);
            break;
        case 39: mBlinkingBlocks = 0x1; UpdateVisibility(4); break;
        case 41: UpdateVisibility(1); break;
        case 43:
            HiliteEquationPart(0x1000, true);
            mBlinkingParts = 0x200;
            UpdateVisibility(0x20);
            break;
        case 45: mBlinkingParts = 0; HiliteEquationPart(0x200, true); break;
        case 47:
            // DrawEquation clears nothing, so the question mark in the ones cell has to be erased
            // first. The redraw turns the lit digits white, and the ones digit of the answer is
            // added after it.
            EraseEquation(13);
            DrawEquation(kWhite, 0, kEquationY);
            HiliteEquationPart(0x4000, false);
            break;
        case 49: UpdateVisibility(4); HiliteEquationPart(0x44, true); break;
        case 51: UpdateVisibility(1); break;
        case 53: mBlinkingParts = 0x4; UpdateVisibility(0x40); break;
        case 55:
            HiliteEquationPart(0x4, true);
            mBlinkingParts = 0x40;
            UpdateVisibility(0x40);
            break;
        case 57: mBlinkingParts = 0; HiliteEquationPart(0x40, true); break;
        case 79:
            // For 58 - 23 this draws 55 less 20, with two tens removed. mShownNumber then becomes
            // 30, the tens of the result without its ones, before step 81 turns to the tens
            // blocks.
            mGroupStart = U8(DrawBlocksSubtraction(mShownNumber, (y / 10) * 10, 0, y / 10, 3,
                                                   mGroupStart));
            mShownNumber = Tovrel::Ondra::U16(((x - y) / 10) * 10);
            break;
        case 81: mBlinkingBlocks = 0x2; UpdateVisibility(4); break;
        case 83: UpdateVisibility(1); break;
        case 85:
            HiliteEquationPart(0x2000, true);
            mBlinkingParts = 0x400;
            UpdateVisibility(0x20);
            break;
        case 87:
            HiliteEquationPart(0x2000, false);
            mBlinkingParts = 0;
            DrawEquation(kWhite, 0, kEquationY);
            HiliteEquationPart(0x400, true);
            // The last marker of the script is used up, so the counter is parked where no step
            // matches.
            JumpStep(-1);
            advance = false;
            break;
        default: advance = false; break;
        }
        if (advance) AdvanceStep(step);
    }
    UpdateVisibility(0);
    FinishUpdate();
}

// Passes the call on only if y has more ones than the count given: for y = 23 a count of 1 does
// so, while 8 leaves firstX and x as they are. It calls CAddSubBase directly, so a version in
// CGradeOneSub would not run.
void CGradeTwoSub::DoPostTensSplit(int y, int mode, unsigned char ones, unsigned char removedOnes,
                                   unsigned short& firstX, unsigned short& x)
{
    if (U8(mData.operand2) % 10 > ones)
        CAddSubBase::DoPostTensSplit(y, mode, ones, removedOnes, firstX, x);
}
