/*
 * Gathers quads in memory between begin and end, one batch per texture, and draws each filled
 * batch with a single indexed call. begin rewinds the batches, swapTexture selects the one that
 * following addQuad calls append to, and end uploads and draws them through GL buffers shared by
 * all batches. Drawing follows the order in which textures first appeared in the pass, not the
 * order of the quads. Construction, destruction and end issue GL calls, so they need a current
 * context.
 */
#include "RenderSystem/AnimatedModel2DRender.h"

#include "Base/MemPool.h"

#include <GLES/gl.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kPath = "GeneralLibrary/Src/RenderSystem/AnimatedModel2D";
// Two 4-byte fixed-point values per vertex; the size serves positions and texture coordinates
// alike.
const int kPositionBytes = AnimatedModel2DRender::MAX_VERTEX_NUM * 2 * 4;
const int kColorBytes = AnimatedModel2DRender::MAX_VERTEX_NUM * 4;
const int kQuads = AnimatedModel2DRender::MAX_VERTEX_NUM / 4;
const int kIndexBytes = kQuads * 6 * 2;

[[noreturn]] void Stop(const char* text)
{
    // abort need not flush stdio buffers, so the text is flushed first or it could be lost.
    printf("Assertion failed: %s\n", text);
    fflush(stdout);
    abort();
}

// 16.16 fixed point, saturated: a place or coordinate beyond what the format holds (a sprite
// file's offsets can put one there) clamps to the format's ends, NaN gives 0.
int Fixed(float v)
{
    const float f = v * 65536.0f;
    // NaN is the only value unequal to itself. This and the range checks must precede the cast,
    // which is undefined for values an int can't hold.
    if (f != f) return 0;
    // The bound is 2^31 because a float can't hold INT_MAX exactly. An input of 0.5 gives 32768,
    // while 32768.0 reaches the bound and clamps.
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

// Null data reserves storage without filling it. The target is left unbound afterwards.
unsigned MakeBuffer(unsigned target, int bytes, const void* data, unsigned usage)
{
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(target, id);
    glBufferData(target, bytes, data, usage);
    glBindBuffer(target, 0);
    return id;
}

} // namespace

AnimatedModel2DRender::AnimatedModel2DRender()
    : mInPass(0), mUsedBatchCount(0), mCurrentBatch(0), mColors(0), mTextures(1)
{
    mPositionBuffer = MakeBuffer(GL_ARRAY_BUFFER, kPositionBytes, nullptr, GL_DYNAMIC_DRAW);
    mTexCoordBuffer = MakeBuffer(GL_ARRAY_BUFFER, kPositionBytes, nullptr, GL_DYNAMIC_DRAW);
    unsigned short* indices =
        reinterpret_cast<unsigned short*>(MemPoolMalloc(kIndexBytes, kPath, __LINE__));
    if (indices) {
        for (int q = 0; q < kQuads; ++q) {
            // Quad 1 gets 4, 5, 6 and 6, 7, 4: two triangles sharing the diagonal 4-6, so callers
            // must pass corners in order around the outline.
            const unsigned short b = static_cast<unsigned short>(4 * q);
            const unsigned short quad[6] = {b, static_cast<unsigned short>(b + 1),
                                            static_cast<unsigned short>(b + 2),
                                            static_cast<unsigned short>(b + 2),
                                            static_cast<unsigned short>(b + 3), b};
            memcpy(indices + 6 * q, quad, sizeof(quad));
        }
    }
    mIndexBuffer = MakeBuffer(GL_ELEMENT_ARRAY_BUFFER, kIndexBytes, indices, GL_STATIC_DRAW);
    // glBufferData has copied the indices, so the memory copy is no longer needed.
    if (indices)
        MemPoolFree(indices, kPath, __LINE__);
    mColorBuffer = MakeBuffer(GL_ARRAY_BUFFER, kColorBytes, nullptr, GL_DYNAMIC_DRAW);
    for (BatchBuffer& b : mBatches) {
        memset(&b, 0, sizeof(b));
        b.positions = reinterpret_cast<int*>(MemPoolMalloc(kPositionBytes, kPath, __LINE__));
        b.texCoords = reinterpret_cast<int*>(MemPoolMalloc(kPositionBytes, kPath, __LINE__));
        b.colors = reinterpret_cast<unsigned char*>(MemPoolMalloc(kColorBytes, kPath, __LINE__));
        b.positionCursor = b.positions;
        b.texCoordCursor = b.texCoords;
        b.colorCursor = b.colors;
    }
}

AnimatedModel2DRender::~AnimatedModel2DRender()
{
    const unsigned buffers[] = {mPositionBuffer, mTexCoordBuffer, mIndexBuffer, mColorBuffer};
    for (unsigned id : buffers)
        if (id)
            glDeleteBuffers(1, &id);
    for (BatchBuffer& b : mBatches) {
        if (b.positions)
            MemPoolFree(b.positions, kPath, __LINE__);
        if (b.texCoords)
            MemPoolFree(b.texCoords, kPath, __LINE__);
        if (b.colors)
            MemPoolFree(b.colors, kPath, __LINE__);
    }
}

