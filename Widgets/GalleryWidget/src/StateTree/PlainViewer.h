// The common ground of the full-screen viewers as they stand: a plain page of the viewer's
// own that shows which item is open, goes back to the grid on the back key and, in a select
// scene, chooses the item as the widget's answer on the confirm key.
#pragma once
#include "YGUI/YGUIMenu.h"

#include <DebugMPI.h>
#include <string>

class PlainViewer : public YGUIMenu {
public:
    PlainViewer(GameState* owner, const std::string& horizontalPage,
                const std::string& verticalPage, const char* name);
    ~PlainViewer() override;

    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    void EnterScene() override;
    void ExitScene() override;
    void Update(float seconds) override;
    void Render() override;

    int GetCurIndex() const { return mCurIndex; }
    bool IsSelectScene() const { return mSelectScene; }

protected:
    void SetCurIndex(int index) { mCurIndex = index; }

private:
    std::string mName;
    int mCurIndex;
    bool mSelectScene;
    Tovrel::Ondra::CDebugMPI mDebug;
};
