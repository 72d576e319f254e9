/*
 * Runs a plugin application against a private copy of the sample device and aborts when the run
 * leaves something behind. Device makes and configures the copy once and has to come first,
 * KeepDeviceState saves it with a manifest, and RestoreDevice puts back only the entries that
 * changed. ParseScript turns text into commands by frame. A PluginRun resets the host, Frames
 * feeds it the commands and updates the app, and Close exits the app, hashes what it showed and
 * logged, and checks for leftovers.
 */
#include "PluginDriver.h"

#include "Device.h"
#include "FuzzSupport.h"

#include "AppManager.h"
#include "AudioHost.h"
#include "HostControl.h"
#include "KeyboardManager.h"
#include "TutorialHost.h"
#include "VideoHost.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace fuzz {

namespace {

// The newlines on both sides make only a whole line of four equals signs a separator.
const std::string kSeparator = "\n====\n";

// Ends in '/', which Relative and ConfinePath depend on. It stays empty until Device has made the
// copy.
std::string gRoot;                 // the device copy in use
std::string gKept;                 // the copy of its kept state
// Files are compared by size and modification time, never by content; for a folder only its kind
// counts.
struct Entry {
    bool folder = false;
    off_t size = 0;
    struct timespec mtime = {0, 0};
};
std::map<std::string, Entry> gManifest;   // relative path -> kept entry
std::set<std::string> gUnchanged;          // filled by the walk of RestoreDevice

// With the root "/t/device/", the path "/t/device/Data/a" becomes "Data/a". The path must be at
// least as long as the root, because substr throws past the end. The walks therefore skip the root
// entry first.
std::string Relative(const char* path) { return std::string(path).substr(gRoot.size()); }

int RecordEntry(const char* path, const struct stat* st, int kind, struct FTW*)
{
    if (std::string(path).size() <= gRoot.size()) return 0;   // the root itself
    Entry e;
    e.folder = kind == FTW_D;
    e.size = st->st_size;
    e.mtime = st->st_mtim;
    gManifest[Relative(path)] = e;
    // Zero keeps nftw walking; any other value would end the walk early.
    return 0;
}

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Depth first: what the kept state lacks or what differs from it goes.
int SweepEntry(const char* path, const struct stat* st, int kind, struct FTW*)
{
    if (std::string(path).size() <= gRoot.size()) return 0;
    const std::string rel = Relative(path);
    auto it = gManifest.find(rel);
    // A folder is reported after its contents, so one that the manifest lacks has already been
    // emptied and rmdir can remove it.
    if (kind == FTW_DP) {
        if (it == gManifest.end() || !it->second.folder) rmdir(path);
        else gUnchanged.insert(rel);
        return 0;
    }
    // A symbolic link is reported as FTW_SL, not FTW_F, so it never counts as unchanged. It is
    // removed instead of being followed, and CopyBack then creates a new file in its place.
    const bool same = it != gManifest.end() && !it->second.folder && kind == FTW_F &&
                      S_ISREG(st->st_mode) && st->st_size == it->second.size &&
                      SameTime(st->st_mtim, it->second.mtime);
    if (same) {
        gUnchanged.insert(rel);
    } else {
        if (std::getenv("FUZZ_TRACE")) std::printf("fuzz: put back %s\n", rel.c_str());
        unlink(path);
    }
    return 0;
}

bool CopyBack(const std::string& rel, const Entry& e)
{
    const std::string from = gKept + rel, to = gRoot + rel;
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    char buf[65536];
    ssize_t n;
    while (ok && (n = read(in, buf, sizeof buf)) > 0) ok = write(out, buf, size_t(n)) == n;
    close(in);
    if (out >= 0) {
        // The kept time is set after the last write, since writing changes it. Without this, the
        // next sweep would find the file different and copy it again.
        const struct timespec times[2] = {e.mtime, e.mtime};
        // The call stands before "&& ok" so that it runs even after a failed copy. The same order
        // on the next line makes sure the descriptor is closed.
        ok = futimens(out, times) == 0 && ok;
        ok = close(out) == 0 && ok;
    }
    return ok;
}

// The digest's hash (FNV-1a).
void Mix(uint64_t& h, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The hash is carried from call to call, so the same pieces in another order give another
    // digest.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

std::string CurrentFolder()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
}

} // namespace

// The terminating zero is hashed too, so "ab" then "c" differs from "a" then "bc".
void Mix(uint64_t& h, const std::string& s) { Mix(h, s.data(), s.size() + 1); }