// Returns 0 and leaves the open pass untouched if end has not been called yet.
int AnimatedModel2DRender::begin(int colours, int textures)
{
    if (mInPass)
        return 0;
    for (BatchBuffer& b : mBatches) {
        b.positionCursor = b.positions;
        b.texCoordCursor = b.texCoords;
        b.colorCursor = b.colors;
        b.texID = 0;
        b.used = 0;
    }
    mUsedBatchCount = 0;
    mCurrentBatch = 0;
    mInPass = 1;
    mColors = colours;
    mTextures = textures;
    // A pass without textures needs no swapTexture, so batch 0 counts as used from the start;
    // otherwise end would return before drawing.
    if (textures == 0)
        mUsedBatchCount = 1;
    return 1;
}

// Textures A, B, A select batches 0, 1, 0, so the later A quads join the first ones and are drawn
// before B. Call it after begin, which clears the selection.
int AnimatedModel2DRender::swapTexture(unsigned glId)
{
    if (glId == 0)
        Stop("texID");
    if (mUsedBatchCount == 0) {
        mBatches[0].texID = glId;
        mBatches[0].used = 1;
        mCurrentBatch = 0;
        mUsedBatchCount = 1;
        return 1;
    }
    if (mBatches[mCurrentBatch].texID == glId)
        return 1;
    for (int i = 0; i < mUsedBatchCount; ++i) {
        if (mBatches[i].used && mBatches[i].texID == glId) {
            mCurrentBatch = i;
            return 1;
        }
    }
    // Ten batches: an eleventh texture would write past them.
    if (mUsedBatchCount >= MAX_TEXTURE_SWAP)
        Stop("usedBatchCount <= MAX_TEXTURE_SWAP && \"reach max texture swap buffer!! need "
             "expends the buffer! \" (an eleventh texture in one pass)");
    mCurrentBatch = mUsedBatchCount;
    mBatches[mCurrentBatch].texID = glId;
    mBatches[mCurrentBatch].used = 1;
    ++mUsedBatchCount;
    return 1;
}

// Takes four x,y pairs, four s,t pairs and one optional colour. In a textured pass swapTexture
// must come first, since end draws nothing while no batch is in use.
bool AnimatedModel2DRender::addQuad(const float xy[8], const float st[8], const unsigned char* rgba)
{
    if (!mInPass) {
        printf("[AnimatedModel2DRender] a quad outside a begin/end pass is refused\n");
        return false;
    }
    BatchBuffer& b = mBatches[mCurrentBatch];
    // Checked before writing, because the cursors below advance without any bounds test.
    if (b.VertexCount() + 4 > MAX_VERTEX_NUM)
        Stop("numVertex<=MAX_VERTEX_NUM (more than 6000 vertices for one texture in a pass)");
    for (int i = 0; i < 8; ++i) {
        *b.positionCursor++ = Fixed(xy[i]);
        *b.texCoordCursor++ = Fixed(st[i]);
    }
    if (mColors) {
        static const unsigned char kWhite[4] = {255, 255, 255, 255};
        // One colour is repeated for all four corners; null means opaque white.
        const unsigned char* c = rgba ? rgba : kWhite;
        for (int i = 0; i < 4; ++i) {
            memcpy(b.colorCursor, c, 4);
            b.colorCursor += 4;
        }
    }
    return true;
}

void AnimatedModel2DRender::end()
{
    // Closed before the early return, so that begin works again after an empty pass too.
    mInPass = 0;
    if (mUsedBatchCount == 0)
        return;
    glDisableClientState(GL_NORMAL_ARRAY);
    if (mColors)
        glEnableClientState(GL_COLOR_ARRAY);
    else
        glDisableClientState(GL_COLOR_ARRAY);
    if (mTextures) {
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // Bound once for all batches: each uploads its vertices from offset 0, so the same indices fit
    // every one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    for (int i = 0; i < mUsedBatchCount; ++i) {
        BatchBuffer& b = mBatches[i];
        const int n = b.VertexCount();
        if (n > MAX_VERTEX_NUM)
            Stop("numVertex<=MAX_VERTEX_NUM");
        // A texture may have been selected without any quad following it.
        if (n < 4)
            continue;
        if (mTextures)
            glBindTexture(GL_TEXTURE_2D, b.texID);
        glBindBuffer(GL_ARRAY_BUFFER, mPositionBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, n * 8, b.positions);
        // The pointer call records the buffer bound at that moment, and null is an offset into it,
        // so each bind must come before its pointer call.
        glVertexPointer(2, GL_FIXED, 0, nullptr);
        if (mTextures) {
            glBindBuffer(GL_ARRAY_BUFFER, mTexCoordBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, n * 8, b.texCoords);
            glTexCoordPointer(2, GL_FIXED, 0, nullptr);
        }
        if (mColors) {
            glBindBuffer(GL_ARRAY_BUFFER, mColorBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, n * 4, b.colors);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
        }
        // Eight vertices make two quads, hence 12 indices.
        glDrawElements(GL_TRIANGLES, (n / 4) * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // With a buffer still bound, later pointer calls using client memory would have their
    // addresses read as offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    mUsedBatchCount = 0;
}
