// The gallery's start-up and frame costs, against their floors:
// - from Enter to the first drawn grid page with 200 photos of 2 to 5 megapixels, without and
//   with cached thumbnails, against decoding the shown photos with libjpeg alone at the DCT
//   scale that yields the icon size (the floor for cold thumbnails);
// - the same with cached thumbnails (the warm page), against the image service loading the
//   cached thumbnails the page shows (the warm floor; they are kept as raw pictures);
// - a steady grid frame (after the entry animation: the scene stack rendered into the menu
//   layer and the renderer's copy onto the display plane) and a frame of a page drag (input,
//   scene and drawing), against the floor every frame pays: the layer's clear and the copy.
// Prints each one's ratio to its floor (medians of interleaved repetitions).
#include "VuGalleryApptInstance.h"
#include "WidgetManager.h"
#include "BenchJpeg.h"
#include "BenchRatios.h"
#include "Canvas/CanvasLayer.h"
#include "Canvas/CanvasRender.h"
#include "../tests/gallery/TestMedia.h"

#include <GalleryIO.h>
#include <HostControl.h>
#include <ImageIO.h>
#include <KRT/Value.h>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int kPhotoCount = 200;
const int kShownIcons = 16;   // page 0 and its next neighbour, 8 icons each

std::string DataDir()
{
    return std::string(BUILD_ROOT) + "/bench-data/gallery/";
}

void MakeDir(const std::string& path)
{
    mkdir(path.c_str(), 0755);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void RemoveTree(const std::string& path)
{
    DIR* d = opendir(path.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = path + "/" + name;
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            RemoveTree(full);
        else
            unlink(full.c_str());
    }
    closedir(d);
    rmdir(path.c_str());
}

// A photo with visible content: a gradient with a band of colour, at quality 80.
bool WriteJpeg(const std::string& path, int w, int h, unsigned seed)
{
    return WriteJpegWith(path, w, h, 80, [&](int x, int y, unsigned char* rgb) {
        bool band = ((x + y + (int)seed * 37) / 97) % 5 == 0;
        rgb[0] = (unsigned char)(band ? 240 : (x * 255 / w));
        rgb[1] = (unsigned char)((y * 255 / h + seed * 13) & 255);
        rgb[2] = (unsigned char)(band ? 40 : 255 - x * 255 / w);
    });
}

// count photos photo_000.jpg, ... in the folder, of minMp to maxMp megapixels (spread over the
// range) in four aspect ratios; false when one cannot be written.
bool WritePhotos(const std::string& folder, int count, double minMp, double maxMp)
{
    static const int kAspects[4][2] = {{4, 3}, {16, 9}, {3, 2}, {1, 1}};
    for (int i = 0; i < count; ++i) {
        double megapixels = minMp + (maxMp - minMp) * ((i * 7919) % 1000) / 999.0;
        const int* a = kAspects[i % 4];
        double unit = sqrt(megapixels * 1e6 / (a[0] * a[1]));
        int w = std::max(1, (int)(unit * a[0])), h = std::max(1, (int)(unit * a[1]));
        char name[64];
        snprintf(name, sizeof(name), "photo_%03d.jpg", i);
        if (!WriteJpeg(folder + name, w, h, (unsigned)i))
            return false;
        // Taken a minute apart, as a camera's photos are.
        struct timespec times[2] = {{1500000000 + i * 60, 0}, {1500000000 + i * 60, 0}};
        utimensat(AT_FDCWD, (folder + name).c_str(), times, 0);
    }
    return true;
}

// The device folder of the benchmark, made once: 200 photos of 2 to 5 megapixels.
std::string PrepareDevice()
{
    const std::string root = DataDir();
    const std::string photos = root + "Data/Shared/Photos/";
    if (!Exists(root + "device.json")) {
        MakeDir(std::string(BUILD_ROOT) + "/bench-data");
        MakeDir(root);
        MakeDir(root + "Data");
        MakeDir(root + "Data/Shared");
        MakeDir(photos);
        MakeDir(root + "Data/Player0");
        MakeDir(root + "Data/Player0/GalleryWidget");
        WritePhotos(photos, kPhotoCount, 2.0, 5.0);
        FILE* f = fopen((root + "device.json").c_str(), "wb");
        fprintf(f, "{\"locale\": \"en-us\", \"player\": 0, \"platformType\": 4, "
                   "\"bulkFreeBytes\": 209715200, \"storageBytes\": 536870912, \"titles\": {}}\n");
        fclose(f);
    }
    host::DeviceOptions options;
    options.deviceDir = root;
    options.titlePath = std::string(PROJECT_ROOT) + "/Widgets/GalleryWidget/";
    options.packageId = "GalleryWidget";
    options.appStem = "App";
    options.player = 0;
    options.platformType = 4;
    std::string error;
    if (!host::ConfigureDevice(options, &error))
        fprintf(stderr, "bench_gallery: %s\n", error.c_str());
    return photos;
}

// The widget's console lines are kept out of the benchmark's report.
struct QuietStdout {
    QuietStdout()
    {
        fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
    int saved;
};

// The running widget: created, entered and driven to its first drawn grid page.
struct RunningGallery {
    boost::shared_ptr<KRT::Value> params;
    boost::shared_ptr<CAppInterface> app;

    void Start()
    {
        params.reset(new KRT::Value(KRT::objectValue));
        (*params)["gallerymode"] = 0;
        app = CreateApp(&params);
        app->Enter();
        // Frame 1 enters the state, frame 2 completes its transition, frame 3 enters and
        // draws the grid.
        for (int i = 0; i < 3; ++i) {
            host::AdvanceClock(16);
            app->Update();
        }
    }
    // Frames of the widget as the simulator runs them (16 ms of clock, then Update).
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            host::AdvanceClock(16);
            app->Update();
        }
    }
    void Stop()
    {
        app->Exit();
        app.reset();
    }
};

