// A throw-away device folder for the gallery's unit tests: a device.json, a title folder and
// the player and media folders, configured as the running device.
#pragma once
#include "Devsim.h"

#include <HostControl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// Builds a device folder tree on disk and registers it with the host, so that code asking the
// platform for folders, locale, player or free space gets known answers. The constructor fixes the
// root, creates the folders, writes device.json and then calls Configure. Tests can call Configure
// again for another player and MakeDirs for folders beyond the initial set.
class GalleryTestDevice {
public:
    explicit GalleryTestDevice(const std::string& locale = "en-us", int player = 0,
                               unsigned long long freeBytes = 209715200ull)
    {
        mRoot = mDir.path() + "/";
        MakeDirs("Data/Shared/FileIndex");
        MakeDirs("Data/Player0/GalleryWidget");
        MakeDirs("Data/Player1/GalleryWidget");
        MakeDirs("Data/Player2/GalleryWidget");
        MakeDirs("Data/Shared/Photos");
        MakeDirs("Data/Unshared/Photos");
        MakeDirs("Title/res/UI/Page");
        MakeDirs("Title/res/Sound/Ogg/ZunoOgg");
        WriteText(mRoot + "device.json",
                  "{\"locale\": \"" + locale + "\", \"player\": " + std::to_string(player) +
                      ", \"platformType\": 4, \"bulkFreeBytes\": " + std::to_string(freeBytes) + ","
                      " \"storageBytes\": 536870912, \"titles\": {}}\n");
        Configure(locale, player);
    }

    // A later call changes only the options; device.json keeps the constructor's locale and
    // player. Package folders exist up front just for players 0 to 2, so another player's needs
    // MakeDirs.
    void Configure(const std::string& locale, int player)
    {
        host::DeviceOptions options;
        options.deviceDir = mRoot;
        options.titlePath = mRoot + "Title/";
        options.packageId = "GalleryWidget";
        options.appStem = "App";
        options.locale = locale;
        options.player = player;
        options.platformType = 4;
        std::string error;
        EXPECT_TRUE(host::ConfigureDevice(options, &error)) << error;
    }

    // Creates every level of a folder below the device root.
    void MakeDirs(const std::string& rel)
    {
        std::string path = mRoot;
        // For "a/b" the passes make "a" and then "a/b"; start ends at 4, past the length 3. A
        // level that exists makes mkdir fail, which is ignored, so folders can share parents.
        for (size_t start = 0; start <= rel.size();) {
            size_t slash = rel.find('/', start);
            if (slash == std::string::npos)
                slash = rel.size();
            path = mRoot + rel.substr(0, slash);
            mkdir(path.c_str(), 0755);
            start = slash + 1;
        }
    }

    const std::string& root() const { return mRoot; }
    std::string title() const { return mRoot + "Title/"; }

private:
    TempDir mDir;
    std::string mRoot;
};