void WriteFile(const std::string& path, const std::string& bytes)
{
    MakeFolders(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    // Buffered bytes may reach the file only at fclose, so its result counts as part of the write.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        Fail("cannot write " + path);
}

// abort need not flush stdout, so the message could be lost without the explicit flush.
void Fail(const std::string& message)
{
    std::printf("fuzz: %s\n", message.c_str());
    std::fflush(stdout);
    std::abort();
}

// Gives at most count pieces, and fewer when separators run out. The last piece keeps any further
// separators: with count 2, "a", "b" and "c" joined by separators give "a" and then "b" and "c"
// still joined.
std::vector<std::string> Sections(const uint8_t* data, size_t size, size_t count)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    size_t start = 0;
    // A separator on the very first line has no newline before it, so it is matched without one
    // and the first section is empty: "====" and a newline before "b" give "" and "b".
    if (text.compare(0, kSeparator.size() - 1, kSeparator, 1, std::string::npos) == 0) {
        out.push_back("");
        start = kSeparator.size() - 1;
    }
    while (out.size() + 1 < count) {
        const size_t at = text.find(kSeparator, start);
        if (at == std::string::npos) break;
        out.push_back(text.substr(start, at - start));
        start = at + kSeparator.size();
    }
    if (out.size() < count) out.push_back(text.substr(start));
    return out;
}

// The device is built on the first call only, so the appStem of later calls has no effect.
const PluginDevice& Device(const std::string& appStem)
{
    static PluginDevice device = [&] {
        PluginDevice d;
        d.root = ScratchDir() + "device/";
        std::string error;
        if (!devsim::CopyDevice(std::string(PROJECT_ROOT) + "/sim/device", d.root, &error))
            Fail("cannot copy the sample device: " + error);
        host::DeviceOptions options;
        options.deviceDir = d.root;
        options.appStem = appStem;
        if (!host::ConfigureDevice(options, &error)) Fail("cannot configure the device: " + error);
        // The title path and package were not given above, so they are read back from the host
        // after it has been configured.
        const host::DeviceOptions& configured = host::Device();
        d.titlePath = configured.titlePath;
        d.titleData = d.root + "Data/Player0/" + configured.packageId + "/";
        MakeFolders(d.titleData);
        host::SetOutputDir("");
        host::SetRealtime(false);
        host::SetPoolEnforcement(true);
        gRoot = d.root;
        // The copies are large: they go when the process ends normally.
        std::atexit([] {
            // A handler for atexit cannot capture anything, so it reads the folders from the
            // globals.
            devsim::RemoveTree(gRoot);
            devsim::RemoveTree(gKept);
            // rmdir removes only an empty folder, so the scratch folder stays if anything else was
            // written there.
            rmdir(ScratchDir().c_str());
        });
        return d;
    }();
    return device;
}

// Needs Device to have run, since it copies from gRoot. Calling it again replaces the earlier kept
// state.
void KeepDeviceState()
{
    gKept = ScratchDir() + "kept/";
    devsim::RemoveTree(gKept);
    std::string error;
    if (!devsim::CopyDevice(gRoot, gKept, &error)) Fail("cannot keep the device: " + error);
    gManifest.clear();
    // The manifest is taken from the device in use, not from the kept copy, because its times are
    // the ones a later sweep compares.
    nftw(gRoot.c_str(), RecordEntry, 16, FTW_PHYS);
}

void RestoreDevice()
{
    // Nothing has been kept yet, so there is no state to go back to and the device is left alone.
    if (gKept.empty()) return;
    gUnchanged.clear();
    nftw(gRoot.c_str(), SweepEntry, 16, FTW_PHYS | FTW_DEPTH);
    // The manifest is ordered by path, so a folder comes before what it holds.
    for (const auto& item : gManifest) {
        if (gUnchanged.count(item.first)) continue;
        const std::string path = gRoot + item.first;
        if (item.second.folder) {
            if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) Fail("cannot restore " + path);
        } else if (!CopyBack(item.first, item.second)) {
            Fail("cannot restore " + path);
        }
    }
}

