// Animated 2-D models on a real context: playback, mirrored drawing, effect colours and draw
// calls, collision boxes and the sprite references a model holds.
#include "SpriteSupport.h"

#include "RenderSystem/AnimatedModel2D.h"
#include "RenderSystem/RenderStateStack.h"
#include "RenderSystem/TextureManager.h"

#include <unistd.h>

namespace {

using namespace gltest;

// Written as 0xRRGGBBAA, the order PixelAt returns, so both can be compared with its result
// directly.
const uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF;

// Every test gets a sprite "hero" with three animations: 0 "idle", 1 "walk" and 2 "back". Its
// image is 32 x 16, a red 16-pixel cell on the left and a blue one on the right.
class ModelTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
        // The sprite files go below the temporary directory, which is also the working directory
        // during the test; TearDown returns to the saved one before dir is destroyed.
        ASSERT_EQ(0, chdir(dir.path().c_str()));
        // Key frames at 0, 1 and 2 seconds of a 3 second animation, with boxes 0 to 2 and event
        // ids 10 to 12, so a box or event tells which key frame it came from.
        std::vector<KeySpec> walk(3);
        for (int i = 0; i < 3; ++i) {
            walk[i].time = static_cast<float>(i);
            walk[i].box0 = i;
            walk[i].eventId = 10 + i;
        }
        // Key frames at 0 and 0.5 of a 1 second animation; ids 20 and 21 cannot be confused with
        // those of walk.
        std::vector<KeySpec> back(2);
        back[0].eventId = 20;
        back[1].time = 0.5f;
        back[1].eventId = 21;
        KeySpec idle;
        idle.ox = 5;
        WriteSprite(dir.path(), "hero",
                    {AnimSpec{1, 1, "idle", {idle}}, AnimSpec{1, 3, "walk", walk}, AnimSpec{1, 1, "back", back}},
                    {{-8, -8, 8, 8}, {-16, -8, 8, 8}, {-24, -8, 8, 8}},
                    {SpriteSpec{32, 16, {{0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}}}}, 32, 16, {kRed, kBlue});
        GLTextureManager::sCreate();
        AnimatedModel2DRender::sCreate();
        AnimatedSpriteDataManager::sCreate();
        RenderStateStack::initialize();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, and before GLTest::TearDown destroys the pool,
        // where anything still allocated counts as a leak.
        RenderStateStack::destory();
        AnimatedSpriteDataManager::sDestroy();
        AnimatedModel2DRender::sDestroy();
        GLTextureManager::sDestroy();
        EXPECT_EQ(0, chdir(saved));
        GLTest::TearDown();
    }
    static AnimatedSpriteDataManager& store() { return AnimatedSpriteDataManager::sInstance(); }
    char saved[4096];
};

TEST_F(ModelTest, StartingTheRunningAnimationNeedsForce)
{
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    // Loading alone starts nothing, so the current animation is -1 until startAnimation.
    EXPECT_EQ(-1, m.getCurrentAnimationID());
    EXPECT_EQ(1, m.startAnimation(1, 0));
    EXPECT_TRUE(m.isPlaying());
    m.update(1.5f, false);
    // Without force the running animation is left alone and stays at 1.5 seconds; with force,
    // below, it starts again from 0.
    EXPECT_EQ(0, m.startAnimation(1, 0));
    EXPECT_FLOAT_EQ(1.5f, m.controller()->mTrack.time);
    EXPECT_EQ(1, m.startAnimation(1, 1));
    EXPECT_EQ(0.0f, m.controller()->mTrack.time);
    // hero has animations 0 to 2. An index outside them gives 0, even with force, and the
    // getActionTime and switchToAction calls below treat 9 the same way.
    EXPECT_EQ(0, m.startAnimation(7, 1));
    EXPECT_EQ(1, m.startAnimationByName("idle"));
    EXPECT_EQ(0, m.getCurrentAnimationID());
    EXPECT_EQ(3.0f, m.getActionTime(1));
    EXPECT_EQ(0.0f, m.getActionTime(9));
    EXPECT_EQ(1, m.switchToAction(0));
    EXPECT_EQ(0, m.switchToAction(9));
    EXPECT_EQ(1, m.stop());
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(0, m.load("nobody", 0, 0));
}

