/*
 * Fills the product table that the renderer's fade reads; run it before the first fade.
 */
#include "Canvas/QZ/ColorBlendTable.h"

unsigned char gColorBlendTable[65536];

void InitColorBlendTable()
{
    // The division truncates: 200 * 128 / 255 gives 100, stored at index 51328.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            gColorBlendTable[i * 256 + j] = static_cast<unsigned char>(i * j / 255);
}
