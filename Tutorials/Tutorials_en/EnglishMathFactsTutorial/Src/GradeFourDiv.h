// MF_4_2: x divided by y through the related multiplication facts.
#pragma once
#include "GradeThreeMult.h"

class CGradeFourDiv : public CGradeThreeMult {
public:
    explicit CGradeFourDiv(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;
    void DoDivisionByOne();
};
