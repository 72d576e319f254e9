// Power service on the host: the device always runs on normal power; power messages are
// posted through the event service.
#include "PowerMPI.h"
#include "EventMPI.h"

namespace Tovrel { namespace Ondra {

CPowerMPI::CPowerMPI() {}
CPowerMPI::~CPowerMPI() {}
Boolean CPowerMPI::IsValid() const { return true; }
U32 CPowerMPI::GetPowerState() const { return kPowerNormal; }

}} // namespace Tovrel::Ondra
