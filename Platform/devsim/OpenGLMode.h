// The simulator's OpenGL mode (--opengl): an OpenGL ES 1.1 context on a 320 x 240 pbuffer,
// made in the child process before CreateApp and offered to the plug-in through
// GetHostOpenGLConfig; every shot then reads the pbuffer back under the planes.
#pragma once
#include <cstdint>
#include <vector>

namespace devsim {

// Makes the configuration current on the calling (frame) thread; false when EGL cannot.
bool StartOpenGLMode();
// The screen: with OpenGL, the pbuffer (rows turned top-down) at the bottom and the
// registered planes over it by their z-order; without, the planes over black.
void ComposeScreen(std::vector<uint8_t>& rgba, bool opengl);

} // namespace devsim
