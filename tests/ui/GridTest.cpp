// The page grid: the animation queue and its reports, focus and its animations, input offers.
#include "UiTestUtil.h"

#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIImageButton.h"
#include "YGUI/YGUILabel.h"

#include <new>

namespace {

// Like the helper of the control tests, but with a name and a fixed size of 20 x 20. No position
// is set, so the controls of a test lie on top of each other.
template <class T>
T* Add(YGUIGrid& grid, const std::string& name, int id = -1)
{
    T* control = new (MemPoolMalloc(sizeof(T), __FILE__, __LINE__)) T(grid);
    control->Initialize();
    control->SetName(name);
    control->SetId(id);
    control->YGUIControl::SetSize(20, 20);
    grid.AddFrame(control);
    return control;
}

} // namespace

class UiGridTest : public PoolTest {
protected:
    void TearDown() override
    {
        // The controls are in pool memory and must be released before the base fixture finishes.
        grid.Destroy();
        PoolTest::TearDown();
    }
    // The names of the start reports in the order they arrived. The grid sends one per animation
    // it plays, not one per control.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> names;
        for (const auto& e : observer.Of(eNET_AnimeStart))
            names.push_back(e.name);
        return names;
    }
    // Must stay above the grid, which holds its address from construction on.
    RecordingObserver observer;
    YGUIGrid grid{&observer};
};

TEST_F(UiGridTest, QueuedAnimationsPlayOneAfterAnotherWhenAllHaveFinished)
{
    YGUIImage* a = Add<YGUIImage>(grid, "a");
    YGUIImage* b = Add<YGUIImage>(grid, "b");
    // "in" lasts 0.05 s on a and 0.1 s on b, so the grid has to wait for the slower control. b has
    // no "loop" and does not hold it up.
    a->SetAnimation(MakeAnimation({"in", "loop"}, 0.05f, AnimeKey()));
    b->SetAnimation(MakeAnimation({"in"}, 0.1f, AnimeKey()));
    grid.PlayDelayAnime("in");
    grid.PlayDelayAnime("loop");

    grid.Update(0.0f);   // frame 1: nothing plays, "in" starts
    EXPECT_EQ(Started(), (std::vector<std::string>{"in"}));
    EXPECT_EQ(grid.GetCurrentAnimation(), "in");
    EXPECT_FALSE(grid.IsAnimeFinished());
    grid.Update(0.06f);  // a has finished "in", b has not
    EXPECT_EQ(Started().size(), 1u);
    // The clock of b reaches 0.12 s and passes its 0.1 s. The grid looks at its queue before it
    // updates the controls, so "loop" can start in the next frame at the earliest.
    grid.Update(0.06f);  // b finishes during this frame's control updates
    EXPECT_TRUE(grid.IsAnimeFinished());
    EXPECT_EQ(Started().size(), 1u);
    grid.Update(0.0f);   // the first frame after "in": "loop" starts
    EXPECT_EQ(Started(), (std::vector<std::string>{"in", "loop"}));
    EXPECT_TRUE(grid.GetAnimationQueue().empty());

    // The finished report names the animation that ended, then repeats empty while idle.
    std::vector<RecordingObserver::Event> finished = observer.Of(eNET_AnimeFinished);
    // One report came from the first frame, when nothing had played yet, hence the empty name; the
    // other from the frame that started "loop".
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].name, "");
    EXPECT_EQ(finished[1].name, "in");
    // This frame only finishes "loop". The next one reports it by name, and the one after reports
    // an empty name again.
    grid.Update(0.1f);
    grid.Update(0.0f);
    grid.Update(0.0f);
    finished = observer.Of(eNET_AnimeFinished);
    ASSERT_EQ(finished.size(), 4u);
    EXPECT_EQ(finished[2].name, "loop");
    EXPECT_EQ(finished[3].name, "");
}

TEST_F(UiGridTest, PlayingReachesEveryAnimatableControlAndReportsOnce)
{
    YGUIImage* a = Add<YGUIImage>(grid, "a");
    YGUIImage* b = Add<YGUIImage>(grid, "b");
    a->SetAnimation(MakeAnimation({"out"}, 1.0f, AnimeKey()));
    b->SetAnimation(MakeAnimation({"out"}, 1.0f, AnimeKey()));
    // A control that is not animatable is passed over, so b stays finished although it has a set
    // named "out".
    b->SetAnimatable(0);
    grid.PlayAnime("out");
    EXPECT_EQ(Started(), (std::vector<std::string>{"out"}));
    EXPECT_FALSE(a->IsAnimeFinished());
    EXPECT_TRUE(b->IsAnimeFinished());
    grid.PlayAnime("none");   // no set of that name: still reported
    EXPECT_EQ(Started().size(), 2u);
    EXPECT_EQ(grid.GetCurrentAnimation(), "none");
    EXPECT_TRUE(grid.IsAnimationExist("out"));
    EXPECT_FALSE(grid.IsAnimationExist("none"));
    grid.StopCurAnimation();
    EXPECT_TRUE(grid.IsAnimeFinished());
    // Switched off for the whole grid, so a does not start either, although it is still animatable
    // itself.
    grid.SetAnimeAble(0);
    grid.PlayAnime("out");
    EXPECT_TRUE(grid.IsAnimeFinished());
}

