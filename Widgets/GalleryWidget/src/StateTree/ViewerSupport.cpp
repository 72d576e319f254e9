/*
 * Loads pictures, reads input and times scrolls for gallery viewers that show one item with its
 * neighbours beside it. DealItemInput packs a message with the viewer's state and callbacks, and
 * DealBrowseInput turns it into a leave, a prompt, a delete, a choice, a drag or a scroll. A drag
 * runs through DragState::Start and Follow, and ReleaseDrag then measures it and picks the scroll
 * that follows. The scroll helpers give that scroll its target, duration and key frames, and the
 * viewer's Update advances it while mScrolling is set. The last functions deal with deletion and
 * swap scenes on the state's stack.
 */
#include "StateTree/ViewerSupport.h"
#include "StateTree/DeletePopUp.h"
#include "StateTree/GalleryState.h"
#include "StateTree/PhotoViewer.h"
#include "HowToPlay.h"
#include "QZ/AudioData.h"
#include "ScrollAnimation.h"
#include "WidgetManager.h"

#include "Base/MemPool.h"
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIMenu.h"

#include <BaseUtils.h>
#include <GalleryIO.h>
#include <ImageIO.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace viewer {

namespace {
const char* const kMissingPicture = "res/UI/UITexture/coverMissing.jpg";
}

int PlaySound(const char* id)
{
    AudioData* audio = AudioData::Instance("");
    return audio->PlayAudio(audio->getAudio(id, true), true);
}

Glib::ustring HintFile(const char* id)
{
    return AudioData::Instance("")->getAudio(id, true);
}

// Clears the old prompts first so that repeated calls do not pile them up. A page without one of
// the two buttons gets no prompt for it.
void SetSelectPrompts(HowToPlay& prompts, YGUIMenu& page, const char* okHint, const char* noHint)
{
    prompts.ClearPromptList();
    if (YGUIControl* ok = page.GetControl("select_ok"))
        prompts.addPrompt(HintFile(okHint), ok, false);
    if (YGUIControl* no = page.GetControl("select_no"))
        prompts.addPrompt(HintFile(noHint), no, false);
}

// Gives the picture's own size in width and height, while surf may hold a smaller decode. On
// failure surf is zeroed and width and height are left untouched, so callers set them beforehand.
bool LoadFile(CImageIO& images, const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf,
              int& width, int& height)
{
    memset(&surf, 0, sizeof(surf));
    // The file's own size decides the shown size; the decode only has to cover that.
    Tovrel::Ondra::tVideoSurf info;
    memset(&info, 0, sizeof(info));
    int fw = 0, fh = 0;
    // The range check comes before the casts to int, which would otherwise turn huge sizes
    // negative. When the size cannot be read, fw stays 0, the file is decoded without a target
    // size and the decoded size is reported instead.
    if (images.GetInfo(path, info) && info.width > 0 && info.height > 0 &&
        info.width <= 0x7fffffffu && info.height <= 0x7fffffffu)
        PhotoViewer::FitWithin((int)info.width, (int)info.height, CGalleryIO::kPreviewMaxWidth,
                               CGalleryIO::kPreviewMaxHeight, fw, fh);
    if (!(fw > 0 ? images.Load(path, surf, fw, fh) : images.Load(path, surf))) {
        memset(&surf, 0, sizeof(surf));
        return false;
    }
    width = fw > 0 ? (int)info.width : (int)surf.width;
    height = fw > 0 ? (int)info.height : (int)surf.height;
    return true;
}

PictureSource LoadPicture(CGalleryIO& gallery, CImageIO& images, const Glib::ustring& path,
                          Tovrel::Ondra::tVideoSurf& surf, int& width, int& height)
{
    width = height = 0;
    memset(&surf, 0, sizeof(surf));
    PictureSource source = ePicture_None;
    Glib::ustring previewPath = gallery.GetPreviewImage(path);
    if (!previewPath.empty() && images.Load(previewPath, surf)) {
        source = ePicture_Preview;
    } else if (LoadFile(images, path, surf, width, height)) {
        // Returns at once because LoadFile has already set the file's own size; falling through
        // would overwrite it with the decoded size.
        return ePicture_File;
    } else {
        memset(&surf, 0, sizeof(surf));
        source = images.Load(kMissingPicture, surf) ? ePicture_Missing : ePicture_None;
    }
    if (source != ePicture_None) {
        width = (int)surf.width;
        height = (int)surf.height;
    }
    return source;
}

