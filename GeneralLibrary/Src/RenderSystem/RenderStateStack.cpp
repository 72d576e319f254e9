/*
 * Captures a few OpenGL ES states when a RenderStateStack is built and writes them back when it is
 * destroyed, so code in between can change them. All instances share the one colour list in
 * mpStack. The destructor fetches it through GetColorContainer, which aborts when there is none,
 * so initialize has to succeed before an instance dies and destory has to wait for the last one.
 */
#include "RenderSystem/RenderStateStack.h"

#include "Base/MemPool.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kPath = "GeneralLibrary/Src/RenderSystem/RenderStateStack";

[[noreturn]] void Stop(const char* text)
{
    printf("Assertion failed: %s\n", text);
    fflush(stdout);
    abort();
}

} // namespace

RenderStateColorList* RenderStateStack::mpStack = nullptr;

bool RenderStateColorList::PushBack(float r, float g, float b, float a)
{
    void* block = MemPoolMalloc(sizeof(RenderStateColorNode), kPath, __LINE__);
    if (!block)
        return false;
    RenderStateColorNode* node = static_cast<RenderStateColorNode*>(block);
    node->color[0] = r;
    node->color[1] = g;
    node->color[2] = b;
    node->color[3] = a;
    node->next = &mHead;
    node->prev = mHead.prev;
    // mHead.prev still names the old last node here, or the head itself in an empty list, so this
    // line also sets mHead.next for a first element.
    mHead.prev->next = node;
    mHead.prev = node;
    return true;
}

void RenderStateColorList::Clear()
{
    RenderStateColorNode* node = mHead.next;
    while (node != &mHead) {
        // Read before the free, since the links go with the block.
        RenderStateColorNode* next = node->next;
        MemPoolFree(node, kPath, __LINE__);
        node = next;
    }
    mHead.next = mHead.prev = &mHead;
}

RenderStateStack::RenderStateStack() : mTexEnvMode(0), mBlend(false), mBlendDst(0), mBlendSrc(0)
{
    GLfixed mode = 0;
    glGetTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    mTexEnvMode = mode;
    mBlend = glIsEnabled(GL_BLEND) == GL_TRUE;
    if (mBlend) {
        glGetIntegerv(GL_BLEND_DST, &mBlendDst);
        glGetIntegerv(GL_BLEND_SRC, &mBlendSrc);
    }
    mTexture2D = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
}

RenderStateStack::~RenderStateStack()
{
    glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mTexEnvMode);
    RenderStateColorList* colors = GetColorContainer();
    if (!colors->Empty()) {
        const float* c = colors->Front();
        // OpenGL ES fixed point is 16.16, so 0.5 becomes 32768.
        glColor4x(static_cast<GLfixed>(c[0] * 65536.0f), static_cast<GLfixed>(c[1] * 65536.0f),
                  static_cast<GLfixed>(c[2] * 65536.0f), static_cast<GLfixed>(c[3] * 65536.0f));
    }
    if (mBlend) {
        glEnable(GL_BLEND);
        glBlendFunc(static_cast<GLenum>(mBlendSrc), static_cast<GLenum>(mBlendDst));
    } else {
        glDisable(GL_BLEND);
    }
    if (mTexture2D)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

RenderStateColorList* RenderStateStack::GetColorContainer()
{
    if (!mpStack)
        Stop("mpStack");
    return mpStack;
}

void RenderStateStack::initialize()
{
    if (mpStack != nullptr)
        Stop("mpStack==NULL");
    void* block = MemPoolMalloc(sizeof(RenderStateColorList), kPath, __LINE__);
    if (!block) {
        printf("Assertion failed: %s\n", "mpStack");
        return;
    }
    mpStack = static_cast<RenderStateColorList*>(block);
    // No constructor runs on the pool block; Empty, PushBack and Clear rely on an empty list being
    // a head linked to itself.
    mpStack->mHead.next = mpStack->mHead.prev = &mpStack->mHead;
}

void RenderStateStack::destory()
{
    if (!mpStack)
        return;
    mpStack->Clear();
    MemPoolFree(mpStack, kPath, __LINE__);
    mpStack = nullptr;
}
