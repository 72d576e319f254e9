// System data on the host: the device folder (device.json and its sub-folders) and the
// options of the run give the title, player, locale and every data path; fonts resolve to
// installed font files through fontconfig.
#include "SystemData.h"
#include "HostControl.h"
#include "HostInternal.h"
#include "KRT/Value.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// The lock is recursive because Configured holds it while calling ConfigureDevice, which takes it
// again. fontCache belongs to the current options and settings and is emptied whenever they are
// replaced.
struct DeviceState {
    std::recursive_mutex lock;
    bool configured = false;
    host::DeviceOptions options;
    host::DeviceSettings settings;
    std::map<std::string, std::string> fontCache;
};

DeviceState& State()
{
    // Never deleted, so it outlasts static destructors that may still ask for paths.
    static DeviceState* state = new DeviceState;
    return *state;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as a file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(const std::string& path)
{
    // An empty path stays empty; adding a slash would turn it into the root folder.
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// An absolute path without "." and ".." segments (the folder need not exist).
std::string Normalise(const std::string& path)
{
    // Works on the text alone and does not resolve symbolic links. From "/home/u", "../x/./y"
    // becomes "/home/x/y". A ".." at the root is dropped, and only the root itself comes back with
    // a trailing slash.
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[PATH_MAX];
        full = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + full;
    }
    std::vector<std::string> parts;
    std::stringstream in(full);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string FolderPath(const std::string& path) { return WithSlash(Normalise(path)); }

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Reads device.json into the settings and the device's defaults; false with a message.
bool ReadDeviceJson(const std::string& deviceDir, KRT::Value& root, std::string* error)
{
    // deviceDir must already end with a slash, which FolderPath sees to in ConfigureDevice.
    std::string path = deviceDir + "device.json";
    // A device folder without device.json is accepted: the empty object makes every later lookup
    // fall back to its default.
    if (!IsFile(path)) {
        root = KRT::Value(KRT::objectValue);
        return true;
    }
    std::string text, why;
    if (!ReadFile(path, text) || !KRT::Value::parse(text, root, &why)) {
        // why stays empty when the file could not be read, because parse was not reached.
        if (error) *error = path + ": " + (why.empty() ? "cannot be read" : why);
        return false;
    }
    if (!root.isObject()) {
        if (error) *error = path + ": the settings must be a JSON object";
        return false;
    }
    struct Expect { const char* key; bool numeric; };
    const Expect expected[] = {{"locale", false}, {"player", true}, {"platformType", true},
                               {"bulkFreeBytes", true}, {"storageBytes", true}};
    // Missing keys are fine, but a key of the wrong kind is refused here, since the as...()
    // conversions would quietly turn it into 0 or an empty text.
    for (const Expect& e : expected) {
        if (!root.isMember(e.key)) continue;
        const KRT::Value& v = root[e.key];
        if (e.numeric ? !v.isNumeric() : !v.isString()) {
            if (error)
                *error = path + ": \"" + e.key + "\" must be " + (e.numeric ? "a number" : "a text");
            return false;
        }
    }
    // Just the outer objects are checked; ConfigureDevice skips font entries that are not texts.
    for (const char* key : {"fonts", "titles"}) {
        if (root.isMember(key) && !root[key].isObject()) {
            if (error) *error = path + ": \"" + key + "\" must be an object";
            return false;
        }
    }
    return true;
}

// The fontconfig file that best matches a pattern; "" when none.
std::string MatchFont(const std::string& pattern)
{
    // fontconfig keeps its configuration until FcFini; release it when the process ends.
    static const bool finiAtExit = (atexit(FcFini), true);
    (void)finiAtExit;
    std::string result;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return result;
    // fontconfig needs both substitutions, the configured rules and then the defaults, before
    // FcFontMatch gives a proper match.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    // This picks the nearest installed font, so an unknown family usually still yields a file.
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        // The file name belongs to match, so it is copied into result before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            result = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return result;
}

// The pattern used when neither the device's Fonts folder nor the settings name a font.
const char* BuiltinFontPattern(const std::string& name)
{
    if (name == "QZCurry.ttf") return "DejaVu Sans:bold";
    if (name == "NeeNoo.ttf") return "DejaVu Sans";
    if (name == "VumoPropBold.ttf") return "FreeSans:bold";
    return "DejaVu Sans";
}

// Configures the device with default options on first use, so the queries below work without an
// earlier ConfigureDevice. The lock is held throughout, so two threads cannot both do this.
const host::DeviceOptions& Configured()
{
    DeviceState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.configured) {
        std::string error;
        if (!host::ConfigureDevice(host::DeviceOptions(), &error)) {
            // The fallback also sets configured, so a broken device.json is reported once and not
            // read again on every query.
            fprintf(stderr, "[SystemData] %s\n", error.c_str());
            // Run without device.json rather than without a device.
            s.options.deviceDir = host::BundledDeviceDir();
            s.options.titlePath = s.options.deviceDir + "Titles/";
            s.options.locale = "en-us";
            s.options.player = 0;
            s.options.platformType = 4;
            s.configured = true;
        }
    }
    return s.options;
}

} // namespace

