// The lesson table, the tutorial identifiers, the parameter text and the operand check with
// their exact messages.
#include "TutorialStart.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>

using namespace MathFacts;

namespace {

// Every message of the operand check starts with this text, so the helpers below add just the line
// that differs.
const std::string kBanner = "\n*************\nTutorial Error\n*************\n";

// The exact text for an operand outside its range. Both operands are named whichever one is wrong:
// Range("MF_1_1", 11, 0) ends in "x=11,y=0" and an empty line.
std::string Range(const char* id, int x, int y)
{
    return kBanner + id + " was provided operands that are out of range: x=" + std::to_string(x) +
           ",y=" + std::to_string(y) + "\n\n";
}
// The text for a subtraction whose result would be below zero, such as 9 - 10.
std::string Negative(const char* id, int x, int y)
{
    return kBanner + id + " result is negative value: x=" + std::to_string(x) + ",y=" +
           std::to_string(y) + "\n\n";
}
// The text for a division that leaves a remainder, such as 12 / 5.
std::string NotWhole(const char* id, int x, int y)
{
    return kBanner + id + " result is not a whole value: x=" + std::to_string(x) + ",y=" +
           std::to_string(y) + "\n\n";
}

} // namespace

// ---- the lesson table ------------------------------------------------------------------------

struct LessonRow {
    // The number passed to LessonInfo and stored in a record's type.
    int type;
    // The dotted form is the one accepted in the parameter text; the form with underscores below
    // appears in messages and is refused as a parameter.
    const char* paramId;
    const char* logId;
    // Both ends belong to the range: the operand check accepts 10 and refuses 11 where the maximum
    // is 10.
    int xMin, xMax, yMin, yMax;
    // The rule applied once both operands are in range. Type 1, for example, allows x = 9 and y =
    // 10 by range, so it needs the check against a negative result.
    tFurtherCheck check;
};

TEST(TutorialLessonTable, NamesRangesAndChecksOfTheTenLessons)
{
    const LessonRow rows[] = {
        {0, "MF.1.1", "MF_1_1", 0, 10, 0, 10, eFC_None},
        {1, "MF.1.2", "MF_1_2", 0, 19, 0, 10, eFC_NotNegative},
        {2, "MF.2.1", "MF_2_1", 10, 90, 1, 89, eFC_None},
        {3, "MF.2.2", "MF_2_2", 11, 89, 1, 9, eFC_None},
        {4, "MF.2.3", "MF_2_3", 10, 99, 1, 89, eFC_NoRegrouping},
        {5, "MF.2.4", "MF_2_4", 20, 98, 2, 9, eFC_None},
        {6, "MF.3.1", "MF_3_1", 1, 9, 2, 9, eFC_None},
        {7, "MF.3.2", "MF_3_2", 1, 12, 0, 12, eFC_None},
        {8, "MF.4.1", "MF_4_1", 2, 25, 1, 5, eFC_Whole},
        {9, "MF.4.2", "MF_4_2", 1, 144, 1, 50, eFC_Whole},
    };
    for (const LessonRow& row : rows) {
        SCOPED_TRACE(row.logId);
        const tLessonInfo* info = LessonInfo(row.type);
        // Fatal on purpose, since the lines below read through the pointer.
        ASSERT_NE(info, nullptr);
        // Compares the characters; a plain EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(info->paramId, row.paramId);
        EXPECT_STREQ(info->logId, row.logId);
        EXPECT_EQ(info->xMin, row.xMin);
        EXPECT_EQ(info->xMax, row.xMax);
        EXPECT_EQ(info->yMin, row.yMin);
        EXPECT_EQ(info->yMax, row.yMax);
        EXPECT_EQ(info->check, row.check);
        // Ties the two lookups together: the identifier stored for a lesson must lead back to the
        // same type.
        EXPECT_EQ(TypeFromTutorialId(row.paramId), row.type);
    }
    // The numbers just outside both ends of the table give null and not a neighbouring lesson.
    EXPECT_EQ(LessonInfo(-1), nullptr);
    EXPECT_EQ(LessonInfo(10), nullptr);
}

// ---- tutorial identifiers --------------------------------------------------------------------

