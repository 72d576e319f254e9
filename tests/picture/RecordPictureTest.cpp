// The records' pictures: thumbnails and covers written beside the media, thumbnails and pictures
// loaded on demand and released, and the names of thumbnails and covers.
//
// The store here has no archive, so every media folder is empty and a record's name is the
// whole path of its file.
#include "PictureTestSupport.h"

#include <cstring>

namespace {

// Runs the store's picture handling on records whose files live in a temporary folder. Most tests
// put a record into the store's list, write a JPEG of a known gradient, and call the store through
// that record or its type and id. They then look at the buffer pointers and sizes in the record,
// the file on disk or the captured console text. Loaded pixels come from the test's memory pool
// and belong to the record, so a buffer still loaded at the end is released when teardown clears
// the lists.
typedef MediaCenter::uint8 uint8;

class RecordTest : public PictureTest {
protected:
    // The record is built inside the store's own list, so lookups by type and id find it and
    // teardown releases its buffers. The reference returned is to that element and not to a copy:
    // fields set through it are the ones the store reads.
    ResInfo& Add(EResType type, ResID id, const std::string& name)
    {
        ResInfoList& list = store.GetResInfoList(type);
        list.emplace_back(type, id, name);
        return list.back();
    }
    // Writes a gradient picture of the size as a JPEG file.
    void MakeJpeg(const std::string& path, int width, int height)
    {
        const Pixels px = Gradient(width, height);
        std::string p = path;
        ::testing::internal::CaptureStdout();
        // ASSERT_EQ leaves only this helper when it fails; the calling test still goes on after
        // it.
        ASSERT_EQ(store.GenerateJpgFromRGB8(p, px.data(), width, height, 1.0f), 1) << path;
        ::testing::internal::GetCapturedStdout();
    }
    // Both results start at -1, so a file whose header can't be read doesn't pass for one of the
    // expected size.
    void Size(const std::string& path, int* w, int* h)
    {
        std::string p = path;
        *w = *h = -1;
        store.GetJpgInfo(p, *w, *h);
    }
};

// Follows one thumbnail through its whole life: written from full-size pixels, read back into the
// record, kept on a second request, then released. The source is 4:3 and the result square, so the
// sides are scaled independently.
TEST_F(RecordTest, ThumbnailIs80x80BesideTheMediaAndLoadsBack)
{
    const std::string photos = Folder("Photos");
    // The test makes the Thumb folder itself, before anything is stored in it.
    Folder("Photos/Thumb");
    ResInfo& photo = Add(eRT_Photo, 12, photos + "/qzwgphoto_12.jpg");
    Pixels full = Gradient(320, 240);
    ::testing::internal::CaptureStdout();
    store.StoreThumbToDisk(&photo, full.data(), 320, 240);
    ::testing::internal::GetCapturedStdout();
    // The thumbnail's name gains "_thumb" before the number and moves into the Thumb folder:
    // qzwgphoto_12.jpg becomes Thumb/qzwgphoto_thumb_12.jpg.
    const std::string thumb = photos + "/Thumb/qzwgphoto_thumb_12.jpg";
    int w, h;
    Size(thumb, &w, &h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 80);

    EXPECT_EQ(store.ExtractThumb(&photo), &photo);
    ASSERT_NE(photo.mThumbData, nullptr);
    EXPECT_EQ(photo.mThumbWidth, 80);
    EXPECT_EQ(photo.mThumbHeight, 80);
    // The thumbnail is the picture scaled: its corners keep the gradient's corners.
    EXPECT_LT(photo.mThumbData[0], 24);
    // Index (79 * 80 + 79) * 3 = 19197 is the red byte of the last pixel. Red runs from 0 in the
    // first column to 255 in the last, so the limits 24 and 220 leave room for scaling and JPEG
    // loss.
    EXPECT_GT(photo.mThumbData[(79 * 80 + 79) * 3], 220);
    // Loaded once: a second call keeps the same buffer.
    uint8* first = photo.mThumbData;
    store.ExtractThumb(&photo);
    EXPECT_EQ(photo.mThumbData, first);

    // Releasing a thumbnail clears the pointer and both sizes, whereas ReturnMedia keeps the size
    // of the picture.
    store.ReturnThumb(&photo);
    EXPECT_EQ(photo.mThumbData, nullptr);
    EXPECT_EQ(photo.mThumbWidth, 0);
    EXPECT_EQ(photo.mThumbHeight, 0);
}

// A frame of the screen's size and one of twice that size, 640 x 480, both have to end as a 320 x
// 240 cover.
TEST_F(RecordTest, CoverIs320x240FromLandscapeFrames)
{
    const std::string videos = Folder("Videos");
    Folder("Videos/Cover");
    ResInfo& video = Add(eRT_Video, 3, videos + "/qzwgvideo_3.avi");
    for (int scale : {1, 2}) {
        Pixels frame = Gradient(320 * scale, 240 * scale);
        ::testing::internal::CaptureStdout();
        store.StoreCoverToDisk(&video, frame.data(), 320 * scale, 240 * scale);
        ::testing::internal::GetCapturedStdout();
        int w, h;
        Size(videos + "/Cover/qzwgvideo_cover_3.jpg", &w, &h);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
    }
}

// EXPECT_DEATH runs its statement in a child process, so the store and the records here are
// unchanged after each check and the next one can use them again.
TEST_F(RecordTest, CoverOfOtherFramesOrRecordsIsFatal)
{
    ResInfo& video = Add(eRT_Video, 3, dir.file("qzwgvideo_3.avi"));
    ResInfo& photo = Add(eRT_Photo, 1, dir.file("qzwgphoto_1.jpg"));
    // Large enough for the biggest size passed below, so it is the size or the record that is
    // refused and not a short buffer.
    Pixels frame(480 * 640 * 3, 0);
    EXPECT_DEATH(store.StoreCoverToDisk(&video, frame.data(), 240, 320), "Assertion `\\(0\\)'");
    EXPECT_DEATH(store.StoreCoverToDisk(&video, frame.data(), 480, 640), "Assertion `\\(0\\)'");
    // The portrait frames above stop at an assertion written (0), this size at one written 0. The
    // two patterns tell the branches apart.
    EXPECT_DEATH(store.StoreCoverToDisk(&video, frame.data(), 300, 200), "Assertion `0'");
    EXPECT_DEATH(store.StoreCoverToDisk(&photo, frame.data(), 320, 240), "inResInfo->mResType == eRT_Video");
    EXPECT_DEATH(store.StoreCoverToDisk(&video, nullptr, 320, 240), "Assertion `buf'");
    EXPECT_DEATH(store.StoreCoverToDisk(nullptr, frame.data(), 320, 240), "Assertion `inResInfo'");
}

TEST_F(RecordTest, ThumbnailOfAudioOrWithoutPixelsIsFatal)
{
    ResInfo& audio = Add(eRT_Audio, 1, dir.file("qzwgaudio_1.wav"));
    Pixels px(80 * 80 * 3, 0);
    EXPECT_DEATH(store.StoreThumbToDisk(&audio, px.data(), 80, 80), "inResInfo->mResType == eRT_Photo");
    // The audio record would fail the type check as well, so the message about buf shows that the
    // buffer is checked first.
    EXPECT_DEATH(store.StoreThumbToDisk(&audio, nullptr, 80, 80), "Assertion `buf'");
    EXPECT_DEATH(store.ExtractThumb(nullptr), "Assertion `InResInfo'");
}

// The size in the record, not the one in the file, decides whether a picture is halved. The last
// case separates the two: recorded as 800 x 600 but stored as 400 x 300, it comes out at the
// file's own 400 x 300.
TEST_F(RecordTest, PhotoRecordedAtTwiceTheScreenIsDecodedAtHalfSize)
{
    const struct { int imgW, imgH, fileW, fileH, w, h; } cases[] = {
        {640, 480, 640, 480, 320, 240},
        {960, 544, 960, 544, 480, 272},
        {800, 600, 400, 300, 400, 300},   // any other recorded size is decoded whole
    };
    int id = 1;
    for (const auto& c : cases) {
        const std::string name = dir.file("qzwgphoto_" + std::to_string(id) + ".jpg");
        MakeJpeg(name, c.fileW, c.fileH);
        ResInfo& r = Add(eRT_Photo, id, name);
        // Add gives a record only its type, id and name, so the recorded size has to be set before
        // the decode that depends on it.
        r.mImgWidth = c.imgW;
        r.mImgHeight = c.imgH;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(store.ExtractMedia(eRT_Photo, id), &r);
        EXPECT_EQ(::testing::internal::GetCapturedStdout().find("[MediaCenter][ExtractMedia] Extract Photo Res " +
                                                               name + " success.\n") != std::string::npos,
                  true);
        ASSERT_NE(r.mMediaData, nullptr);
        EXPECT_EQ(r.mMediaWidth, c.w);
        EXPECT_EQ(r.mMediaHeight, c.h);
        store.ReturnMedia(eRT_Photo, id);
        EXPECT_EQ(r.mMediaData, nullptr);
        // After the release the width still describes the last picture. Whether one is loaded can
        // be told from mMediaData alone.
        EXPECT_EQ(r.mMediaWidth, c.w) << "the size stays";
        // A new id for each case gives each its own file and its own record in the photo list.
        ++id;
    }
}

TEST_F(RecordTest, ExtractMediaSaysWhenTheDecodeFailedAndLeavesNoPicture)
{
    const std::string bad = dir.file("qzwgphoto_4.jpg");
    Copy(Fixture("bad_truncated_in_scan.jpg"), bad);
    ResInfo& r = Add(eRT_Photo, 4, bad);
    ::testing::internal::CaptureStdout();
    // The record is returned even though its picture could not be decoded, so a caller must look
    // at mMediaData and not just at the result.
    EXPECT_EQ(store.ExtractMedia(eRT_Photo, 4), &r);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[MediaCenter][ExtractMedia] Extract Photo Res " + bad + " failed.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("success"), std::string::npos) << out;
    EXPECT_EQ(r.mMediaData, nullptr);
    EXPECT_EQ(r.mMediaWidth, 0);
}

