// Base-ten block drawing of the addition and subtraction lessons.
#include "AddSubBase.h"

#include <cstdlib>

using namespace Tovrel::Ondra;

namespace {
const int kRodTop = 30;
const int kLowestBlockTop = 143;
const int kBlockStep = 13;
const int kColumnStep = 16;
const int kLeftmostGroup = 23;
// Blocks drawn this far right on the rows of the buttons would run under them (the replay
// button's picture begins at x 234; its circle at 240).
const int kButtonsLeft = 238;
// Only a ones column of nine reaches this high: its top is 143 - 13 x 8 = 39, while eight blocks
// start at 52.
const int kButtonsBottom = 50;
// The picture's inner edges (the frame is drawn outside them).
const int kInnerLeft = 8;
const int kInnerRight = 312;
// The lowered layout: blocks and equation this far down, so that the blocks may pass below the
// buttons, with the gap between the two groups.
const int kLowerBy = 22;
const int kLoweredGroupGap = 16;
// Less space than this between the groups reads as one group (rods stand 5 apart).
const int kMinGroupGap = 10;
}

// The record is copied into mData, which matters because the tutorial passes a local variable of
// its Enter that is gone once the lesson runs.
CAddSubBase::CAddSubBase(const tEnglishMathFactsTutorialData& data)
    : mBlinkPhase(false), mLastBlinkTime(0), mBlinkingBlocks(0), mBlinkingParts(0),
      mSplitDrawn(false), mGroupStart{0, 0}, mData(data)
{
    mRemovedOne.createFromPng(mUniversalArtPath + "TUT_MathFacts_Assets_ArtOne0002.png");
    mTenRod.createFromPng(mUniversalArtPath + "TUT_MathFacts_Assets_ArtTen0001.png");
    mRemovedTen.createFromPng(mUniversalArtPath + "TUT_MathFacts_Assets_ArtTen0002.png");
}

CAddSubBase::~CAddSubBase() {}

// A split flag left set would make a later draw in mode 2 or 3 insert a column of ten ones before
// any rod had been split.
void CAddSubBase::Exit()
{
    mBlinkingBlocks = 0;
    mBlinkPhase = false;
    mLastBlinkTime = 0;
    mBlinkingParts = 0;
    mSplitDrawn = false;
}

int CAddSubBase::Columns(int n)
{
    // 20 gives 2 columns, 23 gives 3 and 0 gives none.
    return n / 10 + (n % 10 != 0 ? 1 : 0);
}

void CAddSubBase::RestoreFromBackground(int x, int y, int width, int height)
{
    // tRect takes left, right, top, bottom, so both x bounds come before the y bounds.
    tRect r = {x, x + width, y, y + height};
    mScreen.blitFromBuffer(mBackground, r, x, y, false);
}

void CAddSubBase::DrawPicture(const CBlitBuffer& picture, int x, int y)
{
    DrawWhole(mScreen, picture, x, y);
}

// The equation's height depends on mLoweredBy, so the layout must be settled before this is
// called.
void CAddSubBase::StartLesson()
{
    DrawEquation(MathFacts::kWhite, 0,
                 static_cast<unsigned short>(MathFacts::kEquationY + mLoweredBy));
    SetStep(0);
    mSequencer.Start();
}

U8 CAddSubBase::CalculateBlocksWidth(int n)
{
    // Columns stand 16 apart and the last one has no 5 pixel gap after it: 23 gives 16 x 3 - 5 =
    // 43. The result fits a U8 for n from 1 to 160 (16 columns, 251).
    return U8(kColumnStep * Columns(n) - 5);
}

unsigned short CAddSubBase::CalculateBlocksPlacement(int n, int textX, bool widthOnly)
{
    // A negative n stands for the group of |n| centred under the "-" of a subtraction.
    int magnitude = std::abs(n);
    U8 width = CalculateBlocksWidth(magnitude);
    if (widthOnly) return width;
    int half = width / 2 + (Columns(magnitude) == 1 ? 2 : 0);
    Glib::ustring text = n < 0 ? Glib::ustring("-") : itoa(magnitude);
    // The group's middle goes under the text's middle, but never left of 23. With n = 23, textX 60
    // and a text 30 wide the start is 60 + 15 - 21 = 54.
    int start = textX + U8(TextWidth(text) / 2) - half;
    return static_cast<unsigned short>(start < kLeftmostGroup ? kLeftmostGroup : start);
}

