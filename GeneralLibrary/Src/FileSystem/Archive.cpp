/*
 * Gives the archive base its defaults: start and stop hooks that do nothing, and file checks that
 * ask the file system directly on every call.
 */
#include "FileSystem/Archive.h"
#include "FileSystem/File.h"

#include <sys/stat.h>

Archive::Archive() : mCurrentPlayerID(0) {}

Archive::~Archive() {}

void Archive::Initialize(int) {}

void Archive::Destroy() {}

unsigned Archive::GetFileSize(const std::string& path) const
{
    struct stat st;
    // A result of 0 therefore means either an empty or an unreadable file.
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<unsigned>(st.st_size);
}

bool Archive::IsFileExist(const std::string& path) const
{
    File file;
    bool found = file.open(path.c_str(), "rb");
    file.close();
    return found;
}

bool Archive::IsFileInDirectory(const std::string& name, const std::string& dir) const
{
    return IsFileExist(dir + name);
}
