// The platform listeners: what they print and record, and what they do without a game.
#include "Base/MemPool.h"
#include "Base/singleton.h"
#include "Corvel/InputManager.h"
#include "Corvel/VuEventListeners.h"
#include "Corvel/VuWidgetInstance.h"

#include <EventMPI.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <ostream>
#include <string>
#include <thread>

using namespace Tovrel::Ondra;

namespace {

// Supplies the memory pool and the input manager that the listeners reach through the singleton.
// The pool is created first and destroyed last, so it exists for the manager's whole life. Tests
// of the case without a game must not use this fixture.
class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemPoolCreate(0x200000);
        Singleton<InputManager>::sCreate();
    }
    void TearDown() override
    {
        Singleton<InputManager>::sDestroy();
        MemPoolDestroy();
    }
    InputManager& Input() { return Singleton<InputManager>::sInstance(); }

    // Sends one button message and returns just what the listener printed for it. The capture
    // starts after the message is built and ends right after Notify, which must answer 1.
    std::string NotifyButtons(U32 mask)
    {
        CButtonMessage msg(tButtonData{mask, 0});
        testing::internal::CaptureStdout();
        EXPECT_EQ(mButtons.Notify(msg), 1);
        return testing::internal::GetCapturedStdout();
    }

    MyBtnEventListener mButtons;
};

// The slots set lists the raw levels expected to be 1. A slot that is not in the set is expected
// to be 0.
struct MaskCase {
    U32 mask;
    const char* printed;
    std::set<int> slots;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << "mask 0x" << std::hex << c.mask; }

// The listener fixture is already a Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ButtonMasks : public ListenerTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ButtonMasks, SetTheRawLevelsOfTheMaskOnly)
{
    const MaskCase& c = GetParam();
    // Starting with every level at 1 proves that a message also clears the slots its mask leaves
    // out. From zeros, a listener that only sets levels would pass too.
    for (unsigned char& level : Input().mKeyRaw)
        level = 1;   // left over from an earlier message
    EXPECT_EQ(NotifyButtons(c.mask), c.printed);
    for (int slot = 0; slot < InputManager::KEY_SLOT_NUM; ++slot)
        EXPECT_EQ(Input().mKeyRaw[slot], c.slots.count(slot) ? 1 : 0) << "slot " << slot;
}

// Bit 0 sets two slots, 0 and 15, so mask 0x5 (bits 0 and 2) gives slots 0, 15 and 2. Mask 0x103F0
// has seven bits and sets seven slots without printing a name for them. Bit 17, alone in 0x20000,
// sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, ButtonMasks,
    ::testing::Values(
        MaskCase{0x1, "BUTTON:1!\nBUTTON UP!\n", {0, 15}},
        MaskCase{0x5, "BUTTON:5!\nBUTTON UP!\nBUTTON RIGHT!\n", {0, 15, 2}},
        MaskCase{0xF, "BUTTON:f!\nBUTTON UP!\nBUTTON DOWN!\nBUTTON LEFT!\nBUTTON RIGHT!\n",
                 {0, 15, 1, 3, 2}},
        MaskCase{0x0, "BUTTON:0!\n", {}},
        MaskCase{0x103F0, "BUTTON:103f0!\n", {4, 5, 6, 7, 12, 13, 16}},
        MaskCase{0x20000, "BUTTON:20000!\n", {}}));

// A reader that samples the levels while messages arrive (as a frame may, on the device) must
// never see a key that stays held drop to released in between.
TEST_F(ListenerTest, AHeldKeyNeverReadsReleasedWhileTheMaskIsReported)
{
    CButtonMessage held(tButtonData{0x1, 0});
    // Reading through volatile makes the loop in the reader thread fetch the level from memory
    // each time, instead of reusing a value it read once.
    volatile unsigned char* level = &Input().mKeyRaw[0];
    // The key is down before the reader starts, so a zero the reader sees can only come from a
    // later message.
    mButtons.Notify(held);
    std::atomic<bool> done{false};
    std::atomic<int> releasedSeen{0};
    std::thread reader([&] {
        while (!done.load())
            if (*level == 0)
                ++releasedSeen;
    });
    // Keeps the lines printed by 20000 messages out of the test's own output.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 20000; ++i)
        mButtons.Notify(held);
    testing::internal::GetCapturedStdout();
    done = true;
    // The join comes before the count is read and before the atomics, which the thread holds by
    // reference, go out of scope.
    reader.join();
    EXPECT_EQ(releasedSeen.load(), 0);
}

