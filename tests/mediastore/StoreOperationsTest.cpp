// Store and delete operations, space checks, upload lists and video files of the media store.
#include "StoreSupport.h"

#include <AtomicFile.h>
#include <HostControl.h>
#include <KRT/MetaInfo.h>

namespace {

// Tests drive one started store directly, often adding records to its lists by hand to reach
// states that normal calls would not give. SetCrashPoint(0, false) restarts the count of disk
// changes without stopping the process, so ChangeCount covers just the calls after it.
class StoreOps : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        store = &Dev().Start();
    }
    void TearDown() override
    {
        // The free space is a setting of the host and outlives the store, so it is put back here
        // even when a test ended early. Otherwise a later test could find the disk full.
        host::SetBulkFreeBytes(host::kDeviceFreeBytes);
        store = nullptr;
        PoolTest::TearDown();
    }
    std::string UploadPhotos() { return Dev().root() + "Upload/PhotosPkg/UploadPhotoList.txt"; }
    MediaCenter* store = nullptr;
};

TEST_F(StoreOps, SpaceChecksAtTheirLimits)
{
    const unsigned long long MiB = 1ull << 20;
    // Requests are granted from 52428800 free bytes, and one byte less is refused. The ratio falls
    // from 1 there to 0 at 536870912, and is held at 1 below the lower limit but not held at 0
    // above the upper one. Video room is (free - 20971520) / 262144 in whole units: 52428800 gives
    // 31457280 / 262144 = 120. Fewer than 5 units count as 0, so 4 units and 262143 bytes give 0.
    const struct {
        unsigned long long free;
        EMediaErrorCode request;
        float ratio;
        unsigned int video;
    } cases[] = {
        {52428799ull, eMEC_NotEnoughSpace, 1.0f, (52428799u - 20971520u) / 262144u},
        {52428800ull, eMEC_Ok, 1.0f, 120},
        {536870912ull, eMEC_Ok, 0.0f, (536870912u - 20971520u) / 262144u},
        {20971520ull + 5 * 262144ull, eMEC_NotEnoughSpace, 1.0f, 5},
        {20971520ull + 4 * 262144ull + 262143ull, eMEC_NotEnoughSpace, 1.0f, 0},
        {10 * MiB, eMEC_NotEnoughSpace, 1.0f, 0},
        // Free space is 64 bits; the recording room saturates instead of wrapping.
        {(1ull << 62), eMEC_Ok, (float)(1.0 - ((double)(1ull << 62) - 52428800.0) / (536870912.0 - 52428800.0)), 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free);
        host::SetBulkFreeBytes(c.free);
        EXPECT_EQ(store->availableMediaBytes(), c.free);
        EXPECT_EQ(store->RequestResSpace(eRT_Photo), c.request);
        EXPECT_FLOAT_EQ(store->MediaConsumedRatio(), c.ratio);
        EXPECT_EQ(store->availableVideoDuration(), c.video);
    }
    // The assertion ends the process, so the call runs as a death test in a child and the
    // fixture's store survives it.
    EXPECT_DEATH(store->RequestResSpace(eRT_SpecificFolderPhoto), "Assertion `0'");
}

