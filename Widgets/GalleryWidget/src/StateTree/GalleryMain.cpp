/*
 * Shows the gallery as pages of icons that are dragged or keyed through, and opens items or marks
 * them for deletion. The owner's content list is the source: GetItems numbers it into pages and
 * slots, SetCurPage links the current page with its two neighbours, and DrawCurPage fills three
 * fixed icon sets from them. Input arrives in NotifyEventYGUI, where icons come first; a drag or
 * key ends in StartScrollAnim, Update plays the frames, and EndScrollAnim moves on by a page and
 * redraws. After GetItems, pages and icons must be rebuilt, because they point at the items it
 * freed.
 */
#include "StateTree/GalleryMain.h"
#include "StateTree/ViewerSupport.h"
#include "StateTree/DeletePopUp.h"
#include "StateTree/GalleryState.h"
#include "StateTree/PhotoViewer.h"
#include "StateTree/StoryViewer.h"
#include "StateTree/VideoViewer.h"
#include "QZ/AudioData.h"
#include "ScrollAnimation.h"

#include "Base/MemPool.h"
#include "FileSystem/File.h"
#include "YGUI/YGUIImage.h"

#include <BaseUtils.h>
#include <KRT/JSonFile.h>
#include <KRT/System.h>
#include <SystemData.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char* const kMissingIcon = "res/UI/UITexture/Zuno_gallery_icon_missing.jpg";
static const char* const kStatePath = "Widgets/GalleryWidget/src/StateTree/GalleryMain.cpp";

GalleryMain::GalleryMain(GameState* owner, const std::string& horizontalPage,
                         const std::string& verticalPage)
    : YGUIMenu(owner, horizontalPage, verticalPage), mIconsPerPage(8),
      mIconsPerPageLandscape(8), mIconsPerPagePortrait(9), mDebug(778), mAudioMPI(nullptr),
      mMyCanvasRender(nullptr), mCanvasMenuLayer(nullptr), mTitle(nullptr), mSpaceColor(nullptr),
      mSpace(nullptr), mCurPage(nullptr), mTouchedIcon(nullptr), mScrollAnim(nullptr),
      mLastFrame(nullptr), mPressedX(0), mPressedY(0), mPressedHeight(0), mPressedWidth(0),
      mMemBarHint(0), mDragging(false), mDragStartX(0), mDragThreshold(80), mDragOffset(0),
      mScrolling(false), mOvershootDirection(false), mScrollTarget(eGP_Current),
      mTrashTouch(false), mSelectMode(true), mGalleryType(eGT_Photo), mNumPages(0),
      mNumItems(0), mIconWidth(68), mIconHeight(68), mPageWidth(320), mPageHeight(240),
      mNextKey(2), mPrevKey(3), mFirstBind(true), mSwitchPending(false),
      mPendingOrientation(eOS_Landscape)
{
    mPlatformType = BaseUtils::Instance()->GetPlatformType();
    // Platform types 3 and 5 choose by the gallery type when a page is loaded; every other type
    // takes the layout of type 4.
    if (mPlatformType != 3 && mPlatformType != 5) {
        mIconsPerPageLandscape = 8;
        mIconsPerPagePortrait = 9;
    }
}

GalleryMain::~GalleryMain()
{
    // The grid owns its page, icon and item records. Icons hold borrowed pointers to page
    // controls, and pages borrow items and icon sets, so just the records are freed here.
    DeletePages();
    DestroyIconList(mCurIcons);
    DestroyIconList(mPrevIcons);
    DestroyIconList(mNextIcons);
    for (galleryItem* item : mItems)
        POOL_DELETE(item);
    mItems.clear();
    POOL_DELETE(mScrollAnim);
    mScrollAnim = nullptr;
}

GalleryState* GalleryMain::State()
{
    return static_cast<GalleryState*>(mOwner);
}

int GalleryMain::PlaySound(const char* id)
{
    AudioData* audio = AudioData::Instance("");
    return audio->PlayAudio(audio->getAudio(id, true), true);
}

bool GalleryMain::IsMemBarHintPlaying()
{
    return mMemBarHint != 0 && mAudioMPI.IsAudioPlaying((Tovrel::Ondra::tAudioID)mMemBarHint);
}

void GalleryMain::StopMemBarHint()
{
    if (IsMemBarHintPlaying())
        mAudioMPI.StopAudio((Tovrel::Ondra::tAudioID)mMemBarHint, true);
}

// ---- scene ------------------------------------------------------------------------------

void GalleryMain::EnterScene()
{
    mDebug.DebugOut(2, "[GalleryMain] ENTER()\n");
    GalleryState* state = State();
    mMyCanvasRender = state->mMyCanvasRender;
    mCanvasMenuLayer = state->mCanvasMenuLayer;
    if (!mCanvasMenuLayer)
        BaseUtils::Assert("mCanvasMenuLayer", kStatePath, __LINE__, __PRETTY_FUNCTION__);
    if (!mMyCanvasRender)
        BaseUtils::Assert("mMyCanvasRender", kStatePath, __LINE__, __PRETTY_FUNCTION__);

    // The count the grid last built its pages and prompts for: loading the page of a new
    // orientation recounts the items itself.
    const int counted = mNumItems;
    YGUIMenu::EnterScene();
    InitOrientation();
    // On the first entry counted is 0, so a non-empty list is always recounted here. Later, the
    // first test catches a list that changed while the grid was away even if the page load has
    // already brought mNumItems up to date; the prompts still have to be rebuilt then.
    if (counted != GetNumItems() || mNumItems != GetNumItems())
        RecountItems();
    DrawCurPage();
    mPrompts.start();
    // The result is 0 when no count was stored before and -1 for a player id out of range; both
    // start the first prompts. A successful call also stores the new count, so it is made once per
    // entry.
    if (GetNumLaunches() <= 0)
        mPrompts.startFirst(1, false);
}

