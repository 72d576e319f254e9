// MF_3_2: x times y found by continuing the pattern of (x - 2) times y and (x - 1) times y, with
// its own narration for multiplying by one or by zero. Draws into a private picture that is
// copied whole onto the screen after each change. The base of the other product lessons.
#pragma once
#include "MathFactsBase.h"
#include "TutorialData.h"

class CGradeThreeMult : public CMathFactsBase {
public:
    explicit CGradeThreeMult(const tEnglishMathFactsTutorialData& data);
    ~CGradeThreeMult() override;
    void Enter() override;
    void Update() override;

    void RedrawBG();
    void DrawEquation(const Glib::ustring& first, short result, long colour, unsigned short y);
    void DrawEquation(short first, short result, long colour, unsigned short y);
    void DoMultiplyByOneOrZero(bool one);
    void UpdateZeroOrOne(int step);

protected:
    void CopyToScreen();
    void DrawPrivateText(const Glib::ustring& text, int x, int y);
    void DrawTimesSign(unsigned int colour);
    // Steps 1, 3 and 5 of reading "x times y": x lit, then the times sign (drawn again over
    // itself, or over its erased place when eraseSign), then y. False for any other step.
    bool HighlightTimesWords(Tovrel::Ondra::S32 step, bool eraseSign);
    void AppendProduct(int n);
    // "first times y equals product"; the product 108 is said as "100" and "8" when asked.
    void AppendFact(int first, int product, bool productApart);
    // Operand arithmetic of the rows, kept in range for any start record (16-bit row values).
    static Tovrel::Ondra::S16 Row(long long value) { return Tovrel::Ondra::S16(value); }

    Tovrel::Ondra::S16 mFirst1, mFirst2;     // first operands of the pattern rows
    Tovrel::Ondra::S16 mProduct1, mProduct2; // their products
    Tovrel::Ondra::tFontHndl mSymbolFont;    // 18 points: the "x" sign and the example rows
    bool mZeroOrOne;
    CBlitBuffer mPrivate;
    tEnglishMathFactsTutorialData mData;
};
