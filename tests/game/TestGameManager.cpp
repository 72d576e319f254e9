// The test game's manager: brings up what a game on the library has (archive, resource-archive
// manager, media store, audio device) and launches the game state.
#include "TestGame.h"

#include "Base/MemPool.h"
#include "Base/StringID.h"
#include "Base/singleton.h"
#include "Corvel/InputManager.h"
#include "External/waf/WafArchiveManager.h"
#include "FileSystem/Archive.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "Sound/AudioDevice.h"

#include <cstdio>

int TestGameManager::Initialize()
{
    GameManager::Initialize();

    mArchiver = POOL_NEW(VuArchive);
    mArchiver->Initialize(0);
    mWafArchiveManager = WafArchiveManager::sCreate();
    mWafArchiveManager->Initialize(mArchiver->GetFolder(0));
    mMediaCenter = POOL_NEW(MediaCenter, this);
    mMediaCenter->Initialize();

    CorvelAudioDevice::sCreate();
    AudioDevice::sInstance()->Initialize("res/Sound/TestGame.soundproject");
    AudioDevice::sInstance()->setMusicVolume(100);
    AudioDevice::sInstance()->setVoiceVolume(100);

    if (mLeak)
        MemPoolMalloc(48, __FILE__, __LINE__);   // never freed: the pool reports it by place

    mState = POOL_NEW(TestGameState);
    return LaunchState(mState);
}

void TestGameManager::Destroy()
{
    ExitState();
    POOL_DELETE(mState);
    mState = nullptr;

    AudioDevice::sInstance()->stopAll();
    AudioDevice::sInstance()->Destroy();
    AudioDevice::sDestroy();
    StringID::Destroy();

    GameManager::Destroy();
    POOL_DELETE(mMediaCenter);
    mMediaCenter = nullptr;
    POOL_DELETE(mArchiver);
    mArchiver = nullptr;
    WafArchiveManager::sDestroy();
    mWafArchiveManager = nullptr;
}

void TestGameManager::Update(float dt)
{
    Singleton<InputManager>::sInstance().Update(dt);
    GameManager::Update(dt);
    AudioDevice::sInstance()->update(dt);
}
