/*
 * Tells the user that the chosen gallery is empty and then ends the widget. EnterScene picks
 * prompt and entry animation from the gallery type and starts both; Update then steps through
 * three phases, first while the prompt is audible, then the start of the exit animation, then its
 * run until the grid reports it finished. Render blackens the layer each time before the page is
 * drawn on it.
 */
#include "StateTree/EmptyPopUp.h"
#include "StateTree/GalleryState.h"
#include "QZ/AudioData.h"

#include "Canvas/CanvasLayer.h"

#include <BaseUtils.h>
#include <cstdint>

static const char* const kPath = "Widgets/GalleryWidget/src/StateTree/EmptyPopUp.cpp";

EmptyPopUp::EmptyPopUp(GameState* owner, const std::string& horizontalPage,
                       const std::string& verticalPage)
    : YGUIMenu(owner, horizontalPage, verticalPage), mGalleryType(eGT_Photo), mOutStarted(false),
      mFirstOrientation(true), mAudioMPI(nullptr), mSentence(0)
{
}

EmptyPopUp::~EmptyPopUp()
{
}

bool EmptyPopUp::SwitchDirection(EOrientationStatus orientation)
{
    if (!mFirstOrientation)
        return false;
    // Cleared before the base call, so any later turn is refused, even if that load fails.
    mFirstOrientation = false;
    return YGUIMenu::SwitchDirection(orientation);
}

const char* EmptyPopUp::EntryAnime() const
{
    switch (mGalleryType) {
    case eGT_Video: return "no_videos_in";
    case eGT_Art: return "no_art_in";
    case eGT_Story: return "no_stories_in";
    // Unshared and folder photos have no animation of their own and share this one.
    default: return "no_photos_in";
    }
}

const char* EmptyPopUp::ExitAnime() const
{
    switch (mGalleryType) {
    case eGT_Video: return "no_videos_out";
    case eGT_Art: return "no_art_out";
    case eGT_Story: return "no_stories_out";
    default: return "no_photos_out";
    }
}

void EmptyPopUp::EnterScene()
{
    YGUIMenu::EnterScene();
    mPrompt.clear();
    mOutStarted = false;
    // The type has to be read before EntryAnime, which chooses by it.
    mGalleryType = WidgetManager::sInstance().getGallaryType();
    switch (mGalleryType) {
    case eGT_Photo:
    case eGT_UnsharedPhoto:
    case eGT_SpecificFolderPhoto: mPrompt = "NA_EMPTY_PROMPT_PHOTOS"; break;
    case eGT_Video: mPrompt = "NA_EMPTY_PROMPT_VIDEOS"; break;
    case eGT_Art: mPrompt = "NA_EMPTY_PROMPT_ART"; break;
    case eGT_Story: mPrompt = "NA_EMPTY_PROMPT_STORIES"; break;
    default: BaseUtils::Assert("(0)", kPath, __LINE__, __PRETTY_FUNCTION__);
    }
    PlayAnime(EntryAnime());
    AudioData* audio = AudioData::Instance("");
    mSentence = audio->PlayAudio(audio->getAudio(mPrompt, true), true);
}

void EmptyPopUp::Update(float seconds)
{
    if (mAudioMPI.IsAudioPlaying((Tovrel::Ondra::tAudioID)mSentence)) {
        YGUIMenu::Update(seconds);
        return;
    }
    // Reached once the prompt is silent. The flag lets the exit animation start just once; testing
    // IsAnimeFinished waits for the next call.
    if (!mOutStarted) {
        mOutStarted = true;
        PlayAnime(ExitAnime());
        return;
    }
    // Without a grid there is no animation to wait for, so the widget ends at once.
    if (!mGrid || mGrid->IsAnimeFinished())
        WidgetManager::sInstance().SetGameFinished(1);
    else
        YGUIMenu::Update(seconds);
}

void EmptyPopUp::Render()
{
    CanvasLayer* layer = static_cast<GalleryState*>(mOwner)->mCanvasMenuLayer;
    if (!layer)
        return;
    uint32_t* words = reinterpret_cast<uint32_t*>(layer->GetBuffer());
    if (words) {
        // One 32-bit word per pixel, with rows lying directly after each other.
        int count = layer->GetWidth() * layer->GetHeight();
        for (int i = 0; i < count; ++i)
            words[i] = 0xff000000u;
    }
    RenderYGUI(*layer);
}

void EmptyPopUp::NotifyEventYGUI(ENotifyEventType type, void* message, void* /*control*/)
{
    if (type != eNET_InputMessage || !message)
        return;
    const YGUIMessage& msg = *static_cast<const YGUIMessage*>(message);
    if (msg.type == eYGUIMsg_Key && (msg.key == eYGUIKey_Back2 || msg.key == eYGUIKey_Back)) {
        AudioData* audio = AudioData::Instance("");
        audio->PlayAudio(audio->getAudio("SFX_BACK", true), true);
        WidgetManager::sInstance().SetGameFinished(1);
    }
}
