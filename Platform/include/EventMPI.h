// Event service, listeners and messages.
//
// An event type is a 32-bit value whose upper 20 bits name its group (buttons 0x10000,
// power 0x10003, touch 0x10004, accelerometer 0x10005). A listener's filter list holds event
// types; a filter whose low 12 bits are 0xFFF (or 0xBFF, 0x7FF: any value above the group's
// highest type) accepts every event of its group. A listener receives an event when one of its
// filters has the event's group. Listeners are process-wide: registering through one CEventMPI
// object and posting through the platform reaches them wherever they were registered.
// Notify runs on the application's thread, before the frame's Update.
#pragma once
#include "SystemTypes.h"
#include <vector>

namespace Tovrel { namespace Ondra {

typedef U32 tEventType;
typedef int tEventStatus;
const tEventStatus kEventStatusOK = 0;
const tEventStatus kEventStatusOKConsumed = 1;

// Event types.
const tEventType kGroupButton            = 0x10000000;
const tEventType kButtonStateChanged     = 0x10000001;
const tEventType kAllButtonEvents        = 0x10000FFF;
const tEventType kGroupPower             = 0x10003000;
const tEventType kPowerStateChanged      = 0x10003801;
const tEventType kAllPowerEvents         = 0x10003BFF;
const tEventType kGroupTouch             = 0x10004000;
const tEventType kTouchStateChanged      = 0x10004801;
const tEventType kAllTouchEvents         = 0x10004BFF;
const tEventType kGroupAccelerometer     = 0x10005000;
const tEventType kOrientationChanged     = 0x10005402;
const tEventType kAllAccelerometerEvents = 0x100057FF;

// Button mask bits of the first word of tButtonData.
const U32 kButtonUp     = 0x1;
const U32 kButtonDown   = 0x2;
const U32 kButtonRight  = 0x4;
const U32 kButtonLeft   = 0x8;
const U32 kButtonA      = 0x10;    // confirm
const U32 kButtonB      = 0x20;    // back
const U32 kButtonLeftShoulder  = 0x40;   // previous
const U32 kButtonRightShoulder = 0x80;   // next
const U32 kButtonMenu   = 0x100;   // second back
const U32 kButtonHint   = 0x200;   // help
const U32 kButtonPause  = 0x10000;
const U32 kButtonsAll   = 0x103FF;

// Power states.
const U32 kPowerNormal   = 1;
const U32 kPowerShutdown = 3;

class IEventMessage {
public:
    explicit IEventMessage(tEventType type) : mType(type) {}
    virtual ~IEventMessage() {}
    tEventType GetEventType() const { return mType; }
private:
    tEventType mType;
};

struct tButtonData {
    U32 buttonState;        // the buttons pressed now
    U32 buttonTransition;   // the buttons that changed with this message
};

class CButtonMessage : public IEventMessage {
public:
    explicit CButtonMessage(const tButtonData& data)
        : IEventMessage(kButtonStateChanged), mData(data) {}
    tButtonData GetButtonState() const { return mData; }
private:
    tButtonData mData;
};

struct tTouchData {
    U16 touchState;   // 0 up, 1 down
    S16 x;            // panel frame, 320 x 240, origin at the top left
    S16 y;
};

class CTouchMessage : public IEventMessage {
public:
    explicit CTouchMessage(const tTouchData& data)
        : IEventMessage(kTouchStateChanged), mData(data) {}
    tTouchData GetTouchState() const { return mData; }
private:
    tTouchData mData;
};

class CPowerMessage : public IEventMessage {
public:
    explicit CPowerMessage(U32 state) : IEventMessage(kPowerStateChanged), mState(state) {}
    U32 GetPowerState() const { return mState; }
private:
    U32 mState;
};

class CAccelerometerMessage : public IEventMessage {
public:
    explicit CAccelerometerMessage(S32 orientation)
        : IEventMessage(kOrientationChanged), mOrientation(orientation) {}
    S32 GetOrientation() const { return mOrientation; }
private:
    S32 mOrientation;
};

class IEventListener {
public:
    IEventListener(const tEventType* list, U32 count) : mFilter(list, list + count) {}
    virtual ~IEventListener() {}
    virtual tEventStatus Notify(const IEventMessage& msg) = 0;
    const std::vector<tEventType>& GetFilter() const { return mFilter; }
    bool Accepts(tEventType type) const {
        for (tEventType f : mFilter)
            if ((f >> 12) == (type >> 12)) return true;
        return false;
    }
private:
    std::vector<tEventType> mFilter;
};

class CEventMPI {
public:
    CEventMPI();
    ~CEventMPI();
    Boolean IsValid() const;
    // 0 on success. Registering a listener twice keeps one registration.
    tErrType RegisterEventListener(IEventListener* listener, U32 flags = 0);
    // Unregistering a listener that is not registered is harmless.
    tErrType UnregisterEventListener(IEventListener* listener);
};

}} // namespace Tovrel::Ondra
