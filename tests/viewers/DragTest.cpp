// How the viewers judge a released drag and lay out a scroll's key frames.
#include "StateTree/ViewerSupport.h"
#include "ScrollAnimation.h"

#include <gtest/gtest.h>

namespace {

// Checks how a released drag is judged and how a scroll then runs. Each row of kReleases goes
// through MeasureDrag, whose result JudgeDrag weighs with the neighbours' edges and a key speed of
// 750. The second test checks ScrollTarget and ScrollSeconds by themselves, then steps a
// ScrollAnimation at 60 frames a second until it yields no frame.
struct ReleaseCase {
    const char* what;
    int startX, x, ms;
    bool hasNext, hasPrevious;
    int nextX, prevRight;
    int kind;
    bool overshoot;
    bool flickSpeed;   // the move takes the flick's speed rather than the key speed
    bool hitLimit;
};

// The inputs of rows two and three differ only in time: 20 pixels in 20 ms move on, in 500 ms they
// slide back. Overshoot is expected just where the picture then travels right, as after a leftward
// drag that slides back.
const ReleaseCase kReleases[] = {
    {"next edge far enough on", 200, 150, 500, true, true, 240, -400, viewer::eScroll_Next, false, false, false},
    {"short fast flick to next", 200, 180, 20, true, true, 300, -400, viewer::eScroll_Next, false, true, false},
    {"slow short drag slides back", 200, 180, 500, true, true, 300, -400, viewer::eScroll_Rest, true, false, false},
    {"previous edge far enough on", 100, 150, 500, true, true, 400, 80, viewer::eScroll_Previous, true, false, false},
    {"fast flick to previous", 100, 120, 20, true, true, 400, 20, viewer::eScroll_Previous, true, true, false},
    {"no next: limit and back", 200, 100, 20, false, true, 400, -400, viewer::eScroll_Rest, true, false, true},
    {"no previous: limit and back", 100, 200, 20, true, false, 400, 400, viewer::eScroll_Rest, false, false, true},
    {"no movement: back, no limit", 150, 150, 0, false, false, 400, -400, viewer::eScroll_Rest, false, false, false},
};

TEST(ViewerDrag, ReleaseGoesToTheNeighbourOnlyWhenFarOrFastEnough)
{
    viewer::DragState rules;
    for (const ReleaseCase& c : kReleases) {
        const viewer::DragMeasure drag = viewer::MeasureDrag(c.startX, c.x, 1000, 1000 + c.ms);
        // The last row lasts 0 ms, so this holds MeasureDrag to a floor of 1, which keeps a
        // division by the time possible.
        EXPECT_GE(drag.ms, 1) << c.what;
        const viewer::DragOutcome out =
            viewer::JudgeDrag(drag, rules, 750.0f, 320, c.hasNext, c.nextX, c.hasPrevious, c.prevRight);
        EXPECT_EQ(out.kind, c.kind) << c.what;
        EXPECT_EQ(out.overshoot, c.overshoot) << c.what;
        EXPECT_FLOAT_EQ(out.speed, c.flickSpeed ? drag.speed : 750.0f) << c.what;
        EXPECT_EQ(out.hitLimit, c.hitLimit) << c.what;
    }
}

TEST(ViewerDrag, ScrollPassesItsTargetAndSettlesOnIt)
{
    EXPECT_EQ(viewer::ScrollTarget(viewer::eScroll_BounceFirst, 320, -320, 53), -53);
    EXPECT_EQ(viewer::ScrollTarget(viewer::eScroll_Rest, 320, -320, 53), 0);
    // A slide back covers the drag's offset, a move the item's width.
    EXPECT_FLOAT_EQ(viewer::ScrollSeconds(viewer::eScroll_Rest, -75, 320, 750.0f), 0.1f);
    // 320 / 640 gives 0.5 s and the -75 plays no part, while the slide back above took 75 / 750.
    EXPECT_FLOAT_EQ(viewer::ScrollSeconds(viewer::eScroll_Next, -75, 320, 640.0f), 0.5f);

    ScrollAnimation anim;
    viewer::StartScrollFrames(anim, 0, 100, 0.5f, true);
    int first = 0, last = 0, highest = -1000;
    bool any = false;
    while (FrameStruct* f = anim.doAnim(1.0f / 60.0f)) {
        if (!any)
            first = f->x;
        any = true;
        last = f->x;
        highest = f->x > highest ? f->x : highest;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(first, 0);
    // The overshoot carries the scroll 5 past its target of 100 before it settles.
    EXPECT_EQ(highest, 105);
    EXPECT_EQ(last, 100);
}

} // namespace
