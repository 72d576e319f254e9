/*
 * Runs the gallery as one game state, from the caller's parameters to the answer written back into
 * them. EnterState reads the parameter object, fills the content list from the folders of the
 * chosen mode, makes the canvas layer and renderer, and then pushes the first scene. SelectItem
 * and ExitState write their results into that same object, so it is both input and output.
 * Messages gathered in mErrorText along the way end up in its "error" field. The scenes live as
 * long as the state itself, while the canvas objects last only from EnterState to ExitState.
 */
#include "StateTree/GalleryState.h"
#include "StateTree/DeletePopUp.h"
#include "StateTree/EmptyPopUp.h"
#include "StateTree/GalleryMain.h"
#include "StateTree/PhotoViewer.h"
#include "StateTree/StoryViewer.h"
#include "StateTree/VideoViewer.h"
#include "QZ/AudioData.h"
#include "VuGalleryApptInstance.h"
#include "WidgetManager.h"

#include "Base/MemPool.h"
#include "Canvas/CanvasLayer.h"
#include "Canvas/CanvasRender.h"
#include "Canvas/QZ/VuCanvasTypes.h"
#include "MediaCenter/MediaCenter.h"

#include <BaseUtils.h>
#include <DisplayMPI.h>
#include <KRT/Value.h>
#include <SystemData.h>
#include <cstdio>

// The places the scene table's pool records carry.
static const char* const kScenePath = "Widgets/GalleryWidget/src/StateTree/GalleryState";
static const char* const kStatePath = "Widgets/GalleryWidget/src/StateTree/GalleryState.cpp";

// The scenes are built here, before EnterState has set the canvas and media pointers, so a scene's
// constructor must not rely on those. An mSelectedIndex of -1 means that nothing has been chosen.
GalleryState::GalleryState()
    : mMediaCenter(nullptr), mMyCanvasRender(nullptr), mCanvasMenuLayer(nullptr),
      mItemsDeleted(false), mUsesOpenGL(false), mSelectedIndex(-1), mBaseUtils(nullptr),
      mDebug(778)
{
    // A scene's place in this table is its id: GetScene and PushScene index it directly with a
    // tGalleryScene, so the order here must match that enum.
    mScenes[0] = POOL_NEW_AT(kScenePath, 36, GalleryMain, this, "GalleryMain.xml", "GalleryMainVert.xml");
    mScenes[1] = POOL_NEW_AT(kScenePath, 37, GalleryMain, this, "GalleryMainStory.xml", "GalleryMainStoryVert.xml");
    mScenes[2] = POOL_NEW_AT(kScenePath, 38, PhotoViewer, this, "PhotoViewer.xml", "PhotoViewerVert.xml");
    mScenes[3] = POOL_NEW_AT(kScenePath, 39, PhotoViewer, this, "PhotoViewerSelect.xml", "PhotoViewerSelectVert.xml");
    mScenes[4] = POOL_NEW_AT(kScenePath, 40, StoryViewer, this, "StoryViewer.xml", "");
    mScenes[5] = POOL_NEW_AT(kScenePath, 41, StoryViewer, this, "StoryViewerSelect.xml", "");
    mScenes[6] = POOL_NEW_AT(kScenePath, 42, VideoViewer, this, "VideoViewer.xml", "");
    mScenes[7] = POOL_NEW_AT(kScenePath, 43, VideoViewer, this, "VideoViewerSelect.xml", "");
    mScenes[8] = POOL_NEW_AT(kScenePath, 44, DeletePopUp, this, "DeletePopUp.xml", "DeletePopUpVert.xml");
    mScenes[9] = POOL_NEW_AT(kScenePath, 45, EmptyPopUp, this, "EmptyPopUp.xml", "EmptyPopUpVert.xml");
}

GalleryState::~GalleryState()
{
    // One number per scene slot, in the order of mScenes. A scene added to the table needs its
    // entry here too, otherwise the number passed to MemPoolFree is zero.
    static const int kLines[eGS_Num] = {53, 56, 59, 62, 65, 68, 72, 76, 79, 82};
    for (int i = 0; i < eGS_Num; ++i) {
        YGUIMenu* scene = mScenes[i];
        if (!scene)
            continue;
        // The cast to void* gives the start of the complete object, whatever the offset of its
        // YGUIMenu part. It has to come before the destructor call, because afterwards the
        // object's type can no longer be asked for.
        void* block = dynamic_cast<void*>(scene);
        scene->~YGUIMenu();
        MemPoolFree(block, kStatePath, kLines[i]);
        mScenes[i] = nullptr;
    }
}

