// Button service: the button listener registers here (same contract as CEventMPI).
#pragma once
#include "EventMPI.h"

namespace Tovrel { namespace Ondra {

class CButtonMPI {
public:
    CButtonMPI();
    ~CButtonMPI();
    Boolean IsValid() const;
    tErrType RegisterEventListener(IEventListener* listener, U32 flags = 0);
    tErrType UnregisterEventListener(IEventListener* listener);
    tButtonData GetButtonState() const;
};

}} // namespace Tovrel::Ondra