void GalleryMain::SuspendScene()
{
}

void GalleryMain::ResumeScene()
{
    YGUIMenu::ResumeScene();
    PrepareIn();
    UpdateMemBar();
    // Coming back from the delete question, the list is shorter only if something was removed;
    // otherwise page and icons stay as drawn.
    if (mNumItems != GetNumItems())
        RecountItems();
}

// Items were deleted while another scene was shown: recount, keep the page where possible
// and rebuild the prompts for the new number of pages.
void GalleryMain::RecountItems()
{
    GetItems();
    // The current page's index outlives GetItems, though its items do not. With 17 items at 8 per
    // page and index 2 shown, deleting one leaves 2 pages, so min(2, 1) shows index 1. With no
    // items the index is -1 and there is no current page.
    SetCurPage(std::min(mCurPage ? mCurPage->index : 0, mNumPages - 1));
    DrawCurPage();
    if (mNumItems > 0) {
        mPrompts.ClearPromptList();
        BuildPromptList(mNumPages > 1);
    }
}

void GalleryMain::ExitScene()
{
    mDebug.DebugOut(2, "[GalleryMain] EXIT()\n");
    mPrompts.stop();
    YGUIMenu::ExitScene();
    mTitle = nullptr;
    mSpace = nullptr;
    mSpaceColor = nullptr;
}

void GalleryMain::Update(float seconds)
{
    // Scrolling goes first, so a scroll that ends in this tick lets a waiting turn of the screen
    // happen at once. The prompts come after the turn because it replaces the icon states and the
    // controls they point at.
    if (mScrolling)
        DoScrollAnim(seconds);
    if (mSwitchPending && !mDragging && !mScrolling) {
        mSwitchPending = false;
        SwitchDirection(mPendingOrientation);
    }
    mPrompts.update(seconds, &mIconStates);
    YGUIMenu::Update(seconds);
}

void GalleryMain::Render()
{
    if (mCanvasMenuLayer)
        RenderYGUI(*mCanvasMenuLayer);
}

void GalleryMain::Out(std::string /*target*/)
{
    // The grid leaves only through "back", which ends the widget.
    WidgetManager::sInstance().SetGameFinished(1);
}

void GalleryMain::ApplyIconCount(EOrientationStatus orientation)
{
    if (mPlatformType == 3 || mPlatformType == 5) {
        // On these platforms both orientations hold the same number, three for stories and eight
        // otherwise. The type is asked afresh since mGalleryType may not be bound yet.
        int count = WidgetManager::sInstance().getGallaryType() == eGT_Story ? 3 : 8;
        mIconsPerPageLandscape = count;
        mIconsPerPagePortrait = count;
    }
    bool landscape = orientation == eOS_Landscape || orientation == eOS_LandscapeFlipped;
    mIconsPerPage = landscape ? mIconsPerPageLandscape : mIconsPerPagePortrait;
}

bool GalleryMain::SwitchDirection(EOrientationStatus orientation)
{
    // A turn in the middle of a drag or scroll would destroy the icons being moved, so it is
    // stored and Update repeats it later. If several arrive, the last one counts.
    if (mScrolling || mDragging) {
        mPendingOrientation = orientation;
        mSwitchPending = true;
        return false;
    }
    // The count must be right before the page loads, as LoadIconsFromXML and GetItems both work
    // with it. The old icon records go first because LoadIconsFromXML appends to the lists, and
    // leftovers would shift the slots.
    ApplyIconCount(orientation);
    DestroyIconList(mCurIcons);
    DestroyIconList(mPrevIcons);
    DestroyIconList(mNextIcons);
    // The icon states point at controls of the page that is about to go.
    mIconStates.clear();
    mTouchedIcon = nullptr;
    if (!YGUIMenu::SwitchDirection(orientation))
        return false;
    GetItems();
    // The page index is kept, not the first item: index 1 starts at item 8 with 8 per page but at
    // item 9 with 9 per page.
    SetCurPage(std::min(mCurPage ? mCurPage->index : 0, mNumPages - 1));
    DrawCurPage();
    InitOrientation();
    return true;
}

void GalleryMain::InitOrientation()
{
    bool horizontal = IsHorizontal() != 0;
    mPageWidth = horizontal ? 320 : 240;
    mPageHeight = horizontal ? 240 : 320;
    // Next and previous key slots by orientation.
    static const int kStoryKeys[4][2] = {{0, 1}, {2, 3}, {1, 0}, {3, 2}};
    static const int kOtherKeys[4][2] = {{2, 3}, {1, 0}, {3, 2}, {0, 1}};
    int o = (int)GetOrientation();
    if (o < 0 || o > 3)
        o = 0;
    const int(*keys)[2] = (mPlatformType == 3 || mPlatformType == 5) ? kStoryKeys : kOtherKeys;
    mNextKey = keys[o][0];
    mPrevKey = keys[o][1];
    // A quarter of the page width: 80 for 320, 60 for 240. DoDrag uses it as the limit at the
    // first and last page, EndDrag as the distance needed to turn a page.
    mDragThreshold = (int)(mPageWidth * 0.25);
}

