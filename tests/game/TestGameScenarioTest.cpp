// The test game run by the simulator from scripts: it enters, takes taps and keys, suspends
// and resumes, draws its scenes and pops itself; with the leak parameter the pool reports the
// left block by place and the run stops at the release.
#include "Devsim.h"
#include "ScreenCompare.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the built plug-in through the simulator and judges each run by its JSON record, its
// console output and the files it leaves behind. RunScript puts the arguments together and returns
// the result; after a run each test asserts hasRun before it reads the record. PrintsInOrder then
// checks the console, ExpectCleanPool the memory figures and IsLeakPlace the source place of a
// leaked block. The expected frames, positions and texts belong to the scripts, so a change to a
// script or to the game's printed lines has to be matched here.
const std::string kPlugin = std::string(BUILD_ROOT) + "/lib/libTestGame.so";
const std::string kScripts = std::string(PROJECT_ROOT) + "/tests/scenarios/testgame/";

// The output folder belongs to the caller, so its pictures and log can still be read after the
// run. Options in more go behind the fixed ones.
DevsimResult RunScript(const TempDir& out, const std::string& script,
                       const std::vector<std::string>& more = {})
{
    std::vector<std::string> args = {"--app", kPlugin, "--script", kScripts + script, "--out",
                                     out.path()};
    args.insert(args.end(), more.begin(), more.end());
    return RunDevsim(args);
}

