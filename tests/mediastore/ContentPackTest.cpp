// Content packs: the archive's list of the player's downloaded packs, their configuration files
// and the pack data file with the values kept across runs.
#include "StoreSupport.h"

#include "Base/StringID.h"
#include "ConfigSystem/CameraConfig.h"
#include "RenderSystem/TextureManager.h"

namespace {

// Sets up a device folder with content packs and checks the records the archive makes from them.
// Pack() writes a pack's files, TryToLoadMdl turns the folders into MicroMod records, and All()
// fetches them for inspection. A record's mValue comes from the data file, or is 1 when there is
// none; WriteMdlInformation stores it again. The data file's name comes from the configuration
// that UseConfig() writes, so packs and configuration have to be in place before a load.
class Packs : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        Dev();
        CameraConfig::sCreate();
        GLTextureManager::sCreate();
        UseConfig("<p name=\"ArchiveDataFileName\" type=\"string\" value=\"packs.dat\"/>");
        archive.Initialize(0);
    }
    void TearDown() override
    {
        archive.Destroy();   // frees the records while the texture cache still exists
        GLTextureManager::sDestroy();
        CameraConfig::sInstance().ReleaseConfig();
        CameraConfig::sDestroy();
        StringID::Destroy();
        PoolTest::TearDown();
    }
    // Rewrites the whole file and loads it in place of the old one, so properties from an earlier
    // call are gone. It returns void because ASSERT_TRUE needs that; a failure there leaves only
    // this helper, and the caller goes on.
    void UseConfig(const std::string& properties)
    {
        const std::string path = Dev().root() + "CamCfg.xml";
        WriteText(path, "<?xml version=\"1.0\"?>\n<Config>\n<N name=\"Archive\" nodeType=\"childNode\">\n"
                        "<P nodeType=\"nodeProperty\">" + properties + "</P>\n</N>\n</Config>\n");
        CameraConfig::sInstance().ReleaseConfig();
        ASSERT_TRUE(CameraConfig::sInstance().GetConfig().load(path.c_str()));
    }
    // A downloaded pack of player 0 with its meta information and, optionally, a configuration.
    std::string Pack(const std::string& name, const std::string& kind, const std::string& config = "")
    {
        const std::string folder = "Downloads/Player0/" + name;
        Dev().device.MakeDirs(folder);
        const std::string path = Dev().root() + folder;
        WriteText(path + "/meta.json", "{\"PackageID\": \"" + name + "\", \"Tags\": {\"ZuduruType\": \"" + kind +
                                           "\", \"AppSo\": \"libPack.so\"}}\n");
        if (!config.empty())
            WriteText(path + "/MicroModsConfig.xml", config);
        return path;
    }
    std::string DataFile() { return archive.mFolderTable[2] + "packs.dat"; }
    // The records stay the archive's, which frees them in Destroy(). Tests pick them by position,
    // and their pack names are in alphabetical order as created.
    std::vector<MicroMod*> All()
    {
        std::vector<MicroMod*> all;
        archive.GetMicroModes(all);
        return all;
    }
    VuArchive archive;
};

TEST_F(Packs, KnownKindsBecomeRecordsAndASecondLoadDoesNotDoubleThem)
{
    Pack("brushes-1", "Klemo",
         "<MicroMods><BrushNumber>4</BrushNumber><StampNumber>2</StampNumber><FrameNumber>9</FrameNumber></MicroMods>");
    Pack("brushes-2", "Klemo");
    Pack("strange", "Unknown");
    for (int load = 0; load < 2; ++load) {
        archive.TryToLoadMdl();
        std::vector<MicroMod*> klemo, tarvis;
        EXPECT_TRUE(archive.GetMicroModsByType(eMMT_Klemo, klemo));
        ASSERT_EQ(klemo.size(), 2u);
        EXPECT_FALSE(archive.GetMicroModsByType(eMMT_Tarvis, tarvis));
        const MicroModKlemo* first = static_cast<MicroModKlemo*>(klemo[0]);
        EXPECT_EQ(first->mPackageId, "brushes-1");
        EXPECT_EQ(first->GetBrushNum(), 4);
        EXPECT_EQ(first->GetStampNum(), 2);
        EXPECT_EQ(first->GetFrameNum(), 9);
        // The pack brushes-2 has no configuration file, so its counts stay 0.
        EXPECT_EQ(static_cast<MicroModKlemo*>(klemo[1])->GetBrushNum(), 0);
        // No data file exists in this test, so the value is the default 1.
        EXPECT_EQ(first->mValue, 1);
    }
}

