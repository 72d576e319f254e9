// What a page grid reports to the scene that observes it.
#pragma once

enum ENotifyEventType {
    // An input message was offered to the page: p1 the YGUIMessage*, p2 the control that
    // handled it or null (sent by the menu).
    eNET_InputMessage = -1,
    // An animation was started: p1 the const std::string* name.
    eNET_AnimeStart = 0,
    // Every animation of the page has finished: p1 the std::string* current animation name.
    eNET_AnimeFinished = 1,
    // A control gained the focus: p1 the YGUIControl*.
    eNET_FocusGained = 2,
    // A control lost the focus: p1 the YGUIControl*.
    eNET_FocusLost = 3
};

class YGUIEventObserver {
public:
    virtual void NotifyEventYGUI(ENotifyEventType type, void* p1, void* p2) = 0;

protected:
    ~YGUIEventObserver() {}
};
