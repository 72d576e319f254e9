// Per-frame input states. The platform listeners record raw key levels, the raw touch and
// the orientation; once per frame Update turns them into edge-aware key states and one touch
// state, so every scene of a frame sees the same picture. Used as Singleton<InputManager>.
#pragma once
#include "Base/singleton.h"

// Key slots: 0 up, 1 down, 2 right, 3 left, 4 confirm, 5 and 12 back, 13 help, 6 and 7 the
// previous and next page; 15 mirrors up, 16 the pause button; 8 to 11 and 14 are never set.
enum EKeyState {
    eKS_None = 0,            // after Reset, before the first update
    eKS_Up = 1,
    eKS_Held = 2,
    eKS_JustReleased = 4,
    eKS_JustPressed = 8
};

enum ETouchState {
    eTS_None = 0,
    eTS_JustPressed = 1,
    eTS_JustReleased = 2,
    eTS_Held = 3
};

struct TouchRecord {
    int x;
    int y;
    unsigned char down;
};

class InputManager : public Singleton<InputManager, Tag_Singleton_Manual> {
public:
    enum { KEY_SLOT_NUM = 17 };

    InputManager();
    ~InputManager();

    // Clears every level, state and flag and takes the accelerometer's orientation now.
    void Reset();
    // Once per frame, before the game: clears the orientation-changed flag, then the keys
    // and the touch.
    void Update(float dt);
    void UpdateButton();
    void UpdateTouchpad();
    // Clears the raw key levels.
    void ReleaseAll();

    int GetKeyState(int slot) const { return mKeyState[slot]; }
    int GetTouchState() const { return mTouchState; }
    const TouchRecord& GetTouch() const { return mTouchCurrent; }
    int GetOrientation() const { return mOrientation; }
    bool IsOrientationChanged() const { return mOrientationChanged != 0; }
    bool IsInputHappened() const { return mInputHappened != 0; }

    // Set during an update when a key or the touch became just pressed.
    unsigned char mInputHappened;
    unsigned char mKeyCurrent[KEY_SLOT_NUM];
    unsigned char mKeyPrevious[KEY_SLOT_NUM];
    unsigned char mKeyRaw[KEY_SLOT_NUM];      // written by the button listener only
    int mKeyState[KEY_SLOT_NUM];              // EKeyState
    TouchRecord mTouchPrevious;
    TouchRecord mTouchCurrent;
    TouchRecord mTouchRaw;                    // written by the touch listener only
    int mTouchState;                          // ETouchState
    unsigned char mOrientationChanged;
    int mOrientation;                         // 0 to 3, as the accelerometer reports it
};
