/*
 * Plays the gallery's videos full screen and shows a cover picture for the current one and both
 * neighbours while nothing plays. SetCurVideo measures a file and notes the paths beside it; its
 * state is then 0 when stopped, 1 when playing and 2 when paused, and the buttons, seek bar, label
 * and covers follow that state. EnterScene creates the layers the video and the menu draw in,
 * Update polls the video service for progress and for the end, and ExitScene stops the video
 * before its layer goes. Moving to another video by drag or key is possible while stopped, and
 * goes through StartScrollAnim, DoScrollAnim and EndScrollAnim. KeptTextLayer spares the time
 * label from being drawn again when neither its text nor the pixels below it have changed.
 */
#include "StateTree/VideoViewer.h"
#include "StateTree/GalleryState.h"
#include "StateTree/ViewerSupport.h"
#include "QZ/AudioData.h"
#include "ScrollAnimation.h"
#include "WidgetManager.h"

#include "Base/MemPool.h"
#include "Canvas/CanvasLayer.h"
#include "Canvas/CanvasRender.h"
#include "Canvas/QZ/VuCanvasTypes.h"
#include "Sound/SoundPlayer.h"
#include "YGUI/RawImageRatioBar.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIImageButton.h"
#include "YGUI/YGUILabel.h"

#include <AppManager.h>
#include <BaseUtils.h>
#include <SystemData.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using namespace Tovrel::Ondra;

namespace {
const char* const kPath = "Widgets/GalleryWidget/src/StateTree/VideoViewer.cpp";
const char* const kTextureDir = "res/UI/UITexture/";
const char* const kMissingCover = "res/UI/UITexture/coverMissing.jpg";
const float kKeySpeed = 750.0f;
const int kScreenW = 320;
const int kBounce = 53;
const int kSeekMargin = 9;   // the seek bar takes the pen this far around it

using viewer::PlaySound;

void EnableInactivity(bool on)
{
    CAppManager::Instance()->EnableInactivity(on);
}
} // namespace

VideoViewer::VideoViewer(GameState* owner, const std::string& page)
    : YGUIMenu(owner, page, ""), mDebug(778), mYUVHandle(kInvalidDisplayHandle), mVideoSurf(),
      mCurVideo(nullptr), mMyCanvasRender(nullptr), mCanvasMenuLayer(nullptr),
      mCanvasYUVLayer(nullptr), mBackground(nullptr), mVideoControl(nullptr),
      mPhotoCur(nullptr), mPhotoPrev(nullptr), mPhotoNext(nullptr), mTextTime(nullptr),
      mMask(nullptr), mSeekBar(nullptr), mSeekX(0), mSeekY(0), mSeekWidth(0), mSeekHeight(0),
      mSeeking(false), mJustStarted(false), mScrolling(false), mOvershoot(false),
      mScrollKind(eGV_Rest), mScrollAnim(nullptr),
      mCurBaseX(0), mCurBaseY(0), mPrevBaseX(0), mPrevBaseY(0), mNextBaseX(0), mNextBaseY(0), mSlotWidth(0), mSlotHeight(0),
      mFont(kInvalidFontHndl)
{
    // Types 3 and 5 are treated apart in several places: the offset of the layers, the mask, the
    // button pictures and the pair of keys that moves between videos.
    mPlatformType = BaseUtils::Instance()->GetPlatformType();
}

VideoViewer::VideoViewer(GameState* owner, const std::string& page, const std::string& /*vertPage*/)
    : VideoViewer(owner, page)
{
}

VideoViewer::~VideoViewer()
{
    POOL_DELETE(mCurVideo);
    mCurVideo = nullptr;
    POOL_DELETE(mScrollAnim);
    mScrollAnim = nullptr;
}

GalleryState* VideoViewer::State()
{
    return static_cast<GalleryState*>(mOwner);
}

// Nothing is done on the service's events; Update finds the end of a video by asking whether it
// still plays.
void VideoViewer::Notify(EVideoNotityEvent)
{
}

// ---- the current video ----------------------------------------------------------------------

Glib::ustring VideoViewer::GetVideoPath(int index)
{
    // An index outside the list gives an empty path, and the rest of the viewer reads an empty
    // path as no video there. SetCurVideo relies on this at both ends of the list.
    const std::vector<Glib::ustring>& content = State()->mContentList;
    if (index < 0 || index >= (int)content.size())
        return Glib::ustring();
    return content[index];
}

S64 VideoViewer::GetVideoFps(Glib::ustring path)
{
    // A player object of its own opens the file just to read its frame rate, so the handle of the
    // current video is not touched. A file that does not open gives 0, and seeking then works out
    // frame 0 for every position.
    CVideoMPI probe;
    tVideoHndl handle = probe.StartVideo(path);
    if (handle == kInvalidVideoHndl)
        return 0;
    tVideoInfo info;
    memset(&info, 0, sizeof(info));
    probe.GetVideoInfo(handle, info);
    probe.StopVideo(handle);
    return info.fps;
}

video* VideoViewer::GetVideo(int index)
{
    Glib::ustring path = GetVideoPath(index);
    if (path.empty())
        return nullptr;
    video* v = POOL_NEW(video);
    v->path = path;
    v->handle = kInvalidVideoHndl;
    v->state = 0;
    v->frameRate = GetVideoFps(path);
    // The length comes in milliseconds and is rounded to whole seconds: 12600 gives 13 and 12400
    // gives 12. SetLabelTime and SeekCurVideo both use it as their upper limit.
    v->length = std::floor((float)mVideoMPI.GetVideoLength(path, 300) / 1000.0f + 0.5f);
    v->index = index;
    // A file that cannot be measured cannot be played either.
    struct stat64 st;
    // A missing file or one without a single byte counts as unplayable. PlayCurVideo will not
    // start such a video and the select button will not choose it.
    v->unplayable = stat64(path.c_str(), &st) != 0 || st.st_size <= 0;
    return v;
}

