/*
 * Runs one math-facts lesson as an application that the title creates and drives. CreateApp copies
 * the start record, and Enter checks it, logs the start and builds the lesson that matches its
 * type. Update, Suspend and Resume then pass straight to that lesson, and Exit logs the end and
 * destroys it. When Enter refuses the record it pops the application and leaves no lesson, which
 * is why the forwarding calls test for one.
 */
#include "EnglishMathFactsTutorial.h"

#include "AppManager.h"
#include "DebugMPI.h"
#include "GradeFourDiv.h"
#include "GradeFourSimpleDiv.h"
#include "GradeOneAddition.h"
#include "GradeOneSub.h"
#include "GradeThreeMult.h"
#include "GradeThreeSimpleMult.h"
#include "GradeTwoAddition.h"
#include "GradeTwoAdditionRegroup.h"
#include "GradeTwoSub.h"
#include "GradeTwoSubRegroup.h"
#include "KeyboardManager.h"
#include "LogFile.h"
#include "TutorialStart.h"

#include <cstdio>

using namespace MathFacts;

namespace {

// Drops button presses left from before, on entry so the lesson does not react to them and on exit
// so the title does not. The shared manager is created here if nobody has done so yet.
void ClearPressedButtons()
{
    if (!KeyboardManager::keyManager) KeyboardManager::keyManager = new KeyboardManager();
    KeyboardManager::keyManager->clearButtonPressedMask(Tovrel::Ondra::kButtonsAll);
}

CMathFactsBase* CreateLesson(const tEnglishMathFactsTutorialData& data)
{
    switch (data.type) {
    case 0: return new CGradeOneAddition(data);
    case 1:
        // 10 - 10 has no loose ones to take from, so it goes to the regrouping lesson despite its
        // type.
        if (data.operand1 == 10 && data.operand2 == 10) return new CGradeTwoSubRegroup(data);
        return new CGradeOneSub(data);
    case 2: return new CGradeTwoAddition(data);
    case 3: return new CGradeTwoAdditionRegroup(data);
    case 4: return new CGradeTwoSub(data);
    case 5: return new CGradeTwoSubRegroup(data);
    case 6: return new CGradeThreeSimpleMult(data);
    case 7: return new CGradeThreeMult(data);
    case 8: return new CGradeFourSimpleDiv(data);
    case 9: return new CGradeFourDiv(data);
    // Enter uses the result without a null test, so every type that LessonInfo accepts needs a
    // case here.
    default: return nullptr;
    }
}

} // namespace

CEnglishMathFactsTutorial::CEnglishMathFactsTutorial(const tEnglishMathFactsTutorialData& data)
    : mType(data.type), mOperand1(data.operand1), mOperand2(data.operand2), mResult(data.result),
      mParams(data.params)
{
}

CEnglishMathFactsTutorial::~CEnglishMathFactsTutorial() {}

void CEnglishMathFactsTutorial::Enter()
{
    // Parsing and checking work on this local record, so the members keep the values the title
    // gave.
    tEnglishMathFactsTutorialData data;
    data.type = mType;
    data.operand1 = mOperand1;
    data.operand2 = mOperand2;
    data.result = mResult;
    data.params = mParams;

    if (!data.params.empty()) {
        Tovrel::Ondra::CDebugMPI debug(384);
        if (ParseTutorialParams(data, debug) != ePR_Ok) {
            CAppManager::Instance()->PopApp();
            return;
        }
    }

    const tLessonInfo* lesson = LessonInfo(data.type);
    if (!lesson) {
        std::puts("\n*************\nTutorial Error\n*************\nNot a valid level\n");
        std::fflush(stdout);
        CAppManager::Instance()->PopApp();
        return;
    }

    LogData::Sorvane::CTutorialStart* start = new LogData::Sorvane::CTutorialStart(lesson->logId);
    CLogFile::Instance()->Append(*start);
    delete start;

    ClearPressedButtons();

    // The operands are checked before the lesson is built from the record. A failed check does not
    // stop the lesson from being entered; forceExit is told of it afterwards.
    const bool failed = CheckOperands(data);
    mLesson.reset(CreateLesson(data));
    mLesson->Enter();
    mLesson->forceExit(failed);
}

void CEnglishMathFactsTutorial::Update()
{
    if (mLesson) mLesson->Update();
}

void CEnglishMathFactsTutorial::Suspend()
{
    if (mLesson) mLesson->Suspend();
}

void CEnglishMathFactsTutorial::Resume()
{
    if (mLesson) mLesson->Resume();
}

void CEnglishMathFactsTutorial::Exit()
{
    // Logged without looking at mLesson, so an exit is recorded even if no lesson was made.
    LogData::Sorvane::CTutorialExit* exit = new LogData::Sorvane::CTutorialExit();
    CLogFile::Instance()->Append(*exit);
    delete exit;
    ClearPressedButtons();
    mLesson.reset();
}

extern "C" boost::shared_ptr<CAppInterface> CreateApp(void* data)
{
    tEnglishMathFactsTutorialData record;
    if (data) {
        // The copy lets the caller release its record as soon as CreateApp returns.
        record = *static_cast<const tEnglishMathFactsTutorialData*>(data);
    } else {
        // No start record: an invalid type, refused on Enter.
        std::puts("[MathFactsTutorial] CreateApp without a start record");
        record.type = -1;
        record.operand1 = record.operand2 = record.result = 0;
    }
    return boost::shared_ptr<CAppInterface>(new CEnglishMathFactsTutorial(record));
}

// Only for an object that no shared_ptr owns any more; the pointer CreateApp returns deletes its
// object itself.
extern "C" void DestroyApp(CAppInterface* app)
{
    delete app;
}
