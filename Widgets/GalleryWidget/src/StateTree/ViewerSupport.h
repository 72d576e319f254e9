// What the three full-screen viewers (photos, story pages, videos) do alike: sounds and hints
// by identifier, the select buttons' help prompts, loading an item's picture, following the
// pressed button, measuring and judging a released drag, the key frames of a scroll, the
// hand-off to the delete pop-up and what to show once it has deleted; and the browsing viewer the
// photo and story viewers stand on.
#pragma once
#include "HowToPlay.h"
#include "StateTree/GalleryState.h"
#include "YGUI/YGUIMenu.h"

#include <DebugMPI.h>
#include <GalleryIO.h>
#include <ImageIO.h>
#include <KernelMPI.h>
#include <VideoMPI.h>
#include <glibmm/ustring.h>

#include <functional>
#include <string>

class CanvasLayer;
class CanvasRender;
struct FrameStruct;
class MediaCenter;
class ScrollAnimation;
class YGUIControl;
class YGUIImage;
struct YGUIMessage;

namespace viewer {

// Plays a sound of the title's audio map by identifier; the sound's handle.
int PlaySound(const char* id);
// The file of a spoken hint of the title's audio map.
Glib::ustring HintFile(const char* id);

// The help prompts of a viewer: the spoken hints of its "select_ok" and "select_no" buttons
// (those the page has), in place of any before.
void SetSelectPrompts(HowToPlay& prompts, YGUIMenu& page, const char* okHint, const char* noHint);

// Where an item's picture came from.
enum PictureSource {
    ePicture_Preview,   // the platform's preview image of the file
    ePicture_File,      // the file itself
    ePicture_Missing,   // neither could be read: the missing-picture image
    ePicture_None       // not even that: nothing
};
// Decodes the picture shown for an item's file into surf (its buffer, when set, is the
// caller's to free), trying the preview first, then the file, then the missing picture.
// width x height is the size the picture is fitted from: surf's own, except for a JPEG file,
// which is decoded only at the DCT scale just above the size it is shown at (fitted into the
// preview's box), and is fitted from its full size so that it is shown at the same size.
PictureSource LoadPicture(CGalleryIO& gallery, CImageIO& images, const Glib::ustring& path,
                          Tovrel::Ondra::tVideoSurf& surf, int& width, int& height);
// The file itself, as LoadPicture decodes it: false (surf empty) when it cannot be read.
bool LoadFile(CImageIO& images, const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf,
              int& width, int& height);

// The decoded picture (3 bytes per pixel, rows `pitch` apart) as a new pool block of 3-byte
// pixels no larger than maxWidth x maxHeight, recorded under file and line: a larger picture is
// scaled down to fit (keeping its ratio), never copied whole. Null, with sizes 0, without a
// picture or a slot.
unsigned char* PoolPicture(const Tovrel::Ondra::tVideoSurf& surf, int maxWidth, int maxHeight,
                           int& width, int& height, const char* file, int line);

// A control's place and size; all 0 without a control.
void ControlRect(YGUIControl* control, int& x, int& y, int& width, int& height);

// The button the pen went down on, while the pen stays on it: its name ("" for none) and the
// place of the page's control of that name.
struct PressedButton {
    Glib::ustring name;
    int x = 0, y = 0, width = 0, height = 0;

    void Press(const Glib::ustring& pressedName, YGUIMenu& page);
    // Forgets the press when the pen at (penX, penY) is no longer inside the button (its
    // edges excluded).
    void FollowPen(int penX, int penY);
    // The same with a margin around the button that still counts (its edges included).
    void FollowPen(int penX, int penY, int margin);
};

// A released drag: how far (start minus release, so positive towards the next item) and how
// fast it went.
struct DragMeasure {
    int dx;
    int ms;           // the drag's time, at least 1
    float velocity;   // pixels per millisecond, signed like dx
    float speed;      // pixels per second, unsigned
};
DragMeasure MeasureDrag(int startX, int x, Tovrel::Ondra::U32 startMs, Tovrel::Ondra::U32 endMs);

// A drag of the items with the pen, and the rules its release is judged by.
struct DragState {
    bool active = false;
    int startX = 0, startY = 0;
    Tovrel::Ondra::U32 startMs = 0;
    int offset = 0;                // the items' shift so far (start minus pen x)
    int limit = 80;                // the neighbour's edge this far onto the screen moves on
    float swipeSpeed = 0.3f;       // or a flick faster than this (pixels per millisecond) ...
    float swipeDistance = 10.0f;   // ... and longer than this

