// The two-component point of the library's maths types, as the UI toolkit uses it for page
// points (scaled points of a page, touch points converted to page coordinates).
#pragma once

namespace Math3D {

struct vec2 {
    float x;
    float y;

    vec2() : x(0.0f), y(0.0f) {}
    vec2(float px, float py) : x(px), y(py) {}
};

} // namespace Math3D