void VideoViewer::SetCurVideo(int index)
{
    // The old video is freed first. The index is passed by value, so a caller may work it out from
    // the very video that is deleted here.
    POOL_DELETE(mCurVideo);
    mCurVideo = GetVideo(index);
    if (mCurVideo) {
        // For the first video the index before it is -1, which gives an empty path and so no
        // neighbour. The same happens after the last one.
        mCurVideo->previousPath = GetVideoPath(index - 1);
        mCurVideo->nextPath = GetVideoPath(index + 1);
    }
}

// ---- covers -------------------------------------------------------------------------------

void VideoViewer::SetImg(YGUIImage* image, Glib::ustring path)
{
    if (!image)
        return;
    // Emptied first so that the new size does not scale the old picture.
    image->SetImageEmpty();
    // An empty path leaves the control empty, which is how the places beside the first and last
    // videos stay blank.
    if (path.empty())
        return;
    tVideoSurf surf;
    memset(&surf, 0, sizeof(surf));
    Glib::ustring cover = mGalleryIO.GetCover(path);
    bool loaded = !cover.empty() && mImageIO.Load(cover, surf);
    if (!loaded) {
        memset(&surf, 0, sizeof(surf));
        loaded = mImageIO.Load(kMissingCover, surf);
    }
    // A cover larger than its slot is scaled down to it, never copied whole.
    int w = 0, h = 0;
    unsigned char* pixels = loaded ? viewer::PoolPicture(surf, mSlotWidth, mSlotHeight, w, h, kPath, __LINE__)
                                   : nullptr;
    if (pixels) {
        // The control takes the size of the scaled picture, so it is no longer a measure of the
        // slot; that is kept in mSlotWidth and mSlotHeight.
        image->SetSize(w, h);
        image->SetImage(pixels, w, h);
        image->SetVisible(1);
    }
    // The decoded surface is freed on every path that gets here. After a load that left no buffer
    // this is a null pointer, which free accepts.
    free(surf.buffer);
}

void VideoViewer::SetImgCover(video* v)
{
    SetImg(mPhotoCur, v ? v->path : Glib::ustring());
    SetImg(mPhotoPrev, v ? v->previousPath : Glib::ustring());
    SetImg(mPhotoNext, v ? v->nextPath : Glib::ustring());
}

// Shows or hides the current cover with the background behind it. The neighbours' covers are left
// as they are.
void VideoViewer::ShowCover(bool visible)
{
    if (mPhotoCur)
        mPhotoCur->SetVisible(visible ? 1 : 0);
    if (mBackground)
        mBackground->SetVisible(visible ? 1 : 0);
}

// ---- scene --------------------------------------------------------------------------------

void VideoViewer::InitializeFont()
{
    // The menu layer is used without a check, so this has to run after EnterScene has created it.
    mCanvasMenuLayer->InitFont();
    CSystemData* system = CSystemData::Instance();
    mFontMPI.SetFontResourcePath(system->GetCurrentTitlePath());
    mFontMPI.SetFontColor(0xFFFFFFFF);
    // A font still loaded is given up first, so a repeated call does not hold two.
    if (mFont != kInvalidFontHndl)
        mFontMPI.UnloadFont(mFont);
    mFont = mFontMPI.LoadFont(system->FindFont("NeeNoo.ttf"), 13);
    mFontMPI.SelectFont(mFont);
}

void VideoViewer::InitializeYUV()
{
    VuCanvasLayer* layer = dynamic_cast<VuCanvasLayer*>(mCanvasYUVLayer);
    // PlayCurVideo passes mVideoSurf to the video service, so these fields decide where the frames
    // are written. They have to be read again whenever the layer is created anew.
    mYUVHandle = layer ? layer->GetLayerHandle() : kInvalidDisplayHandle;
    mVideoSurf.width = mDisplayMPI.GetWidth(mYUVHandle);
    mVideoSurf.height = mDisplayMPI.GetHeight(mYUVHandle);
    mVideoSurf.format = mDisplayMPI.GetPixelFormat(mYUVHandle);
    mVideoSurf.buffer = mDisplayMPI.GetBuffer(mYUVHandle);
    mVideoSurf.pitch = mDisplayMPI.GetPitch(mYUVHandle);
}

void VideoViewer::CleanLayerYUV()
{
    // The buffer is blanked before the swap, so that what the layer held earlier does not show
    // before the first video frame.
    if (mVideoSurf.buffer)
        ClearYV12Buffer(mVideoSurf.buffer, (int)mVideoSurf.pitch, (int)mVideoSurf.width, (int)mVideoSurf.height);
    mDisplayMPI.SwapBuffers(mYUVHandle, false);
}

