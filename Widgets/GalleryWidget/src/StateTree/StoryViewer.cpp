/*
 * Shows picture pages full screen, one at a time, with the pages before and after already decoded
 * so that a move does not wait for them. SetCurStory loads a page and its neighbours, DrawCurStory
 * hands their pixels to three image controls, and the slots remember where those controls rest.
 * Letting go of a drag leads to StartScrollAnim; DoScrollAnim then shifts the slots frame by
 * frame, and EndScrollAnim makes the neighbour current and decodes one new page beyond it.
 * BindControls has to fill the slots before anything can be drawn, and a scroll starts from the
 * offset held in mDrag.
 */
#include "StateTree/StoryViewer.h"
#include "StateTree/GalleryState.h"
#include "StateTree/ViewerSupport.h"
#include "QZ/AudioData.h"
#include "ScrollAnimation.h"
#include "WidgetManager.h"

#include "Base/MemPool.h"
#include "MediaCenter/MediaCenter.h"
#include "YGUI/YGUIImage.h"

#include <BaseUtils.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* const kPath = "Widgets/GalleryWidget/src/StateTree/StoryViewer.cpp";
const char* const kLimitSound = "h_SX_LimitSfx_6.wav";
using viewer::kKeySpeed;
const int kScreenW = 320;
const int kScreenH = 240;
const int kSlotDistance = 340;   // from one slot's base to the next
const int kBounce = 53;
} // namespace

// The slots start zeroed, with null images. PlaceSlot and DrawStory skip a null image, so a draw
// before the controls are bound does nothing and the page keeps its pixels.
StoryViewer::StoryViewer(GameState* owner, const std::string& page)
    : BrowseViewer(owner, page, ""), mCurSlot(), mPrevSlot(), mNextSlot(), mCurStory(nullptr)
{
}

StoryViewer::StoryViewer(GameState* owner, const std::string& page, const std::string& /*vertPage*/)
    : StoryViewer(owner, page)
{
}

StoryViewer::~StoryViewer()
{
    DestroyCurStory();
}

void StoryViewer::PlayLimitSound()
{
    // The platform's shared sound, found by its plain name.
    AudioData::Instance("")->PlayAudio(kLimitSound, false);
}

// ---- pages --------------------------------------------------------------------------------

void StoryViewer::FitPage(int sourceWidth, int sourceHeight, int& width, int& height)
{
    // The width is limited first and the height second, both from the ratio of the source. A 1000
    // x 1000 source becomes 320 x 320 in the first step and 240 x 240 in the second; a 300 x 600
    // one skips the first step and becomes 120 x 240.
    const float r = (float)sourceWidth / (float)sourceHeight;
    width = sourceWidth;
    height = sourceHeight;
    if (width > kScreenW) {
        width = kScreenW;
        height = (int)((float)kScreenW / r);
    }
    if (height > kScreenH) {
        height = kScreenH;
        width = (int)(r * (float)kScreenH);
    }
    // Very long or thin sources can round down to nothing: 5000 x 10 gives a height of 320 / 500,
    // cut to 0, and is raised to 1 here so that the scaler gets a real size.
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
}

// Decodes one page into a new pool block that the caller must give back through DestroyStory. An
// index outside the content list gives null, which is how the first and last pages come to have no
// neighbour.
story* StoryViewer::GetStory(int index)
{
    const std::vector<Glib::ustring>& content = State()->mContentList;
    if (index < 0 || index >= (int)content.size())
        return nullptr;
    story* page = POOL_NEW(story);
    page->path = content[index];
    page->pixels = nullptr;
    page->corrupt = false;
    page->width = page->height = 0;
    page->index = index;
    page->previous = page->next = nullptr;

    Tovrel::Ondra::tVideoSurf surf;
    int fw = 0, fh = 0;
    const viewer::PictureSource source = LoadItemPicture(page->path, surf, fw, fh);
    // The flag depends on where the picture came from, not on whether there are pixels, so the two
    // are to be tested separately.
    page->corrupt = source == viewer::ePicture_Missing || source == viewer::ePicture_None;
    if (fw > 0) {
        const int w = (int)surf.width;
        const int h = (int)surf.height;
        printf("[BEFORE SIZE] Story = %dx%d\n", w, h);
        // The page is fitted from fw and fh, while the pixels are scaled from the decoded surface,
        // whose own size is w x h. The two sizes may differ without changing the proportions of
        // the page.
        FitPage(fw, fh, page->width, page->height);
        printf("[AFTER SIZE] Story = %dx%d\n", page->width, page->height);
        page->pixels = Media().ScaleBuffer(page->width, page->height, 1, w, h, surf.buffer);
        if (!page->pixels)
            page->width = page->height = 0;
    }
    // ScaleBuffer has put its result in a block of its own, so the decoded surface is no longer
    // needed. It goes back through free, unlike the pool blocks of the page.
    free(surf.buffer);
    return page;
}

