/*
 * Teaches a product as a number of equal groups: the equation is read out, then rows for one
 * group, two groups and so on appear with their blocks while the totals are counted. Enter queues
 * the script and fills mExamples with one text per row; Update raises mExampleCounter at each row
 * marker, and DrawExamples draws from both. The last row holds a blank, which gets a question mark
 * when the lesson ends. One group has no pattern to count, so it gets a spoken rule and a single
 * closing step.
 */
#include "GradeThreeSimpleMult.h"

#include "SystemData.h"

#include <algorithm>

using namespace MathFacts;
using namespace Tovrel::Ondra;

namespace {
// The largest x of the lesson: its count-on script never lists more examples than this one.
const int kLargestGroupCount = 9;
}

CGradeThreeSimpleMult::CGradeThreeSimpleMult(const tEnglishMathFactsTutorialData& data)
    : CGradeThreeMult(data), mExampleFont(kInvalidFontHndl), mExampleCounter(0), mOneGroup(false)
{
    mExampleFont = mFont.LoadFont(CSystemData::Instance()->FindFont("VumoPropBold.ttf"), 12);
    mFont.SelectFont(mFontHandle);
    // Replaces the positions the base constructor computed with 40, so it has to run after it.
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(mData.result), 20);
}

CGradeThreeSimpleMult::~CGradeThreeSimpleMult()
{
    mFont.SelectFont(mFontHandle);
    mFont.UnloadFont(mExampleFont);
}

Glib::ustring CGradeThreeSimpleMult::CountOnClip(const Glib::ustring& groups, const char* ending)
{
    return Clip(Glib::ustring("L_NA_Count") + (IsNorthAmericanLocale() ? "By" : "In") + groups +
                ending);
}

void CGradeThreeSimpleMult::AppendCountOn(int rows)
{
    // With y = 4 and three rows this says 4, 8 and 12, each right after its marker, so a row
    // appears as its total is heard. The texts are added to mExamples without clearing it; the
    // caller does that first.
    for (int i = 1; i <= rows; ++i) {
        mSequencer.Append(500);
        mSequencer.Append(AudioCallback, this);
        // Multiplied as long long so that a large operand cannot overflow before the conversion.
        const int product = int(i * (long long)mData.operand2);
        mSequencer.Append(NumberClip(product));
        mExamples.push_back(itoa(product));
    }
}

void CGradeThreeSimpleMult::Enter()
{
    const int x = mData.operand1, y = mData.operand2;
    mOneGroup = x == 1;
    mExamples.clear();

    CSequencer& s = mSequencer;
    s.Append(400);
    AppendSpokenEquation(x, "L_NA_Times_2.ogg", y, 200);            // 1, 3, 5, 7
    s.Append(150);
    s.Append(Clip("L_NA_Means_2.ogg"));
    s.Append(50);
    s.Append(NumberClip(x));
    s.Append(50);
    s.Append(Clip(x == 1 ? "L_NA_GroupOf_2.ogg" : "L_NA_GroupsOf_2.ogg"));
    s.Append(30);
    s.Append(NumberClip(y));
    s.Append(450);
    if (!mOneGroup) {
        // For 4 x 3 the rows 3, 6 and 9 take steps 9, 11 and 13. Step 15 adds the fourth row with
        // its blank, and step 17 ends the lesson.
        s.Append(CountOnClip(PluralNumberString(y), "_3.ogg"));
        // Count on: one example row per group but the last (bounded for refused operands).
        AppendCountOn(std::max(std::min(x, kLargestGroupCount), 1) - 1);   // 9, 11, ...
        // The blank is as long as the answer: one mark for a product below 10, two from 10 on.
        mExamples.push_back(x * (long long)y < 10 ? "_" : "__");
        s.Append(1000);
        s.Append(AudioCallback, this);
        s.Append(200);
        s.Append(Clip("L_NA_ContinuePttrnTFndAnswr_3.ogg"));
    } else {
        s.Append(Clip("L_NA_WhenYMltplyAnyNmbrByOnYr_3.ogg"));
    }
    s.Append(200);
    s.Append(AudioCallback, this);                                  // the last step
    AppendEnding();

    RedrawBG();
    DrawEquation(S16(x), -1, kWhite, kEquationY);
    CopyToScreen();
    mExampleCounter = 0;
    SetStep(0);
    s.Start();
}

