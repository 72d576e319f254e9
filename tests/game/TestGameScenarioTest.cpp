// The test game run by the simulator from scripts: it enters, takes taps and keys, suspends
// and resumes, draws its scenes and pops itself; with the leak parameter the pool reports the
// left block by place and the run stops at the release.
#include "Devsim.h"
#include "ScreenCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kPlugin = std::string(BUILD_ROOT) + "/lib/libTestGame.so";
const std::string kScripts = std::string(PROJECT_ROOT) + "/tests/scenarios/testgame/";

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
        size_t found = output.find(line + "\n", at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing (in this order) \"" << line << "\" in:\n" << output;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

// "tests/game/TestGameManager.cpp" followed by the line number, as the pool records places.
bool IsLeakPlace(const std::string& place)
{
    const std::string file = "tests/game/TestGameManager.cpp";
    if (place.compare(0, file.size(), file) != 0 || place.size() == file.size())
        return false;
    return place.find_first_not_of("0123456789", file.size()) == std::string::npos;
}

void ExpectCleanPool(const KRT::Value& run)
{
    const KRT::Value& pool = run["pool"];
    ASSERT_TRUE(pool.isObject()) << run.toStyledString();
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
    EXPECT_EQ(run["popFrame"].asInt(), 36);
    EXPECT_EQ(run["frames"].asInt(), 36);
    EXPECT_EQ(run["exitCause"].asInt(), 0);
    ExpectCleanPool(run);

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
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const KRT::Value& run = r.run;
    EXPECT_EQ(run["result"].asString(), "stopped");
    EXPECT_EQ(run["popFrame"].asInt(), 4);
    EXPECT_EQ(run["stopped"]["signal"].asString(), "SIGABRT");
    EXPECT_EQ(run["stopped"]["during"].asString(), "release");
    ASSERT_EQ(run["leaks"].size(), 1u) << run.toStyledString();
    std::string place = run["leaks"][0]["place"].asString();
    EXPECT_TRUE(IsLeakPlace(place)) << place;
    // The pool's own report: the block by address and place, then the stop.
    size_t report = r.output.find("MemPoolDestroy 0x");
    ASSERT_NE(report, std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" allocated at " + place + "\nMemPoolDestroy MemPool not empty!\n",
                            report),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(PrintsInOrder(r.output, {"[TestGame] Enter (leaking one block on purpose)",
                                         "[TestGame] title: back, game finished",
                                         "[TestGame] exit code 0", "[TestGame] released"}));
}

} // namespace
