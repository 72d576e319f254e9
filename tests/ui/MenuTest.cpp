// Menu scenes: page choice by orientation, the in/loop/out states and the frame's messages.
#include "UiTestUtil.h"

#include "Base/singleton.h"
#include "Corvel/InputManager.h"
#include "YGUI/YGUIAnimation.h"
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIMenu.h"

#include <memory>

namespace {

// Drives menu scenes frame by frame without a simulator and checks the state, the messages and the
// page after each step. The menu subclass records what the base class reports through its virtual
// methods, and the fixture writes raw touch and key values into the InputManager singleton. A
// frame updates the input first and the menu second, so a value set before it reaches the page in
// that same frame. Raw values stay as they are until a test changes them, which is how held keys
// and touches are made. Both the singleton and the recording canvas live only between SetUp and
// TearDown.
class TestMenu : public YGUIMenu {
public:
    TestMenu(const std::string& horizontal, const std::string& vertical)
        : YGUIMenu(nullptr, horizontal, vertical)
    {
    }
    // The meaning of p1 depends on the event: a message for input, a string for an animation
    // start. Both are copied, while the control in p2 is kept as a bare pointer, so handlers may
    // only be compared with controls of a page that is still loaded. An entry is null when no
    // control dealt with the message.
    void NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2) override
    {
        if (type == eNET_InputMessage) {
            messages.push_back(*static_cast<YGUIMessage*>(p1));
            handlers.push_back(static_cast<YGUIControl*>(p2));
        } else if (type == eNET_AnimeStart) {
            started.push_back(*static_cast<const std::string*>(p1));
        }
    }
    void BindControls() override { ++binds; }
    // Keeps the dt as the menu passes it on, so a test can compare it with the time the page's
    // animations really moved.
    void UpdateInAnimation(float dt) override { inDts.push_back(dt); }
    // Stands in for the scene change: the target is only noted, so a test can see in which frame
    // the menu lets go.
    void Out(std::string target) override { outs.push_back(target); }

    std::vector<YGUIMessage> messages;
    std::vector<YGUIControl*> handlers;
    std::vector<std::string> started;
    std::vector<float> inDts;
    std::vector<std::string> outs;
    int binds = 0;
};

} // namespace

class UiMenuTest : public PoolTest {
protected:
    void SetUp() override
    {
        // The pool comes first because the canvas needs it; TearDown goes through the same steps
        // backwards.
        PoolTest::SetUp();
        Singleton<InputManager, Tag_Singleton_Manual>::sCreate();
        // Every test starts in orientation 0 and sets another before EnterScene if it needs one.
        Input().mOrientation = 0;
        canvas.reset(new RecordingLayer());
    }
    void TearDown() override
    {
        // The canvas has to go while the pool still exists, so it can't be left to the fixture's
        // destructor, which runs after TearDown.
        canvas.reset();
        Singleton<InputManager, Tag_Singleton_Manual>::sDestroy();
        PoolTest::TearDown();
    }
    static InputManager& Input() { return Singleton<InputManager, Tag_Singleton_Manual>::sInstance(); }
    // One frame: the raw input as the listeners would leave it, then the input and the menu.
    void Frame(TestMenu& menu, float dt = 1.0f / 30)
    {
        // The input is updated first, since this step turns the raw values into "just pressed" or
        // "held" for the menu to read.
        Input().Update(dt);
        menu.Update(dt);
    }
    void Touch(int x, int y, bool down)
    {
        Input().mTouchRaw.x = x;
        Input().mTouchRaw.y = y;
        Input().mTouchRaw.down = down ? 1 : 0;
    }
    // Building the vector by name selects the other overload; passing the braces on would call
    // this one again.
    void Keys(std::initializer_list<int> slots) { Keys(std::vector<int>(slots)); }
    void Keys(const std::vector<int>& slots)
    {
        // All slots are cleared first, so a call replaces the pressed keys instead of adding to
        // them, and Keys({}) lets go of everything.
        for (int i = 0; i < InputManager::KEY_SLOT_NUM; ++i)
            Input().mKeyRaw[i] = 0;
        for (int s : slots)
            Input().mKeyRaw[s] = 1;
    }

