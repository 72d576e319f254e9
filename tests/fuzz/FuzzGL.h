// The OpenGL ES 1.1 context of the drawing targets (EGL on Mesa's surfaceless platform), made
// once per process before the first input's pool scope. Without one the process stops with a
// message: these targets draw what they read.
#pragma once
#include "../support/GLQuad.h"

#include <OndraOpenGLConfig.h>

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void NeedGLContext()
{
    // Mesa's software rasteriser draws in this thread: its worker threads only wait for each
    // other on the few pixels these targets draw, on a machine others share.
    static int threads = setenv("LP_NUM_THREADS", "0", 0);
    (void)threads;
    static OndraOpenGLConfig* config = CreateOndraOpenGLConfig();
    if (!config) {
        std::fprintf(stderr, "no OpenGL ES 1.1 context through EGL's surfaceless platform\n");
        std::abort();
    }
}

// The 2-D projection the library's drawing assumes (y = 0 at the top of the 320 x 240 pbuffer),
// the colour buffer cleared. Only a 32 x 32 corner is rasterised: everything the library hands
// to OpenGL is taken and transformed as before, but glyphs and quads of a damaged file (up to
// 255 pixels a side, drawn many times) fill few pixels.
inline void Reset2D()
{
    glDisable(GL_SCISSOR_TEST);
    glquad::Project2D();
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 208, 32, 32);
    glEnable(GL_SCISSOR_TEST);
}

// Waits for the drawing to be done, so that a fault in what was handed to OpenGL shows at this
// input.
inline void FinishDrawing()
{
    glFinish();
}

} // namespace fuzz
