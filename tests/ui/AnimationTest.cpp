// Key-frame sets and animations: fixed-point time steps, interpolation, the play rules.
#include "UiTestUtil.h"

#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIFixed.h"

#include <new>

namespace {

// Times, opacities and scales are fixed-point numbers with 4096 for 1.0, so time 4096 is one
// second. scaleX defaults to full size, which lets most tests give only time, x and opacity.
struct Key {
    int time;
    int x;
    int opacity;
    int scaleX = 4096;
};

// A set allocated from the pool (as the page loader makes them) with the given key frames.
YGUIAnimeSet* MakeSet(const std::string& name, const std::vector<Key>& keys, int capacity = 0)
{
    // Capacity 0 stands for "exactly as many as there are keys", so a set made that way is already
    // full. A set without keys needs an explicit capacity, because Initialize asserts that it is
    // not 0.
    YGUIAnimeSet* set = new (MemPoolMalloc(sizeof(YGUIAnimeSet), __FILE__, __LINE__))
        YGUIAnimeSet(capacity ? capacity : static_cast<int>(keys.size()));
    set->Initialize();
    set->SetName(name);
    for (const Key& k : keys) {
        YGUIAnimeFrame* f =
            new (MemPoolMalloc(sizeof(YGUIAnimeFrame), __FILE__, __LINE__)) YGUIAnimeFrame();
        f->time = k.time;
        f->x = k.x;
        f->opacity = k.opacity;
        f->scaleX = k.scaleX;
        EXPECT_EQ(set->AddKeyFrame(f), 1);
    }
    return set;
}

// Undoes MakeSet in reverse. The object was built by placement new in pool memory, so delete must
// not be used: Destroy first, then the destructor by hand, then the memory goes back to the pool.
void FreeSet(YGUIAnimeSet* set)
{
    set->Destroy();
    set->~YGUIAnimeSet();
    MemPoolFree(set, __FILE__, __LINE__);
}

// The capacity is the number of sets the animation can hold, and Initialize asserts that it is not
// 0. The animation starts empty; tests add sets themselves.
YGUIAnimation* MakeAnimation(int capacity)
{
    YGUIAnimation* a = new (MemPoolMalloc(sizeof(YGUIAnimation), __FILE__, __LINE__))
        YGUIAnimation(capacity);
    a->Initialize();
    return a;
}

// Same order as FreeSet. Sets that AddAnimeSet accepted are not freed separately by the tests;
// only a refused one is still the caller's.
void FreeAnimation(YGUIAnimation* a)
{
    a->Destroy();
    a->~YGUIAnimation();
    MemPoolFree(a, __FILE__, __LINE__);
}

} // namespace

TEST(UiFixedPoint, RealsFromPageFilesRoundHalfAwayFromZero)
{
    struct Case {
        float value;
        int fixed;
    } cases[] = {
        {0.5f, 2048}, {-0.25f, -1024}, {0.0001f, 0}, {1.0f, 4096}, {0.0f, 0},
        {-0.0001f, 0}, {0.00013f, 1},   // 0.53 rounds up
        {-0.00013f, -1}, {2.5f, 10240}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YGUIFixed::FromReal(c.value), c.fixed) << c.value;
}

TEST(UiFixedPoint, FrameTimesAndProducts)
{
    EXPECT_EQ(YGUIFixed::TicksFromSeconds(0.0001f), 0);    // 0.4096
    EXPECT_EQ(YGUIFixed::TicksFromSeconds(-0.0002f), -1);  // -0.8192
    EXPECT_EQ(YGUIFixed::TicksFromSeconds(0.5f), 2048);
    EXPECT_EQ(YGUIFixed::TicksFromSeconds(0.0333f), 136);  // 136.4
    // (a x b + 2048) >> 12 with an arithmetic shift: negative halves round toward +inf.
    EXPECT_EQ(YGUIFixed::Mul(100, 2048), 50);
    EXPECT_EQ(YGUIFixed::Mul(3, 2048), 2);      // 1.5 -> 2
    EXPECT_EQ(YGUIFixed::Mul(-3, 2048), -1);    // -1.5 -> -1
    EXPECT_EQ(YGUIFixed::Mul(-60, 2048), -30);
    // 40000 x 2000000000 >> 12 is about 19.5 billion, too large for an int, so the product needs a
    // wider type before it is clamped.
    EXPECT_EQ(YGUIFixed::Mul(40000, 2000000000), 2147483647);   // saturated, not wrapped
}

class UiAnimeSetTest : public PoolTest {};

