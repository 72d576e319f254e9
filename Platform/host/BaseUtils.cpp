// File-system helpers, the platform type and the assertion routine on the host.
#include "BaseUtils.h"
#include "HostControl.h"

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

bool StatPath(const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0; }

} // namespace

BaseUtils::BaseUtils() {}

BaseUtils* BaseUtils::Instance()
{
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
    std::sort(names.begin(), names.end());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    for (const std::string& name : names) {
        std::string path = folder + name;
        struct stat st;
        bool isDir = StatPath(path, st) && S_ISDIR(st.st_mode);
        if ((select == kFileSelectFiles && isDir) || (select == kFileSelectDirectories && !isDir))
            continue;
        if (callback && callback(path.c_str(), context) == 0) break;
    }
    return true;
}

int BaseUtils::RM(const Glib::ustring& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
}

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
    return DirectoryExists(path);
}

Tovrel::Ondra::U64 BaseUtils::GetBulkFreeBytes() { return host::Settings().bulkFreeBytes; }

int BaseUtils::GetPlatformType() { return host::Device().platformType; }

void BaseUtils::Assert(const char* condition, const char* file, int line, const char* function)
{
    fflush(stdout);
    fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
    fflush(stderr);
    printf("%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
    fflush(stdout);
    abort();
}