TEST_F(StoreOps, UploadListsCompareWholeLines)
{
    const std::string dir = Dev().Folder(3);
    ResInfo one(eRT_Photo, 1, "qzwgphoto_1.jpg"), twelve(eRT_Photo, 12, "qzwgphoto_12.jpg");
    store->WriteUploadFileIncreased(&one);
    // Writing the same record again must not add a second line, so three calls leave two lines.
    store->WriteUploadFileIncreased(&one);
    store->WriteUploadFileIncreased(&twelve);
    EXPECT_EQ(Lines(UploadPhotos()), std::vector<std::string>({dir + "qzwgphoto_1.jpg", dir + "qzwgphoto_12.jpg"}));
    // A part of a line (and the empty path) removes nothing; the whole line removes only it.
    store->UploadFileDeleteItem(eRT_Photo, dir + "qzwgphoto_1");
    // "qzwgphoto_1" is the start of both listed names and an empty string is found in any line. A
    // search for part of a line would remove entries here.
    store->UploadFileDeleteItem(eRT_Photo, "");
    EXPECT_EQ(Lines(UploadPhotos()).size(), 2u);
    store->UploadFileDeleteItem(eRT_Photo, dir + "qzwgphoto_1.jpg");
    EXPECT_EQ(Lines(UploadPhotos()), std::vector<std::string>({dir + "qzwgphoto_12.jpg"}));
    testing::internal::CaptureStdout();
    // A type without an upload list is answered with a message and no stop.
    store->UploadFileDeleteItem(eRT_UnSharePhoto, "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Delete item in type 5 is not supported.\n");
}

// The first line of a list marks its upload folder with the title's package; a folder already
// marked for the title is left as it is.
TEST_F(StoreOps, UploadFolderIsMarkedForTheTitle)
{
    ResInfo one(eRT_Photo, 1, "qzwgphoto_1.jpg"), two(eRT_Photo, 2, "qzwgphoto_2.jpg");
    store->WriteUploadFileIncreased(&one);
    const std::string folder = Dev().root() + "Upload/PhotosPkg/";
    KRT::CMetaInfo mark(folder);
    EXPECT_EQ(mark.GetPackageId(), "GalleryWidget");
    EXPECT_EQ(mark.GetDeviceType(), "Ondra");
    EXPECT_EQ(mark.GetProductId(), 101u);
    EXPECT_EQ(mark.GetPackageType().GetName(), "Photos");
    EXPECT_EQ(mark.GetTagString("PathToUploadContentList"), folder + "UploadPhotoList.txt");
    EXPECT_EQ(mark.GetTagString("OptionalUpload"), "1");

    // The tag is changed to "0" by hand so that a rewritten mark would show, since marking the
    // folder again would set it back to "1".
    KRT::CMetaInfo(folder).SetTagString("OptionalUpload", "0");
    SetCrashPoint(0, false);
    store->WriteUploadFileIncreased(&two);
    EXPECT_EQ(ChangeCount(), 1);   // the list only
    EXPECT_EQ(KRT::CMetaInfo(folder).GetTagString("OptionalUpload"), "0");
    EXPECT_DEATH(store->WriteUploadPath("Stories"), "Assertion `false'");
}

TEST_F(StoreOps, StoryBookPagesAndTheirThumbnail)
{
    // The record's name is the book's folder path and ends in a slash, so page names are appended
    // to it directly. The folder does not exist yet, and the mkdir below has to succeed before
    // pages can be stored.
    ResInfo* book = store->CreateNewRes(eRT_ScrapBook);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(mkdir(book->mName.c_str(), 0755), 0);
    mkdir((book->mName + "Audio").c_str(), 0755);
    std::vector<unsigned char> rgb = Picture(320, 240);
    // Page 2 is stored first to show that the thumbnail comes with page 1 and not with whichever
    // page is written first.
    store->StoreStoryBookToDisk(book, rgb.data(), 320, 240, 0, 2);
    EXPECT_TRUE(PathExists(book->mName + "Page2.jpg"));
    EXPECT_FALSE(PathExists(book->mName + "Page1_thumb.jpg"));
    const std::string recording = Dev().root() + "narration.wav";
    WriteText(recording, "RIFF");
    // The recording has to be set before the page is stored, because that call brings it into the
    // book's Audio folder.
    book->mSrcAudioPath = recording;
    store->StoreStoryBookToDisk(book, rgb.data(), 320, 240, 0, 1);
    int w = 0, h = 0;
    std::string thumb = book->mName + "Page1_thumb.jpg";
    ASSERT_TRUE(store->GetJpgInfo(thumb, w, h));
    // The thumbnail keeps the shape of the page at a height of 80: 320 * 80 / 240 = 106.67, cut to
    // 106.
    EXPECT_EQ(w, 106);
    EXPECT_EQ(h, 80);
    EXPECT_TRUE(PathExists(book->mName + "Audio/narration.wav"));
    const std::string list = Dev().root() + "Upload/StoryBooks/UploadScrapBookList.txt";
    // Two pages were stored, yet the book has one upload line, holding its folder path.
    EXPECT_EQ(Lines(list), std::vector<std::string>({book->mName}));

    // Deleting the book removes its folder (links inside are removed, never followed) and its
    // upload line in the form it was written.
    const std::string outside = Dev().root() + "keep.txt";
    WriteText(outside, "kept");
    ASSERT_EQ(symlink(outside.c_str(), (book->mName + "link").c_str()), 0);
    WriteText(book->mName + "dataFile.json", "{}");
    // The name is copied because deleting the book takes its record off the list, and `book` must
    // not be read after that.
    const std::string folder = book->mName;
    store->SaveResInfo(eRT_ScrapBook);
    store->DeleteRes(eRT_ScrapBook, (ResID)1, false);
    EXPECT_FALSE(PathExists(folder));
    EXPECT_TRUE(PathExists(outside));
    EXPECT_TRUE(Lines(list).empty());
    EXPECT_FALSE(PathExists(store->JournalPath(eRT_ScrapBook)));
}