TEST_F(ListenerTest, TouchIsRecordedRawWhileTheEventServiceExists)
{
    MyTouchEventListener touch;
    CEventMPI events;
    // The global points at a local object, so it has to be set back to null before this test
    // returns. The second half of the test also needs it null.
    gEventMPI = &events;
    EXPECT_EQ(touch.Notify(CTouchMessage(tTouchData{1, 100, 50})), 1);
    EXPECT_EQ(Input().mTouchRaw.x, 100);
    EXPECT_EQ(Input().mTouchRaw.y, 50);
    EXPECT_EQ(Input().mTouchRaw.down, 1);
    touch.Notify(CTouchMessage(tTouchData{0, 101, 51}));
    EXPECT_EQ(Input().mTouchRaw.down, 0);
    EXPECT_EQ(Input().mTouchRaw.x, 101);
    gEventMPI = nullptr;

    // After Exit there is no event service: the message is only reported.
    testing::internal::CaptureStdout();
    EXPECT_EQ(touch.Notify(CTouchMessage(tTouchData{1, 7, 8})), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "receive Touch message after exit!\n");
    // The x of the previous message is still there, so the message with 7 and 8 was not recorded.
    EXPECT_EQ(Input().mTouchRaw.x, 101);
}

TEST_F(ListenerTest, OrientationChangesAreStoredAndFlagged)
{
    MyAccelerometerListener accelerometer;
    EXPECT_EQ(accelerometer.Notify(CAccelerometerMessage(2)), 1);
    EXPECT_EQ(Input().GetOrientation(), 2);
    EXPECT_TRUE(Input().IsOrientationChanged());

    // Only the orientation-changed event counts.
    struct OtherAccelerometerEvent : IEventMessage {
        OtherAccelerometerEvent() : IEventMessage(0x10005401) {}
    };
    // The first message has set the flag, so it is cleared here. Otherwise the check below could
    // not tell whether the other event sets it.
    Input().mOrientationChanged = 0;
    accelerometer.Notify(OtherAccelerometerEvent());
    EXPECT_FALSE(Input().IsOrientationChanged());
}

TEST_F(ListenerTest, PowerListenerActsOnlyOnPowerStateChanges)
{
    MyPowerListener power;
    testing::internal::CaptureStdout();
    struct OtherPowerEvent : IEventMessage {
        OtherPowerEvent() : IEventMessage(0x10003802) {}
    };
    // Notify answers 1 for an event it does not act on as well, so the return value does not tell
    // the two cases apart.
    EXPECT_EQ(power.Notify(OtherPowerEvent()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    power.Notify(CPowerMessage(1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kPowerStateChanged!\n");
}

// A plain TEST, not one on ListenerTest: no input manager is created here, and the fixture
// destroys its own after each test.
TEST(ListenerAfterExit, MessagesWithoutAGameAreReportedAndIgnored)
{
    MyBtnEventListener buttons;
    MyAccelerometerListener accelerometer;
    testing::internal::CaptureStdout();
    EXPECT_EQ(buttons.Notify(CButtonMessage(tButtonData{0x1, 0})), 1);
    EXPECT_EQ(accelerometer.Notify(CAccelerometerMessage(1)), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "receive Button message after exit!\nreceive Accelerometer message after exit!\n");
}

TEST(ListenerFilters, EachListenerAcceptsItsOwnGroup)
{
    // Holds a reference, so each listener must be declared before the table and outlive it.
    // GetFilter is called through the interface, as a caller that knows only IEventListener would.
    struct Case {
        const IEventListener& listener;
        tEventType filter;
    };
    MyBtnEventListener buttons;
    MyTouchEventListener touch;
    MyPowerListener power;
    MyAccelerometerListener accelerometer;
    const Case cases[] = {{buttons, 0x10000FFF},
                          {touch, 0x10004BFF},
                          {power, 0x10003BFF},
                          {accelerometer, 0x100057FF}};
    // Comparing whole vectors also checks that a listener gives exactly one filter.
    for (const Case& c : cases)
        EXPECT_EQ(c.listener.GetFilter(), std::vector<tEventType>{c.filter});
}

} // namespace
