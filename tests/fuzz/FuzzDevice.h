// A device of the process for the targets that bring up the media store or the content packs:
// the media folders and settings, made once under the scratch folder.
#pragma once
#include "FuzzSupport.h"
#include "BaseFramework/GameManager.h"

#include <HostControl.h>

#include <ftw.h>

namespace fuzz {

// A game manager over an archive of the target's own.
class StoreManager : public GameManager {
public:
    void SetArchive(Archive* archive) { mArchiver = archive; }
};

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteScratch(path.substr(ScratchDir().size()), reinterpret_cast<const uint8_t*>(text.data()),
                 text.size());
}

// The device's root (under the scratch folder, ending in '/'), configured as the running device.
inline const std::string& DeviceRoot()
{
    static std::string root = [] {
        std::string dir = ScratchDir() + "device/";
        for (const char* d : {"Data/Shared/FileIndex", "Data/Player0/GalleryWidget", "Data/Shared/Photos/Thumb",
                              "Data/Unshared/Photos/Thumb", "Data/Shared/Videos/Thumb", "Data/Shared/Videos/Cover",
                              "Data/Shared/Audio", "Data/Shared/Art/Thumb", "Data/Shared/Folder/Thumb",
                              "Upload/PhotosPkg", "Upload/VideosPkg", "Upload/AudioPkg", "Upload/ArtPkg",
                              "Upload/StoryBooks", "Title/res/UI/Page"})
            MakeFolders(dir + d + "/");
        WriteText(dir + "device.json",
                  "{\"locale\": \"en-us\", \"player\": 0, \"platformType\": 4, \"bulkFreeBytes\": 209715200,"
                  " \"storageBytes\": 536870912, \"titles\": {}}\n");
        WriteText(dir + "Title/meta.json",
                  "{\"DeviceType\": \"Ondra\", \"PackageID\": \"GalleryWidget\", \"PackageVersion\": \"1.0.0\","
                  " \"PartNumber\": \"GW-0001\", \"ProductID\": 101}\n");
        host::DeviceOptions options;
        options.deviceDir = dir;
        options.titlePath = dir + "Title/";
        options.packageId = "GalleryWidget";
        options.appStem = "App";
        options.locale = "en-us";
        options.player = 0;
        options.platformType = 4;
        std::string error;
        if (!host::ConfigureDevice(options, &error)) {
            std::printf("%s\n", error.c_str());
            std::abort();
        }
        return dir;
    }();
    return root;
}

inline int RemoveFileEntry(const char* path, const struct stat*, int kind, struct FTW*)
{
    if (kind == FTW_F || kind == FTW_SL) std::remove(path);
    return 0;
}

// Removes every file below the device's folder (its folders stay).
inline void RemoveFilesBelow(const std::string& rel)
{
    nftw((DeviceRoot() + rel).c_str(), RemoveFileEntry, 16, FTW_PHYS);
}

} // namespace fuzz
