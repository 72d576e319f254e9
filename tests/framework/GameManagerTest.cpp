// The game manager's phases and the services it brings up and releases.
#include "Base/MemPool.h"
#include "Base/singleton.h"
#include "BaseFramework/GameManager.h"
#include "BaseFramework/GameState.h"
#include "ConfigSystem/CameraConfig.h"
#include "Corvel/InputManager.h"
#include "FileSystem/Archive.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "RenderSystem/TextureManager.h"
#include "RenderSystem/XFontManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs GameManager one update at a time and compares the calls it makes on a state and its scene.
// LogState and LogScene append to the shared log, which Frames empties before each update and
// joins into one string, so a whole run is checked with a single comparison. The services tests
// instead look at the singletons, the pool and a counting archive before and after Initialize and
// Destroy.
std::vector<std::string> gLog;

class LogScene : public IScene {
public:
    void EnterScene() override { gLog.push_back("A.Enter"); }
    void Update(float) override { gLog.push_back("A.Update"); }
};

class LogState : public GameState {
public:
    // The count is how many ProcessTransition calls it takes until one returns true. It is used up
    // on the way, so a state object is good for one such run.
    explicit LogState(const char* name, int transitionFrames = 1)
        : mName(name), mTransitionFrames(transitionFrames) {}
    void EnterState() override
    {
        gLog.push_back(mName + ".EnterState");
        // This only queues the scene; its entry shows up in the log at the state's first Update.
        if (mPushOnEnter)
            PushScene(mPushOnEnter, eRA_UpdateAndRender);
    }
    void ExitState() override
    {
        gLog.push_back(mName + ".ExitState");
        // The base call takes the scenes off the stack, so leaving it out would keep them there.
        GameState::ExitState();
    }
    bool ProcessTransition() override
    {
        gLog.push_back(mName + ".ProcessTransition");
        // With 3 the calls return false, false, true; with the default of 1 the first call already
        // returns true.
        return --mTransitionFrames <= 0;
    }
    void Update(float dt) override
    {
        gLog.push_back(mName + ".Update");
        // Logged before the base call, which carries out queued scene requests and updates the
        // scenes, so scene entries follow the state's own.
        GameState::Update(dt);
    }

    std::string mName;
    int mTransitionFrames;
    IScene* mPushOnEnter = nullptr;
};

// Numbering starts at 1 in each call, not from the manager's first update. A frame in which
// nothing was called still leaves its number, so idle frames can be seen.
std::string Frames(GameManager& manager, int count)
{
    std::string out;
    for (int i = 1; i <= count; ++i) {
        gLog.clear();
        manager.Update(0.016f);
        out += "[" + std::to_string(i) + "]";
        for (const std::string& entry : gLog)
            out += " " + entry;
        if (i < count)
            out += " ";
    }
    return out;
}

TEST(GameManagerPhases, ALaunchedStateIsEnteredThenTransitionsThenRuns)
{
    GameManager manager;
    LogState state("S");
    LogScene scene;
    state.mPushOnEnter = &scene;
    EXPECT_EQ(manager.GetPhase(), GameManager::ePhase_Idle);
    EXPECT_EQ(manager.LaunchState(&state), 1);
    EXPECT_EQ(manager.GetPhase(), GameManager::ePhase_Launched);
    EXPECT_EQ(manager.GetCurrentState(), nullptr);   // entered on the next update

    // Entering, transition and first update each take a frame of their own. In frame 3 the queued
    // scene is both entered and updated.
    EXPECT_EQ(Frames(manager, 4),
              "[1] S.EnterState [2] S.ProcessTransition [3] S.Update A.Enter A.Update "
              "[4] S.Update A.Update");
    EXPECT_EQ(manager.GetCurrentState(), &state);
    EXPECT_TRUE(manager.needRender());
}

TEST(GameManagerPhases, TheTransitionRepeatsUntilItIsComplete)
{
    GameManager manager;
    LogState state("S", 3);
    manager.LaunchState(&state);
    EXPECT_EQ(Frames(manager, 5),
              "[1] S.EnterState [2] S.ProcessTransition [3] S.ProcessTransition "
              "[4] S.ProcessTransition [5] S.Update");
}

