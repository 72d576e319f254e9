// MF_4_1: x divided into groups of y, counted on by y with example rows and group pictures.
#pragma once
#include "GradeThreeSimpleMult.h"

class CGradeFourSimpleDiv : public CGradeThreeSimpleMult {
public:
    explicit CGradeFourSimpleDiv(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;
    void DrawExamples() override;
    void DoDivisionByOne();

private:
    CBlitBuffer mGroupBoxes[4];     // groups of 2 to 5
    CBlitBuffer* mChosenGroup;      // the picture of a group of y; none until chosen
    int mQuotient;                  // the number of groups the script counts
};
