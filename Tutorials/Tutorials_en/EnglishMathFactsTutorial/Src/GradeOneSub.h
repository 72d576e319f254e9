// MF_1_2: subtraction by taking blocks away one at a time, splitting a ten into ones when the
// ones run out. The base of the two-digit subtraction lessons.
#pragma once
#include "AddSubBase.h"
#include "DebugMPI.h"

class CGradeOneSub : public CAddSubBase {
public:
    explicit CGradeOneSub(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;
    void DoBlockVisibility(bool visible) override;

    // Queues the taking away of y blocks from x, one erase sound and marker each, with the
    // split of a ten (alert sound and split marker) when the ones run out.
    void InsertOnesColumnAudioAndCallbacks(unsigned char x, unsigned char y, void* lesson);
    void SplitReached() { mSplitState.store(1); }

protected:
    Tovrel::Ondra::U8 mGroupStart;
    Tovrel::Ondra::U16 mShownNumber;
    std::atomic<Tovrel::Ondra::S32> mSplitState;   // 0 none, 1 split due, 2 split drawn
    bool mZeroCase;
};

// The split marker: the next update draws a ten split into ones.
void SplitTensCallback(const void* lesson);
