/*
 * Keeps the current photo and its two neighbours decoded and slides their pictures through three
 * image controls. BindControls finds the controls and their resting rectangles, SetCurPhoto loads
 * photos through GetPhoto, and DrawPhoto hands the pixels to the controls. A drag moves all three
 * controls by one shared offset; its release goes through EndDrag, StartScrollAnim and
 * DoScrollAnim to EndScrollAnim, where the current photo really changes. The photo pointers and
 * the slots must therefore always be stepped together, or a control would show a different photo
 * from the one that is selected or deleted.
 */
#include "StateTree/PhotoViewer.h"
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
#include <cstdlib>
#include <cstring>

namespace {
const char* const kPath = "Widgets/GalleryWidget/src/StateTree/PhotoViewer.cpp";
// The place the photos' pixel blocks are returned under.
const char* const kPixelPath = "Widgets/GalleryWidget/src/StateTree/PhotoViewer";
using viewer::kKeySpeed;

using viewer::HintFile;
using viewer::PlaySound;

// Keeps a side from being cut down to 0 by integer truncation. A 5000x2 picture fitted for the
// landscape page gets width 640 and height (int)(640 / 2500) = 0, which becomes 1 here.
int AtLeastOne(int v)
{
    return v < 1 ? 1 : v;
}

// The names serve only the log of PrintPhotoInfo; a zeroed format prints as "Unknown".
const char* FormatName(int format)
{
    switch (format) {
    case 1: return "kPixelFormatRGB4444";
    case 2: return "kPixelFormatRGB565";
    case 3: return "kPixelFormatARGB8888";
    case 4: return "kPixelFormatRGB888";
    case 5: return "kPixelFormatYUV420";
    case 6: return "kPixelFormatYUYV422";
    case 7: return "kPixelFormatXRGB8888";
    default: return "Unknown";
    }
}
} // namespace

// The slots start zeroed, so drawing and placing do nothing until BindControls has found the
// controls. The two capture flags start true so that each page's layout is recorded the first time
// that page is bound.
PhotoViewer::PhotoViewer(GameState* owner, const std::string& page, const std::string& vertPage)
    : BrowseViewer(owner, page, vertPage), mCurImage(), mPrevImage(), mNextImage(), mCurPhoto(nullptr),
      mW(320), mH(240), mNextKey(2), mPrevKey(3), mCaptureLandscape(true), mCapturePortrait(true)
{
    mPlatformType = BaseUtils::Instance()->GetPlatformType();
}

// Frees photos that are still held when the viewer goes away without a preceding ExitScene.
PhotoViewer::~PhotoViewer()
{
    DestroyCurPhoto();
}

// ---- fitting ------------------------------------------------------------------------------

void PhotoViewer::FitLandscape(int sourceWidth, int sourceHeight, int limit, int& width, int& height)
{
    // Height leads here and width follows from the ratio. With limit 240 a 4000x3000 source
    // becomes 320x240, while 6000x1000 first gives 1440x240 and is then cut to 640x106. A source
    // lower than the limit keeps its own height.
    const float r = (float)sourceWidth / (float)sourceHeight;
    height = sourceHeight < limit ? sourceHeight : limit;
    width = (int)((float)height * r);
    // A panorama keeps its ratio within twice the landscape page's width.
    if (width > 2 * 320) {
        width = 2 * 320;
        height = (int)((float)width / r);
    }
    width = AtLeastOne(width);
    height = AtLeastOne(height);
}

void PhotoViewer::FitPortrait(int sourceWidth, int sourceHeight, int limit, int& width, int& height)
{
    // The mirror of FitLandscape: width leads and height follows. With limit 240 a 3000x4000
    // source becomes 240x320, and 1000x6000 would be 1440 high, so it is cut to 106x640.
    const float r = (float)sourceWidth / (float)sourceHeight;
    width = sourceWidth < limit ? sourceWidth : limit;
    height = (int)((float)width / r);
    // A tall strip keeps its ratio within twice the portrait page's height.
    if (height > 2 * 320) {
        height = 2 * 320;
        width = (int)(r * (float)height);
    }
    width = AtLeastOne(width);
    height = AtLeastOne(height);
}

