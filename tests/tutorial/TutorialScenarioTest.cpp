// The plug-in run in the simulator: each lesson's narration, activity records, sound and final
// screen; quit and replay by key and by touch; suspend and resume; refused starts.
#include "ScreenCompare.h"
#include "TutorialTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Everything here is copied out of the result and the log files, so it stays usable after the
// output directory is gone.
struct DevsimRun {
    DevsimResult result;
    std::vector<std::string> narration;
    std::vector<std::string> activity;    // the activity lines without their times
    std::vector<std::string> audioStarts; // the clips audio.log started, by stem
};

// Runs the plug-in with a start record ("TYPE OP1 OP2 RESULT [PARAMS]") and an optional script.
DevsimRun RunTutorial(const TempDir& out, const std::string& record, int frames,
                      const std::string& script = "", const std::string& locale = "en-us")
{
    // The device must outlive RunDevsim, which is given its path. The locale is set here and not
    // through an argument, and it decides which wording of the clips the lesson plays.
    TestDevice device(locale);
    std::vector<std::string> args = {"--app", TutorialPlugin(), "--device", device.path(),
                                     "--tutorial", record, "--out", out.path(),
                                     "--frames", std::to_string(frames)};
    // With an empty script the option is left out altogether, and the lesson runs without any
    // input.
    if (!script.empty()) {
        WriteText(out.file("script.txt"), script);
        args.push_back("--script");
        args.push_back(out.file("script.txt"));
    }
    DevsimRun run;
    run.result = RunDevsim(args);
    // The logs can be read only now, after RunDevsim has returned. The sequencer log goes through
    // the same NarrationTokens as in the tests that run in process, so both kinds of test use the
    // same token names.
    run.narration = NarrationTokens(SplitLines(ReadText(out.file("sequencer.log"))));
    for (const std::string& line : SplitLines(ReadText(out.file("activity.log"))))
        run.activity.push_back(line.substr(line.find(' ') + 1));
    // An audio line has four fields separated by spaces: time, kind, id and path. A line too short
    // to have a kind leaves it empty and is skipped with the other kinds.
    for (const std::string& line : SplitLines(ReadText(out.file("audio.log")))) {
        std::istringstream in(line);
        std::string ms, kind, id, path;
        in >> ms >> kind >> id >> path;
        if (kind != "start") continue;
        // The path is wrapped in a made-up sequencer line so that NarrationTokens shortens it
        // exactly as it does for the narration. The two lists can then be compared directly; a
        // path that gives no token is kept whole, so it shows up as a difference.
        std::vector<std::string> tokens = NarrationTokens({"0 clip " + path});
        run.audioStarts.push_back(tokens.empty() ? path : tokens[0]);
    }
    return run;
}

// Keeps what should be heard and drops markers, stops and pauses. Pauses are recognised by their
// first letter alone, which works because clip tokens begin with "L_" or "#". For example,
// "L_ZEPT_TutStart_6 p400 M #3" gives the two clips L_ZEPT_TutStart_6 and #3.
std::vector<std::string> Clips(const std::vector<std::string>& narration)
{
    std::vector<std::string> clips;
    for (const std::string& t : narration)
        if (t != "M" && t != "stop" && t[0] != 'p') clips.push_back(t);
    return clips;
}

// The full activity log of a run whose lesson was entered, whether it ended by itself, by a quit
// or by the frame limit: one start and one exit. A comparison with it also fails on a second start
// record.
std::vector<std::string> Activity(const char* id)
{
    return {std::string("TutorialStart id: ") + id, "TutorialExit"};
}