void VideoViewer::EnterScene()
{
    mDebug.DebugOut(2, "[VideoPlayer] ENTER()\n");
    YGUIMenu::EnterScene();

    WidgetManager& manager = WidgetManager::sInstance();
    // The sound player's music and voices are held while the viewer is up; the gallery's
    // own interface sounds (the tap that opened the viewer) finish instead of coming back
    // when it is left.
    if (SoundPlayer* player = manager.GetSoundPlayer()) {
        player->pauseAll();
        AudioData::Instance("")->ResumeOwnSounds();
    }

    const bool offset = mPlatformType == 3 || mPlatformType == 5;
    // On platform types 3 and 5 both 320 x 240 layers start at 49, 16; on the others they start at
    // the corner. The two must share one offset, or the video and the menu would not line up.
    const int x = offset ? 49 : 0;
    const int y = offset ? 16 : 0;
    mCanvasMenuLayer = manager.CreateCanvasLayer(eCLT_RGBA, x, y, 320, 240);
    mCanvasYUVLayer = manager.CreateCanvasLayer(eCLT_YUV, x, y, 320, 240);
    mMyCanvasRender = manager.CreateCanvasRender();
    if (!mCanvasMenuLayer)
        BaseUtils::Assert("mCanvasMenuLayer", kPath, __LINE__, __PRETTY_FUNCTION__);
    if (!mMyCanvasRender)
        BaseUtils::Assert("mMyCanvasRender", kPath, __LINE__, __PRETTY_FUNCTION__);
    if (!mCanvasYUVLayer)
        BaseUtils::Assert("mCanvasYUVLayer", kPath, __LINE__, __PRETTY_FUNCTION__);
    mCanvasYUVLayer->SetVisible(1);

    // The order matters: the font needs the menu layer, InitializeYUV needs the video layer, and
    // CleanLayerYUV needs the surface that InitializeYUV fills.
    InitializeFont();
    InitializeYUV();
    CleanLayerYUV();

    // The mask is looked up on types 3 and 5 alone. Elsewhere it stays null, and playing and
    // stopping skip it.
    mMask = nullptr;
    if (offset) {
        mMask = GetControl("mask");
        if (mMask)
            mMask->SetVisible(0);
    }

    mBackground = GetControl("background");
    mPhotoCur = dynamic_cast<YGUIImage*>(GetControl("photo_cur"));
    mPhotoPrev = dynamic_cast<YGUIImage*>(GetControl("photo_prev"));
    mPhotoNext = dynamic_cast<YGUIImage*>(GetControl("photo_next"));
    mTextTime = dynamic_cast<YGUILabel*>(GetControl("text_time"));
    YGUIImage* covers[3] = {mPhotoCur, mPhotoPrev, mPhotoNext};
    int* bases[3][2] = {{&mCurBaseX, &mCurBaseY}, {&mPrevBaseX, &mPrevBaseY}, {&mNextBaseX, &mNextBaseY}};
    for (int i = 0; i < 3; ++i) {
        if (covers[i]) {
            covers[i]->SetType(eYGUIImage_RGB888);
            *bases[i][0] = covers[i]->GetPositionX();
            *bases[i][1] = covers[i]->GetPositionY();
        }
    }
    // The covers' slot: what the page gives the current cover (before any cover resizes it).
    mSlotWidth = mPhotoCur ? mPhotoCur->GetWidth() : 0;
    mSlotHeight = mPhotoCur ? mPhotoCur->GetHeight() : 0;
    SetImgCover(mCurVideo);

    // The bar's place and size are kept because the seek handlers compare the pen with them and
    // turn its position into a time. Without the control they are all 0.
    YGUIControl* bar = GetControl("time_blue");
    mSeekX = bar ? bar->GetPositionX() : 0;
    mSeekY = bar ? bar->GetPositionY() : 0;
    mSeekWidth = bar ? bar->GetWidth() : 0;
    mSeekHeight = bar ? bar->GetHeight() : 0;
    mSeekBar = POOL_NEW(RawImageRatioBar, bar);
    mSeekBar->setSliderImagePath("Zuno_video_viewer_seek_bar_marker");
    mSeekBar->setProgressBarPath("Zuno_video_viewer_seek_bar_full");
    mSeekBar->initialize();
    // Hidden at first; InitializeUI shows the bar once a video plays and the start animation is
    // over.
    mSeekBar->setVisible(0);

    mVideoControl = dynamic_cast<YGUIImageButton*>(GetControl("video_control"));

    viewer::SetSelectPrompts(mPrompts, *this, "NA_HINT_SELECT_OK_VIDEO", "NA_HINT_SELECT_NO_VIDEO");
    mPrompts.start();
}

void VideoViewer::SuspendScene()
{
}

void VideoViewer::ExitScene()
{
    mDebug.DebugOut(2, "[VideoPlayer] EXIT()\n");
    mPrompts.stop();
    YGUIMenu::ExitScene();
    mOrientation = eOS_Landscape;
    if (mSeekBar) {
        mSeekBar->destroy();
        POOL_DELETE(mSeekBar);
        mSeekBar = nullptr;
    }
    // A video still started (the widget closed from outside while it plays) is stopped.
    if (mCurVideo && mCurVideo->state != 0) {
        // The handle is forgotten only when the service confirms the stop.
        if (mCurVideo->handle != kInvalidVideoHndl && mVideoMPI.StopVideo(mCurVideo->handle))
            mCurVideo->handle = kInvalidVideoHndl;
        mCurVideo->state = 0;
    }
    // The device may sleep again whatever the viewer's state (play pressed on an unplayable
    // file switches the timer off and leaves the state stopped).
    EnableInactivity(true);
    WidgetManager& manager = WidgetManager::sInstance();
    // The service writes frames into this layer's buffer, so the layer is destroyed after the
    // video has been stopped and not before.
    manager.DestroyCanvasLayer(eCLT_YUV);
    mCanvasYUVLayer = nullptr;
    mYUVHandle = kInvalidDisplayHandle;
    memset(&mVideoSurf, 0, sizeof(mVideoSurf));
    if (SoundPlayer* player = manager.GetSoundPlayer())
        player->unPauseAll();
    // Nothing draws with the viewer's own font once it is gone.
    if (mFont != kInvalidFontHndl) {
        mFontMPI.UnloadFont(mFont);
        mFont = kInvalidFontHndl;
    }
    // The control pointers were looked up for this visit to the scene; EnterScene finds them
    // again. Clearing them makes the null checks elsewhere skip the controls.
    mBackground = nullptr;
    mVideoControl = nullptr;
    mPhotoCur = mPhotoPrev = mPhotoNext = nullptr;
    mTextTime = nullptr;
    // Gives back the pixels kept for the time label, which belong to the layer and font of this
    // visit.
    mTimeLayer.Release();
    mMask = nullptr;
    mScrolling = false;
    mDrag.active = false;
    mSeeking = false;
    mPressed.name.clear();
}

