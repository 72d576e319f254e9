// Host touch event queue: stores the touch messages the event table delivers.
#include "TouchEventQueue.h"

namespace Tovrel { namespace Ondra {

namespace {
const tEventType kTouchFilter = kAllTouchEvents;
}

CTouchEventQueue::CTouchEventQueue() : IEventListener(&kTouchFilter, 1) {}

CTouchEventQueue::~CTouchEventQueue() {}

tEventStatus CTouchEventQueue::Notify(const IEventMessage& msg)
{
    // The filter lets in all touch events, but only this type is stored. The test must come before
    // the cast below, which does no checking of its own.
    if (msg.GetEventType() != kTouchStateChanged) return kEventStatusOK;
    std::lock_guard<std::mutex> lock(mMutex);
    mEvents.push_back(static_cast<const CTouchMessage&>(msg).GetTouchState());
    return kEventStatusOK;
}

std::vector<tTouchData> CTouchEventQueue::GetQueue()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<tTouchData> events;
    // The swap empties the queue under the lock, so each touch is returned once, in order of
    // arrival.
    events.swap(mEvents);
    return events;
}

}} // namespace Tovrel::Ondra
