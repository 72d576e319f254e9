// OpenGL ES 1.1 on the host: EGL on Mesa's surfaceless platform with a 320 x 240 pbuffer,
// so the OpenGL path runs headless.
#include "OndraOpenGLConfig.h"
#include "HostControl.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace {

// Builds and tears down a headless OpenGL ES context with its off-screen surface and display
// handle. CreateOndraOpenGLConfig goes from display to config, surface and context, makes the
// context current on the calling thread, and undoes its steps if one fails.
// DestroyOndraOpenGLConfig releases them but keeps the display. The accessors at the end only
// share one pointer and take no part in its lifetime.
bool HasExtension(const char* list, const char* name)
{
    if (!list) return false;
    size_t n = strlen(name);
    // Accepts whole names only. Looking for "EGL_a" in "EGL_ab EGL_a", the first hit is followed
    // by 'b' and refused, the second ends the list and counts.
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
    return false;
}

EGLDisplay SurfacelessDisplay()
{
    // Without a display this asks for the client extensions. The result may be null, which
    // HasExtension takes as not found.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace

OndraOpenGLConfig* CreateOndraOpenGLConfig()
{
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglInitialize(display, nullptr, nullptr)) return nullptr;

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the test of count. The API is bound first
    // because eglCreateContext makes a context for the API bound to the thread.
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        eglTerminate(display);
        return nullptr;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, host::kScreenWidth, EGL_HEIGHT, host::kScreenHeight,
                                     EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    // Without a surface no context is tried, so the single test below covers both failures.
    EGLContext context = surface == EGL_NO_SURFACE
                             ? EGL_NO_CONTEXT
                             : eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) {
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglTerminate(display);
        return nullptr;
    }

    OndraOpenGLConfig* c = new OndraOpenGLConfig;
    c->eglDisplay = display;
    c->eglSurface = surface;
    c->eglContext = context;
    // The OpenGL layer's display handle: a plane of its own, never registered.
    Tovrel::Ondra::CDisplayMPI displayMPI;
    // The height goes before the width here, unlike in the surface attributes.
    c->hndlDisplay = displayMPI.CreateHandle(host::kScreenHeight, host::kScreenWidth,
                                             Tovrel::Ondra::kPixelFormatARGB8888);
    return c;
}

void DestroyOndraOpenGLConfig(OndraOpenGLConfig* config)
{
    if (!config) return;
    // Unbound first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(config->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(config->eglDisplay, config->eglContext);
    eglDestroySurface(config->eglDisplay, config->eglSurface);
    // Drops the thread's EGL state, including the bound API, which the next creation binds again.
    eglReleaseThread();
    // The display stays initialised: EGL displays are process-wide, the next configuration
    // gets the same one, and terminating it would unload the driver with its allocations.
    if (config->hndlDisplay) {
        Tovrel::Ondra::CDisplayMPI displayMPI;
        displayMPI.DestroyHandle(config->hndlDisplay, true);
    }
    delete config;
}

namespace {
// Not owned here: setting another pointer does not destroy the old configuration, and destroying a
// configuration does not clear this one.
OndraOpenGLConfig* gHostConfig = nullptr;
}

OndraOpenGLConfig* GetHostOpenGLConfig() { return gHostConfig; }

void SetHostOpenGLConfig(OndraOpenGLConfig* config) { gHostConfig = config; }