// Each kind that has a picture is loaded, loaded again and released by type and id. The widths 40,
// 30 and 24 show which file was decoded.
TEST_F(RecordTest, ExtractMediaOfEachKind)
{
    // A story book's record names a folder, and the page's file name is appended straight to it,
    // so the closing slash is needed.
    const std::string book = Folder("SD-0-1") + "/";
    MakeJpeg(book + "Page1.jpg", 40, 30);
    const std::string art = dir.file("qzwgart_2.jpg");
    MakeJpeg(art, 30, 20);
    const std::string specific = dir.file("any picture.jpg");
    MakeJpeg(specific, 24, 16);
    ResInfo& bookRecord = Add(eRT_ScrapBook, 1, book);
    ResInfo& artRecord = Add(eRT_Art, 2, art);
    // Shares its file with the art record above, yet the two are separate records in separate
    // lists, each loaded and released by itself.
    ResInfo& specificArt = Add(eRT_SpecificFolderArt, 5, art);
    // Id 0 is a valid id; the negative one further down is not.
    ResInfo& specificPhoto = Add(eRT_SpecificFolderPhoto, 0, specific);
    // These two records exist so that the null results for video and audio below come from their
    // kind and not from a failed lookup.
    Add(eRT_Video, 1, dir.file("qzwgvideo_1.avi"));
    Add(eRT_Audio, 1, dir.file("qzwgaudio_1.wav"));

    const struct { EResType type; int id; ResInfo* record; int w; std::string message; } cases[] = {
        {eRT_ScrapBook, 1, &bookRecord, 40, "Extract Story Res " + book + "Page1.jpg success."},
        {eRT_Art, 2, &artRecord, 30, "Extract Atr Res " + art + " success."},
        {eRT_SpecificFolderArt, 5, &specificArt, 30, "Extract Atr Res " + art + " success."},
        {eRT_SpecificFolderPhoto, 0, &specificPhoto, 24, "Extract Specific Photo Res " + specific + " success."},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(store.ExtractMedia(c.type, c.id), c.record);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        ASSERT_NE(c.record->mMediaData, nullptr) << c.type;
        EXPECT_EQ(c.record->mMediaWidth, c.w);
        // Loaded once: a second call keeps the buffer.
        uint8* first = c.record->mMediaData;
        ::testing::internal::CaptureStdout();
        store.ExtractMedia(c.type, c.id);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.record->mMediaData, first);
        store.ReturnMedia(c.type, c.id);
        EXPECT_EQ(c.record->mMediaData, nullptr) << c.type;
    }
    EXPECT_EQ(store.ExtractMedia(eRT_Video, 1), nullptr);
    EXPECT_EQ(store.ExtractMedia(eRT_Audio, 1), nullptr);
    // A negative id and an id that no record has both give null without stopping the program,
    // while a type outside the range is fatal.
    EXPECT_EQ(store.ExtractMedia(eRT_Art, -1), nullptr);
    EXPECT_EQ(store.ExtractMedia(eRT_Art, 99), nullptr);
    EXPECT_DEATH(store.ExtractMedia(eRT_Num, 1), "type > eRT_Invalid && type < eRT_Num");
}