void VideoViewer::ResumeScene()
{
    YGUIMenu::ResumeScene();
    // Returning without a deletion leaves the current video and its covers untouched.
    if (!viewer::TakeDeletion(*State()))
        return;
    StopCurVideo();
    // The index of the removed video is the starting point for choosing the one to show next. A
    // negative result means there is none to load.
    const int index = viewer::IndexAfterDeletion(*State(), mCurVideo ? mCurVideo->index : 0, eGS_EmptyPopUp);
    if (index < 0)
        return;
    SetCurVideo(index);
    SetImgCover(mCurVideo);
    ShowCover(true);
}

void VideoViewer::Out(std::string /*target*/)
{
    // The target is ignored: leaving the viewer leads to the main grid whatever was asked for.
    viewer::ReplaceViewer(*State(), eGS_Main);
}

void VideoViewer::InitializeUI()
{
    // Asked on every Update, so the bar appears on the first one after the start animation has
    // finished. Pausing does not hide it; StopCurVideo does.
    if (mCurVideo && mCurVideo->state == 1 && mGrid && mGrid->IsAnimeFinished() && mSeekBar)
        mSeekBar->setVisible(1);
}

void VideoViewer::Update(float seconds)
{
    if (mScrolling)
        DoScrollAnim(seconds);
    // The cover stays up after the start until the service reports a time above 0, so that the
    // empty video layer is not seen while the file is being opened.
    if (mCurVideo && mCurVideo->state == 1 && mJustStarted) {
        tVideoTime time = {0, 0};
        mVideoMPI.GetVideoTime(mCurVideo->handle, &time);
        if ((float)time.time / 1000.0f > 0.0f) {
            // The video has moved on: take the cover away so that it shows.
            ShowCover(false);
            mJustStarted = false;
        }
    }
    mPrompts.update(seconds, nullptr);
    YGUIMenu::Update(seconds);
    InitializeUI();
    if (mCurVideo && mCurVideo->state == 1) {
        // A video in state 1 that no longer plays has reached its end or failed, and is stopped
        // here so that the button, cover and label go back to their resting look.
        if (!mVideoMPI.IsVideoPlaying(mCurVideo->handle)) {
            StopCurVideo();
        } else if (!mSeeking) {
            tVideoTime time = {0, 0};
            mVideoMPI.GetVideoTime(mCurVideo->handle, &time);
            const float t = (float)time.time / 1000.0f;
            if (t > 0.0f) {
                if (mSeekBar)
                    mSeekBar->setCurVal(t);
                SetLabelTime(t);
            }
        }
    }
}

void VideoViewer::Render()
{
    if (!mCanvasMenuLayer)
        return;
    if (mCanvasYUVLayer)
        mCanvasYUVLayer->Clear();
    RenderYGUI(*mCanvasMenuLayer);
    if (mSeekBar)
        mSeekBar->render(*mCanvasMenuLayer, (int)mOrientation);
    // The label is drawn last, after the menu and the seek bar. KeptTextLayer compares the pixels
    // below the text, so these must be complete by then.
    if (mTextTime) {
        mTimeLayer.Bind(mCanvasMenuLayer, &mFontMPI);
        mTextTime->Render(mTimeLayer, 0);
    }
    if (mMyCanvasRender) {
        mMyCanvasRender->PreDraw();
        // The video layer is left out while the page plays its leaving animation.
        if (mCanvasYUVLayer && GetState() != YGUI::eMS_OutPlaying)
            mMyCanvasRender->DrawLayer(mCanvasYUVLayer, 1.0f);
        mMyCanvasRender->PostDraw();
    }
}

// ---- the kept time label -------------------------------------------------------------------

KeptTextLayer::KeptTextLayer()
    : mTarget(nullptr), mMeasure(nullptr), mKeptX(0), mKeptY(0), mLeft(0), mTop(0), mAreaW(0),
      mAreaH(0), mKept(nullptr), mKeptSize(0)
{
}

KeptTextLayer::~KeptTextLayer() { Release(); }

// Has to be called before DrawString. Pixels kept from another layer mean nothing on this one, so
// a change of target drops them.
void KeptTextLayer::Bind(CanvasLayer* target, CFontMPI* font)
{
    if (target != mTarget)
        Release();
    mTarget = target;
    mMeasure = font;
}

// Setting the size to 0 as well makes the next DrawString allocate again. Calling this with
// nothing kept is harmless.
void KeptTextLayer::Release()
{
    if (mKept)
        MemPoolFree(mKept, kPath, __LINE__);
    mKept = nullptr;
    mKeptSize = 0;
    mKeptText.clear();
    mAreaW = mAreaH = 0;
}

