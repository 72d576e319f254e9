// Video service on the host: for now only the object itself.
#include "VideoMPI.h"

namespace Tovrel { namespace Ondra {

CVideoMPI::CVideoMPI() {}
CVideoMPI::~CVideoMPI() {}
Boolean CVideoMPI::IsValid() const { return true; }

}} // namespace Tovrel::Ondra
