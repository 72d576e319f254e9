// Debug service: levelled console output, prefixed with the module number.
// Levels 1 (errors) to 5 (notes); every level is printed on the host.
#pragma once
#include "SystemTypes.h"

namespace Tovrel { namespace Ondra {

typedef U32 tDebugSignature;
typedef U32 tDebugLevel;
const tDebugLevel kDbgLvlCritical = 1;
const tDebugLevel kDbgLvlImportant = 2;
const tDebugLevel kDbgLvlValuable = 3;
const tDebugLevel kDbgLvlNotable = 4;
const tDebugLevel kDbgLvlVerbose = 5;

class CDebugMPI {
public:
    explicit CDebugMPI(tDebugSignature module);
    virtual ~CDebugMPI();
    Boolean IsValid() const;
    void DebugOut(tDebugLevel level, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    tDebugSignature GetModule() const { return mModule; }
private:
    tDebugSignature mModule;
};

}} // namespace Tovrel::Ondra
