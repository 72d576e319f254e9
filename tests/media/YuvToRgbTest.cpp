// The host's integer YUV-to-RGB conversion (video planes on the screen, video covers): both
// ranges' black, white, grey and saturated colours, and clamping of values out of range.
#include "MediaCodec.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct YuvCase {
    int y, u, v;
    bool fullRange;
    std::array<int, 3> rgb;
};

TEST(YuvToRgb, GivesTheBt601ColoursOfBothRanges)
{
    const YuvCase cases[] = {
        {16, 128, 128, false, {0, 0, 0}},         // studio black
        {235, 128, 128, false, {255, 255, 255}},  // studio white
        {126, 128, 128, false, {128, 128, 128}},
        {0, 128, 128, false, {0, 0, 0}},          // below black clamps
        {255, 128, 128, false, {255, 255, 255}},  // above white clamps
        {81, 90, 240, false, {255, 0, 0}},        // studio red
        {0, 128, 128, true, {0, 0, 0}},           // full-range black
        {255, 128, 128, true, {255, 255, 255}},   // full-range white
        {128, 128, 128, true, {128, 128, 128}},
        {76, 85, 255, true, {254, 0, 0}},         // full-range red (JPEG's rounding)
        {29, 255, 107, true, {0, 0, 254}},        // full-range blue
        {150, 44, 21, true, {0, 255, 1}},         // full-range green
        {255, 255, 255, true, {255, 121, 255}},   // R and B clamp high
    };
    for (const YuvCase& c : cases) {
        uint8_t rgb[3];
        host::YuvToRgb(c.y, c.u, c.v, c.fullRange, rgb);
        EXPECT_EQ((std::array<int, 3>{rgb[0], rgb[1], rgb[2]}), c.rgb)
            << "Y " << c.y << " U " << c.u << " V " << c.v << (c.fullRange ? " full" : " studio");
    }
}

} // namespace
