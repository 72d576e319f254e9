// The OpenGL test game through devsim --opengl: its screens against reference pictures, its
// lines, and a pool without leaks at exit.
#include "Devsim.h"
#include "ScreenCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kPlugin = std::string(BUILD_ROOT) + "/lib/libGLTestGame.so";
const std::string kTitle = std::string(PROJECT_ROOT) + "/tests/glgame/title/";
const std::string kScripts = std::string(PROJECT_ROOT) + "/tests/scenarios/glgame/";

// Gives the run its own device copy in the test's temporary folder, so the shared sample stays
// unchanged. The checks are EXPECT because gtest's ASSERT macros return without a value and don't
// compile in a function with a result; a failed copy is therefore recorded and the run still goes
// on.
DevsimResult RunGame(const TempDir& dir, const std::vector<std::string>& more)
{
    const std::string device = CopySampleDevice(dir.file("device"));
    EXPECT_FALSE(device.empty());
    EXPECT_TRUE(SetDeviceTitle(device, "GLTestGame", kTitle, "GLTestGame"));
    std::vector<std::string> args = {"--app", kPlugin, "--device", device, "--out", dir.file("out"),
                                     "--script", kScripts + "play.txt"};
    args.insert(args.end(), more.begin(), more.end());
    return RunDevsim(args);
}

TEST(GLGameScenario, DrawsFontsSpritesAndBatchesThroughTheOpenGLMode)
{
    TempDir dir;
    DevsimResult r = RunGame(dir, {"--opengl"});
    // Stops here when there is no run record, because the checks below read its fields.
    ASSERT_TRUE(r.hasRun) << r.output;
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_EQ("ok", r.run["result"].asString());
    EXPECT_EQ("app", r.run["closedBy"].asString());
    EXPECT_EQ(0u, r.run["leaks"].size()) << r.output;
    EXPECT_TRUE(r.run["stopped"].isNull()) << r.output;
    // Each text is searched from the start of the output, so the order of the lines is not
    // checked. The "finished after" entry has no line end, which leaves the rest of that line
    // free.
    for (const char* line : {"[OndraOpenGL create]\n", "[GLGame] fonts registered: 4\n",
                             "[GLGame] package entries: 2\n", "[GLGame] back: finished after",
                             "[GLGame] textures cached: 4\n", "[CloseOndraOpenGL]\n",
                             "[GLGame] released\n"})
        EXPECT_NE(std::string::npos, r.output.find(line)) << line << " in\n" << r.output;
    // Unblended quads are exact; the blended twin is modulated, not blended, so exact too.
    EXPECT_TRUE(MatchesReference(dir.file("out/start.png"), "glgame/start.png"));
    EXPECT_TRUE(MatchesReference(dir.file("out/walking.png"), "glgame/walking.png"));
}

TEST(GLGameScenario, WithoutTheOpenGLModeTheGameStopsWithAMessage)
{
    TempDir dir;
    DevsimResult r = RunGame(dir, {});
    // The same call without --opengl must fail with a nonzero exit code, and the output must hold
    // both the advice and the failed condition.
    EXPECT_NE(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("run devsim with --opengl")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("mOpenGLConfig != 0")) << r.output;
}

} // namespace
