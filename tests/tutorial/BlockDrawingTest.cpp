// Base-ten blocks: group widths and placement, the two-digit addition's layout, the tens limit, rods hidden and taken away, the
// blink's timing.
#include "AddSubBase.h"
#include "HostControl.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

class BlockProbe : public CAddSubBase {
public:
    explicit BlockProbe(const tEnglishMathFactsTutorialData& d) : CAddSubBase(d) {}
    using CAddSubBase::mBlinkPhase;
    using CAddSubBase::mBlinkingBlocks;
    using CMathFactsBase::mBackground;
    using CMathFactsBase::mScreen;
    using CMathFactsBase::mTensCount;
    using CMathFactsBase::SetStep;
    using CAddSubBase::mData;
    using CAddSubBase::GroupRight;
    using CMathFactsBase::mLoweredBy;
    using CMathFactsBase::SetEquationText;
    using CMathFactsBase::mXop1;
    using CMathFactsBase::mXop;
    using CMathFactsBase::mXop2;
    using CMathFactsBase::mXeq;
    using CMathFactsBase::mXans;
    using CMathFactsBase::mW1;
    using CMathFactsBase::mWop;
    using CMathFactsBase::mW2;
    using CMathFactsBase::mWeq;
    using CMathFactsBase::mWblank;
    int visibilityCalls = 0;
    void DoBlockVisibility(bool) override { ++visibilityCalls; }

    // True when the screen shows the background unchanged over the rectangle.
    bool ShowsBackground(int x, int y, int w, int h) const
    {
        for (int row = y; row < y + h; ++row) {
            const uint8_t* s = mScreen.getBuffer() + row * mScreen.getPitch() + x * 4;
            const uint8_t* b = mBackground.getBuffer() + row * mBackground.getPitch() + x * 4;
            if (std::memcmp(s, b, size_t(w) * 4) != 0) return false;
        }
        return true;
    }
};

class TutorialBlocks : public ::testing::Test {
protected:
    void SetUp() override { UseTestDevice(mDevice); }
    TestDevice mDevice;
};

} // namespace

TEST_F(TutorialBlocks, GroupWidthAndPlacementUnderItsNumber)
{
    BlockProbe probe(Record(2, 10, 10, 20));
    const struct {
        int n;
        int width;
    } widths[] = {{1, 11}, {7, 11}, {10, 11}, {13, 27}, {40, 59}, {47, 75}, {99, 155}};
    for (const auto& w : widths) {
        EXPECT_EQ(probe.CalculateBlocksWidth(w.n), w.width) << w.n;
        EXPECT_EQ(probe.CalculateBlocksPlacement(w.n, 100, true), w.width) << w.n;
    }
    // One column: half-width 5 + 2, centred on half the text's width; never left of 23.
    unsigned short at100 = probe.CalculateBlocksPlacement(7, 100, false);
    unsigned short at120 = probe.CalculateBlocksPlacement(7, 120, false);
    EXPECT_EQ(at120 - at100, 20);
    EXPECT_LT(at100, 100);
    EXPECT_GT(at100, 93 - 7);
    EXPECT_EQ(probe.CalculateBlocksPlacement(47, 10, false), 23);
    EXPECT_EQ(probe.CalculateBlocksPlacement(7, 0, false), 23);
}

TEST_F(TutorialBlocks, ATenCountLimitsTheRodsDrawn)
{
    BlockProbe probe(Record(1, 35, 0, 35));
    probe.RedrawBG();
    probe.mTensCount = 2;
    unsigned short first = probe.DrawBlocksSubtraction(35, 0, 0, 0, 0, 40);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(probe.mTensCount, 2);
    EXPECT_FALSE(probe.ShowsBackground(56, 30, 11, 130));   // the second rod
    EXPECT_TRUE(probe.ShowsBackground(72, 30, 11, 60));     // no third rod above the ones
}

TEST_F(TutorialBlocks, HiddenAndTakenAwayRodsAreRestoredWhole)
{
    BlockProbe probe(Record(2, 20, 10, 30));
    probe.RedrawBG();
    probe.mTensCount = 2;
    probe.DrawBlocksSubtraction(20, 0, 0, 0, 0, 40);
    ASSERT_FALSE(probe.ShowsBackground(40, 30, 11, 130));
    probe.EnforceBlocksVisibility(0x2, 20, 40, false);
    EXPECT_TRUE(probe.ShowsBackground(40, 30, 27, 130));

    probe.DrawBlocksSubtraction(20, 0, 0, 0, 0, 40);
    unsigned short first = probe.DrawBlocksSubtraction(20, 20, 0, 2, 3, 40);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(probe.ShowsBackground(40, 30, 27, 130));
}

