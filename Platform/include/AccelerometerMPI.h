// Accelerometer service. Orientation 0 and 2 are landscape, 1 and 3 portrait; 2 and 3 are
// turned half a turn. Orientation messages arrive through CEventMPI.
#pragma once
#include "SystemTypes.h"

namespace Tovrel { namespace Ondra {

class CAccelerometerMPI {
public:
    CAccelerometerMPI();
    ~CAccelerometerMPI();
    Boolean IsValid() const;
    Boolean IsAccelerometerPresent() const;
    void SetAccelerometerRate(U32 rate);
    U32 GetAccelerometerRate() const;
    void SetAccelerometerMode(U32 mode);
    U32 GetAccelerometerMode() const;
    S32 GetOrientation() const;
};

}} // namespace Tovrel::Ondra
