// The application object of a test plug-in: a widget instance whose game manager the plug-in
// makes on Enter (MakeManager, before the instance's own Enter) and which is destroyed and given
// back to the pool before the instance exits.
#pragma once
#include "Base/MemPool.h"
#include "Corvel/VuWidgetInstance.h"

template <class Manager>
class TestPluginApp : public VuWidgetInstance {
public:
    TestPluginApp(void* launch, int useOgl) : VuWidgetInstance(launch) { SetIsUseOgl(useOgl); }
    void Enter() override
    {
        mManager = MakeManager();
        SetGameManager(mManager);
        VuWidgetInstance::Enter();
    }
    void OnPreExit() override
    {
        mManager->Destroy();
        POOL_DELETE(mManager);
        mManager = nullptr;
    }

protected:
    virtual Manager* MakeManager() = 0;

private:
    Manager* mManager = nullptr;
};
