// The host's package meta information and player profiles: reading, validity, setters that
// persist at once, and files that are never overwritten when they cannot be read.
#include "HostControl.h"
#include "KRT/MetaInfo.h"
#include "KRT/PlayerProfile.h"
#include "Devsim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KRT::CMetaInfo;
using KRT::CPlayerProfile;
using KRT::tPackageType;

TEST(MetaInfo, ValidityFollowsTheRequiredFields)
{
    // Holds the required fields other than ProductID and PackageID, so that the cases below vary
    // just those two.
    const std::string rest = R"("PartNumber": "P-1", "PackageVersion": "1.2")";
    // The product id must be a JSON number that fits 32 unsigned bits: the text "7", -1 and
    // 4294967296 (one above the maximum) all make the information invalid. An empty package id
    // counts the same as a missing one.
    struct Case {
        bool present;
        std::string text;
        bool valid;
    } cases[] = {
        {false, "", false},
        {true, "not json", false},
        {true, "[1, 2]", false},
        {true, "{}", false},
        {true, "{\"ProductID\": 7, " + rest + "}", false},
        {true, "{\"ProductID\": \"7\", " + rest + ", \"PackageID\": \"Pk\"}", false},
        {true, "{\"ProductID\": -1, " + rest + ", \"PackageID\": \"Pk\"}", false},
        {true, "{\"ProductID\": 4294967296, " + rest + ", \"PackageID\": \"Pk\"}", false},
        {true, "{\"ProductID\": 7, " + rest + ", \"PackageID\": \"\"}", false},
        {true, "{\"ProductID\": 7, " + rest + ", \"PackageID\": \"Pk\"}", true},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the case without a file cannot find the one written
        // before it.
        TempDir dir;
        if (c.present) {
            ASSERT_TRUE(WriteText(dir.file("meta.json"), c.text));
        }
        CMetaInfo info(dir.path());
        EXPECT_EQ(c.valid, info.IsValid()) << (c.present ? c.text : "(no file)");
    }
}

TEST(MetaInfo, GettersReadTheFileAndMissingValuesReadEmpty)
{
    TempDir dir;
    ASSERT_TRUE(WriteText(dir.file("meta.json"),
                          R"({"ProductID": 4294967295, "PartNumber": "P-1", "PackageVersion": "1.2",
                              "PackageID": "Pk", "DeviceType": "Ondra", "PackageType": "Art",
                              "Tags": {"ZuduruType": "Klemo", "AppSo": "libPack.so", "N": 3}})"));
    // The folder is given with a trailing slash here and without one in other tests; both forms
    // must find meta.json.
    CMetaInfo info(dir.path() + "/");
    EXPECT_TRUE(info.IsValid());
    // The largest 32-bit value, which would not survive being read through a signed int.
    EXPECT_EQ(4294967295u, info.GetProductId());
    EXPECT_EQ("P-1", info.GetPartNumber());
    EXPECT_EQ("1.2", info.GetPackageVersion());
    EXPECT_EQ("Pk", info.GetPackageId());
    EXPECT_EQ("Ondra", info.GetDeviceType());
    EXPECT_EQ("Art", info.GetPackageType().GetName());
    EXPECT_EQ("Klemo", info.GetTagString("ZuduruType"));
    EXPECT_EQ("libPack.so", info.GetTagString("AppSo"));
    EXPECT_EQ("", info.GetTagString("N"));        // not a string
    EXPECT_EQ("", info.GetTagString("Missing"));

    // A folder that does not exist is no error at construction: the object is invalid and its
    // getters give 0 or empty strings.
    CMetaInfo none(dir.file("nothing-here"));
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(0u, none.GetProductId());
    EXPECT_EQ("", none.GetPackageId());
    EXPECT_EQ("", none.GetTagString("ZuduruType"));
}

TEST(MetaInfo, SettersPersistWithoutASaveAndKeepOtherKeys)
{
    TempDir dir;
    // The file is readable JSON but lacks the required fields. Being invalid must not block the
    // setters, or new information could not be built up field by field.
    ASSERT_TRUE(WriteText(dir.file("meta.json"), R"({"Extra": [1, 2], "Tags": {"Keep": "me"}})"));
    {
        CMetaInfo info(dir.path());
        EXPECT_FALSE(info.IsValid());
        EXPECT_TRUE(info.SetDeviceType("Ondra"));
        EXPECT_TRUE(info.SetPackageType(tPackageType("Photos")));
        EXPECT_TRUE(info.SetPackageId("Title"));
        EXPECT_TRUE(info.SetProductId(55));
        EXPECT_TRUE(info.SetTagString("PathToUploadContentList", "/d/UploadPhotoList.txt"));
        EXPECT_TRUE(info.SetTagString("OptionalUpload", "1"));
        EXPECT_EQ("Title", info.GetPackageId());
    }
    // A second object reads the folder afresh, so the values checked below come from the disk and
    // not from the first object's memory. No save was called in between.
    CMetaInfo again(dir.path());
    EXPECT_EQ("Ondra", again.GetDeviceType());
    EXPECT_EQ(tPackageType("Photos"), again.GetPackageType());
    EXPECT_EQ("Title", again.GetPackageId());
    EXPECT_EQ(55u, again.GetProductId());
    EXPECT_EQ("/d/UploadPhotoList.txt", again.GetTagString("PathToUploadContentList"));
    EXPECT_EQ("1", again.GetTagString("OptionalUpload"));
    EXPECT_EQ("me", again.GetTagString("Keep"));
    // Keys this class has no setter for must survive the rewriting of the file; here just the
    // presence of the key is checked.
    EXPECT_NE(std::string::npos, ReadText(dir.file("meta.json")).find("\"Extra\""));
    EXPECT_FALSE(again.IsValid());   // still no part number or version
    EXPECT_TRUE(again.SetPartNumber("P"));
    EXPECT_TRUE(again.SetPackageVersion("2"));
    // Validity follows the setters on the same object: it was false three lines above and turns
    // true once the part number and version are set, without reading again.
    EXPECT_TRUE(again.IsValid());
}

