// The application object: lesson choice, start and exit records, refused starts, buttons.
#include "EnglishMathFactsTutorial.h"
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
#include "HostControl.h"
#include "KeyboardManager.h"
#include "TutorialHost.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>
#include <climits>
#include <typeinfo>

namespace {

// A line with no space keeps its full text: find gives npos, and npos + 1 wraps to 0, so substr
// starts at the beginning.
std::vector<std::string> RecordTexts()
{
    // The activity lines without their clock times.
    std::vector<std::string> texts;
    for (const std::string& line : host::ActivityRecords()) texts.push_back(line.substr(line.find(' ') + 1));
    return texts;
}

// Looks for a whole token in the sequencer log as it stands at the moment of the call, so a clip
// whose name merely contains the text does not count.
bool NarrationHas(const std::string& token)
{
    for (const std::string& t : NarrationTokens(host::SequencerLog()))
        if (t == token) return true;
    return false;
}

} // namespace

TEST(TutorialApp, EachTypeCreatesItsLessonAndWritesItsStartRecord)
{
    TestDevice device;
    // Type 1 has two lessons: 10 - 10 goes to CGradeTwoSubRegroup while 10 - 9 stays with
    // CGradeOneSub, and both log MF_1_2. The last entry has type 0, yet its text selects the
    // lesson of type 4.
    const struct {
        tEnglishMathFactsTutorialData record;
        // A type_info cannot be copied, so the table holds references; the objects behind typeid
        // last as long as the program.
        const std::type_info& lesson;
        const char* logId;
    } cases[] = {
        {Record(0, 3, 4, 7), typeid(CGradeOneAddition), "MF_1_1"},
        {Record(1, 13, 5, 8), typeid(CGradeOneSub), "MF_1_2"},
        {Record(1, 10, 10, 0), typeid(CGradeTwoSubRegroup), "MF_1_2"},
        {Record(1, 10, 9, 1), typeid(CGradeOneSub), "MF_1_2"},
        {Record(2, 47, 25, 72), typeid(CGradeTwoAddition), "MF_2_1"},
        {Record(3, 47, 5, 52), typeid(CGradeTwoAdditionRegroup), "MF_2_2"},
        {Record(4, 58, 23, 35), typeid(CGradeTwoSub), "MF_2_3"},
        {Record(5, 43, 7, 36), typeid(CGradeTwoSubRegroup), "MF_2_4"},
        {Record(6, 7, 3, 21), typeid(CGradeThreeSimpleMult), "MF_3_1"},
        {Record(7, 12, 9, 108), typeid(CGradeThreeMult), "MF_3_2"},
        {Record(8, 12, 3, 4), typeid(CGradeFourSimpleDiv), "MF_4_1"},
        {Record(9, 42, 6, 7), typeid(CGradeFourDiv), "MF_4_2"},
        // The parameter text names the lesson.
        {Record(0, 0, 0, 0, "type=MF.2.3&operand1=47&operand2=15"), typeid(CGradeTwoSub), "MF_2_3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logId);
        InProcessRun run(c.record, device);
        auto* app = static_cast<CEnglishMathFactsTutorial*>(run.App());
        // The test must stop here on null, because typeid on a dereferenced null pointer throws
        // instead of reporting a failed check.
        ASSERT_NE(app->GetLesson(), nullptr);
        EXPECT_EQ(typeid(*app->GetLesson()), c.lesson);
        EXPECT_FALSE(run.Popped());
        // One frame is enough to show that the lesson accepts its operands, since a lesson that
        // refuses them pops on its first update.
        run.Frame();
        EXPECT_FALSE(run.Popped());
        // The exit record is written on closing, so the two-line list can be compared only after
        // this. The exact match also needs the log to hold nothing from earlier passes of the
        // loop.
        run.Close();
        EXPECT_EQ(RecordTexts(),
                  (std::vector<std::string>{std::string("TutorialStart id: ") + c.logId, "TutorialExit"}));
    }
}

TEST(TutorialApp, RefusedStartsPopWithoutALessonAndStillWriteTheExitRecord)
{
    TestDevice device;
    // The last two entries carry the valid type 0 and are refused all the same: once there is a
    // parameter text, it must name a known type, and the number in the record is no fallback.
    const struct {
        tEnglishMathFactsTutorialData record;
        std::string output;
    } cases[] = {
        {Record(12, 1, 1, 2),
         "\n*************\nTutorial Error\n*************\nNot a valid level\n\n"},
        {Record(-1, 1, 1, 2),
         "\n*************\nTutorial Error\n*************\nNot a valid level\n\n"},
        {Record(0, 1, 1, 2, "type=MF.5.1"), "[384] Bad MathFacts type ID MF.5.1\n"},
        {Record(0, 1, 1, 2, "operand1=3&operand2=4"), "[384] MIssing MathFacts type ID\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // The messages are printed while the run is being constructed, so the capture has to begin
        // before it.
        testing::internal::CaptureStdout();
        InProcessRun run(c.record, device);
        std::string output = testing::internal::GetCapturedStdout();
        auto* app = static_cast<CEnglishMathFactsTutorial*>(run.App());
        EXPECT_EQ(app->GetLesson(), nullptr);
        EXPECT_TRUE(run.Popped());
        EXPECT_EQ(output, c.output);
        EXPECT_TRUE(RecordTexts().empty());
        // Update, Suspend and Resume do nothing without a lesson.
        app->Update();
        app->Suspend();
        app->Resume();
        EXPECT_TRUE(host::SequencerLog().empty());
        run.Close();
        EXPECT_EQ(RecordTexts(), std::vector<std::string>{"TutorialExit"});
    }
}

TEST(TutorialApp, OperandsThatFailTheCheckStillEnterTheLessonThenQuitOnTheFirstUpdate)
{
    TestDevice device;
    testing::internal::CaptureStdout();
    // The text replaces the zero type and operands of the record, and tutorialId serves as the key
    // here where other cases use type. 12 / 5 is not whole, which is reported during the start,
    // one step before the pop.
    InProcessRun run(Record(0, 0, 0, 0, "tutorialId=MF.4.1&operand1=12&operand2=5"), device);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("MF_4_1 result is not a whole value: x=12,y=5\n\n"), std::string::npos);
    auto* app = static_cast<CEnglishMathFactsTutorial*>(run.App());
    ASSERT_NE(app->GetLesson(), nullptr);
    EXPECT_EQ(typeid(*app->GetLesson()), typeid(CGradeFourSimpleDiv));
    EXPECT_FALSE(run.Popped());
    run.Frame();
    EXPECT_TRUE(run.Popped());
    EXPECT_TRUE(NarrationHas("L_ZEPT_TutInterrupt_6"));
    // The run is still open, so there is a start record and no exit record yet.
    EXPECT_EQ(RecordTexts(), std::vector<std::string>{"TutorialStart id: MF_4_1"});
}

TEST(TutorialApp, RefusedOperandsQueueABoundedScript)
{
    // The count-on lessons loop over x or the result; a record far out of range must still
    // queue no more than the lesson can show.
    TestDevice device;
    // The third record has valid operands, 24 / 2, and a wrong result of 2000000000, so it tests a
    // loop bound taken from the result. INT_MIN is included because its negation does not fit in
    // an int.
    const tEnglishMathFactsTutorialData records[] = {
        Record(6, 2000000000, 3, 0), Record(8, 2000000000, 2, 1000000000),
        Record(8, 24, 2, 2000000000), Record(7, -2000000000, 2000000000, 5),
        Record(9, 2000000000, -7, -2000000000), Record(6, INT_MIN, 3, 0),
    };
    for (const auto& r : records) {
        testing::internal::CaptureStdout();
        InProcessRun run(r, device);
        testing::internal::GetCapturedStdout();
        // Refused records quit on their own; the valid one with a huge result by its key.
        host::PostButtons(0x20);
        // Press and release both come before the frame. The lesson still sees the key because a
        // press stays latched after the button is up.
        host::PostButtons(0);
        run.Frame();
        EXPECT_TRUE(run.Popped());
        // The quit's stop dropped what was left of the script.
        int dropped = -1;
        // Only the first stop line counts. " stop " is six characters long, so at + 6 is where the
        // number of dropped items begins.
        for (const std::string& line : host::SequencerLog()) {
            size_t at = line.find(" stop ");
            if (at != std::string::npos && dropped < 0) dropped = std::stoi(line.substr(at + 6));
        }
        // The value is still -1 if no stop was logged, so this also proves that the quit stopped
        // the sequencer.
        EXPECT_GE(dropped, 0);
        EXPECT_LT(dropped, 150) << "type " << r.type;
    }
}

TEST(TutorialApp, EnterAndExitClearThePressedButtons)
{
    TestDevice device;
    if (!KeyboardManager::keyManager) KeyboardManager::keyManager = new KeyboardManager();
    host::PostButtons(0x200);
    host::PostButtons(0);
    // Without a latched press to start from, the check after the start would pass without showing
    // anything.
    ASSERT_EQ(host::LatchedButtons(), 0x200u);
    InProcessRun run(Record(0, 3, 4, 7), device);
    EXPECT_EQ(host::LatchedButtons(), 0u);
    // No frame runs between this press and Close, so no update can take the press first and the
    // clearing must come from closing.
    host::PostButtons(0x10);
    host::PostButtons(0);
    run.Close();
    EXPECT_EQ(host::LatchedButtons(), 0u);
}

TEST(TutorialApp, DestroyAppDeletesTheObjectAndIgnoresNull)
{
    DestroyApp(nullptr);
    tEnglishMathFactsTutorialData record = Record(0, 1, 2, 3);
    boost::shared_ptr<CAppInterface> app = CreateApp(&record);
    ASSERT_TRUE(app);
    // The manager either drops its pointer or calls DestroyApp; here a raw object is destroyed.
    CEnglishMathFactsTutorial* raw = new CEnglishMathFactsTutorial(record);
    // DestroyApp takes ownership of the raw object, so it must not be used or deleted after this
    // call. The shared pointer above releases its own object.
    DestroyApp(raw);
}
