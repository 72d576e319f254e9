#include "StateTree/StoryViewer.h"
#include "StateTree/DeletePopUp.h"
#include "StateTree/GalleryState.h"
#include "StateTree/PhotoViewer.h"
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
const char* const kMissingPicture = "res/UI/UITexture/coverMissing.jpg";
const char* const kLimitSound = "h_SX_LimitSfx_6.wav";
const float kKeySpeed = 750.0f;
const int kScreenW = 320;
const int kScreenH = 240;
const int kSlotDistance = 340;   // from one slot's base to the next
const int kBounce = 53;

int PlaySound(const char* id)
{
    AudioData* audio = AudioData::Instance("");
    return audio->PlayAudio(audio->getAudio(id, true), true);
}

Glib::ustring HintFile(const char* id)
{
    return AudioData::Instance("")->getAudio(id, true);
}
} // namespace

StoryViewer::StoryViewer(GameState* owner, const std::string& page)
    : YGUIMenu(owner, page, ""), mDebug(778), mMediaCenter(nullptr), mMyCanvasRender(nullptr),
      mCanvasMenuLayer(nullptr), mCurSlot(), mPrevSlot(), mNextSlot(), mCurStory(nullptr),
      mCurIndex(-1), mDragging(false), mDragStartX(0), mDragStartY(0), mDragLimit(80),
      mSwipeSpeed(0.3f), mSwipeDistance(10.0f), mDragOffset(0), mDragStartTimeMs(0),
      mScrolling(false), mOvershoot(false), mScrollKind(eGSt_Rest), mScrollAnim(nullptr),
      mPressedX(0), mPressedY(0), mPressedWidth(0), mPressedHeight(0)
{
    // The media store of the widget manager; a state built without a manager (unit tests of
    // other scenes) takes it at the first use instead.
    if (WidgetManager::sExists())
        mMediaCenter = &WidgetManager::sInstance().GetMediaCenter();
}

StoryViewer::StoryViewer(GameState* owner, const std::string& page, const std::string& /*vertPage*/)
    : StoryViewer(owner, page)
{
}

StoryViewer::~StoryViewer()
{
    DestroyCurStory();
    POOL_DELETE(mScrollAnim);
    mScrollAnim = nullptr;
}

GalleryState* StoryViewer::State()
{
    return static_cast<GalleryState*>(mOwner);
}

MediaCenter& StoryViewer::Media()
{
    if (!mMediaCenter)
        mMediaCenter = &WidgetManager::sInstance().GetMediaCenter();
    return *mMediaCenter;
}

void StoryViewer::PlayLimitSound()
{
    // The platform's shared sound, found by its plain name.
    AudioData::Instance("")->PlayAudio(kLimitSound, false);
}

// ---- pages --------------------------------------------------------------------------------

void StoryViewer::FitPage(int sourceWidth, int sourceHeight, int& width, int& height)
{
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
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
}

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
    memset(&surf, 0, sizeof(surf));
    Glib::ustring previewPath = mGalleryIO.GetPreviewImage(page->path);
    bool loaded = !previewPath.empty() && mImageIO.Load(previewPath, surf);
    bool full = false;
    if (!loaded) {
        memset(&surf, 0, sizeof(surf));
        loaded = full = mImageIO.Load(page->path, surf);
    }
    if (!loaded) {
        page->corrupt = true;
        memset(&surf, 0, sizeof(surf));
        loaded = mImageIO.Load(kMissingPicture, surf);
    }
    // A slot whose pictures all fail stays empty.
    if (loaded && surf.buffer && surf.width > 0 && surf.height > 0) {
        const int w = (int)surf.width;
        const int h = (int)surf.height;
        printf("[BEFORE SIZE] Story = %dx%d\n", w, h);
        // The file itself is shown no larger than its preview would be: three pages with
        // their controls' drawing buffers fit the pool only at that size.
        int fw = w, fh = h;
        if (full)
            PhotoViewer::FitWithin(w, h, CGalleryIO::kPreviewMaxWidth, CGalleryIO::kPreviewMaxHeight, fw, fh);
        FitPage(fw, fh, page->width, page->height);
        printf("[AFTER SIZE] Story = %dx%d\n", page->width, page->height);
        page->pixels = Media().ScaleBuffer(page->width, page->height, 1, w, h, surf.buffer);
        if (!page->pixels)
            page->width = page->height = 0;
    }
    free(surf.buffer);
    return page;
}