// Copies a surface of three bytes per pixel into a new pool block with tightly packed rows, fitted
// to the given maximum. The caller owns the block and must give it back to the pool. A null result
// comes with a size of 0.
unsigned char* PoolPicture(const Tovrel::Ondra::tVideoSurf& surf, int maxWidth, int maxHeight,
                           int& width, int& height, const char* file, int line)
{
    width = height = 0;
    if (!surf.buffer || surf.width == 0 || surf.height == 0 || maxWidth <= 0 || maxHeight <= 0 ||
        surf.width > 0x7fffffffu / 3 || surf.height > 0x7fffffffu)
        return nullptr;
    const size_t sourceRow = (size_t)surf.width * 3;
    // A pitch shorter than one row of pixels cannot be right, so the rows are then read as packed.
    // For a width of 100, a pitch of 0 becomes 300 and a pitch of 320 is kept.
    const size_t pitch = surf.pitch >= sourceRow ? surf.pitch : sourceRow;
    int w = 0, h = 0;
    PhotoViewer::FitWithin((int)surf.width, (int)surf.height, maxWidth, maxHeight, w, h);
    unsigned char* pixels = (unsigned char*)MemPoolMalloc((unsigned long)w * h * 3, file, line);
    if (!pixels)
        return nullptr;
    // Nearest source pixel of each target pixel (the picture itself when it fits, row by row).
    if (w == (int)surf.width && h == (int)surf.height) {
        for (int y = 0; y < h; ++y)
            memcpy(pixels + (size_t)y * w * 3, surf.buffer + (size_t)y * pitch, (size_t)w * 3);
        width = w;
        height = h;
        return pixels;
    }
    // Rounds down to a source pixel: from 10 rows to 4, the target rows 0 to 3 read rows 0, 2, 5
    // and 7. The products are taken in 64 bits so that large sizes do not overflow.
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = surf.buffer + (size_t)((uint64_t)y * surf.height / h) * pitch;
        unsigned char* out = pixels + (size_t)y * w * 3;
        for (int x = 0; x < w; ++x)
            memcpy(out + (size_t)x * 3, row + (size_t)((uint64_t)x * surf.width / w) * 3, 3);
    }
    width = w;
    height = h;
    return pixels;
}