// Copies the kept area row by row between the layer and a tightly packed block, at 4 bytes a
// pixel. With fromLayer false the copy runs the other way, from the block named "to" into the
// layer. The area must already be clipped to the layer.
void KeptTextLayer::CopyArea(unsigned char* to, bool fromLayer)
{
    const size_t pitch = static_cast<size_t>(mTarget->GetWidth()) * 4;
    const size_t row = static_cast<size_t>(mAreaW) * 4;
    unsigned char* layer = mTarget->GetBuffer() + mTop * pitch + static_cast<size_t>(mLeft) * 4;
    for (int r = 0; r < mAreaH; ++r, layer += pitch, to += row) {
        if (fromLayer)
            memcpy(to, layer, row);
        else
            memcpy(layer, to, row);
    }
}

void KeptTextLayer::DrawString(int x, int y, const std::string& text, int unused)
{
    if (!mTarget)
        return;
    // The kept block has two halves of equal size: the area as it was before the text was drawn,
    // then the same area with the text on it.
    if (mKept && mTarget->GetBuffer() && text == mKeptText && x == mKeptX && y == mKeptY) {
        // Same text at the same place: when the pixels around it are those it was drawn on,
        // the drawn pixels are the kept ones.
        const size_t pitch = (size_t)mTarget->GetWidth() * 4, row = (size_t)mAreaW * 4;
        const unsigned char* layer = mTarget->GetBuffer() + mTop * pitch + (size_t)mLeft * 4;
        const unsigned char* before = mKept;
        bool same = true;
        // The comparison stops at the first row that differs, so a changed background costs little
        // before the text is drawn anew.
        for (int r = 0; same && r < mAreaH; ++r, layer += pitch, before += row)
            same = memcmp(layer, before, row) == 0;
        if (same) {
            CopyArea(mKept + mKeptSize / 2, false);
            return;
        }
    }
    const Glib::ustring measured(text);
    const tRect box = mMeasure ? mMeasure->GetStringRect(measured) : tRect{0, 0, 0, 0};
    // The area is the measured text widened by a line height at each side and half a line above
    // and below, then clipped to the layer. For text 40 wide and 16 high at 100, 50 it runs from
    // 84 to 156 and from 42 to 74. The sums are made in long long so that a far-off position
    // cannot overflow before the clipping.
    const long long line = box.bottom - box.top;
    const long long left = std::max(0LL, (long long)x - line);
    const long long right = std::min((long long)mTarget->GetWidth(), (long long)x + box.right + line);
    const long long top = std::max(0LL, (long long)y - line / 2);
    const long long bottom = std::min((long long)mTarget->GetHeight(), (long long)y + line + line / 2);
    // With no buffer, no measurable text or an area wholly off the layer there is nothing to keep,
    // and the text is drawn directly.
    if (!mTarget->GetBuffer() || box.right <= 0 || line <= 0 || right <= left || bottom <= top) {
        Release();
        mTarget->DrawString(x, y, text, unused);
        return;
    }
    const int w = (int)(right - left), h = (int)(bottom - top);
    const unsigned long area = (unsigned long)w * h * 4;
    // The block is reused while the area needs the same number of bytes. In the example 72 x 32
    // pixels make 9216 bytes, and both halves together 18432.
    if (mKeptSize != area * 2) {
        Release();
        mKept = reinterpret_cast<unsigned char*>(MemPoolMalloc(area * 2, kPath, __LINE__));
        // Without memory the text is still drawn, just not kept; Release has set the size to 0, so
        // the next call tries again.
        if (!mKept) {
            mTarget->DrawString(x, y, text, unused);
            return;
        }
        mKeptSize = area * 2;
    }
    mKeptText = text;
    mKeptX = x;
    mKeptY = y;
    mLeft = (int)left;
    mTop = (int)top;
    mAreaW = w;
    mAreaH = h;
    // The first copy must come before the drawing and the second after it, since they fill the two
    // halves. CopyArea reads mLeft, mTop and the area's size, so these are set beforehand.
    CopyArea(mKept, true);
    mTarget->DrawString(x, y, text, unused);
    CopyArea(mKept + area, true);
}

// ---- playing ------------------------------------------------------------------------------

void VideoViewer::SetButtonImages(bool pause)
{
    if (!mVideoControl)
        return;
    const bool own = mPlatformType == 3 || mPlatformType == 5;
    if (pause) {
        mVideoControl->SetNormalImage(own ? "button_pause_normal" : "Zuno_button_pause_norm", kTextureDir);
        mVideoControl->SetPressedImage(own ? "button_pause_pressed" : "Zuno_button_pause_press", kTextureDir);
    } else {
        mVideoControl->SetNormalImage(own ? "button_play_normal" : "Zuno_button_play_norm", kTextureDir);
        mVideoControl->SetPressedImage(own ? "button_play_selected" : "Zuno_button_play_press", kTextureDir);
    }
}

void VideoViewer::PlayCurVideo()
{
    mDebug.DebugOut(2, "[VideoPlayer] Playing video...\n");
    EnableInactivity(false);
    if (!mCurVideo || mCurVideo->unplayable)
        return;
    if (mMask)
        mMask->SetVisible(1);
    PlaySound("SFX_PLAY");
    if (mSeekBar) {
        // The bar is set back to the start and given the length before playing begins, because the
        // seek handler multiplies by this total.
        mSeekBar->setCurVal(0.0f);
        mSeekBar->setTotalVal(mCurVideo->length);
    }
    PlayAnime("playStart");
    SetButtonImages(true);
    // The service draws straight into the buffer of the video layer through mVideoSurf, which
    // therefore has to outlive the playing.
    mCurVideo->handle = mVideoMPI.StartVideo(mCurVideo->path, mCurVideo->path, &mVideoSurf, 0, nullptr);
    mCurVideo->state = 1;
    // Tells Update to watch for the first progress and to remove the cover then.
    mJustStarted = true;
}

