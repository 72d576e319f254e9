// The gallery service on a scratch device folder: what it lists and in which order, where its
// default places are, that it never reaches outside the folder asked for, the pictures it
// keeps for items, removal and the storage measure.
#include "GalleryIO.h"
#include "HostControl.h"
#include "ImageIO.h"
#include "MediaCodec.h"
#include "SystemData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fixtures are found from the project root given at build time, so the tests do not depend on
// the folder they are started in.
std::string Fixture(const std::string& name)
{
    return std::string(PROJECT_ROOT) + "/tests/fixtures/media/" + name;
}

// Each test gets its own folder under /tmp, holding the device and whatever the test puts beside
// it. SetUp configures platform type 4 and a storage of 1000000 bytes; a test that needs other
// values calls Configure again.
class GalleryIOTest : public ::testing::Test {
protected:
    void SetUp() override { Configure(4, 1000000); }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed cleanup cannot keep the
        // device options from being reset on the next line.
        std::error_code ec;
        fs::remove_all(mRoot, ec);
        host::ConfigureDevice(host::DeviceOptions(), nullptr);
    }

    // A fresh device folder with the given platform type and storage size.
    void Configure(int platformType, long long storageBytes)
    {
        // The root is made on the first call only. A later call rewrites device.json and
        // configures the host again, but leaves the media files in place, so a test that needs
        // empty folders must remove them itself.
        if (mRoot.empty()) {
            // mkdtemp writes the final name into this array, so it has to be a modifiable buffer
            // and not a string literal.
            char pattern[] = "/tmp/galleryio-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            mRoot = pattern;
        }
        mDevice = mRoot + "/device/";
        fs::create_directories(mDevice);
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before ConfigureDevice is called.
        std::ofstream(mDevice + "device.json")
            << "{ \"platformType\": " << platformType << ", \"storageBytes\": " << storageBytes
            << " }\n";
        host::DeviceOptions options;
        options.deviceDir = mDevice;
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
    }

    // The path depends on the device configured at the moment of the call, so ask for it after
    // Configure. It ends with a slash, and callers append file names directly.
    static std::string Shared(const char* sub)
    {
        return CSystemData::Instance()->GetLocalDataPath(-2, sub).raw();
    }

    // Copies a fixture to path (creating folders) and gives it the modification time t.
    // Only the scratch folder is ever written.
    void Put(const std::string& fixture, const std::string& path, time_t t = 1000000000)
    {
        // The slash is part of the comparison, so a neighbour whose name merely starts with that
        // of the root is refused too. A failed ASSERT returns from this helper only; the calling
        // test goes on.
        ASSERT_EQ(path.compare(0, mRoot.size() + 1, mRoot + "/"), 0) << path;
        fs::create_directories(fs::path(path).parent_path());
        // Overwriting is allowed because some tests replace an item to make it newer or to mend
        // it. The time is set after the copy, since copying gives the file the current time.
        fs::copy_file(Fixture(fixture), path, fs::copy_options::overwrite_existing);
        SetTime(path, t);
    }
    // Like Put, with the text as the content, for files whose bytes need not be a real picture.
    // The stream is closed before SetTime, as a later flush would change the modification time
    // again.
    void Write(const std::string& path, const std::string& text, time_t t = 1000000000)
    {
        ASSERT_EQ(path.compare(0, mRoot.size() + 1, mRoot + "/"), 0) << path;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
        SetTime(path, t);
    }
    static void SetTime(const std::string& path, time_t t)
    {
        // The first entry is the access time and the second the modification time. The nanoseconds
        // are zero, so a test can compare whole seconds exactly.
        struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    // symlink_status does not follow links, so a link counts as existing even if its target is
    // gone. The tests on links need to see the link itself.
    static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

    // Returns the paths relative to folder, in the order of the list, and reports each path that
    // does not start with it. For the folder "/x/media/", "/x/media/sub/e.jpg" becomes
    // "sub/e.jpg".
    static std::vector<std::string> Names(const std::vector<Glib::ustring>& list,
                                          const std::string& folder)
    {
        std::vector<std::string> names;
        for (const Glib::ustring& p : list) {
            std::string s = p.raw();
            EXPECT_EQ(s.compare(0, folder.size(), folder), 0) << s << " is not in " << folder;
            // substr throws when the start lies past the end, so min keeps a wrong, shorter path a
            // reported failure instead of an exception.
            names.push_back(s.substr(std::min(folder.size(), s.size())));
        }
        return names;
    }

    // Decodes a picture the service named; width 0 when it cannot be read.
    static Tovrel::Ondra::tVideoSurf Decode(const Glib::ustring& path)
    {
        // The surface starts zeroed, and a failed load returns another zeroed one, so the caller
        // can test the width. On success the caller has to hand the surface to Release.
        Tovrel::Ondra::tVideoSurf surf = {};
        CImageIO io;
        if (!io.Load(path, surf)) return {};
        return surf;
    }
    // free accepts null, so a surface from a failed Decode can be released as well.
    static void Release(Tovrel::Ondra::tVideoSurf& s) { std::free(s.buffer); }

    std::string mRoot, mDevice;
    CGalleryIO mGallery;
};

