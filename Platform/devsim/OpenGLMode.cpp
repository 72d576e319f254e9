/*
 * Sets up the OpenGL ES context of a run and turns its contents into the screen's RGBA picture.
 * StartOpenGLMode hands the configuration to the host, and ComposeScreen later looks for it there.
 * Without it, or without a context current on the calling thread, ComposeScreen leaves the whole
 * picture to the host's compositor.
 */
#include "OpenGLMode.h"

#include "HostControl.h"
#include "OndraOpenGLConfig.h"

#include <GLES/gl.h>

#include <cstring>

namespace devsim {

bool StartOpenGLMode()
{
    OndraOpenGLConfig* config = CreateOndraOpenGLConfig();
    if (!config)
        return false;
    SetHostOpenGLConfig(config);
    return true;
}

void ComposeScreen(std::vector<uint8_t>& rgba, bool opengl)
{
    if (!opengl || !GetHostOpenGLConfig() || eglGetCurrentContext() == EGL_NO_CONTEXT) {
        host::CompositeScreen(rgba);
        return;
    }
    const int w = host::kScreenWidth, h = host::kScreenHeight;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // The pbuffer's first row is the bottom of the screen; the projection puts y = 0 at the top.
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        memcpy(&rgba[y * row], &bottomUp[(h - 1 - y) * row], row);
    // Whatever alpha drawing left in the pbuffer is made opaque before the planes go over it.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    host::CompositePlanesOver(rgba);
}

} // namespace devsim