void VideoViewer::PauseCurVideo()
{
    mDebug.DebugOut(2, "[VideoPlayer] Pausing video...\n");
    EnableInactivity(true);
    if (!mCurVideo)
        return;
    PlaySound("SFX_PAUSE");
    SetButtonImages(false);
    if (mCurVideo->handle == kInvalidVideoHndl || !mVideoMPI.PauseVideo(mCurVideo->handle))
        mDebug.DebugOut(1, "[VideoPlayer] [ERROR] Could not pause video!!\n");
    // The state becomes 2 even when the service refuses, so that it agrees with the button, which
    // already shows play.
    mCurVideo->state = 2;
}

void VideoViewer::ResumeCurVideo()
{
    mDebug.DebugOut(2, "[VideoPlayer] Resuming video...\n");
    // The sleep timer is off while a video plays and on again when it is paused or stopped.
    EnableInactivity(false);
    if (!mCurVideo)
        return;
    PlaySound("SFX_PLAY");
    SetButtonImages(true);
    if (mCurVideo->handle == kInvalidVideoHndl || !mVideoMPI.ResumeVideo(mCurVideo->handle))
        mDebug.DebugOut(1, "[VideoPlayer] [ERROR] Could not resume video!!\n");
    mCurVideo->state = 1;
}

void VideoViewer::StopCurVideo()
{
    mDebug.DebugOut(2, "[VideoPlayer] Stopping video...\n");
    // The timer is switched on before the early return, so that a stop also restores it after play
    // was pressed on an unplayable file.
    EnableInactivity(true);
    // Callers may stop without asking first: on a video already stopped there is no sound and no
    // animation.
    if (!mCurVideo || mCurVideo->state == 0)
        return;
    if (mMask)
        mMask->SetVisible(0);
    PlaySound("SFX_STOP");
    PlayAnime("playStop");
    SetLabelTime(0.0f);
    if (mSeekBar)
        mSeekBar->setVisible(0);
    SetButtonImages(false);
    ShowCover(true);
    if (mCurVideo->handle != kInvalidVideoHndl && mVideoMPI.StopVideo(mCurVideo->handle))
        mCurVideo->handle = kInvalidVideoHndl;
    mCurVideo->state = 0;
}

void VideoViewer::SetLabelTime(float seconds)
{
    const float length = mCurVideo ? mCurVideo->length : 0.0f;
    if (seconds > length)
        seconds = length;
    if (seconds < 0.0f)
        seconds = 0.0f;
    // Whole seconds are shown and the fraction is cut off: 75.9 becomes 01:15. There is no place
    // for hours, so 3700 reads 61:40.
    const int s = (int)seconds;
    char text[16];
    snprintf(text, sizeof(text), "%02d:%02d", s / 60, s % 60);
    if (mTextTime)
        mTextTime->SetText(text);
}

void VideoViewer::SeekCurVideo(float seconds)
{
    if (!mCurVideo)
        return;
    // Only positions on the bar are asked for: the service is never sent before the start or
    // past the end.
    if (seconds > mCurVideo->length)
        seconds = mCurVideo->length;
    if (seconds < 0.0f)
        seconds = 0.0f;
    tVideoTime time;
    // The service is asked for a frame and not for a time: at 24 frames a second, 2.5 seconds is
    // frame 60.
    time.frame = (S64)((float)mCurVideo->frameRate * seconds);
    time.time = 0;
    mVideoMPI.SeekVideoFrame(mCurVideo->handle, time, 1);
    // The bar and the label are set at once to the time asked for, so they follow the pen without
    // waiting for the video.
    if (mSeekBar)
        mSeekBar->setCurVal(seconds);
    SetLabelTime(seconds);
}

bool VideoViewer::HandleProgressBarSeekMove(int x, int y)
{
    if (!mCurVideo || mCurVideo->state == 0 || !mSeekBar)
        return false;
    // Outside the bar and its margin nothing happens. A seek already begun is not ended by this;
    // mSeeking stays set until the pen is lifted.
    if (x < mSeekX - kSeekMargin || x > mSeekX + mSeekWidth + kSeekMargin ||
        y < mSeekY - kSeekMargin || y > mSeekY + mSeekHeight + kSeekMargin)
        return false;
    tVideoHndl h = mCurVideo->handle;
    // Just the service is paused; the state of the video stays as it was, which lets the release
    // tell a video to be resumed from one the user had paused.
    if (mVideoMPI.IsVideoPlaying(h) && !mVideoMPI.IsVideoPaused(h))
        mVideoMPI.PauseVideo(h);
    mSeeking = true;
    const float width = mSeekWidth > 0 ? (float)mSeekWidth : 1.0f;
    // The position along the bar gives the same share of the length. With a bar at x = 60, 200
    // wide, and a length of 30, a pen at 110 asks for 7.5 seconds. Within the margin the result
    // may fall outside the length, and SeekCurVideo brings it back.
    SeekCurVideo((float)(x - mSeekX) / width * mSeekBar->getTotalVal());
    return true;
}

bool VideoViewer::HandleProgressBarSeekPress(int x, int y)
{
    if (!mCurVideo || mCurVideo->state == 0)
        return false;
    if (!HandleProgressBarSeekMove(x, y))
        return false;
    if (mVideoMPI.IsVideoPlaying(mCurVideo->handle))
        mVideoMPI.PauseVideo(mCurVideo->handle);
    return true;
}

