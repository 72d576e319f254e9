// MF_1_1: single-digit addition by counting all the blocks.
#pragma once
#include "AddSubBase.h"

class CGradeOneAddition : public CAddSubBase {
public:
    explicit CGradeOneAddition(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;

private:
    bool mZeroCase;
};
