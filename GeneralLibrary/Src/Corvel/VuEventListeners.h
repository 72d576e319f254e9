// The application's platform event listeners. They only record what they are told: raw key
// levels, the raw touch and the orientation in the InputManager, and the power-down flag of
// the application binding. The binding owns one object of each and registers it in Enter.
#pragma once
#include <EventMPI.h>

class MyBtnEventListener : public Tovrel::Ondra::IEventListener {
public:
    MyBtnEventListener();
    Tovrel::Ondra::tEventStatus Notify(const Tovrel::Ondra::IEventMessage& msg) override;
};

class MyTouchEventListener : public Tovrel::Ondra::IEventListener {
public:
    MyTouchEventListener();
    Tovrel::Ondra::tEventStatus Notify(const Tovrel::Ondra::IEventMessage& msg) override;
};

class MyPowerListener : public Tovrel::Ondra::IEventListener {
public:
    MyPowerListener();
    Tovrel::Ondra::tEventStatus Notify(const Tovrel::Ondra::IEventMessage& msg) override;
};

class MyAccelerometerListener : public Tovrel::Ondra::IEventListener {
public:
    MyAccelerometerListener();
    Tovrel::Ondra::tEventStatus Notify(const Tovrel::Ondra::IEventMessage& msg) override;
};