TEST(TutorialIdentifier, GradeAndLevelDigitsGiveTheType)
{
    // Types are numbered through the grades, which have 2, 4, 2 and 2 levels. MF.2.3 is thus the
    // two lessons of grade 1 plus 3 - 1, giving 4. The whole text has to match, so a trailing
    // letter, a leading space, lower case or another separator gives -1.
    const struct {
        const char* id;
        int type;
    } cases[] = {
        {"MF.1.1", 0}, {"MF.1.2", 1}, {"MF.1.3", -1}, {"MF.2.1", 2}, {"MF.2.2", 3},
        {"MF.2.3", 4}, {"MF.2.4", 5}, {"MF.2.5", -1}, {"MF.3.1", 6}, {"MF.3.2", 7},
        {"MF.3.3", -1}, {"MF.4.1", 8}, {"MF.4.2", 9}, {"MF.4.3", -1}, {"MF.5.1", -1},
        {"MF.0.1", -1}, {"MF.1.0", -1}, {"MF.2.3x", -1}, {"MF.2.", -1}, {"mf.2.3", -1},
        {"MF-2.3", -1}, {"MF.2-3", -1}, {"MF_2_3", -1}, {"", -1}, {" MF.2.3", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(TypeFromTutorialId(c.id), c.type) << '"' << c.id << '"';
}

// ---- the parameter text ----------------------------------------------------------------------

struct ParamsCase {
    // Pairs of key and value, joined by "&".
    const char* params;
    // Compared in every case, unlike the record below; the zeros in the rows with an error are not
    // looked at.
    tParamsResult result;
    int type, x, y, answer;       // the record afterwards (when the result is ePR_Ok)
    const char* output;           // the debug service's message
};

TEST(TutorialParams, PairsGrammarAndMessages)
{
    // Every case starts from the record type 3, x 47, y 5, result 52.
    const ParamsCase cases[] = {
        {"", ePR_Ok, 3, 47, 5, 52, ""},
        {"type=MF.2.3&operand1=47&operand2=15", ePR_Ok, 4, 47, 15, 52, ""},
        {"tutorialId=MF.4.1&operand1=12&operand2=5", ePR_Ok, 8, 12, 5, 52, ""},
        {"type=MF.2.3&operand1=47&operand2=15&result=32", ePR_Ok, 4, 47, 15, 32, ""},
        {"operand2=8&type=MF.1.1", ePR_Ok, 0, 47, 8, 52, ""},
        {"type=MF.5.1", ePR_BadId, 0, 0, 0, 0, "[384] Bad MathFacts type ID MF.5.1\n"},
        {"type=MF.2.5", ePR_BadId, 0, 0, 0, 0, "[384] Bad MathFacts type ID MF.2.5\n"},
        {"tutorialId=MF.2.3x", ePR_BadId, 0, 0, 0, 0, "[384] Bad MathFacts type ID MF.2.3x\n"},
        {"type=", ePR_BadId, 0, 0, 0, 0, "[384] Bad MathFacts type ID \n"},
        {"operand1=3&operand2=4", ePR_MissingId, 0, 0, 0, 0, "[384] MIssing MathFacts type ID\n"},
        // The first valid identifier counts; a later bad one is ignored, a later good one wins.
        {"type=MF.1.1&type=bogus", ePR_Ok, 0, 47, 5, 52, ""},
        {"type=bogus&type=MF.1.1", ePR_BadId, 0, 0, 0, 0, "[384] Bad MathFacts type ID bogus\n"},
        {"type=MF.1.1&tutorialId=MF.3.2", ePR_Ok, 7, 47, 5, 52, ""},
        // Keys are exact; unknown keys are skipped.
        {"Type=MF.1.1", ePR_MissingId, 0, 0, 0, 0, "[384] MIssing MathFacts type ID\n"},
        {"level=3&type=MF.3.1&x=9", ePR_Ok, 6, 47, 5, 52, ""},
        // A key runs up to the first "=", so a bare flag before a pair swallows its key.
        {"flag&type=MF.1.1", ePR_MissingId, 0, 0, 0, 0, "[384] MIssing MathFacts type ID\n"},
        // No "=" after the start of a pair: the text ends there.
        {"type=MF.1.1&", ePR_Ok, 0, 47, 5, 52, ""},
        {"type=MF.2.2&operand1=12&flag", ePR_Ok, 3, 12, 5, 52, ""},
        {"flag", ePR_MissingId, 0, 0, 0, 0, "[384] MIssing MathFacts type ID\n"},
        {"&", ePR_MissingId, 0, 0, 0, 0, "[384] MIssing MathFacts type ID\n"},
        // Values are read as decimal integers by a text stream.
        {"type=MF.1.1&operand1=abc", ePR_Ok, 0, 0, 5, 52, ""},
        {"type=MF.1.1&operand1=7x&operand2= 3", ePR_Ok, 0, 7, 3, 52, ""},
        {"type=MF.1.1&operand1=5=6", ePR_Ok, 0, 5, 5, 52, ""},
        {"type=MF.1.1&operand2=-4", ePR_Ok, 0, 47, -4, 52, ""},
    };
    for (const ParamsCase& c : cases) {
        SCOPED_TRACE(std::string("params \"") + c.params + "\"");
        // A new record for each case, so a key missing from the text must leave its starting
        // value: "type=MF.1.1" alone still has operand1 at 47. A bare flag shows the key rule: in
        // "flag&type=MF.1.1" the key is "flag&type", which is unknown, so no identifier is found.
        tEnglishMathFactsTutorialData data = Record(3, 47, 5, 52, c.params);
        // The number given here appears in brackets at the start of the service's messages.
        Tovrel::Ondra::CDebugMPI debug(384);
        // The messages go to standard output, so they are captured around the call and compared as
        // exact text, including an empty output on success.
        testing::internal::CaptureStdout();
        tParamsResult result = ParseTutorialParams(data, debug);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(output, c.output);
        // What a failed parse leaves in the record is not part of this test.
        if (c.result == ePR_Ok) {
            EXPECT_EQ(data.type, c.type);
            // "abc" gives 0 and not the old 47, because a failed stream extraction stores zero.
            // "7x" gives 7, as reading stops at the letter, and the space in " 3" is skipped.
            EXPECT_EQ(data.operand1, c.x);
            EXPECT_EQ(data.operand2, c.y);
            // The result is taken from its own key and not worked out from the operands: 47 and 15
            // without a result key keep the starting 52.
            EXPECT_EQ(data.result, c.answer);
        }
    }
}

// ---- the operand check -----------------------------------------------------------------------

TEST(TutorialOperandCheck, RangesFurtherChecksAndTheirOrder)
{
    // The order of the checks shows where a case breaks two rules. For type 4, x 15 and y 47 give
    // the negative message although the ones digit 7 is also above 5. For type 9, y = 0 is refused
    // by its range, so the division by zero is not reached.
    const struct {
        int type, x, y;
        std::string output;   // empty: accepted
    } cases[] = {
        {0, 0, 0, ""}, {0, 10, 10, ""}, {0, 11, 0, Range("MF_1_1", 11, 0)},
        {0, 3, -1, Range("MF_1_1", 3, -1)},
        {1, 10, 10, ""}, {1, 19, 10, ""}, {1, 0, 0, ""},
        {1, 9, 10, Negative("MF_1_2", 9, 10)}, {1, 20, 3, Range("MF_1_2", 20, 3)},
        {2, 10, 1, ""}, {2, 90, 89, ""}, {2, 9, 5, Range("MF_2_1", 9, 5)},
        {2, 10, 0, Range("MF_2_1", 10, 0)}, {2, 10, 90, Range("MF_2_1", 10, 90)},
        {3, 11, 1, ""}, {3, 89, 9, ""}, {3, 10, 5, Range("MF_2_2", 10, 5)},
        {3, 47, 10, Range("MF_2_2", 47, 10)},
        {4, 11, 1, ""}, {4, 99, 89, ""}, {4, 15, 47, Negative("MF_2_3", 15, 47)},
        // MF_2_3 never splits a ten: a ones digit of y above that of x is out of its range.
        {4, 47, 19, Range("MF_2_3", 47, 19)}, {4, 52, 17, Range("MF_2_3", 52, 17)},
        {4, 10, 1, Range("MF_2_3", 10, 1)}, {4, 58, 58, ""}, {4, 90, 80, ""},
        {4, 100, 5, Range("MF_2_3", 100, 5)},
        {5, 20, 2, ""}, {5, 98, 9, ""}, {5, 19, 5, Range("MF_2_4", 19, 5)},
        {5, 43, 1, Range("MF_2_4", 43, 1)},
        {6, 1, 2, ""}, {6, 9, 9, ""}, {6, 5, 1, Range("MF_3_1", 5, 1)},
        {6, 10, 2, Range("MF_3_1", 10, 2)},
        {7, 1, 0, ""}, {7, 12, 12, ""}, {7, 0, 5, Range("MF_3_2", 0, 5)},
        {7, 5, 13, Range("MF_3_2", 5, 13)},
        {8, 12, 3, ""}, {8, 25, 5, ""}, {8, 2, 1, ""}, {8, 12, 5, NotWhole("MF_4_1", 12, 5)},
        {8, 26, 2, Range("MF_4_1", 26, 2)}, {8, 12, 6, Range("MF_4_1", 12, 6)},
        {9, 144, 12, ""}, {9, 1, 1, ""}, {9, 7, 2, NotWhole("MF_4_2", 7, 2)},
        {9, 145, 5, Range("MF_4_2", 145, 5)}, {9, 100, 51, Range("MF_4_2", 100, 51)},
        // x is checked before y, both before the further check; one message only.
        {1, 25, 30, Range("MF_1_2", 25, 30)}, {4, 5, 50, Range("MF_2_3", 5, 50)},
        {8, 7, 6, Range("MF_4_1", 7, 6)}, {9, 7, 0, Range("MF_4_2", 7, 0)},
    };
    for (const auto& c : cases) {
        // The cases share one loop, so the trace names the operands of the one that failed.
        SCOPED_TRACE("type " + std::to_string(c.type) + " x " + std::to_string(c.x) + " y " +
                     std::to_string(c.y));
        testing::internal::CaptureStdout();
        // True means the operands were refused, which is why it is compared with whether a message
        // is expected. The record's result is 0 throughout, even in accepted cases such as 10 and
        // 10, so the check does not compare it with the operands.
        bool failed = CheckOperands(Record(c.type, c.x, c.y, 0));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(failed, !c.output.empty());
        EXPECT_EQ(output, c.output);
    }
}
