// Sprite files (".tal"): the input is the sprite file of a sprite whose animation set is the
// good fixture's and whose first two pages are pictures (further pages are absent). A loaded
// sprite has its cells and pages looked up, its page textures made, and its sprites drawn on
// the OpenGL context: as a playing model, each sprite plain, mirrored and coloured.
#include "FuzzGL.h"
#include "FuzzSupport.h"
#include "RenderSystem/AnimatedModel2D.h"
#include "RenderSystem/AnimatedModel2DRender.h"
#include "RenderSystem/AnimatedSpriteManager.h"
#include "RenderSystem/Image.h"
#include "RenderSystem/RenderStateStack.h"
#include "RenderSystem/TextureManager.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
            // Pages 0 and 1: 64 x 32 pictures of 4 x 2 cells, each cell a colour of its own.
            std::vector<uint8_t> argb(64 * 32 * 4);
            for (size_t i = 0; i < argb.size(); i += 4) {
                const size_t x = (i / 4) % 64, y = (i / 4) / 64;
                argb[i] = 255;
                argb[i + 1] = uint8_t(x / 16 * 60);
                argb[i + 2] = uint8_t(y / 16 * 120);
                argb[i + 3] = uint8_t(x * 4);
            }
            BMPData picture;
            picture.width = 64;
            picture.height = 32;
            picture.bpp = 32;
            picture.pixels = argb.data();
            for (int page = 0; page < 2; ++page) {
                const std::string name = "res/AnimatedSprites/s/s_" + layer + "_page" + std::to_string(page) + ".tga";
                if (SaveTGA32Data((fuzz::ScratchDir() + name).c_str(), &picture) != 1) std::abort();
            }
            picture.pixels = nullptr;
        }
        return "res/AnimatedSprites/s/s_" + layer + ".tal";
    }();
    return path;
}

} // namespace

namespace {

// Looks a loaded sprite's cells and pages up, then draws it as a title does: as a model,
// played and rendered, and each of its first sprites displayed plain, mirrored and coloured.
void Draw(AnimatedModel2D& model)
{
    const AnimatedSpriteData& sprite = *model.spriteData();
    for (uint32_t i = 0; i <= sprite.spriteCount && i < 64; ++i) {
        SpriteInfo* info = sprite.GetSpriteInfo(eImageLayer_Main, (int)i);
        if (info && info->cellCount && !info->cells) std::abort();
    }
    for (int page = -1; page < 4; ++page) sprite.GetLayerTexture(eImageLayer_Main, page);

    fuzz::Reset2D();
    model.startAnimation(0, 1);
    for (int frame = 0; frame < 3; ++frame) {
        model.update(0.4f, false);
        model.render(1);
    }
    Math3D::Aabb2D rect;
    model.getCurrentRenderRect(rect);
    TRealColorRGBA colour;
    colour.r = 1.0f;
    colour.g = 0.5f;
    colour.b = 0.25f;
    colour.a = 0.75f;
    for (uint32_t i = 0; i < sprite.spriteCount && i < 16; ++i) {
        const Math3D::vec3 at(float(20 * i), 120.0f, 0.0f);
        model.display(int(i), 0, at, eImageLayer_Main, 0.0f, 1);
        model.display(int(i), 1, at, eImageLayer_Main, 0.0f, 1);
        model.displayWithColor(int(i), 0, colour, at, eImageLayer_Main, 1);
    }
    fuzz::FinishDrawing();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::NeedGLContext();
    const std::string& path = TalPath();
    fuzz::WriteScratch(path, data, size);
    fuzz::PoolScope pool;
    GLTextureManager::sCreate();
    AnimatedModel2DRender::sCreate();
    AnimatedSpriteDataManager::sCreate();
    RenderStateStack::initialize();
    {
        // The sprite is loaded through the sprite store, as a model loads it.
        AnimatedModel2D model;
        if (model.load("s", 0, 0) == 1) Draw(model);
        model.release();
    }
    RenderStateStack::destory();
    AnimatedSpriteDataManager::sDestroy();
    AnimatedModel2DRender::sDestroy();
    GLTextureManager::sDestroy();
    return 0;
}
