/*
 * Runs a game inside the platform's application calls. Enter moves to the title's folder, builds
 * the services in the memory pool, initializes the game manager and then registers the listeners;
 * Update times each frame and passes it to Frame, and Exit undoes the work. Between frames the
 * listeners write raw input into the InputManager and power changes into gPowerDown, which Exit
 * reads to choose the exit code. The game manager must be set before Enter, and so must the OpenGL
 * configuration when smEnableOgl is on.
 */
#include "Corvel/VuWidgetInstance.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Base/singleton.h"
#include "BaseFramework/GameManager.h"
#include "Corvel/InputManager.h"
#include "Corvel/VuEventListeners.h"
#include "Sound/AudioDevice.h"

#include <AccelerometerMPI.h>
#include <AppManager.h>
#include <ButtonMPI.h>
#include <DisplayMPI.h>
#include <EventMPI.h>
#include <KRT/Value.h>
#include <KernelMPI.h>
#include <OndraOpenGLConfig.h>
#include <PowerMPI.h>
#include <SystemData.h>
#include <VideoMPI.h>

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

using namespace Tovrel::Ondra;

CKernelMPI* gKernelMPI = nullptr;
CPowerMPI* gPowerMPI = nullptr;
CEventMPI* gEventMPI = nullptr;
CButtonMPI* gButtonMPI = nullptr;
CDisplayMPI* gDisplayMPI = nullptr;
CAccelerometerMPI* gAccelerometerMPI = nullptr;
CVideoMPI* gVideoMPI = nullptr;

VuWidgetInstance* VuWidgetInstance::smActiveIntance = nullptr;
int VuWidgetInstance::smEnableOgl = 0;

namespace {

const char* const kSource = "GeneralLibrary/Src/Corvel/VuWidgetInstance.cpp";

// Exit codes by the application manager's exit-cause byte 0 to 6.
const int kExitCodeTable[7] = {0, 1, 3, 3, 1, 1, 3};

// Set by the power listener when the device powers down; forces exit code 3.
unsigned char gPowerDown = 0;

const tEventType kBtnFilter[] = {0x10000FFF};
const tEventType kTouchFilter[] = {0x10004BFF};
const tEventType kPowerFilter[] = {0x10003BFF};
const tEventType kAccelerometerFilter[] = {0x100057FF};

MyBtnEventListener gBtnEventListener;
MyTouchEventListener gTouchEventListener;
MyPowerListener gPowerListener;
MyAccelerometerListener gAccelerometerListener;

// The services are built by placement new in pool memory, so the destructor is called by hand and
// the block goes back through MemPoolFree; a plain delete would give it to the wrong allocator.
// Nulling the pointer makes a second call harmless and lets code such as the touch listener see
// that the service is gone.
template <class T>
void DeleteService(T*& service, int line)
{
    if (service) {
        service->~T();
        MemPoolFree(service, kSource, line);
        service = nullptr;
    }
}

} // namespace

// ---- listeners ---------------------------------------------------------------------------

MyBtnEventListener::MyBtnEventListener() : IEventListener(kBtnFilter, 1) {}

tEventStatus MyBtnEventListener::Notify(const IEventMessage& msg)
{
    U32 mask = static_cast<const CButtonMessage&>(msg).GetButtonState().buttonState;
    if (!Singleton<InputManager>::sExists()) {
        printf("receive Button message after exit!\n");
        return 1;
    }
    // The new levels are worked out first and each slot is stored once, so a frame that
    // samples the levels meanwhile never sees a held key released.
    unsigned char levels[InputManager::KEY_SLOT_NUM] = {0};
    printf("BUTTON:%x!\n", mask);
    // Each message carries the whole button state, so a bit that is missing means its slot is up.
    // Mask 0x9, for example, sets slots 0, 15 and 3 and clears the others.
    if (mask & 0x1) {
        levels[0] = levels[15] = 1;
        printf("BUTTON UP!\n");
    }
    if (mask & 0x2) {
        levels[1] = 1;
        printf("BUTTON DOWN!\n");
    }
    if (mask & 0x8) {
        levels[3] = 1;
        printf("BUTTON LEFT!\n");
    }
    if (mask & 0x4) {
        levels[2] = 1;
        printf("BUTTON RIGHT!\n");
    }
    if (mask & 0x10)
        levels[4] = 1;
    if (mask & 0x20)
        levels[5] = 1;
    if (mask & 0x40)
        levels[6] = 1;
    if (mask & 0x80)
        levels[7] = 1;
    if (mask & 0x100)
        levels[12] = 1;
    if (mask & 0x200)
        levels[13] = 1;
    if (mask & 0x10000)
        levels[16] = 1;
    InputManager& input = Singleton<InputManager>::sInstance();
    for (int i = 0; i < InputManager::KEY_SLOT_NUM; ++i)
        input.mKeyRaw[i] = levels[i];
    return 1;
}

