// The start of a math-facts tutorial: the table of the ten lessons, the parameter text that
// may name the lesson and its operands, and the check of the operands against the lesson.
#pragma once
#include "DebugMPI.h"
#include "TutorialData.h"

#include <string>

namespace MathFacts {

// eFC_NoRegrouping: not negative, and no ten is split (the ones digit of y is at most that of
// x); a record that would need one is out of the lesson's range.
enum tFurtherCheck { eFC_None, eFC_NotNegative, eFC_Whole, eFC_NoRegrouping };

struct tLessonInfo {
    int type;
    const char* paramId;    // as named in the parameter text, "MF.1.1"
    const char* logId;      // as written to the activity log, "MF_1_1"
    int xMin, xMax;         // accepted operand 1 (inclusive)
    int yMin, yMax;         // accepted operand 2 (inclusive)
    tFurtherCheck check;
};

// The lesson of a tutorial type 0 to 9; null for any other type.
const tLessonInfo* LessonInfo(int type);

// The tutorial type of an identifier "MF.<grade>.<level>"; -1 when it is not a valid one.
int TypeFromTutorialId(const std::string& id);

enum tParamsResult { ePR_Ok, ePR_BadId, ePR_MissingId };

// Reads the parameter text of the record into the record (type and operands). A bad first
// identifier or a missing one is reported through the debug service (level 1) and returned;
// the caller then pops the application. An empty text changes nothing.
tParamsResult ParseTutorialParams(tEnglishMathFactsTutorialData& data,
                                  const Tovrel::Ondra::CDebugMPI& debug);

// Checks the operands against the lesson of the record's type (x, then y, then the further
// check); prints the one message of the first failure. True when the operands failed.
bool CheckOperands(const tEnglishMathFactsTutorialData& data);

// The banner that starts every tutorial error message.
extern const char* const kErrorBanner;

} // namespace MathFacts