void PhotoViewer::FitWithin(int sourceWidth, int sourceHeight, int maxWidth, int maxHeight,
                            int& width, int& height)
{
    width = sourceWidth;
    height = sourceHeight;
    // Compares the two ratios by cross-multiplying, which avoids rounding; long long keeps the
    // products from overflowing. For 1000x500 within 320x240, 240000 exceeds 160000, so width is
    // the tighter side and the result is 320x160.
    if ((long long)width * maxHeight > (long long)height * maxWidth) {
        if (width > maxWidth) {
            // The other side is computed first because it still needs the unreduced width; the
            // height branch below follows the same order.
            height = (int)((long long)height * maxWidth / width);
            width = maxWidth;
        }
    } else if (height > maxHeight) {
        width = (int)((long long)width * maxHeight / height);
        height = maxHeight;
    }
    width = AtLeastOne(width);
    height = AtLeastOne(height);
}

// ---- photos -------------------------------------------------------------------------------

photo* PhotoViewer::GetPhoto(int index)
{
    // An index outside the list gives null, and this is how the first and last photos come to have
    // no neighbour on one side. Callers can ask for index - 1 or index + 1 without checking.
    const std::vector<Glib::ustring>& content = State()->mContentList;
    if (index < 0 || index >= (int)content.size())
        return nullptr;
    // Every field is set by hand before the picture is loaded, so DestroyPhoto can tell from null
    // pointers and cleared handed flags what there is to free. The neighbours stay null; linking
    // them is the caller's work.
    photo* p = POOL_NEW(photo);
    p->path = content[index];
    p->landscapePixels = nullptr;
    p->landscapeWidth = p->landscapeHeight = 0;
    p->landscapeHanded = false;
    p->portraitPixels = nullptr;
    p->portraitWidth = p->portraitHeight = 0;
    p->portraitHanded = false;
    p->corrupt = false;
    p->index = index;
    p->previous = p->next = nullptr;
    p->preview = false;
    p->full = false;

    Tovrel::Ondra::tVideoSurf surf;
    int fw = 0, fh = 0;
    const viewer::PictureSource source = LoadItemPicture(p->path, surf, fw, fh);
    p->preview = source == viewer::ePicture_Preview;
    p->full = source == viewer::ePicture_File;
    p->corrupt = source == viewer::ePicture_Missing || source == viewer::ePicture_None;
    // Two sizes of a photo at the capped size fit the pool as well.
    if (fw > 0) {
        // The ratio comes from fw and fh, while the pixels are scaled from the surface's own w and
        // h, so both pairs are needed. Both page sizes are made now, so that drawing on either
        // page needs no further decoding.
        const int w = (int)surf.width;
        const int h = (int)surf.height;
        const int limit = (mPlatformType == 3 || mPlatformType == 5) ? 270 : 240;
        FitLandscape(fw, fh, limit, p->landscapeWidth, p->landscapeHeight);
        FitPortrait(fw, fh, limit, p->portraitWidth, p->portraitHeight);
        p->landscapePixels = Media().ScaleBuffer(p->landscapeWidth, p->landscapeHeight, 1, w, h, surf.buffer);
        p->portraitPixels = Media().ScaleBuffer(p->portraitWidth, p->portraitHeight, 1, w, h, surf.buffer);
        // A failed scaling leaves size 0 with the null block, which DrawPhoto treats as an empty
        // picture; the other orientation can still succeed.
        if (!p->landscapePixels)
            p->landscapeWidth = p->landscapeHeight = 0;
        if (!p->portraitPixels)
            p->portraitWidth = p->portraitHeight = 0;
    }
    // The decoded surface is needed only until both scaled copies exist. It is released with free,
    // unlike the scaled blocks, which go back to the memory pool.
    free(surf.buffer);
    return p;
}

void PhotoViewer::DestroyPhoto(photo* p)
{
    if (!p)
        return;
    // A handed block belongs to its image control, so freeing it here as well would free it twice.
    // The two orientations are checked separately because usually only the page that was shown has
    // handed its block over.
    if (p->landscapePixels && !p->landscapeHanded)
        MemPoolFree(p->landscapePixels, kPixelPath, __LINE__);
    if (p->portraitPixels && !p->portraitHanded)
        MemPoolFree(p->portraitPixels, kPixelPath, __LINE__);
    // The photo lives in pool memory, so its destructor is called explicitly to release the path
    // string before the block itself is returned. Neighbours are not followed; DestroyCurPhoto is
    // the way to drop all three.
    p->~photo();
    MemPoolFree(p, kPixelPath, __LINE__);
}

void PhotoViewer::DestroyCurPhoto()
{
    viewer::DestroyWithNeighbours(mCurPhoto, [this](photo* p) { DestroyPhoto(p); });
}

