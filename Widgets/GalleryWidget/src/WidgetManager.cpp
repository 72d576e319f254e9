/*
 * Builds the gallery's services one on another and takes them down again around a single gallery
 * state. Initialize makes the archive, media, canvas and audio services first and launches the
 * state last; Destroy exits that state before it frees what the state may use. In between, Update
 * and Render drive the base manager each frame. Layers and the renderer are made on demand by the
 * canvas factory and kept until they are explicitly destroyed, so callers share one object per
 * layer type.
 */
#include "WidgetManager.h"
#include "StateTree/GalleryState.h"

#include "Base/MemPool.h"
#include "Base/StringID.h"
#include "Base/VuAssert.h"
#include "Canvas/CanvasLayer.h"
#include "Canvas/CanvasRender.h"
#include "Canvas/QZ/VuCanvasFactory.h"
#include "Corvel/InputManager.h"
#include "External/waf/WafArchiveManager.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "MediaCenter/UserHistory.h"
#include "Sound/AudioDevice.h"
#include "Sound/SoundPlayer.h"

// Pool records of this unit carry the places the system gives them.
static const char* const kPath = "Widgets/GalleryWidget/src/WidgetManager.cpp";

WidgetManager::WidgetManager()
    : mSelectMode(1), mGalleryState(nullptr), mSoundPlayer(nullptr), mAudioDevice(nullptr),
      mCanvasRender(nullptr), mCanvasFactory(nullptr), mLoading(0), mGalleryType(eGT_Photo)
{
    for (int i = 0; i < 6; ++i)
        mFirstEntry[i] = 1;
    for (int i = 0; i < 3; ++i)
        mCanvasLayers[i] = nullptr;
}

WidgetManager::~WidgetManager()
{
}

int WidgetManager::Initialize()
{
    GameManager::Initialize();

    // The number passed with each pool call is the line recorded for the block, not this file's
    // current line.
    mArchiver = POOL_NEW_AT(kPath, 79, VuArchive);
    mArchiver->Initialize(0);

    mWafArchiveManager = WafArchiveManager::sCreate();
    // Takes the first entry of the archive's folder table, so the archive has to be created and
    // initialised before this.
    mWafArchiveManager->Initialize(mArchiver->mFolderTable[0]);

    mMediaCenter = POOL_NEW_AT(kPath, 87, MediaCenter, this);
    mMediaCenter->Initialize();

    Singleton<UserHistory, Tag_Singleton_Manual>::sCreate();

    mCanvasFactory = POOL_NEW_AT(kPath, 105, VuCanvasFactory);

    CorvelAudioDevice::sCreate();
    // The device is created through the derived class but fetched, and later destroyed, through
    // the AudioDevice singleton.
    mAudioDevice = AudioDevice::sInstance();
    // The gallery starts no sound cue: a project that cannot be loaded leaves a device without
    // cues, which serves it.
    mAudioDevice->Initialize("res/Sound/GallaryApp.soundproject");
    mAudioDevice->setMusicVolume(100);
    mAudioDevice->setVoiceVolume(100);

    mSoundPlayer = POOL_NEW_AT(kPath, 116, SoundPlayer);

    mGalleryState = POOL_NEW_AT(kPath, 123, GalleryState);
    // The state's launch result is also the result of Initialize.
    return LaunchState(mGalleryState);
}

void WidgetManager::Destroy()
{
    // The state leaves while the sound, media and canvas services still exist; only then is it
    // deleted.
    GameManager::ExitState();

    POOL_DELETE_AT(mGalleryState, kPath, 147);
    mGalleryState = nullptr;

    Singleton<UserHistory, Tag_Singleton_Manual>::sDestroy();

    POOL_DELETE_AT(mSoundPlayer, kPath, 152);
    mSoundPlayer = nullptr;

    // Sounds are stopped before the device is destroyed; without a device the whole step is
    // skipped.
    if (mAudioDevice) {
        mAudioDevice->stopAll();
        mAudioDevice->Destroy();
        AudioDevice::sDestroy();
        mAudioDevice = nullptr;
    }

    StringID::Destroy();

    if (mCanvasFactory) {
        MemPoolFree(mCanvasFactory, kPath, 161);
        mCanvasFactory = nullptr;
    }

    GameManager::Destroy();

    POOL_DELETE_AT(mMediaCenter, kPath, 165);
    mMediaCenter = nullptr;
    POOL_DELETE_AT(mArchiver, kPath, 167);
    mArchiver = nullptr;

    WafArchiveManager::sDestroy();
    mWafArchiveManager = nullptr;
}

