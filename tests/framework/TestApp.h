// A small application on the binding for the binding's tests: its game manager records the
// frames it is given and brings up the audio device the binding's Exit stops.
#pragma once
#include "Base/MemPool.h"
#include "BaseFramework/GameManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "Sound/AudioDevice.h"

#include <string>
#include <vector>

class RecordingGame : public GameManager {
public:
    int Initialize() override
    {
        int result = GameManager::Initialize();
        CorvelAudioDevice::sCreate();
        return result;
    }
    void Destroy() override
    {
        AudioDevice::sDestroy();
        GameManager::Destroy();
    }
    void Update(float dt) override
    {
        mDts.push_back(dt);
        GameManager::Update(dt);
    }
    std::vector<float> mDts;
};

class TestApp : public VuWidgetInstance {
public:
    explicit TestApp(void* launch = nullptr) : VuWidgetInstance(launch)
    {
        mGame = POOL_NEW(RecordingGame);
        SetGameManager(mGame);
    }
    // An app that never ran still gives its game manager back before the pool goes.
    ~TestApp() override { POOL_DELETE(mGame); }
    void Frame(unsigned int ms) override
    {
        mFrames.push_back(ms);
        VuWidgetInstance::Frame(ms);
    }
    void OnPreExit() override
    {
        mExitCode = mGame->GetExitCode();
        mActiveAtPreExit = GetActiveInstance();
        mManagerAtPreExit = GetGameManager();
        mGame->Destroy();
        POOL_DELETE(mGame);
        mGame = nullptr;
    }

    RecordingGame* mGame = nullptr;
    std::vector<unsigned> mFrames;
    int mExitCode = -1;
    VuWidgetInstance* mActiveAtPreExit = this;
    GameManager* mManagerAtPreExit = nullptr;
};
