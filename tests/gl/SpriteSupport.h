// Builders of animated-sprite files for the sprite and model tests.
#pragma once
#include "GLTest.h"

#include <string>
#include <vector>

namespace gltest {

struct KeySpec {
    int sprite = 0, ox = 0, oy = 0;
    float time = 0;
    int box0 = 0;
    int eventId = 0;
    uint32_t eventValue = 0;
};

struct AnimSpec {
    int mode = 1;
    float duration = 1;
    std::string name;
    std::vector<KeySpec> keys;
};

struct CellSpec {
    int page, u, v, column, row;
};

struct SpriteSpec {
    int width, height;
    std::vector<CellSpec> cells;
};

std::vector<uint8_t> AnimFile(const std::vector<AnimSpec>& animations,
                              const std::vector<std::vector<int>>& boxes,
                              const std::string& layer = "main");
std::vector<uint8_t> TalFile(const std::vector<SpriteSpec>& sprites);

// Writes res/AnimatedSprites/<name>/ under root: the ".anim", the ".tal" of layer "main" and
// page 0 as a TGA of w x h pixels made of 16 x 16 cells coloured in turn from `colors`
// (0xRRGGBBAA, row by row).
void WriteSprite(const std::string& root, const std::string& name,
                 const std::vector<AnimSpec>& animations, const std::vector<std::vector<int>>& boxes,
                 const std::vector<SpriteSpec>& sprites, int pageW, int pageH,
                 const std::vector<uint32_t>& colors);

} // namespace gltest
