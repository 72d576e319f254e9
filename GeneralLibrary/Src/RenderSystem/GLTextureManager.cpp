/*
 * Empty out-of-line constructor and destructor of the texture cache singleton.
 */
#include "RenderSystem/GLTextureManager.h"

GLTextureManager::GLTextureManager() {}

GLTextureManager::~GLTextureManager() {}