// Puts x's blocks at the left limit with their number centred above, then pushes the second
// operand right until its blocks clear them. It adjusts the places the base layout left in the
// fields, so it has to be repeated after each base layout.
void CAddSubBase::CalculatePositions(unsigned short x, unsigned short y)
{
    int w = CalculateBlocksWidth(x);
    mXop1 = static_cast<unsigned short>(w / 2 + kLeftmostGroup - TextWidth(itoa(x)) / 2);
    int d = CalculateBlocksPlacement(y, mXop2, false);
    // The second group must start 20 pixels past the first, which ends at 23 + w. For x = 45, w is
    // 75 and the start must be at least 118; a start of 110 moves the operand 8 to the right, and
    // "=" is centred again in what remains before the answer.
    if (w + 43 > d) {
        mXop2 = static_cast<unsigned short>(mXop2 + (w + 43 - d));
        int end2 = mXop2 + mW2;
        mXeq = static_cast<unsigned short>(end2 + (mXans - end2) / 2 - mWeq / 2);
    }
    int end1 = mXop1 + mW1;
    mXop = static_cast<unsigned short>(end1 + (mXop2 - end1) / 2 - mWop / 2);
}

// Tries a margin chosen by the number of block columns, more columns getting a smaller one. 23 and
// 45 make 3 + 5 = 8 columns and get 40.
void CAddSubBase::ComputePositions(int answer, unsigned short x, unsigned short y)
{
    U8 cx = U8(Columns(x)), cy = U8(Columns(y));
    unsigned short margin;
    if (cx <= 7 && cy <= 7)
        margin = cx + cy <= 8 ? 40 : 26;
    else
        margin = cx + cy <= 8 ? 30 : 16;
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(answer), margin);
    // Any other start means x's group was not held at the left limit, so the base layout can
    // stand.
    if (CalculateBlocksPlacement(x, mXop1, false) != kLeftmostGroup) return;

    CalculatePositions(x, y);
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(answer), mXop1 / 2);
    CalculatePositions(x, y);
    // A gap of more than 14 between "=" and the answer is enough; otherwise the line is laid out
    // once more with the smallest margin, 3.
    if (int(mXans) - int(mXeq) - int(mWeq) > 14) return;
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(answer), 3);
    CalculatePositions(x, y);
}

int CAddSubBase::GroupRight(int n, int start, int* onesTop)
{
    // The right end of a group's rods and of its ones column, and the top of that column.
    int tens = n / 10, ones = n % 10;
    // For n = 23 at start 100 the rods end at 127, the ones column begins at 134 and its top is
    // 143 - 26 = 117. Without ones the top has no meaning, so callers test for ones first.
    int right = tens > 0 ? start + kColumnStep * tens - 5 : start;
    *onesTop = kLowestBlockTop - kBlockStep * (ones - 1);
    return ones > 0 ? start + kColumnStep * tens + 2 + mOneBlock.getWidth() : right;
}

bool CAddSubBase::AdditionFits(int x, int y)
{
    // The equation's texts apart from each other and inside the frame.
    if (mXop1 + mW1 > mXop || mXop + mWop > mXop2 || mXop2 + mW2 > mXeq ||
        mXeq + mWeq > mXans || mXans + mWblank > kInnerRight)
        return false;
    // The two groups clearly apart, every block of y clear of the buttons (x's group lies left
    // of y's).
    int tens = y / 10, ones = y % 10;
    int start = CalculateBlocksPlacement(y, mXop2, false);
    int onesTop = 0;
    if (start < GroupRight(x, CalculateBlocksPlacement(x, mXop1, false), &onesTop) + kMinGroupGap)
        return false;
    int right = GroupRight(y, start, &onesTop);
    int rodsRight = start + kColumnStep * tens - 5;
    // Rods start at y 30, beside the buttons, so one passing x 238 always collides; a ones column
    // does so only when it is tall enough.
    if (tens > 0 && rodsRight > kButtonsLeft) return false;
    if (ones > 0 && right > kButtonsLeft && onesTop <= kButtonsBottom) return false;
    return true;
}

