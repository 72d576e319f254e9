// Video service.
#pragma once
#include "SystemTypes.h"

namespace Tovrel { namespace Ondra {

class CVideoMPI {
public:
    CVideoMPI();
    ~CVideoMPI();
    Boolean IsValid() const;
};

}} // namespace Tovrel::Ondra
