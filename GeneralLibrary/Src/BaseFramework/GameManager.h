// The game manager: owns the framework services and runs one game state at a time through
// three phases (a launched state is entered, then its transition completes, then it runs).
#pragma once
#include "Base/BaseTypes.h"

#include <BaseUtils.h>

class Archive;
class GameState;
class Logging;
class MediaCenter;
class WafArchiveManager;

class GameManager {
public:
    enum EPhase {
        ePhase_Idle = 0,
        ePhase_Launched = 1,
        ePhase_Transition = 2,
        ePhase_Running = 3
    };

    GameManager();
    virtual ~GameManager();

    // Creates the framework singletons, the activity log and the render states.
    virtual int Initialize();
    // Releases what Initialize made (the archive and media store are freed by their creator).
    virtual void Destroy();
    virtual void Update(float dt);
    virtual void Render();
    virtual int IsGameFinished() { return mGameFinished; }
    virtual void SetGameFinished(int finished) { mGameFinished = finished; }

    // The state is entered on the next Update; a null state is a fatal assertion.
    BOOL LaunchState(GameState* state);
    // Exits the current state (teardown only).
    void ExitState();
    bool needRender();

    Archive& GetArchiver()
    {
        if (!mArchiver)
            BaseUtils::Assert("mArchiver", "GeneralLibrary/Src/BaseFramework/GameManager.h", 42,
                              __PRETTY_FUNCTION__);
        return *mArchiver;
    }
    MediaCenter& GetMediaCenter()
    {
        if (!mMediaCenter)
            BaseUtils::Assert("mMediaCenter", "GeneralLibrary/Src/BaseFramework/GameManager.h", 43,
                              __PRETTY_FUNCTION__);
        return *mMediaCenter;
    }

    Logging* GetLogging() const { return mLogging; }
    GameState* GetCurrentState() const { return mCurrentState; }
    GameState* GetNextState() const { return mNextState; }
    int GetPhase() const { return mPhase; }
    int GetExitCode() const { return mExitCode; }
    void SetExitCode(int code) { mExitCode = code; }
    WafArchiveManager* GetWafArchiveManager() const { return mWafArchiveManager; }

protected:
    int mGameFinished;
    Archive* mArchiver;
    MediaCenter* mMediaCenter;
    Logging* mLogging;
    GameState* mCurrentState;
    GameState* mNextState;
    int mPhase;
    int mExitCode;
    WafArchiveManager* mWafArchiveManager;
};
