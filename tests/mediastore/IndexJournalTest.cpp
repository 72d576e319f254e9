// Index files and operation journals of the media store on real files: round trips, the
// check pass, damaged indexes from the fixture set, and recovery from journals of both forms.
#include "StoreSupport.h"

namespace {

// Each test starts with a running store in `store`, puts index or journal files in place,
// restarts, and loads again with InitResInfo. Ids reads through the `store` member, so after
// Restart it answers for the new start, not for the one that wrote the files.
class StoreFiles : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        store = &Dev().Start();
    }
    void TearDown() override
    {
        // The pointer is dropped before the base class tears down, in the reverse order of SetUp.
        store = nullptr;
        PoolTest::TearDown();
    }
    // A stored photo with its picture and thumbnail, as the store writes them.
    ResInfo* StorePhoto()
    {
        std::vector<unsigned char> rgb = Picture(64, 48);
        // The record is listed at once, but its operation stays open until SaveResInfo or a create
        // of another type commits it. Tests that put a journal in place by hand therefore save
        // first.
        ResInfo* r = store->CreateNewRes(eRT_Photo);
        EXPECT_TRUE(store->StoreImageToDisk(r, rgb.data(), 64, 48, 1.0f));
        return r;
    }
    MediaCenter& Restart()
    {
        // The member is reassigned along with the returned reference, so both name the same start.
        // Record pointers taken before this call belong to the earlier start and should not be
        // used afterwards.
        store = &Dev().Start();
        return *store;
    }
    std::string PhotoPath(int id) { return Dev().Folder(3) + "qzwgphoto_" + std::to_string(id) + ".jpg"; }
    std::string ThumbPath(int id) { return Dev().Folder(3) + "Thumb/qzwgphoto_thumb_" + std::to_string(id) + ".jpg"; }
    std::string UploadPhotos() { return Dev().root() + "Upload/PhotosPkg/UploadPhotoList.txt"; }
    std::vector<ResID> Ids(EResType type)
    {
        std::vector<ResID> ids;
        for (const ResInfo& r : store->GetResInfoList(type))
            ids.push_back(r.mResID);
        return ids;
    }
    MediaCenter* store = nullptr;
};

TEST_F(StoreFiles, ThreePhotosRoundTripWithTheirNamesRegenerated)
{
    // The widths become 100, 101 and 102, which lets the reload prove that record data came from
    // the index and not from the 64 by 48 picture.
    for (int i = 0; i < 3; ++i)
        StorePhoto()->mImgWidth = 100 + i;
    store->SaveResInfo(eRT_Photo);
    EXPECT_FALSE(PathExists(store->JournalPath(eRT_Photo)));

    MediaCenter& again = Restart();
    again.InitResInfo(eRT_Photo, "");
    ASSERT_EQ(Ids(eRT_Photo), std::vector<ResID>({1, 2, 3}));
    int i = 0;
    for (const ResInfo& r : again.GetResInfoList(eRT_Photo)) {
        EXPECT_EQ(r.mName, "qzwgphoto_" + std::to_string(r.mResID) + ".jpg");
        // The counter follows list order: photo 1 must hold 100, photo 2 must hold 101 and photo 3
        // must hold 102.
        EXPECT_EQ(r.mImgWidth, 100 + i++);
    }
    EXPECT_GE(again.GetMaxResId(eRT_Photo), 3);
    EXPECT_EQ(Lines(UploadPhotos()).size(), 3u);
}

// A photo whose thumbnail is gone is dropped with the rest of its files and its upload line.
TEST_F(StoreFiles, CheckPassDropsARecordWithWhatIsLeftOfIt)
{
    StorePhoto();
    StorePhoto();
    store->SaveResInfo(eRT_Photo);
    // The index still lists photo 1 and its picture is still on disk. Its later absence therefore
    // shows that the check pass deleted it.
    ASSERT_EQ(remove(ThumbPath(1).c_str()), 0);

    MediaCenter& again = Restart();
    testing::internal::CaptureStdout();
    again.InitResInfo(eRT_Photo, "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Res Corrupted, Refresh the *.bin file"), std::string::npos);
    EXPECT_EQ(Ids(eRT_Photo), std::vector<ResID>({2}));
    EXPECT_FALSE(PathExists(PhotoPath(1)));
    EXPECT_EQ(Lines(UploadPhotos()), std::vector<std::string>({PhotoPath(2)}));
    std::vector<unsigned char> index = FileBytes(again.IndexPath(eRT_Photo, ".bin"));
    // The size is asserted first so that reading byte 4 stays inside the buffer.
    ASSERT_GE(index.size(), 8u);
    EXPECT_EQ(index[4], 1);   // the rewritten index holds one record
}

