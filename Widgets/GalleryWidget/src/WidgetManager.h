// The gallery's game manager and the owner of every service the gallery uses: it brings the
// services up in a fixed order, launches the gallery state, updates input, the state machinery
// and the sound player every frame, caches the drawing layers and the renderer that the scenes
// share, and holds the gallery-wide values the state and the scenes read and write.
#pragma once
#include "BaseFramework/GameManager.h"
#include "Base/singleton.h"
#include "Canvas/CanvasFactory.h"

#include <vector>

class AudioDevice;
class CanvasLayer;
class CanvasRender;
class GalleryState;
class SoundPlayer;

// The gallery mode: 0 photo, 1 video, 2 art, 3 story, 4 unshared photos, 5 photos of given folders.
enum tGalleryType {
    eGT_Photo = 0,
    eGT_Video = 1,
    eGT_Art = 2,
    eGT_Story = 3,
    eGT_UnsharedPhoto = 4,
    eGT_SpecificFolderPhoto = 5
};

class WidgetManager : public GameManager, public Singleton<WidgetManager, Tag_Singleton_Manual> {
public:
    WidgetManager();
    ~WidgetManager() override;

    int Initialize() override;
    void Destroy() override;
    void Update(float dt) override;
    void Render() override;

    // The cached layer of the type, made by the canvas factory on first request (position and
    // size of later requests are ignored).
    CanvasLayer* CreateCanvasLayer(ECanvasLayerType type, int x, int y, int w, int h);
    void DestroyCanvasLayer(ECanvasLayerType type);
    CanvasLayer* GetCanvasLayer(ECanvasLayerType type);
    CanvasRender* CreateCanvasRender();
    void DestroyCanvasRender();
    CanvasRender* GetCanvasRender() { return mCanvasRender; }

    tGalleryType getGallaryType() const { return mGalleryType; }
    void setGallaryType(tGalleryType type) { mGalleryType = type; }
    SoundPlayer* GetSoundPlayer() { return mSoundPlayer; }
    GalleryState* GetGalleryState() { return mGalleryState; }

    void setStepLoadFrequency(int frequency);
    void resumeStepLoadFrequency();
    int stepLoadFrequency();
    void startLoading() { mLoading = 1; }
    void finishLoading() { mLoading = 0; }
    int isLoading() const { return mLoading; }
    void updateLoading() {}
    void updateLoadingNow() {}
    void enableInactivity(int) {}

    // Read and written directly by the gallery state and the grid.
    unsigned char mSelectMode;
    unsigned char mFirstEntry[6];

private:
    static void CheckLayerType(ECanvasLayerType type);

    GalleryState* mGalleryState;
    SoundPlayer* mSoundPlayer;
    AudioDevice* mAudioDevice;
    CanvasLayer* mCanvasLayers[3];
    CanvasRender* mCanvasRender;
    CanvasFactory* mCanvasFactory;
    std::vector<int> mStepLoadFrequency;
    int mLoading;
    tGalleryType mGalleryType;
};
