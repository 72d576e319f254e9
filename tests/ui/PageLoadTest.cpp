// Page files: attribute defaults, skipped elements, animations, and malformed pages.
#include "UiTestUtil.h"

#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIGrid.h"
#include "YGUI/YGUIImage.h"
#include "YGUI/YGUIImageButton.h"
#include "YGUI/YGUILabel.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <stdexcept>

// Loads page files into a grid and checks either the controls and animations that come out or the
// way a malformed page is turned down. The fixture owns one grid, which each test fills by
// LoadFromXml and which must be destroyed before the memory pool goes. Good pages are read by
// plain tests; malformed ones are rows of a table, each naming a file, the expected outcome and a
// text to look for. Malformed pages that still load are also checked further or run for a few
// frames.
class UiPageLoadTest : public PoolTest {
protected:
    void TearDown() override
    {
        // The grid is a member and outlives TearDown, so what it took from the pool has to be
        // given back here, before the base class takes the pool down.
        grid.Destroy();
        PoolTest::TearDown();
    }
    static std::string Page(const std::string& name) { return UiFixtures() + "/pages/" + name; }
    static std::string Bad(const std::string& name) { return UiFixtures() + "/bad/" + name; }
    template <class T>
    T* Get(const std::string& name)
    {
        // A control of another type gives null just like a missing name, so the call checks the
        // type as well.
        T* control = dynamic_cast<T*>(grid.GetControlByName(name));
        // EXPECT is used because a fatal assertion can't stand in a function that returns a value.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    WorkingDir cd{UiTitle()};   // pictures are found under res/UI/UITexture/
    YGUIGrid grid{nullptr};
};

TEST_F(UiPageLoadTest, AttributesTakeTheirDefaults)
{
    // Sets a size that is not zero, so the 0 x 0 below must come from loading the page and can't
    // be a leftover of the start value.
    grid.SetSize(320, 240);
    grid.LoadFromXml(Page("defaults.xml"));
    // A root without Width and Height gives a page of 0 x 0.
    EXPECT_EQ(grid.GetWidth(), 0);
    EXPECT_EQ(grid.GetHeight(), 0);
    EXPECT_EQ(grid.GetPositionX(), 0);
    EXPECT_EQ(grid.GetPageAnimation(), nullptr);
    // TextButton and unknown elements create nothing.
    ASSERT_EQ(grid.GetControlNum(), 11);

    YGUIImage* plain = Get<YGUIImage>("plain");
    EXPECT_EQ(plain->GetId(), -1);
    const NavigateIdDesc& none = plain->GetNavigation();
    // Comparing all values as one vector prints them together when one is wrong.
    EXPECT_EQ(std::vector<int>({none.up, none.down, none.left, none.right}),
              std::vector<int>({-1, -1, -1, -1}));
    EXPECT_EQ(std::vector<int>({plain->GetPositionX(), plain->GetPositionY(), plain->GetWidth(),
                                plain->GetHeight()}),
              std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(plain->GetAnimation(), nullptr);
    EXPECT_FALSE(plain->GetImage().HasPixels());
    EXPECT_EQ(plain->GetControlType(), 0);
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_FALSE(plain->IsFocusable());

    YGUIImage* title = Get<YGUIImage>("title");
    EXPECT_EQ(title->GetId(), 3);
    const NavigateIdDesc& nav = title->GetNavigation();
    EXPECT_EQ(std::vector<int>({nav.up, nav.down, nav.left, nav.right}),
              std::vector<int>({1, 2, 4, 5}));
    EXPECT_EQ(std::vector<int>({title->GetPositionX(), title->GetPositionY(), title->GetWidth(),
                                title->GetHeight()}),
              std::vector<int>({10, 20, 100, 40}));
    EXPECT_EQ(title->GetRole(), 7);
    EXPECT_EQ(title->GetImage().GetWidth(), 64);   // "title.png" is found as title.tga
    EXPECT_FALSE(title->IsImageEmpty());
    EXPECT_EQ(Get<YGUIImage>("norole")->GetRole(), 0);

    YGUIImageButton* ok = Get<YGUIImageButton>("ok");
    EXPECT_EQ(ok->GetControlType(), 1);
    EXPECT_EQ(ok->GetFocusAnimation(), "glow");
    EXPECT_EQ(ok->GetFocusOffAnimation(), "dim");
    EXPECT_TRUE(ok->GetNormalImage().HasPixels());
    EXPECT_TRUE(ok->GetPressedImage().HasPixels());
    // Only the normal and pressed pictures are there; the two other looks stay empty and the
    // button can take the focus all the same.
    EXPECT_FALSE(ok->GetFocusImage().HasPixels());
    EXPECT_FALSE(ok->GetDisableImage().HasPixels());
    EXPECT_TRUE(ok->IsFocusable());
    YGUIImageButton* looks = Get<YGUIImageButton>("looks");
    EXPECT_TRUE(looks->GetFocusImage().HasPixels());
    EXPECT_TRUE(looks->GetDisableImage().HasPixels());
    EXPECT_EQ(looks->GetFocusAnimation(), "");

    YGUILabel* time = Get<YGUILabel>("time");
    EXPECT_EQ(time->GetText(), "0:00");
    EXPECT_EQ(time->GetControlType(), 2);
    EXPECT_EQ(Get<YGUILabel>("empty")->GetText(), "");

    // Without AnimSetNum, or without children, an element has no animation.
    EXPECT_EQ(Get<YGUIImage>("nonum")->GetAnimation(), nullptr);
    EXPECT_EQ(Get<YGUIImage>("nochild")->GetAnimation(), nullptr);
    // Names are compared exactly: "Plain" is the last control, "plain" the first.
    EXPECT_EQ(grid.GetControlByName("Plain"), grid.GetControl(10));
}

TEST_F(UiPageLoadTest, KeyFramesAreReadInFixedPoint)
{
    grid.LoadFromXml(Page("defaults.xml"));
    YGUIAnimation* animation = Get<YGUIImage>("anim")->GetAnimation();
    ASSERT_NE(animation, nullptr);
    // AnimSetNum 1 keeps only the first of two sets; KeyFrameNum 3 the first three frames.
    ASSERT_EQ(animation->GetAnimeSetCount(), 1);
    YGUIAnimeSet* in = animation->GetAnimeSet(0);
    EXPECT_EQ(in->GetName(), "in");
    ASSERT_EQ(in->GetKeyFrameCount(), 3);

    // Angle, time, scale and opacity are fixed point with 4096 for 1, while position and size stay
    // whole numbers. So 368640 is an angle of 90, 6144 is 1.5 s, a scale of -1024 is -0.25 and an
    // opacity of 2048 is a half. Time 0.0001 would be 0.41 ticks and is cut to 0.
    struct Expected {
        int x, y, width, height, angle, time, scaleX, scaleY, opacity;
    } frames[] = {
        {0, 0, 50, 60, 0, 0, -1024, 4096, 2048},
        {4, -5, 50, 60, 368640, 0, 4096, 4096, 4096},   // Time 0.0001 is 0
        {0, 0, 50, 60, 0, 6144, 4096, 8192, 0},         // Opacity "abc" reads as 0
    };
    for (int i = 0; i < 3; ++i) {
        const YGUIAnimeFrame* f = in->GetKeyFrame(i);
        const Expected& e = frames[i];
        EXPECT_EQ(std::vector<int>({f->x, f->y, f->width, f->height, f->angle, f->time,
                                    f->scaleX, f->scaleY, f->opacity}),
                  std::vector<int>({e.x, e.y, e.width, e.height, e.angle, e.time, e.scaleX,
                                    e.scaleY, e.opacity}))
            << "key frame " << i;
    }
}

TEST_F(UiPageLoadTest, ThePageAnimationDrivesThePageScaleOnly)
{
    grid.LoadFromXml(Page("pagescale.xml"));
    ASSERT_NE(grid.GetPageAnimation(), nullptr);
    YGUIControl* box = grid.GetControlByName("box");
    grid.PlayAnime("in");
    // An update of no time puts the first key frame into effect without moving on from it.
    grid.Update(0.0f);
    EXPECT_EQ(grid.GetScaleX(), 2048);
    EXPECT_EQ(grid.GetScaleY(), 2048);
    // At half scale the distance to the centre is halved: the box's own x of 100 lies 60 left of
    // 160, so it is drawn at 160 - 30 = 130. Its width of 40 becomes 20 in the same way.
    EXPECT_EQ(box->GetRenderLeft(), 130);   // scaled about (160, 120); the x of 99 is unused
    EXPECT_EQ(box->GetRenderTop(), 110);
    EXPECT_EQ(box->GetRenderWidth(), 20);
    grid.Update(0.5f);
    // Halfway through the second the scale is midway between 2048 and 4096.
    EXPECT_EQ(grid.GetScaleX(), 3072);
    grid.Update(0.5f);
    EXPECT_EQ(grid.GetScaleX(), 4096);
    // At full scale the box is back at its own x.
    EXPECT_EQ(box->GetRenderLeft(), 100);
}

// How message is compared depends on the outcome: it must begin the exception text for Throws,
// equal it for ParseError, match the death output as a pattern for Dies, and appear somewhere in
// the printed lines for Loads. Only Loads uses check, which may be empty.
struct BadPage {
    const char* file;
    enum { Throws, ParseError, Dies, Loads } outcome;
    const char* message;   // in the exception, the death output or the printed lines
    std::function<void(YGUIGrid&)> check;
};

// The test framework finds this function through the namespace of BadPage, so both must stay in
// the same one. Without it a failing row would be shown as raw bytes.
void PrintTo(const BadPage& page, std::ostream* os)
{
    *os << page.file;
}

// WithParamInterface adds the parameter alone; the fixture already brings the framework's test
// class, and a second copy of it would clash.
class UiMalformedPageTest : public UiPageLoadTest, public ::testing::WithParamInterface<BadPage> {};

TEST_P(UiMalformedPageTest, FailsTheWayItShould)
{
    const BadPage& c = GetParam();
    const std::string path = Bad(c.file);
    switch (c.outcome) {
    case BadPage::Throws:
        try {
            grid.LoadFromXml(path);
            ADD_FAILURE() << "no exception";
        } catch (const rapidxml::parse_error& e) {
            // A parser error is not a runtime_error, so it needs its own clause to be reported as
            // the wrong kind of failure with its text.
            ADD_FAILURE() << "parser error " << e.what();
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // A position of 0 means the text starts with the message; the path may stand anywhere
            // in it.
            EXPECT_EQ(what.find(c.message), 0u) << what;
            EXPECT_NE(what.find(path), std::string::npos) << what;
        }
        break;
    case BadPage::ParseError:
        try {
            grid.LoadFromXml(path);
            ADD_FAILURE() << "no exception";
        } catch (const rapidxml::parse_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        break;
    case BadPage::Dies:
        // The load runs in a child process, so the grid here stays empty and TearDown works as
        // usual.
        EXPECT_DEATH((StdoutToStderr(), grid.LoadFromXml(path)), c.message);
        break;
    case BadPage::Loads: {
        // Capturing has to start before the load, since the lines are printed while the page is
        // read.
        testing::internal::CaptureStdout();
        grid.LoadFromXml(path);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        if (c.check)
            c.check(grid);
        break;
    }
    }
}

namespace {

void NoAnimationOn(YGUIGrid& grid, const char* name)
{
    // A fatal failure leaves only this helper, which is enough to keep the next line from using a
    // null control.
    ASSERT_NE(grid.GetControlByName(name), nullptr) << name;
    EXPECT_EQ(grid.GetControlByName(name)->GetAnimation(), nullptr) << name;
}

// Runs a few frames of a loaded page: update, play, input and drawing must stay defined.
void Exercise(YGUIGrid& grid)
{
    RecordingLayer layer;
    grid.PlayAnime("in");
    // Pen up and pen down take turns, starting with up, so the page also meets a release that had
    // no press. The orientations run 0, 1, 2, 3, 0. Nothing is asserted: getting through the five
    // frames is the test.
    for (int i = 0; i < 5; ++i) {
        grid.Update(0.0333f);
        YGUIMessage m;
        m.type = i % 2 ? eYGUIMsg_PenDown : eYGUIMsg_PenUp;
        m.x = 10;
        m.y = 10;
        grid.DealMessage(m);
        grid.Render(layer, static_cast<EOrientationStatus>(i % 4));
    }
}

} // namespace

// A KeyFrameNum that is zero, missing or negative ends at the same assertion, whereas a count with
// no matching elements is only reported and the page still loads.
INSTANTIATE_TEST_SUITE_P(
    UiBadPages, UiMalformedPageTest,
    ::testing::Values(
        BadPage{"no_such_page.xml", BadPage::Throws, "cannot open file ", nullptr},
        BadPage{"empty_file.xml", BadPage::Throws, "page file ", nullptr},
        BadPage{"unclosed_element.xml", BadPage::ParseError, "expected >", nullptr},
        BadPage{"unclosed_root.xml", BadPage::ParseError, "unexpected end of data", nullptr},
        BadPage{"not_xml.xml", BadPage::ParseError, "expected <", nullptr},
        BadPage{"zero_keyframenum.xml", BadPage::Dies, "NumKeyFrame != 0", nullptr},
        BadPage{"missing_keyframenum.xml", BadPage::Dies, "NumKeyFrame != 0", nullptr},
        BadPage{"negative_keyframenum.xml", BadPage::Dies, "NumKeyFrame != 0", nullptr},
        BadPage{"oversized_image.xml", BadPage::Dies,
                "MemPoolMalloc out of pool memory: 64000000 bytes at "
                "GeneralLibrary/Src/YGUI/YGUITypes",
                nullptr},
        BadPage{"sets_declared_none_present.xml", BadPage::Loads,
                "sets_declared_none_present.xml: Image \"a\" declares 2 animation sets but has "
                "none; no animation",
                [](YGUIGrid& g) {
                    NoAnimationOn(g, "a");
                    // Losing its animation does not cost the control its place, and the rest of
                    // the page is loaded too.
                    EXPECT_EQ(g.GetControlNum(), 2);
                }},
        BadPage{"set_without_keyframes.xml", BadPage::Loads,
                "set_without_keyframes.xml: animation set \"in\" of ImageButton \"a\" declares 3 "
                "key frames but has none; set refused",
                [](YGUIGrid& g) {
                    YGUIAnimation* a = g.GetControlByName("a")->GetAnimation();
                    ASSERT_NE(a, nullptr);
                    ASSERT_EQ(a->GetAnimeSetCount(), 1);
                    // The refused "in" leaves no gap: "out" moves up to index 0 and is the only
                    // set counted. Control "b" has no usable set left and so gets no animation at
                    // all.
                    EXPECT_EQ(a->GetAnimeSet(0)->GetName(), "out");
                    NoAnimationOn(g, "b");
                    Exercise(g);
                }},
        BadPage{"huge_counts.xml", BadPage::Loads, "", [](YGUIGrid& g) {
                    YGUIAnimation* a = g.GetControlByName("a")->GetAnimation();
                    ASSERT_NE(a, nullptr);
                    // The capacity is checked because it shows how much room was taken, which the
                    // number of sets in use would not tell.
                    EXPECT_EQ(a->GetCapacity(), 1);
                    EXPECT_EQ(a->GetAnimeSet(0)->GetCapacity(), 1);
                    Exercise(g);
                }},
        BadPage{"huge_values.xml", BadPage::Loads, "", [](YGUIGrid& g) { Exercise(g); }}),
    [](const ::testing::TestParamInfo<BadPage>& info) {
        // Test names may hold only letters, digits and underscores, so the ending is cut off:
        // "empty_file.xml" becomes "empty_file". File names must therefore differ before the dot.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(UiPageLoadTest, AMissingPageThrowsWithItsPath)
{
    try {
        grid.LoadFromXml("res/UI/Page/none.xml");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        // The path in the message is the one passed in, not a full path made from the working
        // folder.
        EXPECT_STREQ(e.what(), "cannot open file res/UI/Page/none.xml");
    }
}

TEST_F(UiPageLoadTest, TheSecondSetRefusalIsReportedForAControlLeftWithoutSets)
{
    testing::internal::CaptureStdout();
    // The table row for this page looks for the line about "a" only; this test loads the page
    // again for the one about "b".
    grid.LoadFromXml(Bad("set_without_keyframes.xml"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("set_without_keyframes.xml: Image \"b\" has no animation set with key "
                       "frames; no animation"),
              std::string::npos)
        << out;
}
