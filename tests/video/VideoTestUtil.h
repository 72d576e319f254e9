// Shared set-up of the video service tests: a clean host clock, audio and video service, a
// 320 x 240 YUV plane from the display service, and readers of its pixels.
#pragma once
#include "AudioHost.h"
#include "HostControl.h"
#include "VideoHost.h"

#include <DisplayMPI.h>
#include <VideoMPI.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace videotest {

// Gives each test built on VideoTest a fresh plane and compares what lands on it with expected
// colours. SetUp resets the host, registers the plane and copies its layout into surf, which the
// pixel readers index directly. Near sets those readings against a Yuv, and ShowsRampFrame runs
// Near over nine points. EventsOf and Timeline reduce the host's audio log to short strings for
// one path.
inline std::string Fixture(const std::string& name)
{
    return std::string(PROJECT_ROOT) + "/tests/fixtures/video/" + name;
}

// Studio-range YUV of a colour (BT.601), as the plane should hold it.
struct Yuv {
    int y, u, v;
};
// Adding 0.5 makes the cast to int round to the nearest, as no component falls below 16. Pure red
// gives 16 + 65.481 + 0.5, cut to 81, with u 90 and v 240.
inline Yuv StudioYuv(double r, double g, double b)   // components 0..1
{
    return Yuv{int(16 + 65.481 * r + 128.553 * g + 24.966 * b + 0.5),
               int(128 - 37.797 * r - 74.203 * g + 112.0 * b + 0.5),
               int(128 + 112.0 * r - 93.786 * g - 18.214 * b + 0.5)};
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::ResetClock();
        host::ResetVideo();
        host::ResetAudio();
        plane = display.CreateHandle(240, 320, Tovrel::Ondra::kPixelFormatYUV420);
        // A fatal failure here leaves surf.buffer null, and gtest then skips the test body that
        // would read it.
        ASSERT_NE(plane, Tovrel::Ondra::kInvalidDisplayHandle);
        display.Register(plane, 0, 0, 2);
        surf.width = display.GetWidth(plane);
        surf.height = display.GetHeight(plane);
        surf.pitch = display.GetPitch(plane);
        surf.buffer = display.GetBuffer(plane);
        surf.format = display.GetPixelFormat(plane);
    }
    void TearDown() override
    {
        EXPECT_EQ(host::OpenVideoCount(), 0) << "a test left a video open";
        host::ResetVideo();
        display.UnRegister(plane);
        display.DestroyHandle(plane, true);
        host::SetOutputDir("");
    }

    int Y(int x, int y) const { return surf.buffer[y * surf.pitch + x]; }
    // Chroma lies to the right of the luma in the same rows, U in the upper half and V in the
    // lower, one byte for 2 x 2 pixels. Pixel (100, 50) has U in row 25 and V in row 145, both at
    // byte 370.
    int U(int x, int y) const { return surf.buffer[(y / 2) * surf.pitch + surf.width + x / 2]; }
    int V(int x, int y) const
    {
        return surf.buffer[(surf.height / 2 + y / 2) * surf.pitch + surf.width + x / 2];
    }
    ::testing::AssertionResult Near(int x, int y, const Yuv& want, int tolerance = 6) const
    {
        Yuv got{Y(x, y), U(x, y), V(x, y)};
        if (std::abs(got.y - want.y) <= tolerance && std::abs(got.u - want.u) <= tolerance &&
            std::abs(got.v - want.v) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") YUV " << got.y << ", " << got.u << ", " << got.v
               << " instead of " << want.y << ", " << want.u << ", " << want.v;
    }
    // Whether the whole plane shows ramp frame n (luma 20 + 7 n, neutral chroma).
    ::testing::AssertionResult ShowsRampFrame(int n) const
    {
        // Frame 3 wants luma 41. The tolerance of 2 is under half the step of 7, so a neighbouring
        // frame cannot pass.
        const Yuv want{20 + 7 * n, 128, 128};
        for (int y : {0, 119, 239})
            for (int x : {0, 160, 319}) {
                ::testing::AssertionResult r = Near(x, y, want, 2);
                if (!r)
                    return r << " (frame " << n << ")";
            }
        return ::testing::AssertionSuccess();
    }

    Tovrel::Ondra::CDisplayMPI display;
    Tovrel::Ondra::tDisplayHandle plane = Tovrel::Ondra::kInvalidDisplayHandle;
    Tovrel::Ondra::tVideoSurf surf = {};
    Tovrel::Ondra::CVideoMPI video;
};

inline std::vector<host::AudioEvent> EventsOf(const std::string& path)
{
    // Copies, in the log's order.
    std::vector<host::AudioEvent> out;
    for (const host::AudioEvent& e : host::AudioEvents())
        if (e.path == path)
            out.push_back(e);
    return out;
}

// "ms kind" for each event, for compact comparisons.
inline std::vector<std::string> Timeline(const std::vector<host::AudioEvent>& events)
{
    std::vector<std::string> out;
    for (const host::AudioEvent& e : events)
        out.push_back(std::to_string(e.ms) + " " + e.kind);
    return out;
}

} // namespace videotest
