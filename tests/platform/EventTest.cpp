// Listener registration and synchronous event delivery.
#include "AccelerometerMPI.h"
#include "ButtonMPI.h"
#include "EventMPI.h"
#include "HostControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tovrel::Ondra;

namespace {

// Registers recording listeners through the event and button services, posts input through the
// host functions and checks what reached which listener. A Recorder copies the payload of an
// incoming message into the vector for its type, so once a post call returns a test can compare
// whole histories. The registration table and the last posted input state are shared by the
// service objects, which is why the tests unregister their listeners before these go out of scope.
class Recorder : public IEventListener {
public:
    explicit Recorder(tEventType filter) : IEventListener(&filter, 1) {}
    Recorder(const tEventType* list, U32 n) : IEventListener(list, n) {}
    tEventStatus Notify(const IEventMessage& msg) override
    {
        // The type is stored for every message, even one with no branch below, so types.size()
        // counts deliveries and exposes one that got past the filter.
        types.push_back(msg.GetEventType());
        if (msg.GetEventType() == kButtonStateChanged) {
            tButtonData b = static_cast<const CButtonMessage&>(msg).GetButtonState();
            buttons.push_back(b.buttonState);
            transitions.push_back(b.buttonTransition);
        } else if (msg.GetEventType() == kTouchStateChanged) {
            touches.push_back(static_cast<const CTouchMessage&>(msg).GetTouchState());
        } else if (msg.GetEventType() == kPowerStateChanged) {
            power.push_back(static_cast<const CPowerMessage&>(msg).GetPowerState());
        } else if (msg.GetEventType() == kOrientationChanged) {
            orientation.push_back(static_cast<const CAccelerometerMessage&>(msg).GetOrientation());
        }
        // Runs last, so the message is already recorded when the hook unregisters this listener.
        if (onNotify) onNotify();
        return kEventStatusOKConsumed;
    }
    std::vector<tEventType> types;
    std::vector<U32> buttons, transitions, power;
    std::vector<S32> orientation;
    std::vector<tTouchData> touches;
    std::function<void()> onNotify;
};

// The filters the library's listeners use, each seeing only its own group.
TEST(Events, FiltersSelectTheirGroup)
{
    Recorder buttons(kAllButtonEvents), touch(kAllTouchEvents), power(kAllPowerEvents),
        accel(kAllAccelerometerEvents);
    CEventMPI events;
    CButtonMPI buttonService;
    EXPECT_EQ(kNoErr, buttonService.RegisterEventListener(&buttons));
    EXPECT_EQ(kNoErr, events.RegisterEventListener(&touch, 0));
    EXPECT_EQ(kNoErr, events.RegisterEventListener(&power, 0));
    EXPECT_EQ(kNoErr, events.RegisterEventListener(&accel, 0));

    host::PostButtons(0x5);
    host::PostTouch(1, 100, 50);
    host::PostPower(3);
    host::PostOrientation(2);
    // Button 0x1 is released while 0x4 stays down. The transition is the old state XOR the new:
    // 0x0 ^ 0x5 = 0x5 for the first post, 0x5 ^ 0x4 = 0x1 for this one.
    host::PostButtons(0x4);

    EXPECT_EQ((std::vector<U32>{0x5, 0x4}), buttons.buttons);
    EXPECT_EQ((std::vector<U32>{0x5 ^ 0, 0x1}), buttons.transitions);
    EXPECT_EQ((std::vector<tEventType>{kButtonStateChanged, kButtonStateChanged}), buttons.types);
    ASSERT_EQ(1u, touch.touches.size());
    EXPECT_EQ(1, touch.touches[0].touchState);
    EXPECT_EQ(100, touch.touches[0].x);
    EXPECT_EQ(50, touch.touches[0].y);
    EXPECT_EQ(1u, touch.types.size());
    EXPECT_EQ(std::vector<U32>{3}, power.power);
    EXPECT_EQ(1u, power.types.size());
    EXPECT_EQ(std::vector<S32>{2}, accel.orientation);
    EXPECT_EQ(1u, accel.types.size());
    EXPECT_EQ(0x4u, host::CurrentButtons());
    EXPECT_EQ(0x4u, buttonService.GetButtonState().buttonState);
    CAccelerometerMPI accelerometer;
    EXPECT_EQ(2, accelerometer.GetOrientation());

    buttonService.UnregisterEventListener(&buttons);
    events.UnregisterEventListener(&touch);
    events.UnregisterEventListener(&power);
    events.UnregisterEventListener(&accel);
    // These two posts come after the listeners are gone, so the count below must stay at 2. They
    // also put buttons and orientation back to 0; the first transition checked above relies on a
    // starting state of 0.
    host::PostButtons(0);
    host::PostOrientation(0);
    EXPECT_EQ(2u, buttons.buttons.size());
}

TEST(Events, RegisteringTwiceKeepsOneAndUnknownUnregisterIsHarmless)
{
    const tEventType several[] = {kAllTouchEvents, kAllPowerEvents};
    Recorder r(several, 2);
    // Later counts are compared with this one, so listeners registered elsewhere in the process
    // don't matter.
    int base = host::ListenerCount();
    CEventMPI events;
    CButtonMPI buttons;
    events.RegisterEventListener(&r);
    buttons.RegisterEventListener(&r);   // the same table: still one registration
    EXPECT_EQ(base + 1, host::ListenerCount());
    host::PostTouch(0, 1, 2);
    host::PostPower(1);
    // One touch and one power message; a second registration would have made it 4.
    EXPECT_EQ(2u, r.types.size());

    Recorder stranger(kAllTouchEvents);
    EXPECT_EQ(kNoErr, events.UnregisterEventListener(&stranger));
    events.UnregisterEventListener(&r);
    events.UnregisterEventListener(&r);
    EXPECT_EQ(base, host::ListenerCount());
    EXPECT_NE(kNoErr, events.RegisterEventListener(nullptr));
}

// Delivery is synchronous, so a listener can unregister another (or itself) while it runs.
TEST(Events, ListenersMayUnregisterDuringDelivery)
{
    Recorder first(kAllTouchEvents), second(kAllTouchEvents);
    CEventMPI events;
    events.RegisterEventListener(&first);
    events.RegisterEventListener(&second);
    // first was registered first and runs first. It removes second before its turn, so the
    // delivery loop has to notice removals made after the post began.
    first.onNotify = [&] {
        events.UnregisterEventListener(&second);
        events.UnregisterEventListener(&first);
    };
    host::PostTouch(1, 0, 0);
    EXPECT_EQ(1u, first.touches.size());
    EXPECT_EQ(0u, second.touches.size());
    host::PostTouch(0, 0, 0);
    EXPECT_EQ(1u, first.touches.size());
}

TEST(Events, AccelerometerPresenceRateAndMode)
{
    CAccelerometerMPI a;
    host::SetAccelerometerPresent(false);
    EXPECT_FALSE(a.IsAccelerometerPresent());
    host::SetAccelerometerPresent(true);
    EXPECT_TRUE(a.IsAccelerometerPresent());
    a.SetAccelerometerRate(3);
    a.SetAccelerometerMode(3);
    // Rate and mode are set through one object and read through another, so they belong to the
    // process and not to the object.
    CAccelerometerMPI other;
    EXPECT_EQ(3u, other.GetAccelerometerRate());
    EXPECT_EQ(3u, other.GetAccelerometerMode());
}

} // namespace