void StoryViewer::DestroyStory(story* page)
{
    if (!page)
        return;
    // Pixels still here were never drawn; drawn ones belong to their image control.
    if (page->pixels)
        MemPoolFree(page->pixels, kPath, __LINE__);
    page->~story();
    MemPoolFree(page, kPath, __LINE__);
}

void StoryViewer::DestroyCurStory()
{
    if (!mCurStory)
        return;
    DestroyStory(mCurStory->previous);
    DestroyStory(mCurStory->next);
    DestroyStory(mCurStory);
    mCurStory = nullptr;
}

void StoryViewer::SetCurStory(int index)
{
    DestroyCurStory();
    mCurIndex = index;
    // Without a page the pictures would wait undrawn in the pool until the scene is entered.
    if (!mGrid)
        return;
    mCurStory = GetStory(index);
    if (mCurStory) {
        mCurStory->previous = GetStory(index - 1);
        mCurStory->next = GetStory(index + 1);
    }
}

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
    if (slot.image)
        slot.image->SetPosition(slot.baseX - dx + (kScreenW - w) / 2, slot.baseY - dy + (kScreenH - h) / 2);
}

void StoryViewer::PlaceSlot(storySlot& slot, int dx, int dy, story* page)
{
    PlaceSlot(slot, dx, dy, page ? page->width : 0, page ? page->height : 0);
}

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
    GalleryState* state = State();
    mCanvasMenuLayer = state->mCanvasMenuLayer;
    mMyCanvasRender = state->mMyCanvasRender;
    if (!mCanvasMenuLayer)
        BaseUtils::Assert("mCanvasMenuLayer", kPath, __LINE__, __PRETTY_FUNCTION__);
    if (!mMyCanvasRender)
        BaseUtils::Assert("mMyCanvasRender", kPath, __LINE__, __PRETTY_FUNCTION__);

    YGUIMenu::EnterScene();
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
            slots[i]->baseX = slots[i]->image->GetPositionX();
            slots[i]->baseY = slots[i]->image->GetPositionY();
        }
    }
    mPrompts.ClearPromptList();
    if (YGUIControl* ok = GetControl("select_ok"))
        mPrompts.addPrompt(HintFile("NA_HINT_SELECT_OK_STORY"), ok, false);
    if (YGUIControl* no = GetControl("select_no"))
        mPrompts.addPrompt(HintFile("NA_HINT_SELECT_NO_STORY"), no, false);
}

void StoryViewer::Update(float seconds)
{
    if (mScrolling)
        DoScrollAnim(seconds);
    mPrompts.update(seconds, nullptr);
    YGUIMenu::Update(seconds);
}

void StoryViewer::Render()
{
    if (mCanvasMenuLayer)
        RenderYGUI(*mCanvasMenuLayer);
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
    mCurSlot.image = mPrevSlot.image = mNextSlot.image = nullptr;
    // A move still running when the scene is left must not carry over into the next visit.
    mScrolling = false;
    mDragging = false;
    mPressedName.clear();
}

void StoryViewer::ResumeScene()
{
    printf("[StoryViewer] RESUME()\n");
    YGUIMenu::ResumeScene();
    GalleryState* state = State();
    if (!state->mItemsDeleted)
        return;
    state->mItemsDeleted = false;
    int index = (mCurStory ? mCurStory->index : mCurIndex) - 1;
    if (index < 0) {
        if (state->mContentList.empty()) {
            // The grid, finding nothing, replaces itself by the empty pop-up.
            state->PopScene();
            state->PushScene(eGS_Main, eRA_None);
            return;
        }
        index = 0;
    }
    SetCurStory(index);
    DrawCurStory();
}

