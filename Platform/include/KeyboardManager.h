// Keyboard manager: the latched mask of the buttons pressed since they were last cleared.
//
// A press sets the button's bit (EventMPI.h, kButtonB ... kButtonHint) and the bit stays set,
// also after the button is released, until clearButtonPressedMask clears it. The mask is
// process-wide: every KeyboardManager object reads and clears the same mask. The tutorial keeps
// one object in keyManager and creates it when there is none.
#pragma once
#include "SystemTypes.h"
#include "EventMPI.h"

class KeyboardManager {
public:
    KeyboardManager();
    ~KeyboardManager();

    static KeyboardManager* keyManager;

    // The buttons pressed since their bits were last cleared.
    Tovrel::Ondra::U32 getButtonPressedMask() const;
    // Clears the given bits (kButtonsAll for every button).
    void clearButtonPressedMask(Tovrel::Ondra::U32 mask);
};
