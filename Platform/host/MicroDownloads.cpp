// The host's list of downloaded content packs, read from the device folder.
#include "KRT/MicroDownloads.h"
#include "HostControl.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace KRT {

std::vector<std::string> CMicroDownloads::get(Tovrel::Ondra::S32 playerId)
{
    std::vector<std::string> folders;
    const std::string root = host::Device().deviceDir + "Downloads/Player" + std::to_string(playerId);
    DIR* dir = opendir(root.c_str());
    if (!dir)
        return folders;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Real folders only: a link is not a downloaded pack.
        struct stat st;
        const std::string path = root + "/" + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            folders.push_back(path);
    }
    closedir(dir);
    std::sort(folders.begin(), folders.end());
    return folders;
}

} // namespace KRT
