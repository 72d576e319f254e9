// The tracked memory pool: every general-library object lives in it, recorded with the
// source path and line that allocated it, so leaks and bad frees are reported by place.
#pragma once
#include <cstddef>
#include <new>
#include <string>
#include <utility>

void MemPoolCreate(unsigned long size);
char* MemPoolMalloc(unsigned long size, const char* file, int line);
void MemPoolFree(void* p, const char* file, int line);
void MemPoolDestroy();

// Introspection for tests and diagnostics.
int MemPoolLiveCount();
unsigned MemPoolHandle();
std::size_t MemPoolRecordCount();
// The place text recorded for a live block (path followed by the line); false when unknown.
bool MemPoolFindRecord(const void* p, std::string* place);

// Constructs a T in a pool block recorded with the caller's place.
#define POOL_NEW(T, ...) (new (MemPoolMalloc(sizeof(T), __FILE__, __LINE__)) T(__VA_ARGS__))
// The same with a place given by the caller (for records whose place is fixed).
#define POOL_NEW_AT(file, line, T, ...) (new (MemPoolMalloc(sizeof(T), (file), (line))) T(__VA_ARGS__))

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
#define POOL_DELETE_AT(p, file, line) PoolDelete((p), (file), (line))
