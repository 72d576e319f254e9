// The video viewer (scenes 6 and 7 of the gallery state): shows the cover of the current video
// with its neighbours' covers beside it, plays the video onto a YUV display plane under the
// menu layer, with a seek bar and a minutes-and-seconds label, and lets the child play, pause,
// resume and seek, move to the neighbouring video while none plays, delete it through the
// delete pop-up and, in select mode, choose it as the widget's answer. The sound player is
// paused from entry to exit. The viewer polls the video service every frame.
#pragma once
#include "HowToPlay.h"
#include "StateTree/ViewerSupport.h"
#include "YGUI/YGUIMenu.h"
#include "Canvas/CanvasLayer.h"

#include <DebugMPI.h>
#include <DisplayMPI.h>
#include <FontMPI.h>
#include <GalleryIO.h>
#include <ImageIO.h>
#include <KernelMPI.h>
#include <VideoMPI.h>
#include <glibmm/ustring.h>
#include <string>

class CanvasLayer;
class CanvasRender;
class GalleryState;
class RawImageRatioBar;
class ScrollAnimation;
class YGUIImage;
class YGUIImageButton;
class YGUILabel;

// The kind of a scroll: 1 next, 2 previous, -1 bounce at the last video, -2 bounce at the
// first, 0 slide back.
enum tGalleryVideo {
    eGV_BounceFirst = -2,
    eGV_BounceLast = -1,
    eGV_Rest = 0,
    eGV_Next = 1,
    eGV_Previous = 2
};

// The current video, owned by the viewer.
struct video {
    Glib::ustring path;
    Tovrel::Ondra::tVideoHndl handle;   // of the playing video; null when none
    Tovrel::Ondra::S64 frameRate;       // turns seconds into frame numbers
    int state;                          // 0 stopped, 1 playing, 2 paused
    float length;                       // whole seconds
    int index;                          // position in the content list
    bool unplayable;                    // the file is empty or cannot be measured
    Glib::ustring previousPath;         // neighbours' paths, empty at the ends of the list
    Glib::ustring nextPath;
};

// Draws a text onto a layer and keeps the result: while the text, its place and the pixels
// around it are those of the last drawing, the kept pixels are copied back instead of drawing
// the glyphs again. The kept area is the text's box with a margin of one line height across
// and half a line height above and below, clipped to the layer.
class KeptTextLayer : public CanvasLayer {
public:
    KeptTextLayer();
    ~KeptTextLayer() override;
    // The layer drawn into and the font object that measures the text (the selected font is
    // shared by every font object).
    void Bind(CanvasLayer* target, Tovrel::Ondra::CFontMPI* font);
    // Forgets the kept pixels and gives their block back to the pool.
    void Release();
    void DrawString(int x, int y, const std::string& text, int unused) override;

private:
    void CopyArea(unsigned char* to, bool fromLayer);

    CanvasLayer* mTarget;
    Tovrel::Ondra::CFontMPI* mMeasure;
    std::string mKeptText;
    int mKeptX, mKeptY;
    int mLeft, mTop, mAreaW, mAreaH;
    unsigned char* mKept;   // the area before the drawing, then after it
    unsigned long mKeptSize;
};

class VideoViewer : public YGUIMenu, public Tovrel::Ondra::IVideoStateObserver {
public:
    VideoViewer(GameState* owner, const std::string& page);
    // The gallery state's table passes the (empty) vertical page name as well.
    VideoViewer(GameState* owner, const std::string& page, const std::string& vertPage);
    ~VideoViewer() override;

    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    void EnterScene() override;
    void SuspendScene() override;
    void ResumeScene() override;
    void ExitScene() override;
    void Update(float seconds) override;
    void Out(std::string target) override;
    void Render() override;
    // Videos are started without a listener: nothing calls this.
    void Notify(Tovrel::Ondra::EVideoNotityEvent event) override;

    void SetCurVideo(int index);
    Glib::ustring GetVideoPath(int index);
    video* GetVideo(int index);
    Tovrel::Ondra::S64 GetVideoFps(Glib::ustring path);

    void PlayCurVideo();
    void PauseCurVideo();
    void ResumeCurVideo();
    void StopCurVideo();
    void SeekCurVideo(float seconds);
    void SetLabelTime(float seconds);
    bool HandleProgressBarSeekPress(int x, int y);
    bool HandleProgressBarSeekMove(int x, int y);
    bool HandleProgressBarSeekRelease();
    void SetImg(YGUIImage* image, Glib::ustring path);
    void SetImgCover(video* v);
    void DeleteCurVideo();
    void InitializeUI();
    void InitializeYUV();
    void CleanLayerYUV();
    void InitializeFont();
    void StartDrag(const YGUIMessage& message);
    void DoDrag(const YGUIMessage& message);
    void EndDrag(const YGUIMessage& message);
    void StartScrollAnim(tGalleryVideo kind, bool overshoot, bool withSound, float speed);
    void DoScrollAnim(float seconds);
    void EndScrollAnim();

    // State for tests.
    video* GetCurVideo() const { return mCurVideo; }
    bool IsScrolling() const { return mScrolling; }
    bool IsSeeking() const { return mSeeking; }

private:
    GalleryState* State();
    void SetButtonImages(bool pause);
    void SelectCurVideo();
    void ShowCover(bool visible);
    void PlaceCovers(int dx, int dy);

    Tovrel::Ondra::CDisplayMPI mDisplayMPI;
    Tovrel::Ondra::CKernelMPI mKernel;
    Tovrel::Ondra::CDebugMPI mDebug;
    Tovrel::Ondra::CVideoMPI mVideoMPI;
    Tovrel::Ondra::tDisplayHandle mYUVHandle;
    Tovrel::Ondra::tVideoSurf mVideoSurf;
    HowToPlay mPrompts;
    video* mCurVideo;
    CanvasRender* mMyCanvasRender;
    CanvasLayer* mCanvasMenuLayer;
    CanvasLayer* mCanvasYUVLayer;
    CGalleryIO mGalleryIO;
    CImageIO mImageIO;
    YGUIControl* mBackground;
    YGUIImageButton* mVideoControl;
    YGUIImage* mPhotoCur;
    YGUIImage* mPhotoPrev;
    YGUIImage* mPhotoNext;
    YGUILabel* mTextTime;
    KeptTextLayer mTimeLayer;   // the time label, drawn again only when it changes
    YGUIControl* mMask;
    RawImageRatioBar* mSeekBar;
    int mSeekX, mSeekY, mSeekWidth, mSeekHeight;   // the "time_blue" area
    viewer::PressedButton mPressed;
    bool mSeeking;
    bool mJustStarted;
    viewer::DragState mDrag;
    bool mScrolling;
    bool mOvershoot;
    tGalleryVideo mScrollKind;
    ScrollAnimation* mScrollAnim;
    int mCurBaseX, mCurBaseY;
    int mPrevBaseX, mPrevBaseY;
    int mNextBaseX, mNextBaseY;
    int mSlotWidth, mSlotHeight;   // the largest cover the slots take
    Tovrel::Ondra::CFontMPI mFontMPI;
    Tovrel::Ondra::tFontHndl mFont;
    int mPlatformType;
};