// The lines appear in the output in this order (other lines may come between them).
::testing::AssertionResult PrintsInOrder(const std::string& output,
                                         const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        // The added newline ties a match to the end of a printed line but not to its start, so
        // "TitleStart" also matches a longer line that ends in it. Leading tabs in an expected
        // line demand at least that much indentation.
        size_t found = output.find(line + "\n", at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing (in this order) \"" << line << "\" in:\n" << output;
        // The next search starts behind this match, so a line listed twice, such as "[TestGame]
        // title: enter", must also be printed twice.
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

// "tests/game/TestGameManager.cpp" followed by the line number, as the pool records places.
bool IsLeakPlace(const std::string& place)
{
    const std::string file = "tests/game/TestGameManager.cpp";
    // A place equal to the bare file name is refused here, since the digit search below would find
    // nothing wrong with an empty rest.
    if (place.compare(0, file.size(), file) != 0 || place.size() == file.size())
        return false;
    // The digits follow the name directly: a place ending in ".cpp42" passes, one ending in
    // ".cpp:42" does not.
    return place.find_first_not_of("0123456789", file.size()) == std::string::npos;
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper; the
// calling test goes on.
void ExpectCleanPool(const KRT::Value& run)
{
    const KRT::Value& pool = run["pool"];
    ASSERT_TRUE(pool.isObject()) << run.toStyledString();
    // 0x200000 is 2097152 bytes, or 2 MiB. The peak must lie strictly between zero and this limit,
    // which also shows that the pool was used at all.
    EXPECT_EQ(pool["limit"].asInt64(), 0x200000);
    EXPECT_GT(pool["peak"].asInt64(), 0);
    EXPECT_LT(pool["peak"].asInt64(), 0x200000);
    EXPECT_EQ(pool["refused"].asInt(), 0);
    EXPECT_EQ(run["leaks"].size(), 0u);
    EXPECT_TRUE(run["stopped"].isNull());
}

TEST(TestGameScenario, PlaysThroughItsScenesAndPopsItselfOnBack)
{
    TempDir out;
    DevsimResult r = RunScript(out, "play.txt");
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const KRT::Value& run = r.run;
    EXPECT_EQ(run["result"].asString(), "ok");
    EXPECT_EQ(run["closedBy"].asString(), "app");
    // The run ends on the very frame in which the app pops itself, so both numbers are 36; they
    // move with the timing in play.txt.
    EXPECT_EQ(run["popFrame"].asInt(), 36);
    EXPECT_EQ(run["frames"].asInt(), 36);
    EXPECT_EQ(run["exitCause"].asInt(), 0);
    ExpectCleanPool(run);

    // The positions follow from the play scene's start at (150, 110): key right adds 10 to x and
    // gives (160, 110), key down adds 10 to y and gives (160, 120). Play is suspended before pause
    // is entered, and pause exits before play resumes. At the end the state prints its exit line
    // before its last scene does.
    EXPECT_TRUE(PrintsInOrder(r.output, {
        "[TestGame] Enter",
        "[TestGame] state: enter",
        "[TestGame] title: enter",
        "[TestGame] title: tap (160, 120)",
        "[TestGame] title: start",
        "[TestGame] title: exit",
        "[TestGame] play: enter",
        "BUTTON:4!",
        "BUTTON RIGHT!",
        "[TestGame] play: key right -> (160, 110)",
        "BUTTON:0!",
        "BUTTON DOWN!",
        "[TestGame] play: key down -> (160, 120)",
        "[TestGame] play: tap (60, 70)",
        "BUTTON:10!",
        "[TestGame] play: pause",
        "[TestGame] play: suspend",
        "[TestGame] pause: enter",
        "[TestGame] pause: resume play",
        "[TestGame] pause: exit",
        "[TestGame] play: resume",
        "[TestGame] suspend",
        "[TestGame] resume",
        "BUTTON:20!",
        "[TestGame] play: back to title",
        "[TestGame] play: exit",
        "[TestGame] title: enter",
        "[TestGame] title: back, game finished",
        "[TestGame] Exit",
        "[TestGame] exit code 0",
        "[TestGame] state: exit",
        "[TestGame] title: exit",
        "[TestGame] released",
    }));

    struct Shot {
        const char* name;
        const char* reference;
    };
    // Two references serve twice, so the player has to stand in the same place before and after
    // the pause, and the second title must look like the first.
    const Shot shots[] = {{"title", "testgame_title.png"},
                          {"play", "testgame_play.png"},
                          {"pause", "testgame_pause.png"},
                          {"resumed", "testgame_play.png"},        // the pause box is gone again
                          {"title_again", "testgame_title.png"}};
    for (const Shot& shot : shots)
        EXPECT_TRUE(MatchesReference(out.file(std::string(shot.name) + ".png"), shot.reference))
            << shot.name;
}

TEST(TestGameScenario, ClosedFromOutsideBeforeTheGameEnded)
{
    TempDir out;
    DevsimResult r = RunScript(out, "quit.txt");
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.run["result"].asString(), "ok");
    EXPECT_EQ(r.run["closedBy"].asString(), "quit");
    // The app did not pop itself in this run, so there is no pop frame, and the exit cause is 1
    // instead of the 0 of a run closed by the app.
    EXPECT_TRUE(r.run["popFrame"].isNull());
    EXPECT_EQ(r.run["exitCause"].asInt(), 1);
    ExpectCleanPool(r.run);
    // Closed while the game was still running: exit code 3.
    EXPECT_TRUE(PrintsInOrder(r.output, {"[TestGame] title: start", "[TestGame] Exit",
                                         "[TestGame] exit code 3", "[TestGame] play: exit"}));
}

TEST(TestGameScenario, TheLeakParameterIsReportedByPlaceAndStopsTheRelease)
{
    TempDir out;
    DevsimResult r = RunScript(out, "finish.txt", {"--params", kScripts + "leak.json"});
    ASSERT_TRUE(r.hasRun) << r.output;
    // The simulator's exit code is 1 although the game prints exit code 0 below: the game had
    // ended normally, and the abort came later, during the release.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const KRT::Value& run = r.run;
    EXPECT_EQ(run["result"].asString(), "stopped");
    EXPECT_EQ(run["popFrame"].asInt(), 4);
    EXPECT_EQ(run["stopped"]["signal"].asString(), "SIGABRT");
    EXPECT_EQ(run["stopped"]["during"].asString(), "release");
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(run["leaks"].size(), 1u) << run.toStyledString();
    std::string place = run["leaks"][0]["place"].asString();
    EXPECT_TRUE(IsLeakPlace(place)) << place;
    // The pool's own report: the block by address and place, then the stop.
    size_t report = r.output.find("MemPoolDestroy 0x");
    ASSERT_NE(report, std::string::npos) << r.output;
    // The expected text is built from the place in the JSON record, so record and console must
    // name the same place. The stop message has to follow directly on the line after it.
    EXPECT_NE(r.output.find(" allocated at " + place + "\nMemPoolDestroy MemPool not empty!\n",
                            report),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(PrintsInOrder(r.output, {"[TestGame] Enter (leaking one block on purpose)",
                                         "[TestGame] title: back, game finished",
                                         "[TestGame] exit code 0", "[TestGame] released"}));
}

// The game reads its res/CamCfg.xml and logs what its parameters say: the records land in the
// run's activity.log tagged with the log each went to, the echo lines on the console. The log's
// destructor closes nothing, so the run ends without exit records for the open scopes.
TEST(TestGameScenario, LogsThroughTheGameManagerAndReadsItsConfiguration)
{
    // One folder takes the run's output, the other holds its inputs: the device copy and the
    // parameter file.
    TempDir out, work;
    const std::string device = CopySampleDevice(work.file("device"));
    ASSERT_FALSE(device.empty());
    const std::string params = work.file("log.json");
    // Some calls come out of turn on purpose: GameStart "early" precedes TitleStart, and
    // ActivityStart "late" comes after the game area was left. Neither appears among the expected
    // records.
    ASSERT_TRUE(WriteText(params, R"({"log": [
        ["GameStart", "early"],
        ["TitleStart"],
        ["GameStart", "maths"],
        ["GameAreaStart", "sums"],
        ["ActivityStart", "add", "easy", "1"],
        ["CyoStart", "drawing", "2"],
        ["LevelUp", "2"],
        ["Question", 3, 7, "2+2", "5", 70000],
        ["Question", 1, 8, "3+3", "6", 70000],
        ["AchievementEarned", 12],
        ["GameAreaExit"],
        ["ActivityStart", "late", "m", "1"],
        ["GameAreaStart", "more"],
        ["Bogus"]
    ]})"));
    DevsimResult r = RunScript(out, "quit.txt", {"--params", params, "--device", device});
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ExpectCleanPool(r.run);

    // Answer type 3 is logged as wrong and type 1 as correct. The wrong answer's time keeps only
    // its low 16 bits, 70000 - 65536 = 4464, while the correct one stays 70000. The single
    // GameAreaExit call also closes what is open inside the area: first the Cyo scope with
    // "Unknown" values, then the activity with score 0 and reason 5.
    EXPECT_TRUE(PrintsInOrder(r.output, {
        "[TestGame] config greeting: Hello from CamCfg.xml",
        "[TestGame] config speed: 2.5",
        "[TestGame] config lives: 3",
        "[TestGame] config sound: on",
        "[TestGame] config archive data file: MicroMods.dat",
        "TitleStart",
        "\tGameStart id: maths",
        "\t\tGameAreaStart id: sums",
        "\t\t\tActivityStart activity: add mode: easy level: 1",
        "\t\t\t\tCyoStart id: drawing sublevel: 2",
        "\t\t\t\tLevelUp newLevel: 2",
        "\t\t\t\tWrongAnswerTimed questionID: 7 params: 2+2 answer: 5 time: 4464",
        "\t\t\t\tCorrectAnswerTimed questionID: 8 params: 3+3 answer: 6 time: 70000",
        "\tAchievementEarned id: 12",
        "\t\t\t\tCyoExit id: Unknown sublevel: Unknown",
        "\t\t\tActivityExit score: 0 reason: 5",
        "\t\tGameAreaExit",
        "\t\tGameAreaStart id: more",
        "[TestGame] unknown log call \"Bogus\"",
    }));

    std::vector<std::string> records;
    std::istringstream lines(ReadText(out.file("activity.log")));
    // Everything up to the first colon is cut off and so not compared. A line without a colon
    // stays whole, because npos + 1 wraps to 0.
    for (std::string line; std::getline(lines, line);) records.push_back(line.substr(line.find(':') + 1));
    const std::vector<std::string> expected = {
        "title TitleStart productID: 900 partNumber: TG-0001 version: 0.1.0 kind: 1",
        "title GameStart id: maths",
        "title GameAreaStart id: sums",
        "title ActivityStart activity: add mode: easy level: 1",
        "app CyoStart id: drawing sublevel: 2",
        "app LevelUp newLevel: 2",
        "app WrongAnswerTimed questionID: 7 params: 2+2 answer: 5 time: 4464",
        "app CorrectAnswerTimed questionID: 8 params: 3+3 answer: 6 time: 70000",
        "app CyoExit id: Unknown sublevel: Unknown",
        "title ActivityExit score: 0 reason: 5",
        "title GameAreaExit",
        "title GameAreaStart id: more",
    };
    EXPECT_EQ(expected, records);
    // The device path is joined without a separator, so it has to end in one. Both copies of the
    // log must be identical.
    EXPECT_EQ(ReadText(out.file("activity.log")), ReadText(device + "activity.log"));
    // Looks for the digits "12" anywhere in the profile; 12 is the number passed to
    // AchievementEarned.
    EXPECT_NE(ReadText(device + "Data/Player0/profile.json").find("12"), std::string::npos);
}

} // namespace
