// The store test plug-in run through the simulator on one copy of the device: it stores media
// of every type, is stopped by the crash layer in the middle of a second store, recovers on
// the next start and deletes what it stored.
#include "Devsim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string kPlugin = std::string(BUILD_ROOT) + "/lib/libStoreTest.so";

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class StorePlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = CopySampleDevice(dir.file("device"));
        ASSERT_FALSE(device.empty());
        // The plug-in's title folder: the working folder of its runs.
        ASSERT_EQ(mkdir((device + "Titles/StoreTest").c_str(), 0755), 0);
        WriteText(device + "Titles/StoreTest/meta.json",
                  "{\"DeviceType\": \"Ondra\", \"PackageID\": \"StoreTest\", \"PackageVersion\": \"1.0\","
                  " \"PartNumber\": \"ST-1\", \"ProductID\": 7}\n");
    }
    DevsimResult Run(const std::string& name, const std::string& params, const char* crashAt = nullptr)
    {
        const std::string paramFile = dir.file(name + ".json");
        WriteText(paramFile, params);
        if (crashAt)
            setenv("HOST_CRASH_AT_CHANGE", crashAt, 1);
        DevsimResult r = RunDevsim({"--app", kPlugin, "--device", device, "--params", paramFile, "--out",
                                    dir.file("out-" + name)});
        unsetenv("HOST_CRASH_AT_CHANGE");
        return r;
    }
    TempDir dir;
    std::string device;
};

TEST_F(StorePlugin, StoresCrashesRecoversAndDeletesOnOneDevice)
{
    DevsimResult stored = Run("store", "{\"op\": \"store\"}");
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    for (int t : {0, 1, 2, 3, 4, 5, 7, 8})
        EXPECT_NE(stored.output.find("[StoreTest] type " + std::to_string(t) + ": 1\n"), std::string::npos)
            << t << "\n" << stored.output;
    const std::string photos = device + "Upload/PhotosPkg/UploadPhotoList.txt";
    EXPECT_EQ(ReadText(photos), device + "Data/Shared/Photos/qzwgphoto_1.jpg\n");
    const std::string mark = ReadText(device + "Upload/PhotosPkg/meta.json");
    EXPECT_NE(mark.find("\"PathToUploadContentList\": \"" + photos + "\""), std::string::npos) << mark;

    // The second store of photos stops at its third change (after the picture, before the
    // thumbnail is committed): the process dies, and run.json says so.
    DevsimResult crashed = Run("crash", "{\"op\": \"store\", \"types\": [0]}", "3");
    EXPECT_EQ(crashed.exitCode, 1);
    ASSERT_TRUE(crashed.hasRun) << crashed.output;
    EXPECT_EQ(crashed.run["result"].asString(), "stopped");
    EXPECT_EQ(crashed.run["stopped"]["exitCode"].asInt(), 86) << crashed.run.toStyledString();
    EXPECT_TRUE(Exists(device + "Data/Shared/FileIndex/PhotoCheck.bin"));
    EXPECT_TRUE(Exists(device + "Data/Shared/Photos/qzwgphoto_2.jpg"));

    // The next start finishes nothing half: photo 2 is gone with its files and journal.
    DevsimResult listed = Run("list", "{\"op\": \"list\"}");
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_NE(listed.output.find("[StoreTest] type 0: 1\n"), std::string::npos) << listed.output;
    EXPECT_FALSE(Exists(device + "Data/Shared/FileIndex/PhotoCheck.bin"));
    EXPECT_FALSE(Exists(device + "Data/Shared/Photos/qzwgphoto_2.jpg"));
    EXPECT_EQ(ReadText(photos), device + "Data/Shared/Photos/qzwgphoto_1.jpg\n");

    DevsimResult deleted = Run("delete", "{\"op\": \"delete\", \"id\": 1}");
    ASSERT_EQ(deleted.exitCode, 0) << deleted.output;
    for (int t : {0, 1, 2, 3, 4, 5, 7, 8})
        EXPECT_NE(deleted.output.find("[StoreTest] type " + std::to_string(t) + ":\n"), std::string::npos)
            << t << "\n" << deleted.output;
    EXPECT_FALSE(Exists(device + "Data/Shared/Photos/qzwgphoto_1.jpg"));
    EXPECT_FALSE(Exists(device + "Data/Shared/Videos/Cover/qzwgvideo_cover_1.jpg"));
    EXPECT_FALSE(Exists(device + "Data/Player0/StoreTest/SD-0-1"));
    EXPECT_EQ(ReadText(photos), "");
}

// Without upload folders the lists land in the title folder, the working folder of the run.
TEST_F(StorePlugin, WithoutUploadFoldersTheListsLandInTheTitleFolder)
{
    DevsimResult stored = Run("store", "{\"op\": \"store\", \"types\": [0, 4], \"mask\": 0}");
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    EXPECT_EQ(ReadText(device + "Titles/StoreTest/UploadPhotoList.txt"),
              device + "Data/Shared/Photos/qzwgphoto_1.jpg\n");
    EXPECT_FALSE(Exists(device + "Upload/PhotosPkg/UploadPhotoList.txt"));
}

} // namespace
