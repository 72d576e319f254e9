// The base of the addition and subtraction lessons: numbers drawn as base-ten blocks (tens rods
// in a row near the top, the ones as a column of small blocks), removed blocks, a ten split into
// ones, and blinking blocks and equation parts.
#pragma once
#include "MathFactsBase.h"
#include "TutorialData.h"

class CAddSubBase : public CMathFactsBase {
public:
    explicit CAddSubBase(const tEnglishMathFactsTutorialData& data);
    ~CAddSubBase() override;

    void Exit() override;
    virtual void DoPostTensSplit(int y, int mode, unsigned char ones, unsigned char removedOnes,
                                 unsigned short& firstX, unsigned short& x);
    virtual void DoBlockVisibility(bool visible);

    Tovrel::Ondra::U8 CalculateBlocksWidth(int n);
    unsigned short CalculateBlocksPlacement(int n, int textX, bool widthOnly);
    void CalculatePositions(unsigned short x, unsigned short y);
    using CMathFactsBase::ComputePositions;
    void ComputePositions(int answer, unsigned short x, unsigned short y);
    // Draws all n blocks centred under the text at textX; returns the x of the first block.
    unsigned short DrawBlocksAddition(int n, int textX);
    // The two-digit addition's layout: the places above when the groups stand apart and every
    // part fits the screen, else a lowered layout in which the blocks pass below the buttons.
    void LayOutAddition(int answer, unsigned short x, unsigned short y);
    // Draws the blocks of operand 0 (x) or 1 (y) where the layout put them; returns the x of
    // the first block.
    unsigned short DrawOperandBlocks(int operand);
    unsigned short DrawBlocksSubtraction(int n, int y, int removedOnes, int removedTens, int mode);
    unsigned short DrawBlocksSubtraction(int n, int y, int removedOnes, int removedTens, int mode,
                                         unsigned short x);
    void EnforceBlocksVisibility(unsigned char which, unsigned short n, long x, bool visible);
    void UpdateVisibility(unsigned char mode);

protected:
    // The columns of a group of n blocks: one per ten and one for the ones.
    static int Columns(int n);
    void RestoreFromBackground(int x, int y, int width, int height);
    void DrawPicture(const CBlitBuffer& picture, int x, int y);
    // The last of Enter: the equation in white, the step counter at its start and the
    // narration playing.
    void StartLesson();
    // The right end of the group of n blocks starting at start (its ones column included) and
    // the top of its ones column.
    int GroupRight(int n, int start, int* onesTop);
    bool AdditionFits(int x, int y);
    int RodTop() const;
    int LowestBlockTop() const;

    bool mBlinkPhase;
    Tovrel::Ondra::U32 mLastBlinkTime;
    Tovrel::Ondra::U8 mBlinkingBlocks;
    Tovrel::Ondra::U16 mBlinkingParts;
    bool mSplitDrawn;
    // The groups' starts in the lowered layout.
    unsigned short mGroupStart[2];
    CBlitBuffer mRemovedOne, mTenRod, mRemovedTen;
    tEnglishMathFactsTutorialData mData;
};