void StoryViewer::Out(std::string /*target*/)
{
    GalleryState* state = State();
    state->PopScene();
    state->PushScene(eGS_Main, eRA_None);
}

// ---- selecting and deleting -----------------------------------------------------------------

void StoryViewer::SelectCurStory()
{
    State()->SelectItem(mCurStory ? mCurStory->index : -1);
    mKernel.TaskSleep(700);
    WidgetManager::sInstance().SetGameFinished(1);
    mPressedName.clear();
}

void StoryViewer::DeleteCurStory()
{
    if (!mCurStory)
        return;
    GalleryState* state = State();
    std::vector<Glib::ustring> queue(1, mCurStory->path);
    static_cast<DeletePopUp*>(state->GetScene(eGS_DeletePopUp))->SetDeleteQueue(queue);
    state->PushScene(eGS_DeletePopUp, eRA_Render);
}

// ---- input --------------------------------------------------------------------------------

void StoryViewer::NotifyEventYGUI(ENotifyEventType type, void* message, void* control)
{
    if (type != eNET_InputMessage || !message)
        return;
    const YGUIMessage& msg = *static_cast<const YGUIMessage*>(message);

    switch (msg.type) {
    case eYGUIMsg_Key:
        if (msg.key == eYGUIKey_Back2 || msg.key == eYGUIKey_Back) {
            PlaySound("SFX_BACK");
            PrepareOut("back");
        } else if (msg.key == eYGUIKey_Help) {
            mPrompts.startAll();
        } else if (msg.key == eYGUIKey_NextPage || msg.key == eYGUIKey_Right) {
            if (!mScrolling) {
                mPrompts.stop();
                mDragOffset = 0;
                if (mCurStory && mCurStory->next)
                    StartScrollAnim(eGSt_Next, true, true, kKeySpeed);
                else
                    StartScrollAnim(eGSt_BounceLast, true, false, kKeySpeed);
            }
        } else if (msg.key == eYGUIKey_PrevPage || msg.key == eYGUIKey_Left) {
            if (!mScrolling) {
                mPrompts.stop();
                mDragOffset = 0;
                if (mCurStory && mCurStory->previous)
                    StartScrollAnim(eGSt_Previous, false, true, kKeySpeed);
                else
                    StartScrollAnim(eGSt_BounceFirst, false, false, kKeySpeed);
            }
        }
        break;

    case eYGUIMsg_PenDown: {
        YGUIControl* pressed = static_cast<YGUIControl*>(control);
        if (pressed && !mScrolling) {
            mPressedName = pressed->GetName();
            YGUIControl* c = GetControl(mPressedName.raw());
            mPressedX = c ? c->GetPositionX() : 0;
            mPressedY = c ? c->GetPositionY() : 0;
            mPressedWidth = c ? c->GetWidth() : 0;
            mPressedHeight = c ? c->GetHeight() : 0;
        } else {
            StartDrag(msg);
        }
        break;
    }

    case eYGUIMsg_PenHeld:
        if (mDragging)
            DoDrag(msg);
        if (!mPressedName.empty()) {
            bool inside = msg.x > mPressedX && msg.x < mPressedX + mPressedWidth &&
                          msg.y > mPressedY && msg.y < mPressedY + mPressedHeight;
            if (!inside)
                mPressedName.clear();
        }
        break;

    case eYGUIMsg_PenUp:
        if (mDragging)
            EndDrag(msg);
        if (mPressedName == "back" || mPressedName == "select_no") {
            mPrompts.stop();
            PlaySound(mPressedName == "back" ? "SFX_BACK" : "SFX_REJECT");
            PrepareOut("back");
            mPressedName.clear();
        } else if (mPressedName == "delete") {
            mPrompts.stop();
            PlaySound("SFX_TRASH");
            DeleteCurStory();
            mPressedName.clear();
        } else if (mPressedName == "select_ok") {
            mPrompts.stop();
            if (mCurStory && !mCurStory->corrupt) {
                PlaySound("SFX_CONFIRM");
                SelectCurStory();
            } else {
                mPressedName.clear();
            }
        }
        break;

    default:
        break;
    }
}

