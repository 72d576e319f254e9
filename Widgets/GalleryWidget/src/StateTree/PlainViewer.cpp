/*
 * Fills the page with one colour and polls the keys on each update, either returning to the grid
 * or, in a select scene, choosing the current item and finishing the widget.
 */
#include "StateTree/PlainViewer.h"
#include "StateTree/GalleryState.h"
#include "QZ/AudioData.h"
#include "WidgetManager.h"

#include "Base/singleton.h"
#include "Canvas/CanvasLayer.h"
#include "Corvel/InputManager.h"
#include "Corvel/VuWidgetInstance.h"

#include <KernelMPI.h>
#include <cstdint>

// Select mode is read from the page name, and the search is case-sensitive. Index -1 means no
// item, which keeps the confirm key without effect.
PlainViewer::PlainViewer(GameState* owner, const std::string& horizontalPage,
                         const std::string& verticalPage, const char* name)
    : YGUIMenu(owner, horizontalPage, verticalPage), mName(name), mCurIndex(-1),
      mSelectScene(horizontalPage.find("Select") != std::string::npos), mDebug(778)
{
}

PlainViewer::~PlainViewer()
{
}

void PlainViewer::NotifyEventYGUI(ENotifyEventType, void*, void*)
{
}

void PlainViewer::EnterScene()
{
    mDebug.DebugOut(2, "[%s] ENTER()\n", mName.c_str());
}

void PlainViewer::ExitScene()
{
    mDebug.DebugOut(2, "[%s] EXIT()\n", mName.c_str());
}

static void PlaySound(const char* id)
{
    AudioData* audio = AudioData::Instance("");
    audio->PlayAudio(audio->getAudio(id, true), true);
}

void PlainViewer::Update(float)
{
    GalleryState* state = static_cast<GalleryState*>(mOwner);
    InputManager& input = Singleton<InputManager, Tag_Singleton_Manual>::sInstance();
    if (input.GetKeyState(5) == eKS_JustPressed || input.GetKeyState(12) == eKS_JustPressed) {
        PlaySound("SFX_BACK");
        // The pop comes first so that the grid replaces this scene instead of lying on top of it.
        // Returning at once keeps a confirm key pressed in the same update from also selecting.
        state->PopScene();
        state->PushScene(eGS_Main, eRA_None);
        return;
    }
    if (mSelectScene && input.GetKeyState(4) == eKS_JustPressed && mCurIndex >= 0 &&
        mCurIndex < (int)state->mContentList.size()) {
        PlaySound("SFX_CONFIRM");
        // The answer is written before the wait and before the game is marked as finished.
        state->SelectItem(mCurIndex);
        Tovrel::Ondra::CKernelMPI kernel;
        kernel.TaskSleep(700);
        WidgetManager::sInstance().SetGameFinished(1);
    }
}

void PlainViewer::Render()
{
    CanvasLayer* layer = static_cast<GalleryState*>(mOwner)->mCanvasMenuLayer;
    if (!layer || !layer->GetBuffer())
        return;
    // A plain dark page (B, G, R, A words of the display layer).
    uint32_t* words = reinterpret_cast<uint32_t*>(layer->GetBuffer());
    // Counts pixels, not bytes, as each word holds one whole pixel.
    int count = layer->GetWidth() * layer->GetHeight();
    for (int i = 0; i < count; ++i)
        words[i] = 0xff202838u;
}