void GalleryMain::BindControls()
{
    WidgetManager& manager = WidgetManager::sInstance();
    // Type, mode, icon size and hints stay fixed for the life of the grid, so they are set at the
    // first bind alone; the lookups after this block run at each bind.
    if (mFirstBind) {
        mGalleryType = manager.getGallaryType();
        mSelectMode = manager.mSelectMode != 0;
        if (mGalleryType == eGT_Story) {
            mIconWidth = 68;
            mIconHeight = 120;
        } else if (mPlatformType == 3 || mPlatformType == 5) {
            mIconWidth = 80;
            mIconHeight = 80;
        } else {
            mIconWidth = 68;
            mIconHeight = 68;
        }
        if (mGalleryType == eGT_Video) {
            mTapHint = "NA_HINT_GALLERY_VIDEO_TAP";
            mSwipeHint = "NA_HINT_GALLERY_VIDEO_SWIPE";
            mDeleteHint = "NA_HINT_GALLERY_VIDEO_DELETE";
        } else if (mGalleryType == eGT_Story) {
            mTapHint = "NA_HINT_GALLERY_STORY_TAP";
            mSwipeHint = "NA_HINT_GALLERY_STORY_SWIPE";
            mDeleteHint = "NA_HINT_GALLERY_STORY_DELETE";
        } else {
            mTapHint = "NA_HINT_GALLERY_PHOTO_TAP";
            mSwipeHint = "NA_HINT_GALLERY_PHOTO_SWIPE";
            mDeleteHint = "NA_HINT_GALLERY_PHOTO_DELETE";
        }
        GetItems();
        BuildPromptList(mNumPages > 1);
        SetCurPage(0);
        mFirstBind = false;
    }

    mTitle = GetControl("title");
    if (YGUIImage* title = dynamic_cast<YGUIImage*>(mTitle)) {
        const char* picture = nullptr;
        switch (mGalleryType) {
        case eGT_Photo:
        case eGT_SpecificFolderPhoto: picture = "Zuno_gallery_title_photos"; break;
        case eGT_Video: picture = "Zuno_gallery_title_videos"; break;
        case eGT_Art: picture = "Zuno_gallery_title_art"; break;
        case eGT_Story: picture = "Zuno_gallery_title_stories"; break;
        default: break;   // unshared photos keep the page's picture
        }
        if (picture) {
            char path[128];
            snprintf(path, sizeof(path), "%s", picture);
            title->SetImageByPath(path);
        }
    }
    mSpace = GetControl("space");
    if (mSpace)
        mSpace->SetFocusable(1);
    mSpaceColor = dynamic_cast<YGUIImage*>(GetControl("space_color"));
    if (mSpaceColor) {
        mSpaceColor->SetFocusable(0);
        mSpaceColor->Disable();
    }
    UpdateMemBar();
    LoadIconsFromXML(mCurIcons, eGP_Current);
    LoadIconsFromXML(mPrevIcons, eGP_Previous);
    LoadIconsFromXML(mNextIcons, eGP_Next);

    // The prompt list outlives the page, so its entries are given the controls of the page just
    // loaded. mDeleteHint is not among them, as it was added without a control.
    ChangeHelpPromptElement(mTapHint, "title");
    ChangeHelpPromptElement(mSwipeHint, "title");
    ChangeHelpPromptElement("NA_HINT_GALLERY_TRASH", "delete");
    ChangeHelpPromptElement("NA_HINT_GALLERY_MEMBAR", "space");
    ChangeHelpPromptElement("NA_HINT_GALLERY_BACK", "back");
}

// ---- items and pages ----------------------------------------------------------------------

int GalleryMain::GetNumItems()
{
    return (int)State()->mContentList.size();
}

void GalleryMain::GetItems()
{
    for (galleryItem* item : mItems)
        POOL_DELETE(item);
    mItems.clear();
    int n = GetNumItems();
    if (n <= 0) {
        // An empty list swaps the grid for the empty screen. mItems is empty by now and a page
        // count of 0 makes GetPage return null, so the SetCurPage that follows in the callers
        // leaves no current page.
        mNumPages = 0;
        mNumItems = 0;
        State()->PopScene();
        State()->PushScene(eGS_EmptyPopUp, eRA_None);
        return;
    }
    const std::vector<Glib::ustring>& content = State()->mContentList;
    std::vector<Glib::ustring> queue;
    // Avoids a division by zero when no icon count is set. With 8 per page, item 10 gets page 1
    // and slot 2.
    int perPage = mIconsPerPage > 0 ? mIconsPerPage : 1;
    int lastPage = 0;
    for (int i = 0; i < n; ++i) {
        galleryItem* item = POOL_NEW(galleryItem);
        item->page = i / perPage;
        item->slot = i % perPage;
        item->index = i;
        item->inDeleteQueue = false;
        // Marks are kept as paths, not positions, so they survive deletions and a new page layout.
        if (!mDeleteQueue.empty() &&
            std::find(mDeleteQueue.begin(), mDeleteQueue.end(), content[i]) != mDeleteQueue.end()) {
            item->inDeleteQueue = true;
            queue.push_back(content[i]);
        }
        lastPage = item->page;
        mItems.push_back(item);
    }
    mNumPages = lastPage + 1;
    mNumItems = n;
    // Paths no longer listed drop out; the rest follow the content list's order.
    mDeleteQueue = queue;
    mDebug.DebugOut(2, "[GalleryMain] Number of Items = %d\n", mNumItems);
    mDebug.DebugOut(2, "[GalleryMain] Number of Pages = %d\n", mNumPages);
    if (!mDeleteQueue.empty()) {
        mDebug.DebugOut(2, "[GalleryMain] DeleteQueue Contents:\n");
        for (const Glib::ustring& path : mDeleteQueue)
            mDebug.DebugOut(2, "[GalleryMain]     %s\n", path.c_str());
    }
}

