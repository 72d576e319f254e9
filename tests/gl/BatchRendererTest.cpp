// The sprite batch renderer on a real context: batches per texture, one draw call each, the
// pixels they draw, and the limits that stop the plug-in.
#include "GLTest.h"

#include "RenderSystem/AnimatedModel2DRender.h"
#include "RenderSystem/TextureManager.h"

#include <climits>
#include <limits>

namespace {

using namespace gltest;

// A quad at (x, y) of size w x h with the whole texture, corners clockwise from top-left.
void Quad(float x, float y, float w, float h, const unsigned char* rgba = nullptr)
{
    // Both arrays list x, y pairs in the same corner order; changing one alone would turn or
    // mirror the texture on the quad.
    const float xy[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    const float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_TRUE(AnimatedModel2DRender::sInstance().addQuad(xy, st, rgba));
}

// Creates the texture manager before the renderer and destroys them in reverse order. The counters
// are cleared last, so GL calls made during set-up do not count towards a test's expectations.
class BatchRendererTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        GLTextureManager::sCreate();
        AnimatedModel2DRender::sCreate();
        ResetCounters();
    }
    void TearDown() override
    {
        AnimatedModel2DRender::sDestroy();
        GLTextureManager::sDestroy();
        GLTest::TearDown();
    }
    // A 1 x 1 texture of one colour (R, G, B).
    unsigned Texture(const char* name, uint8_t r, uint8_t g, uint8_t b)
    {
        // Three bytes make one pixel at the 24 bits passed below.
        unsigned char rgb[3] = {r, g, b};
        unsigned id = 0;
        EXPECT_NE(nullptr, gxGetTextureManager().LoadTexture(rgb, 1, 1, 24, name, &id));
        return id;
    }
    AnimatedModel2DRender& render() { return AnimatedModel2DRender::sInstance(); }
};

TEST_F(BatchRendererTest, AnUntexturedPassDrawsOneBatch)
{
    EXPECT_EQ(1, render().begin(0, 0));
    Quad(10, 20, 30, 40);
    render().end();
    EXPECT_EQ(1, Calls().drawElements);
    // A quad is drawn as two triangles, hence 6 indices.
    EXPECT_EQ(6, Calls().indicesDrawn);
    EXPECT_EQ(0, Calls().bindTexture);
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(10, 20));
    // The last pixel inside is (10 + 30 - 1, 20 + 40 - 1) = (39, 59); the two checks after it read
    // just past the right and the bottom edge.
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(39, 59));
    EXPECT_EQ(0x00000000u, PixelAt(40, 20));
    EXPECT_EQ(0x00000000u, PixelAt(10, 60));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(BatchRendererTest, AlternatingTexturesGiveOneDrawCallPerTexture)
{
    const unsigned red = Texture("red", 255, 0, 0), blue = Texture("blue", 0, 0, 255);
    // Cleared again after the textures are made, so boundTextures holds only the binds of the
    // pass.
    ResetCounters();
    render().begin(0, 1);
    for (int i = 0; i < 6; ++i) {
        render().swapTexture(i % 2 ? blue : red);
        Quad(10.0f * i, 0, 10, 10);
    }
    EXPECT_EQ(2, render().usedBatchCount());
    // Red has quads 0, 2 and 4, so its batch holds 3 x 4 = 12 vertices. Both batches together draw
    // 6 x 6 = 36 indices, in the order in which the textures were first used.
    EXPECT_EQ(12, render().batch(0).VertexCount());
    render().end();
    EXPECT_EQ(2, Calls().drawElements);
    EXPECT_EQ(36, Calls().indicesDrawn);
    EXPECT_EQ((std::vector<unsigned>{red, blue}), Calls().boundTextures);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i % 2 ? 0x0000FFFFu : 0xFF0000FFu, PixelAt(10 * i + 5, 5)) << i;
    // The last quad covers columns 50 to 59, so column 65 must still be empty.
    EXPECT_EQ(0u, PixelAt(65, 5));
}

