/*
 * Construction and destruction run no code of their own; initialize always returns 0.
 */
#include "RenderSystem/XFontManager.h"

XFontManager::XFontManager() {}

XFontManager::~XFontManager() {}

int XFontManager::initialize() { return 0; }
