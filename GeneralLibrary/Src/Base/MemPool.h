// The tracked memory pool: every general-library object lives in it, recorded with the
// source path and line that allocated it, so leaks and bad frees are reported by place.
#pragma once
#include <new>
#include <utility>

void MemPoolCreate(unsigned long size);
char* MemPoolMalloc(unsigned long size, const char* file, int line);
void MemPoolFree(void* p, const char* file, int line);
void MemPoolDestroy();

// Introspection for tests and diagnostics.
int MemPoolLiveCount();
unsigned MemPoolHandle();

// Constructs a T in a pool block recorded with the caller's place.
#define POOL_NEW(T, ...) (new (MemPoolMalloc(sizeof(T), __FILE__, __LINE__)) T(__VA_ARGS__))

template <class T>
inline void PoolDelete(T* p, const char* file, int line)
{
    if (p) {
        p->~T();
        MemPoolFree(p, file, line);
    }
}
// Destroys and frees a pool object; null is ignored.
#define POOL_DELETE(p) PoolDelete((p), __FILE__, __LINE__)
