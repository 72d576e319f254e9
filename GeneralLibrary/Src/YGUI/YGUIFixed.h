// 20.12 fixed point of the UI toolkit: 4096 is 1.0. Positions, scales, opacities and times of
// pages, controls and animations are kept in it so the frame's arithmetic stays integral.
#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

namespace YGUIFixed {

const int ONE = 4096;

// Narrows a 64-bit intermediate to int, saturating, so values from page files cannot wrap.
inline int Saturate(int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// A real truncated toward zero to a 64-bit integer, saturating (and 0 for not a number).
inline int64_t Truncate(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 9.2e18)
        return INT64_MAX;
    if (v <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

// The product of two 20.12 values (or of a 20.12 value and an integer), rounded:
// (a x b + 2048) >> 12 with a 64-bit intermediate and an arithmetic shift.
inline int64_t Mul64(int64_t a, int64_t b)
{
    return (a * b + 2048) >> 12;
}

inline int Mul(int64_t a, int64_t b)
{
    return Saturate(Mul64(a, b));
}

// A real number from a page file in 20.12: multiplied by 4096 in single precision, then
// rounded half away from zero by adding or subtracting 0.5 and truncating.
inline int FromReal(float value)
{
    float scaled = value * 4096.0f;
    float rounded = scaled > 0.0f ? scaled + 0.5f : scaled - 0.5f;
    if (!(rounded == rounded))   // not a number
        return 0;
    if (rounded >= 2147483647.0f)
        return INT_MAX;
    if (rounded <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(rounded);
}

// A frame time in seconds as 20.12 ticks: the product in single precision, the rounding
// (half away from zero) in double, then truncated.
inline int TicksFromSeconds(float seconds)
{
    float product = seconds * 4096.0f;
    double rounded = std::round(static_cast<double>(product));
    if (!(rounded == rounded))
        return 0;
    if (rounded >= 2147483647.0)
        return INT_MAX;
    if (rounded <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(rounded);
}

} // namespace YGUIFixed
