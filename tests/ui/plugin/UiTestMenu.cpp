// The UI toolkit's test plug-in: one game state whose only scene is a menu loaded from the
// test title's page "menu.xml". Taps and keys move the focus and press the buttons: "play"
// advances the seek bar, "stop" disables or enables "quit", "quit" (or back) plays "out" and
// ends the game. Every page message and report is printed so that runs can be followed.
#include "Base/MemPool.h"
#include "Base/singleton.h"
#include "BaseFramework/GameManager.h"
#include "BaseFramework/GameState.h"
#include "Canvas/CanvasLayer.h"
#include "Canvas/CanvasRender.h"
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Corvel/InputManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "Sound/AudioDevice.h"
#include "YGUI/RawImageRatioBar.h"
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIMenu.h"

#include <cstdio>

namespace {

// Runs a one-page menu through the toolkit's whole life cycle and prints what happens. Entering
// the app creates the game, the game launches the state, and the state creates the drawing layer
// and pushes the scene. Input and reports come back through NotifyEventYGUI, which hands presses
// to Press; leaving goes through PrepareOut, and Out marks the game finished. Each frame is drawn
// into the state's layer, which the scene borrows. Teardown runs the other way, so the scene is
// deleted before the layer it draws into.
const char* NameOf(void* control)
{
    return control ? static_cast<YGUIControl*>(control)->GetName().c_str() : "none";
}

class UiTestState;

class UiTestScene : public YGUIMenu {
public:
    explicit UiTestScene(UiTestState* state);
    void NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2) override;
    void EnterScene() override;
    void ExitScene() override;
    void BindControls() override;
    void Out(std::string target) override;
    void Render() override;

private:
    void Press(YGUIControl& control);

    UiTestState* mState;
    // Exists only between EnterScene and ExitScene and is null outside them, which is why Render
    // tests it.
    RawImageRatioBar* mSeekBar = nullptr;
    // Survives leaving the scene, so a bar built by a later EnterScene starts at the value reached
    // before.
    float mSeek = 25.0f;
};

class UiTestState : public GameState {
public:
    void EnterState() override
    {
        printf("[UiTestMenu] state: enter\n");
        // The layer must exist before the scene draws, because Layer() dereferences mLayer without
        // a test.
        mLayer = mFactory.CreateRGBALayer(0, 0, 320, 240);
        mRender = mFactory.CreateRender();
        mScene = POOL_NEW(UiTestScene, this);
        PushScene(mScene, eRA_None);
    }
    void ExitState() override
    {
        printf("[UiTestMenu] state: exit\n");
        // The base class leaves the state while mScene is still alive; only then is the scene
        // deleted, and after it the layer and renderer.
        GameState::ExitState();
        POOL_DELETE(mScene);
        mScene = nullptr;
        if (mLayer) {
            mLayer->Destroy();
            POOL_DELETE(mLayer);
            mLayer = nullptr;
        }
        POOL_DELETE(mRender);
        mRender = nullptr;
    }
    void Render() override
    {
        // Clearing comes first so that nothing of the last frame remains; the finished layer goes
        // out only after the base class has rendered.
        mLayer->Clear();
        GameState::Render();
        mRender->DrawLayer(mLayer, 1.0f);
    }
    CanvasLayer& Layer() { return *mLayer; }

private:
    VuCanvasFactory mFactory;
    CanvasLayer* mLayer = nullptr;
    CanvasRender* mRender = nullptr;
    UiTestScene* mScene = nullptr;
};

UiTestScene::UiTestScene(UiTestState* state) : YGUIMenu(state, "menu.xml", ""), mState(state) {}

void UiTestScene::EnterScene()
{
    printf("[UiTestMenu] menu: enter\n");
    YGUIMenu::EnterScene();
    // Keys move a focus that must start somewhere: on "play".
    if (YGUIGrid* grid = GetGrid())
        grid->RequestFocus(GetControl("play"));
    mSeekBar = POOL_NEW(RawImageRatioBar, GetControl("seek"));
    mSeekBar->setProgressBarPath("bar_full");
    mSeekBar->setSliderImagePath("bar_knob");
    mSeekBar->initialize();
    // With a total of 100 the value reads as a percentage: the initial 25 is a quarter of the bar.
    mSeekBar->setTotalVal(100.0f);
    mSeekBar->setCurVal(mSeek);
}

void UiTestScene::ExitScene()
{
    printf("[UiTestMenu] menu: exit\n");
    // The bar was built on the menu's "seek" control, so it is destroyed before the base class
    // leaves the scene.
    if (mSeekBar) {
        mSeekBar->destroy();
        POOL_DELETE(mSeekBar);
        mSeekBar = nullptr;
    }
    YGUIMenu::ExitScene();
}

// The cast gives null for a missing control as well as for one that is not an image, and the page
// then stays as it is.
void UiTestScene::BindControls()
{
    // The meter shows its lower half, filled upward.
    if (YGUIImage* meter = dynamic_cast<YGUIImage*>(GetControl("meter")))
        meter->SetPartRenderParm(true, true, 2048);
}