TEST(MetaInfo, AFolderWithoutMetaGetsOneAndABrokenFileIsNeverOverwritten)
{
    TempDir dir;
    {
        // The setter has to create both missing folder levels as well as the file.
        CMetaInfo info(dir.file("Upload/Photos"));   // the folder does not exist yet
        EXPECT_TRUE(info.SetPackageId("Title"));
    }
    EXPECT_EQ("Title", CMetaInfo(dir.file("Upload/Photos/")).GetPackageId());

    // One text is cut-off JSON, the other is well-formed but has an array where an object is
    // needed. Setters must return false for both and leave the bytes as they were, so that a
    // damaged file can still be recovered by hand.
    for (const char* broken : {"{\"PackageID\": ", "[\"an array\"]"}) {
        ASSERT_TRUE(WriteText(dir.file("meta.json"), broken));
        CMetaInfo info(dir.path());
        EXPECT_FALSE(info.SetPackageId("Other"));
        EXPECT_FALSE(info.SetTagString("T", "v"));
        EXPECT_EQ(broken, ReadText(dir.file("meta.json")));
    }
}

// Names match exactly: a lower-case letter or an added space makes the type unknown, and so does
// the empty name.
TEST(MetaInfo, PackageTypesKnowTheFiveKinds)
{
    for (const char* name : {"Photos", "Videos", "Art", "Audio", "StoryBooks"})
        EXPECT_TRUE(tPackageType(name).IsKnown()) << name;
    for (const char* name : {"", "photos", "Story Books", "Music"})
        EXPECT_FALSE(tPackageType(name).IsKnown()) << name;
}

// Runs each test on its own copy of the sample device, so profiles can be written and broken
// freely.
class PlayerProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice = CopySampleDevice(mDir.file("device"));
        // An empty path means the copy failed. The path ends with a slash, as the tests append
        // "Data/..." to it directly.
        ASSERT_FALSE(mDevice.empty());
        host::DeviceOptions options;
        options.deviceDir = mDevice;
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
    }
    void TearDown() override
    {
        std::string error;
        // Puts back the default options, so later tests are not left configured for a folder that
        // is deleted along with mDir.
        host::ConfigureDevice(host::DeviceOptions(), &error);
    }
    TempDir mDir;
    std::string mDevice;
};

// Adding 17, 3, 17, 65535 must store 17, 3, 65535: the repeat is dropped, the first position is
// kept and nothing is sorted. 65535 is the largest id a uint16_t holds.
TEST_F(PlayerProfileTest, BadgesAreSavedOnceEachInTheOrderEarned)
{
    {
        CPlayerProfile profile(2);
        EXPECT_EQ(mDevice + "Data/Player2/profile.json", profile.GetFilePath().raw());
        profile.AddBadge(17);
        profile.AddBadge(3);
        profile.AddBadge(17);
        profile.AddBadge(65535);
        // Unlike the meta information's setters, AddBadge is followed by an explicit Save.
        ASSERT_TRUE(profile.Save());
    }
    CPlayerProfile again(2);
    EXPECT_EQ((std::vector<uint16_t>{17, 3, 65535}), again.GetBadges());
    EXPECT_TRUE(again.HasBadge(3));
    EXPECT_FALSE(again.HasBadge(4));
    // Another player's profile stays empty: badges are kept per player.
    EXPECT_TRUE(CPlayerProfile(1).GetBadges().empty());
}

TEST_F(PlayerProfileTest, InvalidPlayersAndUnreadableProfilesDoNotSave)
{
    // A profile for a player number out of range can be made and given badges; the error shows
    // when Save returns false.
    for (int player : {-1, -3, 4}) {
        CPlayerProfile profile(player);
        profile.AddBadge(1);
        EXPECT_FALSE(profile.Save()) << player;
    }
    const std::string path = mDevice + "Data/Player0/profile.json";
    // Four ways to be unreadable: cut-off JSON, a number in place of the list, an id above 65535,
    // and an id that is text. One bad entry spoils the whole file, and Save must refuse instead of
    // replacing it with the new badge alone.
    for (const char* broken : {"{\"Badges\": [1, ", "{\"Badges\": 5}", "{\"Badges\": [70000]}",
                               "{\"Badges\": [\"x\"]}"}) {
        ASSERT_TRUE(WriteText(path, broken));
        CPlayerProfile profile(0);
        profile.AddBadge(9);
        EXPECT_FALSE(profile.Save()) << broken;
        EXPECT_EQ(broken, ReadText(path));
    }
}

// Reads the real meta.json files in the source tree, so an edit that drops a required field from
// one fails here.
TEST(MetaInfo, TheBundledTitlesHaveValidMetaInformation)
{
    for (const char* folder : {"Widgets/GalleryWidget/", "tests/game/title/"}) {
        CMetaInfo info(std::string(PROJECT_ROOT) + "/" + folder);
        EXPECT_TRUE(info.IsValid()) << folder;
    }
}

} // namespace
