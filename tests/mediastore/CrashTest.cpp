// Crash safety of the media store: every store and every delete of every type is run in a
// child process that stops at its Nth change on the disk (through the host's change seam), for
// N = 1, 2, ... until the operation completes; after each stop the store is started again, lets
// recovery run and the disk is checked: no record lost or duplicated, none pointing at a
// missing file, no orphan media or temporary file, no journal left, the upload list matching
// the index and no number handed out twice. The power-loss variant also drops what the open
// atomic writes had not committed.
#include "StoreSupport.h"
#include "../storeplugin/StoreTitle.h"

#include <AtomicFile.h>
#include <KRT/MetaInfo.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum Op { kStore, kDelete };

struct Scenario {
    const char* name;
    EResType type;
    Op op;
    int base;   // resources of the type stored before (the first one also marks the upload folder)
};

// The folder whose files belong to records of the type (relative to the device root).
std::string MediaTree(EResType type)
{
    return type == eRT_ScrapBook ? "Data/Player0/GalleryWidget/" : "Data/" + storetitle::MediaTree(type);
}

class Crash {
public:
    Crash(StoreDevice& dev, const Scenario& s) : mDev(dev), mS(s) {}

    void PrepareRecording(MediaCenter& store) { storetitle::Record(store, mS.type); }
    void Store(MediaCenter& store) { storetitle::Store(store, mS.type, mDev.root() + "Data/"); }

    std::string FolderOfListed() const { return mDev.root() + "Data/Shared/Folder"; }

    void Load(MediaCenter& store) { store.InitResInfo(mS.type, FolderOfListed()); }

    // The state every crash starts from: three resources of the type, stored normally.
    void MakeBase()
    {
        MediaCenter& store = mDev.Start();
        if (mS.type == eRT_SpecificFolderPhoto) {
            for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
                WriteText(FolderOfListed() + "/" + n, n);
        } else {
            Load(store);
            for (int i = 0; i < mS.base; ++i) {
                PrepareRecording(store);
                Store(store);
            }
        }
        mDev.Stop();
        MediaCenter& again = mDev.Start();
        Load(again);
        for (const ResInfo& r : again.GetResInfoList(mS.type))
            mBase.insert(r.mResID);
        mNewId = again.GetMaxResId(mS.type) + 1;
        mDev.Stop();
        ASSERT_EQ(mBase.size(), (std::size_t)mS.base);
        Snapshot(true);
    }

    // Saves (or restores) the device's data and upload folders.
    void Snapshot(bool save)
    {
        for (const char* d : {"Data", "Upload"}) {
            const fs::path live = fs::path(mDev.root()) / d;
            const fs::path kept = fs::path(mDev.root()) / (std::string("kept-") + d);
            if (save) {
                fs::remove_all(kept);
                fs::copy(live, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            } else {
                fs::remove_all(live);
                fs::copy(kept, live, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            }
        }
    }

    // Runs the operation in a child stopped at change n; true when the child crashed there.
    bool RunChild(long n, bool powerLoss)
    {
        fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            MediaCenter& store = mDev.Start();
            Load(store);
            if (mS.op == kStore)
                PrepareRecording(store);
            SetCrashPoint(n, powerLoss);
            if (mS.op == kStore)
                Store(store);
            else
                store.DeleteRes(mS.type, (ResID)2, false);
            fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "child died by a signal at change " << n;
        if (!WIFEXITED(status))
            return false;
        EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kCrashExitCode);
        return WEXITSTATUS(status) == kCrashExitCode;
    }

    // The files a listed record owns.
    std::vector<std::string> Owned(MediaCenter& store, const ResInfo& r)
    {
        const std::string media = store.MediaPath(r);
        switch (mS.type) {
        case eRT_Photo:
        case eRT_Art:
        case eRT_UnSharePhoto:
        case eRT_SpecificFolderArt:
            return {media, store.GetThumbImageName(media)};
        case eRT_Video:
            return {media, store.GetThumbImageName(media), store.GetCoverPhotoName(media)};
        case eRT_ScrapBook:
            return {media + "Page1.jpg", media + "Page1_thumb.jpg", media + "Page2.jpg", media + "/dataFile.json"};
        default:
            return {media};
        }
    }

    void CheckRecovered(long n, const char* variant)
    {
        SCOPED_TRACE(std::string(mS.name) + " " + variant + " crash at change " + std::to_string(n));
        MediaCenter& store = mDev.Start();
        Load(store);
        const ResInfoList& list = store.GetResInfoList(mS.type);

        std::set<ResID> ids;
        for (const ResInfo& r : list)
            EXPECT_TRUE(ids.insert(r.mResID).second) << "duplicate record " << r.mResID;
        std::set<ResID> done = mBase;
        if (mS.op == kStore)
            done.insert(mNewId);
        else
            done.erase(2);
        EXPECT_TRUE(ids == mBase || ids == done) << "records " << ids.size();

        // Every listed record has its files; every file belongs to a listed record.
        std::set<std::string> owned;
        for (const ResInfo& r : list) {
            for (const std::string& f : Owned(store, r)) {
                std::string norm = f;
                for (std::string::size_type p; (p = norm.find("//")) != std::string::npos;)
                    norm.erase(p, 1);
                EXPECT_TRUE(PathExists(norm)) << "missing " << norm;
                owned.insert(norm);
            }
        }
        std::vector<std::string> onDisk;
        ListTree(mDev.root() + MediaTree(mS.type), "", onDisk);
        for (const std::string& rel : onDisk) {
            const std::string path = mDev.root() + MediaTree(mS.type) + rel;
            if (rel == "audio.tmp" || rel == "video.tmp")
                continue;   // the recorder's own file
            EXPECT_TRUE(owned.count(path)) << "orphan " << path;
        }
        std::vector<std::string> all;
        ListTree(mDev.root() + "Data/", "", all);
        ListTree(mDev.root() + "Upload/", "", all);
        for (const std::string& rel : all) {
            const std::string name = rel.substr(rel.rfind('/') + 1);
            EXPECT_FALSE(name[0] == '.' && name.find(".tmp") != std::string::npos) << "left over " << rel;
        }
        EXPECT_FALSE(PathExists(store.JournalPath(mS.type))) << "journal left";

        const std::string upload = store.UploadListPath(mS.type);
        if (!upload.empty() && mS.type != eRT_ScrapBook) {
            std::set<std::string> expected;
            for (const ResInfo& r : list)
                expected.insert(store.MediaPath(r));
            std::vector<std::string> lines = Lines(upload);
            EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
            EXPECT_EQ(lines.size(), expected.size());
        }
        if (mS.type == eRT_ScrapBook) {
            std::set<std::string> expected;
            for (const ResInfo& r : list)
                expected.insert(r.mName);
            std::vector<std::string> lines = Lines(mDev.root() + "Upload/StoryBooks/UploadScrapBookList.txt");
            EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);
        }
        // Once the journal is committed (the first change) the new number is taken.
        // A listed resource's upload folder is marked for the title whole.
        if (mS.type <= eRT_ScrapBook && !list.empty()) {
            const std::string folder = mS.type == eRT_ScrapBook ? mDev.root() + "Upload/StoryBooks/"
                                                                : upload.substr(0, upload.rfind('/') + 1);
            KRT::CMetaInfo mark(folder);
            EXPECT_EQ(mark.GetPackageId(), "GalleryWidget");
            EXPECT_EQ(mark.GetTagString("OptionalUpload"), "1");
            EXPECT_EQ(mark.GetProductId(), 101u);
        }
        if (mS.op == kStore && n > 1) {
            EXPECT_GE(store.GetMaxResId(mS.type), mNewId) << "number could be handed out again";
        }
        mDev.Stop();
    }

