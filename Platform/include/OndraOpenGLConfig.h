// OpenGL configuration: an EGL display and surface with an OpenGL ES 1.1 context.
// On the host it is a 320 x 240 pbuffer on Mesa's surfaceless platform.
#pragma once
#include <EGL/egl.h>
#include "DisplayMPI.h"

struct OndraOpenGLConfig {
    EGLDisplay eglDisplay;
    EGLSurface eglSurface;
    EGLContext eglContext;
    Tovrel::Ondra::tDisplayHandle hndlDisplay;
};

// Brings up EGL and makes the context current; null when EGL is unavailable. The display
// handle is a 320 x 240 ARGB plane of its own, never registered.
OndraOpenGLConfig* CreateOndraOpenGLConfig();
// Releases the context, the surface and the plane (the EGL display stays initialised).
void DestroyOndraOpenGLConfig(OndraOpenGLConfig* config);

// The configuration the simulator made for the running plug-in in its OpenGL mode (null
// otherwise); a plug-in hands it to its binding with SetOndraOpenGLConfig.
OndraOpenGLConfig* GetHostOpenGLConfig();
void SetHostOpenGLConfig(OndraOpenGLConfig* config);
