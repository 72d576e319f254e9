// The host gallery service's kept state: the dates a listing keeps in each folder's index, the
// storage total it keeps instead of walking, and the pictures its idle work makes ahead.
#include "GalleryIO.h"
#include "GalleryIdle.h"
#include "HostControl.h"
#include "SystemData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string MediaFixture(const std::string& name)
{
    return std::string(PROJECT_ROOT) + "/tests/fixtures/media/" + name;
}

class GalleryService : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/galleryservice-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        mDevice = mRoot + "/device/";
        fs::create_directories(mDevice);
        std::ofstream(mDevice + "device.json") << "{ \"platformType\": 4, \"storageBytes\": 1000000 }\n";
        host::DeviceOptions options;
        options.deviceDir = mDevice;
        std::string error;
        ASSERT_TRUE(host::ConfigureDevice(options, &error)) << error;
        host::ResetIdleWork();
    }
    void TearDown() override
    {
        host::ResetIdleWork();
        std::error_code ec;
        fs::remove_all(mRoot, ec);
        host::ConfigureDevice(host::DeviceOptions(), nullptr);
    }

    static std::string Shared(const char* sub)
    {
        return CSystemData::Instance()->GetLocalDataPath(-2, sub).raw();
    }
    // Copies a file to path (making folders) with the modification time t (seconds).
    static void Put(const std::string& from, const std::string& path, time_t t = 1000000000)
    {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(from, path, fs::copy_options::overwrite_existing);
        SetTime(path, t);
    }
    static void SetTime(const std::string& path, time_t t)
    {
        struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    std::vector<std::string> Listed(const std::string& dir, tContentType type = kContentTypePhoto)
    {
        std::vector<std::string> names;
        for (const Glib::ustring& p : mGallery.GetAll(type, dir, true))
            names.push_back(p.raw().substr(dir.size()));
        return names;
    }
    static std::vector<std::string> Entries(const std::string& dir)
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string mRoot, mDevice;
    CGalleryIO mGallery;
};

// ---- the date index -------------------------------------------------------------------------