// Frees one page and leaves its neighbours alone; whoever drops a whole group has to free those as
// well. Null is accepted, so callers can pass on a missing neighbour.
void StoryViewer::DestroyStory(story* page)
{
    if (!page)
        return;
    // Pixels still here were never drawn; drawn ones belong to their image control.
    if (page->pixels)
        MemPoolFree(page->pixels, kPath, __LINE__);
    // MemPoolFree only returns the memory, so the destructor is called by hand to let the path
    // string release its own.
    page->~story();
    MemPoolFree(page, kPath, __LINE__);
}

void StoryViewer::DestroyCurStory()
{
    viewer::DestroyWithNeighbours(mCurStory, [this](story* page) { DestroyStory(page); });
}

void StoryViewer::SetCurStory(int index)
{
    // After a deletion the controls would otherwise keep the old three pages' pictures while
    // the new three are decoded.
    viewer::EmptySlots(mCurSlot, mPrevSlot, mNextSlot);
    // Without a page the pictures would wait undrawn in the pool until the scene is entered.
    ReplaceCurrent(mCurStory, index, [this](int i) { return GetStory(i); },
                   [this](story* page) { DestroyStory(page); });
}

// Finds the slot that holds a control at this moment. The controls change slots after each
// completed move, so the answer must not be kept across one.
StoryViewer::storySlot* StoryViewer::SlotOf(YGUIImage* image)
{
    if (image == mCurSlot.image)
        return &mCurSlot;
    if (image == mPrevSlot.image)
        return &mPrevSlot;
    if (image == mNextSlot.image)
        return &mNextSlot;
    return nullptr;
}

void StoryViewer::PlaceSlot(storySlot& slot, int dx, int dy, int w, int h)
{
    // The shift is subtracted, so a positive dx moves the picture left. With a base of 0, a page
    // 120 wide rests at x = 100, and a shift of 30 puts it at 70.
    if (slot.image)
        slot.image->SetPosition(slot.baseX - dx + (kScreenW - w) / 2, slot.baseY - dy + (kScreenH - h) / 2);
}

void StoryViewer::PlaceSlot(storySlot& slot, int dx, int dy, story* page)
{
    PlaceSlot(slot, dx, dy, page ? page->width : 0, page ? page->height : 0);
}

// Puts a page into a control, or just empties the control when there is no page. A page can be
// drawn once after GetStory, because its pixels are handed over here.
void StoryViewer::DrawStory(story* page, YGUIImage* image)
{
    if (!image)
        return;
    // Emptied first so that the new size does not scale the old picture.
    image->SetImageEmpty();
    if (!page)
        return;
    storySlot* slot = SlotOf(image);
    image->SetSize(page->width, page->height);
    if (slot)
        PlaceSlot(*slot, 0, 0, page);
    if (page->pixels) {
        image->SetImage(page->pixels, page->width, page->height);
        // The control owns the block from here on. Clearing the pointer keeps DestroyStory from
        // freeing it a second time.
        page->pixels = nullptr;
    }
}

void StoryViewer::DrawCurStory()
{
    DrawStory(mCurStory, mCurSlot.image);
    printf("Drew story cur.\n");
    DrawStory(mCurStory ? mCurStory->previous : nullptr, mPrevSlot.image);
    printf("Drew story prev.\n");
    DrawStory(mCurStory ? mCurStory->next : nullptr, mNextSlot.image);
    printf("Drew story next.\n");
}

// ---- scene --------------------------------------------------------------------------------

void StoryViewer::EnterScene()
{
    mDebug.DebugOut(2, "[StoryViewer] ENTER()\n");
    viewer::TakeCanvas(*State(), mCanvasMenuLayer, mMyCanvasRender, kPath, __LINE__, __PRETTY_FUNCTION__);

    YGUIMenu::EnterScene();
    // A page chosen before the scene was entered may not be decoded yet; mCurIndex still says
    // which one it is.
    if (!mCurStory)
        SetCurStory(mCurIndex);
    DrawCurStory();
    mPrompts.start();
}

void StoryViewer::BindControls()
{
    storySlot* slots[3] = {&mCurSlot, &mPrevSlot, &mNextSlot};
    const char* names[3] = {"story_cur", "story_prev", "story_next"};
    for (int i = 0; i < 3; ++i) {
        slots[i]->image = dynamic_cast<YGUIImage*>(GetControl(names[i]));
        if (slots[i]->image) {
            slots[i]->image->SetType(eYGUIImage_RGB888);
            // The resting places are read before any page is drawn. PlaceSlot adds the centring to
            // them, so reading them from a control already placed would count the centring twice.
            slots[i]->baseX = slots[i]->image->GetPositionX();
            slots[i]->baseY = slots[i]->image->GetPositionY();
        }
    }
    viewer::SetSelectPrompts(mPrompts, *this, "NA_HINT_SELECT_OK_STORY", "NA_HINT_SELECT_NO_STORY");
}

