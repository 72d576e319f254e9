// Kernel service on the host: memory pools over malloc with per-pool accounting, and the
// platform clock (virtual unless real time is asked for) with the hooks that let the playing
// services follow it.
#include "KernelMPI.h"
#include "HostControl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace {

// What a block costs the pool, as the device's allocator counts it. The device's pools are
// carved by an allocator of the dlmalloc kind on a 32-bit processor: every block carries a
// 4-byte header (its size and flags) in front of it, blocks are whole multiples of 8 bytes,
// and no block is smaller than 16 bytes (room for the free-list links once it is freed). So a
// request of n bytes takes max(16, (n + 4 + 7) / 8 * 8) bytes of the pool: 1..12 bytes take
// 16, 13..20 take 24, 1 MiB takes 1 MiB + 8. The pool's size limit, its live total and its
// peak are all counted so (the blocks themselves come from the host's heap).
constexpr uint64_t kBlockHeader = 4;
constexpr uint64_t kBlockGranule = 8;
constexpr uint64_t kMinBlock = 16;

uint64_t BlockCharge(uint32_t size)
{
    const uint64_t charge =
        (static_cast<uint64_t>(size) + kBlockHeader + kBlockGranule - 1) / kBlockGranule *
        kBlockGranule;
    return charge < kMinBlock ? kMinBlock : charge;
}

struct Pool {
    host::PoolStats stats;
    std::map<void*, uint64_t> blocks;   // live block -> what it costs the pool
};

struct PoolTable {
    std::mutex lock;
    std::vector<Pool> pools;            // index = handle - 1
    bool enforce = true;
};

PoolTable& Pools()
{
    static PoolTable* table = new PoolTable;   // never destroyed: static objects may free late
    return *table;
}

Pool* FindPool(PoolTable& t, Tovrel::Ondra::tMemoryPoolHndl handle)
{
    if (handle == 0 || handle > t.pools.size()) return nullptr;
    return &t.pools[handle - 1];
}

// ---- clock ----
std::atomic<bool> gRealtime{false};
std::atomic<uint32_t> gVirtualNow{0};

const std::chrono::steady_clock::time_point& StartTime()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
// Taken when the library is loaded, so that real time counts from the start of the process.
[[maybe_unused]] const bool gStartTaken = (StartTime(), true);

struct Hook {
    int handle;
    host::ClockHook fn;
    void* context;
};

struct HookTable {
    std::mutex lock;
    std::vector<Hook> hooks;
    int next = 1;
};

HookTable& Hooks()
{
    static HookTable* table = new HookTable;
    return *table;
}

void RunHooks(uint32_t now)
{
    HookTable& t = Hooks();
    std::vector<Hook> copy;
    {
        std::lock_guard<std::mutex> g(t.lock);
        copy = t.hooks;
    }
    for (const Hook& h : copy) {
        bool stillThere;
        {
            std::lock_guard<std::mutex> g(t.lock);
            stillThere = std::any_of(t.hooks.begin(), t.hooks.end(),
                                     [&](const Hook& x) { return x.handle == h.handle; });
        }
        if (stillThere) h.fn(now, h.context);
    }
}

uint32_t RealNow()
{
    auto d = std::chrono::steady_clock::now() - StartTime();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Moves the virtual clock by ms in steps, running the hooks after each step.
void AdvanceVirtual(uint32_t ms)
{
    while (ms > 0) {
        uint32_t step = std::min(ms, host::kClockHookStepMs);
        uint32_t now = gVirtualNow.fetch_add(step) + step;
        ms -= step;
        RunHooks(now);
    }
}

// Sleeps for real in steps, running the hooks after each step.
void SleepReal(uint32_t ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        if (now >= end) break;
        auto step = std::min<std::chrono::steady_clock::duration>(
            end - now, std::chrono::milliseconds(host::kClockHookStepMs));
        std::this_thread::sleep_for(step);
        RunHooks(RealNow());
    }
    RunHooks(RealNow());
}

} // namespace

