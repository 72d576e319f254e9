// The application manager as the running application sees it, on the host: pop requests,
// the exit cause and the inactivity switch are recorded for the simulator; the overlay is a
// dedicated plane that is never shown; the log file is the manager's own log.
#include "AppManager.h"
#include "HostControl.h"
#include "LogFile.h"

#include <mutex>

namespace {

struct ManagerState {
    std::mutex lock;
    int popRequests = 0;
    bool inactivity = true;
    int inactivityCalls = 0;
    boost::shared_ptr<Tovrel::Ondra::U8> overlayBuffer;
    Tovrel::Ondra::tDisplayHandle overlayHandle = Tovrel::Ondra::kInvalidDisplayHandle;
};

ManagerState& State()
{
    static ManagerState* state = new ManagerState;
    return *state;
}

} // namespace

CAppManager::CAppManager() : mExitCause(kExitCauseNone) {}

CAppManager* CAppManager::Instance()
{
    static CAppManager* manager = new CAppManager;
    return manager;
}

void CAppManager::PopApp()
{
    std::lock_guard<std::mutex> g(State().lock);
    State().popRequests++;
}

void CAppManager::EnableInactivity(bool enable)
{
    std::lock_guard<std::mutex> g(State().lock);
    State().inactivity = enable;
    State().inactivityCalls++;
}

boost::shared_ptr<Tovrel::Ondra::U8> CAppManager::GetOverlayBuffer()
{
    std::lock_guard<std::mutex> g(State().lock);
    ManagerState& s = State();
    if (!s.overlayBuffer) {
        size_t bytes = static_cast<size_t>(host::kScreenWidth) * host::kScreenHeight * 4;
        s.overlayBuffer.reset(new Tovrel::Ondra::U8[bytes](),
                              [](Tovrel::Ondra::U8* p) { delete[] p; });
    }
    return s.overlayBuffer;
}

Tovrel::Ondra::tDisplayHandle CAppManager::GetOverlayHandle()
{
    std::lock_guard<std::mutex> g(State().lock);
    ManagerState& s = State();
    if (!s.overlayHandle) {
        Tovrel::Ondra::CDisplayMPI display;
        s.overlayHandle = display.CreateHandle(host::kScreenHeight, host::kScreenWidth,
                                               Tovrel::Ondra::kPixelFormatARGB8888);
    }
    return s.overlayHandle;
}

tOverlayRect CAppManager::GetActiveOverlayRect()
{
    tOverlayRect r = {0, 0, 0, 0};
    return r;
}

// The manager's own log, told apart from the title's activity log by its name.
CLogFile* CAppManager::GetLogFile()
{
    static CLogFile log("app");
    return &log;
}

namespace host {

int PopRequests()
{
    std::lock_guard<std::mutex> g(State().lock);
    return State().popRequests;
}

void ResetAppManager()
{
    {
        std::lock_guard<std::mutex> g(State().lock);
        State().popRequests = 0;
        State().inactivity = true;
        State().inactivityCalls = 0;
    }
    CAppManager::Instance()->mExitCause = kExitCauseNone;
}

void SetExitCause(uint8_t cause) { CAppManager::Instance()->mExitCause = cause; }

bool InactivityEnabled()
{
    std::lock_guard<std::mutex> g(State().lock);
    return State().inactivity;
}

int InactivityCalls()
{
    std::lock_guard<std::mutex> g(State().lock);
    return State().inactivityCalls;
}

} // namespace host
