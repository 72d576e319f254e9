/*
 * Turns a text of "key=value" pairs joined by "&" into a lesson type and operands, and tests such
 * operands against the lesson's row in one fixed table. ParseTutorialParams writes into the same
 * record that CheckOperands reads, so parsing has to come first when the text supplies the values.
 * The two report in opposite senses: the parser returns ePR_Ok on success, while the check returns
 * true on failure.
 */
#include "TutorialStart.h"

#include <cstdio>
#include <sstream>

namespace MathFacts {

const char* const kErrorBanner = "\n*************\nTutorial Error\n*************\n";

namespace {

// LessonInfo uses the type as the index, so each row must stand at the position equal to its type.
// TypeFromTutorialId also counts on the levels of a grade being adjacent and in order.
const tLessonInfo kLessons[10] = {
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

void ReadInteger(const std::string& text, Tovrel::Ondra::S32& field)
{
    // Leading digits are enough, so "12abc" gives 12. An empty value leaves the field as it was.
    std::istringstream in(text);
    in >> field;
}

} // namespace

const tLessonInfo* LessonInfo(int type)
{
    return type >= 0 && type <= 9 ? &kLessons[type] : nullptr;
}

int TypeFromTutorialId(const std::string& id)
{
    if (id.size() != 6 || id.compare(0, 3, "MF.") != 0 || id[4] != '.') return -1;
    const char grade = id[3], level = id[5];
    const char maxLevel = grade == '2' ? '4' : '2';
    if (grade < '1' || grade > '4' || level < '1' || level > maxLevel) return -1;
    // First type of each grade. "MF.2.3" takes entry 1, which is 2, and adds 3 - 1, giving type 4.
    static const int kFirstType[] = {0, 2, 6, 8};
    return kFirstType[grade - '1'] + (level - '1');
}

tParamsResult ParseTutorialParams(tEnglishMathFactsTutorialData& data,
                                  const Tovrel::Ondra::CDebugMPI& debug)
{
    const std::string text = data.params.raw();
    if (text.empty()) return ePR_Ok;
    bool found = false;
    size_t start = 0;
    for (;;) {
        size_t equals = text.find('=', start);
        // A pair without a later "=" (a trailing "&", a bare flag) ends the text.
        if (equals == std::string::npos) break;
        const std::string key = text.substr(start, equals - start);
        size_t amp = text.find('&', equals + 1);
        const std::string value = text.substr(
            equals + 1, amp == std::string::npos ? std::string::npos : amp - equals - 1);
        if (key == "type" || key == "tutorialId") {
            // A later valid identifier replaces an earlier one, and a bad one after a valid one is
            // ignored. When the first is bad the function returns at once, but operands read
            // before it stay in the record.
            int type = TypeFromTutorialId(value);
            if (type >= 0) {
                data.type = type;
                found = true;
            } else if (!found) {
                debug.DebugOut(1, "Bad MathFacts type ID %s\n", value.c_str());
                return ePR_BadId;
            }
        } else if (key == "operand1") {
            ReadInteger(value, data.operand1);
        } else if (key == "operand2") {
            ReadInteger(value, data.operand2);
        } else if (key == "result") {
            ReadInteger(value, data.result);
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    if (!found) {
        debug.DebugOut(1, "MIssing MathFacts type ID\n");
        return ePR_MissingId;
    }
    return ePR_Ok;
}

bool CheckOperands(const tEnglishMathFactsTutorialData& data)
{
    const tLessonInfo* lesson = LessonInfo(data.type);
    // An unknown type counts as failed, but no message is printed for it.
    if (!lesson) return true;
    const int x = data.operand1, y = data.operand2;
    const bool negativeChecked = lesson->check == eFC_NotNegative || lesson->check == eFC_NoRegrouping;
    // For type 4, x=52 and y=17 would split a ten (7 > 2) and are reported as out of range. With
    // x=12 and y=19 the x >= y test leaves the pair to the negative-result message below. Testing
    // the ranges first also keeps y at 1 or more in the eFC_Whole lessons, so x % y below cannot
    // divide by zero.
    if (x < lesson->xMin || x > lesson->xMax || y < lesson->yMin || y > lesson->yMax ||
        (lesson->check == eFC_NoRegrouping && x >= y && y % 10 > x % 10)) {
        std::printf("%s%s was provided operands that are out of range: x=%d,y=%d\n\n",
                    kErrorBanner, lesson->logId, x, y);
    } else if (negativeChecked && x < y) {
        std::printf("%s%s result is negative value: x=%d,y=%d\n\n", kErrorBanner,
                    lesson->logId, x, y);
    } else if (lesson->check == eFC_Whole && x % y != 0) {
        std::printf("%s%s result is not a whole value: x=%d,y=%d\n\n", kErrorBanner,
                    lesson->logId, x, y);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

} // namespace MathFacts