KRT::Value* GalleryState::Params()
{
    KRT::Value* params = GetTheApp() ? static_cast<KRT::Value*>(GetTheApp()->GetParams()) : nullptr;
    // Parameters that are not an object are treated as none: nothing is read or written.
    return params && params->isObject() ? params : nullptr;
}

IScene* GalleryState::GetScene(tGalleryScene id)
{
    if (id < 0 || id >= eGS_Num)
        return nullptr;
    return mScenes[id];
}

void GalleryState::PushScene(tGalleryScene id, EReservedAction covered)
{
    // An id outside 0 to eGS_Num - 1 is dropped without a message, and no scene is pushed.
    if (id < 0 || id >= eGS_Num)
        return;
    GameState::PushScene(mScenes[id], covered);
}

void GalleryState::printJsonApp()
{
    if (mParameterLog.empty())
        return;
    const std::string rule(80, '=');
    printf("%s\n", rule.c_str());
    // The title is centred under the 80-character rule: 29 spaces, 22 characters of text and 29
    // spaces make 80.
    printf("%s%s%s\n", std::string(29, ' ').c_str(), "WIDGET PARAMETERS (IN)", std::string(29, ' ').c_str());
    printf("%s\n", rule.c_str());
    for (const std::string& line : mParameterLog)
        printf("  --> %s\n", line.c_str());
    printf("%s\n", rule.c_str());
}

void GalleryState::Log(const char* format, const char* key, const char* text)
{
    char buffer[200];
    // Text beyond 199 characters is cut off, which shortens only the logged line and not the
    // parameter. The format must take two strings here, and a string and an int in the other
    // overload.
    snprintf(buffer, sizeof(buffer), format, key, text);
    mParameterLog.push_back(buffer);
}

void GalleryState::Log(const char* format, const char* key, int value)
{
    char buffer[200];
    snprintf(buffer, sizeof(buffer), format, key, value);
    mParameterLog.push_back(buffer);
}

const std::string* GalleryState::FindKey(const std::string& lowerKey) const
{
    // The argument must already be in lower case. The result is the spelling used in the parameter
    // object and points into mKeyMap, so it lasts only until the map is rebuilt.
    for (const auto& entry : mKeyMap) {
        if (entry.first == lowerKey)
            return &entry.second;
    }
    return nullptr;
}

const KRT::Value* GalleryState::FindParam(const KRT::Value& params, const char* lowerKey) const
{
    // A caller's "FolderPath" is found by asking for "folderpath": the map gives back the original
    // spelling, which then indexes the object. Null means the key is absent; a key present with an
    // empty value still gives a pointer.
    const std::string* name = FindKey(lowerKey);
    if (!name)
        return nullptr;
    return &params[*name];
}

void GalleryState::Query(int type, const Glib::ustring& folder)
{
    std::vector<Glib::ustring> items = mGalleryIO.GetAll((tContentType)type, folder, true);
    // Results are appended, so several folders are listed in the order they were queried, and a
    // folder named twice is not filtered out here.
    mContentList.insert(mContentList.end(), items.begin(), items.end());
}

void GalleryState::CheckFolder(const Glib::ustring& folder)
{
    // Only reports the missing folder; the callers query it all the same.
    if (!mBaseUtils->DirectoryExists(folder)) {
        mDebug.DebugOut(1, "[GalleryState] Specified folder does not exist: %s\n", folder.c_str());
        mErrorText += "Specified folder does not exist: " + folder.raw() + "\n";
    }
}

