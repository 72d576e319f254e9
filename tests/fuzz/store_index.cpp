// The media store's index files and operation journals: the first byte picks the type (low
// nibble, of the types with a store folder) and the file (high nibble: 0 the binary index,
// 1 the XML index, 2 the journal); the rest is that file. A store brought up over an empty
// device reads it the way a program start does, walks the records and saves the type again.
#include "FuzzDevice.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"

namespace {

const EResType kTypes[] = {eRT_Photo, eRT_Audio, eRT_Video, eRT_Art, eRT_ScrapBook, eRT_UnSharePhoto};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    fuzz::DeviceRoot();
    const EResType type = kTypes[(data[0] & 15) % (sizeof kTypes / sizeof kTypes[0])];
    const int form = (data[0] >> 4) % 3;
    {
        fuzz::PoolScope pool;
        // One manager for the process: its construction fills the colour blend table (65,536
        // entries), which the store does not read.
        static fuzz::StoreManager manager;
        VuArchive* archive = POOL_NEW(VuArchive);
        archive->Initialize(15);
        manager.SetArchive(archive);
        MediaCenter* store = POOL_NEW(MediaCenter, &manager);
        store->Initialize();
        const std::string path = form == 0 ? store->IndexPath(type, ".bin")
                                 : form == 1 ? store->IndexPath(type, ".xml")
                                             : store->JournalPath(type);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
        if (form == 1)
            store->LoadResInfoFromXml(type);
        else
            store->InitResInfo(type, "");
        int records = 0;
        for (const ResInfo& record : store->GetResInfoList(type)) {
            store->IsResCorrupted(record);
            store->MediaPath(record);
            if (++records > 64) break;
        }
        store->SaveResInfo(type);
        store->SaveResInfoToXml(type);
        POOL_DELETE(store);
        archive->Destroy();
        POOL_DELETE(archive);
        manager.SetArchive(nullptr);
    }
    fuzz::RemoveFilesBelow("Data");
    fuzz::RemoveFilesBelow("Upload");
    return 0;
}