// ---- dragging and scrolling -----------------------------------------------------------------

void StoryViewer::StartDrag(const YGUIMessage& message)
{
    if (mScrolling)
        return;
    mDragging = true;
    mDragOffset = 0;
    mDragStartX = message.x;
    mDragStartY = message.y;
    mDragStartTimeMs = mKernel.GetElapsedTimeAsMSecs();
}

void StoryViewer::DoDrag(const YGUIMessage& message)
{
    const int d = mDragStartX - message.x;
    const int c = mCurSlot.baseX - d;
    story* prev = mCurStory ? mCurStory->previous : nullptr;
    story* next = mCurStory ? mCurStory->next : nullptr;
    if ((!prev && c > mDragLimit) || (!next && c < -mDragLimit))
        return;
    mDragOffset = d;
    PlaceSlot(mCurSlot, d, 0, mCurStory);
    PlaceSlot(mPrevSlot, d, 0, prev);
    PlaceSlot(mNextSlot, d, 0, next);
}

void StoryViewer::EndDrag(const YGUIMessage& message)
{
    mDragging = false;
    const int x = message.x;
    const int s = mDragStartX;
    const int dx = s - x;
    const Tovrel::Ondra::U32 end = mKernel.GetElapsedTimeAsMSecs();
    int t = (int)(end - mDragStartTimeMs);
    if (t <= 0)
        t = 1;   // the clock moves between frames; a same-tick release counts as one millisecond
    const float v = (float)dx / (float)t;
    const float speed = (float)std::fabs(dx / (t * 0.001));
    printf("mDragStartTimeMs = %d\n", (int)mDragStartTimeMs);
    printf("dragEndTime = %d\n", (int)end);
    printf("dragTotalTime = %d\n", t);
    printf("dragXDist = %d\n", dx);
    printf("dragSpeed = %f\n", v);
    printf("theScrollSpeed = %f\n", speed);

    const bool hasPrev = mCurStory && mCurStory->previous;
    const bool hasNext = mCurStory && mCurStory->next;
    if (x < s) {
        if (hasNext) {
            int nextX = mNextSlot.image ? mNextSlot.image->GetPositionX() : mNextSlot.baseX;
            if (kScreenW - nextX >= mDragLimit) {
                printf("  ---->  Showing next....\n");
                StartScrollAnim(eGSt_Next, false, true, kKeySpeed);
                return;
            }
            if (v > mSwipeSpeed && (float)dx > mSwipeDistance) {
                printf("  ---->  Showing next....\n");
                StartScrollAnim(eGSt_Next, false, true, speed);
                return;
            }
        } else {
            PlayLimitSound();
        }
    } else if (x > s) {
        if (hasPrev) {
            // The previous page's right edge has come 80 pixels onto the screen (for a page
            // as wide as the screen, its x plus 320).
            int prevRight = mPrevSlot.image ? mPrevSlot.image->GetPositionX() + mPrevSlot.image->GetWidth()
                                            : mPrevSlot.baseX + kScreenW;
            if (prevRight >= mDragLimit) {
                printf("  ---->  Showing prev....\n");
                StartScrollAnim(eGSt_Previous, true, true, kKeySpeed);
                return;
            }
            if (v < -mSwipeSpeed && (float)dx < -mSwipeDistance) {
                printf("  ---->  Showing prev....\n");
                StartScrollAnim(eGSt_Previous, true, true, speed);
                return;
            }
        } else {
            PlayLimitSound();
        }
    }
    StartScrollAnim(eGSt_Rest, dx > 0, false, kKeySpeed);
}

