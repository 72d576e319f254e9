// Accelerometer service on the host: present unless the device options say otherwise; rate
// and mode are stored; the orientation is the one last posted (or set by the device options).
#include "AccelerometerMPI.h"
#include "HostControl.h"
#include "HostInternal.h"

#include <atomic>

namespace {
std::atomic<bool> gPresent{true};
std::atomic<int> gOrientation{0};
std::atomic<unsigned> gRate{0};
std::atomic<unsigned> gMode{0};
} // namespace

namespace host {
void SetAccelerometerPresent(bool present) { gPresent = present; }
int32_t CurrentOrientation() { return gOrientation; }
namespace internal {
void SetOrientation(int orientation) { gOrientation = orientation; }
}
} // namespace host

namespace Tovrel { namespace Ondra {

CAccelerometerMPI::CAccelerometerMPI() {}
CAccelerometerMPI::~CAccelerometerMPI() {}
Boolean CAccelerometerMPI::IsValid() const { return true; }
Boolean CAccelerometerMPI::IsAccelerometerPresent() const { return gPresent; }
void CAccelerometerMPI::SetAccelerometerRate(U32 rate) { gRate = rate; }
U32 CAccelerometerMPI::GetAccelerometerRate() const { return gRate; }
void CAccelerometerMPI::SetAccelerometerMode(U32 mode) { gMode = mode; }
U32 CAccelerometerMPI::GetAccelerometerMode() const { return gMode; }
S32 CAccelerometerMPI::GetOrientation() const { return gOrientation; }

}} // namespace Tovrel::Ondra