bool VideoViewer::HandleProgressBarSeekRelease()
{
    // False means no seek was under way, and the caller then treats the lifted pen as a button
    // press.
    if (!mCurVideo || mCurVideo->state == 0 || !mSeeking)
        return false;
    mPrompts.stop();
    // A video that was playing goes on from the new place, while one in state 2 stays paused
    // there.
    if (mCurVideo->state == 1 && mVideoMPI.IsVideoPaused(mCurVideo->handle))
        mVideoMPI.ResumeVideo(mCurVideo->handle);
    mPressed.name.clear();
    mSeeking = false;
    return true;
}

// ---- selecting and deleting -----------------------------------------------------------------

void VideoViewer::SelectCurVideo()
{
    // The choice is recorded first; the sleep then blocks this thread before the video is stopped
    // and the widget is told to finish.
    State()->SelectItem(mCurVideo ? mCurVideo->index : -1);
    mKernel.TaskSleep(700);
    StopCurVideo();
    WidgetManager::sInstance().SetGameFinished(1);
    mPressed.name.clear();
}

void VideoViewer::DeleteCurVideo()
{
    mDebug.DebugOut(2, "[VideoPlayer] Deleting video...\n");
    if (!mCurVideo)
        return;
    // The file is removed while the pop-up is shown: it must not be open on the video service.
    if (mCurVideo->state != 0)
        StopCurVideo();
    PlaySound("SFX_DELETE");
    viewer::AskToDelete(*State(), mCurVideo->path);
}

// ---- input --------------------------------------------------------------------------------

void VideoViewer::NotifyEventYGUI(ENotifyEventType type, void* message, void* control)
{
    if (type != eNET_InputMessage || !message)
        return;
    // Input is dropped while a page animation runs, for instance the ones started by playing and
    // stopping.
    if (mGrid && !mGrid->IsAnimeFinished())
        return;
    const YGUIMessage& msg = *static_cast<const YGUIMessage*>(message);
    const int state = mCurVideo ? mCurVideo->state : 0;
    const bool own = mPlatformType == 3 || mPlatformType == 5;

    switch (msg.type) {
    case eYGUIMsg_Key:
        if (msg.key == eYGUIKey_Back2 || msg.key == eYGUIKey_Back) {
            mPrompts.stop();
            PlaySound("SFX_BACK");
            StopCurVideo();
            PrepareOut("no");
        } else if (msg.key == eYGUIKey_Help) {
            mPrompts.startAll();
        } else if (msg.key == eYGUIKey_OK) {
            // One key plays, pauses or resumes according to the state, but not during a drag or a
            // scroll, when the current video may be about to change.
            if (!mDrag.active && !mScrolling) {
                mPrompts.stop();
                if (state == 1)
                    PauseCurVideo();
                else if (state == 2)
                    ResumeCurVideo();
                else
                    PlayCurVideo();
            }
        } else if (state == 0 && !mScrolling) {
            const int nextKey = own ? eYGUIKey_Up : eYGUIKey_Right;
            const int prevKey = own ? eYGUIKey_Down : eYGUIKey_Left;
            if (msg.key == nextKey) {
                mPrompts.stop();
                // The scroll starts from this offset, which still holds the value of the last
                // drag. Without the reset the covers would jump there first.
                mDrag.offset = 0;
                if (mCurVideo && !mCurVideo->nextPath.empty())
                    StartScrollAnim(eGV_Next, true, true, kKeySpeed);
                else
                    StartScrollAnim(eGV_BounceLast, true, false, kKeySpeed);
            } else if (msg.key == prevKey) {
                mPrompts.stop();
                mDrag.offset = 0;
                if (mCurVideo && !mCurVideo->previousPath.empty())
                    StartScrollAnim(eGV_Previous, false, true, kKeySpeed);
                else
                    StartScrollAnim(eGV_BounceFirst, false, false, kKeySpeed);
            }
        }
        break;

    case eYGUIMsg_PenDown: {
        YGUIControl* pressed = static_cast<YGUIControl*>(control);
        // A pen on a control is remembered as a press and acted on when lifted. Elsewhere it
        // starts a drag while stopped, and otherwise tries the seek bar.
        if (pressed && !mScrolling) {
            mPressed.Press(pressed->GetName(), *this);
        } else if (state == 0) {
            StartDrag(msg);
        } else {
            HandleProgressBarSeekPress(msg.x, msg.y);
        }
        break;
    }

    case eYGUIMsg_PenHeld:
        if (mDrag.active) {
            DoDrag(msg);
        } else {
            mPressed.FollowPen(msg.x, msg.y, kSeekMargin);
            HandleProgressBarSeekMove(msg.x, msg.y);
        }
        break;

    case eYGUIMsg_PenUp:
        // The order decides what the lifted pen means: the end of a drag, then the end of a seek,
        // and a button only if it was neither.
        if (mDrag.active) {
            EndDrag(msg);
            break;
        }
        if (HandleProgressBarSeekRelease())
            break;
        if (mPressed.name == "video_control") {
            mPrompts.stop();
            if (state == 1)
                PauseCurVideo();
            else if (state == 2)
                ResumeCurVideo();
            else
                PlayCurVideo();
            mPressed.name.clear();
        } else if (mPressed.name == "delete") {
            mPrompts.stop();
            DeleteCurVideo();
            mPressed.name.clear();
        } else if (mPressed.name == "back" || mPressed.name == "select_no") {
            mPrompts.stop();
            PlaySound(mPressed.name == "back" ? "SFX_BACK" : "SFX_REJECT");
            StopCurVideo();
            PrepareOut("no");
            mPressed.name.clear();
        } else if (mPressed.name == "select_ok") {
            mPrompts.stop();
            if (mCurVideo && !mCurVideo->unplayable) {
                PlaySound("SFX_CONFIRM");
                SelectCurVideo();
            } else {
                // An unplayable video cannot be the answer, so the press is just forgotten and the
                // viewer stays.
                mPressed.name.clear();
            }
        }
        break;

    default:
        break;
    }
}

