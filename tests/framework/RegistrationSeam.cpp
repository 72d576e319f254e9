// A link seam over the button service's listener registration, so a test can make it fail;
// otherwise the call goes on to the platform's own.
#include <ButtonMPI.h>

#include <dlfcn.h>

bool gFailButtonRegistration = false;

namespace Tovrel { namespace Ondra {

tErrType CButtonMPI::RegisterEventListener(IEventListener* listener, U32 flags)
{
    if (gFailButtonRegistration)
        return 1;
    typedef tErrType (*Real)(CButtonMPI*, IEventListener*, U32);
    static Real real = reinterpret_cast<Real>(dlsym(
        RTLD_NEXT, "_ZN6Tovrel5Ondra10CButtonMPI21RegisterEventListenerEPNS0_14IEventListenerEj"));
    return real ? real(this, listener, flags) : 1;
}

}} // namespace Tovrel::Ondra