TEST_F(UiGridTest, FocusRequestsAndTheirReports)
{
    YGUIImage* image = Add<YGUIImage>(grid, "image", 1);
    YGUIImageButton* one = Add<YGUIImageButton>(grid, "one", 2);
    YGUIImageButton* two = Add<YGUIImageButton>(grid, "two", 3);

    grid.RequestFocus(image);   // not focusable: nothing
    EXPECT_EQ(grid.GetFocusedControl(), nullptr);
    EXPECT_TRUE(observer.events.empty());

    grid.RequestFocus(one);
    grid.RequestFocus(one);     // already focused: nothing
    // Moving the focus straight from one control to another reports the loss by the old one before
    // the gain by the new one. Observers may rely on that order.
    grid.RequestFocus(two);
    grid.RequestFocus(nullptr);
    std::vector<std::pair<int, void*>> reports;
    for (const auto& e : observer.events)
        reports.push_back({e.type, e.p1});
    EXPECT_EQ(reports, (std::vector<std::pair<int, void*>>{
                           {eNET_FocusGained, one}, {eNET_FocusLost, one},
                           {eNET_FocusGained, two}, {eNET_FocusLost, two}}));
    EXPECT_EQ(grid.GetFocusedControl(), nullptr);
    EXPECT_FALSE(one->IsFocused());
    EXPECT_FALSE(two->IsFocused());
    grid.RequestFocus(nullptr);   // nothing to clear
    EXPECT_EQ(observer.events.size(), 4u);
}

TEST_F(UiGridTest, FocusAnimationsWaitUntilEverythingHasFinished)
{
    YGUIImageButton* one = Add<YGUIImageButton>(grid, "one", 1);
    YGUIImageButton* two = Add<YGUIImageButton>(grid, "two", 2);
    one->SetFocusAnimation("glow");
    one->SetFocusOffAnimation("dim");
    one->SetAnimation(MakeAnimation({"glow", "dim"}, 0.05f, AnimeKey()));
    two->SetAnimation(MakeAnimation({"in"}, 0.1f, AnimeKey()));
    grid.PlayAnime("in");
    // The focus itself moves at once; only its animation is queued, because "in" is still playing
    // on two.
    grid.RequestFocus(one);
    EXPECT_EQ(grid.GetAnimationQueue(), (std::list<std::string>{"glow"}));
    grid.Update(0.05f);
    EXPECT_EQ(grid.GetCurrentAnimation(), "in");   // "in" still plays on two
    // Together 0.11 s, past the 0.1 s of "in". As with any queued animation, "glow" starts one
    // frame after the end.
    grid.Update(0.06f);
    grid.Update(0.0f);
    EXPECT_EQ(grid.GetCurrentAnimation(), "glow");
    EXPECT_FALSE(one->IsAnimeFinished());

    grid.RequestFocus(two);   // one's focus-off name, then two's (empty) focus name
    // "glow" left the queue when it started. A control without a focus animation still adds an
    // entry, the empty name.
    EXPECT_EQ(grid.GetAnimationQueue(), (std::list<std::string>{"dim", ""}));
    // With the function disabled a change of focus adds nothing, but entries already waiting are
    // kept.
    grid.DisableFuntion(eFT_FocusAnimation);
    grid.RequestFocus(one);
    EXPECT_EQ(grid.GetAnimationQueue().size(), 2u);
}

TEST_F(UiGridTest, FocusByIdSkipsInvisibleControls)
{
    YGUIImageButton* one = Add<YGUIImageButton>(grid, "one", 1);
    YGUIImageButton* hidden = Add<YGUIImageButton>(grid, "hidden", 5);
    YGUIImageButton* twin = Add<YGUIImageButton>(grid, "twin", 1);
    hidden->SetVisible(0);
    // The control with id 5 exists but is invisible, so the request has no effect.
    grid.FocusOnControlById(5);
    EXPECT_EQ(grid.GetFocusedControl(), nullptr);
    grid.FocusOnControlById(1);
    EXPECT_EQ(grid.GetFocusedControl(), one);   // the first with that id
    grid.FocusOnControlById(1);
    EXPECT_EQ(grid.GetFocusedControl(), one);
    (void)twin;
}

TEST_F(UiGridTest, MessagesNoControlTakesAreStillDealtWith)
{
    YGUIImageButton* one = Add<YGUIImageButton>(grid, "one", 1);
    grid.RequestFocus(one);
    // A pen down at (300, 200), well away from the 20 x 20 button.
    YGUIMessage far;
    far.type = eYGUIMsg_PenDown;
    far.x = 300;
    far.y = 200;
    // The grid answers 1 although no control took the message, so the result alone does not mean
    // that something was hit; the handled control, null here, tells that.
    EXPECT_EQ(grid.DealMessage(far), 1);
    EXPECT_EQ(grid.GetFocusedControl(), one);   // losing the focus is off by default
    grid.EnableFuntion(eFT_LoseFocus);
    EXPECT_EQ(grid.DealMessage(far), 1);
    EXPECT_EQ(grid.GetFocusedControl(), nullptr);
    EXPECT_EQ(observer.Of(eNET_FocusLost).size(), 1u);
    EXPECT_EQ(grid.GetHandledControl(), nullptr);
}

TEST_F(UiGridTest, LookupsByNameAndIndex)
{
    Add<YGUIImage>(grid, "same");
    YGUILabel* label = Add<YGUILabel>(grid, "label");
    Add<YGUIImageButton>(grid, "same");
    // Two controls are called "same", and the one added first is found. Names are case-sensitive,
    // and labels can be looked up like other controls.
    EXPECT_EQ(grid.GetControlByName("same"), grid.GetControl(0));
    EXPECT_EQ(grid.GetControlByName("label"), label);
    EXPECT_EQ(grid.GetControlByName("Same"), nullptr);
    // Valid indexes run from 0 to GetControlNum() - 1, here 0 to 2; outside that range the result
    // is null.
    EXPECT_EQ(grid.GetControl(3), nullptr);
    EXPECT_EQ(grid.GetControl(-1), nullptr);
    EXPECT_EQ(grid.GetControlNum(), 3);
}
