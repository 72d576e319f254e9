// The content-folder archive, the media store model and the user history.
#include "GalleryTestDevice.h"
#include "TestMedia.h"

#include "Base/MemPool.h"
#include "BaseFramework/GameManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "MediaCenter/MediaCenter.h"
#include "MediaCenter/QZ/VuArchive.h"
#include "MediaCenter/UserHistory.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

namespace {

// Checks three layers that build on each other, against real files in the temporary device folder.
// The archive turns the configured player and package into a table of folders; the media store
// reaches that archive through the game manager and derives resource names, numbers and the
// resid.bin file from it; the user history keeps its flags as XML in the player's folder. The
// device has to be configured before an archive is initialised, and the archive set in the manager
// before a store is initialised. Teardown runs the other way round.
bool IsDir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds the content of a resid.bin: four signature bytes, then each number as four bytes, lowest
// first. So 9 becomes 09 00 00 00 and -7 becomes F9 FF FF FF, and n numbers give 4 + 4n bytes. A
// bad signature differs in its last byte only.
std::vector<unsigned char> ResIdBytes(std::vector<int> numbers, bool goodSignature = true)
{
    std::vector<unsigned char> b = {0x52, 0x49, 0x44, (unsigned char)(goodSignature ? 0x00 : 0x01)};
    for (int n : numbers)
        for (int i = 0; i < 4; ++i)
            b.push_back((unsigned char)((unsigned)n >> (8 * i)));
    return b;
}

// A game manager that holds an archive, as the widget manager does.
class ArchiveManager : public GameManager {
public:
    // Stores the pointer only; the fixtures keep ownership and destroy the archive themselves.
    void SetArchive(Archive* archive) { mArchiver = archive; }
};

class PoolFixture : public ::testing::Test {
protected:
    void SetUp() override { MemPoolCreate(0x200000); }
    void TearDown() override { MemPoolDestroy(); }
};

// ---- content-folder archive -------------------------------------------------------------

class ArchiveTest : public PoolFixture {
protected:
    // The members are destructed after TearDown, when the pool is already gone, so the archive has
    // to release what it holds here, before the base class destroys the pool.
    void TearDown() override
    {
        archive.Destroy();
        PoolFixture::TearDown();
    }
    // Declared before the archive, so the device is configured by the time the archive is
    // constructed.
    GalleryTestDevice device;
    VuArchive archive;
};

TEST_F(ArchiveTest, InitializeFillsTheFoldersOfThePlayerAndTheMedia)
{
    archive.Initialize(0);
    const std::string& r = device.root();
    EXPECT_EQ(archive.mFolderTable[0], device.title());
    EXPECT_EQ(archive.mFolderTable[1], r + "Data/Player0/GalleryWidget/");
    EXPECT_EQ(archive.mFolderTable[2], r + "Data/Shared/FileIndex/");
    EXPECT_EQ(archive.mFolderTable[3], r + "Data/Shared/Photos/");
    EXPECT_EQ(archive.mFolderTable[4], r + "Data/Shared/Photos/Thumb/");
    EXPECT_EQ(archive.mFolderTable[5], r + "Data/Shared/Videos/");
    EXPECT_EQ(archive.mFolderTable[6], r + "Data/Shared/Videos/Cover/");
    EXPECT_EQ(archive.mFolderTable[7], r + "Data/Shared/Videos/Thumb/");
    EXPECT_EQ(archive.mFolderTable[8], r + "Data/Shared/Audio/");
    EXPECT_EQ(archive.mFolderTable[9], r + "Data/Shared/Art/");
    EXPECT_EQ(archive.mFolderTable[10], r + "Data/Shared/Art/Thumb/");
    EXPECT_EQ(archive.mFolderTable[12], r + "Data/Player0/");
    // Entries 11, 13, 14 and 19 stay empty until CreateScrapBookSubFolder is called; 15 to 18
    // depend on the upload mask, which is 0 here.
    for (int i : {11, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_TRUE(archive.mFolderTable[i].empty()) << "entry " << i;
    EXPECT_EQ(archive.GetCountryLocaleId(), "en-us");
}

TEST_F(ArchiveTest, UploadMaskFillsTheFoldersOfItsBits)
{
    // 5 is binary 101: bit 0 fills entry 15 and bit 2 entry 17, while the clear bits 1 and 3 leave
    // 16 and 18 empty.
    archive.Initialize(5);
    EXPECT_EQ(archive.mFolderTable[15], device.root() + "Upload/PhotosPkg/");
    EXPECT_TRUE(archive.mFolderTable[16].empty());
    EXPECT_EQ(archive.mFolderTable[17], device.root() + "Upload/AudioPkg/");
    EXPECT_TRUE(archive.mFolderTable[18].empty());
}

TEST_F(ArchiveTest, ScrapBookSubFolderFillsItsEntriesWithoutCreatingThem)
{
    archive.Initialize(0);
    // The name comes with a slash at both ends and entry 1 already ends in one; the joined path
    // must still have a single slash between them.
    archive.CreateScrapBookSubFolder("/SD-0-3/");
    const std::string book = device.root() + "Data/Player0/GalleryWidget/SD-0-3/";
    EXPECT_EQ(archive.mFolderTable[11], book);
    EXPECT_EQ(archive.mFolderTable[13], book + "Audio/");
    EXPECT_EQ(archive.mFolderTable[14], book + "Image/");
    EXPECT_EQ(archive.mFolderTable[19], device.root() + "Upload/StoryBooks/");
    EXPECT_FALSE(IsDir(book));
}

TEST_F(ArchiveTest, UserTypeComparesThePlayerUnsigned)
{
    // Players 0 and 2 are their own type, and 3 stands for the rest. Compared unsigned, -2 is
    // 4294967294 and so lands in type 3 instead of passing as a small number, while
    // getCurrentPlayID still returns -2.
    const struct { int player; int type; } cases[] = {{0, 0}, {2, 2}, {3, 3}, {-2, 3}};
    for (const auto& c : cases) {
        device.Configure("en-us", c.player);
        // A fresh archive for each player. The fixture's own one is never initialised in this
        // test, so its Destroy in TearDown must also work on an unused archive.
        VuArchive a;
        a.Initialize(0);
        EXPECT_EQ(a.GetUserType(), c.type) << "player " << c.player;
        EXPECT_EQ(a.getCurrentPlayID(), c.player);
        a.Destroy();
    }
}

TEST_F(ArchiveTest, ListsFilesRelativeToTheFolderListed)
{
    archive.Initialize(0);
    device.MakeDirs("list/s");
    const std::string dir = device.root() + "list";
    WriteText(dir + "/a.jpg", "a");
    WriteText(dir + "/s/b.jpg", "b");

    std::vector<std::string> flat;
    // The last argument 0 keeps to the folder itself, so s/b.jpg is left out; 1 goes down into
    // sub-folders.
    EXPECT_TRUE(archive.GetAllFileNameInPath(dir, "", flat, 0));
    EXPECT_EQ(flat, std::vector<std::string>({"a.jpg"}));

    // Names held before the call are cut to their file names; the sub-folder's file keeps
    // its folder below the one listed.
    std::vector<std::string> deep = {"/keep/x.jpg", "y.jpg"};
    EXPECT_TRUE(archive.GetAllFileNameInPath(dir, "*.jpg", deep, 1));
    EXPECT_EQ(deep, std::vector<std::string>({"x.jpg", "y.jpg", "a.jpg", "s/b.jpg"}));
}

TEST_F(ArchiveTest, EmptyFolderListsNothing)
{
    archive.Initialize(0);
    device.MakeDirs("empty");
    std::vector<std::string> names = {"/held/p.jpg"};
    // With nothing found the call returns false and leaves the list alone: the held name keeps its
    // folder, whereas a successful call cuts it to the file name.
    EXPECT_FALSE(archive.GetAllFileNameInPath(device.root() + "empty", "", names, 1));
    EXPECT_EQ(names, std::vector<std::string>({"/held/p.jpg"}));
}

TEST_F(ArchiveTest, CreatesEveryLevelButTheLast)
{
    archive.Initialize(0);
    // The part after the last slash is not made into a folder, so the path of a file can be passed
    // to prepare the folders it needs.
    archive.RecursiveToCreateDirectory(device.root(), "a/b/c");
    EXPECT_TRUE(IsDir(device.root() + "a"));
    EXPECT_TRUE(IsDir(device.root() + "a/b"));
    EXPECT_FALSE(IsDir(device.root() + "a/b/c"));
    EXPECT_EQ(archive.otherPlayerPrivateSize(), 0);
    EXPECT_EQ(archive.otherPlayerPrivateSize(), 0);
}

TEST_F(ArchiveTest, DeletesFilesAndReportsFreeSpace)
{
    archive.Initialize(0);
    const std::string file = device.root() + "gone.jpg";
    WriteText(file, "x");
    EXPECT_EQ(archive.ArchiveDeleteFile(file), 0);
    EXPECT_FALSE(archive.IsFileExist(file));
    // The default free space that the device was built with, 200 MiB.
    EXPECT_EQ(archive.GetAvailableDiskSpace(), 209715200ull);
    std::vector<MicroMod*> packs;
    EXPECT_FALSE(archive.GetMicroModes(packs));
    EXPECT_FALSE(archive.GetMicroModsByType(eMMT_Klemo, packs));
}

// ---- media store model -------------------------------------------------------------------

class StoreTest : public PoolFixture {
protected:
    // Each step needs the one before it: the pool for POOL_NEW, an initialised archive for its
    // folder table, and the manager holding that archive when the store's Initialize copies the
    // folders.
    void SetUp() override
    {
        PoolFixture::SetUp();
        archive = POOL_NEW(VuArchive);
        archive->Initialize(0);
        manager.SetArchive(archive);
        store = POOL_NEW(MediaCenter, &manager);
        store->Initialize();
    }
    void TearDown() override
    {
        // The store goes first because it works through the manager on the archive, and both
        // objects must be returned before the pool is destroyed.
        POOL_DELETE(store);
        archive->Destroy();
        POOL_DELETE(archive);
        PoolFixture::TearDown();
    }
    GalleryTestDevice device;
    ArchiveManager manager;
    VuArchive* archive = nullptr;
    MediaCenter* store = nullptr;
};

TEST_F(StoreTest, InitializeCopiesTheMediaFolders)
{
    EXPECT_EQ(store->GetResFolder(eRT_Photo), archive->mFolderTable[3]);
    EXPECT_EQ(store->GetResFolder(eRT_Audio), archive->mFolderTable[8]);
    EXPECT_EQ(store->GetResFolder(eRT_Video), archive->mFolderTable[5]);
    EXPECT_EQ(store->GetResFolder(eRT_Art), archive->mFolderTable[9]);
    // Entry 11 is still empty after Initialize(0), so this compares two empty paths; a story
    // book's folder is set only when its name is generated.
    EXPECT_EQ(store->GetResFolder(eRT_ScrapBook), archive->mFolderTable[11]);
    for (EResType t : {eRT_UnSharePhoto, eRT_SpecificFolderPhoto, eRT_SpecificFolderArt, eRT_SpecificFolderAudio})
        EXPECT_TRUE(store->GetResFolder(t).empty());
}

TEST_F(StoreTest, NamesOfNewResources)
{
    const struct { EResType type; int id; const char* name; } cases[] = {
        {eRT_Photo, 12, "qzwgphoto_12.jpg"},       {eRT_Audio, 3, "qzwgaudio_3.wav"},
        {eRT_Video, 4, "qzwgvideo_4.avi"},         {eRT_Art, 5, "qzwgart_5.jpg"},
        {eRT_UnSharePhoto, 6, "qzwgunsharephoto_6.jpg"}, {eRT_SpecificFolderPhoto, 5, ""},
        {eRT_SpecificFolderArt, 7, "qzwspecificart_7.jpg"},
        {eRT_SpecificFolderAudio, 8, "qzwspecificaudio_8.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->GenerateResName(c.type, c.id), c.name) << c.type;
}

TEST_F(StoreTest, StoryBookNameIsTheArchivesNewScrapBookFolder)
{
    // The fixture's archive was initialised for player 0 and keeps those folders, so player 2
    // needs an archive of its own, initialised after Configure.
    device.Configure("en-us", 2);
    VuArchive other;
    other.Initialize(0);
    manager.SetArchive(&other);
    MediaCenter books(&manager);
    books.Initialize();
    // For story books the call does more than return a name: it builds the folder
    // SD-player-number, here SD-2-7, and also leaves it in entry 11 of the archive, where later
    // story book paths start from.
    EXPECT_EQ(books.GenerateResName(eRT_ScrapBook, 7),
              device.root() + "Data/Player2/GalleryWidget/SD-2-7/");
    EXPECT_EQ(other.mFolderTable[11], device.root() + "Data/Player2/GalleryWidget/SD-2-7/");
    other.Destroy();
    // The fixture's store still uses this manager in TearDown, when the local archive no longer
    // exists.
    manager.SetArchive(archive);
}

TEST_F(StoreTest, ThumbnailAndCoverNames)
{
    // The folder name goes in front of the last separator, slash or backslash, which is why the
    // last case mixes both. The word goes in front of the number, and the extension becomes .jpg
    // even for a video. A bare file name gets no folder.
    const struct { const char* path; const char* thumb; const char* cover; } cases[] = {
        {"/m/Photos/qzwgphoto_12.jpg", "/m/Photos/Thumb/qzwgphoto_thumb_12.jpg",
         "/m/Photos/Cover/qzwgphoto_cover_12.jpg"},
        {"/m/Videos/qzwgvideo_3.avi", "/m/Videos/Thumb/qzwgvideo_thumb_3.jpg",
         "/m/Videos/Cover/qzwgvideo_cover_3.jpg"},
        {"qzwgphoto_2.jpg", "qzwgphoto_thumb_2.jpg", "qzwgphoto_cover_2.jpg"},
        {"C:\\p\\qzwgart_1.jpg", "C:\\p/Thumb\\qzwgart_thumb_1.jpg", "C:\\p/Cover\\qzwgart_cover_1.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store->GetThumbImageName(c.path), c.thumb);
        EXPECT_EQ(store->GetCoverPhotoName(c.path), c.cover);
    }
    EXPECT_EQ(store->temporaryVideoName(), archive->mFolderTable[5] + "video.tmp");
    EXPECT_EQ(store->temporaryAudioName(), archive->mFolderTable[8] + "audio.tmp");
}

TEST_F(StoreTest, NewResourcesAreNumberedFromOne)
{
    ResInfo* first = store->CreateNewRes(eRT_Photo);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mResID, 1);
    EXPECT_EQ(first->mName, "qzwgphoto_1.jpg");
    ResInfo* second = store->CreateNewRes(eRT_Photo);
    EXPECT_EQ(second->mResID, 2);
    EXPECT_EQ(store->getLastPhotoRes(), second);
    // The explicit std::string and the ResID cast in the next check pick the overload, by name or
    // by number; both must lead to the same object.
    EXPECT_EQ(store->GetResInfo(eRT_Photo, std::string("qzwgphoto_1.jpg"), false), first);
    EXPECT_EQ(store->GetResInfo(eRT_Photo, (ResID)2, false), second);
    EXPECT_TRUE(store->GetResInfoIt(eRT_Photo, 9) == store->GetResInfoList(eRT_Photo).end());
    EXPECT_EQ(store->GetResInfoList(eRT_Art).size(), 0u);
}

TEST_F(StoreTest, LookupWithThumbnailLoadsIt)
{
    ResInfo* photo = store->CreateNewRes(eRT_Photo);
    ASSERT_NE(photo, nullptr);
    // The device creates Photos but not its Thumb folder, so the test image needs it made first.
    device.MakeDirs("Data/Shared/Photos/Thumb");
    WriteTestJpeg(archive->mFolderTable[4] + "qzwgphoto_thumb_1.jpg", 80, 80, 3);
    EXPECT_EQ(store->GetResInfo(eRT_Photo, (ResID)1, false)->mThumbData, nullptr);
    // The image is loaded into the entry already in the list, not into a copy, so the pointer from
    // CreateNewRes sees the thumbnail as well.
    ResInfo* loaded = store->GetResInfo(eRT_Photo, (ResID)1, true);
    ASSERT_EQ(loaded, photo);
    EXPECT_NE(loaded->mThumbData, nullptr);
    EXPECT_EQ(loaded->mThumbWidth, 80);
    EXPECT_EQ(loaded->mThumbHeight, 80);
}

TEST(StoreSpace, NoNewResourceWithoutTheReserve)
{
    MemPoolCreate(0x200000);
    {
        // 10 MiB is below the space the store insists on, while the 200 MiB of StoreTest is
        // enough. The inner block makes the store, archive and device go out of scope before the
        // pool is destroyed.
        GalleryTestDevice device("en-us", 0, 10 * 1024 * 1024);
        ArchiveManager manager;
        VuArchive archive;
        archive.Initialize(0);
        manager.SetArchive(&archive);
        MediaCenter store(&manager);
        store.Initialize();
        testing::internal::CaptureStdout();
        EXPECT_EQ(store.CreateNewRes(eRT_Art), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not Enough Space to create ResInfo!");
        // The refused call must not use up a number, so the highest one is still 0.
        EXPECT_EQ(store.GetMaxResId(eRT_Art), 0);
        archive.Destroy();
    }
    MemPoolDestroy();
}

TEST_F(StoreTest, ResourceIdentifierFileRoundTrip)
{
    for (int i = 0; i < 3; ++i)
        store->GenerateNewResId(eRT_Video);
    store->SaveResInfo(eRT_Video);
    std::ifstream in(archive->mFolderTable[2] + "resid.bin", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds one number for each of the nine types, in the order of EResType, 40 bytes in
    // all. Three new videos put a 3 in the third place.
    EXPECT_EQ(bytes, ResIdBytes({0, 0, 3, 0, 0, 0, 0, 0, 0}));

    MediaCenter fresh(&manager);
    fresh.Initialize();
    // Loading for photos brings back the video number as well, because the types that share a file
    // are read together; the next video is then 4.
    fresh.LoadResInfo(eRT_Photo);
    EXPECT_EQ(fresh.GetMaxResId(eRT_Video), 3);
    EXPECT_EQ(fresh.GenerateNewResId(eRT_Video), 4);
}

TEST_F(StoreTest, StoryBooksKeepTheirNumbersInThePlayersRoot)
{
    // Story books belong to one player, so their numbers lie in that player's folder, while shared
    // media such as art is numbered in the common FileIndex folder.
    EXPECT_EQ(store->ResIdFilePath(eRT_ScrapBook), archive->mFolderTable[12] + "resid.bin");
    EXPECT_EQ(store->ResIdFilePath(eRT_Art), archive->mFolderTable[2] + "resid.bin");
}

TEST_F(StoreTest, LoadingRaisesOnlyTheNumbersTheFileHolds)
{
    const std::string path = archive->mFolderTable[2] + "resid.bin";
    store->RefreshMaxIdIndex(eRT_Photo, 20);
    // Photo stays at 20 because 5 is lower, audio rises from 0 to 9, and video keeps 0 because the
    // file ends before its number.
    WriteBytes(path, ResIdBytes({5, 9}));          // 12 bytes: types 0 and 1
    store->LoadResInfo(eRT_Photo);
    EXPECT_EQ(store->GetMaxResId(eRT_Photo), 20);   // never lowered
    EXPECT_EQ(store->GetMaxResId(eRT_Audio), 9);
    EXPECT_EQ(store->GetMaxResId(eRT_Video), 0);

    WriteBytes(path, ResIdBytes({0, 0, 50}, false));
    store->LoadResInfo(eRT_Photo);
    EXPECT_EQ(store->GetMaxResId(eRT_Video), 0);   // wrong signature: nothing changes

    // Two bytes are shorter than the signature itself, so the file must be turned down before any
    // number is read.
    WriteBytes(path, {0x52, 0x49});
    store->LoadResInfo(eRT_Photo);
    EXPECT_EQ(store->GetMaxResId(eRT_Audio), 9);
}

// A negative number is no resource number: it must not raise the maximum, or the next new
// number would reuse an existing one.
TEST_F(StoreTest, NegativeIdentifiersAreIgnored)
{
    store->RefreshMaxIdIndex(eRT_Photo, 4);
    store->RefreshMaxIdIndex(eRT_Photo, -1);
    EXPECT_EQ(store->GetMaxResId(eRT_Photo), 4);
    EXPECT_EQ(store->GenerateNewResId(eRT_Photo), 5);

    // The same rule for a number read from disk: -7 is skipped, so the maximum stays 5 and the
    // next photo gets 6.
    WriteBytes(archive->mFolderTable[2] + "resid.bin", ResIdBytes({-7, 0, 0, 0, 0, 0, 0, 0, 0}));
    store->LoadResInfo(eRT_Photo);
    EXPECT_EQ(store->GenerateNewResId(eRT_Photo), 6);
}

TEST_F(StoreTest, StoryBookRunsOfAnOrder)
{
    // With no story book in the list, the run for an order is empty and its begin equals its end,
    // so a loop over it does nothing.
    EXPECT_TRUE(store->GetNimboResInfoIt(3) == store->GetNimboResInfoItEnd(3));
}

TEST_F(StoreTest, BadTypeIsFatal)
{
    // Valid types run from 0 to 8, so 9 is the first one past the end. EXPECT_DEATH runs the call
    // in a child process and looks for the text in its error output, so the store of this test is
    // left as it was.
    EXPECT_DEATH(store->GenerateNewResId((EResType)9), "type > eRT_Invalid && type < eRT_Num");
    EXPECT_DEATH(store->GenerateResName(eRT_Photo, -1), "resId != -1");
}

// ---- user history -------------------------------------------------------------------------

class HistoryInstance : public VuWidgetInstance {
public:
    HistoryInstance() : VuWidgetInstance(nullptr) {}
    void OnPreExit() override {}
};

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { Start(0); }
    void TearDown() override { Stop(); }

    // UserHistory is constructed without arguments, so all it relies on has to be set up here
    // first. Configure must come before Initialize, which takes the player's folders from the
    // running device. No pool is created by this fixture, unlike PoolFixture, and the archive is
    // allocated after the instance.
    void Start(int player)
    {
        device.Configure("en-us", player);
        instance = new HistoryInstance();
        archive = POOL_NEW(VuArchive);
        archive->Initialize(0);
        manager.SetArchive(archive);
        instance->SetGameManager(&manager);
    }
    // Undoes Start in reverse, the archive before the instance. Between Stop and the next Start
    // the manager still points to the deleted archive, so no UserHistory may be used there.
    void Stop()
    {
        archive->Destroy();
        POOL_DELETE(archive);
        delete instance;
    }
    // Depends on the current archive, so after a Start for another player it names that player's
    // file. The App in front is the appStem from Configure.
    std::string HistoryFile() const { return archive->mFolderTable[1] + "AppUserHistory.xml"; }

    GalleryTestDevice device;
    ArchiveManager manager;
    HistoryInstance* instance = nullptr;
    VuArchive* archive = nullptr;
};

TEST_F(HistoryTest, MissingFileLeavesEveryFlagSet)
{
    UserHistory history;
    EXPECT_EQ(history.Load(), 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(history.IsFirstTime(i), 1);
    EXPECT_EQ(history.GetTutorialName(47), "PaintAppTutorialuncompressed_AV.ogg");
    EXPECT_EQ(history.GetTutorialName(0), "CamTutorial1a2v7_AV.ogg");
    EXPECT_EQ(history.GetTutorialName(3), "");
}

TEST_F(HistoryTest, ItemsAreReadByPosition)
{
    // Tag names do not matter, only the order. A flag is cleared only by a 0: " 1" is read as 1,
    // and empty text, a letter or a missing IsFirstTime leave the flag set but still take up their
    // position. Item 6 lies past the end of the list and keeps its 1.
    WriteText(HistoryFile(),
              "<?xml version=\"1.0\" ?>\n<HistoryList>\n"
              "<A><IsFirstTime>0</IsFirstTime></A>\n<B><IsFirstTime> 1</IsFirstTime></B>\n"
              "<C><IsFirstTime>0</IsFirstTime></C>\n<D><IsFirstTime></IsFirstTime></D>\n"
              "<E><IsFirstTime>x</IsFirstTime></E>\n<F/>\n</HistoryList>\n");
    UserHistory history;
    EXPECT_EQ(history.Load(), 1);
    const int expected[] = {0, 1, 0, 1, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(history.IsFirstTime(i), expected[i]) << "item " << i;
}

TEST_F(HistoryTest, FileWithoutListIsNotRead)
{
    WriteText(HistoryFile(), "<Other><HistoryItem0><IsFirstTime>0</IsFirstTime></HistoryItem0></Other>\n");
    UserHistory history;
    EXPECT_EQ(history.Load(), 0);
    EXPECT_EQ(history.IsFirstTime(0), 1);
}

TEST_F(HistoryTest, FileNestedTooDeepIsNotRead)
{
    // The parser recurses per level: a damaged file of nested tags must not exhaust the stack.
    std::string text = "<HistoryList><A><IsFirstTime>0</IsFirstTime></A>";
    for (int i = 0; i < 300000; ++i) text += "<B>";
    WriteText(HistoryFile(), text);
    UserHistory history;
    EXPECT_EQ(history.Load(), 0);
    // The first item was well formed and said 0, yet it must not take effect: a file that is
    // turned down changes no flag at all.
    EXPECT_EQ(history.IsFirstTime(0), 1);
}

TEST_F(HistoryTest, SaveWritesAllItemsInTinyXmlsLayout)
{
    // SetUp has already started player 0; the switch to player 1 needs a new archive, as the
    // folder table is filled in Initialize.
    Stop();
    Start(1);
    {
        // The block ends the object before the file is checked, so whatever its destructor does is
        // covered too.
        UserHistory history;
        history.SetDone(5);
        history.Save();
    }
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(HistoryFile().c_str()));
    TiXmlElement* list = doc.FirstChildElement("HistoryList");
    ASSERT_NE(list, nullptr);
    int count = 0;
    for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
        ++count;
    EXPECT_EQ(count, 64);
    TiXmlElement* five = list->FirstChildElement("HistoryItem5");
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->FirstChildElement("IsFirstTime")->GetText(), "0");

    // The same bytes as TinyXML's own saver writes.
    const std::string copy = device.root() + "copy.xml";
    ASSERT_TRUE(doc.SaveFile(copy.c_str()));
    EXPECT_EQ(ReadText(copy), ReadText(HistoryFile()));

    // No call of Load here: a new object must already answer with the saved flags, 0 for item 5
    // and 1 for item 4.
    UserHistory again;
    EXPECT_EQ(again.IsFirstTime(5), 0);
    EXPECT_EQ(again.IsFirstTime(4), 1);
}

TEST_F(HistoryTest, SaveForAPlayerOutsideTheUserTypesWritesNothing)
{
    Stop();
    // The folder is created because the device makes none for player 7. That also rules out a
    // missing folder as the reason why Save leaves the file alone: what stops it is the player
    // number, which falls outside 0 to 2.
    device.MakeDirs("Data/Player7/GalleryWidget");
    Start(7);
    WriteText(HistoryFile(), "untouched");
    {
        UserHistory history;
        history.SetDone(1);
        history.Save();
    }
    EXPECT_EQ(ReadText(HistoryFile()), "untouched");
}

} // namespace