TEST_F(GalleryIOTest, ListsOnlyItemsOfTheTypeNewestFirstThenByName)
{
    const std::string dir = mRoot + "/media/";
    Put("quadrants.jpg", dir + "a.jpg", 1000);
    // The extension in capitals must be recognised like the others.
    Put("quadrants.png", dir + "b.PNG", 3000);
    Put("quadrants.jpg", dir + "c.jpeg", 2000);
    Put("quadrants.jpg", dir + "tie2.jpg", 1500);
    // Created after tie2 with the same time, so the order of creation cannot give the expected
    // result; only the name can.
    Put("quadrants.jpg", dir + "tie1.jpg", 1500);
    Put("clip_red_then_blue.avi", dir + "d.avi", 2500);
    Write(dir + "notes.txt", "not media");
    // The hidden file and the one in a subfolder carry the newest time, 9000. If either were
    // listed, it would come first.
    Put("quadrants.jpg", dir + ".hidden.jpg", 9000);
    Put("quadrants.jpg", dir + "sub/e.jpg", 9000);
    // A folder whose name ends like a picture must not be taken for one.
    fs::create_directories(dir + "folder.jpg");

    const std::vector<std::string> pictures = {"b.PNG", "c.jpeg", "tie1.jpg", "tie2.jpg", "a.jpg"};
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, dir, true), dir), pictures);
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypeArt, dir, true), dir), pictures);
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypeVideo, dir, true), dir),
              std::vector<std::string>{"d.avi"});
    // The folder without its final slash gives the same full paths.
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, mRoot + "/media", true), dir), pictures);
    // A content type the service has no items for gives an empty list, as does a missing folder.
    EXPECT_TRUE(mGallery.GetAll(static_cast<tContentType>(7), dir, true).empty());
    EXPECT_TRUE(mGallery.GetAll(kContentTypePhoto, mRoot + "/missing/", true).empty());
}

TEST_F(GalleryIOTest, DatesRecordedInThePicturesComeBeforeFileTimes)
{
    const std::string dir = mRoot + "/media/";
    const time_t june2020 = 1590969600;   // 2020-06-01
    // The files' own times say the opposite of their recorded dates.
    Put("dated_2023.jpg", dir + "p2023.jpg", 100);
    Put("dated_2022.png", dir + "p2022.png", 200);
    // The file time lies in 2033 and would put this picture first if it counted. The recorded date
    // places it third.
    Put("dated_original_2021.jpg", dir + "p2021.jpg", 2000000000);   // DateTimeOriginal wins
    Put("quadrants.jpg", dir + "y.jpg", june2020);
    // These two have no recorded date, so their file time counts: 2020, older than the three dated
    // pictures. It is the same for both, so x comes before y although y was created first.
    Put("quadrants.jpg", dir + "x.jpg", june2020);
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, dir, true), dir),
              (std::vector<std::string>{"p2023.jpg", "p2022.png", "p2021.jpg", "x.jpg", "y.jpg"}));
}

TEST_F(GalleryIOTest, NeverListsAnythingOutsideTheFolder)
{
    const std::string dir = mRoot + "/media/";
    Put("quadrants.jpg", mRoot + "/outside.jpg");
    Put("quadrants.jpg", dir + "inside.jpg");
    Put("quadrants.jpg", mRoot + "/outsidebook/Page1.jpg");
    fs::create_symlink(mRoot + "/outside.jpg", dir + "link_out.jpg");
    fs::create_symlink("inside.jpg", dir + "link_in.jpg");
    // A relative target is judged by where it leads: "inside.jpg" stays in the folder and is
    // listed, "../outside.jpg" leaves it and is not.
    fs::create_symlink("../outside.jpg", dir + "dots.jpg");
    fs::create_symlink(mRoot + "/outsidebook", dir + "linkbook");
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, dir, true), dir),
              (std::vector<std::string>{"inside.jpg", "link_in.jpg"}));
    // The story book type also looks into subfolders, so it is the one that could reach Page1.jpg
    // through linkbook.
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypeStoryBook, dir, true), dir),
              (std::vector<std::string>{"inside.jpg", "link_in.jpg"}));
}

TEST_F(GalleryIOTest, DefaultPlacesAreTheSharedMediaFolders)
{
    Put("quadrants.jpg", Shared("Photos") + "qzwgphoto_1.jpg");
    Put("clip_red_then_blue.avi", Shared("Videos") + "qzwgvideo_1.avi");
    Put("quadrants.png", Shared("Art") + "qzwgart_1.png");
    Put("quadrants.jpg", Shared("StoryBooks") + "Book/Page1.jpg");
    Put("quadrants.jpg", CSystemData::Instance()->GetLocalDataPath(-3, "Photos").raw() + "u.jpg");
    struct Case {
        tContentType type;
        std::string path;
    } cases[] = {{kContentTypePhoto, Shared("Photos") + "qzwgphoto_1.jpg"},
                 {kContentTypeVideo, Shared("Videos") + "qzwgvideo_1.avi"},
                 {kContentTypeArt, Shared("Art") + "qzwgart_1.png"},
                 {kContentTypeStoryBook, Shared("StoryBooks") + "Book/Page1.jpg"}};
    for (const Case& c : cases) {
        // An empty folder name selects the default place of the type. The picture stored under -3
        // is in none of the lists, which is why exactly one item is expected for each type.
        std::vector<Glib::ustring> list = mGallery.GetAll(c.type, "", true);
        ASSERT_EQ(list.size(), 1u) << c.type;
        EXPECT_EQ(list[0].raw(), c.path);
    }
}