galleryPage* GalleryMain::GetPage(int index)
{
    // Null stands for "no such page", and both ends of the list rely on it: dragging, keys and
    // scrolling test previous and next for null. The last page may have fewer slots filled than
    // there are icons.
    if (index < 0 || index >= mNumPages)
        return nullptr;
    galleryPage* page = POOL_NEW(galleryPage);
    page->index = index;
    page->x = 0;
    page->y = 0;
    page->iconSet = nullptr;
    page->previous = nullptr;
    page->next = nullptr;
    for (galleryItem* item : mItems) {
        if (item->page == index)
            page->slots[item->slot] = item;
    }
    return page;
}

void GalleryMain::DeletePages()
{
    if (!mCurPage)
        return;
    // Only the current page carries neighbours, so these three are all the pages that exist.
    POOL_DELETE(mCurPage->previous);
    POOL_DELETE(mCurPage->next);
    POOL_DELETE(mCurPage);
    mCurPage = nullptr;
}

void GalleryMain::SetCurPage(int index)
{
    // The old pages go first, so callers must take the index from mCurPage before this call. An
    // index out of range leaves mCurPage null.
    DeletePages();
    mCurPage = GetPage(index);
    if (!mCurPage)
        return;
    mCurPage->previous = GetPage(index - 1);
    mCurPage->next = GetPage(index + 1);
}

void GalleryMain::LoadIconsFromXML(std::vector<galleryIcon*>& set, tGalleryPage which)
{
    const char* name = which == eGP_Next ? "next" : (which == eGP_Previous ? "prev" : "cur");
    // Control names count from 1 and slots from 0, so icon_cur_1 belongs to slot 0. An icon record
    // is appended even if the page lacks its controls, to keep list position and slot equal.
    for (int n = 1; n <= mIconsPerPage; ++n) {
        char buffer[256];
        galleryIcon* icon = POOL_NEW(galleryIcon);
        snprintf(buffer, sizeof(buffer), "icon_%s_%d", name, n);
        icon->image = dynamic_cast<YGUIImage*>(GetControl(buffer));
        snprintf(buffer, sizeof(buffer), "icon_%s_%d_frame_normal", name, n);
        icon->normalFrame = GetControl(buffer);
        snprintf(buffer, sizeof(buffer), "icon_%s_%d_frame_delete", name, n);
        icon->deleteFrame = GetControl(buffer);
        icon->item = nullptr;
        icon->promptIndex = -1;
        // The home position, taken before anything is moved; SetPagePos measures each shift from
        // it.
        icon->x = icon->image ? icon->image->GetPositionX() : 0;
        icon->y = icon->image ? icon->image->GetPositionY() : 0;
        if (icon->image)
            icon->image->SetVisible(0);
        if (icon->normalFrame)
            icon->normalFrame->SetVisible(0);
        if (icon->deleteFrame)
            icon->deleteFrame->SetVisible(0);
        set.push_back(icon);
    }
}

void GalleryMain::DestroyIconList(std::vector<galleryIcon*>& set)
{
    for (galleryIcon* icon : set) {
        if (mTouchedIcon == icon)
            mTouchedIcon = nullptr;
        POOL_DELETE(icon);
    }
    set.clear();
}

void GalleryMain::DrawCurPage()
{
    if (!mCurPage)
        return;
    // The three pages append to one list, the current one first. With 8 icons each it holds 0 to 7
    // and the previous page 8 to 15; without a previous page the next one takes 8 to 15, which is
    // why each icon remembers its promptIndex.
    mIconStates.clear();
    DrawPage(mCurPage, &mCurIcons);
    DrawPage(mCurPage->previous, &mPrevIcons);
    DrawPage(mCurPage->next, &mNextIcons);
}

void GalleryMain::DrawPage(galleryPage* page, std::vector<galleryIcon*>* set)
{
    if (!page)
        return;
    // Emptied up front, so an icon whose thumbnail and substitute both fail to load shows no
    // picture from the page before.
    for (galleryIcon* icon : *set) {
        if (icon->image)
            icon->image->SetImageEmpty();
    }
    const std::vector<Glib::ustring>& content = State()->mContentList;
    for (int j = 0; j < (int)set->size(); ++j) {
        galleryIcon* icon = (*set)[j];
        std::map<int, galleryItem*>::const_iterator found = page->slots.find(j);
        galleryItem* item = found == page->slots.end() ? nullptr : found->second;
        if (!item || item->index < 0 || item->index >= (int)content.size()) {
            mIconStates.push_back(promptIconState{false, false, icon->normalFrame, icon->deleteFrame});
            if (icon->image)
                icon->image->SetVisible(0);
            if (icon->normalFrame)
                icon->normalFrame->SetVisible(0);
            if (icon->deleteFrame)
                icon->deleteFrame->SetVisible(0);
            icon->item = nullptr;
        } else {
            Glib::ustring thumb = mGalleryIO.GetThumbnail(content[item->index]);
            if (!BaseUtils::Instance()->FileExists(thumb))
                thumb = kMissingIcon;
            Tovrel::Ondra::tVideoSurf surf;
            memset(&surf, 0, sizeof(surf));
            bool loaded = mImageIO.Load(thumb, surf);
            if (!loaded) {
                // Freed and zeroed before the second attempt, so that the common free at the end
                // neither leaks the first buffer nor frees it twice.
                free(surf.buffer);
                memset(&surf, 0, sizeof(surf));
                loaded = mImageIO.Load(kMissingIcon, surf);
            }
            if (loaded && icon->image) {
                // A picture larger than the icon (a thumbnail the platform made too big) is
                // scaled down to it, never copied whole.
                int w = 0, h = 0;
                unsigned char* pixels = viewer::PoolPicture(surf, icon->image->GetWidth(),
                                                            icon->image->GetHeight(), w, h,
                                                            __FILE__, __LINE__);
                if (pixels)
                    icon->image->SetImage(pixels, w, h);
            }
            free(surf.buffer);
            if (icon->image)
                icon->image->SetVisible(1);
            bool marked = item->inDeleteQueue;
            mIconStates.push_back(promptIconState{true, marked, icon->normalFrame, icon->deleteFrame});
            if (icon->normalFrame)
                icon->normalFrame->SetVisible(marked ? 0 : 1);
            if (icon->deleteFrame)
                icon->deleteFrame->SetVisible(marked ? 1 : 0);
            icon->item = item;
        }
        icon->promptIndex = (int)mIconStates.size() - 1;
        // The page's position is that of its first icon, which EndDrag reads to judge how far the
        // page was pulled.
        if (j == 0 && icon->image) {
            page->x = icon->image->GetPositionX();
            page->y = icon->image->GetPositionY();
        }
    }
    page->iconSet = set;
}

