// Shared definitions of the UI toolkit: the screen orientation, the input message that menus
// build and controls receive, and the key-navigation record of a control.
#pragma once
#include <cstdint>

// The screen orientation as the accelerometer reports it: 0 and 2 landscape (2 upside down),
// 1 and 3 portrait. It maps page points to layer pixels and picks a menu's page.
enum EOrientationStatus {
    eOS_Landscape = 0,
    eOS_Portrait = 1,
    eOS_LandscapeFlipped = 2,
    eOS_PortraitFlipped = 3
};

// Kinds of input message.
enum EYGUIMessageType {
    eYGUIMsg_Key = 2,
    eYGUIMsg_PenDown = 4,
    eYGUIMsg_PenUp = 5,
    eYGUIMsg_PenHeld = 7
};

// Key slots of the input manager as they appear in key messages.
enum EYGUIKey {
    eYGUIKey_Up = 0,
    eYGUIKey_Down = 1,
    eYGUIKey_Right = 2,
    eYGUIKey_Left = 3,
    eYGUIKey_OK = 4,
    eYGUIKey_Back = 5,
    eYGUIKey_PrevPage = 6,
    eYGUIKey_NextPage = 7,
    eYGUIKey_Back2 = 12,
    eYGUIKey_Help = 13
};

// One input message of a frame: a key (with its slot) or a pen event (with its page point).
struct YGUIMessage {
    uint32_t reserved = 0;   // always 0 as built; controls ignore messages where it is not
    uint32_t type = 0;       // EYGUIMessageType
    int32_t key = -1;        // key slot for key messages, -1 in pen messages
    int16_t x = 0;           // pen position in page coordinates
    int16_t y = 0;
};

// Ids of a control's neighbours for the arrow keys; -1 is no neighbour.
struct NavigateIdDesc {
    int up = -1;
    int down = -1;
    int left = -1;
    int right = -1;
};
