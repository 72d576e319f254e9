// MF_3_1: x times y as x groups of y, counted on by y with a growing list of example rows and
// rows of blocks. The base of the simple division lesson.
#pragma once
#include "GradeThreeMult.h"

#include <vector>

class CGradeThreeSimpleMult : public CGradeThreeMult {
public:
    explicit CGradeThreeSimpleMult(const tEnglishMathFactsTutorialData& data);
    ~CGradeThreeSimpleMult() override;
    void Enter() override;
    void Update() override;
    virtual void DrawExamples();

    using CGradeThreeMult::DrawEquation;
    void DrawEquation(long colour, short operatorOffset, unsigned short y);
    int DrawOneExample(int i, int first);

    // The most example rows a script queues: one per example step, 9 to 31.
    static const int kMaxExamples = 12;

protected:
    // The count-on clip for groups of the named size, in the locale's wording.
    static Glib::ustring CountOnClip(const Glib::ustring& groups, const char* ending);
    // Queues count-on rows 1 to rows: a pause, a marker and the product of the row and y each;
    // the products become the example rows' answers.
    void AppendCountOn(int rows);

    Tovrel::Ondra::tFontHndl mExampleFont;   // 12 points: the "x" sign of the example rows
    Tovrel::Ondra::S32 mExampleCounter;
    std::vector<Glib::ustring> mExamples;    // item i - 1: the right-hand side of row i
    bool mOneGroup;
};
