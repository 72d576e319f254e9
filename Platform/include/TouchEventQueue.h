// Touch event queue: an event listener that keeps every touch message it receives until the
// owner collects them with GetQueue. Register it with CEventMPI::RegisterEventListener.
#pragma once
#include "EventMPI.h"
#include <mutex>
#include <vector>

namespace Tovrel { namespace Ondra {

class CTouchEventQueue : public IEventListener {
public:
    CTouchEventQueue();
    ~CTouchEventQueue() override;
    tEventStatus Notify(const IEventMessage& msg) override;
    // The touch events received since the last call, oldest first: state (1 pressed, 0 released),
    // x and y in screen pixels with y from the top.
    std::vector<tTouchData> GetQueue();

private:
    std::mutex mMutex;
    std::vector<tTouchData> mEvents;
};

}} // namespace Tovrel::Ondra
