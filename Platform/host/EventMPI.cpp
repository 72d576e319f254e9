// Event service on the host: one process-wide table of listeners, and the posting functions
// through which the simulator and the tests deliver input synchronously.
#include "EventMPI.h"
#include "HostControl.h"
#include "HostInternal.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using namespace Tovrel::Ondra;

struct ListenerTable {
    std::mutex lock;
    std::vector<IEventListener*> listeners;   // in registration order
    U32 buttons = 0;
};

ListenerTable& Table()
{
    static ListenerTable* table = new ListenerTable;
    return *table;
}

} // namespace

namespace host {
namespace internal {

tErrType AddListener(IEventListener* listener)
{
    if (!listener) return -1;
    ListenerTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    if (std::find(t.listeners.begin(), t.listeners.end(), listener) == t.listeners.end())
        t.listeners.push_back(listener);
    return kNoErr;
}

tErrType RemoveListener(IEventListener* listener)
{
    ListenerTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    t.listeners.erase(std::remove(t.listeners.begin(), t.listeners.end(), listener),
                      t.listeners.end());
    return kNoErr;
}

// A listener may register or unregister listeners from its Notify: the walk goes over a copy
// and skips those that are no longer registered when their turn comes.
void Deliver(const IEventMessage& message)
{
    ListenerTable& t = Table();
    std::vector<IEventListener*> copy;
    {
        std::lock_guard<std::mutex> g(t.lock);
        copy = t.listeners;
    }
    for (IEventListener* l : copy) {
        {
            std::lock_guard<std::mutex> g(t.lock);
            if (std::find(t.listeners.begin(), t.listeners.end(), l) == t.listeners.end())
                continue;
        }
        if (l->Accepts(message.GetEventType())) l->Notify(message);
    }
}

} // namespace internal

void PostButtons(uint32_t pressedMask)
{
    tButtonData data;
    {
        ListenerTable& t = Table();
        std::lock_guard<std::mutex> g(t.lock);
        data.buttonState = pressedMask;
        data.buttonTransition = pressedMask ^ t.buttons;
        t.buttons = pressedMask;
    }
    internal::Deliver(CButtonMessage(data));
}

void PostTouch(uint16_t state, int16_t x, int16_t y)
{
    tTouchData data;
    data.touchState = state;
    data.x = x;
    data.y = y;
    internal::Deliver(CTouchMessage(data));
}

void PostPower(uint32_t state) { internal::Deliver(CPowerMessage(state)); }

void PostOrientation(int32_t orientation)
{
    internal::SetOrientation(orientation);
    internal::Deliver(CAccelerometerMessage(orientation));
}

uint32_t CurrentButtons()
{
    ListenerTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return t.buttons;
}

int ListenerCount()
{
    ListenerTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return static_cast<int>(t.listeners.size());
}

} // namespace host

namespace Tovrel { namespace Ondra {

CEventMPI::CEventMPI() {}
CEventMPI::~CEventMPI() {}
Boolean CEventMPI::IsValid() const { return true; }

tErrType CEventMPI::RegisterEventListener(IEventListener* listener, U32)
{
    return host::internal::AddListener(listener);
}

tErrType CEventMPI::UnregisterEventListener(IEventListener* listener)
{
    return host::internal::RemoveListener(listener);
}

}} // namespace Tovrel::Ondra
