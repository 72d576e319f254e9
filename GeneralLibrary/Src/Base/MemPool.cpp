// The memory pool over the platform kernel's pool, with a record of every live block.
#include "Base/MemPool.h"

#include <KernelMPI.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// The pool's own kernel object: it exists from load to unload, because the pool is created by
// the application object's constructor before the application's service objects exist.
Tovrel::Ondra::CKernelMPI gKernelMpi;
Tovrel::Ondra::tMemoryPoolHndl gMemPoolHndl = 0;
int gMemPoolCount = 0;
std::map<void*, std::string> gMemTrack;

namespace {

const char* PlaceText(const char* file) { return file ? file : ""; }

[[noreturn]] void Stop()
{
    fflush(stdout);
    abort();
}

} // namespace

void MemPoolCreate(unsigned long size)
{
    gMemPoolHndl = gKernelMpi.CreateMemPool(static_cast<Tovrel::Ondra::U32>(size));
    gMemPoolCount = 0;
    if (gMemPoolHndl == Tovrel::Ondra::kInvalidMemoryPoolHndl)
        printf("MemPoolCreate failed\n");
}

char* MemPoolMalloc(unsigned long size, const char* file, int line)
{
    ++gMemPoolCount;
    char* p = nullptr;
    // A size the kernel cannot even be asked for is as unservable as an exhausted pool.
    if (size <= 0xFFFFFFFFul)
        p = static_cast<char*>(gKernelMpi.MemPoolMalloc(gMemPoolHndl,
                                                        static_cast<Tovrel::Ondra::U32>(size)));
    if (!p && size != 0) {
        // Handing null on would only move the failure to the first write through it.
        printf("MemPoolMalloc out of pool memory: %lu bytes at %s %d\n", size, PlaceText(file),
               line);
        Stop();
    }

    std::string record;
    if (file) {
        record = file;
        record += std::to_string(line);
    }
    auto it = gMemTrack.find(p);
    if (it != gMemTrack.end()) {
        printf("MemPoolMalloc %p already malloced at %s, mallocing again at %s %d\n",
               static_cast<void*>(p), it->second.c_str(), PlaceText(file), line);
        it->second = record;
    } else {
        gMemTrack.emplace(p, record);
    }
    return p;
}

void MemPoolFree(void* p, const char* file, int line)
{
    if (!p)
        printf("MemPoolFree null pointer at %s %d\n", PlaceText(file), line);
    auto it = gMemTrack.find(p);
    if (it == gMemTrack.end()) {
        printf("MemPoolFree could not find %p at %s %d\n", p, PlaceText(file), line);
        Stop();
    }
    gMemTrack.erase(it);
    --gMemPoolCount;
    if (p)
        gKernelMpi.MemPoolFree(gMemPoolHndl, p);
}

void MemPoolDestroy()
{
    for (const auto& record : gMemTrack)
        printf("MemPoolDestroy %p allocated at %s\n", record.first, record.second.c_str());
    if (gMemPoolCount != 0 || !gMemTrack.empty()) {
        printf("MemPoolDestroy MemPool not empty!\n");
        Stop();
    }
    gKernelMpi.DestroyMemPool(gMemPoolHndl);
    gMemPoolHndl = 0;
}

int MemPoolLiveCount() { return gMemPoolCount; }

unsigned MemPoolHandle() { return gMemPoolHndl; }

std::size_t MemPoolRecordCount() { return gMemTrack.size(); }

bool MemPoolFindRecord(const void* p, std::string* place)
{
    auto it = gMemTrack.find(const_cast<void*>(p));
    if (it == gMemTrack.end())
        return false;
    if (place)
        *place = it->second;
    return true;
}
