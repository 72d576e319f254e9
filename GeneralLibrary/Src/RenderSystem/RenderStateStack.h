// The render-state stack of the OpenGL path (minimal form; the states come with the renderer).
#pragma once

class RenderStateStack {
public:
    static void initialize();
    static void destory();   // spelled so by its callers
};
