// MF_2_4 (and 10 - 10 of MF_1_2): subtraction of a single digit with regrouping, taking blocks
// away one at a time and splitting a ten when the ones run out.
#pragma once
#include "GradeOneSub.h"

class CGradeTwoSubRegroup : public CGradeOneSub {
public:
    explicit CGradeTwoSubRegroup(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;

private:
    Tovrel::Ondra::CDebugMPI mDebug;
};