// Page numbers are compared as numbers: Page10 follows Page2, although as text it would come
// before it. A book stays together as one group: Newer/Page2.jpg is dated 800, older than
// everything else, but still follows Newer/Page1.jpg, dated 5000. The loose picture, dated 3000,
// falls between the two books. The page thumbnail and the data file are left out.
TEST_F(GalleryIOTest, StoryBooksListTheirPagesInPageOrderNewestBookFirst)
{
    const std::string dir = mRoot + "/books/";
    Put("quadrants.jpg", dir + "Older/Page1.jpg", 1000);
    Put("quadrants.jpg", dir + "Older/Page10.jpg", 1000);
    Put("quadrants.jpg", dir + "Older/Page2.jpg", 1000);
    Put("quadrants.jpg", dir + "Older/Page1_thumb.jpg", 1000);
    Write(dir + "Older/dataFile.json", "{}");
    Put("quadrants.jpg", dir + "Newer/Page1.jpg", 5000);
    Put("quadrants.jpg", dir + "Newer/Page2.jpg", 800);
    Put("quadrants.jpg", dir + "Newer/Audio/voice.jpg", 9000);   // deeper folders are not pages
    Put("quadrants.jpg", dir + "loose.jpg", 3000);
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypeStoryBook, dir, true), dir),
              (std::vector<std::string>{"Newer/Page1.jpg", "Newer/Page2.jpg", "loose.jpg",
                                        "Older/Page1.jpg", "Older/Page2.jpg",
                                        "Older/Page10.jpg"}));
    // A book's own folder lists its pages.
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypeStoryBook, dir + "Older/", true), dir + "Older/"),
              (std::vector<std::string>{"Page1.jpg", "Page2.jpg", "Page10.jpg"}));
}

TEST_F(GalleryIOTest, ThumbnailIsMadeOnceSmallAndAgainWhenTheItemChanges)
{
    const std::string photo = mRoot + "/media/big.jpg";
    // The photo is dated long before now, so the thumbnail made next is newer than its source and
    // stays valid.
    Put("gradient_1600x1200.jpg", photo, 1000);
    Glib::ustring thumb = mGallery.GetThumbnail(photo);
    ASSERT_FALSE(thumb.empty());
    EXPECT_EQ(fs::path(thumb.raw()).parent_path(), fs::path(mRoot + "/media/.thumbs"));
    // Small: the icon's pixels, kept raw (a 16-byte header and RGB888 rows).
    EXPECT_EQ(fs::file_size(thumb.raw()), 16u + 68 * 68 * 3);
    Tovrel::Ondra::tVideoSurf s = Decode(thumb);
    EXPECT_EQ(s.width, 68u);
    EXPECT_EQ(s.height, 68u);
    Release(s);

    struct stat first, again;
    ASSERT_EQ(stat(thumb.c_str(), &first), 0);
    // The second object has no memory of the first call, so it can only find the thumbnail on
    // disk. The inode and the nanoseconds of the modification time then show that the file was not
    // written again.
    EXPECT_EQ(CGalleryIO().GetThumbnail(photo), thumb);   // another object, same cache
    ASSERT_EQ(stat(thumb.c_str(), &again), 0);
    EXPECT_EQ(first.st_ino, again.st_ino);
    EXPECT_EQ(first.st_mtim.tv_nsec, again.st_mtim.tv_nsec);

    // The photo is replaced by a newer one: the thumbnail is made again.
    Put("bands_portrait_90x300.jpg", photo, time(nullptr) + 100);
    // The photo is now dated 100 seconds ahead, later than the thumbnail. The path stays the same,
    // but the inode differs afterwards: a new file has taken the name instead of the old one being
    // overwritten in place.
    EXPECT_EQ(mGallery.GetThumbnail(photo), thumb);
    ASSERT_EQ(stat(thumb.c_str(), &again), 0);
    EXPECT_NE(first.st_ino, again.st_ino);
}

// Types 4 and 0 use an icon of 68 pixels, types 5 and 3 one of 80. The picture is scaled to cover
// the square and the excess is cut equally on both sides: of 90x300, the middle 90 rows remain,
// 105 to 194. The 30x20 picture keeps its full height and loses columns.
TEST_F(GalleryIOTest, ThumbnailFillsTheIconOfThePlatformTypeFromTheCentre)
{
    struct Case {
        int platformType;
        const char* fixture;
        unsigned size;
    } cases[] = {{4, "bands_portrait_90x300.jpg", 68}, {5, "bands_portrait_90x300.jpg", 80},
                 {3, "bands_small_30x20.jpg", 80}, {0, "bands_small_30x20.jpg", 68}};
    for (const Case& c : cases) {
        // An ASSERT inside Configure returns only from Configure. This wrapper also stops the
        // test, so no case runs on the device of the previous one.
        ASSERT_NO_FATAL_FAILURE(Configure(c.platformType, 1000000));
        const std::string photo = mRoot + "/media/p" + std::to_string(c.platformType) + ".jpg";
        Put(c.fixture, photo);
        Glib::ustring thumb = mGallery.GetThumbnail(photo);
        ASSERT_FALSE(thumb.empty()) << c.fixture;
        Tovrel::Ondra::tVideoSurf s = Decode(thumb);
        ASSERT_EQ(s.width, c.size) << c.platformType;
        ASSERT_EQ(s.height, c.size);
        // The tall picture's red, green and blue bands: only the middle (green) remains. The
        // small wide one keeps all three bands, enlarged.
        const unsigned char* mid = s.buffer + (s.height / 2) * s.pitch + (s.width / 2) * 3;
        EXPECT_LT(mid[0], 40);
        EXPECT_GT(mid[1], 200);
        EXPECT_LT(mid[2], 40);
        // Two rows below the edge, so that blending at the border does not decide the colour.
        const unsigned char* top = s.buffer + 2 * s.pitch + (s.width / 2) * 3;
        if (std::string(c.fixture).find("portrait") != std::string::npos)
            EXPECT_GT(top[1], 200) << "the top of the tall picture is cut off";
        else
            EXPECT_GT(top[0], 200) << "the wide picture keeps its top band";
        Release(s);
    }
}

