// The OpenGL test game, the plug-in libGLTestGame.so: a title on the general library in OpenGL
// mode that draws with bitmap fonts, an animated sprite, an animated model with a colour blend
// and the batch renderer directly, every frame. It takes the simulator's OpenGL configuration
// (devsim --opengl) and finishes on the back key. Lines it prints start with "[GLGame]".
#include "Base/MemPool.h"
#include "Base/singleton.h"
#include "BaseFramework/GameManager.h"
#include "BaseFramework/GameState.h"
#include "Corvel/InputManager.h"
#include "Corvel/VuWidgetInstance.h"
#include "RenderSystem/AnimatedModel2D.h"
#include "RenderSystem/FontManager.h"
#include "RenderSystem/TextureManager.h"
#include "Sound/AudioDevice.h"
#include "TestPluginApp.h"

#include <GLES/gl.h>
#include <OndraOpenGLConfig.h>

#include <cstdio>

namespace {

// Draws text, two coloured bars and two animated models each frame until a key ends the game.
// CreateApp makes the application object, which passes on the host's OpenGL configuration and
// makes the manager; the manager creates the shared services, then builds and launches the single
// state. Each frame the manager refreshes the input before the state reads it. The state loads its
// sprites in its constructor, so the sprite store must exist before it and be destroyed after it.
class GLGameState : public GameState {
public:
    GLGameState()
    {
        mWalker.load("hero", 0, 0);
        mWalker.startAnimationByName("walk");
        mWalker.position = Math3D::vec3(200, 120, 0);
        mBlended.load("hero", 0, 0);
        mBlended.startAnimationByName("walk");
        mBlended.changeDirection(static_cast<eDirection>(0));
        mBlended.position = Math3D::vec3(270, 120, 0);
        AnimatedModel2DBlendEffectInfo blend;
        blend.from = TRealColorRGBA{1, 0.25f, 0.25f, 1};
        blend.to = TRealColorRGBA{0.25f, 0.25f, 1, 1};
        blend.period = 1;
        blend.duration = 1000;
        blend.mode = 2;
        mBlended.setBlendEffect(blend);
    }
    void Update(float dt) override
    {
        ++mFrames;
        mWalker.update(dt, false);
        mBlended.update(dt, false);
        const InputManager& input = Singleton<InputManager>::sInstance();
        // Reacts only in the frame in which one of the two keys goes down, so a held key does not
        // count again.
        if (input.GetKeyState(5) == eKS_JustPressed || input.GetKeyState(12) == eKS_JustPressed) {
            printf("[GLGame] back: finished after %d frames\n", mFrames);
            VuWidgetInstance::GetActiveInstance()->GetGameManager()->SetGameFinished(1);
        }
    }
    void Render() override
    {
        // The arguments are 16.16 fixed point, where 0x10000 is 1.0: 0x1800 is about 0.09 and
        // 0x5000 about 0.31.
        glClearColorx(0x1800, 0x2800, 0x5000, 0x10000);
        glClear(GL_COLOR_BUFFER_BIT);
        XFontManager& fonts = XFontManager::sInstance();
        char line[64];
        fonts.drawString(0, 8, 6, "OpenGL ES 1.1 on devsim", false);
        snprintf(line, sizeof line, "frame^8 %d", mFrames);
        fonts.drawString(3, 8, 30, line, false);
        fonts.drawStringInBox(1, 8, 56, "Bitmap fonts wrap words|inside a box of 130 pixels.", 130, 2);
        fonts.drawStringRight(2, 312, 212, "right");

        // The batch renderer directly: an untextured, coloured pass.
        AnimatedModel2DRender& render = AnimatedModel2DRender::sInstance();
        render.begin(1, 0);
        const unsigned char green[4] = {40, 200, 90, 255}, gold[4] = {250, 200, 40, 255};
        // The pass has no texture, so the coordinates are all zero; addQuad takes them all the
        // same.
        const float st[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        // Four x, y corners in order around the bar, here 112 wide and 14 high.
        const float bar1[8] = {8, 200, 120, 200, 120, 214, 8, 214};
        const float bar2[8] = {8, 218, 60, 218, 60, 232, 8, 232};
        render.addQuad(bar1, st, green);
        render.addQuad(bar2, st, gold);
        render.end();

        mWalker.render(1);
        mBlended.render(1);
    }
private:
    AnimatedModel2D mWalker;
    AnimatedModel2D mBlended;
    int mFrames = 0;
};

class GLGameManager : public GameManager {
public:
    int Initialize() override
    {
        // The base class returns the number of fonts it registered.
        const int fonts = GameManager::Initialize();
        printf("[GLGame] fonts registered: %d\n", fonts);
        // The batch renderer and the sprite store have to exist before the state is built below.
        AnimatedModel2DRender::sCreate();
        AnimatedSpriteDataManager::sCreate();
        // The binding stops every sound at exit: a device without a project is enough.
        CorvelAudioDevice::sCreate();
        GLTextureManager& cache = gxGetTextureManager();
        // The package is optional: without it the game goes on and this line is not printed.
        if (cache.LoadPkgFile("res/UI/UITexture.pkg", 0))
            printf("[GLGame] package entries: %zu\n", cache.GetPkgDirectory().size());
        mState = POOL_NEW(GLGameState);
        return LaunchState(mState);
    }
    void Update(float dt) override
    {
        // Must run before the base update, or the state would see the key states of the previous
        // frame.
        Singleton<InputManager>::sInstance().Update(dt);   // the input states of this frame
        GameManager::Update(dt);
    }
    void Destroy() override
    {
        // The state is left before it is deleted, and its models go before the sprite store they
        // loaded from.
        ExitState();
        POOL_DELETE(mState);
        mState = nullptr;
        gxGetTextureManager().ReleasePkgFile();
        AnimatedSpriteDataManager::sDestroy();
        AnimatedModel2DRender::sDestroy();
        AudioDevice::sInstance()->Destroy();
        AudioDevice::sDestroy();
        // Counted once the state and the sprite store are gone, so it shows which textures outlive
        // them.
        printf("[GLGame] textures cached: %zu\n", gxGetTextureManager().GetTextureCount());
        GameManager::Destroy();
    }

private:
    // Owned here: made in Initialize and deleted in Destroy.
    GLGameState* mState = nullptr;
};

class GLGameApp : public TestPluginApp<GLGameManager> {
public:
    explicit GLGameApp(void* launch) : TestPluginApp(launch, 1) {}
    ~GLGameApp() override { printf("[GLGame] released\n"); }

protected:
    GLGameManager* MakeManager() override
    {
        OndraOpenGLConfig* config = GetHostOpenGLConfig();
        if (!config)
            printf("[GLGame] no OpenGL configuration: run devsim with --opengl\n");
        // Set before the manager is made, so the configuration is in place when the manager starts
        // up.
        SetOndraOpenGLConfig(config);
        return POOL_NEW(GLGameManager);
    }
};

} // namespace

// C linkage keeps the symbol name plain and the default visibility exports it, so a host can find
// it by name in the shared library.
extern "C" __attribute__((visibility("default"))) boost::shared_ptr<CAppInterface>
CreateApp(void* data)
{
    // Made with plain new because the shared_ptr frees it with delete, unlike the pool objects
    // above.
    return boost::shared_ptr<CAppInterface>(new GLGameApp(data));
}