TEST_F(RecordTest, ReturnMediaLeavesTheBuffersOfAudioAndVideo)
{
    ResInfo& video = Add(eRT_Video, 1, dir.file("qzwgvideo_1.avi"));
    // The buffer must come from the pool, because the record gives it back there when teardown
    // clears the list. The count of live blocks would show it if ReturnMedia merely dropped the
    // pointer.
    video.mMediaData = reinterpret_cast<uint8*>(MemPoolMalloc(12, __FILE__, __LINE__));
    store.ReturnMedia(eRT_Video, 1);
    EXPECT_NE(video.mMediaData, nullptr);   // freed with the record
    // An id without a record has to be accepted quietly by both release calls.
    store.ReturnMedia(eRT_Video, -1);
    store.ReturnThumb(eRT_Video, -1);
    video.mThumbData = reinterpret_cast<uint8*>(MemPoolMalloc(12, __FILE__, __LINE__));
    video.mThumbWidth = 2;
    // Thumbnails differ from media here: a video's thumbnail is freed and its size cleared.
    store.ReturnThumb(eRT_Video, 1);
    EXPECT_EQ(video.mThumbData, nullptr);
    EXPECT_EQ(video.mThumbWidth, 0);
}

// Making this kind of thumbnail decodes the full picture first and leaves it in mMediaData, so the
// record then holds two buffers.
TEST_F(RecordTest, SpecificFolderPhotoThumbnailKeepsThePictureLoaded)
{
    // A 240 x 320 picture sets view mode 1 and a 320 x 240 one sets 0. For 100 x 50 the mode stays
    // at the 7 written beforehand, a value neither of the others produces.
    const struct { int w, h, viewMode; } cases[] = {{240, 320, 1}, {320, 240, 0}, {100, 50, 7}};
    int id = 0;
    for (const auto& c : cases) {
        const std::string path = dir.file("specific" + std::to_string(id) + ".jpg");
        MakeJpeg(path, c.w, c.h);
        ResInfo& r = Add(eRT_SpecificFolderPhoto, id, path);
        r.mViewMode = 7;
        store.ExtractThumb(&r);
        ASSERT_NE(r.mMediaData, nullptr);
        EXPECT_EQ(r.mMediaWidth, c.w);
        EXPECT_EQ(r.mMediaHeight, c.h);
        EXPECT_EQ(r.mViewMode, c.viewMode) << c.w << "x" << c.h;
        ASSERT_NE(r.mThumbData, nullptr);
        EXPECT_EQ(r.mThumbWidth, 80);
        EXPECT_EQ(r.mThumbHeight, 80);

        // A thumbnail made again uses the picture still loaded rather than decoding over it.
        uint8* picture = r.mMediaData;
        store.ReturnThumb(&r);
        store.ExtractThumb(&r);
        EXPECT_EQ(r.mMediaData, picture);
        EXPECT_NE(r.mThumbData, nullptr);
        ++id;
    }
    // Id 9 is clear of the ids 0 to 2 used in the loop.
    ResInfo& missing = Add(eRT_SpecificFolderPhoto, 9, dir.file("missing.jpg"));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    store.ExtractThumb(&missing);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing.mThumbData, nullptr);
    EXPECT_EQ(missing.mThumbWidth, 0);
}