// Back and help are tested before the scroll keys, so they win if a key counts as both. Buttons
// act on pen up, and only if the press was not dropped on the way.
void DealBrowseInput(const YGUIMessage& msg, YGUIControl* control, BrowseInput& in)
{
    switch (msg.type) {
    case eYGUIMsg_Key:
        if (msg.key == eYGUIKey_Back2 || msg.key == eYGUIKey_Back) {
            PlaySound("SFX_BACK");
            in.page.PrepareOut("back");
        } else if (msg.key == eYGUIKey_Help) {
            in.prompts.startAll();
        } else if (in.nextKey) {
            // A scroll key pressed during a scroll is swallowed. Otherwise the offset of an
            // earlier drag is cleared before the callback starts the new scroll, and a missing
            // neighbour gives a silent bounce.
            if (!in.scrolling) {
                in.prompts.stop();
                in.drag.offset = 0;
                if (in.hasNext)
                    in.scroll(eScroll_Next, true, true, in.keySpeed);
                else
                    in.scroll(eScroll_BounceLast, true, false, in.keySpeed);
            }
        } else if (in.previousKey) {
            if (!in.scrolling) {
                in.prompts.stop();
                in.drag.offset = 0;
                if (in.hasPrevious)
                    in.scroll(eScroll_Previous, false, true, in.keySpeed);
                else
                    in.scroll(eScroll_BounceFirst, false, false, in.keySpeed);
            }
        }
        break;

    case eYGUIMsg_PenDown:
        // A pen down on a control begins a press and no drag, so moving off a button does not move
        // the pictures. During a scroll it goes to startDrag, which may refuse it.
        if (control && !in.scrolling)
            in.pressed.Press(control->GetName(), in.page);
        else
            in.startDrag(msg);
        break;

    case eYGUIMsg_PenHeld:
        if (in.drag.active)
            in.doDrag(msg);
        // Drops the press once the pen leaves the button. Coming back does not restore it, so the
        // release then does nothing.
        in.pressed.FollowPen(msg.x, msg.y);
        break;

    case eYGUIMsg_PenUp:
        if (in.drag.active)
            in.endDrag(msg);
        if (in.pressed.name == "back" || in.pressed.name == "select_no") {
            in.prompts.stop();
            PlaySound(in.pressed.name == "back" ? "SFX_BACK" : "SFX_REJECT");
            in.page.PrepareOut("back");
            in.pressed.name.clear();
        } else if (in.pressed.name == "delete") {
            in.prompts.stop();
            PlaySound("SFX_TRASH");
            in.trash();
            in.pressed.name.clear();
        } else if (in.pressed.name == "select_ok") {
            in.prompts.stop();
            // After a choice the name is left to the select callback to clear, as SelectAndFinish
            // does. Without a selectable item only the press is dropped.
            if (in.selectable) {
                PlaySound("SFX_CONFIRM");
                in.select();
            } else {
                in.pressed.name.clear();
            }
        }
        break;

    default:
        break;
    }
}

// The choice is stored before the game is marked finished. The sleep between them blocks the
// caller, so no input is handled meanwhile.
void SelectAndFinish(GalleryState& state, int index, Tovrel::Ondra::CKernelMPI& kernel, PressedButton& pressed)
{
    // "filename" is emptied first; the keys are written when there is an item.
    state.SelectItem(index);
    kernel.TaskSleep(700);
    WidgetManager::sInstance().SetGameFinished(1);
    pressed.name.clear();
}

// A missing control yields an all-zero rectangle, so callers need no null check.
void ControlRect(YGUIControl* control, int& x, int& y, int& width, int& height)
{
    x = control ? control->GetPositionX() : 0;
    y = control ? control->GetPositionY() : 0;
    width = control ? control->GetWidth() : 0;
    height = control ? control->GetHeight() : 0;
}

void PressedButton::Press(const Glib::ustring& pressedName, YGUIMenu& page)
{
    name = pressedName;
    ControlRect(page.GetControl(name.raw()), x, y, width, height);
}

// The edges count as outside: a button at x 10 with width 20 keeps the press from 11 to 29. An
// all-zero rectangle contains no point, so such a press ends at the first call.
void PressedButton::FollowPen(int penX, int penY)
{
    if (name.empty())
        return;
    const bool inside = penX > x && penX < x + width && penY > y && penY < y + height;
    if (!inside)
        name.clear();
}

// Here the edges count as inside and the margin widens each side: with x 10, width 20 and margin
// 5, the press holds from 5 to 35.
void PressedButton::FollowPen(int penX, int penY, int margin)
{
    if (name.empty())
        return;
    const bool inside = penX >= x - margin && penX <= x + width + margin && penY >= y - margin &&
                        penY <= y + height + margin;
    if (!inside)
        name.clear();
}

// A positive dx means the pen moved left, towards the next item. From 300 to 180 in 200 ms gives
// dx 120, velocity 0.6 pixels per millisecond and speed 600 pixels per second; velocity keeps the
// sign, speed does not.
DragMeasure MeasureDrag(int startX, int x, Tovrel::Ondra::U32 startMs, Tovrel::Ondra::U32 endMs)
{
    DragMeasure m;
    m.dx = startX - x;
    // The unsigned difference stays right when the millisecond counter wraps between press and
    // release.
    m.ms = (int)(endMs - startMs);
    if (m.ms <= 0)
        m.ms = 1;   // the clock moves between frames; a same-tick release counts as one millisecond
    m.velocity = (float)m.dx / (float)m.ms;
    m.speed = (float)std::fabs(m.dx / (m.ms * 0.001));
    return m;
}

