// The full-screen story viewer (scenes 4 and 5 of the gallery state): the pages of the child's
// story books one at a time, landscape only, each fitted within the screen. The moves are the
// photo viewer's: drag, flick or keys to the neighbouring page, delete through the delete
// pop-up and, in select mode, choose the page as the widget's answer.
#pragma once
#include "StateTree/ViewerSupport.h"

// The kind of a scroll: 1 next, 2 previous, -1 bounce at the last page, -2 bounce at the first
// page, 0 slide back.
typedef viewer::ScrollKind tGalleryStory;

// One loaded story page, owned by the viewer; its pixels go to an image control when the page
// is drawn (the pointer is then cleared: the control owns them).
struct story {
    Glib::ustring path;
    unsigned char* pixels;   // R, G, B fitted within 320 x 240; memory-pool block
    bool corrupt;            // neither the preview nor the file could be read
    int width;
    int height;
    int index;               // position in the gallery state's content list
    story* previous;         // neighbours, owned by the current page only
    story* next;
};

class StoryViewer : public viewer::BrowseViewer {
public:
    StoryViewer(GameState* owner, const std::string& page);
    // The gallery state's table passes the (empty) vertical page name as well.
    StoryViewer(GameState* owner, const std::string& page, const std::string& vertPage);
    ~StoryViewer() override;

    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    void EnterScene() override;
    void SuspendScene() override;
    void ResumeScene() override;
    void ExitScene() override;
    void BindControls() override;

    // The page to show: the current page and its neighbours are replaced. While the scene is
    // not shown only the index is kept; the pages are decoded when the scene is entered.
    void SetCurStory(int index);
    story* GetStory(int index);
    void DrawStory(story* page, YGUIImage* image);
    void DrawCurStory();
    void DeleteCurStory();
    void DoDrag(const YGUIMessage& message) override;
    void EndDrag(const YGUIMessage& message) override;
    void StartScrollAnim(tGalleryStory kind, bool overshoot, bool withSound, float speed) override;
    void DoScrollAnim(float seconds) override;
    void EndScrollAnim();

    // The size a page picture is fitted to within 320 x 240, ratio kept, never enlarged; no
    // side below 1.
    static void FitPage(int sourceWidth, int sourceHeight, int& width, int& height);

    // State for tests.
    story* GetCurStory() const { return mCurStory; }

private:
    struct storySlot {
        YGUIImage* image;
        int baseX, baseY;   // the page's place of the slot's control
    };

    void SelectCurStory();
    void PlayLimitSound();
    void DestroyStory(story* page);
    void DestroyCurStory();
    storySlot* SlotOf(YGUIImage* image);
    // Where a slot's image goes for a shift of (dx, dy), centred for a page of w x h.
    void PlaceSlot(storySlot& slot, int dx, int dy, int w, int h);
    void PlaceSlot(storySlot& slot, int dx, int dy, story* page);

    storySlot mCurSlot;
    storySlot mPrevSlot;
    storySlot mNextSlot;
    story* mCurStory;
};