TEST_F(GalleryService, DatesFromTheIndexEqualDatesFromTheFiles)
{
    const std::string dir = mRoot + "/media/";
    Put(MediaFixture("dated_2023.jpg"), dir + "p2023.jpg", 100);
    Put(MediaFixture("dated_2022.png"), dir + "p2022.png", 200);
    Put(MediaFixture("dated_original_2021.jpg"), dir + "p2021.jpg", 2000000000);
    Put(MediaFixture("quadrants.jpg"), dir + "x.jpg", 1590969600);
    Put(MediaFixture("quadrants.jpg"), dir + "y.jpg", 1595969600);
    Put(MediaFixture("clip_red_then_blue.avi"), dir + "v_1.avi", 100);
    Put(MediaFixture("dated_2023.jpg"), dir + "Cover/v_cover_1.jpg", 100);
    Put(MediaFixture("clip_red_then_blue.avi"), dir + "w.avi", 1600000000);

    const std::vector<std::string> photos = {"p2023.jpg", "p2022.png", "p2021.jpg", "y.jpg", "x.jpg"};
    const std::vector<std::string> videos = {"v_1.avi", "w.avi"};
    EXPECT_EQ(Listed(dir), photos);                     // read from the files, index made
    ASSERT_TRUE(fs::is_regular_file(dir + ".thumbs/dates.index"));
    EXPECT_EQ(Listed(dir, kContentTypeVideo), videos);  // the videos join the index
    // From now on the index answers every listing of either type, and is not written again.
    const auto written = fs::last_write_time(dir + ".thumbs/dates.index");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Listed(dir), photos);
        EXPECT_EQ(Listed(dir, kContentTypeVideo), videos);
    }
    EXPECT_EQ(fs::last_write_time(dir + ".thumbs/dates.index"), written);
    // Without the index the files give the same.
    fs::remove(dir + ".thumbs/dates.index");
    EXPECT_EQ(Listed(dir), photos);
    EXPECT_EQ(Listed(dir, kContentTypeVideo), videos);

    // The index is taken as it says: a sound index with a date of 2100 for "a.jpg" (size and
    // time of the copy below) moves it to the front.
    const std::string other = mRoot + "/other/";
    Put(MediaFixture("quadrants.jpg"), other + "a.jpg");
    Put(MediaFixture("quadrants.jpg"), other + "b.jpg", 1500000000);
    Put(std::string(PROJECT_ROOT) + "/tests/fixtures/gallery_index/taken.index",
        other + ".thumbs/dates.index");
    EXPECT_EQ(Listed(other), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST_F(GalleryService, AChangedItemIsReadAgain)
{
    const std::string dir = mRoot + "/media/";
    Put(MediaFixture("quadrants.jpg"), dir + "x.jpg", 1000);
    Put(MediaFixture("quadrants.jpg"), dir + "y.jpg", 2000);
    Put(MediaFixture("clip_red_then_blue.avi"), dir + "v_1.avi", 1000);
    Put(MediaFixture("clip_red_then_blue.avi"), dir + "w.avi", 2000);
    EXPECT_EQ(Listed(dir), (std::vector<std::string>{"y.jpg", "x.jpg"}));
    EXPECT_EQ(Listed(dir, kContentTypeVideo), (std::vector<std::string>{"w.avi", "v_1.avi"}));
    // A new time alone, then new content of another size at the old time.
    SetTime(dir + "x.jpg", 3000);
    EXPECT_EQ(Listed(dir), (std::vector<std::string>{"x.jpg", "y.jpg"}));
    Put(MediaFixture("dated_2023.jpg"), dir + "y.jpg", 2000);
    EXPECT_EQ(Listed(dir), (std::vector<std::string>{"y.jpg", "x.jpg"}));
    // A video's date comes from its stored cover: a cover added later is read.
    Put(MediaFixture("dated_2023.jpg"), dir + "Cover/v_cover_1.jpg", 100);
    EXPECT_EQ(Listed(dir, kContentTypeVideo), (std::vector<std::string>{"v_1.avi", "w.avi"}));
    // A removed item leaves the index with the next listing.
    ASSERT_TRUE(mGallery.RemoveFile(dir + "x.jpg"));
    EXPECT_EQ(Listed(dir), (std::vector<std::string>{"y.jpg"}));
}

TEST_F(GalleryService, DamagedIndexFilesAreIgnoredWithoutLosingItems)
{
    const std::string fixtures = std::string(PROJECT_ROOT) + "/tests/fixtures/gallery_index/";
    // Every fixture names "a.jpg" with a date in 2100: taken, it would come first.
    const std::vector<std::string> trueOrder = {"b.jpg", "a.jpg"};
    int n = 0;
    for (const auto& e : fs::directory_iterator(fixtures)) {
        const std::string name = e.path().filename();
        if (name == "taken.index") continue;
        SCOPED_TRACE(name);
        const std::string dir = mRoot + "/damaged" + std::to_string(n++) + "/";
        Put(MediaFixture("quadrants.jpg"), dir + "a.jpg");
        Put(MediaFixture("quadrants.jpg"), dir + "b.jpg", 1500000000);
        Put(e.path(), dir + ".thumbs/dates.index");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Listed(dir), trueOrder);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("ignoring the date index"),
                  std::string::npos);
        // Written again, whole: the next listing takes it without a word.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Listed(dir), trueOrder);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(Entries(dir + ".thumbs"), std::vector<std::string>{"dates.index"});
    }
    ASSERT_GT(n, 0) << "no fixtures in " << fixtures;

    // An index that is a link, or lies in a linked ".thumbs", is neither read nor written.
    const std::string elsewhere = mRoot + "/elsewhere/";
    Put(fixtures + "taken.index", elsewhere + "dates.index");
    const std::string linkedFile = mRoot + "/linkedfile/", linkedFolder = mRoot + "/linkedfolder/";
    for (const std::string& dir : {linkedFile, linkedFolder}) {
        Put(MediaFixture("quadrants.jpg"), dir + "a.jpg");
        Put(MediaFixture("quadrants.jpg"), dir + "b.jpg", 1500000000);
    }
    fs::create_directories(linkedFile + ".thumbs");
    fs::create_symlink(elsewhere + "dates.index", linkedFile + ".thumbs/dates.index");
    fs::create_directory_symlink(elsewhere, linkedFolder + ".thumbs");
    for (const std::string& dir : {linkedFile, linkedFolder}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Listed(dir), trueOrder) << dir;
        EXPECT_EQ(Listed(dir), trueOrder) << dir;
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"dates.index"});
    EXPECT_EQ(fs::file_size(elsewhere + "dates.index"), fs::file_size(fixtures + "taken.index"));
    // The linked index was replaced by a file of its own, its target left as it was.
    EXPECT_FALSE(fs::is_symlink(linkedFile + ".thumbs/dates.index"));
}