void DragState::Start(int x, int y, Tovrel::Ondra::U32 nowMs)
{
    active = true;
    offset = 0;
    startX = x;
    startY = y;
    startMs = nowMs;
}

// Works out where the current picture would stand and refuses a move beyond the limit towards a
// missing neighbour. On refusal the last accepted offset stays, so the picture stops there while
// the pen moves on.
bool DragState::Follow(int x, int restX, bool hasPrevious, bool hasNext)
{
    const int d = startX - x;
    const int c = restX - d;
    if ((!hasPrevious && c > limit) || (!hasNext && c < -limit))
        return false;
    offset = d;
    return true;
}

// Two tests can change the item: enough of the neighbour is on screen, or the drag was both fast
// and long enough. The first scrolls at key speed, the second at the speed of the pen.
DragOutcome JudgeDrag(const DragMeasure& drag, const DragState& rules, float keySpeed, int screenWidth,
                      bool hasNext, int nextX, bool hasPrevious, int prevRight)
{
    const int dx = drag.dx;
    bool hitLimit = false;
    if (dx > 0) {
        if (hasNext) {
            // This is how far the next picture reaches in from the right edge: on a screen 480
            // wide with nextX 400, 80 pixels. For the previous picture, its right edge is that
            // measure directly.
            if (screenWidth - nextX >= rules.limit)
                return DragOutcome{eScroll_Next, false, keySpeed, false};
            if (drag.velocity > rules.swipeSpeed && (float)dx > rules.swipeDistance)
                return DragOutcome{eScroll_Next, false, drag.speed, false};
        } else {
            hitLimit = true;
        }
    } else if (dx < 0) {
        if (hasPrevious) {
            if (prevRight >= rules.limit)
                return DragOutcome{eScroll_Previous, true, keySpeed, false};
            if (drag.velocity < -rules.swipeSpeed && (float)dx < -rules.swipeDistance)
                return DragOutcome{eScroll_Previous, true, drag.speed, false};
        } else {
            hitLimit = true;
        }
    }
    // The pictures slide back. hitLimit is set only for a drag towards a missing neighbour; a
    // release with dx 0 leaves it false.
    return DragOutcome{eScroll_Rest, dx > 0, keySpeed, hitLimit};
}

// Ends the drag but keeps its offset, which ScrollSeconds needs for a slide back. The positions
// passed in count only where there is no image; otherwise the image's present place is used.
DragOutcome ReleaseDrag(DragState& drag, int x, Tovrel::Ondra::U32 nowMs, float keySpeed, int screenWidth,
                        bool hasNext, YGUIControl* nextImage, int nextX,
                        bool hasPrevious, YGUIControl* prevImage, int prevRight, DragMeasure& measure)
{
    drag.active = false;
    measure = MeasureDrag(drag.startX, x, drag.startMs, nowMs);
    if (nextImage)
        nextX = nextImage->GetPositionX();
    if (prevImage)
        prevRight = prevImage->GetPositionX() + prevImage->GetWidth();
    return JudgeDrag(measure, drag, keySpeed, screenWidth, hasNext, nextX, hasPrevious, prevRight);
}

// The bounce distance is given for the last item and negated for the first, so the two bounces go
// opposite ways. Unknown kinds go to 0, like a slide back.
int ScrollTarget(int kind, int next, int previous, int bounce)
{
    switch (kind) {
    case eScroll_Next: return next;
    case eScroll_Previous: return previous;
    case eScroll_BounceLast: return bounce;
    case eScroll_BounceFirst: return -bounce;
    case eScroll_Rest:
    default: return 0;
    }
}

// A slide back covers just the dragged offset, other kinds the full width: 480 pixels at 960 per
// second take 0.5 seconds. The speed must not be 0.
float ScrollSeconds(int kind, int offset, int width, float speed)
{
    const int distance = kind == eScroll_Rest ? std::abs(offset) : width;
    return (float)distance / speed;
}

