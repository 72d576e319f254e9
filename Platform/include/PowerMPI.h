// Power service: power messages arrive through CEventMPI.
#pragma once
#include "SystemTypes.h"

namespace Tovrel { namespace Ondra {

class CPowerMPI {
public:
    CPowerMPI();
    ~CPowerMPI();
    Boolean IsValid() const;
    U32 GetPowerState() const;
};

}} // namespace Tovrel::Ondra