// Only loads the photos. SwitchDirection and ResumeScene both call DrawCurPhoto afterwards to put
// the new pictures into the controls.
void PhotoViewer::SetCurPhoto(int index)
{
    // After a deletion the controls would otherwise keep the old three photos' pictures while
    // the new three are decoded.
    viewer::EmptySlots(mCurImage, mPrevImage, mNextImage);
    // Without a page the photos would only be decoded again when it is loaded.
    ReplaceCurrent(mCurPhoto, index, [this](int i) { return GetPhoto(i); }, [this](photo* p) { DestroyPhoto(p); });
}

// Can be called repeatedly for the same photo: the pixels are handed over once per orientation,
// and later calls only put the control back in the middle of its slot. A null photo empties the
// slot, so no old neighbour stays visible at the ends of the list.
void PhotoViewer::DrawPhoto(photo* p, photoImage& slot)
{
    if (!slot.image)
        return;
    if (!p) {
        slot.image->SetImageEmpty();
        return;
    }
    const bool landscape = IsHorizontal() != 0;
    // References, so that setting the flag below changes the photo's own field for this
    // orientation.
    unsigned char*& pixels = landscape ? p->landscapePixels : p->portraitPixels;
    const int w = landscape ? p->landscapeWidth : p->portraitWidth;
    const int h = landscape ? p->landscapeHeight : p->portraitHeight;
    bool& handed = landscape ? p->landscapeHanded : p->portraitHanded;
    if (!handed) {
        // Emptied first so that the new size does not scale the old picture.
        slot.image->SetImageEmpty();
        // Without pixels the control stays empty and the flag stays false, so DestroyPhoto has no
        // wrong owner to reckon with.
        if (pixels) {
            slot.image->SetSize(w, h);
            slot.image->SetImage(pixels, w, h);
            handed = true;
        }
    }
    // Centres the picture in the slot: one 180 wide in a 320 wide slot at x 0 lands at x 70. A
    // picture wider than its slot gets a negative shift and overhangs both sides equally.
    slot.image->SetPosition(slot.x + (slot.width - w) / 2, slot.y + (slot.height - h) / 2);
}

void PhotoViewer::DrawCurPhoto()
{
    if (!mCurPhoto)
        return;
    DrawPhoto(mCurPhoto, mCurImage);
    DrawPhoto(mCurPhoto->previous, mPrevImage);
    DrawPhoto(mCurPhoto->next, mNextImage);
}

void PhotoViewer::PrintPhotoInfo(photo* p)
{
    if (!p)
        return;
    Tovrel::Ondra::tVideoSurf surf;
    // Zeroed first so that fields the query leaves untouched print as 0. The size logged is the
    // one this query reports, not that of the scaled pictures.
    memset(&surf, 0, sizeof(surf));
    mImageIO.GetInfo(p->path, surf);
    std::string shown;
    if (p->preview)
        shown += "preview";
    if (p->full)
        shown += "full";
    if (p->corrupt)
        shown += "corrupt";
    mDebug.DebugOut(2, "[PhotoViewer] ----------------------------- Current Photo Info ----------------------------- \n");
    mDebug.DebugOut(2, "[PhotoViewer]  --> Img Path   = '%s'\n", p->path.c_str());
    mDebug.DebugOut(2, "[PhotoViewer]  --> Img Format = %s\n", FormatName((int)surf.format));
    mDebug.DebugOut(2, "[PhotoViewer]  --> Img Shown  = %s\n", shown.c_str());
    mDebug.DebugOut(2, "[PhotoViewer]  --> Img Size   = %dx%d\n", (int)surf.width, (int)surf.height);
    mDebug.DebugOut(2, "[PhotoViewer] ------------------------------------------------------------------------------ \n");
}

// ---- scene --------------------------------------------------------------------------------

void PhotoViewer::EnterScene()
{
    mDebug.DebugOut(2, "[PhotoViewer] ENTER()\n");
    viewer::TakeCanvas(*State(), mCanvasMenuLayer, mMyCanvasRender, kPath, __LINE__, __PRETTY_FUNCTION__);

    YGUIMenu::EnterScene();

    viewer::SetSelectPrompts(mPrompts, *this, "NA_HINT_SELECT_OK_PHOTO", "NA_HINT_SELECT_NO_PHOTO");
    mPrompts.start();
    PrintPhotoInfo(mCurPhoto);
}

void PhotoViewer::SuspendScene()
{
}

