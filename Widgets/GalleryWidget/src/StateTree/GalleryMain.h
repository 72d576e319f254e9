// The thumbnail grid: shows the gallery state's content list as pages of thumbnails, one page
// at a time, and moves between pages by dragging or with keys with a short overshooting scroll.
// Its page holds three icon sets: "cur" on the screen and "prev" and "next" beside it, off the
// screen; a drag or a scroll shifts all three, and when a scroll ends the pages are relinked
// and redrawn so that "cur" always shows the current page. It also handles the touches and
// keys, deletion marks, the memory bar, the spoken hints and the per-player launch counter.
#pragma once
#include "HowToPlay.h"
#include "WidgetManager.h"
#include "YGUI/YGUIMenu.h"

#include <AudioMPI.h>
#include <DebugMPI.h>
#include <GalleryIO.h>
#include <ImageIO.h>
#include <glibmm/ustring.h>
#include <map>
#include <string>
#include <vector>

class CanvasLayer;
class CanvasRender;
class GalleryState;
class ScrollAnimation;
class YGUIImage;
struct FrameStruct;

// A page as a scroll target: 0 back to rest, 1 the next page, 2 the previous page, -1 bounce
// at the last page, -2 bounce at the first page.
enum tGalleryPage {
    eGP_BounceFirst = -2,
    eGP_BounceLast = -1,
    eGP_Current = 0,
    eGP_Next = 1,
    eGP_Previous = 2
};

// One entry of the content list.
struct galleryItem {
    int page;
    int slot;
    int index;            // position in the gallery state's content list
    bool inDeleteQueue;
};

// One thumbnail place of the page description.
struct galleryIcon {
    YGUIImage* image;          // "icon_<set>_<n>"
    YGUIControl* normalFrame;  // "icon_<set>_<n>_frame_normal"
    YGUIControl* deleteFrame;  // "icon_<set>_<n>_frame_delete"
    galleryItem* item;         // null for an empty place
    int x, y;                  // the image's rest position
    int promptIndex;           // this icon's entry in the icon states
};

// A page linked for display (at most three exist).
struct galleryPage {
    int index;
    int x, y;                                  // current position of its first icon
    std::map<int, galleryItem*> slots;
    std::vector<galleryIcon*>* iconSet;        // the set it was last drawn on
    galleryPage* previous;
    galleryPage* next;
};

class GalleryMain : public YGUIMenu {
public:
    GalleryMain(GameState* owner, const std::string& horizontalPage, const std::string& verticalPage);
    ~GalleryMain() override;

    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    void EnterScene() override;
    void SuspendScene() override;
    void ResumeScene() override;
    void ExitScene() override;
    void Update(float seconds) override;
    void BindControls() override;
    void Out(std::string target) override;
    bool SwitchDirection(EOrientationStatus orientation) override;
    void Render() override;

    void GetItems();
    int GetNumItems();
    galleryPage* GetPage(int index);
    void SetCurPage(int index);
    void LoadIconsFromXML(std::vector<galleryIcon*>& set, tGalleryPage which);
    void DestroyIconList(std::vector<galleryIcon*>& set);
    void DrawPage(galleryPage* page, std::vector<galleryIcon*>* set);
    void DrawCurPage();
    void SetPagePos(galleryPage* page, int dx, int dy);
    void InitOrientation();
    void StartDrag(const YGUIMessage& message);
    void DoDrag(const YGUIMessage& message);
    void EndDrag(const YGUIMessage& message);
    void StartScrollAnim(tGalleryPage target, bool overshoot, bool withSound);
    void DoScrollAnim(float seconds);
    void EndScrollAnim();

    bool HandleTouchIcons(const YGUIMessage& message);
    void HandleTrashIcon(galleryIcon* icon);
    bool IsItemInDeleteQueue(galleryItem* item, std::vector<Glib::ustring>::iterator& where);
    void LaunchItem(galleryItem* item);
    void DeleteItems();
    void UpdateMemBar();
    // The memory bar's drawn share (4096 the whole bar) of the storage in use, limited to 0..1.
    static int MemBarRatio(float consumed);
    void AddHelpPrompt(const Glib::ustring& controlName, const Glib::ustring& soundId);
    void AddHelpPromptList(const Glib::ustring& soundId, bool special);
    void ChangeHelpPromptElement(const Glib::ustring& soundId, const Glib::ustring& controlName);
    int GetNumLaunches();

    // State for tests and the scenes that look in.
    galleryPage* GetCurPage() const { return mCurPage; }
    int GetNumPages() const { return mNumPages; }
    int GetIconsPerPage() const { return mIconsPerPage; }
    int GetDragThreshold() const { return mDragThreshold; }
    bool IsScrolling() const { return mScrolling; }
    const std::vector<Glib::ustring>& GetDeleteQueue() const { return mDeleteQueue; }
    const std::vector<galleryItem*>& GetItemList() const { return mItems; }
    HowToPlay& GetPrompts() { return mPrompts; }

private:
    GalleryState* State();
    int PlaySound(const char* id);
    void DeletePages();
    void BuildPromptList(bool withSwipe);
    void RecountItems();
    void StopMemBarHint();
    bool IsMemBarHintPlaying();
    void ApplyIconCount(EOrientationStatus orientation);

    int mIconsPerPage;
    int mIconsPerPageLandscape;
    int mIconsPerPagePortrait;
    Tovrel::Ondra::CDebugMPI mDebug;
    Tovrel::Ondra::CAudioMPI mAudioMPI;
    CGalleryIO mGalleryIO;
    CImageIO mImageIO;
    HowToPlay mPrompts;
    CanvasRender* mMyCanvasRender;
    CanvasLayer* mCanvasMenuLayer;
    YGUIControl* mTitle;
    YGUIImage* mSpaceColor;
    YGUIControl* mSpace;
    std::vector<promptIconState> mIconStates;
    galleryPage* mCurPage;
    galleryIcon* mTouchedIcon;
    std::vector<galleryIcon*> mCurIcons;
    std::vector<galleryIcon*> mPrevIcons;
    std::vector<galleryIcon*> mNextIcons;
    ScrollAnimation* mScrollAnim;
    FrameStruct* mLastFrame;
    std::vector<galleryItem*> mItems;
    std::vector<Glib::ustring> mDeleteQueue;
    Glib::ustring mPressedControl;
    int mPressedX, mPressedY, mPressedHeight, mPressedWidth;
    int mMemBarHint;
    bool mDragging;
    int mDragStartX;
    int mDragThreshold;
    int mDragOffset;
    bool mScrolling;
    bool mOvershootDirection;
    tGalleryPage mScrollTarget;
    bool mTrashTouch;
    bool mSelectMode;
    tGalleryType mGalleryType;
    int mNumPages;
    int mNumItems;
    int mIconWidth;
    int mIconHeight;
    int mPageWidth;
    int mPageHeight;
    int mNextKey;
    int mPrevKey;
    bool mFirstBind;
    Glib::ustring mTapHint;
    Glib::ustring mSwipeHint;
    Glib::ustring mDeleteHint;
    bool mSwitchPending;
    EOrientationStatus mPendingOrientation;
    int mPlatformType;
};