struct LessonCase {
    // An empty name means that the case has no reference picture and checks the logs alone.
    const char* name;       // the reference tutorial_<name>_end.png
    const char* record;
    // The same record can need different clips in another locale: 12 / 3 uses L_NA_CountByThrees_1
    // in en-us and L_NA_CountInThrees_1 in en-gb.
    const char* locale;
    const char* logId;
    // Must be long enough for the whole narration to play, because the run ends at this count and
    // both the full script and the final picture are checked. When a narration grows, this may
    // have to grow with it.
    int frames;
    // A repeat is written out before comparing, so "(L_ZEPT_DeleteSfx_6 M p800)*3" stands for nine
    // tokens. In 13 - 5 the delete sound comes three times, then the alert, then twice more: 3 + 2
    // = 5, the number taken away.
    const char* narration;
};

// GoogleTest finds this by argument lookup and uses it in its messages instead of dumping the
// bytes of the struct. For a case without a name it prints nothing, and the record in the test's
// own name tells which case it was.
void PrintTo(const LessonCase& c, std::ostream* os) { *os << c.name; }

class TutorialLessons : public ::testing::TestWithParam<LessonCase> {};

} // namespace

// The checks go from the run as a whole to its details: first that the simulator succeeded, then
// the order of the script, then the records and the sound, and last the picture left on the
// screen.
TEST_P(TutorialLessons, NarrationRecordsSoundAndFinalScreen)
{
    const LessonCase& c = GetParam();
    TempDir out;
    DevsimRun run = RunTutorial(out, c.record, c.frames, "", c.locale);
    // The logs mean little after a failed run, so the test stops here and shows the simulator's
    // output.
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(run.result.run["result"].asString(), "ok");
    // A lesson does not leave by itself when its script ends. Being closed by the frame limit
    // shows that it was still running and had not quit early over its operands.
    EXPECT_EQ(run.result.run["closedBy"].asString(), "frames");
    // Both sides are joined into one string, so a failure shows the two scripts whole and the
    // first difference is easy to find.
    EXPECT_EQ(JoinTokens(run.narration), JoinTokens(ExpandNarration(c.narration)));
    EXPECT_EQ(run.activity, Activity(c.logId));
    // Ties the two logs together: the clips named in the narration must be the ones that the audio
    // side started, in the same order and with none missing or doubled.
    EXPECT_EQ(run.audioStarts, Clips(run.narration));
    // Tests for the terminating zero, which is the first character of an empty name.
    if (c.name[0]) {
        EXPECT_TRUE(MatchesReference(out.file("final.png"),
                                     std::string("tutorial_") + c.name + "_end.png"));
    }
}

