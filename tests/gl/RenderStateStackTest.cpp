// The render-state stack restores texture environment, blending and texturing, and the colour
// of its list's first element, on a real OpenGL ES 1.1 context.
#include "GLTest.h"

#include "RenderSystem/RenderStateStack.h"

namespace {

using namespace gltest;

// Each test runs with an initialized stack. It is destroyed before GLTest::TearDown, because its
// elements come from the pool that is destroyed there.
class RenderStateStackTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        RenderStateStack::initialize();
    }
    void TearDown() override
    {
        RenderStateStack::destory();
        GLTest::TearDown();
    }
    // The value starts at 0, so a query that fails gives 0 rather than an undefined number.
    static GLint Int(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }
    static GLint EnvMode()
    {
        GLint v = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
        return v;
    }
    static std::vector<float> CurrentColor()
    {
        std::vector<float> c(4);
        glGetFloatv(GL_CURRENT_COLOR, c.data());
        return c;
    }
};

TEST_F(RenderStateStackTest, RestoresWhatTheEffectChanged)
{
    // Each row is a state to come back to, covering blending off and on, texturing off and on, and
    // three environment modes.
    const struct { bool blend; bool texture; GLenum env; } before[] = {
        {false, false, GL_MODULATE}, {true, true, GL_REPLACE}, {true, false, GL_DECAL}};
    for (const auto& b : before) {
        SCOPED_TRACE(testing::Message() << "blend " << b.blend << " texture " << b.texture);
        if (b.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        b.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, b.env);
        {
            // The constructor records the state and the destructor restores it at the closing
            // brace, so the checks must come after that brace.
            RenderStateStack saved;
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            // Texturing is always turned to the opposite, and GL_ADD is in no row, so a restore
            // that did nothing would fail in each case.
            b.texture ? glDisable(GL_TEXTURE_2D) : glEnable(GL_TEXTURE_2D);
            glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        }
        EXPECT_EQ(b.blend, glIsEnabled(GL_BLEND) == GL_TRUE);
        // The blend factors are compared only where blending was on before.
        if (b.blend) {
            EXPECT_EQ(GL_SRC_ALPHA, Int(GL_BLEND_SRC));
            EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, Int(GL_BLEND_DST));
        }
        EXPECT_EQ(b.texture, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE);
        EXPECT_EQ(static_cast<GLint>(b.env), EnvMode());
    }
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(RenderStateStackTest, TheColourListSetsTheColourOnlyWhenItHoldsOne)
{
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    { RenderStateStack saved; glColor4f(1, 0, 0, 1); }
    // With an empty list the colour is not restored: red stays, not the colour set before the
    // scope.
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), CurrentColor());

    RenderStateColorList* colors = RenderStateStack::GetColorContainer();
    EXPECT_TRUE(colors->Empty());
    ASSERT_TRUE(colors->PushBack(0.5f, 0.25f, 0.0f, 1.0f));
    // placeholder
    ASSERT_TRUE(colors->PushBack(1, 1, 1, 1));
    { RenderStateStack saved; glColor4f(0, 1, 0, 1); }
    // The first element wins over the white second one and over the green set inside the scope.
    // These fractions are exact in binary, so comparing floats for equality works.
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.0f, 1.0f}), CurrentColor());
    // destory frees the elements (the pool's leak check at teardown shows it).
}

using RenderStateStackDeathTest = GLTest;

// Built on GLTest itself, so no stack exists at the start and the first two statements stop. Each
// stopping statement runs in a child process; the parent's stack changes only through the plain
// initialize and destory calls.
TEST_F(RenderStateStackDeathTest, SecondInitializeAndMissingListStop)
{
    EXPECT_STOPS(RenderStateStack::GetColorContainer(), "Assertion failed: mpStack\n");
    EXPECT_STOPS({ RenderStateStack saved; }, "Assertion failed: mpStack\n");
    RenderStateStack::initialize();
    EXPECT_STOPS(RenderStateStack::initialize(), "Assertion failed: mpStack==NULL\n");
    RenderStateStack::destory();
    RenderStateStack::destory();   // a second destory finds nothing
}

} // namespace