void GalleryMain::SetPagePos(galleryPage* page, int dx, int dy)
{
    if (!page || !page->iconSet)
        return;
    for (galleryIcon* icon : *page->iconSet) {
        // A positive dx moves the page left. The shift counts from the home position, not the
        // current one, so repeated calls do not add up: home 20 with dx 50 gives -30, and dx 0
        // puts the icon back.
        int x = icon->x - dx;
        int y = icon->y - dy;
        if (icon->image)
            icon->image->SetPosition(x, y);
        if (icon->normalFrame)
            icon->normalFrame->SetPosition(x, y);
        if (icon->deleteFrame)
            icon->deleteFrame->SetPosition(x, y);
    }
    if (!page->iconSet->empty()) {
        page->x = (*page->iconSet)[0]->x - dx;
        page->y = (*page->iconSet)[0]->y - dy;
    }
}

// ---- dragging and scrolling ---------------------------------------------------------------

void GalleryMain::StartDrag(const YGUIMessage& message)
{
    if (mScrolling)
        return;
    mDragging = true;
    // The offset counts from where the drag begins; for a press on an icon that is the point where
    // the pen left it, so the page does not jump.
    mDragStartX = message.x;
    mDragOffset = 0;
}

void GalleryMain::DoDrag(const YGUIMessage& message)
{
    if (!mCurPage)
        return;
    // Positive when the pen goes left, towards the next page. Where no neighbour exists, moves
    // beyond the threshold are ignored and the page stays at the last accepted offset, which
    // StartScrollAnim later starts from.
    int d = mDragStartX - message.x;
    if (!mCurPage->previous && -d > mDragThreshold)
        return;
    if (!mCurPage->next && d > mDragThreshold)
        return;
    mDragOffset = d;
    SetPagePos(mCurPage, d, 0);
    SetPagePos(mCurPage->previous, d, 0);
    SetPagePos(mCurPage->next, d, 0);
}

void GalleryMain::EndDrag(const YGUIMessage& message)
{
    mDragging = false;
    int e = message.x;
    int s = mDragStartX;
    galleryPage* next = mCurPage ? mCurPage->next : nullptr;
    galleryPage* previous = mCurPage ? mCurPage->previous : nullptr;
    if (e < s) {
        if (!next) {
            PlaySound("SFX_LIMIT");
            StartScrollAnim(eGP_Current, s - e > 0, false);
            return;
        }
        // Turns the page if enough of the next one is in view. At width 320 and threshold 80, a
        // next page whose first icon was pulled to x 230 gives 90 and turns; at 250 it gives 70
        // and falls through to the return scroll.
        if (mPageWidth - next->x >= mDragThreshold) {
            StartScrollAnim(eGP_Next, false, true);
            return;
        }
    } else if (e > s) {
        if (!previous) {
            PlaySound("SFX_LIMIT");
            StartScrollAnim(eGP_Current, s - e > 0, false);
            return;
        }
        if (previous->x + mPageWidth >= mDragThreshold) {
            StartScrollAnim(eGP_Previous, true, true);
            return;
        }
    }
    StartScrollAnim(eGP_Current, s - e > 0, true);
}

void GalleryMain::StartScrollAnim(tGalleryPage target, bool overshoot, bool withSound)
{
    mScrolling = true;
    mOvershootDirection = overshoot;
    mScrollTarget = target;
    // Cleared because it points into the frame list of the animation deleted next.
    mLastFrame = nullptr;
    POOL_DELETE(mScrollAnim);
    mScrollAnim = POOL_NEW(ScrollAnimation);
    mScrollAnim->setFps(60);
    // Starting from the drag offset lets the scroll take over where the pen let go; the key
    // handler sets it to 0 for a start at rest.
    mScrollAnim->addFrame(FrameStruct{0.0f, 1.0f, mDragOffset, 0});

    bool wide = (mPlatformType == 3 || mPlatformType == 5) && IsHorizontal();
    int endOffset = mPageWidth + (wide ? 20 : 0);
    int x = 0;
    int d = mPageWidth;
    switch (target) {
    case eGP_Next: x = endOffset; break;
    case eGP_Previous: x = -endOffset; break;
    case eGP_BounceLast: x = mPageWidth / 6; break;
    case eGP_BounceFirst: x = -(mPageWidth / 6); break;
    case eGP_Current:
    // A return to the current page takes time in proportion to the distance left; the other
    // targets take the time of a full page width, wherever they start.
    default: x = 0; d = std::abs(mDragOffset); break;
    }
    // Gives seconds: a d of 320 takes about 0.375 s, 240 about 0.28 s.
    float t = (float)d / 853.33f;
    // The two key frames before the end make the page swing around its target, and the flag picks
    // the side. For x 320 with overshoot the offsets run 325, 318, 320 at about 0.21, 0.29 and
    // 0.375 s; without it they run 315, 322, 320.
    if (overshoot) {
        mScrollAnim->addFrame(FrameStruct{0.55f * t, 1.0f, x + 5, 0});
        mScrollAnim->addFrame(FrameStruct{0.77f * t, 1.0f, x - 2, 0});
    } else {
        mScrollAnim->addFrame(FrameStruct{0.55f * t, 1.0f, x - 5, 0});
        mScrollAnim->addFrame(FrameStruct{0.77f * t, 1.0f, x + 2, 0});
    }
    mScrollAnim->addFrame(FrameStruct{t, 1.0f, x, 0});
    mScrollAnim->startAnim();
    if (withSound)
        PlaySound("SFX_GALLERY_SWIPE");
}

