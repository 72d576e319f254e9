// The application binding as the application manager drives it: the pool, the launch record,
// the working directory, the services, the listeners, frame time and the exit code.
#include "TestApp.h"

#include "Base/singleton.h"
#include "Corvel/InputManager.h"
#include "Devsim.h"

#include <AccelerometerMPI.h>
#include <AppManager.h>
#include <KRT/Value.h>
#include <OndraOpenGLConfig.h>

#include <HostControl.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

// While this is set, Enter fails at the button registration. It is global to the process, so
// TearDown clears it even after a test that stopped early.
extern bool gFailButtonRegistration;

namespace {

// Gives an empty string when getcwd fails, for example on a path that does not fit the buffer.
std::string Cwd()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// A device folder of its own with one title folder, so the binding has somewhere to go.
class WidgetInstanceTest : public ::testing::Test {
protected:
    // The test framework runs this once per suite, so the parameterised fixtures derived from this
    // class each get a fresh folder of their own.
    static void SetUpTestSuite()
    {
        sDevice = new TempDir();
        sRoot = sDevice->path();
        ASSERT_TRUE(WriteText(sDevice->file("device.json"), "{}\n"));
        sTitle = sDevice->file("title");
        ASSERT_EQ(mkdir(sTitle.c_str(), 0755), 0);
    }
    static void TearDownTestSuite()
    {
        delete sDevice;
        sDevice = nullptr;
    }
    void SetUp() override
    {
        host::DeviceOptions options;
        options.deviceDir = sRoot;
        options.titlePath = sTitle;
        options.appStem = "CoreTest";
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
        // The host's state outlives a test, so each test starts from the same accelerometer, exit
        // cause and pop count, whatever ran before it.
        host::SetAccelerometerPresent(true);
        host::SetExitCause(0);
        host::ResetAppManager();
        // Kept so that TearDown can go back even when a failed ASSERT leaves a test between Enter
        // and Exit, still inside the title folder.
        mStartDir = Cwd();
        host::AdvanceClock(1000);   // the clock is well past 0, as on a running device
    }
    void TearDown() override
    {
        host::SetAccelerometerPresent(true);
        host::SetExitCause(0);
        gFailButtonRegistration = false;
        VuWidgetInstance::SetIsUseOgl(0);
        EXPECT_EQ(chdir(mStartDir.c_str()), 0);
    }