    // As a member this is in place before SetUp runs, so page names resolve to res/UI/Page/ under
    // the title folder.
    WorkingDir cd{UiTitle()};
    std::unique_ptr<RecordingLayer> canvas;   // made once the pool exists
};

TEST_F(UiMenuTest, APageWithoutInIsIdleAtOnceAndLoops)
{
    TestMenu menu("plain.xml", "");
    menu.EnterScene();
    EXPECT_EQ(menu.GetState(), YGUI::eMS_Idle);
    EXPECT_EQ(menu.binds, 1);
    ASSERT_NE(menu.GetGrid(), nullptr);
    EXPECT_TRUE(menu.GetGrid()->IsButtonUsable());
    EXPECT_TRUE(menu.GetGrid()->IsStylusUsable());
    EXPECT_EQ(menu.started, (std::vector<std::string>{"loop"}));
    // The menu sets the page to 320 x 240 before the root's own size applies.
    EXPECT_EQ(menu.GetGrid()->GetWidth(), 320);

    // Input reaches the page at once.
    Keys({eYGUIKey_OK});
    Frame(menu);
    ASSERT_EQ(menu.messages.size(), 1u);
    EXPECT_EQ(menu.messages[0].key, eYGUIKey_OK);

    // Without "out" the way out is taken at once.
    menu.PrepareOut("back");
    EXPECT_EQ(menu.GetState(), YGUI::eMS_OutDone);
    EXPECT_EQ(menu.outs, (std::vector<std::string>{"back"}));
    menu.ExitScene();
    // ExitScene drops the page, so a grid or control pointer fetched earlier must not be used
    // after it.
    EXPECT_EQ(menu.GetGrid(), nullptr);
}

TEST_F(UiMenuTest, InputWaitsUntilInHasFinishedOnEveryControl)
{
    TestMenu menu("menu.xml", "");
    menu.EnterScene();
    EXPECT_EQ(menu.GetState(), YGUI::eMS_InPlaying);
    EXPECT_EQ(menu.started, (std::vector<std::string>{"in"}));
    EXPECT_FALSE(menu.GetGrid()->IsButtonUsable());

    int frames = 0;
    Touch(60, 120, true);
    Keys({eYGUIKey_Right});
    // The limit of 100 frames turns an animation that never ends into a failed count instead of a
    // test that hangs.
    while (menu.GetState() == YGUI::eMS_InPlaying && frames < 100) {
        Frame(menu);
        ++frames;
        // The key and the touch are down for the first frame only. Nothing is held when "in" ends,
        // so an empty message list shows that the input was dropped, not kept for later, and the
        // touch further down counts as a new one.
        Keys({});
        Touch(60, 120, false);
    }
    // "in" lasts 0.5 s: 2048 ticks at 136 a frame end in the 16th frame.
    EXPECT_EQ(frames, 16);
    EXPECT_TRUE(menu.messages.empty());
    EXPECT_EQ(menu.GetState(), YGUI::eMS_InJustFinished);
    EXPECT_TRUE(menu.IsInJustFinish());
    // "loop" starts in the very frame that ends "in", while the just-finished state lasts one more
    // frame before the menu is idle.
    EXPECT_EQ(menu.started, (std::vector<std::string>{"in", "loop"}));
    Frame(menu);
    EXPECT_EQ(menu.GetState(), YGUI::eMS_Idle);

    // Now the page takes input: the tap on "play" presses it.
    Touch(60, 120, true);
    Frame(menu);
    ASSERT_EQ(menu.messages.size(), 1u);
    EXPECT_EQ(menu.messages[0].type, uint32_t(eYGUIMsg_PenDown));
    EXPECT_EQ(menu.handlers[0], menu.GetControl("play"));
    EXPECT_TRUE(menu.GetControl("play")->IsPressed());
    menu.ExitScene();
}