// The box is 320 by 240, and the smaller of the two scales counts. 1600x1200 is scaled by 0.2 to
// 320x240, and 90x300 by 240/300 = 0.8 to 72x240. The 64x48 picture already fits and keeps its
// size.
TEST_F(GalleryIOTest, PreviewFitsTheBoxAndIsNeverEnlarged)
{
    struct Case {
        const char* fixture;
        unsigned width, height;
    } cases[] = {{"gradient_1600x1200.jpg", 320, 240},
                 {"bands_portrait_90x300.jpg", 72, 240},
                 {"quadrants.png", 64, 48}};
    for (const Case& c : cases) {
        const std::string item = mRoot + "/media/" + c.fixture;
        Put(c.fixture, item);
        Glib::ustring preview = mGallery.GetPreviewImage(item);
        ASSERT_FALSE(preview.empty()) << c.fixture;
        Tovrel::Ondra::tVideoSurf s = Decode(preview);
        EXPECT_EQ(s.width, c.width) << c.fixture;
        EXPECT_EQ(s.height, c.height) << c.fixture;
        Release(s);
    }
}

// The stored covers are green and 80x60, the clip's first frame is red and 64x48, so size and
// colour both tell where a cover came from. A stored cover is found under the numbered name with
// "cover" in it or under the video's own stem. Only plain.avi has neither, so its first frame is
// used.
TEST_F(GalleryIOTest, CoverComesFromTheStoredPictureOrElseTheFirstFrame)
{
    const std::string videos = Shared("Videos");
    Put("clip_red_then_blue.avi", videos + "qzwgvideo_1.avi");
    Put("cover_green_80x60.jpg", videos + "Cover/qzwgvideo_cover_1.jpg");
    Put("clip_red_then_blue.avi", videos + "party.avi");
    Put("cover_green_80x60.jpg", videos + "Cover/party.jpg");
    Put("clip_red_then_blue.avi", videos + "plain.avi");
    struct Case {
        const char* name;
        unsigned width, height;
        int r, g, b;
    } cases[] = {{"qzwgvideo_1.avi", 80, 60, 0, 255, 0},
                 {"party.avi", 80, 60, 0, 255, 0},
                 {"plain.avi", 64, 48, 255, 0, 0}};
    for (const Case& c : cases) {
        Glib::ustring cover = mGallery.GetCover(videos + c.name);
        ASSERT_FALSE(cover.empty()) << c.name;
        Tovrel::Ondra::tVideoSurf s = Decode(cover);
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
        // The size checks do not stop the test, so the pixels are read only if there is a buffer.
        // The tolerance of 30 allows for lossy compression.
        if (s.buffer) {
            const unsigned char* mid = s.buffer + (s.height / 2) * s.pitch + (s.width / 2) * 3;
            EXPECT_NEAR(mid[0], c.r, 30) << c.name;
            EXPECT_NEAR(mid[1], c.g, 30) << c.name;
            EXPECT_NEAR(mid[2], c.b, 30) << c.name;
        }
        Release(s);
        // The thumbnail comes from the same picture.
        Tovrel::Ondra::tVideoSurf t = Decode(mGallery.GetThumbnail(videos + c.name));
        // Fatal, because the next line reads the pixel at row 34 and column 34, the middle of the
        // 68x68 icon. The + 1 picks its green byte: 255 for the two stored covers and 0 for the
        // red first frame.
        ASSERT_EQ(t.width, 68u) << c.name;
        EXPECT_NEAR(t.buffer[34 * t.pitch + 34 * 3 + 1], c.g, 30) << c.name;
        Release(t);
    }
}

TEST_F(GalleryIOTest, ItemsThatCannotBeReadHaveNoPictures)
{
    const std::string dir = mRoot + "/media/";
    Put("truncated.jpg", dir + "truncated.jpg");
    Put("not_a_picture.jpg", dir + "text.jpg");
    Put("not_a_video.avi", dir + "broken.avi");
    Put("quadrants.jpg", dir + "photo.jpg");
    // missing.jpg is deliberately never created. The other three exist and have a fitting
    // extension, but their content cannot be decoded.
    for (const char* name : {"truncated.jpg", "text.jpg", "missing.jpg", "broken.avi"}) {
        EXPECT_TRUE(mGallery.GetThumbnail(dir + name).empty()) << name;
        EXPECT_TRUE(mGallery.GetPreviewImage(dir + name).empty()) << name;
    }
    EXPECT_TRUE(mGallery.GetCover(dir + "broken.avi").empty());
    EXPECT_TRUE(mGallery.GetCover(dir + "photo.jpg").empty()) << "a photo has no cover";
    EXPECT_TRUE(mGallery.GetThumbnail(dir).empty()) << "a folder has no thumbnail";
}