TEST(GameManagerPhases, ALaterLaunchExitsTheOldStateOnTheNextFrame)
{
    GameManager manager;
    LogState first("S");
    LogState second("T");
    manager.LaunchState(&first);
    // Three frames bring the first state through entry and transition to its first update; the
    // string is not needed.
    Frames(manager, 3);
    manager.LaunchState(&second);
    // The old state's exit and the new one's entry share one update, and the old state gets no
    // further Update.
    EXPECT_EQ(Frames(manager, 2), "[1] S.ExitState T.EnterState [2] T.ProcessTransition");
    gLog.clear();
    // Unlike a launch, this takes effect at once, without waiting for an update.
    manager.ExitState();
    EXPECT_EQ(gLog, std::vector<std::string>{"T.ExitState"});
    EXPECT_EQ(manager.GetCurrentState(), nullptr);
    EXPECT_FALSE(manager.needRender());
}

TEST(GameManagerPhases, IdleManagerDoesNothing)
{
    GameManager manager;
    EXPECT_EQ(Frames(manager, 1), "[1]");
    manager.Render();
    EXPECT_FALSE(manager.needRender());
    EXPECT_EQ(manager.GetExitCode(), 1);
    EXPECT_EQ(manager.IsGameFinished(), 0);
    manager.SetGameFinished(1);
    EXPECT_EQ(manager.IsGameFinished(), 1);
}

TEST(GameManagerDeathTest, MisuseIsFatal)
{
    GameManager manager;
    // Each death check runs its statement in a child process, so the manager here stays usable for
    // the next one. The patterns include the position in the message as well as the condition.
    EXPECT_DEATH(manager.LaunchState(nullptr),
                 "GeneralLibrary/Src/BaseFramework/GameManager.cpp:100: .*InState != 0");
    EXPECT_DEATH(manager.GetArchiver(),
                 "GeneralLibrary/Src/BaseFramework/GameManager.h:42: .*mArchiver");
    EXPECT_DEATH(manager.GetMediaCenter(),
                 "GeneralLibrary/Src/BaseFramework/GameManager.h:43: .*mMediaCenter");
}

// Destroy only counts, because the archive is a local of the test and must outlive the call.
class CountingArchive : public VuArchive {
public:
    void Destroy() override { ++mDestroyed; }
    int mDestroyed = 0;
};

// A game manager that holds an archive and a media store, as a game's own manager does.
class HoldingManager : public GameManager {
public:
    // The manager receives plain pointers, so both objects have to live until Destroy has run.
    void Hold(Archive* archive, MediaCenter* media)
    {
        mArchiver = archive;
        mMediaCenter = media;
    }
};

class GameManagerServices : public ::testing::Test {
protected:
    // Initialize takes the logging object from this pool, so the pool must exist first.
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override { MemPoolDestroy(); }
};

TEST_F(GameManagerServices, InitializeBringsUpTheSingletonsAndDestroyReleasesThem)
{
    HoldingManager manager;
    CountingArchive archive;
    MediaCenter media(&manager);
    manager.Hold(&archive, &media);

    EXPECT_EQ(manager.Initialize(), 0);   // no OpenGL: the font manager is not asked
    EXPECT_TRUE(Singleton<CameraConfig>::sExists());
    EXPECT_TRUE(Singleton<InputManager>::sExists());
    EXPECT_TRUE(Singleton<XFontManager>::sExists());
    EXPECT_TRUE(GLTextureManager::sExists());
    ASSERT_NE(manager.GetLogging(), nullptr);
    std::string place;
    ASSERT_TRUE(MemPoolFindRecord(manager.GetLogging(), &place));
    EXPECT_EQ(place, "GeneralLibrary/Src/BaseFramework/GameManager.cpp51");
    EXPECT_EQ(&manager.GetArchiver(), &archive);
    EXPECT_EQ(&manager.GetMediaCenter(), &media);

    manager.Destroy();
    // Exactly one call: a second release of the same archive would show here as 2.
    EXPECT_EQ(archive.mDestroyed, 1);
    EXPECT_EQ(manager.GetLogging(), nullptr);
    EXPECT_FALSE(Singleton<CameraConfig>::sExists());
    EXPECT_FALSE(Singleton<InputManager>::sExists());
    EXPECT_FALSE(Singleton<XFontManager>::sExists());
    EXPECT_FALSE(GLTextureManager::sExists());
    EXPECT_EQ(MemPoolRecordCount(), 0u);
}

TEST_F(GameManagerServices, InitializingTwiceIsFatal)
{
    GameManager manager;
    // The first call must succeed, since the fatal one depends on the singletons already being
    // there.
    manager.Initialize();
    EXPECT_DEATH(manager.Initialize(), "singleton.h:22: .*CameraConfig");
    // The fatal call happened in a child process, so this process still holds the first set;
    // releasing it keeps the next test from starting with leftovers.
    manager.Destroy();
}

} // namespace
