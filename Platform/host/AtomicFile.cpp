// Atomic writes on the host: the stream writes a temporary file beside the target, and
// fcloseAtomic flushes it to the disk and renames it over the target, so the target is always
// either the old file or the complete new one.
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct OpenFile {
    std::string target;
    std::string temp;
};

std::mutex gLock;
std::map<FILE*, OpenFile>& Table()
{
    static std::map<FILE*, OpenFile>* table = new std::map<FILE*, OpenFile>;
    return *table;
}
std::atomic<unsigned> gCounter{0};

// Creates a fresh temporary file in the target's folder; -1 on failure.
int CreateTemp(const std::string& target, std::string& temp)
{
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir + "." + name + ".tmp" + std::to_string(getpid()) + "." +
               std::to_string(gCounter++);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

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

} // namespace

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
    bool ok = fflush(file) == 0;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = fclose(file) == 0 && ok;
    if (ok) ok = rename(entry.temp.c_str(), entry.target.c_str()) == 0;
    if (!ok) {
        unlink(entry.temp.c_str());
        return EOF;
    }
    return 0;
}