void CGradeThreeSimpleMult::Update()
{
    const int x = mData.operand1;
    const int step = ReadStep();
    if (HighlightTimesWords(step, false)) {
        // x, the times sign and y lit in turn.
    } else if (step == 7) {
        HiliteEquationPart(0x10, false);
        AdvanceStep(step);
    } else if (step >= 9 && step <= 31 && (step & 1)) {
        // The script for one group queues a single marker after step 7, so step 9 is already its
        // end.
        if (mOneGroup) {
            if (step == 9) {
                HiliteEquationPart(0x100, true);
                JumpStep(-1);
            }
        } else {
            // Counted once per marker, which works because AdvanceStep moves on to an even step
            // before the next update.
            ++mExampleCounter;
            DrawExamples();
            // The row with the blank has just appeared, so the question is drawn again over its
            // white copy, lit this time.
            if (mExampleCounter == x) DrawEquation(S16(x), -1, kHighlight, kEquationY);
            CopyToScreen();
            if (mExampleCounter > x) {
                HiliteEquationPart(0x100, true);
                JumpStep(-1);
            } else {
                AdvanceStep(step);
            }
        }
    }
    FinishUpdate();
}

void CGradeThreeSimpleMult::DrawEquation(long colour, short operatorOffset, unsigned short y)
{
    // The base's equation line, drawn into the private picture.
    DrawEquationLine(mPrivate, colour, operatorOffset, y);
}

namespace {
const int kRowNumberRight = 45;   // two pixels before the rows' "x" at 47
}

int CGradeThreeSimpleMult::DrawOneExample(int i, int first)
{
    // Once the counter has passed the last row no index equals it, so all the rows are white.
    mFont.SetFontColor(i == mExampleCounter ? kHighlight : kWhite);
    const int rowY = 30 + 21 * (i + 1 - first);
    // Row numbers from 10 on end short of the small "x" instead of running into it.
    const Glib::ustring number = itoa(i);
    const int numberX = i == 1 ? 32 : 30;
    // The width is taken in the symbol font, which must be selected on entry. A two-digit number
    // 18 wide starts at 45 - 18 = 27 instead of 30.
    DrawPrivateText(number, std::min(numberX, kRowNumberRight - TextWidth(number)), rowY);
    mFont.SelectFont(mExampleFont);
    DrawPrivateText(mOperatorStr, 47, rowY + 2);
    // Stays selected on return, ready for the next row's number.
    mFont.SelectFont(mSymbolFont);
    DrawPrivateText(mOp2Str, 62, rowY);
    DrawPrivateText(mEqualsStr, mXeq + mWeq - TextWidth(mEqualsStr), rowY);
    // Row i takes entry i - 1; a row beyond the list is drawn without a total.
    if (i >= 1 && size_t(i) <= mExamples.size()) {
        const Glib::ustring& item = mExamples[i - 1];
        DrawPrivateText(item, mXans + mWblank / 2 - TextWidth(item) / 2, rowY);
    }
    return rowY;
}

void CGradeThreeSimpleMult::DrawExamples()
{
    const int x = mData.operand1, y = mData.operand2;
    RedrawBG();
    mFont.SelectFont(mSymbolFont);
    // At the closing step the counter is x + 1, and the limit keeps the last row at x.
    const int last = std::min(mExampleCounter, x);
    // No more than five rows are shown: for x = 8, counter 6 gives rows 2 to 6, and the lines move
    // up.
    const int first = mExampleCounter < 6 ? 1 : last - 4;
    for (int i = first; i <= last; ++i) {
        DrawOneExample(i, first);
        for (int j = 0; j < y; ++j)
            DrawWhole(mPrivate, mOneBlock, 80 + 12 * j, 55 + 21 * (i - first));
    }
    if (mExampleCounter > x) {
        // The same height as DrawOneExample gave the last row, so the question mark lands on its
        // blank. With four rows this is 30 + 21 * 4 = 114, drawn at 112.
        const int rowY = 30 + 21 * (last + 1 - first);
        mFont.SetFontColor(kHighlight);
        DrawPrivateText(mQuestionMarkStr, mXans + mWblank / 2 - TextWidth(mQuestionMarkStr) / 2,
                        rowY - 2);
    }
    // DrawEquation measures and draws the first operand before it sets a font, so the main font
    // must be selected here.
    mFont.SelectFont(mFontHandle);
    DrawEquation(S16(x), -1, kWhite, kEquationY);
}