// A video whose damaged header announces a huge picture is refused before a decoder allocates
// for it: the process's peak memory hardly moves (it took 2 GB when the decoders were unbounded).
TEST_F(GalleryIOTest, AVideoAnnouncingAHugePictureIsRefusedWithoutAllocatingIt)
{
    const std::string path = mRoot + "/media/huge.avi";
    Put("huge_mjpeg_header.avi", path);
    // ru_maxrss is the peak memory of the process so far and never goes down. On Linux it is in
    // kilobytes, so the limit of 256 * 1024 is 256 MB of growth for both calls together.
    struct rusage before = {}, after = {};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(mGallery.GetThumbnail(path).empty());
    EXPECT_TRUE(mGallery.GetCover(path).empty());
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes";
}

TEST_F(GalleryIOTest, RemoveFileDeletesTheItemAndEverythingKeptForIt)
{
    const std::string photos = Shared("Photos");
    Put("quadrants.jpg", photos + "qzwgphoto_3.jpg");
    Put("quadrants.jpg", photos + "Thumb/qzwgphoto_thumb_3.jpg");
    // The name looks like that of a cached thumbnail of the first photo, but the file lies among
    // the photos themselves. It is an item in its own right and must survive.
    Put("quadrants.jpg", photos + "qzwgphoto_3.jpg.t68x68.jpg");   // another item, odd name
    Write(photos + "notes.txt", "keep me");
    const std::string item = photos + "qzwgphoto_3.jpg";
    const std::string thumb = mGallery.GetThumbnail(item).raw();
    const std::string preview = mGallery.GetPreviewImage(item).raw();
    // This thumbnail's name begins with the whole name of the removed item, so a removal by name
    // prefix would delete it by mistake.
    const std::string otherThumb = mGallery.GetThumbnail(photos + "qzwgphoto_3.jpg.t68x68.jpg").raw();
    ASSERT_TRUE(Exists(thumb) && Exists(preview) && Exists(otherThumb));

    EXPECT_TRUE(mGallery.RemoveFile(item));
    EXPECT_FALSE(Exists(item));
    EXPECT_FALSE(Exists(thumb));
    EXPECT_FALSE(Exists(preview));
    EXPECT_FALSE(Exists(photos + "Thumb/qzwgphoto_thumb_3.jpg"));
    EXPECT_TRUE(Exists(otherThumb));
    // A new object lists the folder, so the result shows what is on disk after the removal.
    EXPECT_EQ(Names(CGalleryIO().GetAll(kContentTypePhoto, "", true), photos),
              std::vector<std::string>{"qzwgphoto_3.jpg.t68x68.jpg"});

    // Refusals: gone already, not a media file, a folder.
    EXPECT_FALSE(mGallery.RemoveFile(item));
    // The refusals must also leave things as they are, so the file and the folder are checked
    // again after the calls.
    EXPECT_FALSE(mGallery.RemoveFile(photos + "notes.txt"));
    EXPECT_TRUE(Exists(photos + "notes.txt"));
    fs::create_directories(photos + "album.jpg");
    EXPECT_FALSE(mGallery.RemoveFile(photos + "album.jpg"));
    EXPECT_TRUE(Exists(photos + "album.jpg"));
}

// Puts down each kind of companion stored for a video: the cover under its numbered name, the
// cover under the video's stem, and the numbered thumbnail. Together with the file GetCover names,
// all must go with the video.
TEST_F(GalleryIOTest, RemovingAVideoRemovesItsCovers)
{
    const std::string videos = Shared("Videos");
    Put("clip_red_then_blue.avi", videos + "qzwgvideo_2.avi");
    Put("cover_green_80x60.jpg", videos + "Cover/qzwgvideo_cover_2.jpg");
    Put("cover_green_80x60.jpg", videos + "Cover/qzwgvideo_2.jpg");
    Put("cover_green_80x60.jpg", videos + "Thumb/qzwgvideo_thumb_2.jpg");
    const std::string cover = mGallery.GetCover(videos + "qzwgvideo_2.avi").raw();
    ASSERT_TRUE(Exists(cover));
    EXPECT_TRUE(mGallery.RemoveFile(videos + "qzwgvideo_2.avi"));
    // The loop reads from a list of strings that lives until the loop ends, so the reference to
    // each temporary path stays valid.
    for (const std::string& gone :
         {videos + "qzwgvideo_2.avi", videos + "Cover/qzwgvideo_cover_2.jpg",
          videos + "Cover/qzwgvideo_2.jpg", videos + "Thumb/qzwgvideo_thumb_2.jpg", cover})
        EXPECT_FALSE(Exists(gone)) << gone;
}

TEST_F(GalleryIOTest, APictureBesideAVideoWithItsStemIsAPhotoOfItsOwn)
{
    const std::string dir = mRoot + "/media/";
    Put("clip_red_then_blue.avi", dir + "trip.avi");
    Put("cover_green_80x60.jpg", dir + "trip.jpg");
    // The video's cover and thumbnail come from its first frame (red), not the photo (green).
    Tovrel::Ondra::tVideoSurf c = Decode(mGallery.GetCover(dir + "trip.avi"));
    // 64 is the width of the video frame; the photo beside it is 80 wide. A picture with the same
    // stem counts as a cover only when it lies in the Cover folder.
    ASSERT_EQ(c.width, 64u);
    EXPECT_GT(c.buffer[(c.height / 2) * c.pitch + (c.width / 2) * 3], 200);
    Release(c);
    EXPECT_TRUE(mGallery.RemoveFile(dir + "trip.avi"));
    EXPECT_TRUE(Exists(dir + "trip.jpg"));
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, dir, true), dir),
              std::vector<std::string>{"trip.jpg"});
}