void StoryViewer::SuspendScene()
{
    printf("[StoryViewer] SUSPEND()\n");
}

void StoryViewer::ExitScene()
{
    mDebug.DebugOut(2, "[StoryViewer] EXIT()\n");
    mPrompts.stop();
    YGUIMenu::ExitScene();
    // The pointers are dropped together with the scene, and later calls to PlaceSlot or DrawStory
    // then find null and do nothing. The decoded pages stay with the viewer until they are
    // replaced or it is destroyed.
    mCurSlot.image = mPrevSlot.image = mNextSlot.image = nullptr;
    ForgetMoves();
}

void StoryViewer::ResumeScene()
{
    printf("[StoryViewer] RESUME()\n");
    // With nothing left the grid, finding nothing, replaces itself by the empty pop-up.
    const int index = ResumeAfterDeletion(mCurStory, eGS_Main);
    // A negative index means there is no page to show here, so the current one is left as it is.
    if (index < 0)
        return;
    SetCurStory(index);
    DrawCurStory();
}

// ---- selecting and deleting -----------------------------------------------------------------

void StoryViewer::SelectCurStory()
{
    SelectCurrent(mCurStory);
}

void StoryViewer::DeleteCurStory()
{
    TrashCurrent(mCurStory);
}

// ---- input --------------------------------------------------------------------------------

void StoryViewer::NotifyEventYGUI(ENotifyEventType type, void* message, void* control)
{
    // The page keys and the right and left keys.
    DealItemInput(type, message, control,
                  [](int key, bool next) {
                      // The next flag picks which pair of keys is compared, so one function
                      // answers for both directions.
                      return next ? key == eYGUIKey_NextPage || key == eYGUIKey_Right
                                  : key == eYGUIKey_PrevPage || key == eYGUIKey_Left;
                  },
                  mCurStory && mCurStory->next, mCurStory && mCurStory->previous, mCurStory && !mCurStory->corrupt,
                  [this] { DeleteCurStory(); }, [this] { SelectCurStory(); });
}

// ---- dragging and scrolling -----------------------------------------------------------------

void StoryViewer::DoDrag(const YGUIMessage& message)
{
    story* prev = mCurStory ? mCurStory->previous : nullptr;
    story* next = mCurStory ? mCurStory->next : nullptr;
    // When the drag refuses the new pen position, the slots stay where the last accepted one put
    // them.
    if (!mDrag.Follow(message.x, mCurSlot.baseX, prev, next))
        return;
    const int d = mDrag.offset;
    // All three slots get the same shift but each is centred for its own page, so pages of
    // different widths keep their places relative to the screen.
    PlaceSlot(mCurSlot, d, 0, mCurStory);
    PlaceSlot(mPrevSlot, d, 0, prev);
    PlaceSlot(mNextSlot, d, 0, next);
}

void StoryViewer::EndDrag(const YGUIMessage& message)
{
    const Tovrel::Ondra::U32 end = mKernel.GetElapsedTimeAsMSecs();
    viewer::DragMeasure drag;
    // Without a previous control its right edge is taken as that of a page as wide as the screen.
    const viewer::DragOutcome out =
        viewer::ReleaseDrag(mDrag, message.x, end, kKeySpeed, kScreenW,
                            mCurStory && mCurStory->next, mNextSlot.image, mNextSlot.baseX,
                            mCurStory && mCurStory->previous, mPrevSlot.image, mPrevSlot.baseX + kScreenW, drag);
    printf("mDragStartTimeMs = %d\n", (int)mDrag.startMs);
    printf("dragEndTime = %d\n", (int)end);
    printf("dragTotalTime = %d\n", drag.ms);
    printf("dragXDist = %d\n", drag.dx);
    printf("dragSpeed = %f\n", drag.velocity);
    printf("theScrollSpeed = %f\n", drag.speed);

    if (out.kind == viewer::eScroll_Next)
        printf("  ---->  Showing next....\n");
    else if (out.kind == viewer::eScroll_Previous)
        printf("  ---->  Showing prev....\n");
    if (out.hitLimit)
        PlayLimitSound();
    // Going by the outcome's kind, a slide back to rest is silent, while a move or a bounce asks
    // for the scroll sound.
    StartScrollAnim((tGalleryStory)out.kind, out.overshoot, out.kind != viewer::eScroll_Rest, out.speed);
}

