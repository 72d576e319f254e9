// Host keyboard manager. A host-internal button listener, registered with the event table while
// at least one KeyboardManager exists, latches every newly pressed button into one process-wide
// mask; the simulator's button messages (host::PostButtons) thus reach every manager object.
#include "KeyboardManager.h"
#include "TutorialHost.h"

#include <atomic>
#include <mutex>

using namespace Tovrel::Ondra;

namespace {

std::atomic<U32> gLatched{0};

class ButtonLatch : public IEventListener {
public:
    ButtonLatch() : IEventListener(&kFilter, 1) {}
    tEventStatus Notify(const IEventMessage& msg) override
    {
        if (msg.GetEventType() != kButtonStateChanged) return kEventStatusOK;
        U32 state = static_cast<const CButtonMessage&>(msg).GetButtonState().buttonState;
        gLatched.fetch_or(state & ~mLastState);
        mLastState = state;
        return kEventStatusOK;
    }
private:
    static const tEventType kFilter;
    U32 mLastState = 0;
};
const tEventType ButtonLatch::kFilter = kAllButtonEvents;

std::mutex gLatchMutex;
ButtonLatch* gListener = nullptr;
int gManagers = 0;

} // namespace

KeyboardManager* KeyboardManager::keyManager = nullptr;

KeyboardManager::KeyboardManager()
{
    std::lock_guard<std::mutex> lock(gLatchMutex);
    if (gManagers++ == 0) {
        gListener = new ButtonLatch();
        CEventMPI().RegisterEventListener(gListener, 0);
    }
}

KeyboardManager::~KeyboardManager()
{
    std::lock_guard<std::mutex> lock(gLatchMutex);
    if (--gManagers == 0) {
        CEventMPI().UnregisterEventListener(gListener);
        delete gListener;
        gListener = nullptr;
    }
    if (keyManager == this) keyManager = nullptr;
}

U32 KeyboardManager::getButtonPressedMask() const
{
    return gLatched.load();
}

void KeyboardManager::clearButtonPressedMask(U32 mask)
{
    gLatched.fetch_and(~mask);
}

namespace host {

uint32_t LatchedButtons()
{
    return gLatched.load();
}

} // namespace host
