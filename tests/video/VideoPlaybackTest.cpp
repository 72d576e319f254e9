// The host video service on the virtual clock: which picture is on the plane when, the playing
// position through pauses and seeks, the end of playback, looping, information and lengths.
#include "VideoTestUtil.h"

using namespace Tovrel::Ondra;
using namespace videotest;

namespace {

const Yuv kRed = StudioYuv(1, 0, 0);
const Yuv kLime = StudioYuv(0, 1, 0);
const Yuv kBlue = StudioYuv(0, 0, 1);

class PlaybackTest : public VideoTest {
protected:
    tVideoHndl Play(const std::string& name, bool loop = false)
    {
        std::string path = Fixture(name);
        tVideoHndl h = video.StartVideo(path, path, &surf, loop, nullptr);
        EXPECT_NE(h, kInvalidVideoHndl) << name;
        return h;
    }
    tVideoTime Time(tVideoHndl h)
    {
        tVideoTime t = {-1, -1};
        EXPECT_TRUE(video.GetVideoTime(h, &t));
        return t;
    }
};

// The colour clip shows one second each of red, lime and blue; the whole 4:3 plane is covered.
TEST_F(PlaybackTest, ShowsThePictureDueAtTheClockTime)
{
    struct Step {
        uint32_t atMs;
        Yuv colour;
    };
    const Step steps[] = {{0, kRed}, {999, kRed}, {1000, kLime}, {1999, kLime}, {2000, kBlue}, {2999, kBlue}};
    host::AdvanceClock(123);   // playback counts from the start, not from clock 0
    tVideoHndl h = Play("colours_pcm.avi");
    uint32_t at = 0;
    for (const Step& s : steps) {
        host::AdvanceClock(s.atMs - at);
        at = s.atMs;
        for (int y : {0, 120, 239})
            for (int x : {0, 160, 319})
                EXPECT_TRUE(Near(x, y, s.colour)) << "at " << s.atMs << " ms";
        tVideoTime t = Time(h);
        EXPECT_EQ(t.time, s.atMs);
        EXPECT_EQ(t.frame, s.atMs / 100);
    }
    EXPECT_TRUE(video.StopVideo(h));
}

// Frame-exact: every frame of the ramp clip has its own grey, shown for exactly 100 ms.
TEST_F(PlaybackTest, EachFrameIsShownFromItsOwnTimeOn)
{
    tVideoHndl h = Play("ramp_adpcm.avi");
    EXPECT_TRUE(ShowsRampFrame(0));
    const uint32_t times[] = {1, 99, 100, 101, 199, 200, 555, 1234, 2899, 2900, 2999};
    uint32_t at = 0;
    for (uint32_t ms : times) {
        host::AdvanceClock(ms - at);
        at = ms;
        EXPECT_TRUE(ShowsRampFrame(int(ms / 100))) << "at " << ms << " ms";
    }
    EXPECT_TRUE(video.StopVideo(h));
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndStillCountsAsPlaying)
{
    tVideoHndl h = Play("ramp_adpcm.avi");
    host::AdvanceClock(550);
    EXPECT_TRUE(video.PauseVideo(h));
    EXPECT_TRUE(video.PauseVideo(h));   // pausing again changes nothing
    host::AdvanceClock(5000);           // far past the video's end
    EXPECT_TRUE(video.IsVideoPlaying(h));
    EXPECT_TRUE(video.IsVideoPaused(h));
    EXPECT_EQ(Time(h).time, 550);
    EXPECT_EQ(Time(h).frame, 5);
    EXPECT_TRUE(ShowsRampFrame(5));

    EXPECT_TRUE(video.ResumeVideo(h));
    EXPECT_TRUE(video.ResumeVideo(h));  // resuming a playing video changes nothing
    EXPECT_FALSE(video.IsVideoPaused(h));
    host::AdvanceClock(300);
    EXPECT_EQ(Time(h).time, 850);
    EXPECT_TRUE(ShowsRampFrame(8));
    host::AdvanceClock(2149);
    EXPECT_TRUE(video.IsVideoPlaying(h));
    host::AdvanceClock(1);
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_TRUE(video.StopVideo(h));
}

TEST_F(PlaybackTest, EndsWhenTheClockPassesItsLengthAndKeepsTheLastPicture)
{
    tVideoHndl h = Play("ramp_adpcm.avi");
    host::AdvanceClock(10000);   // one long move, cut into hook steps by the clock
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_FALSE(video.IsVideoPaused(h));
    EXPECT_TRUE(ShowsRampFrame(29));
    tVideoTime t = Time(h);
    EXPECT_EQ(t.time, 3000);
    EXPECT_EQ(t.frame, 29);
    // An ended video cannot be paused, resumed or moved; its handle stays until it is stopped.
    EXPECT_FALSE(video.PauseVideo(h));
    EXPECT_FALSE(video.ResumeVideo(h));
    tVideoTime start = {0, 0};
    EXPECT_FALSE(video.SeekVideoFrame(h, &start, true));
    EXPECT_EQ(host::OpenVideoCount(), 1);
    EXPECT_TRUE(video.StopVideo(h));
    EXPECT_FALSE(video.StopVideo(h));
    EXPECT_FALSE(video.GetVideoTime(h, &t));
    EXPECT_EQ(host::OpenVideoCount(), 0);
}

struct SeekCase {
    int64_t frame;      // asked for
    int64_t shown;      // the frame that lands
};

class SeekTest : public PlaybackTest, public ::testing::WithParamInterface<std::tuple<SeekCase, bool>> {};

// Seeks land on the frame's start and show it at once, playing or paused; frames outside the
// video are clamped to the first and the last.
TEST_P(SeekTest, LandsOnTheClampedFrame)
{
    const SeekCase c = std::get<0>(GetParam());
    const bool paused = std::get<1>(GetParam());
    tVideoHndl h = Play("ramp_adpcm.avi");
    host::AdvanceClock(1450);
    if (paused) {
        ASSERT_TRUE(video.PauseVideo(h));
    }
    // The viewer's call: the frame and time 0, exact.
    ASSERT_TRUE(video.SeekVideoFrame(h, {c.frame, 0}, 1));
    EXPECT_TRUE(ShowsRampFrame(int(c.shown)));
    tVideoTime t = Time(h);
    EXPECT_EQ(t.frame, c.shown);
    EXPECT_EQ(t.time, c.shown * 100);
    EXPECT_TRUE(video.IsVideoPlaying(h));
    EXPECT_EQ(video.IsVideoPaused(h), paused);

    // From there it plays on normally; a seek to the last frame ends one frame later.
    if (paused) {
        ASSERT_TRUE(video.ResumeVideo(h));
    }
    host::AdvanceClock(99);
    EXPECT_TRUE(ShowsRampFrame(int(c.shown)));
    EXPECT_TRUE(video.IsVideoPlaying(h));
    host::AdvanceClock(1);
    EXPECT_EQ(video.IsVideoPlaying(h), c.shown < 29);
    if (c.shown < 29) {
        EXPECT_TRUE(ShowsRampFrame(int(c.shown) + 1));
    }
    EXPECT_TRUE(video.StopVideo(h));
}

INSTANTIATE_TEST_SUITE_P(Frames, SeekTest,
                         ::testing::Combine(::testing::Values(SeekCase{-5, 0}, SeekCase{0, 0}, SeekCase{3, 3},
                                                              SeekCase{14, 14}, SeekCase{22, 22},
                                                              SeekCase{29, 29}, SeekCase{30, 29},
                                                              SeekCase{1000000, 29}),
                                            ::testing::Bool()));

TEST_F(PlaybackTest, AnInexactSeekReportsTheKeyFrameItLandedOn)
{
    tVideoHndl h = Play("ramp_adpcm.avi");
    tVideoTime to = {17, 0};
    ASSERT_TRUE(video.SeekVideoFrame(h, &to, false));
    // Every Motion JPEG frame is a key frame.
    EXPECT_TRUE(ShowsRampFrame(17));
    EXPECT_EQ(Time(h).time, 1700);
    EXPECT_TRUE(video.StopVideo(h));
}

TEST_F(PlaybackTest, ALoopedVideoStartsAgainInsteadOfEnding)
{
    tVideoHndl h = Play("ramp_adpcm.avi", true);
    host::AdvanceClock(3050);
    EXPECT_TRUE(video.IsVideoPlaying(h));
    EXPECT_EQ(Time(h).time, 50);
    EXPECT_TRUE(ShowsRampFrame(0));
    host::AdvanceClock(3000 * 2 + 1200);
    EXPECT_EQ(Time(h).time, 1250);
    EXPECT_TRUE(ShowsRampFrame(12));
    EXPECT_TRUE(video.StopVideo(h));
}

// A wide picture is fitted to the plane's width and centred between black bars; the screen
// shows it through the display's compositing.
TEST_F(PlaybackTest, AWidePictureIsCentredBetweenBlackBars)
{
    // Something else on the plane first, to see that the bars are written.
    std::fill(surf.buffer, surf.buffer + surf.pitch * surf.height, uint8_t(200));
    tVideoHndl h = Play("wide_silent.avi");
    const Yuv black{16, 128, 128};
    const Yuv white = StudioYuv(1, 1, 1);
    for (int x : {0, 160, 319}) {
        for (int y : {0, 39, 200, 239})
            EXPECT_TRUE(Near(x, y, black, 0)) << "bar";
        for (int y : {40, 120, 199})
            EXPECT_TRUE(Near(x, y, white, 4)) << "picture";
    }
    std::vector<uint8_t> rgba;
    host::CompositeScreen(rgba);
    auto pixel = [&](int x, int y) { return &rgba[(y * 320 + x) * 4]; };
    EXPECT_LE(pixel(160, 20)[0], 2);
    EXPECT_GE(pixel(160, 120)[0], 250);
    EXPECT_GE(pixel(160, 120)[2], 250);
    EXPECT_TRUE(video.StopVideo(h));
}

// The surface is the caller's: nothing is written onto it once the video is stopped.
TEST_F(PlaybackTest, NothingIsDrawnAfterStop)
{
    tVideoHndl h = Play("colours_pcm.avi");
    EXPECT_TRUE(Near(160, 120, kRed));
    EXPECT_TRUE(video.StopVideo(h));
    std::fill(surf.buffer, surf.buffer + surf.pitch * surf.height, uint8_t(7));
    host::AdvanceClock(2500);
    EXPECT_EQ(Y(160, 120), 7);
    EXPECT_EQ(U(160, 120), 7);
}

// Handles are process-wide and outlive the object that started them.
TEST_F(PlaybackTest, HandlesWorkThroughEveryServiceObject)
{
    tVideoHndl h;
    {
        CVideoMPI starter;
        std::string path = Fixture("colours_pcm.avi");
        h = starter.StartVideo(path, path, &surf, false, nullptr);
        ASSERT_NE(h, kInvalidVideoHndl);
    }
    host::AdvanceClock(1500);
    CVideoMPI other;
    EXPECT_TRUE(other.IsVideoPlaying(h));
    EXPECT_TRUE(Near(160, 120, kLime));
    tVideoHndl second = Play("ramp_adpcm.avi");
    EXPECT_NE(second, h);
    EXPECT_TRUE(other.StopVideo(h));
    EXPECT_TRUE(video.StopVideo(second));
    // Handles are never reused.
    tVideoHndl third = Play("ramp_adpcm.avi");
    EXPECT_NE(third, h);
    EXPECT_NE(third, second);
    EXPECT_TRUE(video.StopVideo(third));
}

// The clock set back (as a test reset does) does not throw a playing video back.
TEST_F(PlaybackTest, SurvivesTheClockBeingSetBack)
{
    tVideoHndl h = Play("ramp_adpcm.avi");
    host::AdvanceClock(700);
    host::ResetClock();
    EXPECT_EQ(Time(h).time, 700);
    host::AdvanceClock(300);
    EXPECT_EQ(Time(h).time, 1000);
    EXPECT_TRUE(ShowsRampFrame(10));
    EXPECT_TRUE(video.StopVideo(h));
}

struct InfoCase {
    const char* file;
    uint32_t width, height;
    S64 fps;
    U32 lengthMs;
};

class InfoTest : public VideoTest, public ::testing::WithParamInterface<InfoCase> {};

// The information-only start, as the viewer reads the frame rate, and the length it shows.
TEST_P(InfoTest, ReportsSizeFrameRateAndLength)
{
    const InfoCase& c = GetParam();
    std::vector<uint8_t> before(surf.buffer, surf.buffer + surf.pitch * surf.height);
    tVideoHndl h = video.StartVideo(Fixture(c.file));
    ASSERT_NE(h, kInvalidVideoHndl);
    tVideoInfo info = {0, 0, 0};
    EXPECT_TRUE(video.GetVideoInfo(h, info));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.fps, c.fps);
    // Nothing plays: not reported playing, nothing drawn, nothing heard.
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_FALSE(video.PauseVideo(h));
    host::AdvanceClock(500);
    EXPECT_EQ(std::vector<uint8_t>(surf.buffer, surf.buffer + surf.pitch * surf.height), before);
    EXPECT_TRUE(host::AudioEvents().empty());
    EXPECT_TRUE(video.StopVideo(h));
    EXPECT_FALSE(video.GetVideoInfo(h, &info));
    EXPECT_EQ(info.fps, 0);

    EXPECT_EQ(video.GetVideoLength(Fixture(c.file), 300), c.lengthMs);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InfoTest,
                         ::testing::Values(InfoCase{"colours_pcm.avi", 64, 48, 10, 3000},
                                           InfoCase{"ramp_adpcm.avi", 64, 48, 10, 3000},
                                           InfoCase{"wide_silent.avi", 80, 40, 10, 2000},
                                           InfoCase{"truncated_in_data.avi", 64, 48, 10, 1400}));

} // namespace