bool PhotoViewer::SwitchDirection(EOrientationStatus orientation)
{
    // The base class switches first, because the prompt controls below are looked up by name on
    // the page that is now in use.
    bool changed = YGUIMenu::SwitchDirection(orientation);
    if (YGUIControl* ok = GetControl("select_ok"))
        mPrompts.ChangePromptElement(HintFile("NA_HINT_SELECT_OK_PHOTO"), ok);
    if (YGUIControl* no = GetControl("select_no"))
        mPrompts.ChangePromptElement(HintFile("NA_HINT_SELECT_NO_PHOTO"), no);
    // The photos are loaded again although the index is the same. Fresh photos have cleared handed
    // flags, so DrawCurPhoto fills the controls; a photo already handed over in this orientation
    // would only be repositioned. Without a current photo the remembered index is used.
    SetCurPhoto(mCurPhoto ? mCurPhoto->index : mCurIndex);
    DrawCurPhoto();
    return changed;
}

void PhotoViewer::BindSlot(photoImage& slot, const char* name)
{
    // The cast gives null when the control is absent or is no image, and the drawing and placing
    // code checks for that. The type matches the three-byte R, G, B pixels of the photos.
    slot.image = dynamic_cast<YGUIImage*>(GetControl(name));
    if (slot.image)
        slot.image->SetType(eYGUIImage_RGB888);
}

void PhotoViewer::BindControls()
{
    BindSlot(mCurImage, "photo_cur");
    BindSlot(mPrevImage, "photo_prev");
    BindSlot(mNextImage, "photo_next");
    const bool landscape = IsHorizontal() != 0;
    photoImage* slots[3] = {&mCurImage, &mPrevImage, &mNextImage};
    // The rectangles are read only the first time a page is bound in each orientation. Dragging,
    // centring and SetSize later change the controls themselves, so reading them again could take
    // a moved or resized picture for the page's layout.
    if (landscape && mCaptureLandscape) {
        for (photoImage* s : slots) {
            if (s->image) {
                s->landX = s->image->GetPositionX();
                s->landY = s->image->GetPositionY();
                s->landWidth = s->image->GetWidth();
                s->landHeight = s->image->GetHeight();
            }
        }
        mCaptureLandscape = false;
    }
    if (!landscape && mCapturePortrait) {
        for (photoImage* s : slots) {
            if (s->image) {
                s->portX = s->image->GetPositionX();
                s->portY = s->image->GetPositionY();
                s->portWidth = s->image->GetWidth();
                s->portHeight = s->image->GetHeight();
            }
        }
        mCapturePortrait = false;
    }
    // Copies the recorded rectangle for the current orientation into the working fields, which all
    // placing code reads.
    for (photoImage* s : slots) {
        s->x = landscape ? s->landX : s->portX;
        s->y = landscape ? s->landY : s->portY;
        s->width = landscape ? s->landWidth : s->portWidth;
        s->height = landscape ? s->landHeight : s->portHeight;
    }
    mW = landscape ? 320 : 240;
    mH = landscape ? 240 : 320;

    // Next and previous key slots by orientation: 0 up, 1 down, 2 right, 3 left.
    static const int kTypes35[4][2] = {{0, 1}, {2, 3}, {1, 0}, {3, 2}};
    static const int kOthers[4][2] = {{2, 3}, {1, 0}, {3, 2}, {0, 1}};
    int o = (int)GetOrientation();
    if (o < 0 || o > 3)
        o = 0;
    // Picks the row for the orientation, with the first column as the next key and the second as
    // the previous one. In orientation 0 the kOthers table gives 2 and 3, so right is next and
    // left is previous; kTypes35 gives the same pair in orientation 1. An orientation outside 0 to
    // 3 uses row 0.
    const int(*keys)[2] = (mPlatformType == 3 || mPlatformType == 5) ? kTypes35 : kOthers;
    mNextKey = keys[o][0];
    mPrevKey = keys[o][1];
}

void PhotoViewer::ExitScene()
{
    mDebug.DebugOut(2, "[PhotoViewer] EXIT()\n");
    mPrompts.stop();
    // Unhanded pixel blocks are freed here; blocks already handed over are left to their controls.
    DestroyCurPhoto();
    YGUIMenu::ExitScene();
    // Cleared once the base class has left the page, so that later drawing or placing is skipped
    // by the null checks instead of using controls of a page that was left.
    mCurImage.image = mPrevImage.image = mNextImage.image = nullptr;
    ForgetMoves();
}