TEST_F(ModelTest, AFlippedModelIsMirroredAroundItsOffsetPosition)
{
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    // idle is used because its key frame has an x offset of 5, which shows whether mirroring also
    // turns the offset around.
    m.startAnimation(0, 0);
    m.update(0.1f, false);
    m.position = Math3D::vec3(100, 100, 0);
    m.render(1);
    // Drawn at x + 5: the red cell covers 89..104, the blue one 105..120.
    EXPECT_EQ(kRed, PixelAt(89, 100));
    EXPECT_EQ(kRed, PixelAt(104, 92));
    EXPECT_EQ(kBlue, PixelAt(105, 107));
    EXPECT_EQ(kBlue, PixelAt(120, 100));
    EXPECT_EQ(0u, PixelAt(121, 100));
    EXPECT_EQ(0u, PixelAt(100, 108));
    Math3D::Aabb2D rect;
    // The maximum is one past the last drawn pixel: 105 - 16 = 89 and 105 + 16 = 121. Vertically
    // the 16 rows start at 100 - 8 = 92.
    ASSERT_EQ(1, m.getCurrentRenderRect(rect));
    EXPECT_EQ(89, rect.minX);
    EXPECT_EQ(121, rect.maxX);
    EXPECT_EQ(92, rect.minY);

    // Without clearing, blue pixels of the first drawing would remain at 111..120 and the check at
    // 111 would fail.
    Reset2D();
    m.changeDirection(static_cast<eDirection>(0));
    m.render(1);
    // Mirrored around x - 5 = 95: blue 79..94, red 95..110.
    EXPECT_EQ(kBlue, PixelAt(79, 100));
    EXPECT_EQ(kBlue, PixelAt(94, 100));
    EXPECT_EQ(kRed, PixelAt(95, 100));
    EXPECT_EQ(kRed, PixelAt(110, 100));
    EXPECT_EQ(0u, PixelAt(111, 100));
    ASSERT_EQ(1, m.getCurrentRenderRect(rect));
    EXPECT_EQ(79, rect.minX);
}

TEST_F(ModelTest, BlendColoursFollowTheirTimelineWithinRange)
{
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    AnimatedModel2DBlendEffectInfo info;
    // Red runs from 0 to 1, so the red value read below is directly the fraction of the way from
    // one colour to the other.
    info.from = TRealColorRGBA{0, 0, 0, 1};
    info.to = TRealColorRGBA{1, 1, 1, 1};

    info.duration = 0;
    info.period = 1;
    m.setBlendEffect(info);
    m.update(0.25f, false);
    EXPECT_FALSE(m.blendEnabled());                // a duration of 0 lasts one update

    // Steps add up. Mode 2 reaches 0.5, 1.5 and 1.75 and turns back after 1, giving 0.5, 0.5 and
    // 0.25. Mode 1 reaches 0.5, 1.25 and 1.75 and starts over after 1, giving 0.5, 0.25 and 0.75.
    const struct { int mode; float period; float steps[3]; float expected[3]; } cases[] = {
        {2, 1, {0.5f, 1.0f, 0.25f}, {0.5f, 0.5f, 0.25f}},   // forward, then back
        {0, 1, {0.5f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f}},     // overshoot is clamped
        {1, 1, {0.5f, 0.75f, 0.5f}, {0.5f, 0.25f, 0.75f}},
        {0, 0, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}},     // no period: the end value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " period " << c.period);
        info.mode = c.mode;
        info.period = c.period;
        // Longer than the steps of any case together (at most 2.5), so the effect does not end
        // while it is being measured.
        info.duration = 10;
        // Setting the effect again restarts its timeline; otherwise each case would go on from the
        // time of the one before.
        m.setBlendEffect(info);
        for (int i = 0; i < 3; ++i) {
            m.update(c.steps[i], false);
            EXPECT_NEAR(c.expected[i], m.blendColor().r, 1e-5) << "step " << i;
        }
    }
}

