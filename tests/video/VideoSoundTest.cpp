// The sound track of a video goes through the host audio service: its events in audio.log
// follow the video's start, pauses, seeks, loop, stop and end, and audio.wav holds the track
// where it played and silence where it did not.
#include "VideoTestUtil.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace Tovrel::Ondra;
using namespace videotest;

namespace {

// Plays clips on the virtual clock and checks their sound twice: as timed events in the audio log,
// and as samples in the written audio.wav. Mix parses that file and measures loudness and pitch
// over clock intervals, so log times and sample positions can be compared directly. Output goes to
// a directory made here one level at a time, since mkdir creates no parents; one that already
// exists is simply reused.
std::string OutputDir()
{
    std::string dir = std::string(BUILD_ROOT) + "/test-output";
    mkdir(dir.c_str(), 0755);
    dir += "/video";
    mkdir(dir.c_str(), 0755);
    return dir + "/";
}

// Reads a little-endian number from its highest byte down: 0x10 0x27 gives 0x27, then 0x2710,
// which is 10000. The result holds at most four bytes.
uint32_t Le(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The stereo 16-bit samples of the audio.wav the audio service writes.
struct Mix {
    // Stays 0 until a "fmt " chunk is read, which is how Read recognises a file without one.
    int rate = 0;
    std::vector<int16_t> samples;

    bool Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
            return false;
        size_t at = 12;
        // Walks the chunks after the 12-byte RIFF header; each has a four-byte name and a
        // four-byte size before its body.
        while (at + 8 <= bytes.size()) {
            const uint32_t size = Le(&bytes[at + 4], 4);
            const size_t body = at + 8;
            // Refuses a chunk that runs past the file's end before anything in its body is read.
            if (body + size > bytes.size())
                return false;
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
                // Accepts only PCM (1), two channels and 16 bits, because Left relies on
                // interleaved 16-bit pairs.
                if (Le(&bytes[body], 2) != 1 || Le(&bytes[body + 2], 2) != 2 || Le(&bytes[body + 14], 2) != 16)
                    return false;
                rate = int(Le(&bytes[body + 4], 4));
            } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
                samples.resize(size / 2);
                std::memcpy(samples.data(), &bytes[body], samples.size() * 2);
            }
            // RIFF pads odd-sized chunks to an even length: a body of 5 bytes takes up 6.
            at = body + size + (size & 1);
        }
        return rate > 0;
    }
    // The left channel's samples over the clock interval [fromMs, toMs).
    std::vector<int16_t> Left(uint32_t fromMs, uint32_t toMs) const
    {
        std::vector<int16_t> out;
        // Turns milliseconds into sample pairs: at a rate of 48000, 250 ms is pair 12000, whose
        // left sample is at index 24000. The product is taken in 64 bits because 32 would overflow
        // after about 89 seconds at that rate. Pairs beyond the end are left out, so the result
        // can be shorter than asked for.
        for (size_t i = size_t(uint64_t(fromMs) * rate / 1000); i < size_t(uint64_t(toMs) * rate / 1000); ++i)
            if (i * 2 < samples.size())
                out.push_back(samples[i * 2]);
        return out;
    }
    int Peak(uint32_t fromMs, uint32_t toMs) const
    {
        int peak = 0;
        // Widened to int first, so that -32768 has a positive counterpart. An interval without
        // samples gives 0, just like silence.
        for (int16_t s : Left(fromMs, toMs))
            peak = std::max(peak, std::abs(int(s)));
        return peak;
    }
    // Sign changes per second: twice the frequency of a pure tone.
    double Crossings(uint32_t fromMs, uint32_t toMs) const
    {
        std::vector<int16_t> s = Left(fromMs, toMs);
        int n = 0;
        // Zero counts as positive, so silence has no crossings. A 440 Hz tone changes sign about
        // 2024 times in 2300 ms, which comes to 880 per second.
        for (size_t i = 1; i < s.size(); ++i)
            n += (s[i - 1] < 0) != (s[i] < 0);
        return n * 1000.0 / (toMs - fromMs);
    }
};

struct SoundCase {
    const char* file;
    double toneHz;
};

