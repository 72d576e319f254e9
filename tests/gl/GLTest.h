// Shared pieces of the OpenGL tests: the process's EGL context (a test fails, never skips,
// when it cannot be made), a fresh memory pool per test, counters of the library's draw calls
// and texture binds, and reading pixels back from the pbuffer.
#pragma once
#include "Base/MemPool.h"
#include "Devsim.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

struct OndraOpenGLConfig;

// A statement that stops the plug-in, with its standard output (where the assertion texts go)
// matched as well.
#define EXPECT_STOPS(statement, regex) \
    EXPECT_DEATH(                       \
        {                               \
            fflush(stdout);             \
            dup2(2, 1);                 \
            statement;                  \
        },                              \
        regex)

namespace gltest {

// The process's configuration (made on first use); null when EGL could not be brought up.
OndraOpenGLConfig* Context();

// Calls the library made since the last ResetCounters.
struct Counters {
    int drawElements = 0;
    int indicesDrawn = 0;       // sum of the counts of glDrawElements
    int bindTexture = 0;
    std::vector<unsigned> boundTextures;   // ids of glBindTexture in order
};
Counters& Calls();
void ResetCounters();

// The projection the library's 2-D drawing assumes: x to the right, y = 0 at the top, pixels
// of the 320 x 240 pbuffer; blending and texturing off, the colour buffer cleared.
void Reset2D(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0);
// Reads an area of the pbuffer as R, G, B, A rows from the top.
std::vector<uint8_t> ReadArea(int x, int y, int w, int h);
// One pixel (x, y from the top) as 0xRRGGBBAA.
uint32_t PixelAt(int x, int y);
// Draws a texture unblended and unfiltered at (0, 0) in its own size and reads it back:
// OpenGL ES 1.1 cannot read a texture otherwise.
std::vector<uint8_t> ReadTexture(unsigned glId, int w, int h);

// A test with the context current and a fresh 2 MiB pool, whose leaks stop the program at
// teardown.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TempDir dir;
};

// Writes a file; false on failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Little-endian appenders for building files.
void PutU8(std::vector<uint8_t>& out, unsigned v);
void PutU16(std::vector<uint8_t>& out, unsigned v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutF32(std::vector<uint8_t>& out, float v);
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width);

} // namespace gltest
