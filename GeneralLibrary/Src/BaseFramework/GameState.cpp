/*
 * Runs a stack of scenes from a queue of push and pop requests. PushScene and PopScene just append
 * to the queue; Update takes the whole queue, resolves it in request order and calls the scenes'
 * enter, suspend, resume and exit handlers. With nothing queued, Update ticks the stack instead.
 * Scenes are held by plain pointer and never deleted here, so they must outlive their time on the
 * stack.
 */
#include "BaseFramework/GameState.h"
#include "Base/VuAssert.h"

namespace {
const GameState::OptSeqUnit kNoUnit = {nullptr, eRA_None, GameState::eOpt_None};
}

GameState::GameState() : mCurrentTickScene(nullptr), mResolving(kNoUnit) {}

GameState::~GameState() {}

void GameState::PushScene(IScene* scene, EReservedAction action)
{
    mOptQueue.push_back({scene, action, eOpt_Push});
}

void GameState::PopScene()
{
    mOptQueue.push_back({nullptr, eRA_None, eOpt_Pop});
}

bool GameState::ResolveOpt(std::list<OptSeqUnit>& units)
{
    if (units.empty())
        return false;
    mResolving = units.front();
    units.pop_front();
    // Rejecting the pop here lets the pop case in Update use front() without its own check.
    if (mResolving.operation == eOpt_Pop && mSceneStack.empty()) {
        mResolving = kNoUnit;
        return false;
    }
    return true;
}

void GameState::Update(float dt)
{
    // Requests made by the handlers below go into the (now empty) queue for the next update.
    std::list<OptSeqUnit> work;
    work.swap(mOptQueue);
    if (work.empty())
        work.push_back({nullptr, eRA_None, eOpt_Tick});

    while (ResolveOpt(work)) {
        switch (mResolving.operation) {
        case eOpt_Push:
            // The covered scene gets the action requested by the push; a later pop restores it to
            // updating and rendering.
            if (!mSceneStack.empty())
                mSceneStack.front().action = mResolving.action;
            mSceneStack.push_front({mResolving.scene, eRA_UpdateAndRender});
            if (mCurrentTickScene)
                mCurrentTickScene->SuspendScene();
            mCurrentTickScene = mSceneStack.front().scene;
            mCurrentTickScene->EnterScene();
            // Just the last request of the frame updates its scene. Pushing A then B enters A,
            // suspends it, enters B and updates B once.
            if (work.empty())
                mSceneStack.front().scene->Update(dt);
            break;
        case eOpt_Pop:
            mSceneStack.front().scene->ExitScene();
            mSceneStack.pop_front();
            if (!mSceneStack.empty()) {
                SceneEntry& top = mSceneStack.front();
                top.action = eRA_UpdateAndRender;
                mCurrentTickScene = top.scene;
                mCurrentTickScene->ResumeScene();
                if (work.empty())
                    top.scene->Update(dt);
            } else {
                mCurrentTickScene = nullptr;
            }
            break;
        case eOpt_Tick:
            // Walks from bottom to top and tests the action bit, so a covered scene with
            // eRA_Render (2) is skipped while eRA_UpdateAndRender (3) passes.
            for (auto it = mSceneStack.rbegin(); it != mSceneStack.rend(); ++it)
                if (it->action & eRA_Update)
                    it->scene->Update(dt);
            break;
        default:
            break;
        }
        mResolving = kNoUnit;
    }
    // A pop met with an empty stack ends the frame's requests; the rest are dropped with `work`.
}

void GameState::Render()
{
    // Bottom to top, so upper scenes draw over the ones they cover.
    for (auto it = mSceneStack.rbegin(); it != mSceneStack.rend(); ++it)
        if (it->action & eRA_Render)
            it->scene->Render();
}

void GameState::ExitState()
{
    // Exits scenes from the top down, then discards requests still queued so they cannot reach a
    // later run of this state.
    for (SceneEntry& entry : mSceneStack) {
        IScene* p = entry.scene;
        VU_ASSERT_PRINT(p);
        p->ExitScene();
    }
    mSceneStack.clear();
    mOptQueue.clear();
    mCurrentTickScene = nullptr;
}