// Swings around the target before settling. For a target of 100 over one second with overshoot,
// the positions are 105 at 0.55, 98 at 0.77 and 100 at the end; without it they are 95, 102 and
// 100.
void StartScrollFrames(ScrollAnimation& anim, int from, int target, float seconds, bool overshoot)
{
    anim.setFps(60);
    anim.addFrame(FrameStruct{0.0f, 1.0f, from, 0});
    const float t1 = (float)(0.55 * (double)seconds);
    const float t2 = (float)(0.77 * (double)seconds);
    anim.addFrame(FrameStruct{t1, 1.0f, overshoot ? target + 5 : target - 5, 0});
    anim.addFrame(FrameStruct{t2, 1.0f, overshoot ? target - 2 : target + 2, 0});
    anim.addFrame(FrameStruct{seconds, 1.0f, target, 0});
    anim.startAnim();
}

// Frees the previous animation and stores a new one in the caller's pointer, so pointers to the
// old one or its frames must not be kept. The caller owns the new one.
void StartScroll(ScrollAnimation*& anim, int from, int target, float seconds, bool overshoot, bool withSound)
{
    POOL_DELETE(anim);
    anim = POOL_NEW(ScrollAnimation);
    StartScrollFrames(*anim, from, target, seconds, overshoot);
    if (withSound)
        PlaySound("SFX_GALLERY_SWIPE");
}

// Gives null when there is no animation, so callers must check the frame before using it.
FrameStruct* NextScrollFrame(ScrollAnimation* anim, float seconds)
{
    return anim ? anim->doAnim(seconds) : nullptr;
}

// Borrows the state's layer and renderer. A missing one is reported with the caller's own file,
// line and function, so the message points at the viewer.
void TakeCanvas(GalleryState& state, CanvasLayer*& layer, CanvasRender*& render, const char* file, int line,
                const char* function)
{
    layer = state.mCanvasMenuLayer;
    render = state.mMyCanvasRender;
    if (!layer)
        BaseUtils::Assert("mCanvasMenuLayer", file, line, function);
    if (!render)
        BaseUtils::Assert("mMyCanvasRender", file, line, function);
}

BrowseViewer::BrowseViewer(GameState* owner, const std::string& page, const std::string& vertPage)
    : YGUIMenu(owner, page, vertPage), mDebug(778), mMediaCenter(nullptr), mMyCanvasRender(nullptr),
      mCanvasMenuLayer(nullptr), mCurIndex(-1), mScrolling(false), mOvershoot(false),
      mScrollKind(eScroll_Rest), mScrollAnim(nullptr)
{
    // The media store of the widget manager; a state built without a manager (unit tests of
    // other scenes) takes it at the first use instead.
    if (WidgetManager::sExists())
        mMediaCenter = &WidgetManager::sInstance().GetMediaCenter();
}

BrowseViewer::~BrowseViewer()
{
    POOL_DELETE(mScrollAnim);
    mScrollAnim = nullptr;
}

// The cast is unchecked, so a BrowseViewer must be built with a GalleryState as its owner.
GalleryState* BrowseViewer::State()
{
    return static_cast<GalleryState*>(mOwner);
}

MediaCenter& BrowseViewer::Media()
{
    if (!mMediaCenter)
        mMediaCenter = &WidgetManager::sInstance().GetMediaCenter();
    return *mMediaCenter;
}

// Moves the scroll on before the menu's own update, so the menu sees this frame's positions.
void BrowseViewer::Update(float seconds)
{
    if (mScrolling)
        DoScrollAnim(seconds);
    mPrompts.update(seconds, nullptr);
    YGUIMenu::Update(seconds);
}

void BrowseViewer::Render()
{
    if (mCanvasMenuLayer)
        RenderYGUI(*mCanvasMenuLayer);
}

// The target is ignored: whatever the way out, the main scene takes this viewer's place.
void BrowseViewer::Out(std::string /*target*/)
{
    ReplaceViewer(*State(), eGS_Main);
}