class VideoSoundTest : public VideoTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(VideoSoundTest, FollowsPauseSeekAndEndIntoTheLogAndTheMix)
{
    const SoundCase& c = GetParam();
    const std::string path = Fixture(c.file);
    // Starting at 200 keeps clock times apart from video positions, so the log cannot pass by
    // confusing the two.
    host::AdvanceClock(200);
    tVideoHndl h = video.StartVideo(path, path, &surf, false, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    host::AdvanceClock(500);                       // position 500
    ASSERT_TRUE(video.PauseVideo(h));
    host::AdvanceClock(300);
    ASSERT_TRUE(video.ResumeVideo(h));
    host::AdvanceClock(1000);                      // position 1500
    ASSERT_TRUE(video.SeekVideoFrame(h, {5, 0}, 1));   // back to 500: no event, the sound jumps
    // The seek happens at clock 2000 and leaves 2500 ms to play; this stops one millisecond short,
    // at 4499.
    host::AdvanceClock(2499);
    EXPECT_TRUE(video.IsVideoPlaying(h));
    host::AdvanceClock(1);                         // position 3000: the end
    EXPECT_FALSE(video.IsVideoPlaying(h));
    // Lets the clock run on to 5000 so that the mix has a silent tail to measure. The stop that
    // follows adds no event, as the sound has already ended.
    host::AdvanceClock(500);
    EXPECT_TRUE(video.StopVideo(h));

    EXPECT_EQ(Timeline(EventsOf(path)),
              (std::vector<std::string>{"200 start", "700 pause", "1000 resume", "4500 end"}));
    EXPECT_EQ(host::AudioEvents().size(), 4u) << "only the video's own events";

    // Named after the tone, so the two tracks do not overwrite each other's files.
    const std::string dir = OutputDir() + "sound_" + std::to_string(int(c.toneHz)) + "/";
    mkdir(dir.c_str(), 0755);
    std::string error;
    ASSERT_TRUE(host::WriteAudioOutputs(dir, &error)) << error;
    Mix mix;
    ASSERT_TRUE(mix.Read(dir + "audio.wav"));
    // The measured windows keep 10 to 50 ms away from the changes at 200, 700, 1000, 2000 and
    // 4500, so sound at an edge does not decide the result.
    EXPECT_EQ(mix.Peak(0, 190), 0) << "before the start";
    EXPECT_GT(mix.Peak(250, 650), 4000) << "playing";
    EXPECT_EQ(mix.Peak(720, 980), 0) << "paused";
    EXPECT_GT(mix.Peak(1050, 1950), 4000) << "resumed";
    EXPECT_GT(mix.Peak(2050, 4450), 4000) << "after the seek";
    EXPECT_EQ(mix.Peak(4510, 4990), 0) << "after the end";
    // Measured after the seek, within one unbroken stretch of sound. For 440 Hz the expected 880
    // crossings may be off by 8.8, or one per cent.
    EXPECT_NEAR(mix.Crossings(2100, 4400), 2 * c.toneHz, 0.02 * c.toneHz) << "the track's own tone";
}

INSTANTIATE_TEST_SUITE_P(Tracks, VideoSoundTest,
                         ::testing::Values(SoundCase{"colours_pcm.avi", 440}, SoundCase{"ramp_adpcm.avi", 660}));

TEST_F(VideoTest, StopEndsTheSoundAndALoopStartsItAgain)
{
    const std::string path = Fixture("colours_pcm.avi");
    tVideoHndl h = video.StartVideo(path, path, &surf, true, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    // The clip lasts 3000 ms, so this stops it 600 ms into its second round.
    host::AdvanceClock(3600);
    ASSERT_TRUE(video.StopVideo(h));
    EXPECT_EQ(Timeline(EventsOf(path)),
              (std::vector<std::string>{"0 start", "3000 end", "3000 start", "3600 stop"}));
}

TEST_F(VideoTest, AVideoWithoutASoundTrackIsSilent)
{
    const std::string path = Fixture("wide_silent.avi");
    tVideoHndl h = video.StartVideo(path, path, &surf, false, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    host::AdvanceClock(2500);
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_TRUE(video.StopVideo(h));
    EXPECT_TRUE(host::AudioEvents().empty());
}

// The viewer pauses the service for the length of a drag on the seek bar and seeks while
// paused: the sound stays paused until the release resumes it.
TEST_F(VideoTest, SeeksWhilePausedKeepTheSoundPaused)
{
    const std::string path = Fixture("ramp_adpcm.avi");
    tVideoHndl h = video.StartVideo(path, path, &surf, false, nullptr);
    ASSERT_NE(h, kInvalidVideoHndl);
    host::AdvanceClock(400);
    ASSERT_TRUE(video.PauseVideo(h));
    // Frame 35 is past the end and lands on the last one, 29, at 2900 ms. That leaves 100 ms to
    // play after the resume at 600, hence the end at 700.
    for (int64_t frame : {10, 20, 29, 35})
        ASSERT_TRUE(video.SeekVideoFrame(h, {frame, 0}, 1));
    host::AdvanceClock(200);
    ASSERT_TRUE(video.ResumeVideo(h));
    host::AdvanceClock(100);
    EXPECT_FALSE(video.IsVideoPlaying(h));
    EXPECT_TRUE(video.StopVideo(h));
    EXPECT_EQ(Timeline(EventsOf(path)),
              (std::vector<std::string>{"0 start", "400 pause", "600 resume", "700 end"}));
}

} // namespace