TEST_F(ModelTest, EffectsReplaceThePlainImageAndRestoreTheStates)
{
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    m.startAnimation(0, 0);
    m.update(0.1f, false);
    m.position = Math3D::vec3(50, 50, 0);
    ResetCounters();
    m.render(1);
    // Both cells of the sprite go out in a single glDrawElements call, the base for the counts
    // with effects below.
    EXPECT_EQ(1, Calls().drawElements);

    AnimatedModel2DBlendEffectInfo blend;
    blend.duration = 5;
    blend.period = 1;
    AnimatedModel2DEadgeEffectInfo edge;
    edge.color = TRealColorRGBA{1, 1, 0, 1};
    edge.width = 2;
    edge.pulsePeriod = 1;
    AnimatedModel2DTrailEffectInfo trail;
    trail.span = 1;
    m.setBlendEffect(blend);
    m.setEadgeEffect(edge);
    m.setTrailEffect(trail);
    m.update(0.5f, false);
    EXPECT_NEAR(0.5f, m.edgePulse(), 1e-5);
    // Sets blending to a known state that differs from the OpenGL defaults, so the checks at the
    // end can tell whether render put it back.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ResetCounters();
    m.render(1);
    // The model in white after the trail (no trail frame is stored yet), the glow pass and the
    // model in white, the blend.
    EXPECT_EQ(4, Calls().drawElements);
    // Cleared so that the second render is counted alone. Nothing is updated in between: the extra
    // call comes from the frame the first render stored.
    ResetCounters();
    m.render(1);
    EXPECT_EQ(5, Calls().drawElements);              // now the trail pass draws the stored frame
    GLint mode = 0, src = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_MODULATE, mode);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(ModelTest, CollisionBoxAlignmentKeepsTheLeftEdge)
{
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    m.startAnimation(1, 0);
    m.update(0.5f, false);
    m.alignFlags = 1;
    Math3D::Aabb2D box;
    // At key frame 0 the box is -8..8, which sets the left edge that must hold when the key frame
    // changes.
    m.getCurrentLocalCollisionBox(box);
    EXPECT_EQ(-8, box.minX);
    EXPECT_EQ(8, box.maxX);
    m.update(1.0f, false);                           // key frame 1: the box widens to the left
    Math3D::Aabb2D raw;
    // The unaligned box shows the file's own left edge, -16, whatever alignFlags says.
    m.getCurrentLocalBoxNoAlign(raw, eKeyFrameBox_0);
    EXPECT_EQ(-16, raw.minX);
    EXPECT_EQ(16, raw.extraX);
    // Box 1 spans -16..8, 24 wide. Moved right by 8 to keep the left edge at -8, it ends at 16.
    EXPECT_EQ(1, m.getCurrentLocalCollisionBox(box));
    EXPECT_EQ(-8, box.minX);
    EXPECT_EQ(16, box.maxX);
    m.position = Math3D::vec3(100, 10, 0);
    // The position is added to the aligned box: 100 - 8 = 92.
    m.getCurrentCollisionBox(box);
    EXPECT_EQ(92, box.minX);
    // Asks for key frame 0 by index while key frame 1 is current, so the right edge is 8 again.
    // Key frame 9 does not exist and gives 0.
    EXPECT_EQ(1, m.getFrameBoxNoAlign(box, eImageLayer_Main, 1, 0, eKeyFrameBox_0));
    EXPECT_EQ(8, box.maxX);
    EXPECT_EQ(0, m.getFrameBoxNoAlign(box, eImageLayer_Main, 1, 9, eKeyFrameBox_0));
    m.reset(1);
    EXPECT_EQ(0, m.alignFlags);
}