void GalleryMain::DoScrollAnim(float seconds)
{
    FrameStruct* frame = mScrollAnim ? mScrollAnim->doAnim(seconds) : nullptr;
    if (!frame) {
        EndScrollAnim();
        return;
    }
    if (mCurPage) {
        SetPagePos(mCurPage, frame->x, frame->y);
        SetPagePos(mCurPage->previous, frame->x, frame->y);
        SetPagePos(mCurPage->next, frame->x, frame->y);
    }
    mLastFrame = frame;
}

void GalleryMain::EndScrollAnim()
{
    mScrolling = false;
    if (!mCurPage)
        return;
    // All three icon sets go back to their home positions before the pages change places, because
    // the sets are fixed and the new current page is drawn into mCurIcons, not into the set that
    // scrolled in. A bounce ends here too, dropping from its sixth of a page to 0.
    SetPagePos(mCurPage, 0, 0);
    SetPagePos(mCurPage->previous, 0, 0);
    SetPagePos(mCurPage->next, 0, 0);
    switch (mScrollTarget) {
    case eGP_Next:
        if (mCurPage->next) {
            mDebug.DebugOut(2, "[GalleryMain] Setting next page as current page!\n");
            // The far neighbour is freed, the old current page becomes the near one, and just one
            // new page is built. The old page's links are cleared so that only mCurPage has
            // neighbours, as DeletePages expects. DrawCurPage then reassigns the icon sets.
            POOL_DELETE(mCurPage->previous);
            galleryPage* page = mCurPage->next;
            mCurPage->previous = nullptr;
            mCurPage->next = nullptr;
            page->previous = mCurPage;
            page->next = GetPage(page->index + 1);
            mCurPage = page;
            DrawCurPage();
        }
        break;
    case eGP_Previous:
        if (mCurPage->previous) {
            mDebug.DebugOut(2, "[GalleryMain] Setting previous page as current page!\n");
            POOL_DELETE(mCurPage->next);
            galleryPage* page = mCurPage->previous;
            mCurPage->previous = nullptr;
            mCurPage->next = nullptr;
            page->next = mCurPage;
            page->previous = GetPage(page->index - 1);
            mCurPage = page;
            DrawCurPage();
        }
        break;
    case eGP_BounceLast:
    case eGP_BounceFirst:
        PlaySound("SFX_LIMIT");
        break;
    case eGP_Current:
    default:
        break;
    }
}

// ---- input --------------------------------------------------------------------------------

void GalleryMain::NotifyEventYGUI(ENotifyEventType type, void* message, void* control)
{
    if (type != eNET_InputMessage || !message)
        return;
    const YGUIMessage& msg = *static_cast<const YGUIMessage*>(message);

    if (msg.type == eYGUIMsg_Key) {
        int key = msg.key;
        if (key == eYGUIKey_Back2 || key == eYGUIKey_Back) {
            mPrompts.stop();
            PlaySound("SFX_BACK");
            PrepareOut("back");
        } else if (key == eYGUIKey_Help) {
            StopMemBarHint();
            mPrompts.startAll();
        } else if (key == eYGUIKey_NextPage || key == mNextKey) {
            // Keys are ignored during a scroll, since starting another would drop the page change
            // that the running one still has to make.
            if (!mScrolling && mCurPage) {
                mDragOffset = 0;
                if (mCurPage->next)
                    StartScrollAnim(eGP_Next, true, true);
                else
                    StartScrollAnim(eGP_BounceLast, true, false);
            }
        } else if (key == eYGUIKey_PrevPage || key == mPrevKey) {
            if (!mScrolling && mCurPage) {
                mDragOffset = 0;
                if (mCurPage->previous)
                    StartScrollAnim(eGP_Previous, false, true);
                else
                    StartScrollAnim(eGP_BounceFirst, true, false);
            }
        }
        return;
    }

    // Icons of the current page get the message first. A press that slides off its icon returns
    // false after StartDrag, so the same message reaches DoDrag below.
    if (HandleTouchIcons(msg))
        return;

    if (msg.type == eYGUIMsg_PenDown) {
        YGUIControl* pressed = static_cast<YGUIControl*>(control);
        if (pressed) {
            // Name and rectangle are remembered because the action waits for pen-up. Leaving the
            // rectangle in between clears the name, and the release then does nothing. A press on
            // no control begins a drag.
            mPressedControl = pressed->GetName();
            mPressedX = pressed->GetPositionX();
            mPressedY = pressed->GetPositionY();
            mPressedWidth = pressed->GetWidth();
            mPressedHeight = pressed->GetHeight();
        } else {
            StartDrag(msg);
        }
    } else if (msg.type == eYGUIMsg_PenHeld) {
        if (mDragging)
            DoDrag(msg);
        if (!mPressedControl.empty()) {
            bool inside = msg.x > mPressedX && msg.x < mPressedX + mPressedWidth &&
                          msg.y > mPressedY && msg.y < mPressedY + mPressedHeight;
            if (!inside)
                mPressedControl.clear();
        }
    } else if (msg.type == eYGUIMsg_PenUp) {
        if (mDragging) {
            EndDrag(msg);
        } else if (!mScrolling) {
            if (mPressedControl == "back") {
                mPrompts.stop();
                StopMemBarHint();
                PlaySound("SFX_BACK");
                PrepareOut("back");
            } else if (mPressedControl == "delete") {
                if (!mDeleteQueue.empty()) {
                    mPrompts.stop();
                    StopMemBarHint();
                    PlaySound("SFX_TRASH");
                    DeleteItems();
                }
            } else if (mPressedControl == "space") {
                if (!IsMemBarHintPlaying()) {
                    mPrompts.stop();
                    mMemBarHint = PlaySound("NA_HINT_GALLERY_MEMBAR");
                }
            }
        }
        mPressedControl.clear();
    }
}