// Books 13, 11 and 12 are added with orders 3, 1 and 2. The orders are read from the live list
// after the save, so saving has to sort that list itself and not just the file.
TEST_F(StoreFiles, StoryBooksAreKeptInTheirOrder)
{
    ResInfoList& books = store->GetResInfoList(eRT_ScrapBook);
    for (int order : {3, 1, 2}) {
        books.emplace_back(eRT_ScrapBook, order + 10, "/nowhere/");
        books.back().mOrder = order;
    }
    store->SaveResInfoToBin(eRT_ScrapBook);
    std::vector<int> orders;
    for (const ResInfo& r : books)
        orders.push_back(r.mOrder);
    EXPECT_EQ(orders, std::vector<int>({1, 2, 3}));
}

// Damaged indexes load what they hold safely and are never replaced by a shorter list.
TEST_F(StoreFiles, DamagedIndexesLoadCleanlyAndAreKeptAside)
{
    // A bad record inside a readable file is skipped and the rest load: a bad type in the second
    // of three leaves 1 and 3, with nothing kept aside. When the file ends early or its count is
    // too large, the records read so far are listed, here just 1, and the file must survive as
    // ".old".
    const struct {
        const char* fixture;
        std::vector<ResID> ids;   // the photos listed after the load (their files exist)
        bool keptAside;
    } cases[] = {
        {"index_photo_three.bin", {1, 2, 3}, false},
        {"index_count_zero.bin", {}, false},
        {"index_truncated_in_second_record.bin", {1}, true},
        {"index_count_oversized.bin", {1}, true},
        {"index_record_type_out_of_range.bin", {1, 3}, false},
        {"index_record_type_story_book_in_photos.bin", {1}, false},
        {"index_record_id_minus_one.bin", {2}, false},
        {"index_duplicate_numbers.bin", {1, 2}, false},
        {"index_version_of_folder_art.bin", {}, true},
    };
    // Pictures and thumbnails for 1 to 3 exist before any index is loaded, so the check pass has
    // no cause to drop a record. An id missing from the list is then due to the index alone.
    std::vector<unsigned char> rgb = Picture(64, 48);
    for (int id = 1; id <= 3; ++id) {
        ResInfo r(eRT_Photo, id, "qzwgphoto_" + std::to_string(id) + ".jpg");
        std::string path = PhotoPath(id);
        ASSERT_TRUE(store->GenerateJpgFromRGB8(path, rgb.data(), 64, 48, 1.0f));
        ASSERT_TRUE(store->StoreThumbToDisk(&r, rgb.data(), 64, 48));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string index = store->IndexPath(eRT_Photo, ".bin");
        const std::vector<unsigned char> original = FileBytes(Fixture(c.fixture));
        ASSERT_FALSE(original.empty());
        PutBytes(index, original);
        // A copy left by the previous case would make the keptAside check pass or fail wrongly.
        remove((index + ".old").c_str());
        MediaCenter& again = Restart();
        again.InitResInfo(eRT_Photo, "");
        EXPECT_EQ(Ids(eRT_Photo), c.ids);
        // The save replaces the index with the list just loaded, so the ".old" check has to come
        // after it. The copy must match the damaged file byte for byte.
        again.SaveResInfo(eRT_Photo);
        EXPECT_EQ(PathExists(index + ".old"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(FileBytes(index + ".old"), original);
        }
        // The next number never reuses one that the file held.
        ResInfo* next = again.CreateNewRes(eRT_Photo);
        ASSERT_NE(next, nullptr);
        for (ResID id : c.ids)
            EXPECT_NE(next->mResID, id);
        // The new record has no files. Emptying the list and ending the operation that the create
        // opened keeps it out of the next case.
        again.GetResInfoList(eRT_Photo).clear();
        again.EndOperProtected(eRT_Photo);
    }
}

// A stored name ends at its zero byte, giving "ab", and a record whose name length cannot be right
// gives an empty list instead of a name read past the data.
TEST_F(StoreFiles, StoredNamesAreBoundedByTheFile)
{
    const std::string index = store->IndexPath(eRT_UnSharePhoto, ".bin");
    PutBytes(index, FileBytes(Fixture("index_unshared_name_with_nul.bin")));
    store->InitResInfo(eRT_UnSharePhoto, "");
    ASSERT_EQ(store->GetResInfoList(eRT_UnSharePhoto).size(), 1u);
    EXPECT_EQ(store->GetResInfoList(eRT_UnSharePhoto).front().mName, "ab");

    PutBytes(index, FileBytes(Fixture("index_unshared_name_length_wraps.bin")));
    // The second fixture replaced the first at the same path, so a new start is needed to load it
    // without the record already in memory.
    MediaCenter& again = Restart();
    again.InitResInfo(eRT_UnSharePhoto, "");
    EXPECT_TRUE(again.GetResInfoList(eRT_UnSharePhoto).empty());
}

// 0x7FFFFFFF is the largest signed 32-bit number, so adding one would overflow. GenerateNewResId
// answers -1 instead and CreateNewRes answers null, which callers must check before using the
// record.
TEST_F(StoreFiles, HighestNumberDoesNotOverflow)
{
    PutBytes(store->IndexPath(eRT_Audio, ".bin"), FileBytes(Fixture("index_highest_number.bin")));
    store->LoadResInfoFromBin(eRT_Audio);
    EXPECT_EQ(store->GetMaxResId(eRT_Audio), 0x7FFFFFFF);
    EXPECT_EQ(store->GenerateNewResId(eRT_Audio), -1);
    EXPECT_EQ(store->CreateNewRes(eRT_Audio), nullptr);
}

// Two records are saved and one comes back. Loading has to replace the list already in memory as
// well as drop the stray photo; if it appended, the size would be 3.
TEST_F(StoreFiles, XmlFormRoundTripsAndIsWrittenThroughTheAtomicFile)
{
    ResInfoList& audio = store->GetResInfoList(eRT_Audio);
    audio.emplace_back(eRT_Audio, 4, "qzwgaudio_4.wav");
    audio.back().mLength = 2.5f;
    audio.emplace_back(eRT_Photo, 5, "stray");   // another type: dropped when read
    store->SaveResInfoToXml(eRT_Audio);
    const std::string text = ReadText(store->IndexPath(eRT_Audio, ".xml"));
    // The length 2.5 is written with six decimals, and the text carries no XML declaration.
    EXPECT_NE(text.find("Length=\"2.500000\""), std::string::npos) << text;
    EXPECT_EQ(text.find("<?xml"), std::string::npos);

    store->LoadResInfoFromXml(eRT_Audio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio.front().mResID, 4);
    EXPECT_FLOAT_EQ(audio.front().mLength, 2.5f);
}

// ---- journals ------------------------------------------------------------------------------

TEST_F(StoreFiles, OldDeleteJournalFinishesTheDelete)
{
    for (int i = 0; i < 5; ++i)
        StorePhoto();
    store->SaveResInfo(eRT_Photo);
    // The journal goes in after the save, because a finished save leaves no file at this path.
    // Together with five intact photos it looks like a delete that stopped before removing
    // anything.
    PutBytes(store->JournalPath(eRT_Photo), FileBytes(Fixture("journal_old_delete_photo_5.bin")));

    MediaCenter& again = Restart();
    again.InitResInfo(eRT_Photo, "");
    EXPECT_EQ(Ids(eRT_Photo), std::vector<ResID>({1, 2, 3, 4}));
    EXPECT_FALSE(PathExists(PhotoPath(5)));
    EXPECT_FALSE(PathExists(ThumbPath(5)));
    EXPECT_EQ(Lines(UploadPhotos()).size(), 4u);
    EXPECT_FALSE(PathExists(again.JournalPath(eRT_Photo)));
    // A second start shows that the shortened list was written to disk and that no journal brings
    // photo 5 back or removes another.
    Restart().InitResInfo(eRT_Photo, "");
    EXPECT_EQ(Ids(eRT_Photo).size(), 4u);
}

TEST_F(StoreFiles, OldStoreJournalOfAVideoWithoutItsCover)
{
    std::vector<unsigned char> rgb = Picture(320, 240);
    for (bool coverPresent : {false, true}) {
        SCOPED_TRACE(coverPresent ? "complete" : "cover missing");
        MediaCenter& s = Restart();
        s.InitResInfo(eRT_Video, "");
        // The complete case runs after the one with the missing cover, so the list is emptied
        // before video 3 is added by hand under the number the journal fixture is for.
        s.GetResInfoList(eRT_Video).clear();
        s.GetResInfoList(eRT_Video).emplace_back(eRT_Video, 3, "qzwgvideo_3.avi");
        ResInfo* r = &s.GetResInfoList(eRT_Video).back();
        WriteText(Dev().Folder(5) + r->mName, "avi");
        ASSERT_TRUE(s.StoreThumbToDisk(r, rgb.data(), 320, 240));
        s.StoreCoverToDisk(r, rgb.data(), 320, 240);
        const std::string cover = s.GetCoverPhotoName(Dev().Folder(5) + r->mName);
        if (!coverPresent)
            remove(cover.c_str());
        else
            ASSERT_TRUE(PathExists(cover));
        s.SaveResInfo(eRT_Video);
        // As with the delete, the journal is written after the save. Recovery then has to judge
        // the store by its files: without the cover the record and the avi both go, with it both
        // stay.
        PutBytes(s.JournalPath(eRT_Video), FileBytes(Fixture("journal_old_store_video_3.bin")));

        MediaCenter& again = Restart();
        again.InitResInfo(eRT_Video, "");
        EXPECT_EQ(Ids(eRT_Video).size(), coverPresent ? 1u : 0u);
        EXPECT_EQ(PathExists(Dev().Folder(5) + "qzwgvideo_3.avi"), coverPresent);
        EXPECT_FALSE(PathExists(again.JournalPath(eRT_Video)));
    }
}

// Journals that no operation writes are removed with a message; the list is left alone.
TEST_F(StoreFiles, BadJournalsAreDroppedWithAMessage)
{
    StorePhoto();
    store->SaveResInfo(eRT_Photo);
    for (const char* fixture : {"journal_11_bytes.bin", "journal_13_bytes.bin", "journal_bad_operation.bin",
                                "journal_wrong_type.bin", "journal_id_minus_one.bin",
                                "journal_count_oversized.bin", "journal_path_length_wraps.bin"}) {
        SCOPED_TRACE(fixture);
        // One fixture is meant for the unshared photos, so it is placed and loaded under that
        // type. The others use the photo journal.
        const EResType type = std::string(fixture) == "journal_path_length_wraps.bin" ? eRT_UnSharePhoto : eRT_Photo;
        PutBytes(store->JournalPath(type), FileBytes(Fixture(fixture)));
        MediaCenter& again = Restart();
        testing::internal::CaptureStdout();
        again.InitResInfo(type, "");
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Bad journal removed:"), std::string::npos);
        EXPECT_FALSE(PathExists(again.JournalPath(type)));
        // For the unshared case this is the first load of the photos. For the others it is a
        // second load in the same start, which must still list photo 1 once.
        again.InitResInfo(eRT_Photo, "");
        EXPECT_EQ(Ids(eRT_Photo), std::vector<ResID>({1}));
    }
}

TEST_F(StoreFiles, JournalNamesAndSpecificFolderListing)
{
    EXPECT_EQ(store->JournalPath(eRT_SpecificFolderAudio), Dev().Folder(2) + "SpecificFolderArtAudio.bin");
    EXPECT_EQ(store->JournalPath(eRT_ScrapBook), Dev().Folder(12) + "ScrapBookCheck.bin");
    const std::string folder = Dev().root() + "Data/Shared/Folder";
    WriteText(folder + "/a.jpg", "a");
    WriteText(folder + "/b.png", "b");
    // Folder photos are listed from disk and numbered from 0, while stored types start at 1. Their
    // names are full paths, so the folder is part of what is compared.
    store->InitResInfo(eRT_SpecificFolderPhoto, folder);
    std::vector<std::string> names;
    for (const ResInfo& r : store->GetResInfoList(eRT_SpecificFolderPhoto))
        names.push_back(std::to_string(r.mResID) + " " + r.mName);
    EXPECT_EQ(names, std::vector<std::string>({"0 " + folder + "/a.jpg", "1 " + folder + "/b.png"}));
}

// A second create before the save joins the open store; a create of another type commits it.
TEST_F(StoreFiles, CreatesBeforeASaveShareOneJournal)
{
    StorePhoto();
    StorePhoto();
    EXPECT_EQ(store->OpenOperationType(), eRT_Photo);
    std::vector<unsigned char> rgb = Picture(64, 48);
    ResInfo* art = store->CreateNewRes(eRT_Art);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(store->OpenOperationType(), eRT_Art);
    // The test did not save the photos itself. Creating the art record had to commit them first,
    // which is why photos 1 and 2 are listed after the restart.
    EXPECT_FALSE(PathExists(store->JournalPath(eRT_Photo)));
    EXPECT_TRUE(store->StoreImageToDisk(art, rgb.data(), 64, 48, 1.0f));
    store->SaveResInfo(eRT_Art);
    EXPECT_EQ(store->OpenOperationType(), eRT_Invalid);

    MediaCenter& again = Restart();
    again.InitResInfo(eRT_Photo, "");
    again.InitResInfo(eRT_Art, "");
    EXPECT_EQ(Ids(eRT_Photo), std::vector<ResID>({1, 2}));
    EXPECT_EQ(Ids(eRT_Art), std::vector<ResID>({1}));
}

} // namespace
