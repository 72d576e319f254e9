// The test game's application object and its CreateApp entry point.
#include "TestGame.h"

#include "Base/MemPool.h"

#include <KRT/Value.h>

#include <cstdio>

TestGameApp::TestGameApp(void* launch) : VuWidgetInstance(launch)
{
    SetIsUseOgl(0);
}

TestGameApp::~TestGameApp() { printf("[TestGame] released\n"); }

void TestGameApp::Enter()
{
    // {"leak": true} in the launch record leaves one pool block behind on purpose; "log" lists
    // activity-log calls the game makes at start (see TestGameManager::RunLogCalls).
    const KRT::Value* params = static_cast<const KRT::Value*>(GetParams());
    bool leak = params && (*params)["leak"].asBool();
    printf("[TestGame] Enter%s\n", leak ? " (leaking one block on purpose)" : "");
    mManager = POOL_NEW(TestGameManager, leak, params);
    SetGameManager(mManager);
    VuWidgetInstance::Enter();
}

void TestGameApp::Exit()
{
    printf("[TestGame] Exit\n");
    VuWidgetInstance::Exit();
}

void TestGameApp::Suspend()
{
    printf("[TestGame] suspend\n");
    VuWidgetInstance::Suspend();
}

void TestGameApp::Resume()
{
    printf("[TestGame] resume\n");
    VuWidgetInstance::Resume();
}

void TestGameApp::OnPreExit()
{
    printf("[TestGame] exit code %d\n", mManager->GetExitCode());
    mManager->Destroy();
    POOL_DELETE(mManager);
    mManager = nullptr;
}

extern "C" __attribute__((visibility("default"))) boost::shared_ptr<CAppInterface>
CreateApp(void* data)
{
    return boost::shared_ptr<CAppInterface>(new TestGameApp(data));
}