void GalleryState::QueryFolders(int type, const Glib::ustring& folder, const KRT::Value* list,
                                int count, const Glib::ustring& defaultPlace)
{
    // The list wins over the single folder, and the single folder over the default place. The list
    // may be null only when count is 0, since the loop below dereferences it.
    if (count == 0) {
        if (folder.empty()) {
            mDebug.DebugOut(1, "[GalleryState] No \"folderpath\" or \"folderpathlist\" parameter was found. Using the default path instead.\n");
            Query(type, defaultPlace);
            return;
        }
        CheckFolder(folder);
        Query(type, folder);
        return;
    }
    for (int i = 0; i < count; ++i) {
        Glib::ustring f = (*list)[i].asString();
        CheckFolder(f);
        Query(type, f);
    }
}

void GalleryState::ReadParameters(KRT::Value& params)
{
    WidgetManager& manager = WidgetManager::sInstance();

    // Keys are matched without regard to case; among names that differ only in case the last
    // one in the object's own order wins.
    mKeyMap.clear();
    for (const std::string& name : params.getMemberNames()) {
        Glib::ustring text(name);
        std::string lower;
        if (text.validate()) {
            lower = text.lowercase().raw();
        } else {
            // Not UTF-8: only the ASCII letters are folded.
            lower = name;
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'Z')
                    ch = (char)(ch - 'A' + 'a');
        }
        bool replaced = false;
        // Replacing the spelling keeps one entry per lower-case key. With two entries FindKey
        // would return the first one, not the last.
        for (auto& entry : mKeyMap) {
            if (entry.first == lower) {
                entry.second = name;
                replaced = true;
            }
        }
        if (!replaced)
            mKeyMap.push_back(std::make_pair(lower, name));
    }

    mUsesOpenGL = false;

    int mode = 0;
    if (const KRT::Value* v = FindParam(params, "gallerymode")) {
        mode = v->asInt();
        Log("[%s] = %d", "gallerymode", mode);
    } else {
        mDebug.DebugOut(2, "[GalleryState] NO GALLERY MODE PARAMETER PASSED TO GALLERY! Defaulting to mode 0 - photo gallery.\n");
    }

    const KRT::Value* list = FindParam(params, "folderpathlist");
    int count = 0;
    if (list) {
        // A value that is not an array counts as an empty list, so "folderpath" is still
        // considered.
        count = list->isArray() ? (int)list->size() : 0;
        for (int i = 0; i < count; ++i)
            Log("[%s] = %s", "folderpathlist", (*list)[i].asString().c_str());
        if (count >= 1)
            mDebug.DebugOut(5, "[GalleryState] The \"folderpathlist\" parameter is used. This overrides the \"folderpath\" and the deprecated \"photosfolder\" parameters.\n");
    }

    Glib::ustring folder;
    // The pointer is kept even when the list wins, because the mere presence of this key also
    // shuts out the older folder keys in modes 0 and 3.
    const KRT::Value* folderPath = FindParam(params, "folderpath");
    if (folderPath && count == 0) {
        folder = folderPath->asString();
        Log("[%s] = %s", "folderpath", folder.c_str());
        mDebug.DebugOut(5, "[GalleryState] The \"folderpath\" parameter is used. This overrides the deprecated \"photosfolder\" parameters.\n");
    }

    const Glib::ustring unshared = CSystemData::Instance()->GetLocalDataPath(-3, "Photos");
    switch (mode) {
    case 0: {
        mDebug.DebugOut(5, "[GalleryState] The gallery mode is 0 - photo gallery.\n");
        const KRT::Value* old = FindParam(params, "photosfolder");
        if (old && !folderPath && count == 0) {
            folder = old->asString();
            if (!folder.empty())
                mDebug.DebugOut(1, "[GalleryState] The \"photosfolder\" parameter is deprecated. Use \"folderPath\" instead.\n");
        }
        QueryFolders(1, folder, list, count, "");
        manager.setGallaryType(eGT_Photo);
        break;
    }
    case 1:
        mDebug.DebugOut(5, "The gallery mode is 1 - video gallery.\n");
        QueryFolders(2, folder, list, count, "");
        manager.setGallaryType(eGT_Video);
        break;
    case 2:
        mDebug.DebugOut(5, "The gallery mode is 2 - art/drawing gallery.\n");
        QueryFolders(3, folder, list, count, "");
        manager.setGallaryType(eGT_Art);
        break;
    case 3: {
        const KRT::Value* old = FindParam(params, "storiesfolder");
        if (old && !folderPath && count == 0) {
            folder = old->asString();
            if (!folder.empty())
                mDebug.DebugOut(1, "[GalleryState] The \"storiesfolder\" parameter is deprecated. Use \"folderPath\" instead.\n");
        }
        QueryFolders(-1, folder, list, count, "");
        manager.setGallaryType(eGT_Story);
        break;
    }
    case 4:
        mDebug.DebugOut(5, "The gallery mode is 4 - unshared photo.\n");
        // Folder parameters have no effect in this mode, even though they may have been logged
        // above.
        Query(1, unshared);
        manager.setGallaryType(eGT_UnsharedPhoto);
        break;
    case 5: {
        mDebug.DebugOut(5, "[GalleryState] The gallery mode is 5 - specific folder photo gallery.\n");
        mDebug.DebugOut(1, "[GalleryState] The \"specific folder photo\" parameter is deprecated. Pass \"folderpath\" or \"folderpathlist\" with video, art or photo type to use a specific folder.\n");
        const KRT::Value* old = FindParam(params, "photosfolder");
        // Unlike modes 0 and 3, this tests the folder's text and not the key's presence, so an
        // empty "folderpath" still lets "photosfolder" through.
        if (folder.empty() && count == 0 && old) {
            folder = old->asString();
            mDebug.DebugOut(1, "[GalleryState] The \"photosfolder\" parameter is deprecated. Use \"folderPath\" instead.\n");
        }
        QueryFolders(1, folder, list, count, unshared);
        manager.setGallaryType(eGT_SpecificFolderPhoto);
        break;
    }
    // The manager's gallery type stays as it was, so a false "firstentry" below then applies to
    // that earlier type.
    default:
        // Other modes list nothing.
        break;
    }

    if (mContentList.empty())
        mErrorText += "No relevant content found in specified folder(s).\n";

    if (const KRT::Value* v = FindParam(params, "selectmode")) {
        Log("[%s] = %d", "selectmode", v->asInt());
        // Any nonzero value is stored as 1, so 7 becomes 1. Without the key the manager keeps its
        // present setting.
        manager.mSelectMode = v->asInt() == 0 ? 0 : 1;
    }
    if (const KRT::Value* v = FindParam(params, "usedopengl")) {
        mUsesOpenGL = v->asBool();
        Log("[%s] = %s", "usedopengl", mUsesOpenGL ? "true" : "false");
    }
    if (const KRT::Value* v = FindParam(params, "firstentry")) {
        // Must follow the switch above, which sets the gallery type used as the index. Only false
        // has an effect; true changes nothing.
        if (!v->asBool())
            manager.mFirstEntry[manager.getGallaryType()] = 0;
    }
}

