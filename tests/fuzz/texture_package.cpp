// Texture packages: the input is the package file. A loaded package's directory must lie
// inside its data area; a second load replaces the first and the release empties both. The
// first entries' bytes are built into textures on the OpenGL context, each bound and drawn:
// as a picture file (".tga", ".udi" or ".bmp" by the entry's name, else by its place) through
// the cache, and as raw 32-bit pixels.
#include "FuzzGL.h"
#include "FuzzSupport.h"
#include "RenderSystem/TextureManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void CheckDirectory(GLTextureManager& cache)
{
    for (const auto& entry : cache.GetPkgDirectory())
        if (entry.second.first > cache.GetPkgDataSize() ||
            entry.second.second > cache.GetPkgDataSize() - entry.second.first)
            std::abort();
}

// Draws the texture over a quad of its size (at most the screen's).
void DrawTexture(GLTexture* texture)
{
    if (!texture || !texture->GetGLID()) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->GetGLID());
    glquad::DrawBoundTexture(int(std::min(texture->GetWidth(), 320u)), int(std::min(texture->GetHeight(), 240u)));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

std::string PictureExtension(const std::string& name, int index)
{
    static const char* const kExtensions[] = {".tga", ".udi", ".bmp"};
    for (const char* e : kExtensions)
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, e) == 0) return e;
    return kExtensions[index % 3];
}

// Builds, binds and draws textures from the first entries of the loaded package.
void BuildTextures(GLTextureManager& cache)
{
    fuzz::Reset2D();
    int index = 0;
    for (const auto& entry : cache.GetPkgDirectory()) {
        if (index == 12) break;
        cache.IsInPkgFile(entry.first);
        const unsigned char* bytes = cache.GetPkgData() + entry.second.first;
        const unsigned size = entry.second.second;
        const std::string path =
            fuzz::WriteScratch("res/UI/UITexture/entry" + std::to_string(index) + PictureExtension(entry.first, index),
                               bytes, size);
        unsigned id = 0;
        GLTexture* picture = cache.LoadTexture(path, &id);
        DrawTexture(picture);
        if (picture && cache.LoadTexture(path, nullptr) != picture) std::abort();   // shared by name
        cache.ReleaseTexture(picture);
        cache.ReleaseTexture(picture);
        std::remove(path.c_str());
        if (size >= 4) {
            const unsigned width = std::min(16u, size / 4), height = std::min(16u, size / (4 * width));
            std::vector<unsigned char> pixels(bytes, bytes + width * height * 4);
            GLTexture* raw = cache.LoadTexture(pixels.data(), width, height, 32, "raw" + std::to_string(index), &id);
            DrawTexture(raw);
            cache.ReleaseTextureByID(id);
        }
        ++index;
    }
    fuzz::FinishDrawing();
    if (cache.GetTextureCount() != 0 || cache.GetTotalBytes() != 0) std::abort();   // all released
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::NeedGLContext();
    const std::string path = fuzz::WriteScratch("UITexture.pkg", data, size);
    fuzz::PoolScope pool;
    GLTextureManager::sCreate();
    {
        GLTextureManager& cache = GLTextureManager::sInstance();
        if (cache.LoadPkgFile(path, 0) == 1) {
            CheckDirectory(cache);
            BuildTextures(cache);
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