// Gives the value back untouched when it is relative or already below the device and holds no
// "..". Otherwise the path is rebuilt below the device without its "." and ".." parts: "/etc/x"
// becomes the root plus "etc/x", and "../a/" becomes the root plus "a/".
std::string ConfinePath(const std::string& value)
{
    // What a file call sees ends at the first zero byte.
    const std::string text = value.substr(0, value.find('\0'));
    std::vector<std::string> parts;
    bool climbs = false;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") climbs = true;
        else if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    const bool absolute = !text.empty() && text[0] == '/';
    // The root's final '/' takes part in the comparison, so a neighbour such as "device2/" is not
    // mistaken for the device.
    if (!climbs && (!absolute || text.compare(0, gRoot.size(), gRoot) == 0)) return value;
    // Relative paths are taken from the title's folder (the working folder of the run).
    std::string inside = gRoot;
    for (size_t i = 0; i < parts.size(); ++i) inside += parts[i] + (i + 1 < parts.size() ? "/" : "");
    if (!text.empty() && text.back() == '/' && !parts.empty()) inside += "/";
    return inside;
}

// Reads an optional first line such as "fps 30" (1 to 60), then the commands. The first command
// past maxFrames ends the list. The run goes on for tail frames after the last command, within the
// limit: with maxFrames 60 and tail 30, a last command at 20 gives 50 frames and one at 50 gives
// 60. On false, script may already hold the new fps.
bool ParseScript(const std::string& text, int maxFrames, int tail, Script& script)
{
    std::string body = text;
    if (body.compare(0, 4, "fps ") == 0) {
        const size_t eol = body.find('\n');
        long long fps;
        if (!devsim::ParseInt(body.substr(4, eol == std::string::npos ? std::string::npos : eol - 4), 1, 60, fps))
            return false;
        script.fps = int(fps);
        body = eol == std::string::npos ? std::string() : body.substr(eol + 1);
    }
    std::string error;
    std::vector<devsim::Command> commands;
    if (!devsim::ParseScript(body, "script", 0, commands, &error)) return false;
    int last = 0;
    for (const devsim::Command& c : commands) {
        if (c.frame > maxFrames) break;
        script.commands.push_back(c);
        last = c.frame;
    }
    script.frames = std::min(maxFrames, last + tail);
    return true;
}

PluginRun::PluginRun()
{
    host::ResetClock();
    host::ResetAppManager();
    host::ResetAudio();
    host::ResetVideo();
    host::ClearSequencerLog();
    host::ClearActivityRecords();
    host::SetBulkFreeBytes(host::kDeviceFreeBytes);
    host::PostButtons(0);
    host::PostOrientation(0);
    // The host keeps a record of every pool it made, so this count is the index of the first pool
    // of this run, where Close begins its check.
    mPoolsBefore = host::Pools().size();
    // Relative paths of the run lead into the device, as the application's own working folder.
    if (chdir(host::Device().titlePath.c_str()) != 0) Fail("cannot enter " + host::Device().titlePath);
    mCwd = CurrentFolder();   // with its links resolved, as the check reads it
}

bool PluginRun::Popped() const { return host::PopRequests() > 0; }

void PluginRun::Apply(const devsim::Command& c)
{
    using devsim::CommandKind;
    switch (c.kind) {
    case CommandKind::Tap:
        host::PostTouch(1, int16_t(c.x), int16_t(c.y));
        // The touch is lifted at the start of the next frame, so the app gets one Update with it
        // down.
        mTouchUpNext = true;
        mTapX = c.x;
        mTapY = c.y;
        break;
    case CommandKind::Down:
    case CommandKind::Move: host::PostTouch(1, int16_t(c.x), int16_t(c.y)); break;
    case CommandKind::Up: host::PostTouch(0, int16_t(c.x), int16_t(c.y)); break;
    case CommandKind::Key:
        // A key is a press with its release booked for the next frame, hence the fall through into
        // Press.
        mReleaseNext |= c.button;
        [[fallthrough]];
    case CommandKind::Press:
        // The host is given the whole mask, and only when it changes: with 0x1 held, pressing 0x4
        // posts 0x5.
        if (!(mButtons & c.button)) host::PostButtons(mButtons |= c.button);
        break;
    case CommandKind::Release:
        if (mButtons & c.button) host::PostButtons(mButtons &= ~c.button);
        break;
    case CommandKind::Suspend:
        // The flag drops a repeated Suspend or Resume, so the app gets the two calls strictly in
        // turn.
        if (!mSuspended) {
            mSuspended = true;
            mApp->Suspend();
        }
        break;
    case CommandKind::Resume:
        if (mSuspended) {
            mSuspended = false;
            mApp->Resume();
        }
        break;
    case CommandKind::Orientation: host::PostOrientation(c.value); break;
    case CommandKind::Power: host::PostPower(uint32_t(c.value)); break;
    // Only marks the end: Frames leaves its loop before the next Update, and Close performs the
    // actual Exit.
    case CommandKind::Quit: mQuit = true; break;
    case CommandKind::Shot: break;
    }
}