    void Start(int x, int y, Tovrel::Ondra::U32 nowMs);
    // Follows the pen to x: the shift becomes start minus x, unless that pulls the current item
    // (resting at restX) more than `limit` past an end without a neighbour; false then, the
    // shift kept.
    bool Follow(int x, int restX, bool hasPrevious, bool hasNext);
};

// The kinds of a scroll: the photo and story viewers' scroll kinds, and the numbers the video
// viewer's own kinds have.
enum ScrollKind {
    eScroll_BounceFirst = -2,
    eScroll_BounceLast = -1,
    eScroll_Rest = 0,
    eScroll_Next = 1,
    eScroll_Previous = 2
};

// Pixels per second of a move started by a key or a long drag.
const float kKeySpeed = 750.0f;

// What a released drag does.
struct DragOutcome {
    int kind;
    bool overshoot;
    float speed;
    bool hitLimit;   // pulled towards a neighbour there is none of: the limit sound plays first
};
// nextX: the next item's left edge; prevRight: the previous item's right edge; keySpeed: the
// speed of a move that is not a flick.
DragOutcome JudgeDrag(const DragMeasure& drag, const DragState& rules, float keySpeed, int screenWidth,
                      bool hasNext, int nextX, bool hasPrevious, int prevRight);
// Ends the drag released at x at nowMs, measures it (into `measure`) and judges it: the next
// item's left edge is its control's (nextX without a control), the previous item's right edge
// its control's (prevRight without one).
DragOutcome ReleaseDrag(DragState& drag, int x, Tovrel::Ondra::U32 nowMs, float keySpeed, int screenWidth,
                        bool hasNext, YGUIControl* nextImage, int nextX,
                        bool hasPrevious, YGUIControl* prevImage, int prevRight, DragMeasure& measure);

// Where a scroll of the kind takes the items: `next` and `previous` for a move, `bounce`
// towards the missing last item (its negative towards the missing first), 0 back to rest.
int ScrollTarget(int kind, int next, int previous, int bounce);
// How long a scroll of the kind takes at `speed` (pixels per second): a move or a bounce
// goes one item `width`, a slide back to rest the drag's `offset`.
float ScrollSeconds(int kind, int offset, int width, float speed);

// Fills a new scroll with its key frames: from `from` to `target` in `seconds`, passing the
// target by 5 pixels and coming back 2 (the other way round without overshoot); then starts it.
void StartScrollFrames(ScrollAnimation& anim, int from, int target, float seconds, bool overshoot);
// Replaces `anim` (freed) by a new scroll with those key frames, started; with sound the swipe
// sound plays.
void StartScroll(ScrollAnimation*& anim, int from, int target, float seconds, bool overshoot, bool withSound);
// The running scroll's next frame; null when it has ended (or there is none).
FrameStruct* NextScrollFrame(ScrollAnimation* anim, float seconds);

// Takes the gallery state's menu layer and canvas render on entering a viewer; either missing
// is asserted under its name, with the viewer's file, line and function.
void TakeCanvas(GalleryState& state, CanvasLayer*& layer, CanvasRender*& render, const char* file, int line,
                const char* function);

// What the photo and story viewers do with an input message their page has dealt with: the
// back and help keys, the next and previous keys (a move, or a bounce at either end), the pen
// (pressing a button or dragging the items) and the released buttons "back", "select_no",
// "delete" and "select_ok". The viewer says what it has and does the steps of its own items.
struct BrowseInput {
    YGUIMenu& page;
    HowToPlay& prompts;
    DragState& drag;
    PressedButton& pressed;
    bool scrolling;
    bool nextKey, previousKey;        // the message's key is the viewer's next or previous key
    bool hasNext, hasPrevious;        // the current item has neighbours
    bool selectable;                  // a current item that can be chosen (not corrupt)
    float keySpeed;
    std::function<void(int kind, bool overshoot, bool withSound, float speed)> scroll;
    std::function<void(const YGUIMessage&)> startDrag, doDrag, endDrag;
    std::function<void()> trash, select;
};
void DealBrowseInput(const YGUIMessage& msg, YGUIControl* control, BrowseInput& in);

// The loaded items of a photo or story viewer: the current item (`previous`, `next`, `index`),
// which owns its two neighbours. Load(index) gives the item at an index or null outside the
// list; Destroy(item) frees one item and takes null.
template <class Item, class Destroy>
void DestroyWithNeighbours(Item*& current, Destroy destroy)
{
    if (!current)
        return;
    destroy(current->previous);
    destroy(current->next);
    destroy(current);
    current = nullptr;
}

template <class Item, class Load>
Item* LoadWithNeighbours(int index, Load load)
{
    Item* current = load(index);
    if (current) {
        current->previous = load(index - 1);
        current->next = load(index + 1);
    }
    return current;
}

// The end of a move to the next item (forward) or the previous one: that neighbour becomes
// current with the old current beside it, and its new neighbour on the far side is still to be
// loaded. Gives the old neighbour on the other side, unlinked, for the caller to destroy.
template <class Item>
Item* StepTo(Item*& current, bool forward)
{
    Item* old = current;
    Item* now = forward ? old->next : old->previous;
    Item* gone = forward ? old->previous : old->next;
    old->previous = old->next = nullptr;
    now->previous = forward ? old : nullptr;
    now->next = forward ? nullptr : old;
    current = now;
    return gone;
}

// The image controls move with the items at the end of a move: forward, the next slot's
// control serves the current slot, the current one the previous slot and the previous one the
// next slot (the mirror image backwards). A slot is anything with an `image` member.
template <class Slot>
void RotateSlots(Slot& current, Slot& previous, Slot& next, bool forward)
{
    auto* fromCur = current.image;
    auto* fromPrev = previous.image;
    auto* fromNext = next.image;
    current.image = forward ? fromNext : fromPrev;
    previous.image = forward ? fromCur : fromNext;
    next.image = forward ? fromPrev : fromCur;
}

// Empties the three slots' image controls (those there are). The pictures shown belong to the
// controls: a viewer replacing its three items empties them before the new items are decoded,
// so that the pool holds no more than three items' pictures.
template <class Slot>
void EmptySlots(Slot& current, Slot& previous, Slot& next)
{
    for (Slot* slot : {&current, &previous, &next})
        if (slot->image)
            slot->image->SetImageEmpty();
}

// Chooses the item at `index` (-1: none) as the widget's answer, waits the 700 milliseconds
// before a selection ends the widget, ends it and forgets the pressed button.
void SelectAndFinish(GalleryState& state, int index, Tovrel::Ondra::CKernelMPI& kernel, PressedButton& pressed);

// Hands the item's file to the delete pop-up and shows it over the viewer.
void AskToDelete(GalleryState& state, const Glib::ustring& path);
// Takes the gallery state's word that the delete pop-up removed items (clearing it); false
// when it removed none.
bool TakeDeletion(GalleryState& state);
// The item to show once the one at `deleted` is gone: the one before it, else the first; -1
// when the list is empty, the viewer then replaced by the scene `whenEmpty`.
int IndexAfterDeletion(GalleryState& state, int deleted, tGalleryScene whenEmpty);
// Replaces the viewer (the top scene) by another scene.
void ReplaceViewer(GalleryState& state, tGalleryScene scene);

// What the photo and story viewers hold and do alike: the platform services and the gallery
// state's canvas, the help prompter, the index asked for, the pressed button, the drag and the
// scroll, each frame's update and drawing, and the way back to the grid.
class BrowseViewer : public YGUIMenu {
public:
    ~BrowseViewer() override;   // frees the scroll animation