TEST_F(ModelTest, ModelsTakeAndGiveBackOneReferenceEach)
{
    AnimatedModel2D a, b;
    ASSERT_EQ(1, a.load("hero", 0, 0));
    const unsigned h = store().getHandle("hero");
    ASSERT_EQ(1, b.loadFromID(h, 0, 0));
    // One reference for each model; looking up the handle or the data adds none.
    EXPECT_EQ(2, store().getSpriteData(h)->getRefCount());
    ASSERT_EQ(1, a.load("hero", 0, 0));              // a second load gives the first back
    EXPECT_EQ(2, store().getSpriteData(h)->getRefCount());
    a.release();
    EXPECT_EQ(1, store().getSpriteData(h)->getRefCount());
    b.release();
    // The last release drops the sprite from the store, so the old handle finds nothing and
    // loading from it returns 0.
    EXPECT_EQ(nullptr, store().getSpriteData(h));
    EXPECT_EQ(0, b.loadFromID(h, 0, 0));
    b.release();                                     // nothing held: nothing given back
}

TEST_F(ModelTest, BackwardPlayAfterASwitchStaysInsideTheNewAnimation)
{
    // Keeps the event ids reported with code 3 and ignores other codes. It is declared before the
    // model, so it outlives the model that was given its address.
    struct Recorder : AnimationPlaybackEventHandler {
        void onPlaybackEvent(int code, AnimationTrack* t) override
        {
            if (code == 3)
                ids.push_back(t->eventId);
        }
        std::vector<int> ids;
    } rec;
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    m.setAnimationPlaybackEventHandler(&rec);
    m.startAnimation(1, 0);
    m.update(1.5f, false);                           // walk: key frames 0 and 1
    EXPECT_EQ((std::vector<int>{10, 11}), rec.ids);
    // Emptied so that an event of walk arriving after the switch would show up in the second
    // comparison.
    rec.ids.clear();
    m.startAnimation(2, 0);
    AnimationTrack track;
    // The whole track is read, changed in one field and written back, so everything but the speed
    // stays as startAnimation left it.
    m.controller()->GetTrackDesc(&track);
    track.speed = -1;
    m.controller()->SetTrackDesc(&track);
    m.update(0.25f, false);                          // wraps back to 0.75: key frame 0
    EXPECT_EQ((std::vector<int>{21, 20}), rec.ids);
}

TEST_F(ModelTest, TheLightModelDrawsItsKeyFrame)
{
    AnimatedModel2DLit lit;
    ASSERT_EQ(1, lit.load("hero"));
    EXPECT_EQ(0, lit.render(eImageLayer_Main, -1, 0));   // no key frame yet
    EXPECT_EQ(1, lit.startAnimation(0, 0));
    EXPECT_EQ(0, lit.getCurrentAnimationID());
    lit.update(0.1f);
    lit.position = Math3D::vec3(40, 40, 0);
    lit.render(eImageLayer_Main, -1, -1);
    // The key frame's offset puts the centre at 40 + 5 = 45: red starts 16 pixels to the left, at
    // 29, and blue starts at 45.
    EXPECT_EQ(kRed, PixelAt(45 - 16, 40));
    EXPECT_EQ(kBlue, PixelAt(45, 40));
    // Cleared so that the blue pixel checked next can only come from the second render.
    Reset2D();
    lit.render(eImageLayer_Main, 0, 0);                   // that key frame's offsets
    EXPECT_EQ(kBlue, PixelAt(45, 40));
    EXPECT_EQ(1, lit.reset());
}

using ModelDeathTest = ModelTest;

// GoogleTest runs suites whose names end in DeathTest before the others. The model is loaded but
// no animation is started, so there is no host animation set to take a box from. The stop happens
// in a child process, and the parent still tears down normally.
TEST_F(ModelDeathTest, BoxesWithoutAHostAnimationSetStop)
{
    AnimatedModel2D m;
    ASSERT_EQ(1, m.load("hero", 0, 0));
    Math3D::Aabb2D box;
    EXPECT_STOPS(m.getCurrentLocalBoxNoAlign(box, eKeyFrameBox_0),
                 "Assertion failed: mHostAnimationSet != NULL");
}

} // namespace
