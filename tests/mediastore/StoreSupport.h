// Shared pieces of the media-store tests: a throw-away device with every media folder, a store
// over the real content-folder archive that can be restarted, pictures to store, and the
// store's invariants checked on the disk.
#pragma once
#include "../gallery/GalleryTestDevice.h"

#include "Base/MemPool.h"
#include "BaseFramework/GameManager.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

inline std::string Fixture(const std::string& name)
{
    return std::string(PROJECT_ROOT) + "/tests/fixtures/mediastore/" + name;
}

// Upload folders of photos, videos, audio and art.
const int kUploadMask = 15;

// Hands the tests' archive to the manager. Just the pointer is stored: StoreDevice creates the
// archive and deletes it.
class StoreManager : public GameManager {
public:
    void SetArchive(Archive* archive) { mArchiver = archive; }
};

// lstat does not follow links, so a link whose target is gone still counts as existing.
inline bool PathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void PutBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// Appends v as four bytes, lowest first: 0x01020304 becomes 04 03 02 01. The cast to unsigned
// keeps the shift well defined for negative values, so -1 gives four FF bytes.
inline void AddInt(std::vector<unsigned char>& b, int v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((unsigned char)((unsigned)v >> (8 * i)));
}

// Every regular file and link below root (paths relative to it), sub-folders walked.
inline void ListTree(const std::string& root, const std::string& rel, std::vector<std::string>& out)
{
    // The parts are joined as they are, so root must end with a slash, and rel must be empty or
    // end with one. A folder that cannot be opened adds nothing.
    DIR* dir = opendir((root + rel).c_str());
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        std::string path = root + rel + name;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        // Because of lstat, a link to a folder is listed as an entry and not walked, so links
        // cannot cause an endless walk.
        if (S_ISDIR(st.st_mode))
            ListTree(root, rel + name + "/", out);
        else
            out.push_back(rel + name);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting lets tests compare the list with a literal one.
    std::sort(out.begin(), out.end());
}

inline std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// A device with the store's folders; Start and Stop bring a store up and down over it, as a
// program start and end would.
class StoreDevice {
public:
    StoreDevice()
    {
        for (const char* d : {"Data/Shared/Photos/Thumb", "Data/Shared/Videos/Thumb", "Data/Shared/Videos/Cover",
                              "Data/Shared/Audio", "Data/Shared/Art/Thumb", "Data/Unshared/Photos/Thumb",
                              "Data/Shared/Folder/Thumb", "Upload/PhotosPkg", "Upload/VideosPkg",
                              "Upload/AudioPkg", "Upload/ArtPkg", "Upload/StoryBooks"})
            device.MakeDirs(d);
        WriteText(device.title() + "meta.json",
                  "{\"DeviceType\": \"Ondra\", \"PackageID\": \"GalleryWidget\", \"PackageVersion\": \"1.0.0\","
                  " \"PartNumber\": \"GW-0001\", \"ProductID\": 101}\n");
    }
    ~StoreDevice() { Stop(); }

    // Stops a running store first, so a second call is a restart over the same folders. The
    // returned reference is good until the next Start or Stop.
    MediaCenter& Start()
    {
        Stop();
        archive = POOL_NEW(VuArchive);
        archive->Initialize(kUploadMask);
        // The archive must be initialized and set in the manager before the store is built, as the
        // manager is all the store is given.
        manager.SetArchive(archive);
        store = POOL_NEW(MediaCenter, &manager);
        store->Initialize();
        return *store;
    }
    // Takes down the store before the archive it works over. The pointers are cleared at the end,
    // so a repeated call, such as the destructor's after a test's own Stop, does nothing.
    void Stop()
    {
        if (store)
            POOL_DELETE(store);
        if (archive) {
            archive->Destroy();
            POOL_DELETE(archive);
        }
        store = nullptr;
        archive = nullptr;
    }
    const std::string& root() const { return device.root(); }
    // Needs a started store: archive is null before Start and after Stop.
    std::string Folder(int entry) const { return archive->mFolderTable[entry]; }

    GalleryTestDevice device;
    StoreManager manager;
    VuArchive* archive = nullptr;
    MediaCenter* store = nullptr;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override
    {
        // The device must go first, since its destructor returns the store and archive to the
        // pool; otherwise they would count as left behind, and the pool would be destroyed under
        // them.
        dev.reset();
        EXPECT_EQ(MemPoolLiveCount(), 0) << "pool blocks left behind";
        MemPoolDestroy();
    }
    // Made on first use, after SetUp has created the pool; tests that need no device create no
    // folders.
    StoreDevice& Dev()
    {
        if (!dev)
            dev.reset(new StoreDevice);
        return *dev;
    }
    std::unique_ptr<StoreDevice> dev;
};

// An RGB picture of a known pattern.
inline std::vector<unsigned char> Picture(int width, int height)
{
    // The first factor is widened so that the product is computed as size_t. Bytes step by 7 and
    // wrap at 256: byte 36 is 252, byte 37 is 3.
    std::vector<unsigned char> rgb((std::size_t)width * height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (unsigned char)(i * 7);
    return rgb;
}
