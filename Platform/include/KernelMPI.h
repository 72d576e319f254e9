// Kernel service: memory pools, the millisecond clock and sleeping.
//
// All CKernelMPI objects share one process-wide state: one clock and one table of pools.
// On the host the clock is virtual (the simulator advances it once per frame and
// TaskSleep advances it by the time slept) unless the simulator runs in real time.
// A pool enforces its size: an allocation that would take its live bytes beyond the size
// returns null. Blocks are 16-byte aligned. Handle 0 (a failed create) and destroyed pools
// hand out nothing; freeing a block that the pool did not hand out is ignored with a message;
// destroying a pool releases the blocks it still holds.
#pragma once
#include "SystemTypes.h"

namespace Tovrel { namespace Ondra {

typedef U32 tMemoryPoolHndl;
const tMemoryPoolHndl kInvalidMemoryPoolHndl = 0;

class CKernelMPI {
public:
    CKernelMPI();
    ~CKernelMPI();
    Boolean IsValid() const;

    tMemoryPoolHndl CreateMemPool(U32 size);
    void* MemPoolMalloc(tMemoryPoolHndl pool, U32 size);
    void MemPoolFree(tMemoryPoolHndl pool, void* block);
    void DestroyMemPool(tMemoryPoolHndl pool);

    U32 GetElapsedTimeAsMSecs();
    void TaskSleep(U32 ms);
};

}} // namespace Tovrel::Ondra
