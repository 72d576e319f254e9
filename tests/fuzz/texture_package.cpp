// Texture packages: the input is the package file. A loaded package's directory must lie
// inside its data area; a second load replaces the first and the release empties both.
#include "FuzzSupport.h"
#include "RenderSystem/TextureManager.h"

#include <string>

namespace {

void CheckDirectory(GLTextureManager& cache)
{
    for (const auto& entry : cache.GetPkgDirectory())
        if (entry.second.first > cache.GetPkgDataSize() ||
            entry.second.second > cache.GetPkgDataSize() - entry.second.first)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratch("UITexture.pkg", data, size);
    fuzz::PoolScope pool;
    GLTextureManager::sCreate();
    {
        GLTextureManager& cache = GLTextureManager::sInstance();
        if (cache.LoadPkgFile(path, 0) == 1) {
            CheckDirectory(cache);
            if (cache.LoadPkgFile(path, 0) != 1) std::abort();   // the same file loads again
            CheckDirectory(cache);
            cache.ReleasePkgFile();
            if (cache.GetPkgData() || !cache.GetPkgDirectory().empty()) std::abort();
        } else if (cache.GetPkgData() || !cache.GetPkgDirectory().empty()) {
            std::abort();   // nothing of a refused package is kept
        }
    }
    GLTextureManager::sDestroy();
    return 0;
}
