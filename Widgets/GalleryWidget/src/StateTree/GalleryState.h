// The widget's only game state. On entry it reads the parameter object, lists the items to
// show through the platform's gallery service, creates the menu layer and the renderer every
// scene draws with and pushes the first scene (the grid, or the empty pop-up when nothing was
// found). It owns the ten scenes and finishes the answer when it exits.
#pragma once
#include "BaseFramework/GameState.h"

#include <DebugMPI.h>
#include <GalleryIO.h>
#include <glibmm/ustring.h>
#include <string>
#include <vector>

class BaseUtils;
class CanvasLayer;
class CanvasRender;
class MediaCenter;
class YGUIMenu;

namespace KRT {
class Value;
}

// The index of a scene in the state's scene table.
enum tGalleryScene {
    eGS_Main = 0,
    eGS_MainStory = 1,
    eGS_PhotoViewer = 2,
    eGS_PhotoViewerSelect = 3,
    eGS_StoryViewer = 4,
    eGS_StoryViewerSelect = 5,
    eGS_VideoViewer = 6,
    eGS_VideoViewerSelect = 7,
    eGS_DeletePopUp = 8,
    eGS_EmptyPopUp = 9,
    eGS_Num = 10
};

class GalleryState : public GameState {
public:
    GalleryState();
    ~GalleryState() override;

    void EnterState() override;
    void ExitState() override;
    void Render() override;

    // The scene of that id as it is stacked; null for ids outside 0 to 9.
    IScene* GetScene(tGalleryScene id);
    // Queues a push of the scene; ids outside 0 to 9 are ignored.
    void PushScene(tGalleryScene id, EReservedAction covered);
    using GameState::PopScene;
    void printJsonApp();
    // Writes the chosen item into the answer ("filename" first emptied, then "filename",
    // "basename", "folderpath" and "error") and remembers it as the selected index.
    void SelectItem(int index);

    // Shared with the scenes.
    std::vector<Glib::ustring> mContentList;
    std::string mErrorText;
    MediaCenter* mMediaCenter;
    CanvasRender* mMyCanvasRender;
    CanvasLayer* mCanvasMenuLayer;
    bool mItemsDeleted;
    bool mUsesOpenGL;
    int mSelectedIndex;

    const std::vector<std::string>& GetParameterLog() const { return mParameterLog; }

private:
    // The launch record's parameter object, or null when there is none or it is no object.
    static KRT::Value* Params();
    // The parameter object's name for a lower-case key, or null when absent.
    const std::string* FindKey(const std::string& lowerKey) const;
    const KRT::Value* FindParam(const KRT::Value& params, const char* lowerKey) const;
    void Log(const char* format, const char* key, const char* text);
    void Log(const char* format, const char* key, int value);
    void ReadParameters(KRT::Value& params);
    // The content query of one folder (the empty text: the service's default place).
    void Query(int type, const Glib::ustring& folder);
    // The folder rules of a mode: the single folder f, or every folder of the list.
    void QueryFolders(int type, const Glib::ustring& folder, const KRT::Value* list, int count,
                      const Glib::ustring& defaultPlace);
    void CheckFolder(const Glib::ustring& folder);

    YGUIMenu* mScenes[eGS_Num];
    CGalleryIO mGalleryIO;
    BaseUtils* mBaseUtils;
    std::vector<std::string> mParameterLog;
    Tovrel::Ondra::CDebugMPI mDebug;
    std::vector<std::pair<std::string, std::string> > mKeyMap;
};
