// The sprite batch renderer: textured 2-D quads collected into up to ten batches, one per
// texture, each drawn with one indexed draw call through OpenGL ES 1.1 buffer objects.
//
// A pass runs from begin to end; a begin inside a pass joins it. Quads are appended to the
// current batch with addQuad: positions and texture coordinates as 16.16 fixed point, colours
// as bytes R, G, B, A when the pass has colours. A batch holds at most MAX_VERTEX_NUM vertices
// (1500 quads, as many as the index buffer covers) and a pass at most MAX_TEXTURE_SWAP
// textures: one more stops the plug-in with a message, as does a texture id of 0.
#pragma once
#include "Base/singleton.h"

class AnimatedModel2DRender : public Singleton<AnimatedModel2DRender, Tag_Singleton_Manual> {
public:
    enum { MAX_VERTEX_NUM = 6000, MAX_TEXTURE_SWAP = 10 };

    struct BatchBuffer {
        int* positions;              // 2 x 16.16 per vertex
        int* texCoords;              // 2 x 16.16 per vertex
        unsigned char* colors;       // R, G, B, A per vertex
        int* positionCursor;
        int* texCoordCursor;
        unsigned char* colorCursor;
        unsigned texID;
        int used;
        // Vertices written since the pass began.
        int VertexCount() const { return static_cast<int>(positionCursor - positions) / 2; }
    };

    AnimatedModel2DRender();
    ~AnimatedModel2DRender();

    // Opens a pass (1), or 0 when one is open already (nothing changes).
    int begin(int colours, int textures);
    // Makes the batch of the texture current; returns 1.
    int swapTexture(unsigned glId);
    // Draws the pass and closes it.
    void end();

    // Appends one quad to the current batch: corners in a cyclic order, xy and st as four
    // (x, y) and (s, t) pairs, rgba as 4 bytes for all four corners (null: white) and used only
    // in a pass with colours. False (nothing written, a message printed) outside a pass.
    bool addQuad(const float xy[8], const float st[8], const unsigned char* rgba = nullptr);

    bool inPass() const { return mInPass != 0; }
    int usedBatchCount() const { return mUsedBatchCount; }
    const BatchBuffer& batch(int index) const { return mBatches[index]; }
    int currentBatch() const { return mCurrentBatch; }

private:
    AnimatedModel2DRender(const AnimatedModel2DRender&) = delete;
    AnimatedModel2DRender& operator=(const AnimatedModel2DRender&) = delete;

    unsigned mPositionBuffer;
    unsigned mTexCoordBuffer;
    unsigned mIndexBuffer;
    unsigned mColorBuffer;
    int mInPass;
    int mUsedBatchCount;
    int mCurrentBatch;
    int mColors;
    int mTextures;
    BatchBuffer mBatches[MAX_TEXTURE_SWAP];
};
