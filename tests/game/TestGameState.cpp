// The test game's state and scenes. The state owns the display plane; the scenes read the
// input states once per frame and draw flat shapes.
#include "TestGame.h"

#include "Base/singleton.h"
#include "Corvel/InputManager.h"

#include <DisplayMPI.h>

#include <cstdio>

using namespace Tovrel::Ondra;

namespace {

// Runs three small scenes on one display plane and draws them in software. The state creates the
// plane, wraps its buffer in a canvas and pushes the title; the scenes reach that canvas and each
// other through mState. Title and play replace one another by a pop followed by a push, while
// pause is pushed on top of play and merely popped again. Scenes react to key and touch states
// that have just changed, so input must be updated before them in every frame.
const U32 kTitleBack = 0xFF203080;
const U32 kStartBox = 0xFFF0C020;
const U32 kPlayBack = 0xFF208040;
const U32 kPlayer = 0xFFE03030;
const U32 kPauseBox = 0xFF808080;
const U32 kPauseBar = 0xFFFFFFFF;

// The start box of the title scene.
const int kBoxX = 110, kBoxY = 90, kBoxW = 100, kBoxH = 60;
const int kPlayerSize = 20;

// Only the just-pressed state counts, so holding a key does not repeat its action.
bool Pressed(const InputManager& input, int slot)
{
    return input.GetKeyState(slot) == eKS_JustPressed;
}

bool Tapped(const InputManager& input) { return input.GetTouchState() == eTS_JustPressed; }

} // namespace

void TestCanvas::Fill(U32 argb) { FillRect(0, 0, width, height, argb); }

void TestCanvas::FillRect(int x, int y, int w, int h, U32 argb)
{
    // Without a display plane the canvas has no pixels, and drawing does nothing.
    if (!pixels)
        return;
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // The far edges come from the unclipped x and y, so a cut rectangle shrinks instead of
    // shifting: x = -7 with w = 20 covers columns 0 to 12. One that lies wholly outside gives
    // empty loops.
    int x1 = x + w > width ? width : x + w, y1 = y + h > height ? height : y + h;
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            pixels[row * width + col] = argb;
}

// ---- scenes ------------------------------------------------------------------------------

void TestScene::EnterScene() { printf("[TestGame] %s: enter\n", mName); }
void TestScene::SuspendScene() { printf("[TestGame] %s: suspend\n", mName); }
void TestScene::ResumeScene() { printf("[TestGame] %s: resume\n", mName); }
void TestScene::ExitScene() { printf("[TestGame] %s: exit\n", mName); }

void TitleScene::Update(float)
{
    const InputManager& input = Singleton<InputManager>::sInstance();
    if (Pressed(input, 5) || Pressed(input, 12)) {
        printf("[TestGame] title: back, game finished\n");
        VuWidgetInstance::GetActiveInstance()->GetGameManager()->SetGameFinished(1);
        return;
    }
    bool start = Pressed(input, 4);
    if (Tapped(input)) {
        const TouchRecord& t = input.GetTouch();
        printf("[TestGame] title: tap (%d, %d)\n", t.x, t.y);
        // The far edges are excluded: x from 110 to 209 and y from 90 to 149 hit the box, so a tap
        // at (160, 120) starts the game and one at x = 210 does not.
        start = t.x >= kBoxX && t.x < kBoxX + kBoxW && t.y >= kBoxY && t.y < kBoxY + kBoxH;
    }
    if (start) {
        printf("[TestGame] title: start\n");
        // The pop comes first, so that play takes the title's place instead of lying on top of it.
        mState->PopScene();
        mState->PushScene(&mState->Play(), eRA_None);
    }
}

void TitleScene::Render()
{
    TestCanvas& canvas = mState->Canvas();
    canvas.Fill(kTitleBack);
    canvas.FillRect(kBoxX, kBoxY, kBoxW, kBoxH, kStartBox);
}

void PlayScene::EnterScene()
{
    TestScene::EnterScene();
    // Set on every entry, so coming back from the title starts afresh. With a size of 20 the
    // player's centre is at (160, 120).
    mX = 150;
    mY = 110;
}

