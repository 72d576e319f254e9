/*
 * Counts the OpenGL draws and texture binds made during a test, and gives tests a known 2-D state,
 * pixel readback and byte builders for files. By the linker's --wrap naming, calls to the two
 * wrapped functions enter at __wrap_, add to the single Counters object behind Calls() and go on
 * to __real_. SetUp needs the context first and clears the counters last, so its own GL work is
 * not counted. PixelAt and ReadTexture both read through ReadArea.
 */
#include "GLTest.h"
#include "GLQuad.h"

#include <OndraOpenGLConfig.h>

#include <cstdio>
#include <cstring>

extern "C" {
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glBindTexture(GLenum target, GLuint texture);

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    gltest::Calls().drawElements++;
    gltest::Calls().indicesDrawn += count;
    __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    gltest::Calls().bindTexture++;
    gltest::Calls().boundTextures.push_back(texture);
    __real_glBindTexture(target, texture);
}
}

namespace gltest {

OndraOpenGLConfig* Context()
{
    // The result is kept even when it is null, so a failed creation is not tried again by later
    // tests.
    static OndraOpenGLConfig* config = CreateOndraOpenGLConfig();
    return config;
}

Counters& Calls()
{
    static Counters counters;
    return counters;
}

void ResetCounters()
{
    Calls() = Counters();
}

void Reset2D(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    glquad::Project2D();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
    // Scales 0..255 to 16.16 fixed point: 255 gives exactly 0x10000 (1.0), 128 gives 32896.
    glClearColorx(r * 0x10000 / 255, g * 0x10000 / 255, b * 0x10000 / 255, a * 0x10000 / 255);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> ReadArea(int x, int y, int w, int h)
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom: the top row (y = 0, h = 1) is read at 239. The loop
    // below then reverses the row order.
    glReadPixels(x, 240 - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    for (int row = 0; row < h; ++row)
        memcpy(&rows[static_cast<size_t>(row) * w * 4],
               &bottomUp[static_cast<size_t>(h - 1 - row) * w * 4], static_cast<size_t>(w) * 4);
    return rows;
}

uint32_t PixelAt(int x, int y)
{
    std::vector<uint8_t> p = ReadArea(x, y, 1, 1);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::vector<uint8_t> ReadTexture(unsigned glId, int w, int h)
{
    Reset2D();
    glEnable(GL_TEXTURE_2D);
    // Binds past the wrapper, so a readback adds nothing to bindTexture or boundTextures.
    __real_glBindTexture(GL_TEXTURE_2D, glId);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glquad::DrawBoundTexture(w, h);
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    return ReadArea(0, 0, w, h);
}

void GLTest::SetUp()
{
    ASSERT_NE(Context(), nullptr) << "no OpenGL ES 1.1 context through EGL's surfaceless platform";
    MemPoolCreate(0x200000);
    Reset2D();
    ResetCounters();
}

void GLTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when no pool was made.
    if (Context())
        MemPoolDestroy();
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it also reports errors in
    // flushing buffered bytes.
    return fclose(f) == 0 && ok;
}

void PutU8(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
}

void PutU16(std::vector<uint8_t>& out, unsigned v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v);
    PutU16(out, v >> 16);
}

void PutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutU32(out, bits);
}

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    // Longer text is cut at width, and text of exactly width bytes gets no terminating zero.
    for (size_t i = 0; i < width; ++i)
        PutU8(out, i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

} // namespace gltest
