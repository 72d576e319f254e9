// The store test plug-in libStoreTest.so: stores, lists and deletes media of every type through
// the real content-folder archive and media store, as a recording title would, and prints what
// each type holds. The launch record chooses the work:
//   {"op": "store" | "delete" | "list", "types": [0, 1, ...], "id": n, "mask": m}
// "types" defaults to every type (type 6, the photos of a folder, is only listed and deleted),
// "id" is the number deleted, "mask" the upload folders passed to the archive (default 15).
// The host's HOST_CRASH_AT_CHANGE environment variable stops the process at a change.
#include "StoreTitle.h"
#include "TestPluginApp.h"

#include "Base/MemPool.h"
#include "BaseFramework/GameManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "Sound/AudioDevice.h"

#include <KRT/Value.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class StoreManager : public GameManager {
public:
    explicit StoreManager(const KRT::Value* params) : mParams(params) {}

    int Initialize() override
    {
        GameManager::Initialize();
        const KRT::Value none;
        const KRT::Value& p = mParams ? *mParams : none;
        const int mask = p.isMember("mask") ? p["mask"].asInt() : 15;
        mArchiver = POOL_NEW(VuArchive);
        mArchiver->Initialize(mask);
        mMediaCenter = POOL_NEW(MediaCenter, this);
        mMediaCenter->Initialize();
        CorvelAudioDevice::sCreate();
        // The media, index and upload folders, where the device does not have them yet.
        for (int entry : {2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18})
            if (!mArchiver->GetFolder(entry).empty())
                storetitle::MakeDirs(mArchiver->GetFolder(entry));

        std::vector<EResType> types;
        if (p.isMember("types")) {
            for (unsigned i = 0; i < p["types"].size(); ++i) {
                int t = p["types"][i].asInt();
                if (t > eRT_Invalid && t < eRT_Num)
                    types.push_back((EResType)t);
                else
                    printf("[StoreTest] type %d ignored\n", t);
            }
        } else {
            for (int t = 0; t < eRT_Num; ++t)
                types.push_back((EResType)t);
        }
        const std::string op = p.isMember("op") ? p["op"].asString() : "list";
        for (EResType t : types)
            mMediaCenter->InitResInfo(t, FolderOfListed());
        for (EResType t : types) {
            if (op == "store" && t != eRT_SpecificFolderPhoto) {
                storetitle::Record(*mMediaCenter, t);
                printf("[StoreTest] stored %d: %d\n", (int)t, (int)storetitle::Store(*mMediaCenter, t, DataRoot()));
            } else if (op == "delete") {
                const int id = p["id"].asInt();
                mMediaCenter->DeleteRes(t, (ResID)id, false);
                printf("[StoreTest] deleted %d: %d\n", (int)t, id);
            }
        }
        for (EResType t : types) {
            std::string ids;
            for (const ResInfo& r : mMediaCenter->GetResInfoList(t))
                ids += " " + std::to_string(r.mResID);
            printf("[StoreTest] type %d:%s\n", (int)t, ids.c_str());
        }
        SetGameFinished(1);
        return 1;
    }
    void Update(float) override {}
    void Render() override {}
    void Destroy() override
    {
        AudioDevice::sInstance()->stopAll();
        AudioDevice::sDestroy();
        GameManager::Destroy();
        POOL_DELETE(mMediaCenter);
        mMediaCenter = nullptr;
        POOL_DELETE(mArchiver);
        mArchiver = nullptr;
    }

private:
    // The device's "Data/" folder: two levels above the file-index folder.
    std::string DataRoot() const
    {
        std::string root = mArchiver->GetFolder(2);
        for (int up = 0; up < 2 && !root.empty(); ++up)
            root = root.substr(0, root.rfind('/', root.size() - 2) + 1);
        return root;
    }
    std::string FolderOfListed() const { return DataRoot() + "Shared/Folder"; }

    const KRT::Value* mParams;
};

class StoreApp : public TestPluginApp<StoreManager> {
public:
    explicit StoreApp(void* launch) : TestPluginApp(launch, 0) {}

protected:
    StoreManager* MakeManager() override
    {
        return POOL_NEW(StoreManager, static_cast<const KRT::Value*>(GetParams()));
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) boost::shared_ptr<CAppInterface>
CreateApp(void* data)
{
    return boost::shared_ptr<CAppInterface>(new StoreApp(data));
}