// A companion folder ("Thumb", "Cover", ".thumbs") that is a link to another folder is never
// emptied or written; a companion that is itself a link loses the link, not its target.
TEST_F(GalleryIOTest, CompanionsAreReachedOnlyInsideTheItemsFolder)
{
    struct Case {
        const char* folder;     // linked companion folder
        const char* item;       // in the shared videos folder
        const char* companion;  // the companion's name in that folder
    } cases[] = {{"Thumb", "qzwgvideo_4.avi", "qzwgvideo_thumb_4.jpg"},
                 {"Cover", "qzwgvideo_5.avi", "qzwgvideo_cover_5.jpg"},
                 {".thumbs", "qzwgvideo_6.avi", "qzwgvideo_6.avi.t68x68.jpg"}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Configure(4, 1000000));
        const std::string videos = Shared("Videos"), elsewhere = mRoot + "/elsewhere/";
        // Configure keeps the root, so the folders of the previous case are removed here.
        // remove_all deletes a link itself and does not follow it.
        fs::remove_all(videos);
        fs::remove_all(elsewhere);
        Put("clip_red_then_blue.avi", videos + c.item);
        Put("cover_green_80x60.jpg", elsewhere + c.companion);
        fs::create_directory_symlink(elsewhere, videos + c.folder);

        Glib::ustring thumb = mGallery.GetThumbnail(videos + c.item);
        // With Thumb or Cover linked, .thumbs is still free to be created as a real folder, so an
        // empty result is required only when .thumbs itself is the link.
        if (std::string(c.folder) == ".thumbs") {
            EXPECT_TRUE(thumb.empty()) << "no thumbnail is written through the link";
        }
        EXPECT_TRUE(mGallery.RemoveFile(videos + c.item));
        EXPECT_TRUE(Exists(elsewhere + c.companion)) << c.folder;
        // Listing the whole folder catches both errors: a companion deleted through the link and a
        // new file written through it.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(elsewhere)) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{c.companion}) << c.folder;
    }

    // Companions that are links themselves, in real folders.
    const std::string photos = Shared("Photos"), target = mRoot + "/target.jpg";
    Put("quadrants.jpg", photos + "qzwgphoto_7.jpg");
    Put("quadrants.jpg", target);
    fs::create_directories(photos + "Thumb");
    fs::create_symlink(target, photos + "Thumb/qzwgphoto_thumb_7.jpg");
    fs::create_directories(photos + ".thumbs");
    fs::create_symlink(target, photos + ".thumbs/qzwgphoto_7.jpg.p200x150.jpg");
    // A linked cache file is not taken as the preview: a new one replaces the link.
    Glib::ustring preview = mGallery.GetPreviewImage(photos + "qzwgphoto_7.jpg");
    ASSERT_FALSE(preview.empty());
    EXPECT_FALSE(fs::is_symlink(preview.raw()));
    EXPECT_TRUE(mGallery.RemoveFile(photos + "qzwgphoto_7.jpg"));
    // Exists looks at the link itself, so this shows that the link is gone. The target is checked
    // separately below.
    EXPECT_FALSE(Exists(photos + "Thumb/qzwgphoto_thumb_7.jpg"));
    EXPECT_FALSE(Exists(preview.raw()));
    EXPECT_TRUE(Exists(target));
    // An unchanged size shows that no picture was written through one of the links.
    EXPECT_EQ(fs::file_size(target), fs::file_size(Fixture("quadrants.jpg")));
}

TEST_F(GalleryIOTest, DatesBeyondWhatTheClockHoldsCountAsTheLatest)
{
    // A tIME chunk of the year 9999, and a file time in the year 2300.
    const std::string dir = mRoot + "/media/";
    // Both dated pictures have a file time of 100, older than old.jpg. If the recorded dates were
    // ignored, old.jpg would come first.
    Put("dated_year_9999.png", dir + "far.png", 100);
    Put("dated_2023.jpg", dir + "p2023.jpg", 100);
    Put("quadrants.jpg", dir + "old.jpg", 1000);
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, dir, true), dir),
              (std::vector<std::string>{"far.png", "p2023.jpg", "old.jpg"}));
    // A 32-bit time_t (the device's) cannot hold a file time in 2300.
    if (sizeof(time_t) < 8) GTEST_SKIP() << "time_t cannot hold 2300";
    // The start of the year 2300 in UTC, in seconds since 1970.
    const time_t year2300 = time_t(10413792000LL);
    Put("quadrants.jpg", dir + "later.jpg", year2300);
    struct stat st;
    // The time is read back because a file system may store a nearer date than the one asked for.
    // The rest of the test is then skipped, as the tie with far.png would not be reached.
    ASSERT_EQ(stat((dir + "later.jpg").c_str(), &st), 0);
    if (st.st_mtim.tv_sec != year2300) GTEST_SKIP() << "the file system cannot hold 2300";
    // Both are limited to the same latest date, so the names order them.
    EXPECT_EQ(Names(mGallery.GetAll(kContentTypePhoto, dir, true), dir),
              (std::vector<std::string>{"far.png", "later.jpg", "p2023.jpg", "old.jpg"}));
}