// Refused during a scroll, so the drag stays inactive and later pen moves do not fight the
// animation.
void BrowseViewer::StartDrag(const YGUIMessage& message)
{
    if (mScrolling)
        return;
    mDrag.Start(message.x, message.y, mKernel.GetElapsedTimeAsMSecs());
}

// Other event types and null messages are ignored. The key test is called for key messages alone,
// once for each direction.
void BrowseViewer::DealItemInput(ENotifyEventType type, void* message, void* control,
                                 const std::function<bool(int key, bool next)>& isKey, bool hasNext,
                                 bool hasPrevious, bool selectable, const std::function<void()>& trash,
                                 const std::function<void()>& select)
{
    if (type != eNET_InputMessage || !message)
        return;
    const YGUIMessage& msg = *static_cast<const YGUIMessage*>(message);
    BrowseInput in{*this, mPrompts, mDrag, mPressed, mScrolling,
                   msg.type == eYGUIMsg_Key && isKey(msg.key, true),
                   msg.type == eYGUIMsg_Key && isKey(msg.key, false),
                   hasNext, hasPrevious, selectable, kKeySpeed,
                   [this](int kind, bool overshoot, bool withSound, float speed) {
                       StartScrollAnim((ScrollKind)kind, overshoot, withSound, speed);
                   },
                   [this](const YGUIMessage& m) { StartDrag(m); },
                   [this](const YGUIMessage& m) { DoDrag(m); },
                   [this](const YGUIMessage& m) { EndDrag(m); },
                   trash, select};
    DealBrowseInput(msg, static_cast<YGUIControl*>(control), in);
}

// Fits the size reported by LoadPicture rather than that of the surface, as a file may have been
// decoded smaller than it is. A width and height of 0 tell the caller that there is nothing to
// show.
PictureSource BrowseViewer::LoadItemPicture(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf,
                                            int& width, int& height)
{
    width = height = 0;
    int sourceWidth = 0, sourceHeight = 0;
    const PictureSource source = LoadPicture(mGalleryIO, mImageIO, path, surf, sourceWidth,
                                             sourceHeight);
    // A slot whose pictures all fail stays empty.
    if (source != ePicture_None && surf.buffer && surf.width > 0 && surf.height > 0 &&
        sourceWidth > 0 && sourceHeight > 0)
        PhotoViewer::FitWithin(sourceWidth, sourceHeight, CGalleryIO::kPreviewMaxWidth,
                               CGalleryIO::kPreviewMaxHeight, width, height);
    return source;
}

// The animation object is kept, but with mScrolling cleared Update no longer advances it.
void BrowseViewer::ForgetMoves()
{
    mScrolling = false;
    mDrag.active = false;
    mPressed.name.clear();
}

void AskToDelete(GalleryState& state, const Glib::ustring& path)
{
    std::vector<Glib::ustring> queue(1, path);
    // The queue is filled before the push, so the pop-up already has its path when it becomes the
    // current scene.
    static_cast<DeletePopUp*>(state.GetScene(eGS_DeletePopUp))->SetDeleteQueue(queue);
    state.PushScene(eGS_DeletePopUp, eRA_Render);
}

// Reading the flag also clears it, so one deletion is reported once.
bool TakeDeletion(GalleryState& state)
{
    if (!state.mItemsDeleted)
        return false;
    state.mItemsDeleted = false;
    return true;
}

// Picks the item before the deleted one: deleting 3 gives 2, and deleting 0 gives 0 if items
// remain. With an empty list the viewer has already been replaced, so on -1 the caller must not go
// on showing an item.
int IndexAfterDeletion(GalleryState& state, int deleted, tGalleryScene whenEmpty)
{
    int index = deleted - 1;
    if (index < 0) {
        if (state.mContentList.empty()) {
            ReplaceViewer(state, whenEmpty);
            return -1;
        }
        index = 0;
    }
    return index;
}

void ReplaceViewer(GalleryState& state, tGalleryScene scene)
{
    // The pop must come first, since it takes the top scene and would otherwise remove the one
    // just pushed.
    state.PopScene();
    state.PushScene(scene, eRA_None);
}

} // namespace viewer
