// MF_2_3: two-digit subtraction, the ones place first, then the tens place.
#pragma once
#include "GradeOneSub.h"

class CGradeTwoSub : public CGradeOneSub {
public:
    explicit CGradeTwoSub(const tEnglishMathFactsTutorialData& data);
    void Enter() override;
    void Update() override;
    void DoPostTensSplit(int y, int mode, unsigned char ones, unsigned char removedOnes,
                         unsigned short& firstX, unsigned short& x) override;
};
