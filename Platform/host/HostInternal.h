// Shared state between the host's service sources; not part of the host-control interface.
#pragma once
#include "EventMPI.h"

namespace host { namespace internal {

// The process-wide listener table behind CEventMPI and CButtonMPI.
Tovrel::Ondra::tErrType AddListener(Tovrel::Ondra::IEventListener* listener);
Tovrel::Ondra::tErrType RemoveListener(Tovrel::Ondra::IEventListener* listener);
// Calls Notify on every registered listener that accepts the message's type.
void Deliver(const Tovrel::Ondra::IEventMessage& message);

// The accelerometer's current orientation (set by orientation messages and the device options).
void SetOrientation(int orientation);

}} // namespace host::internal