namespace host {

void SetRealtime(bool realtime) { gRealtime = realtime; }
bool IsRealtime() { return gRealtime; }
uint32_t Now() { return gRealtime ? RealNow() : gVirtualNow.load(); }

void AdvanceClock(uint32_t ms)
{
    if (gRealtime)
        RunHooks(RealNow());
    else
        AdvanceVirtual(ms);
}

void ResetClock() { gVirtualNow = 0; }

int AddClockHook(ClockHook hook, void* context)
{
    HookTable& t = Hooks();
    std::lock_guard<std::mutex> g(t.lock);
    int handle = t.next++;
    t.hooks.push_back(Hook{handle, hook, context});
    return handle;
}

void RemoveClockHook(int handle)
{
    HookTable& t = Hooks();
    std::lock_guard<std::mutex> g(t.lock);
    t.hooks.erase(std::remove_if(t.hooks.begin(), t.hooks.end(),
                                 [&](const Hook& h) { return h.handle == handle; }),
                  t.hooks.end());
}

void SetPoolEnforcement(bool enforce)
{
    PoolTable& t = ::Pools();
    std::lock_guard<std::mutex> g(t.lock);
    t.enforce = enforce;
}

std::vector<PoolStats> Pools()
{
    PoolTable& t = ::Pools();
    std::lock_guard<std::mutex> g(t.lock);
    std::vector<PoolStats> out;
    for (const Pool& p : t.pools) out.push_back(p.stats);
    return out;
}

} // namespace host

namespace Tovrel { namespace Ondra {

CKernelMPI::CKernelMPI() {}
CKernelMPI::~CKernelMPI() {}
Boolean CKernelMPI::IsValid() const { return true; }

tMemoryPoolHndl CKernelMPI::CreateMemPool(U32 size)
{
    PoolTable& t = ::Pools();
    std::lock_guard<std::mutex> g(t.lock);
    Pool p;
    p.stats.handle = static_cast<U32>(t.pools.size() + 1);
    p.stats.limit = size;
    t.pools.push_back(std::move(p));
    return t.pools.back().stats.handle;
}

void* CKernelMPI::MemPoolMalloc(tMemoryPoolHndl handle, U32 size)
{
    PoolTable& t = ::Pools();
    std::lock_guard<std::mutex> g(t.lock);
    Pool* p = FindPool(t, handle);
    if (!p || p->stats.destroyed) return nullptr;
    const uint64_t charge = BlockCharge(size);
    if (t.enforce && p->stats.live + charge > p->stats.limit) {
        p->stats.refused++;
        return nullptr;
    }
    // Blocks are 16-byte aligned, like the device's allocator; a zero-byte block is still unique.
    size_t rounded = (static_cast<size_t>(size) + 15) / 16 * 16;
    if (rounded == 0) rounded = 16;
    void* block = std::aligned_alloc(16, rounded);
    if (!block) {
        p->stats.refused++;
        return nullptr;
    }
    p->blocks[block] = charge;
    p->stats.live += charge;
    p->stats.blocks++;
    p->stats.peak = std::max(p->stats.peak, p->stats.live);
    return block;
}

void CKernelMPI::MemPoolFree(tMemoryPoolHndl handle, void* block)
{
    PoolTable& t = ::Pools();
    std::lock_guard<std::mutex> g(t.lock);
    Pool* p = FindPool(t, handle);
    if (!block) return;
    auto it = p ? p->blocks.find(block) : std::map<void*, uint64_t>::iterator();
    if (!p || it == p->blocks.end()) {
        printf("[KernelMPI] MemPoolFree: %p is not a block of pool %u; ignored\n", block, handle);
        fflush(stdout);
        return;
    }
    p->stats.live -= it->second;
    p->stats.blocks--;
    p->blocks.erase(it);
    std::free(block);
}

void CKernelMPI::DestroyMemPool(tMemoryPoolHndl handle)
{
    PoolTable& t = ::Pools();
    std::lock_guard<std::mutex> g(t.lock);
    Pool* p = FindPool(t, handle);
    if (!p || p->stats.destroyed) return;
    if (!p->blocks.empty()) {
        printf("[KernelMPI] DestroyMemPool: pool %u still holds %zu blocks; releasing them\n",
               handle, p->blocks.size());
        fflush(stdout);
    }
    // The pool's memory goes with the pool; the statistics (with what was left) stay readable.
    for (auto& b : p->blocks) std::free(b.first);
    p->blocks.clear();
    p->stats.destroyed = true;
}

U32 CKernelMPI::GetElapsedTimeAsMSecs() { return host::Now(); }

void CKernelMPI::TaskSleep(U32 ms)
{
    if (gRealtime)
        SleepReal(ms);
    else
        AdvanceVirtual(ms);
}

}} // namespace Tovrel::Ondra