MyTouchEventListener::MyTouchEventListener() : IEventListener(kTouchFilter, 1) {}

tEventStatus MyTouchEventListener::Notify(const IEventMessage& msg)
{
    // gEventMPI doubles as the sign that the application is between Enter and Exit.
    if (!gEventMPI) {
        printf("receive Touch message after exit!\n");
        return 1;
    }
    tTouchData touch = static_cast<const CTouchMessage&>(msg).GetTouchState();
    if (Singleton<InputManager>::sExists()) {
        InputManager& input = Singleton<InputManager>::sInstance();
        input.mTouchRaw.x = touch.x;
        input.mTouchRaw.y = touch.y;
        input.mTouchRaw.down = touch.touchState != 0;
    }
    return 1;
}

MyPowerListener::MyPowerListener() : IEventListener(kPowerFilter, 1) {}

// States other than 3 and 1 leave the flag as it was, so a power-down stays recorded until state 1
// arrives or the next Enter clears it.
tEventStatus MyPowerListener::Notify(const IEventMessage& msg)
{
    if (msg.GetEventType() != 0x10003801)
        return 1;
    printf("kPowerStateChanged!\n");
    U32 state = static_cast<const CPowerMessage&>(msg).GetPowerState();
    if (state == 3)
        gPowerDown = 1;
    else if (state == 1)
        gPowerDown = 0;
    return 1;
}

MyAccelerometerListener::MyAccelerometerListener() : IEventListener(kAccelerometerFilter, 1) {}

tEventStatus MyAccelerometerListener::Notify(const IEventMessage& msg)
{
    if (msg.GetEventType() != 0x10005402)
        return 1;
    S32 orientation = static_cast<const CAccelerometerMessage&>(msg).GetOrientation();
    if (Singleton<InputManager>::sExists()) {
        InputManager& input = Singleton<InputManager>::sInstance();
        input.mOrientation = orientation;
        // Raised even when the orientation equals the old one; InputManager::Update clears it.
        input.mOrientationChanged = 1;
    } else {
        printf("receive Accelerometer message after exit!\n");
    }
    return 1;
}

// ---- the application object --------------------------------------------------------------

VuWidgetInstance::VuWidgetInstance(void* launch)
    : mGameManager(nullptr), mLastTick(0), mOpenGLConfig(nullptr)
{
    // The pool has to exist before Enter, which takes the memory of the service objects from it.
    MemPoolCreate(0x200000);
    smActiveIntance = this;
    if (launch)
        mLaunchRecord = *static_cast<boost::shared_ptr<KRT::Value>*>(launch);
}

VuWidgetInstance::~VuWidgetInstance()
{
    MemPoolDestroy();
}

// The pointer is borrowed: mLaunchRecord keeps its share of the record until this object is
// destroyed.
void* VuWidgetInstance::GetParams() { return mLaunchRecord.get(); }

void VuWidgetInstance::SetGameManager(GameManager* gameManager)
{
    if (!gameManager)
        printf("gameManager is NULL\n");
    mGameManager = gameManager;
}

U32 VuWidgetInstance::elapseTime() { return gKernelMPI->GetElapsedTimeAsMSecs(); }

void VuWidgetInstance::PushWorkingPath()
{
    Glib::ustring title = CSystemData::Instance()->GetCurrentTitlePath();
    if (chdir(title.c_str()) != 0)
        printf("[VuWidgetInstance] cannot enter the title folder %s\n", title.c_str());
}

