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
    // Queues count removals: an erase sound, a marker and a pause each.
    void AppendRemovals(int count, void* lesson);
    // The start of Enter: the equation x - y laid out for the given answer, and x as the
    // shown number with its tens and no split.
    void PrepareTakeAway(int answer);
    // Steps 1 and 3: x's blocks appear and blink. False for any other step.
    bool ShowFirstNumber(Tovrel::Ondra::S32 step);
    // A take-away step: the blocks with `removed` ones gone, or the split of a ten when it is
    // due (split 1), after which the same step is drawn again.
    void TakeAway(Tovrel::Ondra::S32 step, int removed, Tovrel::Ondra::S32 split);

    Tovrel::Ondra::U8 mGroupStart;
    Tovrel::Ondra::U16 mShownNumber;
    std::atomic<Tovrel::Ondra::S32> mSplitState;   // 0 none, 1 split due, 2 split drawn
    bool mZeroCase;
};

// The split marker: the next update draws a ten split into ones.
void SplitTensCallback(const void* lesson);