TEST_F(StoreOps, DeletingAVideoRemovesItsFilesAndLeavesNoJournal)
{
    // The store takes the finished video from this temporary name, so the file has to exist before
    // StoreVideoToDisk.
    WriteText(store->temporaryVideoName(), "avi");
    ResInfo* video = store->CreateNewRes(eRT_Video);
    const ResID id = video->mResID;
    store->StoreVideoToDisk(id);
    // The record is looked up again by number after the move, since a store that fails can take
    // its record off the list, as the audio case below shows.
    video = store->GetResInfo(eRT_Video, id, false);
    std::vector<unsigned char> rgb = Picture(320, 240);
    store->StoreThumbToDisk(video, rgb.data(), 320, 240);
    store->StoreCoverToDisk(video, rgb.data(), 320, 240);
    store->SaveResInfo(eRT_Video);
    const std::string media = Dev().Folder(5) + "qzwgvideo_1.avi";
    ASSERT_TRUE(PathExists(media));
    ASSERT_TRUE(PathExists(store->GetCoverPhotoName(media)));

    SetCrashPoint(0, false);
    store->DeleteRes(eRT_Video, (ResID)7, false);   // not listed: nothing changes
    // Zero changes means that an unknown number is turned away before even a journal is written.
    EXPECT_EQ(ChangeCount(), 0);
    store->DeleteRes(eRT_Video, id, false);
    EXPECT_TRUE(store->GetResInfoList(eRT_Video).empty());
    for (const std::string& f : {media, store->GetThumbImageName(media), store->GetCoverPhotoName(media)})
        EXPECT_FALSE(PathExists(f)) << f;
    EXPECT_FALSE(PathExists(store->JournalPath(eRT_Video)));
    EXPECT_TRUE(Lines(Dev().root() + "Upload/VideosPkg/UploadVideoList.txt").empty());
    std::vector<unsigned char> resid = FileBytes(store->ResIdFilePath(eRT_Video));
    // The size is checked before byte 12 is read. That byte still holds 1 although video 1 has
    // been deleted.
    ASSERT_EQ(resid.size(), 40u);
    EXPECT_EQ(resid[12], 1);
}