// What p1 and p2 point to depends on the type: a message and the control that handled it, an
// animation name, or a control gaining or losing focus. The casts from void* are unchecked, so
// each case must match what the toolkit passes for that type.
void UiTestScene::NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2)
{
    switch (type) {
    case eNET_InputMessage: {
        const YGUIMessage& m = *static_cast<YGUIMessage*>(p1);
        printf("[UiTestMenu] message %u key %d at (%d, %d), handled by %s\n", m.type, m.key, m.x,
               m.y, NameOf(p2));
        YGUIControl* control = static_cast<YGUIControl*>(p2);
        // Tested before the control is looked at, so a back key leaves the menu even when no
        // control handled it. The other branch needs a control: a tap that nothing handled presses
        // nothing.
        if (m.type == eYGUIMsg_Key && (m.key == eYGUIKey_Back || m.key == eYGUIKey_Back2)) {
            PrepareOut("back");
        } else if (control && (m.type == eYGUIMsg_PenUp ||
                               (m.type == eYGUIMsg_Key && m.key == eYGUIKey_OK))) {
            Press(*control);
        }
        break;
    }
    case eNET_AnimeStart:
        printf("[UiTestMenu] animation \"%s\" started\n",
               static_cast<const std::string*>(p1)->c_str());
        break;
    case eNET_FocusGained:
        printf("[UiTestMenu] focus on %s\n", NameOf(p1));
        break;
    case eNET_FocusLost:
        printf("[UiTestMenu] focus off %s\n", NameOf(p1));
        break;
    default:
        break;   // the every-frame "all finished" report
    }
}

void UiTestScene::Press(YGUIControl& control)
{
    const std::string& name = control.GetName();
    printf("[UiTestMenu] pressed %s\n", name.c_str());
    if (name == "play") {
        // Each press adds a quarter of the bar's total: the first one moves it from 25 to 50.
        mSeek += 25.0f;
        mSeekBar->setCurVal(mSeek);
    } else if (name == "stop") {
        if (YGUIControl* quit = GetControl("quit")) {
            if (quit->IsDisabled())
                quit->Enable();
            else
                quit->Disable();
            // The state is read back from the control, so the log shows what the toggle really
            // achieved.
            printf("[UiTestMenu] quit %s\n", quit->IsDisabled() ? "disabled" : "enabled");
        }
    } else if (name == "quit") {
        // Only asks to leave; the game is not marked finished until Out runs.
        PrepareOut("quit");
    }
}

// The target is merely printed: "back" and "quit" end the game in the same way.
void UiTestScene::Out(std::string target)
{
    printf("[UiTestMenu] out \"%s\"\n", target.c_str());
    VuWidgetInstance::GetActiveInstance()->GetGameManager()->SetGameFinished(1);
}

void UiTestScene::Render()
{
    // The page is drawn first so that the seek bar lies on top of it in the same layer.
    RenderYGUI(mState->Layer());
    if (mSeekBar)
        mSeekBar->render(mState->Layer(), GetOrientation());
}

class UiTestGame : public GameManager {
public:
    int Initialize() override
    {
        GameManager::Initialize();
        // The audio device is up before the state launches; Destroy takes it down only after the
        // state has gone.
        CorvelAudioDevice::sCreate();
        mState = POOL_NEW(UiTestState);
        return LaunchState(mState);
    }
    void Destroy() override
    {
        // Leaving the state lets it release its scene and layer before the state object itself is
        // deleted.
        ExitState();
        POOL_DELETE(mState);
        mState = nullptr;
        AudioDevice::sDestroy();
        GameManager::Destroy();
    }
    void Update(float dt) override
    {
        // Input is updated ahead of the game, so the game's update follows this frame's input.
        Singleton<InputManager>::sInstance().Update(dt);
        GameManager::Update(dt);
    }

private:
    UiTestState* mState = nullptr;
};

class UiTestApp : public VuWidgetInstance {
public:
    explicit UiTestApp(void* launch) : VuWidgetInstance(launch) { SetIsUseOgl(0); }
    ~UiTestApp() override
    {
        // A run that never reached Exit still gives its game back before the pool goes.
        POOL_DELETE(mGame);
    }
    void Enter() override
    {
        printf("[UiTestMenu] Enter\n");
        mGame = POOL_NEW(UiTestGame);
        // The game is registered before the base class enters, so it is already in place for
        // whatever that starts.
        SetGameManager(mGame);
        VuWidgetInstance::Enter();
    }
    void OnPreExit() override
    {
        printf("[UiTestMenu] exit\n");
        mGame->Destroy();
        POOL_DELETE(mGame);
        // Cleared so that the destructor does not delete the game a second time.
        mGame = nullptr;
    }

private:
    UiTestGame* mGame = nullptr;
};

} // namespace

// C linkage and default visibility keep the name unmangled and exported, so a host can look it up
// in the library. The app comes from plain new because the shared_ptr releases it with delete.
extern "C" __attribute__((visibility("default"))) boost::shared_ptr<CAppInterface>
CreateApp(void* data)
{
    return boost::shared_ptr<CAppInterface>(new UiTestApp(data));
}