// The thumbnail comes from Page1_thumb.jpg in the book's folder and keeps that file's size, 40 x
// 30, rather than becoming 80 x 80.
TEST_F(RecordTest, StoryBookThumbnailIsItsFirstPage)
{
    const std::string withPage = Folder("SD-0-1") + "/";
    MakeJpeg(withPage + "Page1_thumb.jpg", 40, 30);
    ResInfo& book = Add(eRT_ScrapBook, 1, withPage);
    store.ExtractThumb(&book);
    ASSERT_NE(book.mThumbData, nullptr);
    EXPECT_EQ(book.mThumbWidth, 40);
    EXPECT_EQ(book.mThumbHeight, 30);

    // Without the page's thumbnail the record keeps the book's thumbnail size, without pixels.
    ResInfo& empty = Add(eRT_ScrapBook, 2, Folder("SD-0-2") + "/");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    store.ExtractThumb(&empty);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(empty.mThumbData, nullptr);
    // A width above 0 therefore doesn't mean that a story book has thumbnail pixels; the pointer
    // has to be tested.
    EXPECT_EQ(empty.mThumbWidth, 90);
    EXPECT_EQ(empty.mThumbHeight, 160);
}

TEST_F(RecordTest, AudioAndSpecificFolderArtHaveNoThumbnail)
{
    const std::string art = dir.file("qzwspecificart_1.jpg");
    // The named picture really exists, so the missing thumbnail isn't caused by a missing media
    // file.
    MakeJpeg(art, 16, 16);
    for (EResType type : {eRT_Audio, eRT_SpecificFolderArt, eRT_SpecificFolderAudio}) {
        ResInfo& r = Add(type, 1, art);
        store.ExtractThumb(&r);
        EXPECT_EQ(r.mThumbData, nullptr) << type;
    }
}

