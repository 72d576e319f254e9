// The scroll animation: key frames become a dense 60 fps list, handed out one per tick.
#include "ScrollAnimation.h"

#include <gtest/gtest.h>

namespace {

// Checks ScrollAnimation from outside: each test adds key frames, calls startAnim to have the gaps
// filled, then inspects frames() or pulls frames with doAnim until it returns null. Drain does
// that pulling and copies each frame, so results can be compared after playback or a restart. Its
// call limit matters because a zero tick can repeat one frame indefinitely; the limit then ends
// the loop with a wrong count instead of a hang.
std::vector<FrameStruct> Drain(ScrollAnimation& anim, float dt, int maxCalls = 1000)
{
    std::vector<FrameStruct> out;
    for (int i = 0; i < maxCalls; ++i) {
        FrameStruct* f = anim.doAnim(dt);
        if (!f)
            break;
        out.push_back(*f);
    }
    return out;
}

struct SegmentCase {
    float duration;
    int inBetween;   // frames added between the two key frames at 60 fps
};

// Expected counts follow duration times 60, minus two, never below zero: 0.05 s is 3 steps and
// gives 1 frame, 0.5 s is 30 steps and gives 28, while one or two steps give none.
class ScrollSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(ScrollSegment, AddsStepsMinusTwoInBetweenFrames)
{
    const SegmentCase& c = GetParam();
    ScrollAnimation anim;
    anim.setFps(60);
    anim.addFrame(FrameStruct{0.0f, 1.0f, 0, 0});
    anim.addFrame(FrameStruct{c.duration, 1.0f, 300, 0});
    anim.startAnim();
    EXPECT_EQ((int)anim.frames().size(), 2 + c.inBetween);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScrollSegment,
                         ::testing::Values(SegmentCase{0.0f, 0}, SegmentCase{1.0f / 60, 0},
                                           SegmentCase{1.0f / 30, 0}, SegmentCase{0.05f, 1},
                                           SegmentCase{0.5f, 28}));

TEST(ScrollAnimation, InBetweenFramesLieAtFractionsOfTheSegment)
{
    ScrollAnimation anim;
    anim.addFrame(FrameStruct{0.0f, 1.0f, 0, 0});
    anim.addFrame(FrameStruct{0.05f, 1.0f, 30, 0});   // steps 3: one frame at a third
    anim.startAnim();
    // No setFps call here, so the count also depends on the default rate giving three steps.
    // ASSERT guards the indexing below.
    ASSERT_EQ(anim.frames().size(), 3u);
    const FrameStruct& mid = anim.frames()[1];
    EXPECT_NEAR(mid.time, 0.05f / 3, 1e-6);
    EXPECT_EQ(mid.x, 10);
    EXPECT_EQ(anim.frames()[2].x, 30);
}

TEST(ScrollAnimation, ZeroLengthSlideHandsOutKeyFramesOnePerCall)
{
    ScrollAnimation anim;
    for (int x : {0, -5, 2, 0})
        anim.addFrame(FrameStruct{0.0f, 1.0f, x, 0});
    anim.startAnim();
    // All four key frames are due at time 0, yet each call may hand out only one. Drain's fifth
    // call gets the null that ends playback.
    std::vector<FrameStruct> got = Drain(anim, 0.0f);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(anim.doAnim(0.0f), nullptr);   // over: not playing any more
    EXPECT_FALSE(anim.isPlaying());
}

TEST(ScrollAnimation, ZeroTickRepeatsTheFirstFrameUntilTimePasses)
{
    ScrollAnimation anim;
    anim.addFrame(FrameStruct{0.0f, 1.0f, 7, 0});
    anim.addFrame(FrameStruct{1.0f, 1.0f, 67, 0});
    anim.startAnim();
    FrameStruct* first = anim.doAnim(0.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 7);
    // The next frame lies later than time 0, so zero ticks must neither advance nor end the
    // animation.
    for (int i = 0; i < 3; ++i) {
        FrameStruct* again = anim.doAnim(0.0f);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->x, 7);
    }
}

TEST(ScrollAnimation, SlowTicksNeverSkipFrames)
{
    ScrollAnimation anim;
    anim.addFrame(FrameStruct{0.0f, 1.0f, 0, 0});
    anim.addFrame(FrameStruct{0.5f, 1.0f, 100, 0});
    anim.startAnim();
    size_t count = anim.frames().size();
    // One 10 s tick already passes the 0.5 s end, but every frame must still come out, in time
    // order.
    std::vector<FrameStruct> got = Drain(anim, 10.0f);
    EXPECT_EQ(got.size(), count);
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_GE(got[i].time, got[i - 1].time);
}

TEST(ScrollAnimation, NotStartedGivesNothing)
{
    ScrollAnimation anim;
    anim.addFrame(FrameStruct{0.0f, 1.0f, 0, 0});
    EXPECT_EQ(anim.doAnim(0.1f), nullptr);
}

TEST(ScrollAnimation, RestartPlaysTheSameFramesAgain)
{
    ScrollAnimation anim;
    anim.addFrame(FrameStruct{0.0f, 1.0f, 0, 0});
    anim.addFrame(FrameStruct{0.1f, 1.0f, 50, 0});
    anim.startAnim();
    std::vector<FrameStruct> once = Drain(anim, 1.0f);
    anim.startAnim();
    std::vector<FrameStruct> twice = Drain(anim, 1.0f);
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(once[i].x, twice[i].x);
}

// The grid's bounce at the last page: offsets 0, 58, 51 and 53 at 0, 0.55 t, 0.77 t and t.
TEST(ScrollAnimation, BounceKeyFramesOfTheGrid)
{
    // About 0.375 s, which puts the middle key frames near 0.206 s and 0.289 s.
    const float t = 320 / 853.33f;
    ScrollAnimation anim;
    anim.addFrame(FrameStruct{0.0f, 1.0f, 0, 0});
    anim.addFrame(FrameStruct{0.55f * t, 1.0f, 58, 0});
    anim.addFrame(FrameStruct{0.77f * t, 1.0f, 51, 0});
    anim.addFrame(FrameStruct{t, 1.0f, 53, 0});
    anim.startAnim();
    std::vector<FrameStruct> got = Drain(anim, 1.0f / 60);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().x, 0);
    EXPECT_EQ(got.back().x, 53);
    int peak = 0;
    for (const FrameStruct& f : got)
        peak = std::max(peak, f.x);
    // Fails both when the 58 key frame is lost and when an in-between frame overshoots it.
    EXPECT_EQ(peak, 58);
}

} // namespace
