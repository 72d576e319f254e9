// MF_4_2: x divided by y through the related multiplication facts.
#pragma once
#include "GradeThreeMult.h"

class CGradeFourDiv : public CGradeThreeMult {
public:
    explicit CGradeFourDiv(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;
    void DoDivisionByOne();

private:
    // The question "x divided by y equals what", a marker before each word and after it.
    void AppendDivisionQuestion();
};