void StoryViewer::StartScrollAnim(tGalleryStory kind, bool overshoot, bool withSound, float speed)
{
    mScrolling = true;
    mOvershoot = overshoot;
    mScrollKind = kind;
    // The distance is 340 rather than the screen's 320, so that the neighbour's slot ends exactly
    // where the current one rested.
    const int target = viewer::ScrollTarget(kind, kSlotDistance, -kSlotDistance, kBounce);
    const float g = viewer::ScrollSeconds(kind, mDrag.offset, kScreenW, speed);
    viewer::StartScroll(mScrollAnim, mDrag.offset, target, g, overshoot, withSound);
}

void StoryViewer::DoScrollAnim(float seconds)
{
    // No frame means the animation has run out, and the pages are then exchanged in EndScrollAnim.
    FrameStruct* frame = viewer::NextScrollFrame(mScrollAnim, seconds);
    if (!frame) {
        EndScrollAnim();
        return;
    }
    PlaceSlot(mCurSlot, frame->x, frame->y, mCurStory);
    PlaceSlot(mPrevSlot, frame->x, frame->y, mCurStory ? mCurStory->previous : nullptr);
    PlaceSlot(mNextSlot, frame->x, frame->y, mCurStory ? mCurStory->next : nullptr);
}

void StoryViewer::EndScrollAnim()
{
    mScrolling = false;
    switch (mScrollKind) {
    case viewer::eScroll_Next:
        if (mCurStory && mCurStory->next) {
            story* old = mCurStory;
            // With page 4 current, StepTo makes 5 current and hands back 3, which is no longer a
            // neighbour. It is null when 4 was the first page.
            story* gone = viewer::StepTo(mCurStory, true);
            story* now = mCurStory;
            mCurIndex = now->index;
            viewer::RotateSlots(mCurSlot, mPrevSlot, mNextSlot, true);
            PlaceSlot(mCurSlot, 0, 0, now);
            PlaceSlot(mPrevSlot, 0, 0, old);
            if (mNextSlot.image) {
                // The old previous picture goes before the new neighbour is decoded.
                mNextSlot.image->SetImageEmpty();
                mNextSlot.image->SetPosition(mNextSlot.baseX, mNextSlot.baseY);
            }
            // Freed before the next page is decoded, so that four pages are never held at once.
            DestroyStory(gone);
            // Past the last page GetStory gives null and DrawStory leaves the slot empty, which
            // later makes a further move bounce.
            now->next = GetStory(now->index + 1);
            DrawStory(now->next, mNextSlot.image);
        }
        break;
    case viewer::eScroll_Previous:
        if (mCurStory && mCurStory->previous) {
            story* old = mCurStory;
            // The mirror of the case above: from page 4, page 3 becomes current, 5 is let go and 2
            // is decoded.
            story* gone = viewer::StepTo(mCurStory, false);
            story* now = mCurStory;
            mCurIndex = now->index;
            viewer::RotateSlots(mCurSlot, mPrevSlot, mNextSlot, false);
            PlaceSlot(mCurSlot, 0, 0, now);
            PlaceSlot(mNextSlot, 0, 0, old);
            if (mPrevSlot.image) {
                mPrevSlot.image->SetImageEmpty();
                mPrevSlot.image->SetPosition(mPrevSlot.baseX, mPrevSlot.baseY);
            }
            DestroyStory(gone);
            now->previous = GetStory(now->index - 1);
            DrawStory(now->previous, mPrevSlot.image);
        }
        break;
    case viewer::eScroll_BounceLast: {
        story* prev = mCurStory ? mCurStory->previous : nullptr;
        PlaceSlot(mCurSlot, 0, 0, mCurStory);
        if (prev)
            PlaceSlot(mPrevSlot, 0, 0, prev);
        else if (mPrevSlot.image)
            mPrevSlot.image->SetPosition(mPrevSlot.baseX, mPrevSlot.baseY);
        // There is no page after the last, so this slot returns to its bare base and is emptied,
        // without any centring.
        if (mNextSlot.image) {
            mNextSlot.image->SetPosition(mNextSlot.baseX, mNextSlot.baseY);
            mNextSlot.image->SetImageEmpty();
        }
        PlayLimitSound();
        break;
    }
    case viewer::eScroll_BounceFirst: {
        story* next = mCurStory ? mCurStory->next : nullptr;
        PlaceSlot(mCurSlot, 0, 0, mCurStory);
        if (next)
            PlaceSlot(mNextSlot, 0, 0, next);
        else if (mNextSlot.image)
            mNextSlot.image->SetPosition(mNextSlot.baseX, mNextSlot.baseY);
        if (mPrevSlot.image) {
            mPrevSlot.image->SetPosition(mPrevSlot.baseX, mPrevSlot.baseY);
            mPrevSlot.image->SetImageEmpty();
        }
        PlayLimitSound();
        break;
    }
    // A slide back changes no page, so there is nothing to load or exchange.
    case viewer::eScroll_Rest:
    default:
        break;
    }
}
