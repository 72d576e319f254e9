// Files and surfaces the video service must refuse cleanly, handles it must not accept, and a
// clip cut off in its data, which plays as far as it goes.
#include "VideoTestUtil.h"

#include <sys/resource.h>

#include <algorithm>

using namespace Tovrel::Ondra;
using namespace videotest;

namespace {

class BadFileTest : public VideoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadFileTest, IsRefusedByEveryEntryPoint)
{
    const std::string path = *GetParam() ? Fixture(GetParam()) : std::string();
    std::vector<uint8_t> before(surf.buffer, surf.buffer + surf.pitch * surf.height);
    EXPECT_EQ(video.StartVideo(path), kInvalidVideoHndl);
    EXPECT_EQ(video.StartVideo(path, path, &surf, false, nullptr), kInvalidVideoHndl);
    EXPECT_EQ(video.GetVideoLength(path, 300), 0u);
    EXPECT_EQ(host::OpenVideoCount(), 0);
    EXPECT_TRUE(host::AudioEvents().empty());
    EXPECT_EQ(std::vector<uint8_t>(surf.buffer, surf.buffer + surf.pitch * surf.height), before);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadFileTest,
                         ::testing::Values("empty.avi", "not_a_video.avi", "truncated_in_header.avi",
                                           "sound_only.wav", "missing.avi", ""));

// A file whose damaged header announces a huge picture is refused before a decoder allocates
// for it: the process's peak memory hardly moves.
TEST_F(VideoTest, AHugeAnnouncedPictureIsRefusedWithoutAllocatingIt)
{
    const std::string path = std::string(PROJECT_ROOT) + "/tests/fixtures/media/huge_mjpeg_header.avi";
    struct rusage before = {}, after = {};
    getrusage(RUSAGE_SELF, &before);
    // No picture decodes, so no start; the length is read from the file without decoding.
    EXPECT_EQ(video.StartVideo(path, path, &surf, false, nullptr), kInvalidVideoHndl);
    video.GetVideoLength(path, 300);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes";
    EXPECT_EQ(host::OpenVideoCount(), 0);
}

// What the viewer does with a failed start: every call on the invalid handle answers "no".
TEST_F(VideoTest, UnknownHandlesAreAnsweredWithoutEffect)
{
    tVideoHndl handles[] = {kInvalidVideoHndl, reinterpret_cast<tVideoHndl>(uintptr_t(987654))};
    for (tVideoHndl h : handles) {
        tVideoTime t = {5, 5};
        tVideoInfo info = {1, 1, 1};
        EXPECT_FALSE(video.IsVideoPlaying(h));
        EXPECT_FALSE(video.IsVideoPaused(h));
        EXPECT_FALSE(video.PauseVideo(h));
        EXPECT_FALSE(video.ResumeVideo(h));
        EXPECT_FALSE(video.StopVideo(h));
        EXPECT_FALSE(video.SeekVideoFrame(h, &t, true));
        EXPECT_FALSE(video.GetVideoTime(h, &t));
        EXPECT_EQ(t.frame, 0);
        EXPECT_EQ(t.time, 0);
        EXPECT_FALSE(video.GetVideoInfo(h, &info));
        EXPECT_EQ(info.fps, 0);
    }
}

TEST_F(VideoTest, SurfacesThatCannotTakeAPictureAreRefused)
{
    const std::string path = Fixture("colours_pcm.avi");
    std::vector<uint8_t> buffer(640 * 240, 3);
    const tVideoSurf good = {320, 240, 640, buffer.data(), kPixelFormatYUV420};
    struct Case {
        const char* what;
        tVideoSurf surf;
    };
    tVideoSurf argb = good, noBuffer = good, narrowPitch = good, tiny = good;
    argb.format = kPixelFormatARGB8888;
    noBuffer.buffer = nullptr;
    narrowPitch.pitch = 479;   // no room for the chroma beside 320 bytes of luma
    tiny.width = 1;
    const Case cases[] = {{"ARGB", argb}, {"no buffer", noBuffer}, {"narrow pitch", narrowPitch},
                          {"one pixel wide", tiny}};
    for (const Case& c : cases) {
        tVideoSurf s = c.surf;
        EXPECT_EQ(video.StartVideo(path, path, &s, false, nullptr), kInvalidVideoHndl) << c.what;
    }
    EXPECT_EQ(video.StartVideo(path, path, nullptr, false, nullptr), kInvalidVideoHndl);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 3; }));
    EXPECT_TRUE(host::AudioEvents().empty());
    // The smallest pitch that holds the chroma is enough.
    tVideoSurf tight = good;
    tight.pitch = 480;
    tVideoHndl h = video.StartVideo(path, path, &tight, false, nullptr);
    EXPECT_NE(h, kInvalidVideoHndl);
    EXPECT_TRUE(std::all_of(buffer.begin() + 480 * 240, buffer.end(), [](uint8_t b) { return b == 3; }))
        << "written past pitch x height";
    EXPECT_TRUE(video.StopVideo(h));
}

