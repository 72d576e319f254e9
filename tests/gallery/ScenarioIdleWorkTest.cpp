// The pictures the host makes ahead between frames change nothing the plug-in shows or
// answers: the same scenarios run with the idle work and with --no-idle-work give the same
// screens, sounds and answers, and a page turn onto photos without thumbnails draws what a turn
// onto cached ones draws.
#include "ScenarioSupport.h"

#include "GalleryIdle.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The files of a run's output that tell what the plug-in showed, played and answered.
std::vector<std::string> ResultFiles(const std::string& out, bool shotsOnly)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(out.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if ((n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) ||
                (!shotsOnly && (n == "answer.json" || n == "audio.log")))
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// shotsOnly: the screens alone (a second run on the same device counts as a later launch, which
// the widget greets differently).
void ExpectSameResults(const std::string& a, const std::string& b, const std::string& what,
                       bool shotsOnly = false)
{
    const std::vector<std::string> files = ResultFiles(a, shotsOnly);
    EXPECT_FALSE(files.empty()) << what;
    EXPECT_EQ(files, ResultFiles(b, shotsOnly)) << what;
    for (const std::string& f : files)
        EXPECT_TRUE(ReadText(a + f) == ReadText(b + f)) << what << ": " << f << " differs";
}

class IdleWorkScenario : public GalleryScenario {
protected:
    // A second copy of the prepared device, for the run without idle work, its files with the
    // times of the first (the gallery orders by them).
    std::string Twin(const std::string& name)
    {
        std::string twin = tmp.path() + "/" + name + "/";
        EXPECT_TRUE(CopyTree(device, twin));
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(device, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string rel = it->path().string().substr(device.size());
            if (fs::exists(twin + rel)) fs::last_write_time(twin + rel, fs::last_write_time(it->path()));
        }
        return twin;
    }
    DevsimResult RunOn(const std::string& on, const std::string& name, const std::string& params,
                       const std::string& script, std::vector<std::string> extra = {})
    {
        const std::string saved = device;
        device = on;
        DevsimResult r = Run(name, params, script, extra);
        device = saved;
        return r;
    }
};

struct SameCase {
    const char* name;
    int photos;                 // test photos in a folder of their own; 0: the sample device's media
    const char* params;         // "$F" stands for that folder
    const char* script;
};

class SameWithAndWithoutIdleWork : public IdleWorkScenario,
                                   public ::testing::WithParamInterface<SameCase> {};

TEST_P(SameWithAndWithoutIdleWork, ScreensSoundsAndAnswers)
{
    const SameCase& c = GetParam();
    std::string folder;
    if (c.photos > 0) {
        folder = Folder("Data/Test/Many");
        WriteTestPhotos(folder.substr(0, folder.size() - 1), c.photos);
    }
    // The parameters naming the folder of the device copy run on.
    auto params = [&](const std::string& on) {
        std::string text = c.params;
        size_t at = text.find("$F");
        if (at != std::string::npos) text.replace(at, 2, on + folder.substr(device.size()));
        return text;
    };
    const std::string twin = Twin("twin");
    DevsimResult with = Run(std::string(c.name) + "-idle", params(device), c.script);
    ExpectCleanRun(with);
    const std::string withOut = lastOut;
    DevsimResult without =
        RunOn(twin, std::string(c.name) + "-plain", params(twin), c.script, {"--no-idle-work"});
    ExpectCleanRun(without);
    ExpectSameResults(withOut, lastOut, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, SameWithAndWithoutIdleWork,
    ::testing::Values(
        SameCase{"paging", 30, "{\"gallerymode\": 0, \"folderpath\": \"$F\"}", "page_keys.txt"},
        SameCase{"drag", 30, "{\"gallerymode\": 0, \"folderpath\": \"$F\"}", "page_drag.txt"},
        SameCase{"delete", 12, "{\"gallerymode\": 0, \"folderpath\": \"$F\"}", "delete.txt"},
        SameCase{"photo_viewer", 0, "{\"gallerymode\": 0, \"selectmode\": 0}", "viewer.txt"},
        SameCase{"video_viewer", 0, "{\"gallerymode\": 1, \"selectmode\": 0}", "viewer.txt"},
        SameCase{"stories", 0, "{\"gallerymode\": 3, \"selectmode\": 0}", "viewer.txt"}),
    [](const ::testing::TestParamInfo<SameCase>& info) { return std::string(info.param.name); });

// Four pages of photos turned with a second of clock between the turns: drawn the same when
// every thumbnail is made at the turn (no cache, no idle work), when all are cached, and when
// the idle work made them ahead.
TEST_F(IdleWorkScenario, APageTurnOntoUncachedPhotosDrawsWhatATurnOntoCachedOnesDraws)
{
    const std::string folder = Folder("Data/Test/Many");
    WriteTestPhotos(folder.substr(0, folder.size() - 1), 30);
    const std::string params = "{\"gallerymode\": 0, \"folderpath\": \"" + folder + "\"}";
    const std::string script =
        "@30 shot page1\n@40 key right\n@100 shot page2\n@100 key right\n@160 shot page3\n"
        "@160 key right\n@220 shot page4\n@220 key left\n@280 shot page3-again\n@290 key back\n";
    const std::string ahead = Twin("ahead");
    const std::string aheadParams =
        "{\"gallerymode\": 0, \"folderpath\": \"" + ahead + folder.substr(device.size()) + "\"}";

    ExpectCleanRun(Run("uncached", params, script, {"--no-idle-work"}));
    const std::string uncached = lastOut;
    // The same device again: every thumbnail is cached now.
    ExpectCleanRun(Run("cached", params, script, {"--no-idle-work"}));
    ExpectSameResults(uncached, lastOut, "cached", true);
    ExpectCleanRun(RunOn(ahead, "ahead", aheadParams, script));
    ExpectSameResults(uncached, lastOut, "made ahead");
    // The run with idle work made previews too, which the script never asked for.
    auto previews = [](const std::string& dir) {
        int made = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".jpg" && !host::GalleryPictureToMake(e.path().string(), 'p'))
                ++made;
        return made;
    };
    EXPECT_EQ(previews(folder), 0);
    EXPECT_GT(previews(ahead + folder.substr(device.size())), 0);
}

} // namespace
