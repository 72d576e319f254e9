/*
 * Turns the raw levels and touch that the listeners store between updates into one state per
 * frame, by comparing each new sample with the previous frame's. Update runs the keys before the
 * touch because UpdateButton clears mInputHappened and UpdateTouchpad may then set it again; in
 * the reverse order a new touch would be lost from the flag.
 */
#include "Corvel/InputManager.h"

#include <AccelerometerMPI.h>

#include <cstring>

InputManager::InputManager() { Reset(); }

InputManager::~InputManager() {}

void InputManager::Reset()
{
    memset(mKeyCurrent, 0, sizeof(mKeyCurrent));
    memset(mKeyPrevious, 0, sizeof(mKeyPrevious));
    memset(mKeyRaw, 0, sizeof(mKeyRaw));
    for (int& state : mKeyState)
        state = eKS_None;
    mTouchPrevious = mTouchCurrent = mTouchRaw = TouchRecord{0, 0, 0};
    mTouchState = eTS_None;
    mInputHappened = 0;
    mOrientationChanged = 0;
    Tovrel::Ondra::CAccelerometerMPI accelerometer;
    mOrientation = accelerometer.GetOrientation();
}

void InputManager::Update(float)
{
    mOrientationChanged = 0;
    UpdateButton();
    UpdateTouchpad();
}

void InputManager::UpdateButton()
{
    memcpy(mKeyCurrent, mKeyRaw, sizeof(mKeyCurrent));
    mInputHappened = 0;
    for (int i = 0; i < KEY_SLOT_NUM; ++i) {
        if (mKeyCurrent[i] == 1) {
            if (mKeyPrevious[i] == 1) {
                mKeyState[i] = eKS_Held;
            } else {
                mKeyState[i] = eKS_JustPressed;
                mInputHappened = 1;
            }
        } else {
            // Raw levels 0, 1, 1, 0 over four updates give eKS_Up, eKS_JustPressed, eKS_Held and
            // eKS_JustReleased.
            mKeyState[i] = mKeyPrevious[i] == 1 ? eKS_JustReleased : eKS_Up;
        }
    }
    memcpy(mKeyPrevious, mKeyCurrent, sizeof(mKeyPrevious));
}

void InputManager::UpdateTouchpad()
{
    mTouchPrevious = mTouchCurrent;
    mTouchCurrent = mTouchRaw;
    if (mTouchCurrent.down) {
        if (mTouchPrevious.down) {
            mTouchState = eTS_Held;
        } else {
            mTouchState = eTS_JustPressed;
            mInputHappened = 1;
        }
    } else {
        mTouchState = mTouchPrevious.down ? eTS_JustReleased : eTS_None;
    }
}

// A key held now shows as eKS_JustReleased at the next update; the touch is left alone.
void InputManager::ReleaseAll() { memset(mKeyRaw, 0, sizeof(mKeyRaw)); }