TEST_F(UiAnimeSetTest, OpacityInterpolatesAndHoldsTheLastKeyFrame)
{
    YGUIAnimeSet* set = MakeSet("fade", {{0, 0, 0}, {4096, 100, 4096}});
    set->PlayAnime();
    EXPECT_EQ(set->GetState(), EAS_DoingAnime);
    // 0.5 s is 2048 ticks, half of the 4096-tick segment, so both fields stand half-way: opacity
    // 2048 and x 50.
    set->Update(0.5f);
    EXPECT_EQ(set->GetCurrentFrame().opacity, 2048);
    EXPECT_EQ(set->GetCurrentFrame().x, 50);
    set->Update(0.25f);
    EXPECT_EQ(set->GetCurrentFrame().opacity, 3072);
    // The third step reaches tick 4096, the last key frame. The set finishes and its clock returns
    // to 0, but the current frame keeps the last key frame's values.
    set->Update(0.25f);
    EXPECT_TRUE(set->IsAnimeFinished());
    EXPECT_EQ(set->GetCurrentFrame().opacity, 4096);
    EXPECT_EQ(set->GetCurrentFrame().x, 100);
    EXPECT_EQ(set->GetCurrentTime(), 0);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, BeforeTheFirstKeyFrameTheFrameIsTheFirstKeyFrame)
{
    YGUIAnimeSet* set = MakeSet("late", {{2048, 30, 1000}, {4096, 90, 4096}});
    set->PlayAnime();
    // The current frame is untouched until the first update.
    EXPECT_EQ(set->GetCurrentFrame().opacity, 4096);
    set->Update(0.25f);
    EXPECT_EQ(set->GetCurrentFrame().x, 30);
    EXPECT_EQ(set->GetCurrentFrame().opacity, 1000);
    // 0.25 s and 0.2 s are 1024 + 819 = 1843 ticks, still short of the first key frame at 2048, so
    // x holds at 30.
    set->Update(0.2f);
    EXPECT_EQ(set->GetCurrentFrame().x, 30);
    // 0.30 s adds 1229 ticks, making 3072. That is 1024 into a segment of 2048, so x is 30 + 60 /
    // 2 = 60.
    set->Update(0.30f);   // 0.75 s: half-way through the segment
    EXPECT_EQ(set->GetCurrentFrame().x, 60);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, SegmentSearchPassesOverKeyFramesOfTheSameTime)
{
    // At 0.75 s the segment runs from the second 2048 frame (x 200) to the 4096 one (x 300).
    YGUIAnimeSet* set = MakeSet("jump", {{0, 0, 4096}, {2048, 100, 4096}, {2048, 200, 4096},
                                         {4096, 300, 4096}});
    set->PlayAnime();
    set->Update(0.25f);
    EXPECT_EQ(set->GetCurrentFrame().x, 50);
    // Starting the segment from the first 2048 frame (x 100) would give 200 here; 250 shows that
    // the later of the two equal times is used.
    set->Update(0.5f);
    EXPECT_EQ(set->GetCurrentFrame().x, 250);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, TinyAndNegativeFrameTimes)
{
    // x rises by one per tick, so the current x reads back the clock directly.
    YGUIAnimeSet* set = MakeSet("t", {{0, 0, 4096}, {4096, 4096, 4096}});
    set->PlayAnime();
    // Each frame time is rounded to ticks on its own: 0.0001 s counts as 0 ticks. The later steps
    // add 2048 and -1, so the clock ends at 2047 and can run backwards.
    set->Update(0.0001f);
    EXPECT_EQ(set->GetCurrentTime(), 0);
    set->Update(0.5f);
    set->Update(-0.0002f);
    EXPECT_EQ(set->GetCurrentTime(), 2047);
    EXPECT_EQ(set->GetCurrentFrame().x, 2047);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, NegativeScalesInterpolateWithArithmeticShifts)
{
    YGUIAnimeSet* set = MakeSet("flip", {{0, 0, 4096, 4096}, {4096, 0, 4096, -4096}});
    set->PlayAnime();
    // 3072 of 4096 ticks: 4096 + (-8192 x 3072 >> 12) = 4096 - 6144 = -2048, a mirrored half size.
    set->Update(0.75f);
    EXPECT_EQ(set->GetCurrentFrame().scaleX, -2048);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, AdditionsBeyondTheCapacityAreRefused)
{
    YGUIAnimeSet* set = MakeSet("full", {{0, 0, 4096}});
    // This frame lives on the stack, not in the pool, so it may only be offered to a full set,
    // which must not keep it.
    YGUIAnimeFrame extra;
    EXPECT_EQ(set->AddKeyFrame(&extra), 0);
    EXPECT_EQ(set->GetKeyFrameCount(), 1);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, ASetWithoutKeyFramesKeepsItsRestFrame)
{
    // Capacity 2 gets past the assertion in Initialize while the set still holds no key frame. The
    // first update then ends the play at once.
    YGUIAnimeSet* set = MakeSet("empty", {}, 2);
    set->PlayAnime();
    set->Update(0.1f);
    EXPECT_TRUE(set->IsAnimeFinished());
    EXPECT_EQ(set->GetCurrentFrame().opacity, 4096);
    EXPECT_EQ(set->GetCurrentFrame().scaleX, 4096);
    FreeSet(set);
}