// A store that fails leaves no record, file or upload line behind once its type is saved.
TEST_F(StoreOps, FailedStoresAreRefusedWhole)
{
    // No recording to move: the audio record goes.
    ResInfo* audio = store->CreateNewRes(eRT_Audio);
    // The failed store removes the record, so `audio` must not be used after this call. The save
    // that follows must not bring back an upload line.
    store->StoreAudioToDisk(eRT_Audio, audio->mResID);
    EXPECT_TRUE(store->GetResInfoList(eRT_Audio).empty());
    store->SaveResInfo(eRT_Audio);
    EXPECT_TRUE(Lines(Dev().root() + "Upload/AudioPkg/UploadAudioList.txt").empty());

    // The thumbnail cannot be written: the picture is removed again, nothing is listed.
    ASSERT_EQ(rmdir((Dev().Folder(3) + "Thumb").c_str()), 0);
    std::vector<unsigned char> rgb = Picture(64, 48);
    ResInfo* photo = store->CreateNewRes(eRT_Photo);
    EXPECT_FALSE(store->StoreImageToDisk(photo, rgb.data(), 64, 48, 1.0f));
    EXPECT_FALSE(PathExists(Dev().Folder(3) + "qzwgphoto_1.jpg"));
    // The list is checked after the save, which is the point by which a refused store must have
    // left no record. The upload list was not even created.
    store->SaveResInfo(eRT_Photo);
    EXPECT_TRUE(store->GetResInfoList(eRT_Photo).empty());
    EXPECT_FALSE(PathExists(UploadPhotos()));
}

// Names read from files are only deleted where the store keeps its media.
TEST_F(StoreOps, DeletionOnlyRemovesFilesTheStoreOwns)
{
    const std::string outside = Dev().root() + "Title/precious.jpg";
    WriteText(outside, "keep");
    // The cases are a full path elsewhere, a path that starts under Data/Shared but climbs out
    // with "..", a bare file name and a whole folder. The second resolves to Title/precious.jpg
    // under the root, so comparing the start of the path would not be enough.
    const struct { EResType type; std::string name; } cases[] = {
        {eRT_UnSharePhoto, outside},
        {eRT_SpecificFolderArt, Dev().root() + "Data/Shared/../../Title/precious.jpg"},
        {eRT_SpecificFolderAudio, "precious.jpg"},
        {eRT_ScrapBook, Dev().root() + "Title/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is put in the list by hand, as if its name had been read from a file.
        store->GetResInfoList(c.type).emplace_back(c.type, 3, c.name);
        testing::internal::CaptureStdout();
        store->DeleteRes(c.type, (ResID)3, false);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Refused to remove files outside the store:"),
                  std::string::npos);
        // Refusing the files does not keep the record: it leaves the list while the file outside
        // stays.
        EXPECT_TRUE(store->GetResInfoList(c.type).empty());
        EXPECT_TRUE(PathExists(outside));
    }
}

// ---- video files ---------------------------------------------------------------------------

TEST_F(StoreOps, FirstVideoFrameIsCopiedByTheChunkWalk)
{
    // A size of -1 marks a file that must be refused with the given message. Sizes that run past
    // the end of the file are refused before anything is written, and an empty first frame is
    // passed over for the next one with data.
    const struct {
        const char* fixture;
        int size;          // bytes of the frame file, -1 for a failure
        const char* message;
    } cases[] = {
        {"avi_hdrl_junk_movi_1300.avi", 1300, nullptr},
        {"avi_audio_first_in_movi.avi", 40, nullptr},
        {"avi_odd_sizes_padded.avi", 33, nullptr},
        {"avi_zero_first_frame.avi", 20, nullptr},
        {"avi_rec_list_in_movi.avi", 16, nullptr},
        {"avi_rifx.avi", -1, "Not a RIFF file."},
        {"avi_idx1_first.avi", -1, "Unknown block type. Expect JUNK or LIST."},
        {"avi_huge_junk_size.avi", -1, "Block size beyond the end of the file."},
        {"avi_huge_frame_size.avi", -1, "Block size beyond the end of the file."},
        {"avi_frame_cut_short.avi", -1, "Block size beyond the end of the file."},
        {"avi_no_video_frame.avi", -1, "Error reading MOVI item type."},
        {"missing.avi", -1, "Can't open AVI file."},
    };
    const std::string out = Dev().root() + "frame.bin";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The frame of the previous case is removed first, because a refused file is also checked
        // for leaving no output.
        remove(out.c_str());
        testing::internal::CaptureStdout();
        BOOL ok = store->ExtractAVIFrame(Fixture(c.fixture), out);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.size >= 0 ? 1 : 0);
        if (c.size >= 0) {
            std::vector<unsigned char> frame = FileBytes(out);
            // The size is asserted before bytes 0 and 1 are read, so a short or empty frame ends
            // the test instead of reading past the buffer.
            ASSERT_EQ((int)frame.size(), c.size);
            EXPECT_EQ(frame[0], 3);
            EXPECT_EQ(frame[1], 10);
        } else {
            EXPECT_FALSE(PathExists(out));
            EXPECT_NE(said.find(std::string("Extract failed: ") + c.message), std::string::npos) << said;
        }
    }
}

