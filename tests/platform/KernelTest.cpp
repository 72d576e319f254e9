// Memory pools and the platform clock.
#include "HostControl.h"
#include "KernelMPI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Tovrel::Ondra::CKernelMPI;
using Tovrel::Ondra::tMemoryPoolHndl;

namespace {

// Exercises memory pools with a byte limit and a clock that normally stands still until told to
// move. Pool tests allocate through a kernel object and then look the pool up by handle in the
// host's list, where it stays after being destroyed; an unlisted handle gives default stats. Clock
// tests sleep or advance and read the times passed to their hooks. Pools, clock, hooks and the
// enforcement and real-time switches belong to the process, so a test that changes a switch or
// adds a hook undoes it.
host::PoolStats Stats(tMemoryPoolHndl handle)
{
    for (const host::PoolStats& p : host::Pools())
        if (p.handle == handle) return p;
    return host::PoolStats();
}

TEST(KernelPool, LimitIsEnforcedAndCounted)
{
    CKernelMPI kernel;
    tMemoryPoolHndl pool = kernel.CreateMemPool(1000);
    ASSERT_NE(0u, pool);
    // Each block counts with its header and rounding: 600 -> 608, 300 -> 304, 200 -> 208.
    void* a = kernel.MemPoolMalloc(pool, 600);
    void* b = kernel.MemPoolMalloc(pool, 300);
    void* refused = kernel.MemPoolMalloc(pool, 200);   // 1120 > 1000
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, refused);
    // Blocks are 16-byte aligned on the host even though the pool counts just a 4-byte header for
    // each.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(b) % 16);

    host::PoolStats s = Stats(pool);
    EXPECT_EQ(1000u, s.limit);
    EXPECT_EQ(912u, s.live);
    EXPECT_EQ(912u, s.peak);
    EXPECT_EQ(2u, s.blocks);
    EXPECT_EQ(1u, s.refused);

    kernel.MemPoolFree(pool, a);
    // Freeing a leaves 304. 690 bytes and the header make 694, rounded to 696, and 304 + 696 =
    // 1000: reaching the limit is allowed, passing it is not.
    void* c = kernel.MemPoolMalloc(pool, 690);         // 696: fits exactly after the free
    EXPECT_NE(nullptr, c);
    s = Stats(pool);
    EXPECT_EQ(1000u, s.live);
    EXPECT_EQ(1000u, s.peak);
    kernel.MemPoolFree(pool, b);
    kernel.MemPoolFree(pool, c);
    s = Stats(pool);
    EXPECT_EQ(0u, s.live);
    EXPECT_EQ(0u, s.blocks);
    EXPECT_EQ(1000u, s.peak);
    kernel.DestroyMemPool(pool);
    EXPECT_TRUE(Stats(pool).destroyed);
    EXPECT_EQ(nullptr, kernel.MemPoolMalloc(pool, 1));
}

// The device allocator's count: a 4-byte header, whole 8-byte steps, at least 16 bytes.
TEST(KernelPool, BlocksCountWithTheirHeaderAndRounding)
{
    // The charge is size + 4 rounded up to a multiple of 8, with 16 as the floor. 12 gives 16, 13
    // gives 17 and so 24, 20 gives exactly 24, 21 gives 25 and so 32.
    const struct {
        uint32_t size;
        uint64_t charge;
    } cases[] = {{0, 16}, {1, 16}, {12, 16}, {13, 24}, {20, 24}, {21, 32}, {100, 104},
                 {0x100000, 0x100008}};
    CKernelMPI kernel;
    for (const auto& c : cases) {
        // A fresh pool for each size keeps the peak independent of the order of the rows.
        tMemoryPoolHndl pool = kernel.CreateMemPool(0x200000);
        void* block = kernel.MemPoolMalloc(pool, c.size);
        ASSERT_NE(nullptr, block) << c.size;
        EXPECT_EQ(c.charge, Stats(pool).live) << c.size;
        EXPECT_EQ(c.charge, Stats(pool).peak) << c.size;
        kernel.MemPoolFree(pool, block);
        EXPECT_EQ(0u, Stats(pool).live) << c.size;
        kernel.DestroyMemPool(pool);
    }
    // A block that fits by the bytes asked but not with its header is refused.
    tMemoryPoolHndl pool = kernel.CreateMemPool(1000);
    // 1000 + 4 rounds up to 1008 and is refused, while 996 + 4 is exactly 1000.
    EXPECT_EQ(nullptr, kernel.MemPoolMalloc(pool, 1000));
    EXPECT_EQ(1u, Stats(pool).refused);
    void* fits = kernel.MemPoolMalloc(pool, 996);
    EXPECT_NE(nullptr, fits);
    kernel.MemPoolFree(pool, fits);
    kernel.DestroyMemPool(pool);
}

TEST(KernelPool, PoolsAreProcessWideAndHandlesFresh)
{
    CKernelMPI one, other;
    tMemoryPoolHndl a = one.CreateMemPool(64);
    tMemoryPoolHndl b = other.CreateMemPool(64);
    EXPECT_NE(a, b);
    void* block = one.MemPoolMalloc(b, 32);   // a handle works through any kernel object
    ASSERT_NE(nullptr, block);
    other.MemPoolFree(b, block);
    EXPECT_EQ(0u, Stats(b).blocks);
    one.DestroyMemPool(a);
    other.DestroyMemPool(b);
}

