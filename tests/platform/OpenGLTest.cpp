// OpenGL ES 1.1 brought up headless through EGL's surfaceless platform.
#include "OndraOpenGLConfig.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

// Creates the GL configuration, checks that its context is current on a 320x240 surface, clears
// that surface to a fixed-point colour, reads one pixel back and swaps before destroying the
// configuration; destroying null is accepted as well.
TEST(OpenGL, ContextIsCurrentAndDraws)
{
    OndraOpenGLConfig* config = CreateOndraOpenGLConfig();
    ASSERT_NE(nullptr, config) << "EGL's surfaceless platform is not available here";
    EXPECT_EQ(config->eglContext, eglGetCurrentContext());
    EXPECT_NE(nullptr, config->hndlDisplay);
    EGLint width = 0, height = 0;
    eglQuerySurface(config->eglDisplay, config->eglSurface, EGL_WIDTH, &width);
    eglQuerySurface(config->eglDisplay, config->eglSurface, EGL_HEIGHT, &height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(240, height);

    // The fixed-point entry points of the common profile work.
    glClearColorx(0x10000, 0, 0x8000, 0x10000);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte pixel[4] = {0, 0, 0, 0};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    // Fixed-point values have 16 fraction bits, so 0x8000 is 0.5, and half of 255 is 127.5, which
    // may round either way.
    EXPECT_NEAR(128, pixel[2], 1);
    EXPECT_TRUE(eglSwapBuffers(config->eglDisplay, config->eglSurface));
    DestroyOndraOpenGLConfig(config);
    DestroyOndraOpenGLConfig(nullptr);
}

} // namespace
