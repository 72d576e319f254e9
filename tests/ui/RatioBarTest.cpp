// The ratio bar: the drawn share of the progress picture and the slider's place.
#include "UiTestUtil.h"

#include "YGUI/RawImageRatioBar.h"
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUITypes.h"

#include <new>

// Drives a RawImageRatioBar against a RecordingLayer and checks its stored values and the blits it
// asks for. The fixture enters the title folder, creates the pool and adds a 200 x 30 owner image
// at (10, 200) to a grid; the bar takes its page position from that owner. Tests that load
// pictures set the paths, initialize, set the values, render and then destroy. The grid is
// destroyed before the pool is counted, because the owner lives in pool memory.
class UiRatioBarTest : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        owner = new (MemPoolMalloc(sizeof(YGUIImage), __FILE__, __LINE__)) YGUIImage(grid);
        owner->Initialize();
        owner->YGUIControl::SetPosition(10, 200);
        owner->YGUIControl::SetSize(200, 30);
        grid.AddFrame(owner);
    }
    void TearDown() override
    {
        grid.Destroy();
        PoolTest::TearDown();
    }
    // Constructed before SetUp runs and destroyed after TearDown, so the title folder is current
    // for the whole test and relative picture names can resolve there.
    WorkingDir cd{UiTitle()};
    YGUIGrid grid{nullptr};
    YGUIImage* owner = nullptr;
};

TEST_F(UiRatioBarTest, DrawsTheShareOfTheTotalAndCentresTheSlider)
{
    RawImageRatioBar bar(owner);
    bar.setProgressBarPath("bar_full");    // 200 x 8
    bar.setSliderImagePath("bar_knob");    // 12 x 12
    bar.initialize();
    ASSERT_NE(bar.getProgressBarImage(), nullptr);
    ASSERT_EQ(bar.getProgressBarImage()->GetWidth(), 200);
    // The total goes first because setCurVal limits its argument to it. Here 50 / 100 of 200
    // columns gives the 100 drawn below.
    bar.setTotalVal(100.0f);
    bar.setCurVal(50.0f);
    RecordingLayer layer;
    bar.render(layer, 0);
    ASSERT_EQ(layer.blits.size(), 2u);
    // The first 100 columns of the picture, at the owner's page position.
    EXPECT_EQ(layer.blits[0].x, 10);
    EXPECT_EQ(layer.blits[0].y, 200);
    EXPECT_EQ(layer.blits[0].width, 100);
    EXPECT_EQ(layer.blits[0].sourceWidth, 200);
    EXPECT_EQ(layer.Pixel(109, 200)[3], 255);
    // Column 110 is the first one past the share (10 + 100). Row 203 lies above the slider, which
    // starts at y 209, so the knob cannot colour this pixel.
    EXPECT_EQ(layer.Pixel(110, 203)[1], 0);
    // The slider: (10 + 100 - 6, 200 + 15 - 6).
    EXPECT_EQ(layer.blits[1].x, 104);
    EXPECT_EQ(layer.blits[1].y, 209);
    int x, y, a, b;
    bar.getSliderPos(x, y, a, b);
    EXPECT_EQ(std::vector<int>({x, y, a, b}), std::vector<int>({104, 209, 12, 12}));

    bar.setVisible(0);
    bar.render(layer, 0);
    EXPECT_EQ(layer.blits.size(), 2u);
    bar.destroy();
    EXPECT_EQ(bar.getProgressBarImage(), nullptr);
    EXPECT_EQ(bar.getSliderImage(), nullptr);
}

TEST_F(UiRatioBarTest, ValuesStayWithinTheTotal)
{
    RawImageRatioBar bar(owner);
    bar.setTotalVal(100.0f);
    struct Case {
        float set, stored;
    } cases[] = {{150.0f, 100.0f}, {-3.0f, 0.0f}, {0.0f, 0.0f}, {42.5f, 42.5f}, {100.0f, 100.0f}};
    for (const Case& c : cases) {
        bar.setCurVal(c.set);
        EXPECT_EQ(bar.getCurVal(), c.stored) << c.set;
    }
    // Relies on the last case above leaving the current value at the total of 100.
    EXPECT_TRUE(bar.isFull());
    bar.begin();
    EXPECT_EQ(bar.getCurVal(), 0.0f);
    EXPECT_FALSE(bar.isFull());
}

TEST_F(UiRatioBarTest, AnEmptyTotalDrawsAnEmptyBar)
{
    RawImageRatioBar bar(owner);
    bar.setProgressBarPath("bar_full");
    bar.setSliderImagePath("bar_knob");
    bar.initialize();
    bar.setTotalVal(0.0f);
    bar.setCurVal(0.0f);
    // With a total of 0 the share would be 0 / 0, so the bar has to settle on width 0 without that
    // division.
    EXPECT_EQ(bar.getDrawnWidth(), 0);
    RecordingLayer layer;
    bar.render(layer, 0);
    // Only the slider, at the start of the bar.
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].x, 10 - 6);
    bar.destroy();
}

TEST_F(UiRatioBarTest, WithoutASliderOnlyTheProgressPictureExists)
{
    RecordingLayer layer;
    RawImageRatioBar bar(owner);
    bar.setProgressBarPath("bar_full");
    // Taken after the layer exists and before initialize, so the later comparison covers just what
    // the bar itself takes and gives back.
    int before = MemPoolLiveCount();
    bar.initialize();
    EXPECT_EQ(bar.getSliderImage(), nullptr);
    bar.setTotalVal(10.0f);
    bar.setCurVal(10.0f);
    bar.render(layer, 0);
    ASSERT_EQ(layer.blits.size(), 1u);
    EXPECT_EQ(layer.blits[0].width, 200);
    int x, y, a, b;
    bar.getSliderPos(x, y, a, b);
    EXPECT_EQ(std::vector<int>({x, y, a, b}), std::vector<int>({0, 0, 0, 0}));
    bar.destroy();
    EXPECT_EQ(MemPoolLiveCount(), before);

    // A picture that is not there leaves the bar without pixels; nothing is drawn.
    RawImageRatioBar missing(owner);
    missing.setProgressBarPath("no_such_picture");
    missing.initialize();
    missing.setTotalVal(1.0f);
    missing.setCurVal(1.0f);
    missing.render(layer, 0);
    EXPECT_EQ(layer.blits.size(), 1u);
    missing.destroy();
}