TEST(KernelPool, HandleZeroAndForeignBlocksAreHarmless)
{
    CKernelMPI kernel;
    EXPECT_EQ(nullptr, kernel.MemPoolMalloc(0, 16));
    tMemoryPoolHndl pool = kernel.CreateMemPool(64);
    int onStack = 0;
    kernel.MemPoolFree(pool, &onStack);     // not the pool's: ignored with a message
    kernel.MemPoolFree(pool, nullptr);
    kernel.MemPoolFree(0, &onStack);
    EXPECT_EQ(0u, Stats(pool).blocks);
    kernel.DestroyMemPool(pool);
    kernel.DestroyMemPool(pool);            // twice: nothing more happens
}

TEST(KernelPool, DestroyWithLiveBlocksKeepsWhatWasLeftReadable)
{
    CKernelMPI kernel;
    tMemoryPoolHndl pool = kernel.CreateMemPool(256);
    // Left allocated on purpose; it is charged as 100 + 4 = 104.
    kernel.MemPoolMalloc(pool, 100);
    kernel.DestroyMemPool(pool);
    host::PoolStats s = Stats(pool);
    EXPECT_TRUE(s.destroyed);
    EXPECT_EQ(1u, s.blocks);
    EXPECT_EQ(104u, s.live);
}

TEST(KernelPool, EnforcementCanBeSwitchedOff)
{
    CKernelMPI kernel;
    tMemoryPoolHndl pool = kernel.CreateMemPool(16);
    host::SetPoolEnforcement(false);
    void* big = kernel.MemPoolMalloc(pool, 4096);
    // Switched back before the assertion, because a failing ASSERT returns at once and would leave
    // enforcement off for the tests that follow.
    host::SetPoolEnforcement(true);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(4104u, Stats(pool).peak);
    EXPECT_EQ(0u, Stats(pool).refused);
    // One byte is charged as 16 and would fit an empty pool, but the 4104 bytes still live already
    // exceed the limit.
    EXPECT_EQ(nullptr, kernel.MemPoolMalloc(pool, 1));
    kernel.MemPoolFree(pool, big);
    kernel.DestroyMemPool(pool);
}

struct HookLog {
    std::vector<uint32_t> times;
};

void Record(uint32_t now, void* context) { static_cast<HookLog*>(context)->times.push_back(now); }

TEST(KernelClock, VirtualClockMovesOnlyWhenAdvancedOrSlept)
{
    CKernelMPI kernel;
    uint32_t start = kernel.GetElapsedTimeAsMSecs();
    EXPECT_EQ(start, kernel.GetElapsedTimeAsMSecs());
    host::AdvanceClock(17);
    EXPECT_EQ(start + 17, kernel.GetElapsedTimeAsMSecs());
    CKernelMPI other;
    // Sleeping through one object moves the clock that the other reads: 17 + 700 = 717.
    other.TaskSleep(700);
    EXPECT_EQ(start + 717, kernel.GetElapsedTimeAsMSecs());
    EXPECT_EQ(host::Now(), kernel.GetElapsedTimeAsMSecs());
}

TEST(KernelClock, SleepAndAdvanceRunTheHooksInSteps)
{
    HookLog log;
    int hook = host::AddClockHook(Record, &log);
    uint32_t start = host::Now();
    CKernelMPI kernel;
    kernel.TaskSleep(25);
    // A sleep is split into steps of at most 10 ms, with the hooks run after each step: 10, 20 and
    // then the remaining 5.
    std::vector<uint32_t> expected = {start + 10, start + 20, start + 25};
    EXPECT_EQ(expected, log.times);
    log.times.clear();
    host::AdvanceClock(3);
    EXPECT_EQ(std::vector<uint32_t>{start + 28}, log.times);
    host::RemoveClockHook(hook);
    host::AdvanceClock(5);
    EXPECT_EQ(1u, log.times.size());
}

struct SelfRemoving {
    int handle = 0;
    int calls = 0;
};

void RemoveMyself(uint32_t, void* context)
{
    SelfRemoving* s = static_cast<SelfRemoving*>(context);
    s->calls++;
    // Called from inside the hook, so the host must cope with its list changing while it runs the
    // hooks.
    host::RemoveClockHook(s->handle);
}

TEST(KernelClock, HookMayRemoveItself)
{
    SelfRemoving s;
    s.handle = host::AddClockHook(RemoveMyself, &s);
    // 30 ms makes three steps, so a removal that didn't take effect would give 3 calls.
    host::AdvanceClock(30);
    EXPECT_EQ(1, s.calls);
}

TEST(KernelClock, RealTimeSleepsForRealAndStillRunsHooks)
{
    HookLog log;
    int hook = host::AddClockHook(Record, &log);
    host::SetRealtime(true);
    CKernelMPI kernel;
    uint32_t before = kernel.GetElapsedTimeAsMSecs();
    kernel.TaskSleep(20);
    uint32_t after = kernel.GetElapsedTimeAsMSecs();
    host::AdvanceClock(1000);   // real time: the clock does not jump
    uint32_t later = kernel.GetElapsedTimeAsMSecs();
    host::SetRealtime(false);
    // The hook points at the local log, so it has to go before the function returns.
    host::RemoveClockHook(hook);
    EXPECT_GE(after - before, 20u);
    EXPECT_LT(later - after, 1000u);
    EXPECT_FALSE(log.times.empty());
}

} // namespace