void PhotoViewer::ResumeScene()
{
    // A negative result means there is nothing to show again here, so the current photos and
    // pictures are left as they are.
    const int index = ResumeAfterDeletion(mCurPhoto, eGS_EmptyPopUp);
    if (index < 0)
        return;
    SetCurPhoto(index);
    DrawCurPhoto();
    PrintPhotoInfo(mCurPhoto);
}

// ---- selecting and deleting -----------------------------------------------------------------

void PhotoViewer::SelectCurPhoto()
{
    SelectCurrent(mCurPhoto);
}

void PhotoViewer::TrashCurPhoto()
{
    TrashCurrent(mCurPhoto);
}

// ---- input --------------------------------------------------------------------------------

void PhotoViewer::NotifyEventYGUI(ENotifyEventType type, void* message, void* control)
{
    // The shared handler knows nothing of photos, so it is given the key test for the current
    // orientation, whether a next and a previous photo exist, whether the current one could be
    // read, and the two actions.
    DealItemInput(type, message, control, [this](int key, bool next) { return key == (next ? mNextKey : mPrevKey); },
                  mCurPhoto && mCurPhoto->next, mCurPhoto && mCurPhoto->previous, mCurPhoto && !mCurPhoto->corrupt,
                  [this] { TrashCurPhoto(); }, [this] { SelectCurPhoto(); });
}

// ---- dragging and scrolling -----------------------------------------------------------------

void PhotoViewer::PlaceImage(photoImage& slot, int dx, int dy, int refWidth, int refHeight)
{
    if (!slot.image)
        return;
    // A positive dx moves the picture left. The control's present size is used for centring, so a
    // 180 wide picture in a 320 wide slot at x 0 with dx 50 lands at 0 - 50 + 70 = 20.
    slot.image->SetPosition(slot.x - dx + (refWidth - slot.image->GetWidth()) / 2,
                            slot.y - dy + (refHeight - slot.image->GetHeight()) / 2);
}

void PhotoViewer::PlaceAtRest(photoImage& slot)
{
    PlaceImage(slot, 0, 0, slot.width, slot.height);
}

void PhotoViewer::DoDrag(const YGUIMessage& message)
{
    // Follow updates the shared offset and is told on which sides a photo exists; when it returns
    // false the pictures stay where they are.
    if (!mDrag.Follow(message.x, mCurImage.x, mCurPhoto && mCurPhoto->previous, mCurPhoto && mCurPhoto->next))
        return;
    const int d = mDrag.offset;
    PlaceImage(mCurImage, d, 0, mCurImage.width, mCurImage.height);
    PlaceImage(mPrevImage, d, 0, mCurImage.width, mCurImage.height);
    PlaceImage(mNextImage, d, 0, mCurImage.width, mCurImage.height);
}

void PhotoViewer::EndDrag(const YGUIMessage& message)
{
    viewer::DragMeasure drag;
    // Without a previous control its right edge is taken as that of a picture as wide as the page.
    const viewer::DragOutcome out =
        viewer::ReleaseDrag(mDrag, message.x, mKernel.GetElapsedTimeAsMSecs(), kKeySpeed, mW,
                            mCurPhoto && mCurPhoto->next, mNextImage.image, mNextImage.x,
                            mCurPhoto && mCurPhoto->previous, mPrevImage.image, mPrevImage.x + mW, drag);
    if (out.hitLimit)
        PlaySound("SFX_LIMIT");
    // Every outcome except sliding back to rest asks for the scroll sound; the limit sound above
    // is separate.
    StartScrollAnim((tGalleryPhoto)out.kind, out.overshoot, out.kind != viewer::eScroll_Rest, out.speed);
}

void PhotoViewer::StartScrollAnim(tGalleryPhoto kind, bool overshoot, bool withSound, float speed)
{
    mScrolling = true;
    mOvershoot = overshoot;
    mScrollKind = kind;
    // With the current slot at x 0 on the 320 wide page, the three distances passed are 320, -320
    // and 53.
    int target = viewer::ScrollTarget(kind, mW + mCurImage.x, -mCurImage.x - mW, mW / 6);
    float g = viewer::ScrollSeconds(kind, mDrag.offset, mW, speed);
    // On the portrait page the neighbours need not lie exactly one page width away, so the target
    // is corrected by the difference: a next slot at x 250 on the 240 wide page adds 10, and a
    // previous slot at x -250 subtracts 10. The scroll time is cut to three quarters.
    if (!IsHorizontal()) {
        if (kind == viewer::eScroll_Next)
            target = target + mNextImage.x - mW;
        else if (kind == viewer::eScroll_Previous)
            target = target + mW - std::abs(mPrevImage.x);
        g *= 0.75f;
    }
    // The scroll starts from the drag offset, so the pictures carry on from where the finger left
    // them instead of jumping.
    viewer::StartScroll(mScrollAnim, mDrag.offset, target, g, overshoot, withSound);
}