void PlayScene::Update(float)
{
    const InputManager& input = Singleton<InputManager>::sInstance();
    if (Pressed(input, 5) || Pressed(input, 12)) {
        printf("[TestGame] play: back to title\n");
        mState->PopScene();
        mState->PushScene(&mState->Title(), eRA_None);
        return;
    }
    if (Pressed(input, 4)) {
        printf("[TestGame] play: pause\n");
        mState->PushScene(&mState->Pause(), eRA_Render);   // still drawn below the pause box
        return;
    }
    struct Move {
        int slot;
        const char* name;
        int dx, dy;
    };
    const Move moves[] = {{0, "up", 0, -10}, {1, "down", 0, 10}, {2, "right", 10, 0},
                          {3, "left", -10, 0}};
    // The keys are tested independently, so up and right pressed in one frame move the player
    // diagonally by (10, -10).
    for (const Move& m : moves) {
        if (Pressed(input, m.slot)) {
            mX += m.dx;
            mY += m.dy;
            printf("[TestGame] play: key %s -> (%d, %d)\n", m.name, mX, mY);
        }
    }
    if (Tapped(input)) {
        const TouchRecord& t = input.GetTouch();
        // Centres the player on the tap: (60, 70) puts its corner at (50, 60). This comes after
        // the keys, so a tap overrides their moves in the same frame.
        mX = t.x - kPlayerSize / 2;
        mY = t.y - kPlayerSize / 2;
        printf("[TestGame] play: tap (%d, %d)\n", t.x, t.y);
    }
}

void PlayScene::Render()
{
    TestCanvas& canvas = mState->Canvas();
    canvas.Fill(kPlayBack);
    canvas.FillRect(mX, mY, kPlayerSize, kPlayerSize, kPlayer);
}

void PauseScene::Update(float)
{
    const InputManager& input = Singleton<InputManager>::sInstance();
    if (Tapped(input) || Pressed(input, 4) || Pressed(input, 5)) {
        printf("[TestGame] pause: resume play\n");
        // Nothing is pushed here, because play is still below and resumes where it was.
        mState->PopScene();
    }
}

void PauseScene::Render()
{
    TestCanvas& canvas = mState->Canvas();
    // There is no Fill, so the play picture stays visible around the box. The bars sit evenly: 35
    // pixels remain on the left (135 - 100) and on the right (220 - 185).
    canvas.FillRect(100, 80, 120, 80, kPauseBox);
    canvas.FillRect(135, 95, 15, 50, kPauseBar);
    canvas.FillRect(170, 95, 15, 50, kPauseBar);
}

// ---- state -------------------------------------------------------------------------------

TestGameState::TestGameState() : mPlane(kInvalidDisplayHandle), mTitle(this), mPlay(this), mPause(this)
{
}

void TestGameState::EnterState()
{
    printf("[TestGame] state: enter\n");
    mPlane = gDisplayMPI->CreateHandle(240, 320, kPixelFormatARGB8888);
    // A missing plane is not fatal: the title is still pushed, and Render returns early.
    if (mPlane == kInvalidDisplayHandle) {
        printf("[TestGame] no display plane\n");
    } else {
        gDisplayMPI->Register(mPlane, 0, 0, 1, kDisplayScreenAllScreens);
        mCanvas.pixels = reinterpret_cast<U32*>(gDisplayMPI->GetBuffer(mPlane));
        mCanvas.width = gDisplayMPI->GetWidth(mPlane);
        mCanvas.height = gDisplayMPI->GetHeight(mPlane);
    }
    PushScene(&mTitle, eRA_None);
}

void TestGameState::ExitState()
{
    printf("[TestGame] state: exit\n");
    // The scenes leave before their plane is destroyed. Handle and canvas are reset afterwards, so
    // that a second call skips the release and no pointer into the old buffer remains.
    GameState::ExitState();
    if (mPlane != kInvalidDisplayHandle) {
        gDisplayMPI->UnRegister(mPlane, kDisplayScreenAllScreens);
        gDisplayMPI->DestroyHandle(mPlane, true);
        mPlane = kInvalidDisplayHandle;
        mCanvas = TestCanvas();
    }
}

void TestGameState::Render()
{
    if (mPlane == kInvalidDisplayHandle)
        return;
    GameState::Render();
    // Swapped only once the scenes have drawn the whole frame.
    gDisplayMPI->SwapBuffers(mPlane);
}