bool GalleryMain::HandleTouchIcons(const YGUIMessage& message)
{
    if (!mCurPage || mScrolling)
        return false;
    switch (message.type) {
    case eYGUIMsg_PenDown: {
        mTouchedIcon = nullptr;
        for (galleryIcon* icon : mCurIcons) {
            if (icon->image && icon->image->ContainPoint(message.x, message.y)) {
                mTouchedIcon = icon;
                break;
            }
        }
        if (!mTouchedIcon)
            return false;
        int16_t ix = (int16_t)mTouchedIcon->image->GetPositionX();
        int16_t iy = (int16_t)mTouchedIcon->image->GetPositionY();
        // The trash corner is the lower right 24 by 25 pixels, edges included. An icon at 20, 30
        // of size 68 by 68 ends at 88, 98, so the corner spans x 64 to 88 and y 73 to 98. The
        // choice made at pen-down holds until pen-up.
        int16_t right = (int16_t)(ix + mIconWidth);
        int16_t bottom = (int16_t)(iy + mIconHeight);
        int16_t left = (int16_t)(right - 24);
        int16_t top = (int16_t)(bottom - 25);
        mTrashTouch = message.x >= left && message.x <= right && message.y >= top &&
                      message.y <= bottom;
        return true;
    }
    case eYGUIMsg_PenHeld:
        if (!mTouchedIcon)
            return false;
        if (mTouchedIcon->image && mTouchedIcon->image->ContainPoint(message.x, message.y))
            return true;
        StartDrag(message);
        mTouchedIcon = nullptr;
        return false;
    case eYGUIMsg_PenUp: {
        if (!mTouchedIcon)
            return false;
        mPrompts.stop();
        galleryIcon* icon = mTouchedIcon;
        mTouchedIcon = nullptr;
        if (mTrashTouch) {
            PlaySound("SFX_SELECT");
            HandleTrashIcon(icon);
        } else {
            PlaySound("SFX_GALLERY_SELECT");
            if (icon->normalFrame) {
                icon->normalFrame->MarkPressed(0);
                icon->normalFrame->MarkFocus(0);
            }
            LaunchItem(icon->item);
        }
        return true;
    }
    default:
        return false;
    }
}

// The iterator is valid for erase only when the result is true, and only until mDeleteQueue next
// changes.
bool GalleryMain::IsItemInDeleteQueue(galleryItem* item, std::vector<Glib::ustring>::iterator& where)
{
    where = mDeleteQueue.end();
    const std::vector<Glib::ustring>& content = State()->mContentList;
    if (!item || item->index < 0 || item->index >= (int)content.size())
        return false;
    where = std::find(mDeleteQueue.begin(), mDeleteQueue.end(), content[item->index]);
    return where != mDeleteQueue.end();
}

void GalleryMain::HandleTrashIcon(galleryIcon* icon)
{
    if (!icon || !icon->item)
        return;
    galleryItem* item = icon->item;
    std::vector<Glib::ustring>::iterator where;
    // Three records have to agree on the mark: mDeleteQueue, which the delete question receives,
    // the item's flag, which DrawPage reads, and the icon state, which the prompts are given each
    // tick.
    bool marked = IsItemInDeleteQueue(item, where);
    if (marked) {
        mDeleteQueue.erase(where);
    } else {
        const std::vector<Glib::ustring>& content = State()->mContentList;
        if (item->index < 0 || item->index >= (int)content.size())
            return;
        mDeleteQueue.push_back(content[item->index]);
    }
    bool now = !marked;
    if (icon->normalFrame)
        icon->normalFrame->SetVisible(now ? 0 : 1);
    if (icon->deleteFrame)
        icon->deleteFrame->SetVisible(now ? 1 : 0);
    item->inDeleteQueue = now;
    if (icon->promptIndex >= 0 && icon->promptIndex < (int)mIconStates.size())
        mIconStates[icon->promptIndex].inDelete = now;
}