void ClearThumbnails(const std::string& photos)
{
    RemoveTree(photos + ".thumbs");
}

void BM_EnterToFirstPage_Cold(benchmark::State& state)
{
    std::string photos = PrepareDevice();
    QuietStdout quiet;
    for (auto _ : state) {
        state.PauseTiming();
        ClearThumbnails(photos);
        RunningGallery g;
        state.ResumeTiming();
        g.Start();
        state.PauseTiming();
        g.Stop();
        state.ResumeTiming();
    }
}

void BM_EnterToFirstPage_Cached(benchmark::State& state)
{
    std::string photos = PrepareDevice();
    QuietStdout quiet;
    {
        RunningGallery warm;   // makes the thumbnails of the first page
        warm.Start();
        warm.Stop();
    }
    for (auto _ : state) {
        RunningGallery g;
        g.Start();
        state.PauseTiming();
        g.Stop();
        state.ResumeTiming();
    }
}

// The floor for cold thumbnails: libjpeg alone decoding the shown photos at the DCT scale
// nearest above the icon size (68 pixels).
void BM_LibjpegScaledDecodeOfShownPhotos(benchmark::State& state)
{
    std::string photos = PrepareDevice();
    std::vector<std::string> files;
    for (int i = 0; i < kPhotoCount; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "photo_%03d.jpg", i);
        files.push_back(photos + name);
    }
    // The grid's first page shows the newest files; all were written in one go, so any 16 of
    // them cost the same to decode: take the first 16 by name.
    files.resize(kShownIcons);
    std::vector<unsigned char> row;
    for (auto _ : state)
        for (const std::string& path : files) {
            bench::LibjpegDecodeFile(path, 0, 68, row);
            benchmark::DoNotOptimize(row.data());
        }
}

// The warm floor: the image service loading every cached thumbnail that the first drawn page
// made (the thumbnail files of the cache folder after a first Enter), in the form kept.
void BM_LoadOfCachedThumbnails(benchmark::State& state)
{
    std::string photos = PrepareDevice();
    {
        QuietStdout quiet;
        RunningGallery warm;
        warm.Start();
        warm.Stop();
    }
    std::vector<std::string> files;
    const std::string thumbs = photos + ".thumbs/";
    if (DIR* d = opendir(thumbs.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.find(".t68x68.") != std::string::npos)
                files.push_back(thumbs + name);
        }
        closedir(d);
    }
    if (files.empty()) {
        state.SkipWithError("no cached thumbnails");
        return;
    }
    CImageIO images;
    for (auto _ : state)
        for (const std::string& path : files) {
            Tovrel::Ondra::tVideoSurf surf = {};
            if (images.Load(path, surf))
                benchmark::DoNotOptimize(surf.buffer[0]);
            free(surf.buffer);
        }
    state.counters["thumbnails"] = static_cast<double>(files.size());
}

// Names and loads the cached thumbnails of the items (a function of its own, so that callgrind
// can count it alone: --toggle-collect='*LoadCachedThumbnails*').
__attribute__((noinline)) void LoadCachedThumbnails(CGalleryIO& gallery, CImageIO& images,
                                                    const std::vector<Glib::ustring>& items)
{
    for (const Glib::ustring& item : items) {
        Tovrel::Ondra::tVideoSurf surf = {};
        if (images.Load(gallery.GetThumbnail(item), surf))
            benchmark::DoNotOptimize(surf.buffer[0]);
        free(surf.buffer);
    }
}

// What a page turn asks of the services when the thumbnails are cached: three pages of icons
// (24 photos), each named by the gallery service and loaded by the image service, as the grid
// does for every icon it draws.
void BM_LoadThreePagesOfCachedThumbnails(benchmark::State& state)
{
    std::string photos = PrepareDevice();
    std::vector<Glib::ustring> items;
    for (int i = 0; i < 24; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "photo_%03d.jpg", i);
        items.push_back(photos + name);
    }
    CGalleryIO gallery;
    CImageIO images;
    for (const Glib::ustring& item : items)
        gallery.GetThumbnail(item);   // made once, outside the count
    for (auto _ : state)
        LoadCachedThumbnails(gallery, images, items);
}