void WidgetManager::Update(float dt)
{
    // Input is refreshed first, so the states updated next work with this frame's input.
    InputManager::sInstance().Update(dt);
    GameManager::Update(dt);
    if (mSoundPlayer)
        mSoundPlayer->update();
}

void WidgetManager::Render()
{
    GameManager::Render();
}

void WidgetManager::CheckLayerType(ECanvasLayerType type)
{
    // The type is used directly as an index into the three-entry layer table, hence the check
    // before each access.
    if (type != eCLT_RGBA && type != eCLT_OpenGL && type != eCLT_YUV)
        BaseUtils::Assert("(0)", kPath, __LINE__, __PRETTY_FUNCTION__);
}

CanvasLayer* WidgetManager::CreateCanvasLayer(ECanvasLayerType type, int x, int y, int w, int h)
{
    if (!mCanvasFactory)
        BaseUtils::Assert("mCanvasFactory", kPath, __LINE__, __PRETTY_FUNCTION__);
    CheckLayerType(type);
    if (mCanvasLayers[type])
        return mCanvasLayers[type];
    CanvasLayer* layer = nullptr;
    switch (type) {
    case eCLT_RGBA: layer = mCanvasFactory->CreateRGBALayer(x, y, w, h); break;
    case eCLT_OpenGL: layer = mCanvasFactory->CreateOglLayer(x, y, w, h); break;
    case eCLT_YUV: layer = mCanvasFactory->CreateYUVLayer(x, y, w, h); break;
    }
    // If the factory gives null, the slot stays empty and the next request tries again.
    mCanvasLayers[type] = layer;
    return layer;
}

void WidgetManager::DestroyCanvasLayer(ECanvasLayerType type)
{
    CheckLayerType(type);
    // The recorded line of each layer's release, indexed by type like the layer table.
    static const int kLines[3] = {225, 233, 241};
    CanvasLayer* layer = mCanvasLayers[type];
    if (!layer)
        return;
    layer->Destroy();
    // The block belongs to the pool, so the destructor is called by hand before the memory is
    // given back; clearing the slot afterwards lets a later request create a new layer.
    layer->~CanvasLayer();
    MemPoolFree(layer, kPath, kLines[type]);
    mCanvasLayers[type] = nullptr;
}

CanvasLayer* WidgetManager::GetCanvasLayer(ECanvasLayerType type)
{
    CheckLayerType(type);
    return mCanvasLayers[type];
}

CanvasRender* WidgetManager::CreateCanvasRender()
{
    if (!mCanvasFactory)
        BaseUtils::Assert("mCanvasFactory", kPath, __LINE__, __PRETTY_FUNCTION__);
    // Later calls return the same renderer until DestroyCanvasRender clears it.
    if (!mCanvasRender)
        mCanvasRender = mCanvasFactory->CreateRender();
    return mCanvasRender;
}

void WidgetManager::DestroyCanvasRender()
{
    if (!mCanvasRender)
        return;
    mCanvasRender->~CanvasRender();
    MemPoolFree(mCanvasRender, kPath, 288);
    mCanvasRender = nullptr;
}

void WidgetManager::setStepLoadFrequency(int frequency)
{
    // Frequencies nest as a stack: after setting 5 and then 2 the current one is 2, one resume
    // brings back 5, and another leaves the stack empty, which reads as 0.
    mStepLoadFrequency.push_back(frequency);
}

void WidgetManager::resumeStepLoadFrequency()
{
    // A resume without a matching set does nothing, since popping an empty vector is undefined.
    if (!mStepLoadFrequency.empty())
        mStepLoadFrequency.pop_back();
}

int WidgetManager::stepLoadFrequency()
{
    return mStepLoadFrequency.empty() ? 0 : mStepLoadFrequency.back();
}
