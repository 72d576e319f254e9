// The binding of a game to the platform's application interface: owns the memory pool for
// the life of the application object, shares the launch record, moves into the title's
// folder while running, creates the platform service objects, registers the listeners,
// measures frame time and drives a GameManager one step per frame. A concrete application
// derives from it, supplies the game manager before Enter and implements OnPreExit.
#pragma once
#include "Corvel/Timer.h"

#include <AppInterface.h>
#include <SystemTypes.h>

#include <boost/shared_ptr.hpp>
#include <string>

class GameManager;
struct OndraOpenGLConfig;

namespace KRT {
class Value;
}

namespace Tovrel { namespace Ondra {
class CKernelMPI;
class CPowerMPI;
class CEventMPI;
class CButtonMPI;
class CDisplayMPI;
class CAccelerometerMPI;
class CVideoMPI;
}}

// The platform service objects of the running application; null outside Enter ... Exit.
extern Tovrel::Ondra::CKernelMPI* gKernelMPI;
extern Tovrel::Ondra::CPowerMPI* gPowerMPI;
extern Tovrel::Ondra::CEventMPI* gEventMPI;
extern Tovrel::Ondra::CButtonMPI* gButtonMPI;
extern Tovrel::Ondra::CDisplayMPI* gDisplayMPI;
extern Tovrel::Ondra::CAccelerometerMPI* gAccelerometerMPI;
extern Tovrel::Ondra::CVideoMPI* gVideoMPI;

class VuWidgetInstance : public CAppInterface {
public:
    // `launch` is null or points to the host's boost::shared_ptr<KRT::Value>.
    explicit VuWidgetInstance(void* launch);
    // Destroys the pool first (its leak report and stop), then releases the launch record.
    ~VuWidgetInstance() override;

    void Enter() override;
    void Update() override;
    // Teardown. The active instance is cleared before OnPreExit, so teardown code must not
    // reach the game manager through GetActiveInstance().
    void Exit() override;
    void Suspend() override;
    void Resume() override;
    virtual void Frame(unsigned int ms);
    virtual void InitOndraOpenGL();
    virtual void CloseOndraOpenGL();
    // Called by Exit after the game manager is dropped, before listeners and services go.
    virtual void OnPreExit() = 0;

    // The launch record's object (a KRT::Value), or null.
    void* GetParams();
    static VuWidgetInstance* GetActiveInstance() { return smActiveIntance; }

    GameManager* GetGameManager() { return mGameManager; }
    void SetGameManager(GameManager* gameManager);
    OndraOpenGLConfig* GetOndraOpenGLConfig() { return mOpenGLConfig; }
    void SetOndraOpenGLConfig(OndraOpenGLConfig* config) { mOpenGLConfig = config; }
    static void SetIsUseOgl(int useOgl) { smEnableOgl = useOgl; }
    static int GetIsUseOgl() { return smEnableOgl; }
    Timer& getTimer() { return mTimer; }
    // The kernel clock in milliseconds.
    static Tovrel::Ondra::U32 elapseTime();

    void PushWorkingPath();
    void PopWorkingPath();
    void SwapRenderBuffer();

protected:
    GameManager* mGameManager;
    Tovrel::Ondra::U32 mLastTick;
    OndraOpenGLConfig* mOpenGLConfig;
    boost::shared_ptr<KRT::Value> mLaunchRecord;
    std::string mSavedWorkingPath;
    Timer mTimer;

    static VuWidgetInstance* smActiveIntance;
    static int smEnableOgl;

private:
    bool RegisterListeners();
};