void GalleryMain::LaunchItem(galleryItem* item)
{
    if (!item)
        return;
    GalleryState* state = State();
    tGalleryScene scene;
    switch (mGalleryType) {
    case eGT_Photo:
    case eGT_Art:
    case eGT_UnsharedPhoto:
    case eGT_SpecificFolderPhoto:
        scene = mSelectMode ? eGS_PhotoViewerSelect : eGS_PhotoViewer;
        // The viewer gets its item before it is pushed. Popping the grid first means the viewer
        // replaces it, unlike the delete question, which is put on top.
        static_cast<PhotoViewer*>(state->GetScene(scene))->SetCurPhoto(item->index);
        break;
    case eGT_Story:
        scene = mSelectMode ? eGS_StoryViewerSelect : eGS_StoryViewer;
        static_cast<StoryViewer*>(state->GetScene(scene))->SetCurStory(item->index);
        break;
    case eGT_Video:
        scene = mSelectMode ? eGS_VideoViewerSelect : eGS_VideoViewer;
        static_cast<VideoViewer*>(state->GetScene(scene))->SetCurVideo(item->index);
        break;
    default:
        return;
    }
    state->PopScene();
    state->PushScene(scene, eRA_None);
}

void GalleryMain::DeleteItems()
{
    GalleryState* state = State();
    // mDeleteQueue is not cleared here: after a "no" the marks remain, and after a deletion
    // GetItems drops the paths that left the list.
    static_cast<DeletePopUp*>(state->GetScene(eGS_DeletePopUp))->SetDeleteQueue(mDeleteQueue);
    state->PushScene(eGS_DeletePopUp, eRA_Render);
}

int GalleryMain::MemBarRatio(float consumed)
{
    // The service may answer NaN, which counts as nothing used.
    if (std::isnan(consumed) || consumed < 0.0f)
        consumed = 0.0f;
    if (consumed > 1.0f)
        consumed = 1.0f;
    // The bar's scale is 4096 for full, so 0.5 gives 2048 and values above 1 end at 4096.
    return (int)std::lround(consumed * 4096.0f);
}

void GalleryMain::UpdateMemBar()
{
    int ratio = MemBarRatio(mGalleryIO.GetSpaceConsumed());
    if (!mSpaceColor || !mSpace)
        return;
    mSpaceColor->SetPosition(mSpace->GetPositionX(), mSpace->GetPositionY());
    mSpaceColor->SetPartRenderParm(true, false, ratio);
}

// ---- prompts and launch counter -----------------------------------------------------------

void GalleryMain::AddHelpPrompt(const Glib::ustring& controlName, const Glib::ustring& soundId)
{
    YGUIControl* control = GetControl(controlName.raw());
    if (!control)
        return;
    mPrompts.addPrompt(AudioData::Instance("")->getAudio(soundId, true), control, false);
}

void GalleryMain::AddHelpPromptList(const Glib::ustring& soundId, bool special)
{
    mPrompts.addPrompt(AudioData::Instance("")->getAudio(soundId, true), true, special);
}

void GalleryMain::ChangeHelpPromptElement(const Glib::ustring& soundId, const Glib::ustring& controlName)
{
    YGUIControl* control = GetControl(controlName.raw());
    if (!control)
        return;
    mPrompts.ChangePromptElement(AudioData::Instance("")->getAudio(soundId, true), control);
}

void GalleryMain::BuildPromptList(bool withSwipe)
{
    AddHelpPrompt("title", mTapHint);
    if (withSwipe)
        AddHelpPrompt("title", mSwipeHint);
    AddHelpPromptList(mDeleteHint, true);
    AddHelpPrompt("delete", "NA_HINT_GALLERY_TRASH");
    AddHelpPrompt("space", "NA_HINT_GALLERY_MEMBAR");
    AddHelpPrompt("back", "NA_HINT_GALLERY_BACK");
}

int GalleryMain::GetNumLaunches()
{
    Tovrel::Ondra::S32 player = KRT::CSystem::GetCurrentPlayerID();
    // The cast turns a negative id into a large number, so one test rejects everything outside 0
    // to 3.
    if ((unsigned)player > 3u)
        return -1;
    CSystemData* system = CSystemData::Instance();
    std::string path = system->GetLocalDataPath(system->GetCurrentPlayerID(),
                                                system->GetCurrentGamePackageID()).raw() +
                       "widget_data.json";
    if (!BaseUtils::Instance()->FileExists(path)) {
        File file;
        // An empty JSON object is written so that the file can be parsed below. Since it has no
        // numLaunches, the first call returns and stores 0, the next one 1. If writing fails, 0 is
        // returned too and the first prompts play.
        bool written = file.open(path.c_str(), "w") && file.write("{}\n", 1, 3) == 3;
        file.close();
        if (!written) {
            mDebug.DebugOut(2, "[Widget] [ERROR] Failed to create user widget data file!!\n");
            return 0;
        }
        mDebug.DebugOut(2, "[Widget] Created user widget data file!!\n");
    }
    KRT::CJSonFile json(path, 0);
    KRT::Value& root = json.GetRoot();
    int launches = 0;
    if (root.isObject() && root.isMember("numLaunches")) {
        // The stored count is one of 0 to 100 as this widget writes it; anything else (too
        // large, negative, not a whole number) is out of the cycle and starts it again at 1.
        const KRT::Value& stored = root["numLaunches"];
        const double count = stored.isNumeric() ? stored.asDouble() : -1.0;
        // The range is tested before the casts, as converting a double that does not fit an int is
        // undefined. A stored 99 gives 100, while 100, 2.5 and text all give 1, so a stored count
        // never leads back to 0.
        launches = count >= 0.0 && count < 100.0 && count == static_cast<int>(count)
                       ? static_cast<int>(count) + 1
                       : 1;
    }
    root["numLaunches"] = launches;
    json.Save();
    return launches;
}