void CAddSubBase::LayOutAddition(int answer, unsigned short x, unsigned short y)
{
    // Cleared first because the usual layout is tried and measured unlowered, also when an earlier
    // call had lowered it.
    mLoweredBy = 0;
    mGroupStart[0] = mGroupStart[1] = 0;
    ComputePositions(answer, x, y);
    if (AdditionFits(x, y)) return;
    // Too wide or crowded for the usual places: the blocks and the equation move down so that
    // the blocks may pass below the buttons, both groups centred in the frame; the equation is
    // spread evenly over the line.
    mLoweredBy = kLowerBy;
    CMathFactsBase::ComputePositions(static_cast<unsigned short>(answer), 3);
    int top = 0;
    int width1 = GroupRight(x, 0, &top), width2 = GroupRight(y, 0, &top);
    // Two groups 75 wide leave 304 - 75 - 16 - 75 = 138, so the first starts at 8 + 69 = 77 and
    // the second at 77 + 75 + 16 = 168.
    int left = kInnerLeft + (kInnerRight - kInnerLeft - width1 - kLoweredGroupGap - width2) / 2;
    mGroupStart[0] = static_cast<unsigned short>(left);
    mGroupStart[1] = static_cast<unsigned short>(left + width1 + kLoweredGroupGap);
}

unsigned short CAddSubBase::DrawOperandBlocks(int operand)
{
    int n = operand == 0 ? mData.operand1 : mData.operand2;
    if (mLoweredBy == 0) return DrawBlocksAddition(n, operand == 0 ? mXop1 : mXop2);
    // The drawing below never shows more rods than mTensCount, so a fresh group must set it first
    // or a smaller earlier number would cut rods off.
    mTensCount = n / 10;
    return DrawBlocksSubtraction(n, 0, 0, 0, 0, mGroupStart[operand]);
}

// Lowered rods start at 30 + 22 = 52, just below the buttons' bottom edge at 50.
int CAddSubBase::RodTop() const { return kRodTop + mLoweredBy; }

int CAddSubBase::LowestBlockTop() const { return kLowestBlockTop + mLoweredBy; }

unsigned short CAddSubBase::DrawBlocksAddition(int n, int textX)
{
    unsigned short start = CalculateBlocksPlacement(n, textX, false);
    mTensCount = n / 10;
    return DrawBlocksSubtraction(n, 0, 0, 0, 0, start);
}

unsigned short CAddSubBase::DrawBlocksSubtraction(int n, int y, int removedOnes, int removedTens,
                                                  int mode)
{
    // The negative n centres the group under the minus sign instead of under an operand.
    unsigned short start = CalculateBlocksPlacement(-n, mXop, false);
    return DrawBlocksSubtraction(n, y, removedOnes, removedTens, mode, start);
}

// Draws rods, then the column of a split ten if there is one, then the ones, moving x along. Mode
// 1 splits the last rod into ten ones, and mode 3 leaves removed blocks blank instead of drawing
// their removed look. The result is the x of the first rod or block found still standing, with 0
// meaning none.
unsigned short CAddSubBase::DrawBlocksSubtraction(int n, int y, int removedOnes, int removedTens,
                                                  int mode, unsigned short x)
{
    U8 tens = U8((n - removedOnes) / 10);
    U8 ones = U8(n % 10);
    unsigned short first = 0;

    if (tens != 0) {
        if (mode == 1) tens = U8(tens - 1);
        // The count only shrinks here, so a split rod stays gone. After mode 1 on 42 it is 3, and
        // a later call with 2 ones removed, which computes 40 / 10 = 4, still draws 3.
        if (tens > mTensCount) tens = U8(mTensCount);
        mTensCount = tens;
        for (int i = 0; i < tens; ++i) {
            int rx = x + kColumnStep * i;
            if (i < removedTens) {
                // The whole rod's area: the removed look, or nothing in mode 3.
                RestoreFromBackground(rx, RodTop(), mTenRod.getWidth(), mTenRod.getHeight());
                if (mode != 3) DrawPicture(mRemovedTen, rx, RodTop());
            } else {
                DrawPicture(mTenRod, rx, RodTop());
                if (first == 0) first = static_cast<unsigned short>(rx);
            }
        }
        x = static_cast<unsigned short>(x + kColumnStep * tens);
    }

    if (mode == 1) {
        RestoreFromBackground(x, RodTop(), mTenRod.getWidth(), mTenRod.getHeight());
        for (int i = 0; i < 10; ++i)
            DrawPicture(mOneBlock, x + 1, LowestBlockTop() - kBlockStep * i);
        mSplitDrawn = true;
        x = static_cast<unsigned short>(x + kColumnStep);
    } else if (mSplitDrawn && mode > 1) {
        DoPostTensSplit(y, mode, ones, U8(removedOnes), first, x);
    }

    x = static_cast<unsigned short>(x + 2);
    for (int j = 0; j < ones; ++j) {
        // Rows run from the top down, so removed blocks disappear from the top: three ones have
        // tops 117, 130 and 143.
        int top = LowestBlockTop() - kBlockStep * (ones - 1) + kBlockStep * j;
        if (j < removedOnes) {
            RestoreFromBackground(x, top, mRemovedOne.getWidth(), mRemovedOne.getHeight() - 3);
            if (mode != 3) DrawPicture(mRemovedOne, x, top);
        } else {
            DrawPicture(mOneBlock, x, top);
            if (first == 0) first = x;
        }
    }
    return first;
}