TEST_F(BatchRendererTest, EmptyPassesDrawNothingAndANestedBeginJoinsThePass)
{
    render().begin(0, 1);
    render().end();
    EXPECT_EQ(0, Calls().drawElements);

    const unsigned green = Texture("green", 0, 255, 0);
    EXPECT_EQ(1, render().begin(1, 1));
    // A begin inside an open pass returns 0 and its arguments have no effect. One end is enough to
    // close the pass, as the inPass check below shows.
    EXPECT_EQ(0, render().begin(0, 0));          // joins: colours and textures stay
    render().swapTexture(green);
    const unsigned char half[4] = {255, 255, 255, 128};
    Quad(0, 0, 4, 4, half);
    Quad(4, 0, 4, 4);                            // no colour given: white
    render().end();
    EXPECT_FALSE(render().inPass());
    EXPECT_EQ(1, Calls().drawElements);
    // Pixels read as RGBA: the green texel times white keeps its colour, and alpha 128 appears as
    // 0x80.
    EXPECT_EQ(0x00FF0080u, PixelAt(1, 1));       // blending is off: the colour's alpha is kept
    EXPECT_EQ(0x00FF00FFu, PixelAt(5, 1));
}

TEST_F(BatchRendererTest, QuadsOutsideAPassAreRefused)
{
    const float xy[8] = {0, 0, 8, 0, 8, 8, 0, 8};
    const float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // The refusal also prints a message, which is caught here so that it can be checked.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(render().addQuad(xy, st));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("refused"));
    render().begin(0, 0);
    Quad(20, 0, 8, 8);
    render().end();
    EXPECT_EQ(6, Calls().indicesDrawn);          // only the quad of the pass
    EXPECT_EQ(0u, PixelAt(2, 2));
}

// Places beyond what 16.16 fixed point holds clamp to its ends instead of overflowing; NaN is 0.
TEST_F(BatchRendererTest, PlacesBeyondTheFixedPointRangeSaturate)
{
    EXPECT_EQ(1, render().begin(0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float xy[8] = {40000.0f, -40000.0f, 1e30f, -1e30f, 1.5f, -0.25f, nan, 32767.0f};
    const float st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_TRUE(render().addQuad(xy, st));
    // A value is multiplied by 65536: 1.5 gives 98304 and -0.25 gives -16384. 40000 is past the
    // largest whole part, 32767, and clamps to INT_MAX, whereas 32767 itself still fits.
    const int expected[8] = {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 98304, -16384, 0, 32767 << 16};
    // Read while the pass is still open, when the current batch holds the quad just added.
    const int* positions = render().batch(render().currentBatch()).positions;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], positions[i]) << i;
    render().end();
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(BatchRendererTest, ABatchTakesFifteenHundredQuads)
{
    render().begin(0, 0);
    // One pixel per quad, 320 to a row: quad 1499 lands at x = 1499 % 320 = 219, y = 1499 / 320 =
    // 4. The batch then holds 6000 vertices and 9000 indices.
    for (int i = 0; i < 1500; ++i)
        Quad(static_cast<float>(i % 320), static_cast<float>(i / 320), 1, 1);
    render().end();
    EXPECT_EQ(1, Calls().drawElements);
    EXPECT_EQ(9000, Calls().indicesDrawn);
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(219, 4));     // quad 1499
    EXPECT_EQ(0u, PixelAt(220, 4));
}

using BatchRendererDeathTest = BatchRendererTest;

// The alias gives the suite a name ending in DeathTest, and GoogleTest runs such suites ahead of
// the others.
TEST_F(BatchRendererDeathTest, LimitsStopThePluginBeforeAnythingIsOverwritten)
{
    // The first 1500 quads fit, as the test above shows; the 1501st trips the assertion.
    EXPECT_STOPS(
        {
            render().begin(0, 0);
            for (int i = 0; i < 1501; ++i)
                Quad(0, 0, 1, 1);
        },
        "Assertion failed: numVertex<=MAX_VERTEX_NUM");
    // Each new texture id takes a batch of its own even without a quad, so swapping alone reaches
    // the limit.
    EXPECT_STOPS(
        {
            render().begin(0, 1);
            for (unsigned id = 1; id <= 11; ++id)
                render().swapTexture(id);
        },
        "eleventh texture");
    EXPECT_STOPS(
        {
            render().begin(0, 1);
            render().swapTexture(0);
        },
        "Assertion failed: texID\n");
    // Ten textures are fine.
    render().begin(0, 1);
    // These ids need no loaded textures, since empty batches are not drawn.
    for (unsigned id = 1; id <= 10; ++id)
        render().swapTexture(id);
    EXPECT_EQ(10, render().usedBatchCount());
    render().end();
    EXPECT_EQ(0, Calls().drawElements);          // no batch holds a quad
}

} // namespace