void GalleryState::EnterState()
{
    mDebug.DebugOut(2, "[GalleryState] ENTER()\n");
    Glib::ustring titlePath = CSystemData::Instance()->GetCurrentTitlePath();
    AudioData::Instance(titlePath + "res/" + "UI/Page/AudioMap.json");

    WidgetManager& manager = WidgetManager::sInstance();
    mMediaCenter = &manager.GetMediaCenter();
    // Needed before ReadParameters, because CheckFolder calls through this pointer.
    mBaseUtils = BaseUtils::Instance();

    KRT::Value* params = Params();
    if (GetTheApp() && GetTheApp()->GetParams() && !params)
        mDebug.DebugOut(1, "[GalleryState] The widget parameters are not a JSON object; they are ignored.\n");
    if (params) {
        ReadParameters(*params);
    } else {
        // Without a parameter object nothing is read or listed, and no answer is written.
        mUsesOpenGL = false;
        mErrorText += "No relevant content found in specified folder(s).\n";
    }
    printJsonApp();

    // ExitState tests the same flag to turn OpenGL back on, so it must keep its value while the
    // state is active.
    if (mUsesOpenGL) {
        Tovrel::Ondra::CDisplayMPI display;
        display.DisableOpenGL();
    }
    // Starts with an empty answer, so leaving without a choice does not hand back a file name the
    // caller passed in.
    if (params)
        (*params)["filename"] = "";

    mCanvasMenuLayer = manager.CreateCanvasLayer(eCLT_RGBA, 0, 0, 320, 240);
    if (!mCanvasMenuLayer)
        BaseUtils::Assert("mCanvasMenuLayer", kStatePath, __LINE__, __PRETTY_FUNCTION__);
    mMyCanvasRender = manager.CreateCanvasRender();
    if (!mMyCanvasRender)
        BaseUtils::Assert("mMyCanvasRender", kStatePath, __LINE__, __PRETTY_FUNCTION__);

    // Comes last, so that the first scene starts with the content list, layer and renderer in
    // place. An empty list leads to the pop-up instead of the grid.
    PushScene(mContentList.empty() ? eGS_EmptyPopUp : eGS_Main, eRA_None);
}