// ---- moving between videos ------------------------------------------------------------------

void VideoViewer::PlaceCovers(int dx, int dy)
{
    // The shift is subtracted from each resting place, so a positive dx moves all three covers
    // left and brings the next one in. A shift of 0 puts them back.
    if (mPhotoCur)
        mPhotoCur->SetPosition(mCurBaseX - dx, mCurBaseY - dy);
    if (mPhotoPrev)
        mPhotoPrev->SetPosition(mPrevBaseX - dx, mPrevBaseY - dy);
    if (mPhotoNext)
        mPhotoNext->SetPosition(mNextBaseX - dx, mNextBaseY - dy);
}

void VideoViewer::StartDrag(const YGUIMessage& message)
{
    if (mScrolling)
        return;
    mDrag.Start(message.x, message.y, mKernel.GetElapsedTimeAsMSecs());
}

void VideoViewer::DoDrag(const YGUIMessage& message)
{
    // A pen going from 200 to 150 gives 50, and the covers move 50 to the left.
    const int d = mDrag.startX - message.x;
    const int c = mCurBaseX - d;
    const bool hasPrev = mCurVideo && !mCurVideo->previousPath.empty();
    const bool hasNext = mCurVideo && !mCurVideo->nextPath.empty();
    // Where there is no neighbour on that side, the current cover can be pulled no further than
    // the limit. The last accepted offset stays, and the scroll on release starts from it.
    if ((!hasPrev && c > mDrag.limit) || (!hasNext && c < -mDrag.limit))
        return;
    mDrag.offset = d;
    PlaceCovers(d, 0);
}

void VideoViewer::EndDrag(const YGUIMessage& message)
{
    mDrag.active = false;
    const viewer::DragMeasure drag =
        viewer::MeasureDrag(mDrag.startX, message.x, mDrag.startMs, mKernel.GetElapsedTimeAsMSecs());
    // The neighbours are judged by where the drag has left them. The previous cover counts by its
    // right edge, one screen width from its left.
    const int nextX = mPhotoNext ? mPhotoNext->GetPositionX() : mNextBaseX;
    const int prevX = mPhotoPrev ? mPhotoPrev->GetPositionX() : mPrevBaseX;
    const viewer::DragOutcome out =
        viewer::JudgeDrag(drag, mDrag, kKeySpeed,
                          kScreenW, mCurVideo && !mCurVideo->nextPath.empty(), nextX,
                          mCurVideo && !mCurVideo->previousPath.empty(), prevX + kScreenW);
    // The limit sound here is for a drag that hit the end; a bounce plays it again when its
    // animation is over.
    if (out.hitLimit)
        PlaySound("SFX_LIMIT");
    StartScrollAnim((tGalleryVideo)out.kind, out.overshoot, out.kind != viewer::eScroll_Rest, out.speed);
}

void VideoViewer::StartScrollAnim(tGalleryVideo kind, bool overshoot, bool withSound, float speed)
{
    mScrolling = true;
    mOvershoot = overshoot;
    // Kept because EndScrollAnim decides from it whether the current video changes.
    mScrollKind = kind;
    // Each scroll gets a fresh animation, so frames left from an earlier one cannot be played.
    POOL_DELETE(mScrollAnim);
    mScrollAnim = POOL_NEW(ScrollAnimation);
    const int target = viewer::ScrollTarget(kind, kScreenW, -kScreenW, kBounce);
    const float g = viewer::ScrollSeconds(kind, mDrag.offset, kScreenW, speed);
    // The frames run from where the drag left the covers to the target, so the picture goes on
    // from under the pen without a jump.
    viewer::StartScrollFrames(*mScrollAnim, mDrag.offset, target, g, overshoot);
    if (withSound)
        PlaySound("SFX_GALLERY_SWIPE");
}

void VideoViewer::DoScrollAnim(float seconds)
{
    FrameStruct* frame = mScrollAnim ? mScrollAnim->doAnim(seconds) : nullptr;
    // No frame, or no animation at all, ends the scroll, so mScrolling cannot stay set and block
    // further input.
    if (!frame) {
        EndScrollAnim();
        return;
    }
    PlaceCovers(frame->x, frame->y);
}

void VideoViewer::EndScrollAnim()
{
    mScrolling = false;
    switch (mScrollKind) {
    case eGV_Previous:
        if (mCurVideo) {
            // The new video is measured and all three covers are loaded again; the controls keep
            // their roles and just their pictures change.
            SetCurVideo(mCurVideo->index - 1);
            SetImgCover(mCurVideo);
        }
        break;
    case eGV_Next:
        if (mCurVideo) {
            SetCurVideo(mCurVideo->index + 1);
            SetImgCover(mCurVideo);
        }
        break;
    case eGV_BounceLast:
    case eGV_BounceFirst:
        PlaySound("SFX_LIMIT");
        break;
    case eGV_Rest:
    default:
        break;
    }
    // The covers go back to their places after the new pictures are in. Done earlier, the old
    // cover would show in the middle once more.
    PlaceCovers(0, 0);
}