void StoryViewer::StartScrollAnim(tGalleryStory kind, bool overshoot, bool withSound, float speed)
{
    mScrolling = true;
    mOvershoot = overshoot;
    mScrollKind = kind;
    POOL_DELETE(mScrollAnim);
    mScrollAnim = POOL_NEW(ScrollAnimation);
    mScrollAnim->setFps(60);
    mScrollAnim->addFrame(FrameStruct{0.0f, 1.0f, mDragOffset, 0});
    int target = 0;
    switch (kind) {
    case eGSt_Next: target = kSlotDistance; break;
    case eGSt_Previous: target = -kSlotDistance; break;
    case eGSt_BounceLast: target = kBounce; break;
    case eGSt_BounceFirst: target = -kBounce; break;
    case eGSt_Rest:
    default: target = 0; break;
    }
    const int distance = kind == eGSt_Rest ? std::abs(mDragOffset) : kScreenW;
    const float g = (float)distance / speed;
    const float t1 = (float)(0.55 * (double)g);
    const float t2 = (float)(0.77 * (double)g);
    if (overshoot) {
        mScrollAnim->addFrame(FrameStruct{t1, 1.0f, target + 5, 0});
        mScrollAnim->addFrame(FrameStruct{t2, 1.0f, target - 2, 0});
    } else {
        mScrollAnim->addFrame(FrameStruct{t1, 1.0f, target - 5, 0});
        mScrollAnim->addFrame(FrameStruct{t2, 1.0f, target + 2, 0});
    }
    mScrollAnim->addFrame(FrameStruct{g, 1.0f, target, 0});
    mScrollAnim->startAnim();
    if (withSound)
        PlaySound("SFX_GALLERY_SWIPE");
}

void StoryViewer::DoScrollAnim(float seconds)
{
    FrameStruct* frame = mScrollAnim ? mScrollAnim->doAnim(seconds) : nullptr;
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
    case eGSt_Next:
        if (mCurStory && mCurStory->next) {
            story* old = mCurStory;
            story* now = old->next;
            story* gone = old->previous;
            old->previous = old->next = nullptr;
            now->previous = old;
            now->next = nullptr;
            mCurStory = now;
            mCurIndex = now->index;
            YGUIImage* fromNext = mNextSlot.image;
            YGUIImage* fromCur = mCurSlot.image;
            YGUIImage* fromPrev = mPrevSlot.image;
            mCurSlot.image = fromNext;
            mPrevSlot.image = fromCur;
            mNextSlot.image = fromPrev;
            PlaceSlot(mCurSlot, 0, 0, now);
            PlaceSlot(mPrevSlot, 0, 0, old);
            if (mNextSlot.image) {
                // The old previous picture goes before the new neighbour is decoded.
                mNextSlot.image->SetImageEmpty();
                mNextSlot.image->SetPosition(mNextSlot.baseX, mNextSlot.baseY);
            }
            DestroyStory(gone);
            now->next = GetStory(now->index + 1);
            DrawStory(now->next, mNextSlot.image);
        }
        break;
    case eGSt_Previous:
        if (mCurStory && mCurStory->previous) {
            story* old = mCurStory;
            story* now = old->previous;
            story* gone = old->next;
            old->previous = old->next = nullptr;
            now->next = old;
            now->previous = nullptr;
            mCurStory = now;
            mCurIndex = now->index;
            YGUIImage* fromPrev = mPrevSlot.image;
            YGUIImage* fromCur = mCurSlot.image;
            YGUIImage* fromNext = mNextSlot.image;
            mCurSlot.image = fromPrev;
            mNextSlot.image = fromCur;
            mPrevSlot.image = fromNext;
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
    case eGSt_BounceLast: {
        story* prev = mCurStory ? mCurStory->previous : nullptr;
        PlaceSlot(mCurSlot, 0, 0, mCurStory);
        if (prev)
            PlaceSlot(mPrevSlot, 0, 0, prev);
        else if (mPrevSlot.image)
            mPrevSlot.image->SetPosition(mPrevSlot.baseX, mPrevSlot.baseY);
        if (mNextSlot.image) {
            mNextSlot.image->SetPosition(mNextSlot.baseX, mNextSlot.baseY);
            mNextSlot.image->SetImageEmpty();
        }
        PlayLimitSound();
        break;
    }
    case eGSt_BounceFirst: {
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
    case eGSt_Rest:
    default:
        break;
    }
}
