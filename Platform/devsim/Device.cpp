// The device folder a run works on, and the output folder's leftovers.
#include "Device.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devsim {

namespace {

// Settings keys accepted at the top level; UnknownDeviceKeys reports a key that is absent here, so
// a new setting has to be added to this list too.
const char* const kDeviceKeys[] = {"locale", "player", "platformType", "bulkFreeBytes",
                                   "storageBytes", "fonts", "titles"};
const char* const kTitleKeys[] = {"path", "packageId"};
// Files the recorders of the host platform write into the output folder.
const char* const kRecorderFiles[] = {"audio.log", "audio.wav", "sequencer.log", "activity.log"};

template <size_t N> bool Known(const char* const (&names)[N], const std::string& key)
{
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Copies one file's bytes; false with errno set.
bool CopyFile(const std::string& from, const std::string& to, mode_t mode)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // The mask keeps only the permission bits of the source's mode, and the umask still applies to
    // a newly created file.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
    if (out < 0) {
        // close may overwrite errno, which the caller turns into the error text.
        int e = errno;
        close(in);
        errno = e;
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        // write may take fewer bytes than asked: if 4096 of 65536 are taken, the next round
        // continues at buf + 4096.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) { ok = false; break; }
            done += w;
        }
        if (!ok) break;
    }
    int e = errno;
    close(in);
    // Some write errors surface only at close, so a failed close makes the whole copy fail.
    if (close(out) != 0) ok = false;
    errno = e;
    return ok;
}

// Copies a file or, recursively, a folder. The first failure ends the walk and leaves what was
// already copied in place.
bool CopyInto(const std::string& from, const std::string& to, int depth, std::string* error)
{
    auto fail = [&](const std::string& path) {
        if (error) *error = path + ": " + strerror(errno);
        return false;
    };
    struct stat st;
    // stat follows links, so the copy holds the linked content instead of the link. A link back to
    // a parent folder would therefore recurse endlessly without the depth limit below.
    if (stat(from.c_str(), &st) != 0) {
        // A link that leads nowhere is left out of the copy.
        if (lstat(from.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
        return fail(from);
    }
    // Pipes, sockets and devices are skipped as success. fail returns false, so here it only fills
    // in the error.
    if (!S_ISDIR(st.st_mode)) return S_ISREG(st.st_mode) ? CopyFile(from, to, st.st_mode) || fail(from) : true;
    if (depth > 64) {
        if (error) *error = from + ": folders nested too deep (a link loop?)";
        return false;
    }
    // An existing target folder is accepted and merged into.
    if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) return fail(to);
    DIR* d = opendir(from.c_str());
    if (!d) return fail(from);
    bool ok = true;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!CopyInto(from + "/" + name, to + "/" + name, depth + 1, error)) {
            ok = false;
            break;
        }
    }
    closedir(d);
    return ok;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // The result is ignored and 0 returned, because a non-zero value would stop nftw at the first
    // entry that can't be removed.
    remove(path);
    return 0;
}

} // namespace

std::vector<std::string> UnknownDeviceKeys(const KRT::Value& settings)
{
    std::vector<std::string> unknown;
    if (!settings.isObject()) return unknown;
    for (const std::string& key : settings.getMemberNames())
        if (!Known(kDeviceKeys, key)) unknown.push_back(key);
    const KRT::Value& titles = settings["titles"];
    if (titles.isObject()) {
        for (const std::string& stem : titles.getMemberNames()) {
            const KRT::Value& title = titles[stem];
            if (!title.isObject()) continue;
            // Nested keys are reported with their full path, such as "titles.abc.colour".
            for (const std::string& key : title.getMemberNames())
                if (!Known(kTitleKeys, key)) unknown.push_back("titles." + stem + "." + key);
        }
    }
    return unknown;
}

bool CopyDevice(const std::string& from, const std::string& to, std::string* error)
{
    // Trailing slashes go, but a lone "/" stays: "dev//" becomes "dev".
    std::string src = from;
    while (src.size() > 1 && src.back() == '/') src.pop_back();
    std::string dst = to;
    while (dst.size() > 1 && dst.back() == '/') dst.pop_back();
    return CopyInto(src, dst, 0, error);
}

void RemoveTree(const std::string& path)
{
    // FTW_DEPTH visits a folder after its contents, so it is empty when removed; FTW_PHYS removes
    // links themselves without entering their targets.
    if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string MapInto(const std::string& path, const std::string& dir, const std::string& copy)
{
    // With dir "/d/x" and copy "/tmp/c", "/d/x/y" becomes "/tmp/c/y"; a path that doesn't start
    // with dir is returned unchanged.
    return path.compare(0, dir.size(), dir) == 0 ? copy + path.substr(dir.size()) : path;
}

void ClearOutputs(const std::string& outDir)
{
    DIR* d = opendir(outDir.c_str());
    if (!d) return;
    // Names are gathered first so that the folder isn't changed while readdir walks it.
    std::vector<std::string> stale;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (EndsWith(name, ".png") || name == "run.json" || name == "answer.json" ||
            Known(kRecorderFiles, name))
            stale.push_back(name);
    }
    closedir(d);
    for (const std::string& name : stale) {
        // Joined without a separator, so outDir must end in '/'.
        std::string path = outDir + name;
        struct stat st;
        // lstat looks at a link itself, so a link to a folder is unlinked while a real folder
        // named like an output stays.
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
    }
}

} // namespace devsim
