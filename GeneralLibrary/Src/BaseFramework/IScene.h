// A scene of a game state's scene stack, and what a covered scene keeps doing.
#pragma once

// What a stacked scene does each frame; the top of the stack always updates and renders.
enum EReservedAction {
    eRA_None = 0,
    eRA_Update = 1,
    eRA_Render = 2,
    eRA_UpdateAndRender = 3
};

class IScene {
public:
    virtual ~IScene() {}
    virtual void EnterScene() {}
    virtual void SuspendScene() {}
    virtual void ResumeScene() {}
    virtual void ExitScene() {}
    virtual void Update(float /*dt*/) {}
    virtual void Render() {}
    virtual bool ProcessTransition() { return true; }
};
