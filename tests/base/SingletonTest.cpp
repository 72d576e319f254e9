// Explicit singletons: created and destroyed only on request, fatal on misuse.
#include "Base/MemPool.h"
#include "Base/singleton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Plain {
    // Counts the objects alive, so a test can tell a constructor or destructor that ran from a
    // block that was merely allocated or freed.
    static int sLive;
    Plain() { ++sLive; }
    ~Plain() { --sLive; }
    int value = 7;
};
int Plain::sLive = 0;

struct Base {
    virtual ~Base() {}
};
// A singleton that names its Singleton as a base, with a virtual destructor.
struct Derived : Base, Singleton<Derived, Tag_Singleton_Manual> {
    // Static, because the object itself is gone by the time the test looks at the result.
    static bool sDestroyed;
    ~Derived() override { sDestroyed = true; }
};
bool Derived::sDestroyed = false;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override
    {
        // Singletons occupy pool blocks, so they must go before MemPoolDestroy, which stops on any
        // record left. sDestroy does nothing without an instance, so a test may have destroyed its
        // own already.
        Singleton<Plain>::sDestroy();
        Derived::sDestroy();
        MemPoolDestroy();
    }
};

TEST_F(SingletonTest, CreateConstructsInAPoolBlockRecordedAtItsFixedPlace)
{
    Plain* p = Singleton<Plain>::sCreate();
    EXPECT_EQ(&Singleton<Plain>::sInstance(), p);
    EXPECT_EQ(p->value, 7);
    EXPECT_EQ(Plain::sLive, 1);
    std::string place;
    ASSERT_TRUE(MemPoolFindRecord(p, &place));
    // The recorded place is the fixed one of the singleton header, not the caller's.
    EXPECT_EQ(place, "GeneralLibrary/Src/Base/singleton.h23");

    Singleton<Plain>::sDestroy();
    EXPECT_EQ(Plain::sLive, 0);
    EXPECT_EQ(MemPoolRecordCount(), 0u);
    Singleton<Plain>::sDestroy();   // without an instance: nothing
    EXPECT_FALSE(Singleton<Plain>::sExists());
}

TEST_F(SingletonTest, DestroyRunsTheDerivedDestructor)
{
    Derived::sCreate();
    Derived::sDestroy();
    EXPECT_TRUE(Derived::sDestroyed);
}

TEST_F(SingletonTest, SecondCreateIsAFatalAssertion)
{
    Singleton<Plain>::sCreate();
    // The second create dies in the child; the parent keeps its single instance, which TearDown
    // destroys.
    EXPECT_DEATH(Singleton<Plain>::sCreate(),
                 "GeneralLibrary/Src/Base/singleton.h:22: .*sCreate.*Plain.*false");
}

TEST_F(SingletonTest, InstanceAfterDestroyIsAFatalAssertion)
{
    Singleton<Plain>::sCreate();
    Singleton<Plain>::sDestroy();
    EXPECT_DEATH(Singleton<Plain>::sInstance(),
                 "GeneralLibrary/Src/Base/singleton.h:40: .*sInstance.*instance_");
}

} // namespace
