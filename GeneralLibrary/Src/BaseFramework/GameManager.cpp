/*
 * Brings up the framework services and drives one game state at a time. The Singleton instances
 * and the activity log are pool blocks, so the memory pool must exist before Initialize and
 * outlast Destroy. LaunchState merely stores the state; later Update calls exit the old one, enter
 * the new one, wait for its transition and then run it, while Render draws whichever state is
 * current.
 */
#include "BaseFramework/GameManager.h"

#include "Base/MemPool.h"
#include "Base/singleton.h"
#include "BaseFramework/GameState.h"
#include "BaseFramework/VuLogging.h"
#include "Canvas/QZ/ColorBlendTable.h"
#include "ConfigSystem/CameraConfig.h"
#include "Corvel/InputManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "FileSystem/Archive.h"
#include "MediaCenter/MediaCenter.h"
#include "RenderSystem/TextureManager.h"
#include "RenderSystem/RenderStateStack.h"
#include "RenderSystem/XFontManager.h"

namespace {
const char* const kSource = "GeneralLibrary/Src/BaseFramework/GameManager.cpp";
}

GameManager::GameManager()
    : mGameFinished(0),
      mArchiver(nullptr),
      mMediaCenter(nullptr),
      mLogging(nullptr),
      mCurrentState(nullptr),
      mNextState(nullptr),
      mPhase(ePhase_Idle),
      mExitCode(1),
      mWafArchiveManager(nullptr)
{
    InitColorBlendTable();
}

GameManager::~GameManager() {}

int GameManager::Initialize()
{
    // A second Initialize without a Destroy between them stops here, since sCreate asserts when
    // the instance exists.
    Singleton<CameraConfig>::sCreate();
    Singleton<InputManager>::sCreate();
    Singleton<XFontManager>::sCreate();
    GLTextureManager::sCreate();

    // The camera configuration is optional; a title without one runs on defaults.
    Singleton<CameraConfig>::sInstance().LoadConfig();

    mLogging = new (MemPoolMalloc(sizeof(VuLogging), kSource, 51)) VuLogging();
    RenderStateStack::initialize();

    // The font manager is initialised just for the OpenGL path, and its result becomes the return
    // value; otherwise the result is 0.
    if (VuWidgetInstance::GetIsUseOgl())
        return Singleton<XFontManager>::sInstance().initialize();
    return 0;
}

void GameManager::Destroy()
{
    // The archive and the media store belong to whoever made them; they only get Destroy here.
    if (mArchiver)
        mArchiver->Destroy();
    if (mMediaCenter)
        mMediaCenter->Destroy();

    if (mLogging) {
        // Placement new built the log in a pool block, so it is destroyed by hand before the block
        // is freed. The virtual destructor reaches VuLogging through the base pointer.
        mLogging->~Logging();
        MemPoolFree(mLogging, kSource, 79);
        mLogging = nullptr;
    }
    Singleton<InputManager>::sDestroy();
    RenderStateStack::destory();
    // sInstance asserts without an instance, so Destroy needs a preceding Initialize.
    Singleton<CameraConfig>::sInstance().ReleaseConfig();
    Singleton<CameraConfig>::sDestroy();
    Singleton<XFontManager>::sDestroy();
    GLTextureManager::sDestroy();
}

BOOL GameManager::LaunchState(GameState* state)
{
    if (!state)
        BaseUtils::Assert("InState != 0", kSource, 100, __PRETTY_FUNCTION__);
    // A second launch before the next Update replaces the first, which is then never entered.
    mNextState = state;
    mPhase = ePhase_Launched;
    return 1;
}

void GameManager::Update(float dt)
{
    switch (mPhase) {
    case ePhase_Launched:
        // Launch to first state update takes three Update calls: enter, a successful
        // ProcessTransition, then Update(dt).
        if (mCurrentState)
            mCurrentState->ExitState();
        mCurrentState = mNextState;
        mCurrentState->EnterState();
        mPhase = ePhase_Transition;
        break;
    case ePhase_Transition:
        // The state is not updated in the frame that completes its transition.
        if (mCurrentState->ProcessTransition())
            mPhase = ePhase_Running;
        break;
    case ePhase_Running:
        mCurrentState->Update(dt);
        break;
    default:
        break;
    }
}

void GameManager::Render()
{
    if (mCurrentState)
        mCurrentState->Render();
}

void GameManager::ExitState()
{
    if (mCurrentState)
        mCurrentState->ExitState();
    mCurrentState = nullptr;
}

bool GameManager::needRender()
{
    return mCurrentState ? mCurrentState->needRender() : false;
}