// The service remembers that a picture could not be made, separately for the thumbnail and the
// preview. The remembered failure holds as long as the item's modification time and size stay the
// same.
TEST_F(GalleryIOTest, APictureThatCannotBeDecodedIsTriedAgainOnlyOnceItChanges)
{
    const std::string dir = mRoot + "/media/";
    Put("truncated.jpg", dir + "broken.jpg", 1000);
    Put("not_a_video.avi", dir + "broken.avi", 1000);
    // Returns true if the call tried to make the picture, which it recognises by the message on
    // stderr. The result must be empty either way. The member pointer lets one helper serve both
    // GetThumbnail and GetPreviewImage.
    auto attempts = [&](const std::string& name, Glib::ustring (CGalleryIO::*get)(const Glib::ustring&)) {
        testing::internal::CaptureStderr();
        Glib::ustring made = (mGallery.*get)(dir + name);
        EXPECT_TRUE(made.empty()) << name;
        return testing::internal::GetCapturedStderr().find("cannot make the") != std::string::npos;
    };
    for (const char* name : {"broken.jpg", "broken.avi"}) {
        EXPECT_TRUE(attempts(name, &CGalleryIO::GetThumbnail)) << name;
        EXPECT_FALSE(attempts(name, &CGalleryIO::GetThumbnail)) << name << ": decoded again";
        EXPECT_FALSE(attempts(name, &CGalleryIO::GetThumbnail)) << name;
        EXPECT_TRUE(attempts(name, &CGalleryIO::GetPreviewImage)) << name << ": another picture";
        EXPECT_FALSE(attempts(name, &CGalleryIO::GetPreviewImage)) << name;
    }
    // A new modification time, then a new size: decoded again each time.
    SetTime(dir + "broken.jpg", 2000);
    EXPECT_TRUE(attempts("broken.jpg", &CGalleryIO::GetThumbnail));
    // The time stays at 2000 as set just before, so the size of the new content is the only thing
    // that tells the item has changed.
    Put("truncated_in_header.jpg", dir + "broken.jpg", 2000);
    EXPECT_TRUE(attempts("broken.jpg", &CGalleryIO::GetThumbnail));
    // Mended: the thumbnail is made.
    Put("quadrants.jpg", dir + "broken.jpg", 3000);
    EXPECT_FALSE(mGallery.GetThumbnail(dir + "broken.jpg").empty());
}

TEST_F(GalleryIOTest, SpaceConsumedIsTheMediaBytesOverTheStorageSize)
{
    EXPECT_EQ(mGallery.GetSpaceConsumed(), 0.0f);
    // The content is filler, as only the sizes count: 100000 + 50000 + 25000 + 5000 = 180000 bytes
    // of 1000000 give 0.18. The big file under Titles would raise it to 0.58 if it were counted.
    Write(Shared("Photos") + "a.jpg", std::string(100000, 'x'));
    Write(Shared("StoryBooks") + "Book/Page1.jpg", std::string(50000, 'x'));
    Write(CSystemData::Instance()->GetLocalDataPath(-3, "Photos").raw() + "u.jpg",
          std::string(25000, 'x'));
    Write(CSystemData::Instance()->GetLocalDataPath(0, "App").raw() + "widget_data.json",
          std::string(5000, 'x'));
    Write(mDevice + "Titles/App/res/big.bin", std::string(400000, 'x'));   // not media storage
    EXPECT_FLOAT_EQ(mGallery.GetSpaceConsumed(), 0.18f);

    ASSERT_NO_FATAL_FAILURE(Configure(4, 0));   // no storage at all: full, not NaN
    // The files from above are still there, since Configure keeps the root. With a storage size of
    // 0 the quotient has no usable value, so the answer is fixed at 1.
    float full = mGallery.GetSpaceConsumed();
    EXPECT_FALSE(std::isnan(full));
    EXPECT_EQ(full, 1.0f);
}

// A thumbnail is kept raw, holding exactly the pixels that its JPEG at the cache's quality
// shows once decoded, as thumbnails were kept before: both forms look the same.
TEST_F(GalleryIOTest, ThumbnailIsKeptRawWithThePixelsItsJpegShows)
{
    for (const char* fixture : {"gradient_1600x1200.jpg", "bands_portrait_90x300.jpg",
                                "quadrants_transparent.png"}) {
        const std::string photo = mRoot + "/media/" + fixture;
        Put(fixture, photo);
        const std::string thumb = mGallery.GetThumbnail(photo).raw();
        // The cache name keeps the item's full name with its extension, so a.jpg and a.png do not
        // share a thumbnail. The size and the form follow it.
        ASSERT_EQ(thumb, mRoot + "/media/.thumbs/" + fixture + ".t68x68.rgb");
        EXPECT_EQ(host::SniffPicture(thumb), host::kPictureRaw);

        host::RgbPicture source, cropped;
        // Repeats the steps behind a thumbnail: decode for a 68x68 target, crop to fill, write as
        // JPEG at quality 85. Decoding that file must give the same bytes as the cached thumbnail,
        // so a change to a step or to the quality has to be made on both sides.
        ASSERT_TRUE(host::DecodePicture(photo, 68, 68, source, nullptr));
        ASSERT_TRUE(host::CropToFill(source, 68, 68, cropped, host::ResamplePictureFloat));
        const std::string jpeg = mRoot + "/older.jpg";
        ASSERT_TRUE(host::WriteJpeg(jpeg, cropped, 85, nullptr));
        Tovrel::Ondra::tVideoSurf raw = Decode(thumb), old = Decode(jpeg);
        ASSERT_EQ(raw.width, 68u);
        ASSERT_EQ(old.width, 68u);
        // Compares 68 * 68 * 3 = 13872 bytes in one go, which relies on rows without padding, that
        // is, a pitch of 204 in both surfaces.
        EXPECT_EQ(std::memcmp(raw.buffer, old.buffer, 68 * 68 * 3), 0) << fixture;
        Release(raw);
        Release(old);
    }
}

