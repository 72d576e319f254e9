// Atomic writes on the host: the stream writes a temporary file beside the target, and
// fcloseAtomic flushes it to the disk and renames it over the target, so the target is always
// either the old file or the complete new one.
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Exists from fopenAtomic until fcloseAtomic or fabortAtomic takes it out of the table.
struct OpenFile {
    std::string target;
    std::string temp;
};

// Guards the table and the crash layer's variables. gCounter is atomic because CreateTemp runs
// without this lock.
std::mutex gLock;
std::map<FILE*, OpenFile>& Table()
{
    // Allocated and not freed, so streams can still be closed while static objects are destroyed
    // at exit.
    static std::map<FILE*, OpenFile>* table = new std::map<FILE*, OpenFile>;
    return *table;
}
std::atomic<unsigned> gCounter{0};

// The crash layer (see SetCrashPoint).
long gCrashAt = 0;
bool gPowerLoss = false;
long gChanges = 0;
bool gEnvRead = false;

// "3,power" stops at the third change with power loss, "3" without it. The caller holds gLock, and
// the variable is read at most once.
void ReadCrashEnvironment()
{
    if (gEnvRead) return;
    gEnvRead = true;
    const char* env = getenv("HOST_CRASH_AT_CHANGE");
    if (!env || !*env) return;
    char* end = nullptr;
    long n = strtol(env, &end, 10);
    if (n > 0) {
        gCrashAt = n;
        gPowerLoss = end && strcmp(end, ",power") == 0;
    }
}

// Flushes the folder entry of path so that a rename or removal in it survives a power loss.
void SyncFolder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string(".")
                      : slash == 0 ? std::string("/") : path.substr(0, slash);
    // A failure here is not reported, since the rename or removal has already taken place.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

void DropUncommitted();

// Every change passes here before it is made.
void Seam()
{
    // Counting comes before the change: with gCrashAt 3, two changes get through and the third is
    // not made. _exit skips exit handlers and the flushing of open streams, as a real crash would,
    // so stdout is flushed by hand.
    std::lock_guard<std::mutex> g(gLock);
    ReadCrashEnvironment();
    ++gChanges;
    if (gCrashAt > 0 && gChanges == gCrashAt) {
        if (gPowerLoss) DropUncommitted();
        fflush(stdout);
        _exit(kCrashExitCode);
    }
}

// Creates a fresh temporary file in the target's folder; -1 on failure.
int CreateTemp(const std::string& target, std::string& temp)
{
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // "a/save.dat" gives a name like "a/.save.dat.tmp123.0". Being in the same folder keeps
        // the later rename within one file system. O_EXCL refuses an existing file, and the next
        // attempt takes a new number.
        temp = dir + "." + name + ".tmp" + std::to_string(getpid()) + "." +
               std::to_string(gCounter++);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Leaves fd open and positioned after the copied bytes. A missing source counts as success, so
// appending to a new file works.
bool CopyInto(const std::string& source, int fd)
{
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT;   // nothing to append to yet
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(fd, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    return ok;
}

// Needs gLock held. It empties the files of streams still in the table; one being committed has
// left the table and was already synced, so it keeps its contents.
void DropUncommitted()
{
    for (auto& entry : Table()) {
        if (truncate(entry.second.temp.c_str(), 0) != 0) {
            // the temporary file is gone already: nothing to drop
        }
    }
}

} // namespace

void SetCrashPoint(long n, bool powerLoss)
{
    std::lock_guard<std::mutex> g(gLock);
    // Marks the environment as read, so that it cannot replace the point set here.
    gEnvRead = true;
    gCrashAt = n > 0 ? n : 0;
    gPowerLoss = powerLoss;
    gChanges = 0;
}

long ChangeCount()
{
    std::lock_guard<std::mutex> g(gLock);
    return gChanges;
}

int renameAtomic(const char* from, const char* to)
{
    if (!from || !to) return -1;
    Seam();
    if (rename(from, to) != 0) return -1;
    SyncFolder(to);
    SyncFolder(from);
    return 0;
}

int removeAtomic(const char* path)
{
    if (!path || !*path) return -1;
    struct stat st;
    // lstat looks at a link itself, so the link is removed and not its target. A missing path
    // returns before Seam and is not counted as a change.
    if (lstat(path, &st) != 0) return -1;
    Seam();
    int rc = S_ISDIR(st.st_mode) ? rmdir(path) : unlink(path);
    if (rc == 0) SyncFolder(path);
    return rc;
}

// Accepts "w", "wb" and "a". Appending works on a copy of the old contents, so the target stays
// untouched until fcloseAtomic; that is why there is no Seam call here.
FILE* fopenAtomic(const char* path, const char* mode)
{
    if (!path || !*path || !mode) return nullptr;
    bool append = strcmp(mode, "a") == 0;
    if (!append && strcmp(mode, "w") != 0 && strcmp(mode, "wb") != 0) return nullptr;

    std::string temp;
    int fd = CreateTemp(path, temp);
    if (fd < 0) return nullptr;
    if (append && !CopyInto(path, fd)) {
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    FILE* f = fdopen(fd, append ? "a" : "w");
    if (!f) {
        close(fd);
        unlink(temp.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> g(gLock);
    Table()[f] = OpenFile{path, temp};
    return f;
}

void fabortAtomic(FILE* file)
{
    std::string temp;
    {
        std::lock_guard<std::mutex> g(gLock);
        auto it = Table().find(file);
        // An unknown stream is left open and untouched.
        if (it == Table().end()) return;
        temp = it->second.temp;
        Table().erase(it);
    }
    fclose(file);
    unlink(temp.c_str());
}

int fcloseAtomic(FILE* file)
{
    OpenFile entry;
    {
        std::lock_guard<std::mutex> g(gLock);
        auto it = Table().find(file);
        if (it == Table().end()) {
            fprintf(stderr, "[AtomicFile] fcloseAtomic: %p was not opened by fopenAtomic\n",
                    static_cast<void*>(file));
            return EOF;
        }
        entry = it->second;
        Table().erase(it);
    }
    // The data must be on disk before the rename, or a power loss could leave the new name with
    // incomplete contents. "ok" stands last in the conditions so that fsync and fclose still run
    // after an earlier failure.
    bool ok = fflush(file) == 0;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = fclose(file) == 0 && ok;
    if (ok) {
        Seam();
        ok = rename(entry.temp.c_str(), entry.target.c_str()) == 0;
        if (ok) SyncFolder(entry.target);
    }
    // The rename did not happen, so the old target is still in place and just the temporary file
    // has to go.
    if (!ok) {
        unlink(entry.temp.c_str());
        return EOF;
    }
    return 0;
}
