// The viewers driven through the simulator on a copy of the sample device: the scripts of
// tests/scenarios/viewers/, the answer, the sounds started (by identifier), the console's photo
// information, the clock at the end (from the length of audio.wav) and the screens.
#pragma once
#include "../gallery/RunSupport.h"
#include "ScreenCompare.h"

#include <GalleryIO.h>
#include <KRT/Value.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <jpeglib.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// A w x h JPEG in a colour of its own (by seed) with a lighter square in the middle.
inline bool WriteViewerJpeg(const std::string& path, int w, int h, int seed)
{
    static const unsigned char kColours[6][3] = {{220, 60, 60}, {60, 170, 70}, {60, 90, 220},
                                                 {230, 190, 40}, {160, 70, 200}, {40, 180, 190}};
    const unsigned char* c = kColours[seed % 6];
    return WriteJpegWith(path, w, h, 90, [&](int x, int y, unsigned char* rgb) {
        bool inner = x > w / 3 && x < 2 * w / 3 && y > h / 3 && y < 2 * h / 3;
        for (int k = 0; k < 3; ++k) {
            int v = c[k] + (inner ? 50 : 0);
            rgb[k] = (unsigned char)(v > 255 ? 255 : v);
        }
    });
}

// The frame's clock time in the simulator at 60 frames per second.
inline int FrameMs(int frame)
{
    return (frame * 1000 + 30) / 60;
}

class ViewerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = CopySampleDevice(tmp.path() + "/device");
        ASSERT_FALSE(device.empty());
        mkdir((device + "Data/Player0").c_str(), 0755);
        mkdir((device + "Data/Player0/GalleryWidget").c_str(), 0755);
        // Not the first launch: the grid's first hint does not speak over the viewers.
        WriteText(device + "Data/Player0/GalleryWidget/widget_data.json", "{\"numLaunches\": 3}\n");
    }

    // A folder of the device copy (made when missing), with a final "/".
    std::string Folder(const std::string& rel) { return DeviceFolder(device, rel); }

    // Photos of the given sizes named photo_0.jpg, photo_1.jpg, ... in a new folder; the
    // gallery lists them newest first, so each is given an older time than the one before.
    std::vector<std::string> Photos(const std::string& rel, const std::vector<std::pair<int, int>>& sizes)
    {
        std::string folder = Folder(rel);
        std::vector<std::string> paths;
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::string path = folder + "photo_" + std::to_string(i) + ".jpg";
            WriteViewerJpeg(path, sizes[i].first, sizes[i].second, (int)i);
            SetTime(path, 1700000000 - (long)i * 60);
            paths.push_back(path);
        }
        return paths;
    }

    static void SetTime(const std::string& path, long seconds);

    // Plants a w x h picture as the platform's cached picture of an item (kind 't' thumbnail,
    // 'p' preview, 'c' cover, in the box the platform uses for it), newer than the item.
    static void PlantCached(const std::string& item, char kind, int boxWidth, int boxHeight, int w, int h)
    {
        const size_t slash = item.rfind('/');
        const std::string folder = item.substr(0, slash + 1) + ".thumbs/";
        mkdir(folder.c_str(), 0755);
        const std::string cached = folder + item.substr(slash + 1) + "." + kind + std::to_string(boxWidth) +
                                   "x" + std::to_string(boxHeight) + ".jpg";
        WriteViewerJpeg(cached, w, h, 4);
        SetTime(cached, 1800000000);
    }

    // The listed items of a folder, in the order the gallery shows them.
    static std::vector<std::string> Listed(tContentType type, const std::string& folder)
    {
        CGalleryIO io;
        std::vector<std::string> out;
        for (const Glib::ustring& item : io.GetAll(type, folder, true))
            out.push_back(item.raw());
        return out;
    }

    // Runs the widget with the parameters (JSON text) and a script of tests/scenarios/viewers/.
    DevsimResult Run(const std::string& name, const std::string& paramsJson,
                     const std::string& script, std::vector<std::string> extra = {})
    {
        std::string out = tmp.path() + "/out-" + name;
        std::string params = tmp.path() + "/" + name + ".json";
        WriteText(params, paramsJson);
        std::string scriptFile = std::string(PROJECT_ROOT) + "/tests/scenarios/viewers/" + script;
        DevsimResult r = RunDevsim(WidgetRunArgs(device, out, params, scriptFile, extra));
        lastOut = out + "/";
        return r;
    }

    KRT::Value Answer() const { return RunAnswer(lastOut); }

    // The sounds started, in order, by identifier (files mapped back through the title's
    // audio map); other files by their file name.
    std::vector<std::string> Sounds(const std::string& prefix = "") const
    {
        std::vector<std::string> ids;
        for (const auto& started : StartedSounds(lastOut))
            if (started.second.compare(0, prefix.size(), prefix) == 0)
                ids.push_back(started.second);
        return ids;
    }

    // The milliseconds the simulator's clock stood at when the run ended: audio.wav records
    // the whole run.
    int EndMs() const
    {
        std::ifstream in(lastOut + "audio.wav", std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u32 = [&](size_t at) { return (uint32_t)(uint8_t)b[at] | (uint32_t)(uint8_t)b[at + 1] << 8 |
                                           (uint32_t)(uint8_t)b[at + 2] << 16 | (uint32_t)(uint8_t)b[at + 3] << 24; };
        uint32_t rate = 0, bytesPerFrame = 0;
        for (size_t at = 12; at + 8 <= b.size();) {
            std::string tag(&b[at], 4);
            uint32_t size = u32(at + 4);
            if (tag == "fmt " && at + 24 <= b.size()) {
                rate = u32(at + 12);
                bytesPerFrame = (uint32_t)(uint8_t)b[at + 20] | (uint32_t)(uint8_t)b[at + 21] << 8;
            } else if (tag == "data" && rate && bytesPerFrame) {
                return (int)(((uint64_t)size / bytesPerFrame * 1000 + rate / 2) / rate);
            }
            at += 8 + size + (size & 1);
        }
        return -1;
    }

    // The photos the photo viewer reported as current, in order (its information blocks).
    static std::vector<std::string> Shown(const std::string& output, const char* key = "Img Path   = '")
    {
        std::vector<std::string> paths;
        for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + 1)) {
            size_t from = at + strlen(key);
            size_t end = output.find_first_of("'\n", from);
            paths.push_back(output.substr(from, end - from));
        }
        return paths;
    }

    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    bool Shot(const std::string& shot, const std::string& reference)
    {
        ::testing::AssertionResult r = MatchesReference(lastOut + shot + ".png", reference);
        EXPECT_TRUE(r) << shot;
        return r;
    }

    TempDir tmp;
    std::string device;
    std::string lastOut;
};

inline void ViewerScenario::SetTime(const std::string& path, long seconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}