void GalleryState::ExitState()
{
    mDebug.DebugOut(2, "[GalleryState] EXIT()\n");
    // Runs first, while the canvas layer and renderer still exist.
    GameState::ExitState();

    KRT::Value* params = Params();
    // Still -1 if SelectItem never accepted an index; otherwise SelectItem has already filled in
    // "folderpath".
    if (mSelectedIndex == -1) {
        if (params)
            (*params)["folderpath"] = "";
        mErrorText += "User exited without selecting content.\n";
    }
    // Written again after any selection, so that it includes messages added since then.
    if (params)
        (*params)["error"] = mErrorText;

    // Leave a blank plane behind.
    if (mCanvasMenuLayer) {
        mCanvasMenuLayer->Clear();
        if (mCanvasMenuLayer->GetVisible() && mMyCanvasRender) {
            mMyCanvasRender->PreDraw();
            mMyCanvasRender->DrawLayer(mCanvasMenuLayer, 1.0f);
            mMyCanvasRender->PostDraw();
        }
        // The swap needs the handle that VuCanvasLayer offers; for another kind of layer the cast
        // gives null and the swap is skipped.
        VuCanvasLayer* device = dynamic_cast<VuCanvasLayer*>(mCanvasMenuLayer);
        if (device) {
            Tovrel::Ondra::CDisplayMPI display;
            display.SwapBuffers(device->GetLayerHandle(), false);
        }
    }

    WidgetManager& manager = WidgetManager::sInstance();
    manager.DestroyCanvasLayer(eCLT_RGBA);
    manager.DestroyCanvasLayer(eCLT_YUV);
    manager.DestroyCanvasRender();

    // The starting title gets its OpenGL back however the widget ended (also when it is
    // closed from outside before the game finished).
    if (mUsesOpenGL) {
        Tovrel::Ondra::CDisplayMPI display;
        display.EnableOpenGL(nullptr);
    }

    // With the layer pointer null, a later Render returns at once and does not touch the destroyed
    // layer.
    mCanvasMenuLayer = nullptr;
    mMyCanvasRender = nullptr;
    mMediaCenter = nullptr;
}

void GalleryState::SelectItem(int index)
{
    KRT::Value* params = Params();
    // Cleared before the checks, so a bad index leaves an empty file name. mSelectedIndex is set
    // only after a full answer has been written.
    if (params)
        (*params)["filename"] = "";
    if (!params || index < 0 || index >= (int)mContentList.size())
        return;
    const std::string path = mContentList[index].raw();
    // For "/a/b/c.jpg" the last slash is at 4, giving the base name "c.jpg" and the folder "/a/b/"
    // with its slash. A path without a slash is all base name and has an empty folder.
    std::string::size_type slash = path.rfind('/');
    (*params)["filename"] = path;
    (*params)["basename"] = slash == std::string::npos ? path : path.substr(slash + 1);
    (*params)["folderpath"] = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    (*params)["error"] = mErrorText;
    mSelectedIndex = index;
}

void GalleryState::Render()
{
    if (!mCanvasMenuLayer)
        return;
    // The clear must come before the base class renders and the layer's output after it, so that
    // each frame shows only its own content. A hidden layer is still cleared and rendered to, but
    // not put out.
    mCanvasMenuLayer->Clear();
    GameState::Render();
    if (mCanvasMenuLayer->GetVisible() && mMyCanvasRender) {
        mMyCanvasRender->PreDraw();
        mMyCanvasRender->DrawLayer(mCanvasMenuLayer, 1.0f);
        mMyCanvasRender->PostDraw();
    }
}
