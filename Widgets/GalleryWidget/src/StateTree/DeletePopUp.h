// The confirmation between marking items for deletion and removing them: it speaks a
// question, waits for "yes" or "no", removes the items through the platform's gallery service
// on "yes" and pops itself; the covered scene then resumes and recounts its items.
#pragma once
#include "YGUI/YGUIMenu.h"

#include <AudioMPI.h>
#include <DebugMPI.h>
#include <GalleryIO.h>
#include <glibmm/ustring.h>
#include <vector>

class CanvasLayer;
class CanvasRender;

class DeletePopUp : public YGUIMenu {
public:
    DeletePopUp(GameState* owner, const std::string& horizontalPage, const std::string& verticalPage);
    ~DeletePopUp() override;

    void SetDeleteQueue(const std::vector<Glib::ustring>& paths);
    void EnterScene() override;
    void Render() override;
    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    // Removes the queued items that the content list holds; an item leaves the list only when
    // the service removed it.
    void DeleteItems();

    const std::vector<Glib::ustring>& GetDeleteQueue() const { return mDeleteQueue; }

private:
    CGalleryIO mGalleryIO;
    CanvasRender* mMyCanvasRender;
    CanvasLayer* mCanvasMenuLayer;
    std::vector<Glib::ustring> mDeleteQueue;
    Tovrel::Ondra::CAudioMPI mAudioMPI;
    int mQuestion;
    Tovrel::Ondra::CDebugMPI mDebug;
};
