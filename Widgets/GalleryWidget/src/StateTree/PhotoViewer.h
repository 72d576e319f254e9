// The full-screen photo viewer (scenes 2 and 3 of the gallery state): one photo of the content
// list at a time, with its previous and next neighbours waiting beside the screen in their own
// image controls. The child moves between photos by dragging, flicking or with the direction
// keys, throws a photo away through the delete pop-up and, in select mode, chooses it as the
// widget's answer. Each photo is decoded once and kept as two ready-scaled pictures, one for the
// landscape page and one for the portrait page.
#pragma once
#include "StateTree/ViewerSupport.h"

// The kind of a scroll: 1 to the next photo, 2 to the previous one, -1 bounce at the last photo,
// -2 bounce at the first photo, 0 slide back to rest.
typedef viewer::ScrollKind tGalleryPhoto;

// One loaded photo, owned by the viewer. A pixel block belongs to the photo until it is handed
// to an image control, which owns it from then on.
struct photo {
    Glib::ustring path;
    unsigned char* landscapePixels;   // R, G, B; memory-pool block
    int landscapeWidth;
    int landscapeHeight;
    bool landscapeHanded;
    unsigned char* portraitPixels;
    int portraitWidth;
    int portraitHeight;
    bool portraitHanded;
    bool corrupt;      // neither the preview nor the file could be read
    int index;         // position in the gallery state's content list
    photo* previous;   // neighbours, owned by the current photo only
    photo* next;
    bool preview;      // the picture came from the platform's preview image
    bool full;         // the picture came from the file itself
};

class PhotoViewer : public viewer::BrowseViewer {
public:
    // One of the three image slots; the controls move between slots, the rectangles stay.
    struct photoImage {
        YGUIImage* image;
        int x, y, width, height;                     // for the loaded page
        int landX, landY, landWidth, landHeight;     // as the landscape page places it
        int portX, portY, portWidth, portHeight;     // as the portrait page places it
    };

    PhotoViewer(GameState* owner, const std::string& page, const std::string& vertPage);
    ~PhotoViewer() override;

    void NotifyEventYGUI(ENotifyEventType type, void* message, void* control) override;
    void EnterScene() override;
    void SuspendScene() override;
    void ResumeScene() override;
    void ExitScene() override;
    void BindControls() override;
    bool SwitchDirection(EOrientationStatus orientation) override;

    // The photo to show: the current photo and its neighbours are replaced. While the scene is
    // not shown only the index is kept; the photos are decoded when the page is loaded.
    void SetCurPhoto(int index);
    void SelectCurPhoto();
    void TrashCurPhoto();
    photo* GetPhoto(int index);
    void DestroyPhoto(photo* p);
    void DestroyCurPhoto();
    void DrawPhoto(photo* p, photoImage& slot);
    void DrawCurPhoto();
    void PrintPhotoInfo(photo* p);
    void DoDrag(const YGUIMessage& message) override;
    void EndDrag(const YGUIMessage& message) override;
    void StartScrollAnim(tGalleryPhoto kind, bool overshoot, bool withSound, float speed) override;
    void DoScrollAnim(float seconds) override;
    void EndScrollAnim();

    // The sizes a source picture is fitted to: height capped at `limit` on the landscape page,
    // width capped on the portrait page, ratio kept; no side beyond twice the page's and none
    // below 1.
    static void FitLandscape(int sourceWidth, int sourceHeight, int limit, int& width, int& height);
    static void FitPortrait(int sourceWidth, int sourceHeight, int limit, int& width, int& height);
    // The size within maxWidth x maxHeight, ratio kept, never enlarged, no side below 1.
    static void FitWithin(int sourceWidth, int sourceHeight, int maxWidth, int maxHeight,
                          int& width, int& height);

    // State for tests.
    photo* GetCurPhoto() const { return mCurPhoto; }
    int GetCurIndex() const { return mCurIndex; }
    bool IsDragging() const { return mDrag.active; }
    const photoImage& GetSlot(int which) const { return which == 0 ? mCurImage : which < 0 ? mPrevImage : mNextImage; }
    HowToPlay& GetPrompts() { return mPrompts; }

private:
    void PlaceAtRest(photoImage& slot);
    void PlaceImage(photoImage& slot, int dx, int dy, int refWidth, int refHeight);
    void BindSlot(photoImage& slot, const char* name);

    photoImage mCurImage;
    photoImage mPrevImage;
    photoImage mNextImage;
    photo* mCurPhoto;
    int mW, mH;
    int mNextKey, mPrevKey;
    bool mCaptureLandscape;
    bool mCapturePortrait;
    int mPlatformType;
};
