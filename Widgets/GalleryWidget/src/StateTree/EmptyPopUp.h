// The screen shown when there is nothing to show: it paints the whole screen black, plays the
// page's entry animation for the gallery type, says there is nothing of that kind, plays the
// exit animation and ends the widget. The back key ends the widget at once.
#pragma once
#include "WidgetManager.h"
#include "YGUI/YGUIMenu.h"

#include <AudioMPI.h>
#include <string>

class EmptyPopUp : public YGUIMenu {
public:
    EmptyPopUp(GameState* owner, const std::string& horizontalPage, const std::string& verticalPage);
    ~EmptyPopUp() override;

    void EnterScene() override;
    void Update(float seconds) override;
    void Render() override;
    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    // Only the first page load is carried out: the page does not turn while it is shown.
    bool SwitchDirection(EOrientationStatus orientation) override;

    const std::string& GetPrompt() const { return mPrompt; }

private:
    const char* EntryAnime() const;
    const char* ExitAnime() const;

    tGalleryType mGalleryType;
    std::string mPrompt;
    bool mOutStarted;
    bool mFirstOrientation;
    Tovrel::Ondra::CAudioMPI mAudioMPI;
    int mSentence;
};
