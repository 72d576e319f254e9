// The texture cache (minimal form; the cache comes with the texture system).
#pragma once
#include "Base/singleton.h"

class GLTextureManager : public Singleton<GLTextureManager, Tag_Singleton_Manual> {
public:
    GLTextureManager();
    virtual ~GLTextureManager();
};
