// Saves the OpenGL ES states that the 2-D effects change (texture-environment mode, blending
// and its factors, 2-D texturing) at construction and puts them back at destruction. Beside
// it, one process-wide colour list: when it holds a colour, the destructor also sets the
// current colour from its first element.
#pragma once

// A circular doubly linked list of colours (R, G, B, A in 0 to 1) with a pool head node.
struct RenderStateColorNode {
    RenderStateColorNode* prev;
    RenderStateColorNode* next;
    float color[4];
};

class RenderStateColorList {
public:
    bool Empty() const { return mHead.next == &mHead; }
    const float* Front() const { return mHead.next->color; }
    // Appends a colour (a pool block); false when the pool has no room.
    bool PushBack(float r, float g, float b, float a);
    // Frees every element.
    void Clear();

private:
    friend class RenderStateStack;
    RenderStateColorNode mHead;
};

class RenderStateStack {
public:
    RenderStateStack();
    ~RenderStateStack();

    // The colour list; without one (before initialize, after destory) a fatal assertion.
    static RenderStateColorList* GetColorContainer();
    // Creates the colour list; a second call is a fatal assertion.
    static void initialize();
    static void destory();   // spelled so by its callers

private:
    RenderStateStack(const RenderStateStack&) = delete;
    RenderStateStack& operator=(const RenderStateStack&) = delete;

    int mTexEnvMode;
    bool mBlend;
    int mBlendDst;
    int mBlendSrc;
    bool mTexture2D;

    static RenderStateColorList* mpStack;
};