// ---- the storage total ----------------------------------------------------------------------

// What a fresh walk of the media storage gives, as the service computes it.
float WalkedShare(const std::vector<std::string>& roots, uint64_t storage)
{
    uint64_t bytes = 0;
    for (const std::string& root : roots) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file() && !it->is_symlink()) bytes += it->file_size();
    }
    return float(double(bytes) / double(storage));
}

TEST_F(GalleryService, KeptSpaceEqualsAFreshWalkAfterEveryChange)
{
    const std::string photos = Shared("Photos"), videos = Shared("Videos");
    std::vector<std::string> roots;
    for (int player : {-2, -3, 0, 1, 2, 3})
        roots.push_back(CSystemData::Instance()->GetLocalDataPath(player, "").raw());
    auto check = [&](const char* step) {
        EXPECT_EQ(mGallery.GetSpaceConsumed(), WalkedShare(roots, 1000000)) << step;
    };
    check("empty");
    for (int i = 0; i < 4; ++i)
        Put(MediaFixture("quadrants.jpg"), photos + "p_" + std::to_string(i) + ".jpg");
    Put(MediaFixture("clip_red_then_blue.avi"), videos + "v_1.avi");
    Put(MediaFixture("cover_green_80x60.jpg"), videos + "Cover/v_cover_1.jpg");
    check("files added");
    for (const Glib::ustring& p : mGallery.GetAll(kContentTypePhoto, photos, true)) {
        mGallery.GetThumbnail(p);
        mGallery.GetPreviewImage(p);
    }
    mGallery.GetThumbnail(videos + "v_1.avi");
    mGallery.GetCover(videos + "v_1.avi");
    check("pictures and indexes written");
    ASSERT_TRUE(mGallery.RemoveFile(photos + "p_1.jpg"));
    ASSERT_TRUE(mGallery.RemoveFile(videos + "v_1.avi"));
    check("removed");
    // Changes made by others: a file grown in place, a folder moved away, one made anew.
    std::ofstream(photos + "p_2.jpg", std::ios::app) << std::string(5000, 'x');
    fs::create_directories(photos + "Book/Deep");
    std::ofstream(photos + "Book/Deep/page.jpg") << std::string(7000, 'y');
    check("grown, new folder");
    fs::rename(photos + "Book", mRoot + "/Book");
    check("folder moved out");
    fs::rename(mRoot + "/Book", videos + "Book");
    check("folder moved in");
    fs::remove_all(videos + "Book");
    fs::remove(photos + "p_3.jpg");
    check("removed by others");
    // The pictures made ahead are counted too.
    Put(MediaFixture("quadrants.jpg"), photos + "p_9.jpg");
    mGallery.GetAll(kContentTypePhoto, photos, true);
    host::RunIdleWork(0);
    host::RunIdleWork(1000);
    check("made ahead");
}

// ---- pictures made ahead --------------------------------------------------------------------

class MadeAhead : public GalleryService {
protected:
    void SetUp() override
    {
        GalleryService::SetUp();
        mDir = Shared("Photos");
        for (int i = 0; i < 12; ++i) {
            char name[32];
            snprintf(name, sizeof name, "p%02d.jpg", i);
            // Older as the number grows: listed in the order of their numbers.
            Put(MediaFixture("quadrants.jpg"), mDir + name, 1500000000 - i * 1000);
        }
        mItems = mGallery.GetAll(kContentTypePhoto, mDir, true);
        ASSERT_EQ(mItems.size(), 12u);
    }
    // The numbers of the items whose thumbnails (kind 't') or previews ('p') exist.
    std::vector<int> Made(char kind)
    {
        std::vector<int> made;
        for (size_t i = 0; i < mItems.size(); ++i)
            if (fs::exists(mItems[i].raw()) && !host::GalleryPictureToMake(mItems[i].raw(), kind))
                made.push_back(int(i));
        return made;
    }
    std::string mDir;
    std::vector<Glib::ustring> mItems;
};

