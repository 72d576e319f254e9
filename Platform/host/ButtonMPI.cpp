// Button service on the host: its listeners join the one process-wide listener table, and
// button messages reach every listener whose filter accepts them.
#include "ButtonMPI.h"
#include "HostControl.h"
#include "HostInternal.h"

namespace Tovrel { namespace Ondra {

CButtonMPI::CButtonMPI() {}
CButtonMPI::~CButtonMPI() {}
Boolean CButtonMPI::IsValid() const { return true; }

tErrType CButtonMPI::RegisterEventListener(IEventListener* listener, U32)
{
    return host::internal::AddListener(listener);
}

tErrType CButtonMPI::UnregisterEventListener(IEventListener* listener)
{
    return host::internal::RemoveListener(listener);
}

tButtonData CButtonMPI::GetButtonState() const
{
    tButtonData data;
    data.buttonState = host::CurrentButtons();
    data.buttonTransition = 0;
    return data;
}

}} // namespace Tovrel::Ondra
