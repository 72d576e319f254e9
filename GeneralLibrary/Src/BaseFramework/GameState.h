// A game state: a stack of scenes whose pushes and pops are queued during a frame and
// carried out at the start of the next update, so a scene may replace itself from inside
// its own handlers.
#pragma once
#include "BaseFramework/IScene.h"

#include <list>

class GameState {
public:
    enum EOptType {
        eOpt_None = 0,
        eOpt_Push = 2,
        eOpt_Pop = 4,
        eOpt_Tick = 5
    };

    struct OptSeqUnit {
        IScene* scene;
        EReservedAction action;
        int operation;
    };

    struct SceneEntry {
        IScene* scene;
        EReservedAction action;
    };

    GameState();
    virtual ~GameState();

    virtual void EnterState() {}
    virtual void ExitState();
    virtual bool ProcessTransition() { return true; }
    virtual void Update(float dt);
    virtual void Render();

    // Queues a push; `action` is what the scene then on top keeps doing while covered.
    void PushScene(IScene* scene, EReservedAction action);
    // Queues a pop of the top scene.
    void PopScene();

    // Takes the next unit off the list; false when there is none or it pops an empty stack.
    bool ResolveOpt(std::list<OptSeqUnit>& units);

    bool needRender() const { return !mSceneStack.empty(); }
    IScene* GetCurrentTickScene() const { return mCurrentTickScene; }

    // The stack, top first (for inspection).
    const std::list<SceneEntry>& GetSceneStack() const { return mSceneStack; }
    std::size_t GetQueuedCount() const { return mOptQueue.size(); }

private:
    std::list<SceneEntry> mSceneStack;   // front = top
    std::list<OptSeqUnit> mOptQueue;     // in request order
    IScene* mCurrentTickScene;
    OptSeqUnit mResolving;
};
