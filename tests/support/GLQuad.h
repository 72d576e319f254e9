// Drawing pieces shared by the OpenGL tests and the drawing fuzz targets (header only: the
// fuzz targets do not link the test support library).
#pragma once
#include <GLES/gl.h>

namespace glquad {

// The projection the library's 2-D drawing assumes: x to the right, y = 0 at the top, pixels
// of the 320 x 240 pbuffer.
inline void Project2D()
{
    glViewport(0, 0, 320, 240);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthox(0, 320 << 16, 240 << 16, 0, -0x10000, 0x10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Draws the bound texture whole over the rectangle (0, 0) to (w, h).
inline void DrawBoundTexture(int w, int h)
{
    const GLfixed W = w << 16, H = h << 16, one = 0x10000;
    const GLfixed vertices[] = {0, 0, W, 0, W, H, 0, H};
    const GLfixed coords[] = {0, 0, one, 0, one, one, 0, one};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FIXED, 0, vertices);
    glTexCoordPointer(2, GL_FIXED, 0, coords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

} // namespace glquad