    // The scroll, when one runs; the prompter; then the menu's own update.
    void Update(float seconds) override;
    void Render() override;
    // Back to the grid; the target is not used.
    void Out(std::string target) override;

    // Starts a drag at the pen unless a scroll runs.
    void StartDrag(const YGUIMessage& message);
    // The viewer's own steps of a drag and a scroll.
    virtual void DoDrag(const YGUIMessage& message) = 0;
    virtual void EndDrag(const YGUIMessage& message) = 0;
    virtual void StartScrollAnim(ScrollKind kind, bool overshoot, bool withSound, float speed) = 0;
    // The next frame of the running scroll, or its end.
    virtual void DoScrollAnim(float seconds) = 0;

    bool IsScrolling() const { return mScrolling; }

protected:
    BrowseViewer(GameState* owner, const std::string& page, const std::string& vertPage);

    GalleryState* State();
    MediaCenter& Media();
    // A move still running when the scene is left (the way out plays during it) must not carry
    // over into the next visit.
    void ForgetMoves();
    // Decodes the picture shown for an item's file (LoadPicture) into surf, whose buffer the
    // caller frees, and the size it is shown at no larger than a full-screen preview (a preview
    // the platform made too big included), so that three items fit the pool; 0 x 0 when there
    // is no picture to show.
    PictureSource LoadItemPicture(const Glib::ustring& path, Tovrel::Ondra::tVideoSurf& surf, int& width,
                                  int& height);
    // The menu's resume; then, when the delete pop-up removed items, the index of the item to
    // show in place of the current one (IndexAfterDeletion with `whenEmpty`); -1 for none.
    template <class Item>
    int ResumeAfterDeletion(const Item* current, tGalleryScene whenEmpty)
    {
        YGUIMenu::ResumeScene();
        if (!TakeDeletion(*State()))
            return -1;
        return IndexAfterDeletion(*State(), current ? current->index : mCurIndex, whenEmpty);
    }
    // The current item (null: none) chosen as the widget's answer (SelectAndFinish).
    template <class Item>
    void SelectCurrent(const Item* current)
    {
        SelectAndFinish(*State(), current ? current->index : -1, mKernel, mPressed);
    }
    // The current item's file handed to the delete pop-up (AskToDelete); nothing without one.
    template <class Item>
    void TrashCurrent(const Item* current)
    {
        if (current)
            AskToDelete(*State(), current->path);
    }
    // Replaces the current item and its neighbours by those around `index`, kept as the index
    // asked for; while no page is loaded, only the index is kept.
    template <class Item, class Load, class Destroy>
    void ReplaceCurrent(Item*& current, int index, Load load, Destroy destroy)
    {
        DestroyWithNeighbours(current, destroy);
        mCurIndex = index;
        if (!mGrid)
            return;
        current = LoadWithNeighbours<Item>(index, load);
    }
    // Deals with an input message the page has dealt with (type -1; DealBrowseInput): isKey
    // tells the viewer's next (true) or previous key; the current item has the neighbours and
    // can be chosen as said; trash and select are the viewer's own steps.
    void DealItemInput(ENotifyEventType type, void* message, void* control, const std::function<bool(int key, bool next)>& isKey,
                       bool hasNext, bool hasPrevious, bool selectable, const std::function<void()>& trash,
                       const std::function<void()>& select);

    Tovrel::Ondra::CKernelMPI mKernel;
    Tovrel::Ondra::CDebugMPI mDebug;
    HowToPlay mPrompts;
    MediaCenter* mMediaCenter;
    CGalleryIO mGalleryIO;
    CImageIO mImageIO;
    CanvasRender* mMyCanvasRender;
    CanvasLayer* mCanvasMenuLayer;
    int mCurIndex;   // the index last asked for (the current item's, once loaded)
    PressedButton mPressed;
    DragState mDrag;
    bool mScrolling;
    bool mOvershoot;
    ScrollKind mScrollKind;
    ScrollAnimation* mScrollAnim;
};

} // namespace viewer
