// The bitmap-font manager of the OpenGL path (minimal form; fonts come with the font system).
#pragma once
#include "Base/singleton.h"

class XFontManager : public Singleton<XFontManager, Tag_Singleton_Manual> {
public:
    XFontManager();
    ~XFontManager();
    // 0 on success.
    int initialize();
};
