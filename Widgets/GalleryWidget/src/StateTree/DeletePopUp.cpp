/*
 * Asks by voice whether marked gallery items shall be deleted and acts on the answer. The caller
 * fills the queue before the scene is entered; EnterScene borrows the owner's canvas and starts
 * the question, and a pen-down on "yes" or "no" stops it again. On "yes", DeleteItems goes through
 * the queue against the owner's content list, and both answers end with PopScene.
 */
#include "StateTree/DeletePopUp.h"
#include "StateTree/GalleryState.h"
#include "QZ/AudioData.h"

#include "YGUI/YGUIControl.h"

#include <BaseUtils.h>
#include <algorithm>
#include <cstdio>

static const char* const kPath = "Widgets/GalleryWidget/src/StateTree/DeletePopUp.cpp";

DeletePopUp::DeletePopUp(GameState* owner, const std::string& horizontalPage,
                         const std::string& verticalPage)
    : YGUIMenu(owner, horizontalPage, verticalPage), mMyCanvasRender(nullptr),
      mCanvasMenuLayer(nullptr), mAudioMPI(nullptr), mQuestion(0), mDebug(778)
{
}

DeletePopUp::~DeletePopUp()
{
}

void DeletePopUp::SetDeleteQueue(const std::vector<Glib::ustring>& paths)
{
    // A copy of the caller's marks, so the caller's own list stays as it was whatever happens
    // here.
    mDeleteQueue = paths;
}

static int PlaySound(const char* id)
{
    AudioData* audio = AudioData::Instance("");
    return audio->PlayAudio(audio->getAudio(id, true), true);
}

void DeletePopUp::EnterScene()
{
    YGUIMenu::EnterScene();
    GalleryState* state = static_cast<GalleryState*>(mOwner);
    mCanvasMenuLayer = state->mCanvasMenuLayer;
    mMyCanvasRender = state->mMyCanvasRender;
    if (!mCanvasMenuLayer)
        BaseUtils::Assert("mCanvasMenuLayer", kPath, __LINE__, __PRETTY_FUNCTION__);
    if (!mMyCanvasRender)
        BaseUtils::Assert("mMyCanvasRender", kPath, __LINE__, __PRETTY_FUNCTION__);
    // The id is kept so that the answer can cut the question short before its own sound starts.
    mQuestion = PlaySound("NA_DELETE_PROMPT");
}

void DeletePopUp::Render()
{
    if (mCanvasMenuLayer)
        RenderYGUI(*mCanvasMenuLayer);
}

void DeletePopUp::NotifyEventYGUI(ENotifyEventType type, void* message, void* control)
{
    if (type != eNET_InputMessage || !message || !control)
        return;
    const YGUIMessage& msg = *static_cast<const YGUIMessage*>(message);
    if (msg.type != eYGUIMsg_PenDown)
        return;
    // The answer is taken at pen-down.
    const std::string& name = static_cast<YGUIControl*>(control)->GetName();
    if (name == "yes") {
        if (mAudioMPI.IsAudioPlaying((Tovrel::Ondra::tAudioID)mQuestion))
            mAudioMPI.StopAudio((Tovrel::Ondra::tAudioID)mQuestion, true);
        PlaySound("SFX_CONFIRM");
        // DeleteItems pops the scene itself, so this branch has no PopScene of its own.
        DeleteItems();
    } else if (name == "no") {
        if (mAudioMPI.IsAudioPlaying((Tovrel::Ondra::tAudioID)mQuestion))
            mAudioMPI.StopAudio((Tovrel::Ondra::tAudioID)mQuestion, true);
        PlaySound("SFX_REJECT");
        static_cast<GalleryState*>(mOwner)->PopScene();
    }
}

void DeletePopUp::DeleteItems()
{
    GalleryState* state = static_cast<GalleryState*>(mOwner);
    std::vector<Glib::ustring>& content = state->mContentList;
    bool removed = false;
    for (const Glib::ustring& path : mDeleteQueue) {
        printf("        [GalleryMain] Deleting \"%s\"...\n", path.c_str());
        // The search is repeated for each path because erase shifts the list and invalidates
        // iterators. A path queued twice is, once removed, not found again and is skipped.
        std::vector<Glib::ustring>::iterator it = std::find(content.begin(), content.end(), path);
        // Only listed items are handed to the service.
        if (it == content.end()) {
            mDebug.DebugOut(1, "[GalleryMain] Not deleting \"%s\": it is not in the content list\n", path.c_str());
            continue;
        }
        if (mGalleryIO.RemoveFile(path)) {
            content.erase(it);
            removed = true;
        } else {
            mDebug.DebugOut(1, "[GalleryMain] Failed to delete \"%s\"\n", path.c_str());
        }
    }
    // Only a removal makes the covered scene step back; a failed one leaves it where it is.
    if (removed)
        state->mItemsDeleted = true;
    // Popping comes last: by then the list and mItemsDeleted are up to date for the scene beneath.
    state->PopScene();
}