TEST_F(MadeAhead, OnePicturePerStepOfTheClockFromTheAskedItemsOutward)
{
    // The plug-in shows items 4 to 7: their middle is 5.
    for (int i = 4; i <= 7; ++i) ASSERT_FALSE(mGallery.GetThumbnail(mItems[i]).empty());
    host::RunIdleWork(1000);
    EXPECT_EQ(Made('t'), (std::vector<int>{4, 5, 6, 7}));
    // 60 frames a second: 17 + 16 + 17 ms make the first step; the rest is carried over.
    host::RunIdleWork(1017);
    host::RunIdleWork(1033);
    EXPECT_EQ(Made('t'), (std::vector<int>{4, 5, 6, 7}));
    host::RunIdleWork(1050);
    EXPECT_EQ(Made('t'), (std::vector<int>{3, 4, 5, 6, 7}));
    host::RunIdleWork(1149);   // 99 ms: one more, 49 kept
    EXPECT_EQ(Made('t'), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    host::RunIdleWork(1150);
    EXPECT_EQ(Made('t'), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(Made('p').empty());
    // Time for the five left: every thumbnail, then previews from the middle outward.
    host::RunIdleWork(1150 + 5 * 50);
    EXPECT_EQ(Made('t').size(), 12u);
    EXPECT_TRUE(Made('p').empty());
    host::RunIdleWork(1150 + 8 * 50);
    EXPECT_EQ(Made('p'), (std::vector<int>{4, 5, 6}));
    // Turning to another page moves the middle.
    mGallery.GetThumbnail(mItems[11]);
    host::RunIdleWork(1150 + 9 * 50);
    EXPECT_EQ(Made('p'), (std::vector<int>{4, 5, 6, 11}));
    // With nothing left to make no time is saved up.
    host::RunIdleWork(100000);
    EXPECT_EQ(Made('p').size(), 12u);
    mGallery.GetAll(kContentTypePhoto, mDir, true);
    fs::remove_all(mDir + ".thumbs");
    host::RunIdleWork(100049);
    EXPECT_TRUE(Made('t').empty());
    host::RunIdleWork(100050);
    EXPECT_EQ(Made('t'), std::vector<int>{0});
}

TEST_F(MadeAhead, ARemovedItemLeavesTheQueue)
{
    mGallery.GetThumbnail(mItems[5]);
    host::RunIdleWork(0);   // the indexer takes the listing and the middle, 5
    // Next in its order: 6, then 4. 6 goes before the indexer reaches it: its place goes to
    // the item after it.
    ASSERT_TRUE(mGallery.RemoveFile(mItems[6]));
    host::RunIdleWork(50);
    EXPECT_EQ(Made('t'), (std::vector<int>{5, 7}));
    for (const std::string& name : Entries(mDir + ".thumbs"))
        EXPECT_NE(name.rfind("p06.jpg", 0), 0u) << name << " was made for the removed item";
    host::RunIdleWork(100);
    EXPECT_EQ(Made('t'), (std::vector<int>{4, 5, 7}));
}

TEST_F(MadeAhead, NeverWritesThroughALinkedCacheFolder)
{
    const std::string elsewhere = mRoot + "/elsewhere/";
    fs::create_directories(elsewhere);
    fs::remove_all(mDir + ".thumbs");
    fs::create_directory_symlink(elsewhere, mDir + ".thumbs");
    mGallery.GetAll(kContentTypePhoto, mDir, true);
    testing::internal::CaptureStderr();
    host::RunIdleWork(0);
    host::RunIdleWork(10000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Entries(elsewhere).empty());
    EXPECT_TRUE(fs::is_symlink(mDir + ".thumbs"));
}

} // namespace
