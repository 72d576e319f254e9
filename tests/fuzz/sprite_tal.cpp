// Sprite files (".tal"): the input is the sprite file of a sprite whose animation set is the
// good fixture's. A loaded sprite has its cells and pages looked up (the pages' pictures are
// absent, so no texture is made and no OpenGL context is needed).
#include "FuzzSupport.h"
#include "RenderSystem/AnimatedSpriteManager.h"
#include "RenderSystem/TextureManager.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The sprite's folder in the scratch folder (the working folder): its ".anim" copied from the
// fixture, and the path of its main layer's ".tal".
const std::string& TalPath()
{
    static std::string path = [] {
        if (chdir(fuzz::ScratchDir().c_str()) != 0) std::abort();
        std::ifstream in(PROJECT_ROOT "/tests/fixtures/gl/sprite_good.anim", std::ios::binary);
        const std::string anim((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzz::WriteScratch("res/AnimatedSprites/s/s.anim", reinterpret_cast<const uint8_t*>(anim.data()),
                           anim.size());
        std::string layer;
        {
            fuzz::PoolScope pool;
            AnimationSet set;
            if (set.Import0((fuzz::ScratchDir() + "res/AnimatedSprites/s/s.anim").c_str()) != 1) std::abort();
            layer = set.layerNames[0];
            set.Clear();
        }
        return "res/AnimatedSprites/s/s_" + layer + ".tal";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = TalPath();
    fuzz::WriteScratch(path, data, size);
    fuzz::PoolScope pool;
    GLTextureManager::sCreate();   // asked for the (absent) pages' pictures
    {
        AnimatedSpriteData sprite("s");
        if (sprite.Load("s") == 1) {
            for (uint32_t i = 0; i <= sprite.spriteCount && i < 64; ++i) {
                SpriteInfo* info = sprite.GetSpriteInfo(eImageLayer_Main, (int)i);
                if (info && info->cellCount && !info->cells) std::abort();
            }
            for (int page = -1; page < 4; ++page) sprite.GetLayerTexture(eImageLayer_Main, page);
        }
    }
    GLTextureManager::sDestroy();
    return 0;
}
