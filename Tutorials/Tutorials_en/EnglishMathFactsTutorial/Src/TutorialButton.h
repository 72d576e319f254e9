// A touch button of the tutorial: a rectangle with y counted from the bottom edge of the screen.
#pragma once
#include "SystemTypes.h"

struct CTutorialButton {
    Tovrel::Ondra::S32 x;
    Tovrel::Ondra::S32 y;
    Tovrel::Ondra::S32 width;
    Tovrel::Ondra::S32 height;

    // Strictly inside on all four sides: the border pixels are outside.
    bool hitTest(int px, int py) const
    {
        return px > x && px < x + width && py > y && py < y + height;
    }
};