void VuWidgetInstance::PopWorkingPath()
{
    // Empty when Enter has not run yet or could not read the working folder; the process then
    // stays where it is.
    if (mSavedWorkingPath.empty())
        return;
    if (chdir(mSavedWorkingPath.c_str()) != 0)
        printf("[VuWidgetInstance] cannot return to %s\n", mSavedWorkingPath.c_str());
}

void VuWidgetInstance::SwapRenderBuffer()
{
    if (!smEnableOgl)
        return;
    eglWaitGL();
    eglSwapBuffers(mOpenGLConfig->eglDisplay, mOpenGLConfig->eglSurface);
}

// Stops at the first failure and leaves the listeners registered before it in place. A device
// without an accelerometer is no failure: that listener is skipped and the result is still true.
bool VuWidgetInstance::RegisterListeners()
{
    if (gEventMPI->RegisterEventListener(&gPowerListener, 0) != 0) {
        printf("FAILURE to load event manager!\n");
        return false;
    }
    if (gButtonMPI->RegisterEventListener(&gBtnEventListener, 0) != 0) {
        printf("FAILURE to load button server!\n");
        return false;
    }
    if (gEventMPI->RegisterEventListener(&gTouchEventListener, 0) != 0) {
        printf("FAILURE to load touch server!\n");
        return false;
    }
    if (gAccelerometerMPI->IsAccelerometerPresent()) {
        printf("Register gAccelerometerListener \n");
        if (gEventMPI->RegisterEventListener(&gAccelerometerListener, 0) != 0) {
            printf("FAILURE to load Acclerometer!\n");
            return false;
        }
        gAccelerometerMPI->SetAccelerometerRate(3);
        gAccelerometerMPI->SetAccelerometerMode(3);
    }
    return true;
}

void VuWidgetInstance::Enter()
{
    char cwd[1000];
    memset(cwd, 0, sizeof(cwd));
    // A failed getcwd may leave the buffer undefined, so it is cut to an empty string, which
    // PopWorkingPath takes as nothing to return to.
    if (!getcwd(cwd, sizeof(cwd)))
        cwd[0] = '\0';
    mSavedWorkingPath = cwd;
    PushWorkingPath();

    // These allocations pair with the DeleteService calls in Exit; a service added here needs one
    // there too.
    gKernelMPI = new (MemPoolMalloc(sizeof(CKernelMPI), kSource, 361)) CKernelMPI();
    gPowerMPI = new (MemPoolMalloc(sizeof(CPowerMPI), kSource, 362)) CPowerMPI();
    gEventMPI = new (MemPoolMalloc(sizeof(CEventMPI), kSource, 363)) CEventMPI();
    gButtonMPI = new (MemPoolMalloc(sizeof(CButtonMPI), kSource, 364)) CButtonMPI();
    gDisplayMPI = new (MemPoolMalloc(sizeof(CDisplayMPI), kSource, 365)) CDisplayMPI();
    gAccelerometerMPI =
        new (MemPoolMalloc(sizeof(CAccelerometerMPI), kSource, 366)) CAccelerometerMPI();
    gVideoMPI = new (MemPoolMalloc(sizeof(CVideoMPI), kSource, 367)) CVideoMPI();

    // The projection and blend state are set before the game manager's Initialize, so the game can
    // change them there without being overwritten.
    if (smEnableOgl)
        InitOndraOpenGL();

    mGameManager->Initialize();

    bool registered = RegisterListeners();
    // The last tick is set even when a registration failed, so the first frame measures one
    // frame and not the whole time since the clock started.
    mLastTick = gKernelMPI->GetElapsedTimeAsMSecs();
    // After a failed registration the game still runs, as its manager is already initialized, but
    // mTimer is not started and an older power-down flag is kept.
    if (!registered)
        return;
    gPowerDown = 0;
    mTimer.start();
}

void VuWidgetInstance::Update()
{
    U32 now = gKernelMPI->GetElapsedTimeAsMSecs();
    // With mLastTick 1000 and now 1033, ms is 33 and Frame passes 0.033 s to the game. The
    // unsigned difference stays right when the clock wraps.
    U32 ms = now - mLastTick;
    mLastTick = gKernelMPI->GetElapsedTimeAsMSecs();
    Frame(ms);
}

