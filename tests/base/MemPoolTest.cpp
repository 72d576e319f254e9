// The tracked pool: records by place, the leak report and its stop, bad frees, exhaustion.
#include "Base/MemPool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <HostControl.h>

#include <string>

namespace {

// Our stops print on stdout; death tests read stderr, so the dying child sends one to the other.
void StdoutToStderr()
{
    // Flush first: text still buffered in stdout would otherwise be written after the dup2 and end
    // up in the stderr that the death test matches.
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

// The redirect is part of the statement, so it happens only in the child process of the death
// test; the parent keeps its own stdout.
#define EXPECT_STOPS_PRINTING(statement, regex) \
    EXPECT_DEATH({ StdoutToStderr(); statement; }, regex)
// Under emulation (the armhf build runs under qemu-arm) the emulator itself adds a line when the
// process aborts; a regex that ends the output lets it follow.
#define EMULATOR_ABORT_NOTE "(qemu: uncaught target signal [^\n]*\n)?"

class MemPoolTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override
    {
        // A test may have destroyed the pool itself (handle 0), and MemPoolDestroy stops the
        // process while records are left. Both cases are passed over here, so one failed test does
        // not end the whole run.
        if (MemPoolHandle() != 0 && MemPoolRecordCount() == 0)
            MemPoolDestroy();
    }
};

std::string RecordOf(const void* p)
{
    std::string place;
    // An ASSERT_ macro cannot be used in a function that returns a value, so a missing record is a
    // non-fatal failure and place is still returned.
    EXPECT_TRUE(MemPoolFindRecord(p, &place)) << "no record for " << p;
    return place;
}

TEST_F(MemPoolTest, RecordsThePlaceAsPathFollowedByLine)
{
    char* a = MemPoolMalloc(32, "GeneralLibrary/Src/Base/singleton.h", 23);
    char* b = MemPoolMalloc(16, nullptr, 5);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(RecordOf(a), "GeneralLibrary/Src/Base/singleton.h23");
    EXPECT_EQ(RecordOf(b), "");   // no path: an empty place
    EXPECT_EQ(MemPoolLiveCount(), 2);

    MemPoolFree(a, "x.cpp", 1);
    EXPECT_FALSE(MemPoolFindRecord(a, nullptr));
    EXPECT_EQ(MemPoolRecordCount(), 1u);
    EXPECT_EQ(MemPoolLiveCount(), 1);
    MemPoolFree(b, "x.cpp", 2);
}

TEST_F(MemPoolTest, CleanDestroyPrintsNothingAndDropsTheHandle)
{
    EXPECT_NE(MemPoolHandle(), 0u);
    char* a = MemPoolMalloc(100, "a.cpp", 1);
    char* b = MemPoolMalloc(200, "b.cpp", 2);
    MemPoolFree(b, "b.cpp", 3);
    MemPoolFree(a, "a.cpp", 4);

    testing::internal::CaptureStdout();
    MemPoolDestroy();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(MemPoolHandle(), 0u);
}

TEST_F(MemPoolTest, LeftBlockIsListedByPlaceAndStops)
{
    char* kept = MemPoolMalloc(8, "Widgets/GalleryWidget/src/WidgetManager.cpp", 79);
    char* freed = MemPoolMalloc(8, "elsewhere.cpp", 1);
    MemPoolFree(freed, "elsewhere.cpp", 2);
    // The ^ and $ make this the whole output, so the freed block must not be listed.
    EXPECT_STOPS_PRINTING(MemPoolDestroy(),
                          "^MemPoolDestroy 0x[0-9a-f]+ allocated at "
                          "Widgets/GalleryWidget/src/WidgetManager.cpp79\n"
                          "MemPoolDestroy MemPool not empty!\n" EMULATOR_ABORT_NOTE "$");
    // The stop took place in the child; here the block is still live. Freeing it lets TearDown
    // find zero records and destroy the pool.
    MemPoolFree(kept, "t.cpp", 1);
}

TEST_F(MemPoolTest, LeakReportIsInAddressOrder)
{
    char* a = MemPoolMalloc(8, "first.cpp", 1);
    char* b = MemPoolMalloc(8, "second.cpp", 2);
    // Which block lies lower is up to the allocator, so the expected order is taken from the
    // addresses and not from the order of the calls.
    const char* low = a < b ? "first.cpp1" : "second.cpp2";
    const char* high = a < b ? "second.cpp2" : "first.cpp1";
    std::string regex = std::string("allocated at ") + low + "\n.*allocated at " + high + "\n";
    EXPECT_STOPS_PRINTING(MemPoolDestroy(), regex);
    MemPoolFree(a, "t.cpp", 1);
    MemPoolFree(b, "t.cpp", 2);
}

TEST_F(MemPoolTest, DoubleFreeNamesTheSecondPlaceAndStops)
{
    char* a = MemPoolMalloc(24, "a.cpp", 1);
    MemPoolFree(a, "first.cpp", 10);
    // The report carries the place of the failing call, not that of the first free. Path and line
    // are separated by a space here, while a record joins them directly.
    EXPECT_STOPS_PRINTING(MemPoolFree(a, "second.cpp", 20),
                          "MemPoolFree could not find 0x[0-9a-f]+ at second.cpp 20\n");
}

TEST_F(MemPoolTest, FreeingNullReportsItAndStops)
{
    // Null is reported and then still looked up, hence two lines. glibc prints a null %p as (nil),
    // and its parentheses must be escaped in the regex.
    EXPECT_STOPS_PRINTING(MemPoolFree(nullptr, "n.cpp", 7),
                          "MemPoolFree null pointer at n.cpp 7\n"
                          "MemPoolFree could not find \\(nil\\) at n.cpp 7\n");
}

TEST_F(MemPoolTest, ExhaustedPoolStopsNamingSizeAndPlace)
{
    // More than the 2 MiB pool holds: the kernel has no block for it.
    EXPECT_STOPS_PRINTING(MemPoolMalloc(0x300000, "GeneralLibrary/Src/FileSystem/File.cpp", 92),
                          "MemPoolMalloc out of pool memory: 3145728 bytes at "
                          "GeneralLibrary/Src/FileSystem/File.cpp 92\n");
    // A null path prints as nothing, which leaves two spaces after "at". The line number stays,
    // unlike in a record, where it is dropped with the path.
    EXPECT_STOPS_PRINTING(MemPoolMalloc(0x300000, nullptr, 5),
                          "MemPoolMalloc out of pool memory: 3145728 bytes at  5\n");
}

TEST_F(MemPoolTest, PoolBudgetIsTheTwoMebibytesAskedFor)
{
    std::vector<host::PoolStats> pools = host::Pools();
    ASSERT_FALSE(pools.empty());
    const host::PoolStats& mine = pools.back();
    EXPECT_EQ(mine.handle, MemPoolHandle());
    EXPECT_EQ(mine.limit, 0x200000u);
    char* a = MemPoolMalloc(1000, "a.cpp", 1);
    // The statistics are fetched again because mine refers to the list taken before the
    // allocation. The check is a lower bound, which leaves room for what the pool may add to a
    // block.
    EXPECT_GE(host::Pools().back().peak, 1000u);
    MemPoolFree(a, "a.cpp", 2);
}

} // namespace
