// The lesson base: texts, layout, buttons and touches, quit and replay, and the step counter.
#include "EnglishMathFactsTutorial.h"
#include "GradeOneAddition.h"
#include "HostControl.h"
#include "KernelMPI.h"
#include "TutorialHost.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Opens the layout of the base to the tests.
class LayoutProbe : public CGradeOneAddition {
public:
    explicit LayoutProbe(const tEnglishMathFactsTutorialData& d) : CGradeOneAddition(d) {}
    using CMathFactsBase::mAnsOnes;
    using CMathFactsBase::mAnsStr;
    using CMathFactsBase::mOp1Ones;
    using CMathFactsBase::mOp1Str;
    using CMathFactsBase::mOp1Tens;
    using CMathFactsBase::mOperatorStr;
    using CMathFactsBase::mOp2Str;
    using CMathFactsBase::mWblank;
    using CMathFactsBase::mXans;
    using CMathFactsBase::mXop1;
};

// Opens the step counter, so that a test can put the lesson on a chosen step and can let a marker
// arrive between reading a step and advancing from it.
class StepProbe : public CGradeOneAddition {
public:
    explicit StepProbe(const tEnglishMathFactsTutorialData& d) : CGradeOneAddition(d) {}
    using CMathFactsBase::SetStep;
    using CMathFactsBase::ReadStep;
    using CMathFactsBase::AdvanceStep;
};

// The search goes on one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Returns the log from its first "stop" on, that token and any later stops included. An empty
// result means that nothing was stopped, which the border test uses as proof that no button acted.
std::vector<std::string> NarrationSinceStop()
{
    std::vector<std::string> tokens = NarrationTokens(host::SequencerLog());
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i] == "stop") return std::vector<std::string>(tokens.begin() + i, tokens.end());
    return {};
}

} // namespace

TEST(TutorialLessonBase, NumberWordsAndDecimalTexts)
{
    const char* words[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven",
                           "Eight", "Nine", "Ten", "Eleven", "Twelve", ""};
    // 0 and 13 lie just outside the named numbers One to Twelve and must give an empty text, as
    // 255 does below.
    for (int n = 0; n <= 13; ++n) EXPECT_EQ(CMathFactsBase::GetNumberString(n), words[n]) << n;
    EXPECT_EQ(CMathFactsBase::GetNumberString(255), "");
    EXPECT_EQ(CMathFactsBase::itoa(0), "0");
    EXPECT_EQ(CMathFactsBase::itoa(144), "144");
    EXPECT_EQ(CMathFactsBase::itoa(-5), "-5");
}