namespace host {

std::string BundledDeviceDir()
{
    // Walk up from the running program's folder to the source tree holding sim/device, so a
    // moved tree still finds its sample device; else the tree this library was built from.
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink does not terminate its result; the byte kept back in the call above leaves room for
    // the zero.
    if (n > 0) {
        exe[n] = 0;
        std::string dir = exe;
        // For "/t/build/bin/sim" this tries "/t/build/bin", "/t/build" and "/t", then stops before
        // the root.
        for (;;) {
            size_t slash = dir.find_last_of('/');
            if (slash == std::string::npos || slash == 0) break;
            dir.erase(slash);
            if (IsFile(dir + "/sim/device/device.json")) return dir + "/sim/device/";
        }
    }
    return FolderPath(std::string(ONDRA_SOURCE_ROOT) + "/sim/device");
}

// Values given in options win, then those of device.json, then the built-in defaults. The shared
// state is replaced only at the end, so a failure leaves the earlier configuration in force.
bool ConfigureDevice(const DeviceOptions& options, std::string* error)
{
    DeviceOptions o = options;
    o.deviceDir = FolderPath(o.deviceDir.empty() ? BundledDeviceDir() : o.deviceDir);
    if (!IsDir(o.deviceDir)) {
        if (error) *error = "device folder " + o.deviceDir + " does not exist";
        return false;
    }
    KRT::Value json;
    if (!ReadDeviceJson(o.deviceDir, json, error)) return false;
    // The const reference selects the const operator[], which gives a null value for a missing key
    // instead of inserting one. That is why titles and title below need no checks of their own.
    const KRT::Value& root = json;

    if (o.locale.empty()) o.locale = root.isMember("locale") ? root["locale"].asString() : "en-us";
    if (o.player == kFromDevice) o.player = root.isMember("player") ? root["player"].asInt() : 0;
    if (o.platformType == kFromDevice)
        o.platformType = root.isMember("platformType") ? root["platformType"].asInt() : 4;

    const KRT::Value& titles = root["titles"];
    const KRT::Value& title = titles[o.appStem];
    // A path in device.json that does not start with a slash is taken relative to the device
    // folder. Without an entry, the stem "Foo" gives "Titles/Foo" in that folder.
    if (o.titlePath.empty()) {
        std::string path = title["path"].asString();
        if (!o.appStem.empty() && !path.empty())
            o.titlePath = path[0] == '/' ? path : o.deviceDir + path;
        else
            o.titlePath = o.deviceDir + "Titles/" + o.appStem;
    }
    o.titlePath = FolderPath(o.titlePath);
    if (o.packageId.empty())
        o.packageId = title.isMember("packageId") ? title["packageId"].asString() : o.appStem;

    DeviceSettings settings;
    // Clamped because converting a negative double to an unsigned integer is undefined.
    if (root.isMember("bulkFreeBytes"))
        settings.bulkFreeBytes = static_cast<uint64_t>(std::max(0.0, root["bulkFreeBytes"].asDouble()));
    if (root.isMember("storageBytes"))
        settings.storageBytes = static_cast<uint64_t>(std::max(0.0, root["storageBytes"].asDouble()));
    for (const auto& f : root["fonts"].getMembers())
        if (f.second.isString()) settings.fonts[f.first] = f.second.asString();

    DeviceState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.options = o;
    s.settings = settings;
    // Cached files were found with the old folder and font settings and may not fit the new ones.
    s.fontCache.clear();
    s.configured = true;
    SetAccelerometerPresent(o.accelerometer);
    internal::SetOrientation(o.orientation);
    return true;
}

const DeviceOptions& Device() { return Configured(); }

const DeviceSettings& Settings()
{
    // Called for its effect: it makes sure settings have been loaded.
    Configured();
    return State().settings;
}

} // namespace host