// Narrations: clips by file name ("#n" for the number clip of n), "pN" pauses, "M" markers,
// "( ... )*n" repeats.
INSTANTIATE_TEST_SUITE_P(
    Tutorial, TutorialLessons,
    ::testing::Values(
        LessonCase{"mf11", "0 3 4 7", "en-us", "MF_1_1", 800,
                   "L_ZEPT_TutStart_6 p400 p400 L_NA_AddTheTwoNumbers_3 p450 M #3 p200 M "
                   "L_NA_Plus_2 p200 M #4 p300 M L_NA_Equals_2 p800 M "
                   "L_NA_CountAllOfBlcksTFndAnswr_3 p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf11_zero", "0 0 0 0", "en-us", "MF_1_1", 600,
                   "L_ZEPT_TutStart_6 p400 p400 M #0 p200 M L_NA_Plus_2 p200 M #0 p300 M "
                   "L_NA_Equals_2 p550 M #0 p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf12", "1 13 5 8", "en-us", "MF_1_2", 1400,
                   "L_ZEPT_TutStart_6 p400 L_NA_StartWithTheNumber_1 p50 #13 M p1100 M #13 M "
                   "p200 L_NA_Minus_2 M p200 #5 M p600 M p400 (L_ZEPT_DeleteSfx_6 M p800)*3 "
                   "L_ZEPT_AlertSfx_6 M p800 (L_ZEPT_DeleteSfx_6 M p800)*2 M p200 M "
                   "L_NA_Equals_3 p800 M p800 M p300 L_NA_CountRmnngBlcksTFndAnswr_3 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"", "1 7 0 7", "en-gb", "MF_1_2", 900,
                   "L_ZEPT_TutStart_6 p400 L_NA_StartWithTheNumber_1 p50 #7 M p1100 M #7 M "
                   "p200 L_NA_TakeAway_2 M p200 #0 M p600 M p400 M p200 M L_NA_Equals_3 p800 M "
                   "p800 M p300 L_NA_CountRmnngBlcksTFndAnswr_3 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf12_ten", "1 10 10 0", "en-us", "MF_1_2", 1500,
                   "L_ZEPT_TutStart_6 p400 L_NA_StartWithTheNumber_1 p50 M #10 p500 M p600 "
                   "L_NA_From_1 p50 M #10 p600 M p200 L_NA_TakeAway_2 M p100 #10 p600 M p600 "
                   "L_ZEPT_AlertSfx_6 M p800 (L_ZEPT_DeleteSfx_6 M p800)*10 M "
                   "L_NA_HowManyBlocksAreLeft_4 p400 L_NA_CountThemToFindTheAnswer_3 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"mf21", "2 47 25 72", "en-us", "MF_2_1", 1500,
                   "L_ZEPT_TutStart_6 p400 M #47 p200 M L_NA_Plus_2 p200 M #25 p400 M p300 "
                   "L_NA_ToFindTheAnswer_1 p100 L_NA_AddThNmbrsInThOnsPlc_3 M p1500 M p300 "
                   "L_NA_PutThatNumberHere_3 p200 M L_ZEPT_TutEmphasis_6 p1000 M p1200 "
                   "L_NA_NowAddThNmbrsInThTnsPlc_3 M p1500 M p200 L_NA_PutThtNmbrHrTGtThAnswr_3 "
                   "p200 M L_ZEPT_TutEmphasis_6 p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf22", "3 47 5 52", "en-us", "MF_2_2", 600,
                   "L_ZEPT_TutStart_6 p400 L_NA_From_1 M p50 #47 M p600 L_NA_CountFiveMore_3 M "
                   "p400 L_NA_ThisIsYourAnswer_3 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"", "3 80 9 89", "en-us", "MF_2_2", 600,
                   "L_ZEPT_TutStart_6 p400 L_NA_From_1 M p50 #80 M p600 L_NA_CountNineMore_3 M "
                   "p400 L_NA_ThisIsYourAnswer_3 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf23", "4 58 23 35", "en-us", "MF_2_3", 3100,
                   "L_ZEPT_TutStart_6 p400 M L_NA_StartWithTheNumber_1 p50 #58 M p1100 M "
                   "L_NA_ToFindTheAnswer_1 p70 L_NA_SubtractNmbrsOnsPlc_3 M p800 L_NA_From_1 "
                   "p50 M #8 p600 M L_NA_TakeAway_2 p100 #3 M p1100 M p10 "
                   "(L_ZEPT_DeleteSfx_6 M p800)*3 M p200 M p900 M "
                   "L_NA_CountRmnngBlcksOnsPlc_3 p1100 M L_NA_PutThatNumberHere_3 p100 "
                   "L_ZEPT_TutEmphasis_6 M p800 M p800 M p600 M L_NA_NowSbtrctNmbrsTnsPlc_3 M "
                   "p400 L_NA_From_1 p50 M #5 p25 L_NA_Tens_3 p1000 M p200 L_NA_TakeAway_2 p80 "
                   "#2 p25 L_NA_Tens_3 p1000 M p400 (L_ZEPT_DeleteSfx_6 M p800)*2 M p200 M "
                   "p800 M L_NA_CountRmnngBlcksTnsPlc_3 p1000 M p1200 M "
                   "L_NA_ThatNmbrGsHrTCmpltAnswr_3 p800 M L_ZEPT_TutEmphasis_6 p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"", "4 45 3 42", "en-us", "MF_2_3", 3100,
                   "L_ZEPT_TutStart_6 p400 M L_NA_StartWithTheNumber_1 p50 #45 M p1100 M "
                   "L_NA_ToFindTheAnswer_1 p70 L_NA_SubtractNmbrsOnsPlc_3 M p800 L_NA_From_1 "
                   "p50 M #5 p600 M L_NA_TakeAway_2 p100 #3 M p1100 M p10 "
                   "(L_ZEPT_DeleteSfx_6 M p800)*3 M p200 M p900 M "
                   "L_NA_CountRmnngBlcksOnsPlc_3 p1100 M L_NA_PutThatNumberHere_3 p100 "
                   "L_ZEPT_TutEmphasis_6 M p800 M p800 M p600 M L_NA_NowSbtrctNmbrsTnsPlc_3 M "
                   "p400 L_NA_From_1 p50 M #4 p25 L_NA_Tens_3 p1000 M p200 L_NA_TakeAway_2 p80 "
                   "#0 p25 L_NA_Tens_3 p1000 M p400 M p200 M "
                   "p800 M L_NA_CountRmnngBlcksTnsPlc_3 p1000 M p1200 M "
                   "L_NA_ThatNmbrGsHrTCmpltAnswr_3 p800 M L_ZEPT_TutEmphasis_6 p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"mf24", "5 43 7 36", "en-us", "MF_2_4", 1600,
                   "L_ZEPT_TutStart_6 p400 L_NA_StartWithTheNumber_1 p50 M #43 p500 M p600 "
                   "L_NA_From_1 p50 M #43 p600 M p200 L_NA_TakeAway_2 M p100 #7 p600 M p600 "
                   "(L_ZEPT_DeleteSfx_6 M p800)*3 L_ZEPT_AlertSfx_6 M p800 "
                   "(L_ZEPT_DeleteSfx_6 M p800)*4 M L_NA_HowManyBlocksAreLeft_4 p400 "
                   "L_NA_CountThemToFindTheAnswer_3 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf31", "6 7 3 21", "en-us", "MF_3_1", 1400,
                   "L_ZEPT_TutStart_6 p400 M #7 p200 M L_NA_Times_2 p200 M #3 p200 M p150 "
                   "L_NA_Means_2 p50 #7 p50 L_NA_GroupsOf_2 p30 #3 p450 L_NA_CountByThrees_3 "
                   "p500 M #3 p500 M #6 p500 M #9 p500 M #12 p500 M #15 p500 M #18 p1000 M p200 "
                   "L_NA_ContinuePttrnTFndAnswr_3 p200 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"", "6 2 6 12", "en-gb", "MF_3_1", 1000,
                   "L_ZEPT_TutStart_6 p400 M #2 p200 M L_NA_Times_2 p200 M #6 p200 M p150 "
                   "L_NA_Means_2 p50 #2 p50 L_NA_GroupsOf_2 p30 #6 p450 L_NA_CountInSixes_3 "
                   "p500 M #6 p1000 M p200 L_NA_ContinuePttrnTFndAnswr_3 p200 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"mf31_one", "6 1 4 4", "en-us", "MF_3_1", 800,
                   "L_ZEPT_TutStart_6 p400 M #1 p200 M L_NA_Times_2 p200 M #4 p200 M p150 "
                   "L_NA_Means_2 p50 #1 p50 L_NA_GroupOf_2 p30 #4 p450 "
                   "L_NA_WhenYMltplyAnyNmbrByOnYr_3 p200 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf32", "7 12 9 108", "en-us", "MF_3_2", 1300,
                   "L_ZEPT_TutStart_6 p400 L_NA_LetsStartHere_3 p1100 M #10 p200 L_NA_Times_2 "
                   "p200 #9 p200 L_NA_Equals_2 p200 #90 p300 M #11 p200 L_NA_Times_2 p200 #9 "
                   "p200 L_NA_Equals_2 p200 #99 p300 M p600 L_NA_ContinuePttrnTFndAnswr_3 p1000 "
                   "M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"", "7 11 12 132", "en-us", "MF_3_2", 1300,
                   "L_ZEPT_TutStart_6 p400 L_NA_LetsStartHere_3 p1100 M #9 p200 L_NA_Times_2 "
                   "p200 #12 p200 L_NA_Equals_2 p200 #100 p10 #8 p300 M #10 p200 L_NA_Times_2 "
                   "p200 #12 p200 L_NA_Equals_2 p200 #120 p300 M p600 "
                   "L_NA_ContinuePttrnTFndAnswr_3 p1000 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf32_zero", "7 5 0 0", "en-us", "MF_3_2", 700,
                   "L_ZEPT_TutStart_6 p400 L_NA_AnyNmbrMltpldByZrIsZr_3 p250 M #5 p200 M "
                   "L_NA_Times_2 p200 M #0 p200 M L_NA_Equals_2 p300 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"", "7 1 0 0", "en-us", "MF_3_2", 800,
                   "L_ZEPT_TutStart_6 p400 L_NA_WhenYMltplyAnyNmbrByOnYr_3 p250 M #1 p200 M "
                   "L_NA_Times_2 p200 M #0 p200 M L_NA_Equals_2 p300 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf41", "8 12 3 4", "en-us", "MF_4_1", 1400,
                   "L_ZEPT_TutStart_6 p400 L_NA_Divide_1 p50 M #12 p50 M L_NA_IntoGroupsOf_2 "
                   "p30 M #3 p150 M p550 L_NA_CountByThrees_1 L_NA_ToFndHwMnyGrpsThrAr_3 "
                   "p500 M #3 p500 M #6 p500 M #9 p500 M #12 p1100 M #12 p200 M "
                   "L_NA_DividedBy_2 p200 M #3 p200 M L_NA_EqualsHowManyGroups_4 p200 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"", "8 12 3 4", "en-gb", "MF_4_1", 1400,
                   "L_ZEPT_TutStart_6 p400 L_NA_Divide_1 p50 M #12 p50 M L_NA_IntoGroupsOf_2 "
                   "p30 M #3 p150 M p550 L_NA_CountInThrees_1 L_NA_ToFndHwMnyGrpsThrAr_3 "
                   "p500 M #3 p500 M #6 p500 M #9 p500 M #12 p1100 M #12 p200 M "
                   "L_NA_DividedBy_2 p200 M #3 p200 M L_NA_EqualsHowManyGroups_4 p200 M p250 "
                   "L_ZEPT_TutEnd_6"},
        // Twelve groups: the example steps fill 9 to 31 and the marker after them gives 33.
        LessonCase{"mf41_twelve", "8 24 2 12", "en-us", "MF_4_1", 2100,
                   "L_ZEPT_TutStart_6 p400 L_NA_Divide_1 p50 M #24 p50 M L_NA_IntoGroupsOf_2 "
                   "p30 M #2 p150 M p550 L_NA_CountByTwos_1 L_NA_ToFndHwMnyGrpsThrAr_3 "
                   "p500 M #2 p500 M #4 p500 M #6 p500 M #8 p500 M #10 p500 M #12 p500 M #14 "
                   "p500 M #16 p500 M #18 p500 M #20 p500 M #22 p500 M #24 p1100 M #24 p200 M "
                   "L_NA_DividedBy_2 p200 M #2 p200 M L_NA_EqualsHowManyGroups_4 p200 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"mf41_one", "8 7 1 7", "en-us", "MF_4_1", 800,
                   "L_ZEPT_TutStart_6 p400 L_NA_WhenYDvdAnyNmbrByOnYrAns_3 p250 M #7 p200 M "
                   "L_NA_DividedBy_2 p200 M #1 p200 M L_NA_Equals_2 p300 M p250 L_ZEPT_TutEnd_6"},
        LessonCase{"mf42", "9 42 6 7", "en-us", "MF_4_2", 1700,
                   "L_ZEPT_TutStart_6 p400 L_NA_HowManySixesAreIn_1 p50 #42 M p500 #5 p200 "
                   "L_NA_Times_2 p200 #6 p200 L_NA_Equals_2 p200 #30 M p500 #6 p200 "
                   "L_NA_Times_2 p200 #6 p200 L_NA_Equals_2 p200 #36 M p500 #7 p200 "
                   "L_NA_Times_2 p200 #6 p200 L_NA_Equals_2 p200 #42 M p1000 M #42 p200 M "
                   "L_NA_DividedBy_2 p200 M #6 p200 M L_NA_EqualsWhat_4 p10 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"mf42_small", "9 6 6 1", "en-us", "MF_4_2", 1300,
                   "L_ZEPT_TutStart_6 p400 L_NA_HowManySixesAreIn_1 p50 #6 M p500 M p500 #0 "
                   "p200 L_NA_Times_2 p200 #6 p200 L_NA_Equals_2 p200 #0 M p500 #1 p200 "
                   "L_NA_Times_2 p200 #6 p200 L_NA_Equals_2 p200 #6 M p1000 M #6 p200 M "
                   "L_NA_DividedBy_2 p200 M #6 p200 M L_NA_EqualsWhat_4 p10 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"", "9 26 13 2", "en-us", "MF_4_2", 1300,
                   "L_ZEPT_TutStart_6 p400 L_NA_HowManysAreIn_1 p50 #26 M p500 M p500 #1 "
                   "p200 L_NA_Times_2 p200 #13 p200 L_NA_Equals_2 p200 #13 M p500 #2 p200 "
                   "L_NA_Times_2 p200 #13 p200 L_NA_Equals_2 p200 #26 M p1000 M #26 p200 M "
                   "L_NA_DividedBy_2 p200 M #13 p200 M L_NA_EqualsWhat_4 p10 M p250 "
                   "L_ZEPT_TutEnd_6"},
        LessonCase{"", "9 9 1 9", "en-us", "MF_4_2", 800,
                   "L_ZEPT_TutStart_6 p400 L_NA_WhenYDvdAnyNmbrByOnYrAns_3 p250 M #9 p200 M "
                   "L_NA_DividedBy_2 p200 M #1 p200 M L_NA_EqualsWhat_4 p10 M p250 "
                   "L_ZEPT_TutEnd_6"}),
    [](const ::testing::TestParamInfo<LessonCase>& info) {
        // The name is built from the record because several cases have an empty name and test
        // names must be unique. "0 3 4 7" with en-us becomes "type0_3_4_7_en_us".
        std::string name = std::string("type") + info.param.record;
        // Needed to keep cases apart that share a record, such as "8 12 3 4", which is run in
        // en-us and in en-gb.
        name += std::string("_") + info.param.locale;
        // GoogleTest accepts only letters, digits and underscores here, so the spaces and the
        // hyphen must go. The cast matters because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---- quit, replay, suspend -------------------------------------------------------------------

namespace {
// The same record as the mf11 case, which lets the tests below reuse its picture
// tutorial_mf11_end.png.
const char* const kAddition = "0 3 4 7";
// Has to match the narration of the mf11 case token for token; if that lesson's script changes,
// both texts must change.
const char* const kAdditionScript =
    "L_ZEPT_TutStart_6 p400 p400 L_NA_AddTheTwoNumbers_3 p450 M #3 p200 M L_NA_Plus_2 p200 M "
    "#4 p300 M L_NA_Equals_2 p800 M L_NA_CountAllOfBlcksTFndAnswr_3 p250 L_ZEPT_TutEnd_6";

// The narration from its first stop on.
std::vector<std::string> FromStop(const std::vector<std::string>& narration)
{
    // The stop itself is kept as the first token, so the tests can check what directly follows it.
    // What played before it depends on the frame of the input and is left out of the comparison.
    for (size_t i = 0; i < narration.size(); ++i)
        if (narration[i] == "stop") return std::vector<std::string>(narration.begin() + i, narration.end());
    // Without a stop the result is empty, which cannot match the texts expected below, so an input
    // that was ignored makes the test fail.
    return {};
}
} // namespace

TEST(TutorialControls, QuitByKeyOrTouchPlaysTheInterruptSoundAndEnds)
{
    // The back key and a tap at (285, 34) must lead to exactly the same outcome, so both go
    // through the same checks.
    const struct {
        const char* script;
    } cases[] = {{"@120 key back\n"}, {"@120 tap 285 34\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir out;
        DevsimRun run = RunTutorial(out, kAddition, 600, c.script);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        EXPECT_EQ(run.result.run["closedBy"].asString(), "app");
        // The lesson leaves in the very frame in which the input arrives and does not wait for the
        // interrupt sound to finish.
        EXPECT_EQ(run.result.run["popFrame"].asInt(), 120);
        // Nothing else may follow the stop: the rest of the script is dropped and not played after
        // the interrupt sound.
        EXPECT_EQ(JoinTokens(FromStop(run.narration)), "stop L_ZEPT_TutInterrupt_6");
        EXPECT_EQ(run.activity, Activity("MF_1_1"));
        // This holds for a script that was cut short because the narration lists the items that
        // were reached, not those that were merely queued.
        EXPECT_EQ(run.audioStarts, Clips(run.narration));
    }
}

TEST(TutorialControls, ReplayByKeyOrTouchStartsTheScriptAgain)
{
    std::vector<std::string> again = ExpandNarration(kAdditionScript);
    again.erase(again.begin());   // the button's start clip stands for the script's first clip
    const struct {
        const char* script;
    } cases[] = {{"@200 key help\n"}, {"@200 tap 250 34\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir out;
        // The replay begins at frame 200 and the mf11 case allows 800 frames for the full script,
        // which makes 1000.
        DevsimRun run = RunTutorial(out, kAddition, 1000, c.script);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        EXPECT_EQ(run.result.run["closedBy"].asString(), "frames");
        // The pop frame is null when the application never asked to leave, so a replay must not be
        // taken for a quit.
        EXPECT_TRUE(run.result.run["popFrame"].isNull());
        // The stop comes first, then the start clip, then the script from its first pause on. A
        // second start clip would appear here if the replay queued the whole script.
        EXPECT_EQ(JoinTokens(FromStop(run.narration)),
                  "stop L_ZEPT_TutStart_6 " + JoinTokens(again));
        // The picture is the one of an undisturbed run, so nothing drawn before the replay may
        // remain on the screen.
        EXPECT_TRUE(MatchesReference(out.file("final.png"), "tutorial_mf11_end.png"));
        // A replay belongs to the same visit: it writes neither an exit nor a second start record.
        EXPECT_EQ(run.activity, Activity("MF_1_1"));
    }
}

TEST(TutorialControls, PressOnReplayMovedOntoQuitReplaysOnlyUntilReleased)
{
    TempDir out;
    // The press begins on replay at (250, 34), slides to quit at (285, 34) and is released there
    // at frame 110. A new press goes down on quit at frame 300.
    DevsimRun run = RunTutorial(out, kAddition, 600,
                                "@100 down 250 34\n@101 move 285 34\n@103 move 286 35\n"
                                "@110 up 286 35\n@300 down 285 34\n@301 up 285 34\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    // Frame 300 rules out the slide at 101 and the release at 110 as causes of the quit. It also
    // shows that a button acts when it is pressed, not at the release in frame 301.
    EXPECT_EQ(run.result.run["popFrame"].asInt(), 300);
    const std::string& output = run.result.output;
    // The first and the last place of the message agree only if it is not printed twice, so
    // holding or moving the press must not trigger another replay.
    EXPECT_EQ(output.find("*****replay button touched*****"),
              output.rfind("*****replay button touched*****"));
    EXPECT_NE(output.find("*****quit button touched*****"), std::string::npos);
}

TEST(TutorialControls, TouchesOnAButtonsBorderDoNothing)
{
    TempDir out;
    // The first three taps are each 16 pixels from (285, 34), the point the other tests use for
    // quit: 285 - 16 = 269, 285 + 16 = 301 and 34 + 16 = 50. The last is 16 pixels right of the
    // replay point, 250 + 16 = 266.
    DevsimRun run = RunTutorial(out, kAddition, 800,
                                "@100 tap 269 34\n@110 tap 301 34\n@120 tap 285 50\n"
                                "@130 tap 266 34\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(run.result.run["closedBy"].asString(), "frames");
    // The full script without a stop rules out both buttons at once, since either of them would
    // stop the narration first.
    EXPECT_EQ(JoinTokens(run.narration), JoinTokens(ExpandNarration(kAdditionScript)));
}

TEST(TutorialControls, SuspendKeepsTheScreenAndTheNarrationAndResumeCatchesUp)
{
    // Suspended from frame 60 to 400: the narration plays on, the screen keeps what it showed,
    // and after the resume the lesson draws every step it missed.
    TempDir out;
    // The first picture is taken one frame before the suspend and the second 240 frames after it.
    // The 800 frames of an undisturbed run are still enough, because the narration does not wait
    // for the resume.
    DevsimRun run = RunTutorial(out, kAddition, 800,
                                "@59 shot before\n@60 suspend\n@300 shot suspended\n"
                                "@400 resume\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(JoinTokens(run.narration), JoinTokens(ExpandNarration(kAdditionScript)));
    // Compares two pictures of the same run, so no stored reference is needed for the suspended
    // screen.
    EXPECT_TRUE(MatchesReference(out.file("suspended.png"), out.file("before.png")));
    // The markers passed while suspended must not be lost, or the steps that belong to them would
    // be missing from this picture.
    EXPECT_TRUE(MatchesReference(out.file("final.png"), "tutorial_mf11_end.png"));
}

// There are two ways to be refused. Operands that fail the check still enter a lesson, which quits
// on its first update, while an unknown type never gets a lesson and leaves during the start. The
// pop frame, the narration and the records tell the two apart.
TEST(TutorialControls, RefusedStartsEndFromEnterOrTheFirstUpdate)
{
    {
        TempDir out;
        DevsimRun run = RunTutorial(out, "8 12 5 0", 300);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        // Frame 1 and not 0: the start itself goes through, and the pop comes from the first
        // update.
        EXPECT_EQ(run.result.run["popFrame"].asInt(), 1);
        EXPECT_NE(run.result.output.find("MF_4_1 result is not a whole value: x=12,y=5"),
                  std::string::npos);
        // The start clip was already playing when the lesson quit, so it comes before the stop.
        EXPECT_EQ(JoinTokens(run.narration), "L_ZEPT_TutStart_6 stop L_ZEPT_TutInterrupt_6");
        EXPECT_EQ(run.activity, Activity("MF_4_1"));
    }
    // A parameter text goes into the record as a fifth field after the result. Type 12 needs no
    // text to be refused.
    for (const char* record : {"0 1 1 2 type=MF.5.1", "12 1 1 2", "0 1 1 2 operand1=3&operand2=4"}) {
        SCOPED_TRACE(record);
        // A fresh directory for each record keeps the logs of the previous run from being read as
        // those of this one.
        TempDir out;
        DevsimRun run = RunTutorial(out, record, 300);
        // A refused start is a normal end for the simulator, so the exit code is still 0.
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        EXPECT_EQ(run.result.run["closedBy"].asString(), "app");
        EXPECT_EQ(run.result.run["popFrame"].asInt(), 0);
        EXPECT_TRUE(run.narration.empty());
        // With no lesson there is no start record, but the exit record is still written when the
        // application is closed.
        EXPECT_EQ(run.activity, std::vector<std::string>{"TutorialExit"});
    }
}