TEST_F(Packs, EveryKindGetsItsFolders)
{
    const std::string tevlin = Pack("a-tevlin", "Tevlin");
    const std::string app = Pack("b-app", "Application");
    const std::string morrik = Pack("c-morrik", "Morrik");
    const std::string ravlo = Pack("d-ravlo", "Ravlo");
    Dev().device.MakeDirs("Downloads/Player0/d-ravlo/Musics");
    WriteText(ravlo + "/Musics/song.ogg", "ogg");
    Pack("e-sembra", "Sembra",
         "<MissionList><M><MissionName>Moon</MissionName><ElementNumber>3</ElementNumber></M>"
         "<M><MissionName>Mars</MissionName></M></MissionList>");
    Pack("f-navilo", "Navilo", "<StoryList><S><StoryName>Fox</StoryName><PageNumber>12</PageNumber></S></StoryList>");
    archive.TryToLoadMdl();
    std::vector<MicroMod*> all = All();
    // The casts below are unchecked and go by position, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(all.size(), 6u);
    // The kind Tevlin in meta.json gives a MicroModTarvis. Its path is formed even though the pack
    // has no Templates folder.
    EXPECT_EQ(static_cast<MicroModTarvis*>(all[0])->mTemplatesFolder, tevlin + "/Templates/");
    const MicroModApplication* a = static_cast<MicroModApplication*>(all[1]);
    EXPECT_EQ(a->mApplicationPath, app + "/libPack.so");
    EXPECT_EQ(a->mTexThumbnail, nullptr);   // no menu textures in the pack: kept without them
    EXPECT_EQ(static_cast<MicroModMorrik*>(all[2])->mEnemyShipFolder, morrik + "/GameShip/EnemyShip/");
    EXPECT_EQ(static_cast<MicroModRavlo*>(all[3])->mMusicNames, std::vector<std::string>({"song.ogg"}));
    // The second mission has no number: it repeats the first one's.
    std::vector<SembraMission>& missions = static_cast<MicroModSembra*>(all[4])->GetMissionVec();
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions[1].mName, "Mars");
    EXPECT_EQ(missions[1].mNumber, 3);
    std::vector<NaviloStory>& stories = static_cast<MicroModNavilo*>(all[5])->GetStoryVec();
    ASSERT_EQ(stories.size(), 1u);
    EXPECT_EQ(stories[0].mNumber, 12);
}

TEST_F(Packs, DataFileValuesAreMatchedByTheirWholeIds)
{
    Pack("pack-a", "Klemo");
    Pack("pack-b", "Klemo");
    const struct {
        const char* fixture;
        // Expected values of pack-a and pack-b; 1 is also what a pack has with no data file at
        // all.
        int a, b;
    } cases[] = {
        {"packs_b_zero_and_uninstalled.dat", 1, 0},
        {"packs_long_id_then_short.dat", 3, 1},
        {"packs_count_oversized.dat", 1, 1},
        {"packs_id_length_wraps.dat", 1, 1},
        {"packs_id_length_negative.dat", 1, 1},
        {"packs_truncated_value.dat", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        PutBytes(DataFile(), FileBytes(Fixture(c.fixture)));
        // Each load must start from the defaults again: pack-b gets 0 with the first fixture and
        // has to be back at 1 with the second, and the 3 of pack-a must not last into the third.
        archive.TryToLoadMdl();
        std::vector<MicroMod*> all = All();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]->mValue, c.a);
        EXPECT_EQ(all[1]->mValue, c.b);
    }
}

TEST_F(Packs, WrittenDataFileReadsBack)
{
    Pack("pack-a", "Klemo");
    Pack("pack-bb", "Klemo");
    archive.TryToLoadMdl();
    // 0 differs from the default 1, so reading it back shows that it came from the file.
    All()[1]->mValue = 0;
    archive.WriteMdlInformation();
    // A 4-byte count, then for each pack a 4-byte id length, the id and a 4-byte value: ids of 6
    // and 7 characters give 4 + 14 + 15 = 33 bytes.
    EXPECT_EQ(FileBytes(DataFile()).size(), 4u + (4 + 6 + 4) + (4 + 7 + 4));
    archive.TryToLoadMdl();
    EXPECT_EQ(All()[0]->mValue, 1);
    EXPECT_EQ(All()[1]->mValue, 0);
}

// Without a file name the path would be the index folder itself: nothing is read or written.
TEST_F(Packs, NoDataFileWithoutItsNameInTheConfiguration)
{
    // Replaces the configuration from SetUp(), leaving the Archive node without properties.
    UseConfig("");
    Pack("pack-a", "Klemo");
    testing::internal::CaptureStdout();
    archive.TryToLoadMdl();
    archive.WriteMdlInformation();
    // The capture spans both calls above, so a message from either one satisfies this check.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No pack data file named"), std::string::npos);
    EXPECT_EQ(All()[0]->mValue, 1);
    std::vector<std::string> files;
    ListTree(archive.mFolderTable[2], "", files);
    EXPECT_TRUE(files.empty());
}

} // namespace