CSystemData::CSystemData() {}

CSystemData* CSystemData::Instance()
{
    static CSystemData* data = new CSystemData;
    return data;
}

Glib::ustring CSystemData::GetCurrentTitlePath() { return Configured().titlePath; }
Tovrel::Ondra::S32 CSystemData::GetCurrentPlayerID() { return Configured().player; }
Glib::ustring CSystemData::GetCurrentGamePackageID() { return Configured().packageId; }
Glib::ustring CSystemData::GetLocaleCode() { return Configured().locale; }

// The path is composed, not created. Player 0 with sub "Save" gives "Data/Player0/Save/" in the
// device folder, and the result ends with a slash with or without sub.
Glib::ustring CSystemData::GetLocalDataPath(int player, const Glib::ustring& sub)
{
    std::string folder = Configured().deviceDir + "Data/";
    if (player == -2)
        folder += "Shared/";
    else if (player == -3)
        folder += "Unshared/";
    else
        folder += "Player" + std::to_string(player) + "/";
    if (!sub.empty()) folder = WithSlash(folder + sub.raw());
    return folder;
}

Glib::ustring CSystemData::GetUploadDataPath(const Glib::ustring& name)
{
    return WithSlash(Configured().deviceDir + "Upload/" + name.raw());
}

// Looks in the device's Fonts folder first, then at the settings' entry for the name, then asks
// fontconfig.
Glib::ustring CSystemData::FindFont(const Glib::ustring& name)
{
    const std::string key = name.raw();
    const host::DeviceOptions& o = Configured();
    DeviceState& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto cached = s.fontCache.find(key);
    // Failures are cached too, as an empty path, so an unknown font is not searched for again
    // until the device is reconfigured.
    if (cached != s.fontCache.end()) return cached->second;

    std::string found;
    if (!key.empty() && IsFile(o.deviceDir + "Fonts/" + key)) {
        found = o.deviceDir + "Fonts/" + key;
    } else {
        std::string pattern = BuiltinFontPattern(key);
        auto entry = s.settings.fonts.find(key);
        if (entry != s.settings.fonts.end()) {
            // The entry may be an absolute file, a file relative to the device folder, or, when
            // neither exists, a fontconfig pattern that replaces the built-in one.
            const std::string& v = entry->second;
            if (!v.empty() && v[0] == '/' && IsFile(v))
                found = v;
            else if (IsFile(o.deviceDir + v))
                found = Normalise(o.deviceDir + v);
            else
                pattern = v;
        }
        if (found.empty()) found = MatchFont(pattern);
    }
    s.fontCache[key] = found;
    return found;
}

Glib::ustring CSystemData::FindAudio(const Glib::ustring& name)
{
    std::string path = Configured().deviceDir + "Sounds/" + name.raw();
    // An unknown sound gives an empty path. Nothing is cached, so a file added during the run is
    // found.
    return !name.empty() && IsFile(path) ? path : std::string();
}

Glib::ustring CSystemData::GetBaseTutorialPath() { return Configured().deviceDir + "Tutorials/"; }
