// The test game: a small game on the general library, built as the plug-in libTestGame.so.
// A title scene and a play scene (with a pause scene over it) react to taps and keys, print
// what they receive as "[TestGame] ..." lines and draw flat shapes straight into a 320 x 240
// ARGB display plane. The back key on the title finishes the game.
#pragma once
#include "BaseFramework/GameManager.h"
#include "BaseFramework/GameState.h"
#include "BaseFramework/IScene.h"
#include "Corvel/VuWidgetInstance.h"

#include <DisplayMPI.h>
#include <SystemTypes.h>

class TestGameState;

// The plane the scenes draw into.
struct TestCanvas {
    Tovrel::Ondra::U32* pixels = nullptr;
    int width = 0;
    int height = 0;

    void Fill(Tovrel::Ondra::U32 argb);
    void FillRect(int x, int y, int w, int h, Tovrel::Ondra::U32 argb);
};

class TestScene : public IScene {
public:
    TestScene(TestGameState* state, const char* name) : mState(state), mName(name) {}
    void EnterScene() override;
    void SuspendScene() override;
    void ResumeScene() override;
    void ExitScene() override;

protected:
    TestGameState* mState;
    const char* mName;
};

class TitleScene : public TestScene {
public:
    explicit TitleScene(TestGameState* state) : TestScene(state, "title") {}
    void Update(float dt) override;
    void Render() override;
};

class PlayScene : public TestScene {
public:
    explicit PlayScene(TestGameState* state) : TestScene(state, "play") {}
    void EnterScene() override;
    void Update(float dt) override;
    void Render() override;

private:
    int mX = 150;
    int mY = 110;
};

class PauseScene : public TestScene {
public:
    explicit PauseScene(TestGameState* state) : TestScene(state, "pause") {}
    void Update(float dt) override;
    void Render() override;
};

class TestGameState : public GameState {
public:
    TestGameState();
    void EnterState() override;
    void ExitState() override;
    void Render() override;

    TestCanvas& Canvas() { return mCanvas; }
    TitleScene& Title() { return mTitle; }
    PlayScene& Play() { return mPlay; }
    PauseScene& Pause() { return mPause; }

private:
    Tovrel::Ondra::tDisplayHandle mPlane;
    TestCanvas mCanvas;
    TitleScene mTitle;
    PlayScene mPlay;
    PauseScene mPause;
};

namespace KRT { class Value; }

class TestGameManager : public GameManager {
public:
    // params: the launch record (may be null); see TestGameApp::Enter.
    TestGameManager(bool leak, const KRT::Value* params) : mLeak(leak), mParams(params) {}
    int Initialize() override;
    void Destroy() override;
    void Update(float dt) override;

private:
    void ReportConfig();
    void RunLogCalls();

    bool mLeak;
    const KRT::Value* mParams;
    TestGameState* mState = nullptr;
};

class TestGameApp : public VuWidgetInstance {
public:
    explicit TestGameApp(void* launch);
    ~TestGameApp() override;
    void Enter() override;
    void Exit() override;
    void Suspend() override;
    void Resume() override;
    void OnPreExit() override;

private:
    TestGameManager* mManager = nullptr;
};