void PluginRun::Frames(const Script& script)
{
    if (!mApp || Popped()) return;
    const double frameMs = 1000.0 / script.fps;
    size_t next = 0;
    for (int n = 1; n <= script.frames && !mQuit; ++n) {
        // Each step is the difference of two rounded totals, so rounding errors do not add up. At
        // 60 fps the steps are 17, 16 and 17 ms, exactly 50 ms after three frames.
        host::AdvanceClock(uint32_t(std::llround(n * frameMs) - std::llround((n - 1) * frameMs)));
        // Booked releases go out before this frame's commands; otherwise a tap or key of this
        // frame would be released before the app saw it.
        if (mTouchUpNext) {
            mTouchUpNext = false;
            host::PostTouch(0, int16_t(mTapX), int16_t(mTapY));
        }
        if (mReleaseNext) {
            const uint32_t released = mButtons & ~mReleaseNext;
            mReleaseNext = 0;
            // A Release command may have lifted the button already, in which case there is nothing
            // to post.
            if (released != mButtons) host::PostButtons(mButtons = released);
        }
        while (next < script.commands.size() && script.commands[next].frame == n && !mQuit)
            Apply(script.commands[next++]);
        if (mQuit) break;
        // While suspended, the clock and the commands go on without updates, so a later Resume can
        // still be reached.
        if (!mSuspended) mApp->Update();
        if (Popped()) break;
    }
}

// The digest is made only when there is an app, but the checks for leftovers run either way.
void PluginRun::Close()
{
    if (mApp) {
        // The screen as the run left it, then what it played and logged.
        std::vector<uint8_t> rgba;
        // The screen has to be taken before Exit, which brings the display down.
        host::CompositeScreen(rgba);
        mDigest = 14695981039346656037ull;
        Mix(mDigest, rgba.data(), rgba.size());
        // An app that has not asked to be popped is closed as if by the user.
        if (!Popped()) host::SetExitCause(kExitCauseUser);
        mApp->Exit();
        // The app must be destroyed before the checks below, as its pool goes with it.
        mApp.reset();
        // FUZZ_TRACE=1 prints what goes into the digest, to see what a second run changed.
        const bool trace = std::getenv("FUZZ_TRACE") != nullptr;
        std::vector<std::string> lines;
        // Clip ids go on counting from run to run (the audio service keeps its counter): the
        // digest leaves them out.
        for (const host::AudioEvent& e : host::AudioEvents())
            lines.push_back(std::to_string(e.ms) + " " + e.kind + " " + e.path);
        for (const std::string& line : host::ActivityRecords()) lines.push_back(line);
        for (const std::string& line : host::SequencerLog()) lines.push_back(line);
        for (const std::string& line : lines) {
            Mix(mDigest, line);
            if (trace) std::printf("fuzz: %s\n", line.c_str());
        }
        if (trace) std::printf("fuzz: digest %016llx\n", (unsigned long long)mDigest);
    }
    // The process-wide keyboard manager (made by the tutorial on first use and kept, as the
    // platform's) keeps its one button listener; its latched mask is cleared at Exit.
    const int kept = KeyboardManager::keyManager ? 1 : 0;
    if (host::ListenerCount() != kept)
        Fail(std::to_string(host::ListenerCount() - kept) + " event listeners left registered after the release");
    if (host::PlaneCount() != 0)
        Fail(std::to_string(host::PlaneCount()) + " display planes left after the release");
    if (host::OpenVideoCount() != 0)
        Fail(std::to_string(host::OpenVideoCount()) + " videos left open after the release");
    if (host::LatchedButtons() != 0) Fail("buttons left latched after the release");
    const std::vector<host::PoolStats> pools = host::Pools();
    // Pools from before this run are skipped; each later one must be both destroyed and empty.
    for (size_t i = mPoolsBefore; i < pools.size(); ++i)
        if (!pools[i].destroyed || pools[i].blocks != 0)
            Fail("memory pool " + std::to_string(pools[i].handle) + " left with " +
                 std::to_string(pools[i].blocks) + " blocks after the release");
    // The constructor entered the title folder, so the app must hand back that folder, compared
    // with links resolved on both sides.
    if (CurrentFolder() != mCwd) Fail("the working folder is not given back: " + CurrentFolder());
}

} // namespace fuzz