TEST_F(RecordTest, NamesNotOfTheStoresFormHaveNoThumbnailOrCover)
{
    // A damaged index can hold any name: without '_' or '.' there is no thumbnail or cover name
    // (rather than a failure of the string library).
    for (const char* name : {"/m/Photos/photo12.jpg", "/m/Photos/qzwgphoto_12", "", "noname"}) {
        EXPECT_EQ(store.GetThumbImageName(name), "") << name;
        EXPECT_EQ(store.GetCoverPhotoName(name), "") << name;
    }
    // The counterpart with both '_' and '.': the word goes before the number, and a name without a
    // folder gets none.
    EXPECT_EQ(store.GetThumbImageName("qzwgphoto_2.jpg"), "qzwgphoto_thumb_2.jpg");

    ResInfo& damaged = Add(eRT_Photo, 1, "damaged");
    ::testing::internal::CaptureStdout();
    // Extracting and storing must both return normally for such a name. The 80 x 80 pixels and the
    // 320 x 240 frame further down are of accepted sizes, which leaves the name as the only thing
    // wrong.
    store.ExtractThumb(&damaged);
    Pixels px = Gradient(80, 80);
    store.StoreThumbToDisk(&damaged, px.data(), 80, 80);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("has no thumbnail name"), std::string::npos) << out;
    EXPECT_EQ(damaged.mThumbData, nullptr);
    ResInfo& video = Add(eRT_Video, 1, "damaged");
    Pixels frame = Gradient(320, 240);
    ::testing::internal::CaptureStdout();
    store.StoreCoverToDisk(&video, frame.data(), 320, 240);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("has no cover name"), std::string::npos);
}

} // namespace
