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

// A first run that writes what every run writes anyway (the thumbnail caches of the media
// folders), so that each input starts from the same device.
void WarmUp()
{
    static bool done = false;
    if (done) return;
    done = true;
    fuzz::Device("App");
    for (const char* mode : {"0", "1", "2", "3"}) {
        const std::string params = std::string("{\"gallerymode\": ") + mode + "}";
        const std::string input = params + "\n====\n@20 key right\n@40 key right\n";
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
