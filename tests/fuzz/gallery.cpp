// The gallery plug-in in-process on the sample device's media: a damaged parameter object (the
// JSON a title passes), a damaged "AppUserHistory.xml" in the player's data folder of the
// title (read at start-up), and a script of paging, viewers, marking and the delete pop-up.
// The answer written back into the parameter object must be valid JSON.
//
// Input: PARAMETERS ==== HISTORY ==== SCRIPT, or PARAMETERS ==== SCRIPT without a history file
// (see PluginDriver.h). Parameters that are not JSON give a null launch record.
#include "PluginDriver.h"

#include "FuzzSupport.h"
#include "VuGalleryApptInstance.h"

#include <KRT/Value.h>

#include <boost/shared_ptr.hpp>

namespace {

const int kMaxFrames = 400;

// Every text of the parameters that could name a folder is kept inside the device.
void Confine(KRT::Value& v)
{
    if (v.isString()) {
        const std::string text = v.asString(), inside = fuzz::ConfinePath(text);
        if (inside != text) v = KRT::Value(inside);
    } else if (v.isArray()) {
        for (unsigned i = 0; i < v.size(); ++i) Confine(v[int(i)]);
    } else if (v.isObject()) {
        for (const std::string& name : v.getMemberNames()) Confine(v[name]);
    }
}

uint64_t RunOnce(const std::vector<std::string>& sections)
{
    const fuzz::PluginDevice& device = fuzz::Device("App");
    const std::string historyPath = device.titleData + "AppUserHistory.xml";
    if (sections.size() >= 3)
        fuzz::WriteFile(historyPath, sections[1]);

    boost::shared_ptr<KRT::Value> params(new KRT::Value());
    const bool hasParams = KRT::Value::parse(sections[0], *params);
    if (hasParams) Confine(*params);
    fuzz::Script script;
    if (sections.size() < 2 || !fuzz::ParseScript(sections.back(), kMaxFrames, 30, script))
        script.frames = 0;

    uint64_t digest = 0;
    {
        fuzz::PluginRun run;
        run.Start(CreateApp, hasParams ? &params : nullptr);
        run.Frames(script);
        run.Close();
        digest = run.Digest();
    }
    if (hasParams) {
        const std::string answer = params->toStyledString();
        KRT::Value back;
        std::string why;
        if (!KRT::Value::parse(answer, back, &why) || back != *params)
            fuzz::Fail("the answer is not valid JSON (" + why + "):\n" + answer);
        fuzz::Mix(digest, answer);
    }
    fuzz::RestoreDevice();
    return digest;
}

// First runs that write what every run writes anyway (the thumbnail, preview and cover caches
// of the media folders), so that each input starts from the same device and spends its time on
// what it drives rather than on decoding the same pictures again.
void WarmUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    fuzz::Device("App");
    auto keys = [](int from, int count, const char* key) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += "@" + std::to_string(from + 8 * i) + " key " + key + "\n";
        return text;
    };
    // At 15 frames a second a page turn or a move in a viewer ends within 8 frames. Every
    // page of the grid in both orientations (the portrait grid has thumbnails of its own
    // size), then every item in its viewer; each story book on its own.
    const std::string grid = "fps 15\n" + keys(0, 8, "right") + "@70 orientation 1\n" + keys(70, 8, "down");
    const std::string viewer = "fps 15\n@10 tap 44 76\n" + keys(10, 40, "right");
    std::string books = "fps 15\n";
    const char* cells[] = {"44 76", "121 76", "198 76"};
    for (int b = 0; b < 3; ++b)
        books += "@" + std::to_string(10 + 100 * b) + " tap " + cells[b] + "\n" + keys(10 + 100 * b, 8, "right") +
                 "@" + std::to_string(90 + 100 * b) + " key back\n";
    const std::pair<const char*, std::string> runs[] = {
        {"0", grid}, {"0", viewer}, {"1", grid}, {"1", viewer}, {"2", grid}, {"2", viewer},
        {"3", grid}, {"3", books},  {"4", grid}, {"4", viewer}};
    for (const auto& run : runs) {
        const std::string input = std::string("{\"gallerymode\": ") + run.first + "}\n====\n" + run.second;
        RunOnce(fuzz::Sections(reinterpret_cast<const uint8_t*>(input.data()), input.size(), 3));
    }
    fuzz::KeepDeviceState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WarmUp();
    const std::vector<std::string> sections = fuzz::Sections(data, size, 3);
    fuzz::RunChecked([&] { return RunOnce(sections); });
    return 0;
}