// A fresh cache file is used as it is; a stale one, or a raw one that is damaged, is made
// again. A fresh thumbnail of the older JPEG form is still used; a stale one is replaced by
// the raw form and deleted.
TEST_F(GalleryIOTest, CachedThumbnailIsReusedWhenFreshAndMadeAgainWhenStaleOrDamaged)
{
    const std::string photo = mRoot + "/media/photo.jpg";
    const std::string raw = mRoot + "/media/.thumbs/photo.jpg.t68x68.rgb";
    const std::string older = mRoot + "/media/.thumbs/photo.jpg.t68x68.jpg";
    // Put dates the photo 1000000000 by default, so a cache file with this time is 500 seconds
    // newer and counts as fresh.
    const time_t later = 1000000000 + 500;
    struct Case {
        const char* name;
        // Damages or replaces the cache files between the two GetThumbnail calls. It is a plain
        // function pointer, so the paths and the time are passed in and not captured.
        void (*spoil)(const std::string& raw, const std::string& older, time_t later);
        bool reused;          // the raw file is the one made first
        const char* answer;   // "raw" or "older"
    } cases[] = {
        {"fresh", [](const std::string&, const std::string&, time_t) {}, true, "raw"},
        {"cut short",
         [](const std::string& r, const std::string&, time_t) { truncate(r.c_str(), 1000); },
         false, "raw"},
        {"cut in its header",
         [](const std::string& r, const std::string&, time_t) { truncate(r.c_str(), 10); },
         false, "raw"},
        {"header damaged",
         [](const std::string& r, const std::string&, time_t) {
             // Changes four bytes at offset 8, inside the 16-byte header. The length stays right
             // and the write makes the file newer, so only the header's content can reveal the
             // damage.
             int fd = open(r.c_str(), O_WRONLY);
             const unsigned char wide[4] = {0xFF, 0xFF, 0, 0};
             EXPECT_EQ(pwrite(fd, wide, 4, 8), 4);
             close(fd);
         },
         false, "raw"},
        {"older than the photo",
         [](const std::string& r, const std::string&, time_t t) {
             // t - 1000 is 999999500, which is 500 seconds before the photo's time. The content is
             // intact, so the age alone must cause a new thumbnail.
             struct timespec times[2] = {{t - 1000, 0}, {t - 1000, 0}};
             utimensat(AT_FDCWD, r.c_str(), times, 0);
         },
         false, "raw"},
        {"older form, fresh",
         [](const std::string& r, const std::string& o, time_t t) {
             // With the raw file gone, the older form is all that is left. It is a fixture unlike
             // the photo and has a fresh time, and the service is expected to answer with its path
             // and make no raw file.
             unlink(r.c_str());
             fs::copy_file(Fixture("cover_green_80x60.jpg"), o);
             struct timespec times[2] = {{t, 0}, {t, 0}};
             utimensat(AT_FDCWD, o.c_str(), times, 0);
         },
         false, "older"},
        {"older form, stale",
         [](const std::string& r, const std::string& o, time_t) {
             unlink(r.c_str());
             fs::copy_file(Fixture("cover_green_80x60.jpg"), o);
             // The time 1000 is far older than the photo's, so this file may not be used.
             struct timespec times[2] = {{1000, 0}, {1000, 0}};
             utimensat(AT_FDCWD, o.c_str(), times, 0);
         },
         false, "raw"},
    };
    for (const Case& c : cases) {
        // Takes .thumbs away as well, so each case starts with no cached picture.
        fs::remove_all(mRoot + "/media");
        Put("gradient_1600x1200.jpg", photo);
        ASSERT_EQ(mGallery.GetThumbnail(photo).raw(), raw) << c.name;
        // This time also serves as a mark: a thumbnail made again carries the current time, so
        // finding the mark later means that the file was reused.
        SetTime(raw, later);
        Tovrel::Ondra::tVideoSurf made = Decode(raw);
        ASSERT_EQ(made.width, 68u);
        // The first thumbnail's pixels have been decoded into made before this, so they can still
        // be compared once the file is spoiled.
        c.spoil(raw, older, later);

        const std::string answer = mGallery.GetThumbnail(photo).raw();
        EXPECT_EQ(answer, std::string(c.answer) == "raw" ? raw : older) << c.name;
        if (answer == raw) {
            struct stat again;   // a file made again has the time of now, not the one set
            ASSERT_EQ(stat(raw.c_str(), &again), 0);
            EXPECT_EQ(again.st_mtime == later, c.reused) << c.name;
            Tovrel::Ondra::tVideoSurf now = Decode(raw);
            ASSERT_EQ(now.width, 68u) << c.name;
            // Whether it was reused or made again, the thumbnail has to show the same pixels as
            // the first one.
            EXPECT_EQ(std::memcmp(now.buffer, made.buffer, 68 * 68 * 3), 0) << c.name;
            Release(now);
            EXPECT_FALSE(Exists(older)) << c.name << ": the stale older form is deleted";
        } else {
            EXPECT_FALSE(Exists(raw));
        }
        Release(made);
    }
    // Removing the item deletes both forms.
    Put("cover_green_80x60.jpg", older, later);
    // The last case ended with a fresh raw file, and the older form has just been put beside it,
    // so both exist when the photo is removed.
    ASSERT_TRUE(Exists(older));
    EXPECT_TRUE(mGallery.RemoveFile(photo));
    EXPECT_FALSE(Exists(older));
    EXPECT_FALSE(Exists(raw));
}

} // namespace