TEST_F(UiMenuTest, OutPlaysThenCallsTheSceneBack)
{
    TestMenu menu("menu.xml", "");
    menu.EnterScene();
    // "in" uses up 16 of the 40 frames, which leaves 24 for "loop" to finish before the way out is
    // asked for.
    for (int i = 0; i < 40; ++i)   // "in" and the title's "loop"
        Frame(menu);
    ASSERT_TRUE(menu.GetGrid()->IsAnimeFinished());
    menu.PrepareOut("quit");
    EXPECT_EQ(menu.GetState(), YGUI::eMS_OutPlaying);
    EXPECT_EQ(menu.GetOutTarget(), "quit");
    // With an "out" animation on the page the target is stored at once, but Out is called only
    // when the animation has ended.
    EXPECT_TRUE(menu.outs.empty());
    int frames = 0;
    while (menu.outs.empty() && frames < 100) {
        Frame(menu);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(menu.outs, (std::vector<std::string>{"quit"}));
    menu.SuspendScene();
    // Suspending the scene clears the stored target, so it must be read before that.
    EXPECT_EQ(menu.GetOutTarget(), "");
    menu.ExitScene();
}

TEST_F(UiMenuTest, TouchesAreConvertedForTheOrientation)
{
    // Only a horizontal page, the device upside down: the first update converts with
    // orientation 2; once the page has been drawn the orientation is forced to 0.
    Input().mOrientation = 2;
    TestMenu menu("plain.xml", "");
    menu.EnterScene();
    EXPECT_EQ(menu.GetOrientation(), eOS_LandscapeFlipped);
    Touch(10, 20, true);
    Frame(menu);
    ASSERT_EQ(menu.messages.size(), 1u);
    // Upside down, both axes are mirrored: 320 - 10 = 310 and 240 - 20 = 220.
    EXPECT_EQ(menu.messages[0].x, 310);
    EXPECT_EQ(menu.messages[0].y, 220);
    menu.RenderYGUI(*canvas);
    EXPECT_EQ(menu.GetOrientation(), eOS_Landscape);
    Frame(menu);
    ASSERT_EQ(menu.messages.size(), 2u);
    // The touch was never lifted, so the second frame reports it as held, now at its raw position
    // because drawing has reset the orientation.
    EXPECT_EQ(menu.messages[1].type, uint32_t(eYGUIMsg_PenHeld));
    EXPECT_EQ(menu.messages[1].x, 10);
    EXPECT_EQ(menu.messages[1].y, 20);
    Touch(10, 20, false);
    Frame(menu);
    EXPECT_EQ(menu.messages[2].type, uint32_t(eYGUIMsg_PenUp));
    Frame(menu);
    EXPECT_EQ(menu.messages.size(), 3u);   // no touch, no key: no message
    menu.ExitScene();

    // Only a vertical page: (x, y) arrives as (y, 320 - x).
    Input().mOrientation = 0;
    TestMenu portrait("", "menu_v.xml");
    portrait.EnterScene();
    EXPECT_EQ(portrait.GetOrientation(), eOS_Portrait);
    EXPECT_FALSE(portrait.IsHorizontal());
    Touch(10, 20, true);
    Frame(portrait);
    ASSERT_EQ(portrait.messages.size(), 1u);
    // The raw touch (10, 20) becomes x = 20 and y = 320 - 10 = 310.
    EXPECT_EQ(portrait.messages[0].x, 20);
    EXPECT_EQ(portrait.messages[0].y, 310);
    portrait.ExitScene();
}

TEST_F(UiMenuTest, OneMessageAFramePenBeforeKeysKeysInSlotOrder)
{
    TestMenu menu("plain.xml", "");
    menu.EnterScene();
    // Keys only sets flags in an array, so the order in which a case lists its keys is lost and
    // the slot number alone decides. With Right, Down and Left pressed together, Down is the one
    // reported. The first case also presses OK, but the pen wins and the message carries key -1.
    struct Case {
        bool touch;
        std::vector<int> keys;
        int type;   // of the one message
        int key;
    } cases[] = {
        {true, {eYGUIKey_OK}, eYGUIMsg_PenDown, -1},
        {false, {eYGUIKey_Up, eYGUIKey_OK}, eYGUIMsg_Key, eYGUIKey_OK},
        {false, {eYGUIKey_Up, eYGUIKey_Back}, eYGUIMsg_Key, eYGUIKey_Back},
        {false, {eYGUIKey_Right, eYGUIKey_Down, eYGUIKey_Left}, eYGUIMsg_Key, eYGUIKey_Down},
        {false, {eYGUIKey_Right, eYGUIKey_Left}, eYGUIMsg_Key, eYGUIKey_Left},
        {false, {eYGUIKey_Help, eYGUIKey_NextPage, eYGUIKey_Back2}, eYGUIMsg_Key,
         eYGUIKey_NextPage},
        {false, {eYGUIKey_Help, eYGUIKey_Back2}, eYGUIMsg_Key, eYGUIKey_Help},
        {false, {eYGUIKey_Back2, 16}, eYGUIMsg_Key, eYGUIKey_Back2},
    };
    for (const Case& c : cases) {
        // A frame of nothing first, so every key is just pressed in the next.
        Keys({});
        Touch(0, 0, false);
        Frame(menu);
        Frame(menu);
        // The empty frames can report something too: after the first case the pen goes up.
        // Clearing the list here leaves just the message of the case itself.
        menu.messages.clear();
        Keys(c.keys);
        Touch(50, 50, c.touch);
        Frame(menu);
        ASSERT_EQ(menu.messages.size(), 1u) << c.type << " " << c.key;
        EXPECT_EQ(menu.messages[0].type, uint32_t(c.type));
        EXPECT_EQ(menu.messages[0].key, c.key);
        EXPECT_EQ(menu.messages[0].reserved, 0u);
    }
    // A key that stays down is not pressed again.
    menu.messages.clear();
    // Only the touch is cleared; the two keys of the last case are still down. The one that lost
    // to Back2 is not saved up for this frame either.
    Touch(0, 0, false);
    Frame(menu);
    EXPECT_TRUE(menu.messages.empty());
    menu.ExitScene();
}

TEST_F(UiMenuTest, KeysNavigateThePageAndReportTheHandler)
{
    TestMenu menu("plain.xml", "");
    menu.EnterScene();
    YGUIGrid* grid = menu.GetGrid();
    grid->RequestFocus(menu.GetControl("ok"));
    Keys({eYGUIKey_Down});
    Frame(menu);
    EXPECT_EQ(grid->GetFocusedControl(), menu.GetControl("cancel"));
    // The handler is the control that had the focus when the key arrived, not the one the focus
    // moved to.
    EXPECT_EQ(menu.handlers.back(), menu.GetControl("ok"));
    // A frame without keys has to lie between two presses, or the next one might not count as new.
    Keys({});
    Frame(menu);
    Keys({eYGUIKey_Right});   // no right neighbour: nobody handles it
    Frame(menu);
    EXPECT_EQ(menu.handlers.back(), nullptr);
    menu.AcceptButtonInput(0);
    Keys({});
    Frame(menu);
    Keys({eYGUIKey_Up});
    Frame(menu);
    // The two messages are those for Down and Right; Up adds none.
    EXPECT_EQ(menu.messages.size(), 2u);   // ignored while the page takes no keys
    menu.ResumeScene();
    // The focus had stayed on "cancel" since the Down key, so it is ResumeScene that takes it
    // away.
    EXPECT_FALSE(menu.GetControl("cancel")->IsFocused());
    menu.ExitScene();
}

TEST_F(UiMenuTest, ThePageGetsAtMostAThirtiethOfASecond)
{
    TestMenu menu("menu.xml", "");
    menu.EnterScene();
    Frame(menu, 0.1f);
    ASSERT_EQ(menu.inDts.size(), 1u);
    // The limit applies to the page alone: the menu's own hook still gets the full 0.1 s.
    EXPECT_FLOAT_EQ(menu.inDts[0], 0.1f);
    YGUIAnimeSet* in = menu.GetControl("title")->GetAnimation()->GetCurrentAnimeSet();
    EXPECT_EQ(in->GetName(), "in");
    // Time runs at 4096 ticks a second and fractions are cut off, so a thirtieth gives 136, where
    // 0.1 s would give 409.
    EXPECT_EQ(in->GetCurrentTime(), 136);   // 0.0333 s, not 0.1 s
    menu.ExitScene();
}

TEST_F(UiMenuTest, BothPagesFollowTheDeviceWhileIdle)
{
    Input().mOrientation = 1;
    TestMenu menu("plain.xml", "menu_v.xml");
    menu.EnterScene();
    // Two bits are set because both page names were given; with both there, the device's
    // orientation picks the page.
    EXPECT_EQ(menu.GetPageBits(), 3);
    EXPECT_EQ(menu.GetOrientation(), eOS_Portrait);
    EXPECT_EQ(menu.GetGrid()->GetControlNum(), 2);   // the portrait page
    EXPECT_NE(menu.GetControl("play"), nullptr);
    EXPECT_EQ(menu.binds, 1);

    Input().mOrientation = 2;
    // The page turns while drawing, not in Update. Turning loads the other page and binds again,
    // so control pointers from before must be fetched anew.
    menu.RenderYGUI(*canvas);
    EXPECT_EQ(menu.GetOrientation(), eOS_LandscapeFlipped);
    EXPECT_NE(menu.GetControl("ok"), nullptr);
    EXPECT_EQ(menu.binds, 2);
    menu.RenderYGUI(*canvas);   // no change: no reload
    EXPECT_EQ(menu.binds, 2);

    // Not idle: the page does not turn.
    menu.PrepareOut("away");   // no "out" on this page: straight to the end state
    EXPECT_EQ(menu.GetState(), YGUI::eMS_OutDone);
    Input().mOrientation = 3;
    menu.RenderYGUI(*canvas);
    EXPECT_EQ(menu.binds, 2);
    // The death check runs its statement in a child process, so the state of this menu is
    // untouched by it. The output is redirected first because the expected text is looked for on
    // stderr.
    EXPECT_DEATH((StdoutToStderr(), menu.SetState(YGUI::eMS_OutPlaying)), "\\(0\\)");
    menu.SetState(YGUI::eMS_Idle);
    // The turn to orientation 3 was held back while the menu was not idle; the first drawing after
    // that makes up for it.
    menu.RenderYGUI(*canvas);
    EXPECT_EQ(menu.GetOrientation(), eOS_PortraitFlipped);
    menu.ExitScene();
}

TEST_F(UiMenuTest, AMenuWithoutAPageDoesNothing)
{
    TestMenu menu("", "");
    menu.EnterScene();
    EXPECT_EQ(menu.GetGrid(), nullptr);
    Touch(5, 5, true);
    Frame(menu);
    menu.RenderYGUI(*canvas);
    menu.ResumeScene();
    EXPECT_TRUE(menu.messages.empty());
    EXPECT_EQ(menu.GetControl("ok"), nullptr);
    // An unknown control name is answered with 0, just as GetControl answers with null.
    EXPECT_EQ(menu.SetVisibleByControlName("ok", 0), 0);
    menu.PrepareOut("x");
    // With no page there is nothing to play, so Out is called from within PrepareOut.
    EXPECT_EQ(menu.outs, (std::vector<std::string>{"x"}));
    EXPECT_EQ(menu.binds, 0);
}

TEST_F(UiMenuTest, AMissingPageThrowsFromEnterScene)
{
    TestMenu menu("no_such_page.xml", "");
    try {
        menu.EnterScene();
        // Reached only if EnterScene returns normally; without it a missing exception would go
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot open file res/UI/Page/no_such_page.xml");
    }
    menu.ExitScene();   // the empty page is still freed
}