TEST_F(TutorialBlocks, SplitColumnLosesItsTopBlocksOnceTheOnesAreGone)
{
    BlockProbe probe(Record(1, 13, 5, 8));
    probe.RedrawBG();
    probe.mTensCount = 1;
    // Three ones taken away, then the ten split: its column replaces the rod.
    probe.DrawBlocksSubtraction(13, 5, 3, 0, 1, 40);
    EXPECT_FALSE(probe.ShowsBackground(41, 26, 10, 13));     // the split column's top block
    // Five taken away: ones 3, so k = 7 and the two highest blocks are erased in mode 3.
    unsigned short first = 0, x = 40;
    probe.DoPostTensSplit(5, 3, 3, 5, first, x);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(x, 56);
    EXPECT_TRUE(probe.ShowsBackground(40, 26, 11, 13));      // index 9
    EXPECT_TRUE(probe.ShowsBackground(40, 39, 11, 13));      // index 8
    EXPECT_FALSE(probe.ShowsBackground(41, 52, 10, 13));     // index 7 stays
}

TEST_F(TutorialBlocks, BlinkTogglesAtMostEveryQuarterSecond)
{
    BlockProbe probe(Record(2, 20, 10, 30));
    probe.SetStep(0);
    probe.mBlinkingBlocks = 0x1;
    host::AdvanceClock(300);
    probe.UpdateVisibility(0);
    EXPECT_TRUE(probe.mBlinkPhase);
    host::AdvanceClock(100);
    probe.UpdateVisibility(0);
    EXPECT_TRUE(probe.mBlinkPhase);
    EXPECT_EQ(probe.visibilityCalls, 1);
    host::AdvanceClock(150);
    probe.UpdateVisibility(0);
    EXPECT_FALSE(probe.mBlinkPhase);
    EXPECT_EQ(probe.visibilityCalls, 2);
    // Any mode toggles at once; 1 and 3 also stop the blinking of the blocks.
    probe.UpdateVisibility(1);
    EXPECT_EQ(probe.visibilityCalls, 3);
    EXPECT_EQ(probe.mBlinkingBlocks, 0);
    // Nothing once the script is finished.
    probe.mBlinkingBlocks = 0x1;
    probe.SetStep(-1);
    host::AdvanceClock(1000);
    probe.UpdateVisibility(0);
    EXPECT_EQ(probe.visibilityCalls, 3);
}

TEST_F(TutorialBlocks, EveryTwoDigitAdditionIsLaidOutClearOfTheButtonsAndTheFrame)
{
    // Every record MF_2_1 accepts (x 10..90, y 1..89): the groups apart, no block on the
    // buttons' rows right of x 238 (their pictures' circles begin at 240) nor on the frame, the
    // equation's texts apart and inside the frame; only records too wide for the usual places
    // are lowered, and 10 + 89 keeps them.
    BlockProbe probe(Record(2, 10, 1, 11));
    probe.RedrawBG();
    const int pitch = probe.mScreen.getPitch();
    const std::vector<uint8_t> clean(probe.mScreen.getBuffer(),
                                     probe.mScreen.getBuffer() + pitch * 240);
    // True when nothing was drawn over the rectangle since the background and buttons.
    auto untouched = [&](int left, int top, int width, int height) {
        for (int row = top; row < top + height; ++row)
            if (std::memcmp(probe.mScreen.getBuffer() + row * pitch + left * 4,
                            clean.data() + row * pitch + left * 4, size_t(width) * 4) != 0)
                return false;
        return true;
    };
    int lowered = 0;
    for (int x = 10; x <= 90; ++x) {
        for (int y = 1; y <= 89; ++y) {
            probe.mData.operand1 = x;
            probe.mData.operand2 = y;
            probe.mData.result = x + y;
            probe.SetEquationText(x, "+", y);
            probe.RedrawBG();
            probe.LayOutAddition(x + y, x, y);
            probe.mTensCount = 0;
            const int first1 = probe.DrawOperandBlocks(0);
            probe.mTensCount = 0;
            const int first2 = probe.DrawOperandBlocks(1);
            int top = 0;
            const std::string record = std::to_string(x) + " + " + std::to_string(y);
            ASSERT_GE(first2, probe.GroupRight(x, first1, &top) + 10) << record;
            ASSERT_TRUE(untouched(238, 18, 320 - 238, 33)) << record;
            ASSERT_TRUE(untouched(312, 0, 8, 240)) << record;
            ASSERT_TRUE(untouched(0, 0, 8, 240)) << record;
            ASSERT_LE(probe.mXop1 + probe.mW1, probe.mXop) << record;
            ASSERT_LE(probe.mXop + probe.mWop, probe.mXop2) << record;
            ASSERT_LE(probe.mXop2 + probe.mW2, probe.mXeq) << record;
            ASSERT_LE(probe.mXeq + probe.mWeq, probe.mXans) << record;
            ASSERT_LE(probe.mXans + probe.mWblank, 312) << record;
            if (probe.mLoweredBy != 0) ++lowered;
        }
    }
    EXPECT_GT(lowered, 0);
    probe.SetEquationText(10, "+", 89);
    probe.LayOutAddition(99, 10, 89);
    EXPECT_EQ(probe.mLoweredBy, 0);
    probe.SetEquationText(90, "+", 89);
    probe.LayOutAddition(179, 90, 89);
    EXPECT_NE(probe.mLoweredBy, 0);
}