TEST_F(UiAnimeSetTest, ZeroCapacityIsAProgrammingError)
{
    // EXPECT_DEATH runs the block in a child process and matches only its stderr, hence
    // StdoutToStderr before the failing call.
    EXPECT_DEATH(
        {
            StdoutToStderr();
            YGUIAnimeSet set(0);
            set.Initialize();
        },
        "Assertion failed: mNumKeyFrame != 0");
    EXPECT_DEATH(
        {
            StdoutToStderr();
            YGUIAnimation animation(0);
            animation.Initialize();
        },
        "Assertion failed: mNumAnimeSet != 0");
}

TEST_F(UiAnimeSetTest, UpdatingAnIdleSetThroughTheSweepIsAProgrammingError)
{
    YGUIAnimeSet* set = MakeSet("idle", {{0, 0, 4096}});
    // PlayAnime was never called, so the state is not EAS_DoingAnime. The comma joins both calls
    // into one statement for the macro; the child dies, and the set in this process still has to
    // be freed.
    EXPECT_DEATH((StdoutToStderr(), set->CapculateSweepFrame(0.1f)),
                 "Assertion failed: mCurrentAnimeSetState == EAS_DoingAnime");
    FreeSet(set);
}

class UiAnimationTest : public PoolTest {};

TEST_F(UiAnimationTest, OneSetPlaysAtATime)
{
    YGUIAnimation* a = MakeAnimation(3);
    EXPECT_EQ(a->PlayAnime("in"), 0);   // no sets yet
    EXPECT_EQ(a->AddAnimeSet(MakeSet("in", {{0, 0, 0}, {4096, 0, 4096}})), 1);
    EXPECT_EQ(a->AddAnimeSet(MakeSet("loop", {{0, 0, 0}, {8192, 0, 4096}})), 1);
    // A second set of the same name is accepted. Its x of 7 sets it apart from the first, and it
    // fills the last of the three places.
    EXPECT_EQ(a->AddAnimeSet(MakeSet("in", {{0, 7, 0}, {4096, 7, 4096}})), 1);
    YGUIAnimeSet* extra = MakeSet("out", {{0, 0, 4096}});
    // A refused set is not taken over, so the test frees it itself.
    EXPECT_EQ(a->AddAnimeSet(extra), 0);
    FreeSet(extra);

    EXPECT_EQ(a->PlayAnime("nothing"), 0);
    EXPECT_TRUE(a->IsAnimeFinished());
    EXPECT_EQ(a->PlayAnime("IN"), 0);   // names are case-sensitive
    EXPECT_EQ(a->PlayAnime("loop"), 1);
    // The set exists, but a playing set is not interrupted: the caller must stop it or wait until
    // it has finished.
    EXPECT_EQ(a->PlayAnime("in"), 0);   // busy
    a->StopAnime();
    // Stopping leaves the set's last key frame as the current frame.
    EXPECT_EQ(a->GetCurrentFrame()->opacity, 4096);
    EXPECT_EQ(a->PlayAnime("in"), 1);
    EXPECT_EQ(a->GetCurrentAnimeSet(), a->GetAnimeSet(0));   // the first match wins
    EXPECT_TRUE(a->IsAnimationExist("loop"));
    EXPECT_FALSE(a->IsAnimationExist("out"));

    a->Update(0.5f);
    EXPECT_EQ(a->GetCurrentFrame()->opacity, 2048);
    a->Update(0.5f);
    EXPECT_TRUE(a->IsAnimeFinished());
    EXPECT_EQ(a->GetCurrentFrame()->opacity, 4096);
    FreeAnimation(a);
}

TEST_F(UiAnimationTest, AnAnimationWithoutSetsHasNoCurrentFrame)
{
    // With no sets the current set and frame are null, which callers must check for. Update and
    // StopAnime still work, and the animation counts as finished.
    YGUIAnimation* a = MakeAnimation(2);
    EXPECT_EQ(a->GetCurrentAnimeSet(), nullptr);
    EXPECT_EQ(a->GetCurrentFrame(), nullptr);
    a->Update(0.1f);
    a->StopAnime();
    EXPECT_TRUE(a->IsAnimeFinished());
    FreeAnimation(a);
}
