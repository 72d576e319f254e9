// File-system helpers, the platform type and the assertion routine on the host.
#include "BaseUtils.h"
#include "HostControl.h"
#include "AtomicFile.h"

#include <ftw.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Follows symbolic links, so a link to a folder counts as a folder. Any failure, such as a missing
// path or a folder that may not be searched, gives false.
bool StatPath(const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0; }

} // namespace

BaseUtils::BaseUtils() {}

BaseUtils* BaseUtils::Instance()
{
    // Created on the first call and never deleted, so it can still be used while the process shuts
    // down.
    static BaseUtils* utils = new BaseUtils;
    return utils;
}

bool BaseUtils::DirectoryExists(const Glib::ustring& path)
{
    struct stat st;
    return StatPath(path.raw(), st) && S_ISDIR(st.st_mode);
}

bool BaseUtils::FileExists(const Glib::ustring& path)
{
    struct stat st;
    return StatPath(path.raw(), st) && S_ISREG(st.st_mode);
}

bool BaseUtils::FileIsDir(const Glib::ustring& path) { return DirectoryExists(path); }

// Reads all the names and closes the folder before the first callback, so a callback may add or
// remove entries without disturbing the walk. False means that the folder could not be opened; an
// empty folder or a walk stopped by the callback still gives true.
bool BaseUtils::EnumFolder(const Glib::ustring& dir, tEnumFolderCallback callback,
                           tFileSelect select, void* context)
{
    std::string folder = dir.raw();
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    // readdir gives no fixed order; sorting by bytes makes the walk repeatable ("B" comes before
    // "a").
    std::sort(names.begin(), names.end());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    for (const std::string& name : names) {
        std::string path = folder + name;
        struct stat st;
        bool isDir = StatPath(path, st) && S_ISDIR(st.st_mode);
        // An entry that stat cannot resolve, such as a dangling link, counts as a file here.
        if ((select == kFileSelectFiles && isDir) || (select == kFileSelectDirectories && !isDir))
            continue;
        if (callback && callback(path.c_str(), context) == 0) break;
    }
    return true;
}

int BaseUtils::RM(const Glib::ustring& path) { return removeAtomic(path.c_str()); }

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // An entry that is already gone counts as removed. Any other failure returns -1, which makes
    // nftw stop and RemoveTree fail.
    return removeAtomic(path) == 0 || errno == ENOENT ? 0 : -1;
}

} // namespace

int BaseUtils::RemoveTree(const Glib::ustring& path)
{
    std::string p = path.raw();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st;
    if (p.empty() || lstat(p.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    // lstat does not follow links, so a link to a folder ends here: the link goes and the folder
    // it points to keeps its contents.
    if (!S_ISDIR(st.st_mode)) return removeAtomic(p.c_str()) == 0 || errno == ENOENT ? 0 : -1;
    // Depth first, physical: a folder's entries go before the folder, links are not followed.
    return nftw(p.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0 ? 0 : -1;
}

// Makes each missing level in turn: "a/b/c" creates "a", "a/b" and "a/b/c". The scan starts at 1
// so that a leading slash does not give an empty first part.
bool BaseUtils::CreateDirectory(const Glib::ustring& path)
{
    std::string p = path.raw();
    if (p.empty()) return false;
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the result is checked
    // once more.
    return DirectoryExists(path);
}

namespace {
// kDeviceFreeBytes doubles as the mark for "no override": while it is stored, GetBulkFreeBytes
// answers from the settings.
uint64_t gFreeBytesOverride = host::kDeviceFreeBytes;
}

void host::SetBulkFreeBytes(uint64_t bytes) { gFreeBytesOverride = bytes; }

Tovrel::Ondra::U64 BaseUtils::GetBulkFreeBytes()
{
    return gFreeBytesOverride != host::kDeviceFreeBytes ? gFreeBytesOverride
                                                        : host::Settings().bulkFreeBytes;
}

int BaseUtils::GetPlatformType() { return host::Device().platformType; }

void BaseUtils::Assert(const char* condition, const char* file, int line, const char* function)
{
    // Earlier output is flushed first so that it comes before the message; the later flushes are
    // needed because abort need not write out buffered text.
    fflush(stdout);
    fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
    fflush(stderr);
    printf("%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
    fflush(stdout);
    abort();
}
