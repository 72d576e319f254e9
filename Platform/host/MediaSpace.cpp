// The media storage's bytes kept up to date from the folders' change events: each watched
// folder keeps the sizes of its regular files by name, and every event names the entry to look
// at again (lstat), so the total is that of a fresh walk once the pending events are read.
#include "MediaSpace.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace host {
namespace {

// Folders deeper than this below a root are not counted (nor walked).
const int kMaxDepth = 16;

uint64_t WalkBytes(const std::string& folder, int depth)
{
    if (depth > kMaxDepth) return 0;
    DIR* d = opendir(folder.c_str());
    if (!d) return 0;
    uint64_t total = 0;
    std::vector<std::string> subFolders;
    while (struct dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string path = folder + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) total += uint64_t(st.st_size);
        else if (S_ISDIR(st.st_mode)) subFolders.push_back(path + "/");
    }
    closedir(d);
    for (const std::string& sub : subFolders) total += WalkBytes(sub, depth + 1);
    return total;
}

class Tracker {
public:
    uint64_t Bytes(const std::vector<std::string>& roots)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (roots != mRoots) Reset(roots);
        Drain();
        // A root that did not exist before may have been made since.
        for (const std::string& root : mRoots)
            if (!mBroken && !mByPath.count(root)) AddTree(root, 0);
        if (mBroken) {
            uint64_t total = 0;
            for (const std::string& root : mRoots) total += WalkBytes(root, 0);
            return total;
        }
        return mTotal;
    }

    void CatchUp()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFd >= 0) Drain();
    }

private:
    struct Folder {
        std::string path;   // ends in '/'
        int depth = 0;
        std::unordered_map<std::string, uint64_t> files;   // name -> bytes
    };

    void Reset(const std::vector<std::string>& roots)
    {
        if (mFd >= 0) close(mFd);
        mByWd.clear();
        mByPath.clear();
        mTotal = 0;
        mRoots = roots;
        mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        mBroken = mFd < 0;
        for (const std::string& root : mRoots)
            if (!mBroken) AddTree(root, 0);
    }

    void Break()
    {
        mBroken = true;
        if (mFd >= 0) close(mFd);
        mFd = -1;
        mByWd.clear();
        mByPath.clear();
        mTotal = 0;
    }

    // Watches the folder and everything below it, and counts their files.
    void AddTree(const std::string& path, int depth)
    {
        if (depth > kMaxDepth || mBroken) return;
        const uint32_t mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
        int wd = inotify_add_watch(mFd, path.c_str(), mask);
        if (wd < 0) {
            // Out of watches: every query walks from now on. A folder that is gone is skipped.
            if (errno == ENOSPC || errno == ENOMEM) Break();
            return;
        }
        Forget(wd);
        auto old = mByPath.find(path);
        if (old != mByPath.end()) Forget(old->second);
        Folder& folder = mByWd[wd];
        folder.path = path;
        folder.depth = depth;
        mByPath[path] = wd;
        DIR* d = opendir(path.c_str());
        if (!d) return;
        std::vector<std::string> subFolders;
        while (struct dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            struct stat st;
            if (lstat((path + e->d_name).c_str(), &st) != 0) continue;
            if (S_ISREG(st.st_mode)) {
                folder.files[e->d_name] = uint64_t(st.st_size);
                mTotal += uint64_t(st.st_size);
            } else if (S_ISDIR(st.st_mode)) {
                subFolders.push_back(path + e->d_name + "/");
            }
        }
        closedir(d);
        for (const std::string& sub : subFolders) AddTree(sub, depth + 1);
    }

    // Drops what is kept for one watched folder (not its sub-folders).
    void Forget(int wd)
    {
        auto it = mByWd.find(wd);
        if (it == mByWd.end()) return;
        for (const auto& f : it->second.files) mTotal -= f.second;
        auto byPath = mByPath.find(it->second.path);
        if (byPath != mByPath.end() && byPath->second == wd) mByPath.erase(byPath);
        mByWd.erase(it);
    }

    // Stops watching a folder and everything below it.
    void RemoveTree(const std::string& prefix)
    {
        std::vector<int> doomed;
        for (const auto& p : mByPath)
            if (p.first.compare(0, prefix.size(), prefix) == 0) doomed.push_back(p.second);
        for (int wd : doomed) {
            inotify_rm_watch(mFd, wd);
            Forget(wd);
        }
    }

    // The entry's name changed in some way: look at what it is now.
    void Look(int wd, const std::string& name)
    {
        auto it = mByWd.find(wd);
        if (it == mByWd.end()) return;
        const std::string path = it->second.path + name;
        const int depth = it->second.depth;
        auto& files = it->second.files;
        auto kept = files.find(name);
        if (kept != files.end()) {
            mTotal -= kept->second;
            files.erase(kept);
        }
        struct stat st;
        const bool exists = lstat(path.c_str(), &st) == 0;
        if (!exists || !S_ISDIR(st.st_mode)) RemoveTree(path + "/");
        if (exists && S_ISREG(st.st_mode)) {
            files[name] = uint64_t(st.st_size);
            mTotal += uint64_t(st.st_size);
        } else if (exists && S_ISDIR(st.st_mode)) {
            AddTree(path + "/", depth + 1);
        }
    }

    void Drain()
    {
        alignas(struct inotify_event) char buffer[16384];
        while (mFd >= 0) {
            ssize_t n = read(mFd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= n;) {
                struct inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof event;
                at += ssize_t(sizeof event + event.len);
                if (at > n) break;
                if (event.mask & IN_Q_OVERFLOW) {
                    // Events were lost: count everything again.
                    std::vector<std::string> roots = mRoots;
                    mRoots.clear();
                    Reset(roots);
                    break;
                }
                if (event.mask & IN_IGNORED) {
                    Forget(event.wd);
                } else if (event.len > 0) {
                    Look(event.wd, std::string(name, strnlen(name, event.len)));
                }
            }
        }
    }

    std::mutex mMutex;
    int mFd = -1;
    bool mBroken = false;
    std::vector<std::string> mRoots;
    std::unordered_map<int, Folder> mByWd;
    std::unordered_map<std::string, int> mByPath;
    uint64_t mTotal = 0;
};

Tracker& TheTracker()
{
    // Never destroyed: the idle work's thread may still use it at exit.
    static Tracker* tracker = new Tracker;
    return *tracker;
}

} // namespace

uint64_t MediaBytes(const std::vector<std::string>& folders)
{
    return TheTracker().Bytes(folders);
}

void CatchUpMediaBytes()
{
    TheTracker().CatchUp();
}

} // namespace host