// The clip cut off in its data still lists 14 frames (1.4 s), but the 14th is cut short: it
// plays the 13 whole ones and ends after them, with as much sound as survived.
TEST_F(VideoTest, AClipCutOffInItsDataPlaysAsFarAsItGoes)
{
    const std::string path = Fixture("truncated_in_data.avi");
    tVideoHndl h = video.StartVideo(path, path, &surf, false, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    EXPECT_TRUE(Near(160, 120, StudioYuv(1, 0, 0)));
    host::AdvanceClock(1200);
    EXPECT_TRUE(Near(160, 120, StudioYuv(0, 1, 0)));
    tVideoTime far = {25, 0};
    EXPECT_TRUE(video.SeekVideoFrame(h, &far, true));   // clamped to the last frame there is
    tVideoTime t = {0, 0};
    EXPECT_TRUE(video.GetVideoTime(h, &t));
    EXPECT_EQ(t.frame, 13);
    host::AdvanceClock(5000);
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_TRUE(video.GetVideoTime(h, &t));
    EXPECT_EQ(t.time, 1300);
    EXPECT_TRUE(Near(160, 120, StudioYuv(0, 1, 0)));
    EXPECT_TRUE(video.StopVideo(h));
    for (const host::AudioEvent& e : host::AudioEvents())
        EXPECT_TRUE(e.kind == "start" || e.kind == "end" || e.kind == "stop") << e.kind;
}

// Damaged pictures are skipped: the one before stays up, the rest plays, sound and all.
TEST_F(VideoTest, DamagedPicturesAreSkipped)
{
    const std::string path = Fixture("damaged_frames.avi");
    tVideoHndl h = video.StartVideo(path, path, &surf, false, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    struct Step {
        uint32_t atMs;
        Yuv colour;
    };
    const Step steps[] = {{550, StudioYuv(1, 0, 0)}, {1550, StudioYuv(0, 1, 0)},
                          {2550, StudioYuv(0, 0, 1)}, {2999, StudioYuv(0, 0, 1)}};
    uint32_t at = 0;
    for (const Step& s : steps) {
        host::AdvanceClock(s.atMs - at);
        at = s.atMs;
        EXPECT_TRUE(Near(160, 120, s.colour)) << "at " << s.atMs << " ms";
        EXPECT_TRUE(video.IsVideoPlaying(h));
    }
    tVideoTime damaged = {15, 0};
    EXPECT_TRUE(video.SeekVideoFrame(h, &damaged, true));
    EXPECT_TRUE(Near(160, 120, StudioYuv(0, 1, 0)));
    host::AdvanceClock(1499);
    EXPECT_TRUE(video.IsVideoPlaying(h));
    host::AdvanceClock(1);
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_TRUE(Near(160, 120, StudioYuv(0, 0, 1)));
    EXPECT_TRUE(video.StopVideo(h));
    // The seek at 2999 ms moved the sound back to 1.5 s with the picture.
    EXPECT_EQ(Timeline(EventsOf(path)), (std::vector<std::string>{"0 start", "4499 end"}));
}

// An audio file that cannot be read leaves the video playing without sound.
TEST_F(VideoTest, AnUnreadableAudioFilePlaysTheVideoSilently)
{
    const std::string path = Fixture("ramp_adpcm.avi");
    tVideoHndl h = video.StartVideo(path, Fixture("not_a_video.avi"), &surf, false, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    host::AdvanceClock(3000);
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_TRUE(host::AudioEvents().empty());
    EXPECT_TRUE(video.StopVideo(h));
}

} // namespace
