// Shared pieces of the canvas tests: a fresh memory pool per test (a leak stops the test
// program at teardown), deterministic pseudo-random pictures and pixel access helpers.
#pragma once
#include "Base/MemPool.h"
#include "Canvas/QZ/ColorBlendTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemPoolCreate(0x200000);
        InitColorBlendTable();
    }
    void TearDown() override { MemPoolDestroy(); }
};

// n pseudo-random bytes from a fixed seed.
inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 11);
    }
    return out;
}

typedef std::array<uint8_t, 4> Px;

inline Px PixelAt(const uint8_t* buffer, int width, int col, int row)
{
    const uint8_t* p = buffer + (static_cast<size_t>(row) * width + col) * 4;
    return Px{{p[0], p[1], p[2], p[3]}};
}

inline void SetPixel(uint8_t* buffer, int width, int col, int row, Px v)
{
    uint8_t* p = buffer + (static_cast<size_t>(row) * width + col) * 4;
    for (int i = 0; i < 4; ++i)
        p[i] = v[i];
}

// Buffer position of the logical point (X, Y) in an orientation, for a W x H layer.
inline void Mapped(int orientation, int w, int h, int X, int Y, int* col, int* row)
{
    switch (orientation) {
    case 1: *col = w - 1 - Y; *row = X; break;
    case 2: *col = w - 1 - X; *row = h - 1 - Y; break;
    case 3: *col = Y; *row = h - 1 - X; break;
    default: *col = X; *row = Y; break;
    }
}

inline uint8_t T(unsigned i, unsigned j) { return gColorBlendTable[i * 256 + j]; }
