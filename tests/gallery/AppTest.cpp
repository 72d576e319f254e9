// The application object and the widget manager, run in-process.
#include "AppFixture.h"

#include "Canvas/CanvasLayer.h"
#include "Sound/AudioDevice.h"
#include "StateTree/GalleryState.h"
#include "WidgetManager.h"

#include "Base/MemPool.h"

#include <HostControl.h>

namespace {

// Checks the application from launch to release: what a launch record selects, how the widget
// manager advances and caches layers, how suspended time is left out of frame time, when OpenGL is
// switched, and what remains in the pool. The tests drive the application through AppFixture's
// calls and read the widget manager singleton between frames. Checks of the final OpenGL switch
// and the pool come after Release, since the end of the application is what they test.
TEST_F(AppFixture, NullLaunchRecordListsNothingAndWritesNoAnswer)
{
    Create("");
    EXPECT_EQ(GetTheApp()->GetParams(), nullptr);
    app->Enter();
    Frames(3);
    GalleryState* state = WidgetManager::sInstance().GetGalleryState();
    EXPECT_TRUE(state->mContentList.empty());
    EXPECT_EQ(state->GetCurrentTickScene(), state->GetScene(eGS_EmptyPopUp));
    Release();
}

TEST_F(AppFixture, InitializeBringsUpTheServicesAndLaunchesTheState)
{
    WriteTestPhotos(Photos(), 3);
    Create("{\"gallerymode\": 0}");
    app->Enter();
    WidgetManager& manager = WidgetManager::sInstance();
    // Enter alone leaves the manager in phase 1 with the gallery state as the next state. Each of
    // the two frames below moves it on by one phase, to 2 and then 3.
    EXPECT_EQ(manager.GetPhase(), 1);
    EXPECT_EQ(manager.GetNextState(), manager.GetGalleryState());
    EXPECT_EQ(AudioDevice::sInstance()->getMusicVolume(), 100);
    EXPECT_EQ(AudioDevice::sInstance()->getVoiceVolume(), 100);
    Frames(1);
    EXPECT_EQ(manager.GetPhase(), 2);
    Frames(1);
    EXPECT_EQ(manager.GetPhase(), 3);
    Release();
}

TEST_F(AppFixture, LayersAreCachedByType)
{
    WriteTestPhotos(Photos(), 3);
    Create("{}");
    app->Enter();
    Frames(3);
    WidgetManager& manager = WidgetManager::sInstance();
    GalleryState* state = manager.GetGalleryState();
    // Three frames have already made the menu layer, so this request must return that one.
    CanvasLayer* menu = manager.CreateCanvasLayer(eCLT_RGBA, 0, 0, 320, 240);
    EXPECT_EQ(menu, state->mCanvasMenuLayer);
    EXPECT_EQ(manager.CreateCanvasLayer(eCLT_RGBA, 10, 10, 100, 100), menu);
    // The second request's 100 by 100 size had no effect: the cached layer keeps its width of 320.
    EXPECT_EQ(menu->GetWidth(), 320);

    manager.DestroyCanvasLayer(eCLT_YUV);   // none: nothing happens
    CanvasLayer* yuv = manager.CreateCanvasLayer(eCLT_YUV, 0, 0, 320, 240);
    ASSERT_NE(yuv, nullptr);
    manager.DestroyCanvasLayer(eCLT_YUV);
    EXPECT_EQ(manager.GetCanvasLayer(eCLT_YUV), nullptr);
    // The new layer is checked only for existence, as its address may equal the destroyed one's.
    EXPECT_NE(manager.CreateCanvasLayer(eCLT_YUV, 0, 0, 320, 240), nullptr);
    EXPECT_EQ(manager.CreateCanvasRender(), state->mMyCanvasRender);

    manager.resumeStepLoadFrequency();
    manager.setStepLoadFrequency(3);
    manager.setStepLoadFrequency(5);
    // A resume goes back to the value before the last set: 3, then 5, then 3 again.
    manager.resumeStepLoadFrequency();
    EXPECT_EQ(manager.stepLoadFrequency(), 3);
    Release();
}

// The first frame after a resume gets the time before the suspension plus the time since the
// resumption; the suspended interval is skipped.
class FrameProbe : public VuGalleryApptInstance {
public:
    explicit FrameProbe(void* launch) : VuGalleryApptInstance(launch) {}
    // Records the time handed to the frame before the real frame work runs.
    void Frame(unsigned int ms) override
    {
        lastMs = ms;
        VuGalleryApptInstance::Frame(ms);
    }
    unsigned lastMs = 0;
};

TEST_F(AppFixture, SuspendedTimeIsNotFrameTime)
{
    WriteTestPhotos(Photos(), 3);
    params.reset(new KRT::Value(KRT::objectValue));
    // The probe is built directly, because Create would make the application through CreateApp
    // without this override. The app member owns it; the raw pointer only reads its values.
    FrameProbe* probe = new FrameProbe(&params);
    app.reset(probe);
    app->Enter();
    Frames(3);
    host::AdvanceClock(30);
    app->Suspend();
    EXPECT_EQ(probe->GetSuspendedSpan(), 30);
    host::AdvanceClock(7970);
    app->Resume();
    host::AdvanceClock(16);
    app->Update();
    // 30 ms before the suspension plus 16 ms after the resumption make 46; the 7970 ms between
    // them are not counted.
    EXPECT_EQ(probe->lastMs, 46u);
    Release();
}

TEST_F(AppFixture, OpenGLComesBackWhenTheWidgetEnds)
{
    WriteTestPhotos(Photos(), 3);
    Create("{\"usedopengl\": true}");
    app->Enter();
    Frames(1);
    EXPECT_FALSE(host::OpenGLEnabled());
    Frames(2);
    // Marks the game finished before Release; the next test covers a release without this.
    WidgetManager::sInstance().SetGameFinished(1);
    Release();
    EXPECT_TRUE(host::OpenGLEnabled());
}

// Closed from outside before the game finished, the title still gets its OpenGL back.
TEST_F(AppFixture, OpenGLComesBackWhenTheWidgetIsClosedFromOutside)
{
    Create("{\"usedopengl\": true, \"gallerymode\": 0}");
    app->Enter();
    Frames(3);
    EXPECT_FALSE(host::OpenGLEnabled());
    // Makes sure that Release below really takes the unfinished path.
    EXPECT_FALSE(WidgetManager::sInstance().IsGameFinished());
    Release();
    EXPECT_TRUE(host::OpenGLEnabled());
}

TEST_F(AppFixture, WithoutOpenGLTheSwitchIsLeftAlone)
{
    WriteTestPhotos(Photos(), 3);
    // Counting switches, instead of reading the final state, also catches an off and on pair that
    // cancels out.
    int before = host::OpenGLSwitches();
    Create("{\"usedopengl\": false}");
    app->Enter();
    Frames(3);
    Release();
    EXPECT_EQ(host::OpenGLSwitches(), before);
}

TEST_F(AppFixture, ReleaseLeavesThePoolEmpty)
{
    WriteTestPhotos(Photos(), 20);
    Create("{}");
    app->Enter();
    Frames(60);
    Release();
    // Deleting the object runs the pool's leak check (which stops the program on a leak).
    std::vector<host::PoolStats> pools = host::Pools();
    ASSERT_FALSE(pools.empty());
    // The pool's figures are read after Release has dropped the application, so they describe the
    // pool at its end.
    EXPECT_TRUE(pools.back().destroyed);
    EXPECT_EQ(pools.back().blocks, 0u);
    // The limit is 2 MiB, 2,097,152 bytes, held over 60 frames with 20 photos.
    EXPECT_LE(pools.back().peak, 0x200000u);
    EXPECT_EQ(pools.back().refused, 0u);
}

} // namespace