// A grid frame after the entry animation (two seconds of frames): the drawing alone.
void BM_SteadyGridFrame(benchmark::State& state)
{
    PrepareDevice();
    QuietStdout quiet;
    RunningGallery g;
    g.Start();
    g.Frames(120);
    WidgetManager& manager = WidgetManager::sInstance();
    for (auto _ : state)
        manager.Render();
    g.Stop();
}

// A whole frame of a page drag: the finger moves 4 pixels a frame, back and forth in the gap
// between the icon rows, so the page follows it without turning.
void BM_DragFrame(benchmark::State& state)
{
    PrepareDevice();
    QuietStdout quiet;
    RunningGallery g;
    g.Start();
    g.Frames(120);
    int x = 200, dx = -4;
    host::PostTouch(1, static_cast<int16_t>(x), 114);
    g.Frames(1);
    for (auto _ : state) {
        x += dx;
        if (x <= 170 || x >= 230)
            dx = -dx;
        host::PostTouch(1, static_cast<int16_t>(x), 114);
        g.Frames(1);
    }
    host::PostTouch(0, static_cast<int16_t>(x), 114);
    g.Frames(60);
    g.Stop();
}

// The floor of every frame: the menu layer cleared and copied onto its display plane.
void BM_FrameFloor(benchmark::State& state)
{
    PrepareDevice();
    QuietStdout quiet;
    RunningGallery g;
    g.Start();
    WidgetManager& manager = WidgetManager::sInstance();
    CanvasLayer* layer = manager.GetCanvasLayer(eCLT_RGBA);
    CanvasRender* render = manager.GetCanvasRender();
    if (!layer || !render) {
        state.SkipWithError("no menu layer or renderer");
        g.Stop();
        return;
    }
    for (auto _ : state) {
        layer->Clear();
        render->DrawLayer(layer, 1.0f);
    }
    g.Stop();
}

} // namespace

BENCHMARK(BM_EnterToFirstPage_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnterToFirstPage_Cached)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LibjpegScaledDecodeOfShownPhotos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOfCachedThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThreePagesOfCachedThumbnails)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyGridFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond);

// One cold first page and, apart, its floor: what bench/callgrind.sh counts (each function's
// instructions collected alone), as the timed pair above measures them.
__attribute__((noinline)) void ColdFirstPageOnce(RunningGallery& g) { g.Start(); }

__attribute__((noinline)) void ScaledDecodeOfShownPhotosOnce(const std::string& photos)
{
    std::vector<unsigned char> row;
    for (int i = 0; i < kShownIcons; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "photo_%03d.jpg", i);
        bench::LibjpegDecodeFile(photos + name, 0, 68, row);
        benchmark::DoNotOptimize(row.data());
    }
}

int main(int argc, char** argv)
{
    // bench_gallery --cold-page-once: one cold first page, then the floor's decodes, once each.
    if (argc == 2 && std::string(argv[1]) == "--cold-page-once") {
        const std::string photos = PrepareDevice();
        {
            QuietStdout quiet;
            ClearThumbnails(photos);
            RunningGallery g;
            ColdFirstPageOnce(g);
            g.Stop();
        }
        ScaledDecodeOfShownPhotosOnce(photos);
        return 0;
    }
    // bench_gallery --make-photos FOLDER COUNT MIN_MP MAX_MP: writes the photos of a benchmark
    // device (bench/callgrind.sh makes its big and its many photos so, at bench time).
    if (argc == 6 && std::string(argv[1]) == "--make-photos") {
        std::string folder = argv[2];
        if (folder.empty() || folder.back() != '/')
            folder += "/";
        mkdir(folder.c_str(), 0755);
        if (WritePhotos(folder, atoi(argv[3]), atof(argv[4]), atof(argv[5])))
            return 0;
        fprintf(stderr, "bench_gallery: cannot write the photos into %s\n", folder.c_str());
        return 1;
    }
    return bench::RunWithRatios(
        argc, argv, "Gallery ratios",
        {{"cold first page vs libjpeg scaled decode", "BM_EnterToFirstPage_Cold/iterations:3",
          "BM_LibjpegScaledDecodeOfShownPhotos", 1.1},
         {"warm first page vs decoding its thumbnails", "BM_EnterToFirstPage_Cached/iterations:10",
          "BM_LoadOfCachedThumbnails", 0},
         // The goal of 1.3 is in instructions (bench/callgrind.sh): in time the machine's load
         // weighs on the frame's memory traffic more than on the floor's copy.
         {"steady grid frame vs clear + copy", "BM_SteadyGridFrame", "BM_FrameFloor", 0},
         {"drag frame vs clear + copy", "BM_DragFrame", "BM_FrameFloor", 0}});
}