// The game is advanced before it is drawn, so the picture shows this step's state. The finish test
// comes last, so the final step is still rendered before the application asks to be popped.
void VuWidgetInstance::Frame(unsigned int ms)
{
    mGameManager->Update(static_cast<float>(ms) / 1000.0f);
    mGameManager->Render();
    if (smEnableOgl && mGameManager->needRender())
        SwapRenderBuffer();
    // Asked again on every frame until the manager calls Exit.
    if (mGameManager->IsGameFinished())
        CAppManager::Instance()->PopApp();
}

void VuWidgetInstance::Suspend() { PopWorkingPath(); }

void VuWidgetInstance::Resume()
{
    PushWorkingPath();
    // The suspended time does not count as frame time.
    mLastTick = gKernelMPI->GetElapsedTimeAsMSecs();
}

// The order matters: the exit code is handed over while mGameManager is still set, OnPreExit runs
// while the services still exist, and the listeners are unregistered through the services before
// these are deleted.
void VuWidgetInstance::Exit()
{
    AudioDevice::sInstance()->stopAllFirm();

    U8 cause = CAppManager::Instance()->mExitCause;
    // A cause above 6 counts as code 1. Cause 1 gives 1 for a finished game and 3 for an
    // unfinished one; cause 0 gives 0 in both cases, unless the power-down flag turns it into 3.
    int code = cause <= 6 ? kExitCodeTable[cause] : 1;
    if (gPowerDown)
        code = 3;
    else if (code == 1 && !mGameManager->IsGameFinished())
        code = 3;   // closed before the game ended
    mGameManager->SetExitCode(code);

    // The pointer is dropped and the manager is not deleted here; its owner has to do that.
    mGameManager = nullptr;
    smActiveIntance = nullptr;

    OnPreExit();

    gEventMPI->UnregisterEventListener(&gPowerListener);
    gButtonMPI->UnregisterEventListener(&gBtnEventListener);
    gEventMPI->UnregisterEventListener(&gTouchEventListener);
    if (gAccelerometerMPI->IsAccelerometerPresent())
        gEventMPI->UnregisterEventListener(&gAccelerometerListener);

    DeleteService(gPowerMPI, 514);
    DeleteService(gEventMPI, 516);
    DeleteService(gButtonMPI, 518);
    // From here on the clock is gone: elapseTime would go through a null pointer, and starting a
    // Timer would fail its assertion.
    DeleteService(gKernelMPI, 520);
    DeleteService(gDisplayMPI, 522);
    DeleteService(gAccelerometerMPI, 524);
    DeleteService(gVideoMPI, 526);

    PopWorkingPath();

    // The base CloseOndraOpenGL still swaps through mOpenGLConfig, so OnPreExit must leave the
    // configuration and its surface alive.
    if (smEnableOgl)
        CloseOndraOpenGL();
}

void VuWidgetInstance::InitOndraOpenGL()
{
    VU_ASSERT_AT(mOpenGLConfig != 0, "mOpenGLConfig != 0", kSource, __LINE__);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The arguments are 16.16 fixed point: 0x1400000 / 0x10000 is 320 and 0xF00000 / 0x10000 is
    // 240. With bottom at 240 and top at 0, the origin is the top left corner and y grows
    // downwards, over a depth range of -1 to 1.
    glOrthox(0, 0x1400000, 0xF00000, 0, -0x10000, 0x10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_BLEND);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    // With the depth test off, later drawing covers earlier drawing, so draw order decides what is
    // on top. The GL_LESS set above matters once something enables the test.
    glDisable(GL_DEPTH_TEST);

    // Clears and shows one black picture, so that old buffer contents are not on screen while the
    // game initializes.
    glClearColorx(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    eglWaitGL();
    eglSwapBuffers(mOpenGLConfig->eglDisplay, mOpenGLConfig->eglSurface);
    printf("[OndraOpenGL create]\n");
}

// Leaves a black picture on the surface; the context and the surface themselves are not destroyed
// here.
void VuWidgetInstance::CloseOndraOpenGL()
{
    glClearColorx(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    eglWaitGL();
    eglSwapBuffers(mOpenGLConfig->eglDisplay, mOpenGLConfig->eglSurface);
    printf("[CloseOndraOpenGL]\n");
}
