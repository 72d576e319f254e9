// MF_2_2: adding a single digit by counting on from the first number.
#pragma once
#include "AddSubBase.h"

class CGradeTwoAdditionRegroup : public CAddSubBase {
public:
    explicit CGradeTwoAdditionRegroup(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;

    // The wait before the blocks of y appear. One timer for the whole program, not per lesson
    // and not reset by Enter: -1 idle, the kernel time while waiting, 0 once the blocks are drawn.
    static Tovrel::Ondra::S32 sWaitTimer;
};