TEST_F(StoreOps, VideoLengthFromTheMainHeader)
{
    ResInfoList& videos = store->GetResInfoList(eRT_Video);
    // The length is found by number through the list, so records and files are set up under
    // matching names without a real store.
    videos.emplace_back(eRT_Video, 1, "qzwgvideo_1.avi");
    videos.emplace_back(eRT_Video, 2, "qzwgvideo_2.avi");
    PutBytes(Dev().Folder(5) + "qzwgvideo_1.avi", FileBytes(Fixture("avi_hdrl_junk_movi_1300.avi")));
    PutBytes(Dev().Folder(5) + "qzwgvideo_2.avi", FileBytes(Fixture("avi_main_header_size_60.avi")));
    EXPECT_FLOAT_EQ(store->GetVideoLengthByResId(1), 10.0f);
    EXPECT_FLOAT_EQ(store->GetVideoLengthByResId(2), 0.0f);   // a malformed header, no stop
    // A number that is not listed, and -1, give a length of 0, the same answer as a malformed
    // header, so callers cannot tell these apart.
    EXPECT_FLOAT_EQ(store->GetVideoLengthByResId(3), 0.0f);
    EXPECT_FLOAT_EQ(store->GetVideoLengthByResId(-1), 0.0f);

    FILE* f = fopen((Dev().Folder(5) + "qzwgvideo_1.avi").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(store->DescendToSpecificFourCC(f, 0x46464952), 1);   // "RIFF" at the start
    // The search leaves the file position at the start of the code it found, not behind it, so the
    // caller still has the code to read.
    EXPECT_EQ(ftell(f), 0);
    fclose(f);
}

} // namespace

#include <KRT/MicroDownloads.h>

namespace {

// This test needs no media store, so it makes its own device. The packs are created as b then a to
// show that the answer is sorted, and the plain file, the link to a folder and the other player's
// pack must all be left out.
TEST(MicroDownloads, ListsThePlayersPackFoldersInOrder)
{
    GalleryTestDevice device("en-us", 1);
    // With no download folder made for the player yet, the answer is an empty list and not a
    // failure.
    EXPECT_TRUE(KRT::CMicroDownloads::get(1).empty());
    device.MakeDirs("Downloads/Player1/b-pack");
    device.MakeDirs("Downloads/Player1/a-pack");
    device.MakeDirs("Downloads/Player2/other");
    WriteText(device.root() + "Downloads/Player1/note.txt", "not a pack");
    ASSERT_EQ(symlink((device.root() + "Downloads/Player2/other").c_str(),
                      (device.root() + "Downloads/Player1/c-link").c_str()), 0);
    const std::string base = device.root() + "Downloads/Player1/";
    EXPECT_EQ(KRT::CMicroDownloads::get(1), std::vector<std::string>({base + "a-pack", base + "b-pack"}));
}

} // namespace
