// Each lesson's screen at chosen narration markers and at the end of its script, against the
// reference pictures tests/reference/tutorial_<case>_m<marker>.png and tutorial_<case>_end.png.
#include "GradeTwoAdditionRegroup.h"
#include "HostControl.h"
#include "ScreenCompare.h"
#include "TutorialHost.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct ScreenCase {
    const char* name;
    tEnglishMathFactsTutorialData record;
    std::vector<int> markers;    // screens after the updates that act on these markers
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class TutorialScreens : public ::testing::TestWithParam<ScreenCase> {};

} // namespace

TEST_P(TutorialScreens, AtItsMarkersAndAtTheEnd)
{
    const ScreenCase& c = GetParam();
    CGradeTwoAdditionRegroup::sWaitTimer = -1;
    TestDevice device;
    InProcessRun run(c.record, device);
    for (int marker : c.markers) {
        ASSERT_TRUE(run.RunToMarker(marker)) << "marker " << marker;
        EXPECT_TRUE(MatchesReference(run.Screen(), 320, 240,
                                     std::string("tutorial_") + c.name + "_m" +
                                         std::to_string(marker) + ".png"));
    }
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_TRUE(MatchesReference(run.Screen(), 320, 240,
                                 std::string("tutorial_") + c.name + "_end.png"));
    // No clip of the script is missing from the resources.
    for (const std::string& token : NarrationTokens(host::SequencerLog()))
        EXPECT_NE(token[0], '!') << token;
    EXPECT_FALSE(run.Popped());
}

INSTANTIATE_TEST_SUITE_P(
    Tutorial, TutorialScreens,
    ::testing::Values(
        ScreenCase{"mf11", Record(0, 3, 4, 7), {1, 3}},
        ScreenCase{"mf11_zero", Record(0, 0, 0, 0), {}},
        ScreenCase{"mf12", Record(1, 13, 5, 8), {7, 10, 12}},
        ScreenCase{"mf12_ten", Record(1, 10, 10, 0), {7, 12}},
        ScreenCase{"mf21", Record(2, 47, 25, 72), {3, 8, 10}},
        ScreenCase{"mf21_wide", Record(2, 10, 89, 99), {3}},
        ScreenCase{"mf21_top", Record(2, 90, 89, 179), {3, 5, 7, 9}},
        ScreenCase{"mf21_close", Record(2, 31, 81, 112), {}},
        ScreenCase{"mf22", Record(3, 47, 5, 52), {3}},
        ScreenCase{"mf23", Record(4, 58, 23, 35), {13, 27}},
        ScreenCase{"mf24", Record(5, 43, 7, 36), {10, 14}},
        ScreenCase{"mf31", Record(6, 7, 3, 21), {6, 10}},
        ScreenCase{"mf31_one", Record(6, 1, 4, 4), {}},
        ScreenCase{"mf32", Record(7, 12, 9, 108), {2}},
        ScreenCase{"mf32_zero", Record(7, 5, 0, 0), {2}},
        ScreenCase{"mf41", Record(8, 12, 3, 4), {7}},
        ScreenCase{"mf41_one", Record(8, 7, 1, 7), {}},
        ScreenCase{"mf41_twelve", Record(8, 24, 2, 12), {16, 17}},
        ScreenCase{"mf42", Record(9, 42, 6, 7), {0, 3}},
        ScreenCase{"mf42_small", Record(9, 6, 6, 1), {}},
        // The largest records the lessons accept.
        ScreenCase{"mf32_top", Record(7, 11, 12, 132), {}},
        ScreenCase{"mf32_twelve", Record(7, 12, 12, 144), {}},
        ScreenCase{"mf41_top", Record(8, 25, 5, 5), {}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST(TutorialScreensReplay, CountingOnAfterAReplayKeepsItsFinishedWait)
{
    // The wait before the blocks of y is one timer for the whole program: a replay after the
    // blocks were drawn finds it at 0 and does not draw them again.
    CGradeTwoAdditionRegroup::sWaitTimer = -1;
    TestDevice device;
    InProcessRun run(Record(3, 47, 5, 52), device);
    ASSERT_TRUE(run.RunToMarker(2));
    for (int i = 0; i < 120 && CGradeTwoAdditionRegroup::sWaitTimer != 0; ++i) run.Frame();
    ASSERT_EQ(CGradeTwoAdditionRegroup::sWaitTimer, 0);
    host::PostButtons(0x200);
    host::PostButtons(0);
    run.Frame();
    host::ClearSequencerLog();
    ASSERT_TRUE(run.RunToMarker(3));
    EXPECT_TRUE(MatchesReference(run.Screen(), 320, 240, "tutorial_mf22_replayed_m3.png"));
    CGradeTwoAdditionRegroup::sWaitTimer = -1;
}

TEST(TutorialScreensThreadedMarkers, ALessonWhoseMarkersComeFromAThreadDrawsEveryStep)
{
    // As on a device whose sequencer calls back from its own thread: the lesson still acts on
    // every step and ends on the same screen.
    CGradeTwoAdditionRegroup::sWaitTimer = -1;
    host::SetSequencerMarkerThread(true);
    {
        TestDevice device;
        InProcessRun run(Record(2, 47, 25, 72), device);
        ASSERT_TRUE(run.RunToEnd());
        // Markers handed over at the narration's end may still be on their way.
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            run.Frame();
        }
        EXPECT_TRUE(MatchesReference(run.Screen(), 320, 240, "tutorial_mf21_end.png"));
    }
    host::SetSequencerMarkerThread(false);
}

TEST(TutorialScreensRefused, ASubtractionThatWouldSplitATenIsRefusedByMF23)
{
    // 47 - 19 needs a ten split (the regrouping lesson's work): the record is out of MF_2_3's
    // range, so the lesson leaves on its first update without drawing rods or removals.
    TestDevice device;
    testing::internal::CaptureStdout();
    InProcessRun run(Record(4, 47, 19, 28), device);
    for (int i = 0; i < 600 && !run.Popped(); ++i)
        run.Frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(run.Popped());
    EXPECT_NE(out.find("MF_2_3 was provided operands that are out of range: x=47,y=19"), std::string::npos) << out;
    EXPECT_TRUE(MatchesReference(run.Screen(), 320, 240, "tutorial_mf23_refused.png"));
}