void PhotoViewer::DoScrollAnim(float seconds)
{
    FrameStruct* frame = viewer::NextScrollFrame(mScrollAnim, seconds);
    // No frame means that the animation has run out, and only then are the photos and slots
    // stepped.
    if (!frame) {
        EndScrollAnim();
        return;
    }
    PlaceImage(mCurImage, frame->x, frame->y, mCurImage.width, mCurImage.height);
    PlaceImage(mPrevImage, frame->x, frame->y, mPrevImage.width, mPrevImage.height);
    PlaceImage(mNextImage, frame->x, frame->y, mNextImage.width, mNextImage.height);
}

void PhotoViewer::EndScrollAnim()
{
    // Cleared before the switch, so every kind of scroll ends with the flag down, even when the
    // neighbour is missing and nothing is stepped.
    mScrolling = false;
    switch (mScrollKind) {
    case viewer::eScroll_Next:
        if (mCurPhoto && mCurPhoto->next) {
            mDebug.DebugOut(2, "[PhotoViewer] Moving to Next Photo!\n");
            // StepTo moves mCurPhoto on and returns the photo that drops out. Going from 5 to 6,
            // photo 4 is destroyed, 5 becomes the previous one and 7 is loaded below.
            DestroyPhoto(viewer::StepTo(mCurPhoto, true));
            photo* now = mCurPhoto;
            mCurIndex = now->index;
            // The controls change slots and take their pictures along, so the photos that remain
            // need no new drawing. Placing them at rest then lines each control up with the
            // rectangle of its new slot.
            viewer::RotateSlots(mCurImage, mPrevImage, mNextImage, true);
            PlaceAtRest(mCurImage);
            PlaceAtRest(mPrevImage);
            PlaceAtRest(mNextImage);
            // The old previous picture goes before the new neighbour is decoded.
            if (mNextImage.image)
                mNextImage.image->SetImageEmpty();
            // Past the end of the list this is null, and DrawPhoto then leaves the slot empty.
            now->next = GetPhoto(now->index + 1);
            DrawPhoto(now->next, mNextImage);
            PrintPhotoInfo(mCurPhoto);
        }
        break;
    case viewer::eScroll_Previous:
        if (mCurPhoto && mCurPhoto->previous) {
            mDebug.DebugOut(2, "[PhotoViewer] Moving to Previous Photo!\n");
            // The same step in the other direction: from 5 to 4, photo 6 is destroyed and 3 is
            // loaded as the new previous one.
            DestroyPhoto(viewer::StepTo(mCurPhoto, false));
            photo* now = mCurPhoto;
            mCurIndex = now->index;
            viewer::RotateSlots(mCurImage, mPrevImage, mNextImage, false);
            PlaceAtRest(mCurImage);
            PlaceAtRest(mPrevImage);
            PlaceAtRest(mNextImage);
            // The control that comes round to this slot still holds the picture of the photo just
            // destroyed.
            if (mPrevImage.image)
                mPrevImage.image->SetImageEmpty();
            now->previous = GetPhoto(now->index - 1);
            DrawPhoto(now->previous, mPrevImage);
            PrintPhotoInfo(mCurPhoto);
        }
        break;
    // A bounce changes no photo: the pictures return to rest, and the side where the list ends is
    // emptied.
    case viewer::eScroll_BounceLast:
        PlaceAtRest(mCurImage);
        PlaceAtRest(mPrevImage);
        PlaceAtRest(mNextImage);
        if (mNextImage.image)
            mNextImage.image->SetImageEmpty();
        PlaySound("SFX_LIMIT");
        break;
    case viewer::eScroll_BounceFirst:
        PlaceAtRest(mCurImage);
        PlaceAtRest(mPrevImage);
        PlaceAtRest(mNextImage);
        if (mPrevImage.image)
            mPrevImage.image->SetImageEmpty();
        PlaySound("SFX_LIMIT");
        break;
    // The pictures stay where the last frame put them, and no photo or slot changes.
    case viewer::eScroll_Rest:
    default:
        break;
    }
}