void CAddSubBase::DoPostTensSplit(int, int mode, unsigned char ones, unsigned char removedOnes,
                                  unsigned short& firstX, unsigned short& x)
{
    // The loose ones are taken first and the split ten gives the rest, from its top. With 2 ones
    // and 5 removed, k is 6: rows 0 to 6 stay and three go. Up to 2 removed, k is at least 9 and
    // the whole column stays.
    int k = ones + 9 - removedOnes;
    for (int i = 0; i < 10; ++i) {
        int top = LowestBlockTop() - kBlockStep * i;
        if (i <= k) {
            DrawPicture(mOneBlock, x + 1, top);
            if (firstX == 0) firstX = x;
        } else {
            RestoreFromBackground(x, top, mRemovedOne.getWidth(), mRemovedOne.getHeight() - 3);
            if (mode != 3) DrawPicture(mRemovedOne, x + 1, top);
        }
    }
    x = static_cast<unsigned short>(x + kColumnStep);
}

// Nothing to show or hide at this level; UpdateVisibility calls it so that a derived lesson can
// blink its own blocks.
void CAddSubBase::DoBlockVisibility(bool) {}

// Bit 0x2 of which selects the rods and bit 0x1 the ones. x is the first block's place as the draw
// methods return it for a group with nothing removed.
void CAddSubBase::EnforceBlocksVisibility(unsigned char which, unsigned short n, long x,
                                          bool visible)
{
    int tens = n / 10;
    if ((which & 0x2) && tens > 0) {
        for (int i = 0; i < tens; ++i) {
            int rx = int(x) + kColumnStep * i;
            if (visible)
                DrawPicture(mTenRod, rx, RodTop());
            else
                RestoreFromBackground(rx, RodTop(), mTenRod.getWidth(), mTenRod.getHeight());
        }
    }
    int ones = n % 10;
    if ((which & 0x1) && ones > 0) {
        // Below ten, x is already the ones column with its 2 pixel offset included, so the offset
        // is added only after rods.
        int cx = int(x) + kColumnStep * tens + (tens >= 1 ? 2 : 0);
        for (int j = 0; j < ones; ++j) {
            int top = LowestBlockTop() - kBlockStep * j;
            if (visible)
                DrawPicture(mOneBlock, cx, top);
            else
                RestoreFromBackground(cx, top, mOneBlock.getWidth(), mOneBlock.getHeight());
        }
    }
}

// Mode 0 is the regular blink, at most one change per 250 ms. Other modes act at once: the low
// digit is for blocks and the high digit for equation parts, where 1 and 2 show, 3 and 4 hide, and
// 1 and 3 also end the blinking.
void CAddSubBase::UpdateVisibility(unsigned char mode)
{
    if (GetStep() == -1) return;
    U32 now = mKernel.GetElapsedTimeAsMSecs();
    if (mode == 0 && now - mLastBlinkTime < 250) return;
    mLastBlinkTime = now;
    mBlinkPhase = !mBlinkPhase;

    if (mBlinkingBlocks != 0) {
        bool visible = mBlinkPhase;
        switch (mode & 0x0F) {
        case 1: case 2: visible = true; break;
        case 3: case 4: visible = false; break;
        default: break;
        }
        DoBlockVisibility(visible);
        // The whole byte is compared, so a mode that sets both digits, such as 0x11, shows both
        // but ends neither blink.
        if (mode == 1 || mode == 3) mBlinkingBlocks = 0;
    }
    if (mBlinkingParts != 0) {
        bool on = mBlinkPhase;
        switch (mode & 0xF0) {
        case 0x10: case 0x20: on = true; break;
        case 0x30: case 0x40: on = false; break;
        default: break;
        }
        HiliteEquationPart(mBlinkingParts, on);
        if (mode == 0x10 || mode == 0x30) mBlinkingParts = 0;
    }
}
