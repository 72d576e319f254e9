// The application manager as the running application sees it.
#pragma once
#include "SystemTypes.h"
#include "DisplayMPI.h"
#include <boost/shared_ptr.hpp>

class CLogFile;

// The overlay's active rectangle; all zero means there is no overlay.
struct tOverlayRect {
    Tovrel::Ondra::S16 left;
    Tovrel::Ondra::S16 right;
    Tovrel::Ondra::S16 top;
    Tovrel::Ondra::S16 bottom;
};

// Exit causes, the values of CAppManager::mExitCause.
enum tAppExitCause {
    kExitCauseNone      = 0,   // the application ended itself (PopApp)
    kExitCauseUser      = 1,   // closed by the user from outside (home button)
    kExitCausePowerDown = 2,
    kExitCauseLowBattery = 3,
    kExitCauseCartridge = 4,
    kExitCauseUSB       = 5,
    kExitCauseError     = 6
};

class CAppManager {
public:
    static CAppManager* Instance();

    // Asks the manager to end the running application; the manager then calls Exit.
    void PopApp();
    void EnableInactivity(bool enable);

    boost::shared_ptr<Tovrel::Ondra::U8> GetOverlayBuffer();
    Tovrel::Ondra::tDisplayHandle GetOverlayHandle();
    tOverlayRect GetActiveOverlayRect();
    CLogFile* GetLogFile();

    // Why the running application is being closed (see tAppExitCause).
    Tovrel::Ondra::U8 mExitCause;

private:
    CAppManager();
};