    static TempDir* sDevice;
    static std::string sRoot;
    static std::string sTitle;
    std::string mStartDir;
};
TempDir* WidgetInstanceTest::sDevice = nullptr;
std::string WidgetInstanceTest::sRoot;
std::string WidgetInstanceTest::sTitle;

TEST_F(WidgetInstanceTest, OwnsThePoolForItsLifeAndSharesTheLaunchRecord)
{
    boost::shared_ptr<KRT::Value> params(new KRT::Value(KRT::objectValue));
    {
        // The launch argument is the address of a shared pointer, passed as void*, not the address
        // of the value itself.
        TestApp app(&params);
        EXPECT_NE(MemPoolHandle(), 0u);
        // One reference is the local one and the other is the app's own copy, so the record would
        // outlive the caller's pointer. The count is back to 1 after the app's scope ends.
        EXPECT_EQ(params.use_count(), 2);
        EXPECT_EQ(app.GetParams(), params.get());
        EXPECT_EQ(VuWidgetInstance::GetActiveInstance(), &app);
    }
    // The pool goes with the app object, not with Exit, which this test never calls. ~TestApp runs
    // before the base destructor, so the game manager is given back while the pool still exists.
    EXPECT_EQ(MemPoolHandle(), 0u);
    EXPECT_EQ(params.use_count(), 1);

    TestApp bare(nullptr);
    EXPECT_EQ(bare.GetParams(), nullptr);
}

TEST_F(WidgetInstanceTest, EnterMovesIntoTheTitleFolderUntilSuspendAndExit)
{
    TestApp app;
    std::string before = Cwd();
    char title[4096];
    // getcwd reports a path with its links resolved, so the expected folder has to be resolved too
    // before the strings can be compared.
    ASSERT_NE(realpath(sTitle.c_str(), title), nullptr);

    app.Enter();
    EXPECT_EQ(Cwd(), title);
    app.Suspend();
    EXPECT_EQ(Cwd(), before);
    app.Resume();
    EXPECT_EQ(Cwd(), title);
    app.Exit();
    EXPECT_EQ(Cwd(), before);
}

TEST_F(WidgetInstanceTest, ServicesLiveFromEnterToExitInTheirRecordedBlocks)
{
    TestApp app;
    app.Enter();
    struct Service {
        const void* object;
        const char* place;
    };
    // Each place is the source path with a number joined on without a separator, so these strings
    // must match the allocation records character for character.
    const Service services[] = {
        {gKernelMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp361"},
        {gPowerMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp362"},
        {gEventMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp363"},
        {gButtonMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp364"},
        {gDisplayMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp365"},
        {gAccelerometerMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp366"},
        {gVideoMPI, "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp367"},
    };
    for (const Service& s : services) {
        std::string place;
        // Without a record there is no place to compare, so a missing one stops the test and names
        // the service.
        ASSERT_TRUE(MemPoolFindRecord(s.object, &place)) << s.place;
        EXPECT_EQ(place, s.place);
    }
    app.Exit();
    EXPECT_EQ(gKernelMPI, nullptr);
    EXPECT_EQ(gPowerMPI, nullptr);
    EXPECT_EQ(gEventMPI, nullptr);
    EXPECT_EQ(gButtonMPI, nullptr);
    EXPECT_EQ(gDisplayMPI, nullptr);
    EXPECT_EQ(gAccelerometerMPI, nullptr);
    EXPECT_EQ(gVideoMPI, nullptr);
    // The app is still alive here, so its pool exists but is empty. The game manager has gone as
    // well, because OnPreExit deletes it during Exit.
    EXPECT_EQ(MemPoolRecordCount(), 0u);
}

TEST_F(WidgetInstanceTest, FramesGetTheMillisecondsSinceThePreviousUpdate)
{
    TestApp app;
    app.Enter();
    host::AdvanceClock(40);
    app.Update();
    host::AdvanceClock(16);
    app.Update();
    app.Update();
    // The third Update follows the second without any clock movement, so its frame is 0 ms long
    // and is still passed on.
    ASSERT_EQ(app.mFrames, (std::vector<unsigned>{40, 16, 0}));
    ASSERT_EQ(app.mGame->mDts.size(), 3u);
    // Frame receives whole milliseconds and the game manager receives seconds, so 40 becomes 0.04.
    EXPECT_EQ(app.mGame->mDts[0], 0.04f);
    EXPECT_EQ(app.mGame->mDts[1], 0.016f);

    // Time spent suspended is not frame time.
    app.Suspend();
    // Resume has to start the measurement again: otherwise the next frame would be 5020 ms long
    // instead of 20.
    host::AdvanceClock(5000);
    app.Resume();
    host::AdvanceClock(20);
    app.Update();
    EXPECT_EQ(app.mFrames.back(), 20u);
    app.Exit();
}

TEST_F(WidgetInstanceTest, TimerRunsFromASuccessfulEnter)
{
    TestApp app;
    EXPECT_TRUE(app.getTimer().isStopped());
    app.Enter();
    EXPECT_FALSE(app.getTimer().isStopped());
    host::AdvanceClock(250);
    EXPECT_FLOAT_EQ(app.getTimer().getElapsedTime(), 0.25f);
    // elapseTime is the clock's reading, not the 250 ms since Enter that the timer shows.
    EXPECT_EQ(VuWidgetInstance::elapseTime(), host::Now());
    app.Exit();
}

TEST_F(WidgetInstanceTest, AFinishedGamePopsTheAppOnEveryFrameUntilExit)
{
    TestApp app;
    app.Enter();
    app.Update();
    EXPECT_EQ(host::PopRequests(), 0);
    // The request is made again on each Update while the game is finished, so three updates give
    // three requests and not one.
    app.mGame->SetGameFinished(1);
    for (int i = 0; i < 3; ++i)
        app.Update();
    EXPECT_EQ(host::PopRequests(), 3);
    app.Exit();
}

TEST_F(WidgetInstanceTest, ExitDropsTheManagerAndActiveInstanceBeforeOnPreExit)
{
    TestApp app;
    app.Enter();
    app.Exit();
    // The field starts as the app itself, so null here shows both that OnPreExit ran and that the
    // active instance had already been dropped.
    EXPECT_EQ(app.mActiveAtPreExit, nullptr);
    EXPECT_EQ(app.mManagerAtPreExit, nullptr);
    EXPECT_EQ(VuWidgetInstance::GetActiveInstance(), nullptr);
}

// The listeners field is how many more listeners the host counts after Enter than before it.
struct AccelerometerCase {
    bool present;
    int listeners;
};

// The test framework finds this overload by the argument's type and prints the case in words
// instead of raw bytes.
void PrintTo(const AccelerometerCase& c, std::ostream* os)
{
    *os << (c.present ? "with accelerometer" : "without accelerometer");
}

class WidgetInstanceListeners : public WidgetInstanceTest,
                                public ::testing::WithParamInterface<AccelerometerCase> {};

TEST_P(WidgetInstanceListeners, RegisteredInEnterAndGoneAfterExit)
{
    // Presence is set before Enter because the listeners are registered there.
    host::SetAccelerometerPresent(GetParam().present);
    int before = host::ListenerCount();
    TestApp app;
    testing::internal::CaptureStdout();
    app.Enter();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(host::ListenerCount() - before, GetParam().listeners);
    EXPECT_EQ(out.find("Register gAccelerometerListener \n") != std::string::npos,
              GetParam().present);
    if (GetParam().present) {
        // A separate object reads back what Enter set, so the rate and mode are seen to hold
        // beyond the binding's own service object.
        Tovrel::Ondra::CAccelerometerMPI accelerometer;
        EXPECT_EQ(accelerometer.GetAccelerometerRate(), 3u);
        EXPECT_EQ(accelerometer.GetAccelerometerMode(), 3u);
    }
    app.Exit();
    EXPECT_EQ(host::ListenerCount(), before);
}

// The two counts differ by one, the accelerometer's own listener; the other three are registered
// either way.
INSTANTIATE_TEST_SUITE_P(Accelerometer, WidgetInstanceListeners,
                         ::testing::Values(AccelerometerCase{true, 4}, AccelerometerCase{false, 3}));

TEST_F(WidgetInstanceTest, ListenersFeedTheInputManager)
{
    TestApp app;
    app.Enter();
    InputManager& input = Singleton<InputManager>::sInstance();
    testing::internal::CaptureStdout();
    // 0x10 is bit 4 of the mask, so key 4 goes down, and the message shows the mask in
    // hexadecimal.
    host::PostButtons(0x10);
    host::PostTouch(1, 100, 50);
    host::PostOrientation(1);
    std::string out = testing::internal::GetCapturedStdout();
    // The comparison is exact, so the touch and orientation posts must print nothing.
    EXPECT_EQ(out, "BUTTON:10!\n");
    EXPECT_EQ(input.mKeyRaw[4], 1);
    EXPECT_EQ(input.mTouchRaw.x, 100);
    EXPECT_EQ(input.mTouchRaw.y, 50);
    EXPECT_EQ(input.mTouchRaw.down, 1);
    EXPECT_EQ(input.GetOrientation(), 1);
    EXPECT_TRUE(input.IsOrientationChanged());
    // The listeners only fill the raw fields. Update turns them into key and touch states, so the
    // just-pressed checks have to come after it.
    input.Update(0.0f);
    EXPECT_EQ(input.GetKeyState(4), eKS_JustPressed);
    EXPECT_EQ(input.GetTouchState(), eTS_JustPressed);
    // The inputs are released before Exit, while the listeners are still registered to receive
    // them.
    host::PostButtons(0);
    host::PostTouch(0, 100, 50);
    host::PostOrientation(0);
    app.Exit();
}

TEST_F(WidgetInstanceTest, AFailedRegistrationStillMeasuresTheFirstFrameFromEnter)
{
    gFailButtonRegistration = true;
    int before = host::ListenerCount();
    TestApp app;
    testing::internal::CaptureStdout();
    app.Enter();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("FAILURE to load button server!\n"), std::string::npos);
    EXPECT_EQ(out.find("Register gAccelerometerListener"), std::string::npos);   // stopped there
    // The timer starts only when Enter gets through every registration, but the frame measurement
    // starts regardless, as the 40 ms frame below shows.
    EXPECT_TRUE(app.getTimer().isStopped());

    host::AdvanceClock(40);
    app.Update();
    ASSERT_EQ(app.mFrames.size(), 1u);
    EXPECT_EQ(app.mFrames[0], 40u);   // not the whole time since the clock started

    // Exit after a partly completed Enter must still remove the listeners that were registered
    // before the failure and clear the services.
    app.Exit();
    EXPECT_EQ(host::ListenerCount(), before);
    EXPECT_EQ(gKernelMPI, nullptr);
}

TEST_F(WidgetInstanceTest, SettingANullGameManagerSaysSo)
{
    TestApp app;
    GameManager* game = app.GetGameManager();
    testing::internal::CaptureStdout();
    // Only the binding's pointer is cleared here. mGame still holds the manager, so ~TestApp can
    // delete it.
    app.SetGameManager(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gameManager is NULL\n");
    EXPECT_EQ(app.GetGameManager(), nullptr);
    app.SetGameManager(game);
}

struct ExitCodeCase {
    int cause;
    bool finished;
    const char* power;   // power states posted while running, in order
    int code;
};

void PrintTo(const ExitCodeCase& c, std::ostream* os)
{
    *os << "cause " << c.cause << (c.finished ? " finished" : " unfinished") << " power '"
        << c.power << "' -> " << c.code;
}

class ExitCodes : public WidgetInstanceTest, public ::testing::WithParamInterface<ExitCodeCase> {};

// Power states are posted after Enter, when the listener exists, one for each digit: "31" posts 3
// and then 1. The code is read from mExitCode because OnPreExit deletes the game manager that
// computed it before Exit returns.
TEST_P(ExitCodes, FromTheExitCauseTheGameAndThePower)
{
    const ExitCodeCase& c = GetParam();
    TestApp app;
    testing::internal::CaptureStdout();
    app.Enter();
    for (const char* p = c.power; *p; ++p)
        host::PostPower(static_cast<uint32_t>(*p - '0'));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("kPowerStateChanged!\n") != std::string::npos, *c.power != '\0');
    app.mGame->SetGameFinished(c.finished ? 1 : 0);
    host::SetExitCause(static_cast<uint8_t>(c.cause));
    app.Exit();
    EXPECT_EQ(app.mExitCode, c.code);
}

// Cause 0 gives 0 whether or not the game finished. Causes 1, 4 and 9 give 1 for a finished game
// and 3 for an unfinished one, while 2, 3 and 6 give 3 even when it finished. 255 is the largest
// value the cast to uint8_t can carry.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitCodes,
    ::testing::Values(ExitCodeCase{0, true, "", 0}, ExitCodeCase{0, false, "", 0},
                      ExitCodeCase{1, true, "", 1}, ExitCodeCase{1, false, "", 3},
                      ExitCodeCase{2, true, "", 3}, ExitCodeCase{3, true, "", 3},
                      ExitCodeCase{4, true, "", 1}, ExitCodeCase{4, false, "", 3},
                      ExitCodeCase{5, true, "", 1}, ExitCodeCase{6, true, "", 3},
                      ExitCodeCase{9, true, "", 1}, ExitCodeCase{9, false, "", 3},
                      ExitCodeCase{255, true, "", 1},
                      // power down forces 3; power back up clears it; other states leave it
                      ExitCodeCase{0, true, "3", 3}, ExitCodeCase{1, true, "3", 3},
                      ExitCodeCase{0, true, "31", 0}, ExitCodeCase{0, true, "32", 3},
                      ExitCodeCase{4, true, "2", 1}));

TEST_F(WidgetInstanceTest, ALeftBlockIsReportedByPlaceWhenTheAppIsDeleted)
{
    // The lambda runs in the death test's child process, so the block it leaves behind never
    // reaches this process's pool. The app is made with new so that its deletion, and with it the
    // pool's check, happens at a chosen point.
    auto leak = [] {
        fflush(stdout);
        dup2(2, 1);
        TestApp* app = new TestApp();
        MemPoolMalloc(64, "Widgets/Leaky/src/Scene.cpp", 321);
        delete app;
    };
    EXPECT_DEATH(leak(), "MemPoolDestroy 0x[0-9a-f]+ allocated at Widgets/Leaky/src/Scene.cpp321\n"
                         "MemPoolDestroy MemPool not empty!");
}

TEST_F(WidgetInstanceTest, OpenGLModeBringsUpAndClosesTheSurface)
{
    // The test owns the configuration and destroys it only after Exit has closed the surface that
    // uses it.
    OndraOpenGLConfig* config = CreateOndraOpenGLConfig();
    ASSERT_NE(nullptr, config) << "no EGL on this machine";
    VuWidgetInstance::SetIsUseOgl(1);
    TestApp app;
    app.SetOndraOpenGLConfig(config);
    testing::internal::CaptureStdout();
    app.Enter();
    app.Update();
    app.Exit();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[OndraOpenGL create]\n"), std::string::npos);
    EXPECT_NE(out.find("[CloseOndraOpenGL]\n"), std::string::npos);
    VuWidgetInstance::SetIsUseOgl(0);
    DestroyOndraOpenGLConfig(config);
}

TEST_F(WidgetInstanceTest, OpenGLModeWithoutAConfigurationIsFatal)
{
    TestApp app;
    // Called directly on an app that was given no configuration, so the assertion is reached
    // without going through Enter.
    EXPECT_DEATH(app.InitOndraOpenGL(), "mOpenGLConfig != 0");
}

} // namespace
