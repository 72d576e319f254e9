// Shared pieces of the fuzz targets: the device's memory pool around each input, and a scratch
// folder of the process for readers that take a path.
#pragma once
#include "Base/MemPool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace fuzz {

// The device's pool size: an allocation the data cannot justify stops the run, and a block
// left behind is reported by the pool's leak check (both are findings).
const unsigned long kPoolSize = 0x200000;

// One pool for the process (the host keeps a record of every pool it made); each input must
// leave it empty, as the pool's destruction would check.
struct PoolScope {
    PoolScope()
    {
        static bool created = (MemPoolCreate(kPoolSize), true);
        (void)created;
    }
    ~PoolScope()
    {
        if (MemPoolLiveCount() != 0) {
            std::printf("%d blocks left in the pool after the input\n", MemPoolLiveCount());
            MemPoolDestroy();   // lists them and stops
            std::abort();
        }
    }
};

// A folder of this process under the temporary folder, made on first use.
inline const std::string& ScratchDir()
{
    static std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern + "/";
    }();
    return dir;
}

// Makes every folder of the path up to its last '/'.
inline void MakeFolders(const std::string& path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0777);
}

// Writes bytes to a file of the scratch folder (name may hold folders) and gives its path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir() + name;
    MakeFolders(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// The values of Name="..." in the text (at most max), as candidates for the names of what a
// file defines (animations, sound cues).
inline std::set<std::string> NamesIn(const std::string& text, size_t max)
{
    std::set<std::string> names;
    for (size_t at = text.find("Name=\""); at != std::string::npos && names.size() < max;
         at = text.find("Name=\"", at + 1)) {
        size_t end = text.find('"', at + 6);
        if (end == std::string::npos) break;
        names.insert(text.substr(at + 6, end - at - 6));
    }
    return names;
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
