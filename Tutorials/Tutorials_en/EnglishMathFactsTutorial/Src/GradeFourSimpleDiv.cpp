#include "GradeFourSimpleDiv.h"

#include <algorithm>

using namespace MathFacts;
using namespace Tovrel::Ondra;

namespace {
const char* const kDivisionSign = "\xC3\xB7";   // U+00F7
}

CGradeFourSimpleDiv::CGradeFourSimpleDiv(const tEnglishMathFactsTutorialData& data)
    : CGradeThreeSimpleMult(data), mChosenGroup(nullptr), mQuotient(0)
{
    mOperatorStr = kDivisionSign;
}

void CGradeFourSimpleDiv::Enter()
{
    const int x = mData.operand1, y = mData.operand2;
    mExampleCounter = 0;
    mExamples.clear();
    mFont.SelectFont(mFontHandle);
    RedrawBG();
    CSequencer& s = mSequencer;
    s.Append(400);
    if (y == 1) {
        DoDivisionByOne();
    } else {
        static const char* const kGroups[] = {"Twos", "Threes", "Fours", "Fives"};
        const bool known = y >= 2 && y <= 5;
        Glib::ustring count = Glib::ustring("L_NA_Count") + (IsNorthAmericanLocale() ? "By" : "In") +
                              (known ? kGroups[y - 2] : "") + "_1.ogg";
        mChosenGroup = known ? &mGroupBoxes[y - 2] : nullptr;
        for (int n = 2; n <= 5; ++n)
            mGroupBoxes[n - 2].createFromPng(mUniversalArtPath + "TUT_MathFacts_Assets_GroupBox" +
                                             itoa(n) + ".png");
        // The quotient is taken as given, but never more groups than x holds or than the
        // example steps (9 to 31) can show.
        mQuotient = std::max(0, std::min({mData.result, x, kMaxExamples}));

        s.Append(Clip("L_NA_Divide_1.ogg"));
        s.Append(50);
        s.Append(AudioCallback, this);                              // 1
        s.Append(NumberClip(x));
        s.Append(50);
        s.Append(AudioCallback, this);                              // 3
        s.Append(Clip("L_NA_IntoGroupsOf_2.ogg"));
        s.Append(30);
        s.Append(AudioCallback, this);                              // 5
        s.Append(NumberClip(y));
        s.Append(150);
        s.Append(AudioCallback, this);                              // 7
        s.Append(550);
        s.Append(Clip(count));
        s.Append(Clip("L_NA_ToFndHwMnyGrpsThrAr_3.ogg"));
        for (int i = 1; i <= mQuotient; ++i) {                      // 9, 11, ...
            s.Append(500);
            s.Append(AudioCallback, this);
            const int product = int(i * (long long)y);
            s.Append(NumberClip(product));
            mExamples.push_back(itoa(product));
        }
        s.Append(1100);
        s.Append(AudioCallback, this);                              // the last example step
        s.Append(NumberClip(x));                                    // 33 comes without a marker
        s.Append(200);
        s.Append(AudioCallback, this);                              // 35
        s.Append(Clip("L_NA_DividedBy_2.ogg"));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 37
        s.Append(NumberClip(y));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 39
        s.Append(Clip("L_NA_EqualsHowManyGroups_4.ogg"));
        s.Append(200);
        s.Append(AudioCallback, this);                              // 41
        SetStep(0);
    }
    s.Append(250);
    s.Append(Clip("L_ZEPT_TutEnd_6.ogg"));
    s.Start();

    DrawEquation(S16(x), -1, kWhite, kEquationY);
    CopyToScreen();
}

void CGradeFourSimpleDiv::DoDivisionByOne()
{
    CSequencer& s = mSequencer;
    s.Append(Clip("L_NA_WhenYDvdAnyNmbrByOnYrAns_3.ogg"));
    s.Append(250);
    s.Append(AudioCallback, this);                                  // 33
    s.Append(NumberClip(mData.operand1));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 35
    s.Append(Clip("L_NA_DividedBy_2.ogg"));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 37
    s.Append(NumberClip(mData.operand2));
    s.Append(200);
    s.Append(AudioCallback, this);                                  // 39
    s.Append(Clip("L_NA_Equals_2.ogg"));
    s.Append(300);
    s.Append(AudioCallback, this);                                  // 41
    SetStep(32);
}

void CGradeFourSimpleDiv::Update()
{
    const int step = ReadStep();
    switch (step) {
    case 1: HiliteEquationPart(0x1, true); AdvanceStep(step); break;
    case 3: HiliteEquationPart(0x1, false); AdvanceStep(step); break;
    case 5: HiliteEquationPart(0x10, true); AdvanceStep(step); break;
    case 7: HiliteEquationPart(0x10, false); AdvanceStep(step); break;
    case 33: HiliteEquationPart(0x1, true); AdvanceStep(step); break;
    case 35: HiliteEquationPart(0x1, false); HiliteEquationPart(0x8, true); AdvanceStep(step); break;
    case 37: HiliteEquationPart(0x8, false); HiliteEquationPart(0x10, true); AdvanceStep(step); break;
    case 39: HiliteEquationPart(0x10, false); HiliteEquationPart(0x80, true); AdvanceStep(step); break;
    case 41: HiliteEquationPart(0x80, false); HiliteEquationPart(0x100, true); JumpStep(-1); break;
    default:
        if (step >= 9 && step <= 31 && (step & 1)) {
            ++mExampleCounter;
            DrawExamples();
            CopyToScreen();
            if (mExampleCounter == mQuotient + 1)
                JumpStep(33);
            else
                AdvanceStep(step);
        }
        break;
    }
    Invalidate();
    mKernel.TaskSleep(1);
    CMathFactsBase::Update();
}

void CGradeFourSimpleDiv::DrawExamples()
{
    RedrawBG();
    mOperatorStr = "x";
    mFont.SelectFont(mSymbolFont);
    const int last = std::min(mExampleCounter, mQuotient);
    const int first = mExampleCounter < 6 ? 1 : last - 4;
    for (int i = first; i <= last; ++i) {
        DrawOneExample(i, first);
        if (mChosenGroup) {
            tRect r = {0, mChosenGroup->getWidth(), 0, mChosenGroup->getHeight()};
            mPrivate.blitFromBuffer(*mChosenGroup, r, 100, 51 + 21 * (i - first), true);
        }
    }
    mOperatorStr = kDivisionSign;
    mFont.SelectFont(mFontHandle);
    DrawEquation(S16(mData.operand1), -1, kWhite, kEquationY);
}
