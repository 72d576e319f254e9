#include "RenderSystem/RenderStateStack.h"

void RenderStateStack::initialize() {}

void RenderStateStack::destory() {}