TEST(TutorialLessonBase, ButtonHitsAreStrictlyInside)
{
    // The edges are x 269 and 301 (269 + 32) and y 190 and 222 (190 + 32). Points on them miss,
    // while 270 and 300, one pixel inside, hit.
    const CTutorialButton quit{269, 190, 32, 32};
    const struct {
        int x, y;
        bool hit;
    } cases[] = {
        {285, 206, true}, {270, 191, true}, {300, 221, true},
        {269, 206, false}, {301, 206, false}, {285, 190, false}, {285, 222, false},
    };
    for (const auto& c : cases) EXPECT_EQ(quit.hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(TutorialLessonBase, LayoutDigitsBlankAndSpan)
{
    TestDevice device;
    UseTestDevice(device);
    LayoutProbe lesson(Record(0, 1, 1, 2));
    // The tens text is filled only for two-digit operands: "144" has the ones "4" but no tens. The
    // blank has one underscore for each digit of the answer, so 100 gives three.
    const struct {
        const char* op1;
        const char* ones;
        const char* tens;
        unsigned short answer;
        const char* blank;
        const char* answerOnes;
    } cases[] = {
        {"7", "7", "", 9, "_", "9"},
        {"47", "7", "4", 10, "__", "0"},
        {"10", "0", "1", 99, "__", "9"},
        {"144", "4", "", 100, "___", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op1);
        lesson.mOp1Str = c.op1;
        lesson.mOperatorStr = "+";
        lesson.mOp2Str = "3";
        lesson.ComputePositions(c.answer, 40);
        EXPECT_EQ(lesson.mOp1Ones, c.ones);
        EXPECT_EQ(lesson.mOp1Tens, c.tens);
        EXPECT_EQ(CMathFactsBase::mUnderscoreStr, c.blank);
        EXPECT_EQ(lesson.mAnsOnes, c.answerOnes);
        EXPECT_EQ(lesson.mAnsStr, CMathFactsBase::itoa(c.answer));
        // The line runs from margin + 20 to 300 - margin, up to the gaps' truncation.
        EXPECT_EQ(lesson.mXop1, 60);
        // With margin 40 the right limit is 300 - 40 = 260. The end may fall short of it by up to
        // 3 pixels, but never pass it.
        int end = lesson.mXans + lesson.mWblank;
        EXPECT_LE(end, 260);
        EXPECT_GT(end, 256);
    }
}

TEST(TutorialLessonBase, QuitAndReplayInOneFrameRunQuitThenReplay)
{
    TestDevice device;
    InProcessRun run(Record(0, 3, 4, 7), device);
    run.RunToMarker(1);
    host::PostButtons(0x220);
    // The buttons are released again before the frame runs, so the frame must act on a press that
    // is already over.
    host::PostButtons(0);
    run.Frame();
    EXPECT_TRUE(run.Popped());
    for (int i = 0; i < 30; ++i) run.Frame();
    std::vector<std::string> tokens = NarrationSinceStop();
    // Guards the begin() + 6 below. The first "stop" and its sound belong to quit, the second pair
    // to replay.
    ASSERT_GE(tokens.size(), 6u);
    EXPECT_EQ(JoinTokens(std::vector<std::string>(tokens.begin(), tokens.begin() + 6)),
              "stop L_ZEPT_TutInterrupt_6 stop L_ZEPT_TutStart_6 p400 p400");
}

TEST(TutorialLessonBase, ButtonSoundShowsThePressedButtonForASecondAndUnknownButtonsPlayNothing)
{
    TestDevice device;
    InProcessRun run(Record(0, 3, 4, 7), device);
    run.Frame();
    CMathFactsBase* lesson = static_cast<CEnglishMathFactsTutorial*>(run.App())->GetLesson();
    // Taken after the first frame, so that whatever the lesson has logged by then does not count
    // as sound of the calls below.
    size_t logSize = host::SequencerLog().size();
    uint32_t before = host::Now();
    lesson->PlayStandardTutorialSound("L_ZEPT_TutEnd_6.ogg", 3);
    EXPECT_EQ(host::Now(), before);
    EXPECT_EQ(host::SequencerLog().size(), logSize);

    // The call itself lets the second pass on the host's clock: no frame is run between the two
    // readings, and 20 ms of slack are allowed.
    lesson->PlayStandardTutorialSound("L_ZEPT_DeleteSfx_6.ogg", 1);
    EXPECT_GE(host::Now() - before, 1000u);
    EXPECT_LT(host::Now() - before, 1020u);
    EXPECT_EQ(JoinTokens(NarrationSinceStop()), "stop L_ZEPT_DeleteSfx_6");
}

TEST(TutorialLessonBase, TouchActsOncePerPressAndReplayIsTestedFirst)
{
    TestDevice device;
    InProcessRun run(Record(0, 3, 4, 7), device);
    run.Frame();
    testing::internal::CaptureStdout();
    // Pressed on replay, held while moving onto quit: replay only.
    host::PostTouch(1, 250, 34);
    // Touch y counts from the other end: 34 reaches the lesson as 240 - 34 = 206, as the output
    // checked at the end shows. (285, 34) is thus the middle of the quit button.
    host::PostTouch(1, 285, 34);
    run.Frame();
    // Still the same press, as no release was posted, so arriving on quit must not count as a new
    // one.
    host::PostTouch(1, 286, 35);
    run.Frame();
    EXPECT_FALSE(run.Popped());
    // Released, pressed again on quit: quit.
    host::PostTouch(0, 286, 35);
    // Release and new press reach the lesson in one frame; the release between them is what makes
    // this press count.
    host::PostTouch(1, 285, 34);
    run.Frame();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(run.Popped());
    EXPECT_EQ(Count(output, "*****replay button touched*****"), 1);
    EXPECT_EQ(Count(output, "*****quit button touched*****"), 1);
    EXPECT_NE(output.find("[CTutorialAppInterface] (250, 206)\n"), std::string::npos);
}

TEST(TutorialLessonBase, TouchOnAButtonBorderDoesNothing)
{
    TestDevice device;
    InProcessRun run(Record(0, 3, 4, 7), device);
    run.Frame();
    testing::internal::CaptureStdout();
    // The first four are the quit button's left, right, top and bottom edges; y 50 and 18 become
    // 190 and 222 once turned over.
    const int16_t misses[][2] = {{269, 34}, {301, 34}, {285, 50}, {285, 18}, {234, 34}};
    for (const auto& m : misses) {
        host::PostTouch(1, m[0], m[1]);
        host::PostTouch(0, m[0], m[1]);
        run.Frame();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(run.Popped());
    EXPECT_TRUE(NarrationSinceStop().empty());
}

TEST(TutorialLessonBase, TouchesWhileSuspendedAreNotSeen)
{
    TestDevice device;
    InProcessRun run(Record(0, 3, 4, 7), device);
    run.Frame();
    run.App()->Suspend();
    // The same point quits the lesson in the touch test above, so a run that is not popped shows
    // that the touch was dropped and not kept for after Resume.
    host::PostTouch(1, 285, 34);
    host::PostTouch(0, 285, 34);
    run.App()->Resume();
    run.Frame();
    EXPECT_FALSE(run.Popped());
}

TEST(TutorialLessonBase, TwoMarkersBetweenFramesLoseNoStep)
{
    TestDevice device;
    InProcessRun run(Record(0, 3, 4, 7), device);
    run.Frame();
    CMathFactsBase* lesson = static_cast<CEnglishMathFactsTutorial*>(run.App())->GetLesson();
    // The steps expected below are all counted from 0.
    ASSERT_EQ(lesson->GetStep(), 0);
    // Steps 1 and 3 both open before the lesson's next update.
    AudioCallback(lesson);
    // The first call moves step 0 to 1. This one finds step 1 not yet acted on and is held, since
    // moving on at once would skip that step's action.
    AudioCallback(lesson);
    run.App()->Update();     // acts on step 1, then lets the held marker open step 3
    // Acting on step 1 leads to 2, and the held marker then opens 3. A result of 2 would mean that
    // the second marker was lost.
    EXPECT_EQ(lesson->GetStep(), 3);
    run.App()->Update();     // acts on step 3
    EXPECT_EQ(lesson->GetStep(), 4);
    // A single marker between frames still advances at once.
    AudioCallback(lesson);
    EXPECT_EQ(lesson->GetStep(), 5);
}

TEST(TutorialLessonBase, AMarkerOnAStepWithoutActionMovesOnOnceTheStepWasSeen)
{
    // A step value that no action handles is held only until an update has seen it, so later
    // markers never wait for ever.
    TestDevice device;
    UseTestDevice(device);
    StepProbe lesson(Record(0, 3, 4, 7));
    lesson.Enter();
    lesson.SetStep(11);
    lesson.Update();                 // MF_1_1 has no step 11
    AudioCallback(&lesson);
    // The update has seen 11, so the marker moves the step on at once.
    EXPECT_EQ(lesson.GetStep(), 12);
    // Setting the step again makes it unseen, although an earlier update already saw the same
    // number.
    lesson.SetStep(11);
    AudioCallback(&lesson);          // held: no update has seen 11 yet
    EXPECT_EQ(lesson.GetStep(), 11);
    // This update sees 11 and then lets the held marker through, so no further marker is needed to
    // reach 12.
    lesson.Update();
    EXPECT_EQ(lesson.GetStep(), 12);
}

TEST(TutorialLessonBase, AMarkerFromAnotherThreadWhileAStepIsActedOnIsNotLost)
{
    TestDevice device;
    UseTestDevice(device);
    StepProbe lesson(Record(0, 3, 4, 7));
    lesson.Enter();
    lesson.SetStep(1);
    // Reading the step and advancing from it are done by hand here, in place of Update, so that
    // the marker falls exactly between them.
    const Tovrel::Ondra::S32 acted = lesson.ReadStep();
    ASSERT_EQ(acted, 1);
    // The sequencer's own thread reaches the next marker while the lesson draws step 1.
    std::thread([&lesson] { AudioCallback(&lesson); }).join();
    // The thread was joined, so its marker is already waiting. Advancing from 1 gives 2, and the
    // waiting marker makes it 3.
    lesson.AdvanceStep(acted);
    EXPECT_EQ(lesson.GetStep(), 3);
}