    // Crashes at every change in turn; answers the number of crash points run.
    long Run(bool powerLoss)
    {
        long n = 1;
        for (;; ++n) {
            Snapshot(false);
            const bool crashed = RunChild(n, powerLoss);
            CheckRecovered(n, powerLoss ? "power loss" : "process");
            if (!crashed || ::testing::Test::HasFailure())
                break;
        }
        return n - 1;
    }

private:
    StoreDevice& mDev;
    Scenario mS;
    std::set<ResID> mBase;
    ResID mNewId = 0;
};

class CrashAtEveryChange : public PoolTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(CrashAtEveryChange, RecoversToTheStateBeforeOrAfter)
{
    Crash crash(Dev(), GetParam());
    crash.MakeBase();
    ASSERT_FALSE(HasFailure());
    long process = crash.Run(false);
    long power = crash.Run(true);
    EXPECT_GT(process, 2);
    EXPECT_EQ(power, process);
    printf("[crash points] %s: %ld process, %ld power loss\n", GetParam().name, process, power);
    RecordProperty("crash_points", (int)(process + power));
}

const Scenario kScenarios[] = {
    {"StorePhoto", eRT_Photo, kStore, 3},
    {"StoreFirstPhoto", eRT_Photo, kStore, 0},
    {"StoreFirstStoryBook", eRT_ScrapBook, kStore, 0},
    {"StoreAudio", eRT_Audio, kStore, 3},
    {"StoreVideo", eRT_Video, kStore, 3},
    {"StoreArt", eRT_Art, kStore, 3},
    {"StoreStoryBook", eRT_ScrapBook, kStore, 3},
    {"StoreUnsharedPhoto", eRT_UnSharePhoto, kStore, 3},
    {"StoreFolderArt", eRT_SpecificFolderArt, kStore, 3},
    {"StoreFolderAudio", eRT_SpecificFolderAudio, kStore, 3},
    {"DeletePhoto", eRT_Photo, kDelete, 3},
    {"DeleteAudio", eRT_Audio, kDelete, 3},
    {"DeleteVideo", eRT_Video, kDelete, 3},
    {"DeleteArt", eRT_Art, kDelete, 3},
    {"DeleteStoryBook", eRT_ScrapBook, kDelete, 3},
    {"DeleteUnsharedPhoto", eRT_UnSharePhoto, kDelete, 3},
    {"DeleteFolderPhoto", eRT_SpecificFolderPhoto, kDelete, 3},
    {"DeleteFolderArt", eRT_SpecificFolderArt, kDelete, 3},
    {"DeleteFolderAudio", eRT_SpecificFolderAudio, kDelete, 3},
};

INSTANTIATE_TEST_SUITE_P(EveryType, CrashAtEveryChange, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
