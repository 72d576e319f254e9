// MF_2_1: two-digit addition, the ones place first, then the tens place.
#pragma once
#include "AddSubBase.h"

class CGradeTwoAddition : public CAddSubBase {
public:
    explicit CGradeTwoAddition(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;
    void DoBlockVisibility(bool visible) override;

private:
    Tovrel::Ondra::U8 mStartX1;   // where the blocks of x begin
    Tovrel::Ondra::U8 mStartX2;   // where the blocks of y begin
};
