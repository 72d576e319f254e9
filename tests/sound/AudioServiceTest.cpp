// The host audio service: real clip lengths on the virtual clock, refusals, ids, pause, loops,
// seek, and the audio.log / audio.wav it writes.
#include "SoundTestUtil.h"

#include <AudioMPI.h>
#include "AudioMixer.h"

#include <cstring>
#include <limits>

using namespace Tovrel::Ondra;
using namespace soundtest;

namespace {

// Gives each test a clock at 0, a reset audio host and one service object. The host state is
// shared by the whole process, so anything a test changes beyond these resets must be put back by
// the test or by TearDown.
class AudioServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected log lines hold absolute times such as "37 start", so the clock has to count
        // from 0 again in each test.
        host::ResetClock();
        host::ResetAudio();
        // Comes after ResetAudio so that the call stays in the record:
        // RecordsEveryCallWithItsArguments expects it as the first entry.
        audio.SetAudioResourcePath(FixtureSounds());
    }
    void TearDown() override
    {
        audio.StopAllAudio();
        // WritesTheLogAndTheMix points the host at a scratch folder; without this, later tests
        // would inherit it.
        host::SetOutputDir("");
    }
    CAudioMPI audio;
};

struct ClipLength {
    const char* file;
    // Checked twice: against the length the host reports for the file, and against the time the
    // clip really plays.
    uint32_t ms;
};

class ClipLengthTest : public AudioServiceTest, public ::testing::WithParamInterface<ClipLength> {};

// Every clip plays exactly its own length from an arbitrary start time, whatever its format,
// rate and channel count.
TEST_P(ClipLengthTest, EndsExactlyAfterItsLength)
{
    const ClipLength& c = GetParam();
    uint32_t length = 0;
    std::string error;
    // Asks the host directly, without starting a clip, so a wrong length can be told apart from
    // wrong timing during play.
    ASSERT_TRUE(host::AudioClipLength(c.file, &length, &error)) << error;
    EXPECT_EQ(length, c.ms);

    // An odd start time shows that the end is counted from the start of the clip and not from
    // clock 0: beep_500.wav must end at 37 + 500 = 537.
    host::AdvanceClock(37);
    tAudioID id = audio.StartAudio(c.file, 100, 0, 0);
    ASSERT_NE(id, kNoAudioID);
    // Tests both sides of the boundary: the clip still plays one millisecond before its length and
    // has ended exactly at it.
    host::AdvanceClock(c.ms - 1);
    EXPECT_TRUE(audio.IsAudioPlaying(id));
    host::AdvanceClock(1);
    EXPECT_FALSE(audio.IsAudioPlaying(id));
    EXPECT_EQ(EventLines(),
              (std::vector<std::string>{"37 start " + std::to_string(id) + " " + c.file,
                                        std::to_string(37 + c.ms) + " end " + std::to_string(id) + " " + c.file}));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ClipLengthTest,
                         ::testing::Values(ClipLength{"beep_500.wav", 500}, ClipLength{"tone_250.wav", 250},
                                           ClipLength{"click_100.wav", 100}, ClipLength{"chime_300.ogg", 300},
                                           ClipLength{"music_1000.ogg", 1000},
                                           ClipLength{"voice_400.ogg", 400}));

// A clip that ends between two clock moves is logged at the time it ran out, not when the
// clock was next looked at.
TEST_F(AudioServiceTest, EndIsLoggedAtTheExactTimeAcrossALongClockMove)
{
    tAudioID id = audio.StartAudio("click_100.wav", 100, 0, 0);
    // One move of 1000 ms jumps over the end at 100 ms, so the host has to work out the end time
    // from the clip and not from the clock it finds.
    host::AdvanceClock(1000);
    ASSERT_EQ(host::AudioEvents().size(), 2u);
    EXPECT_EQ(host::AudioEvents()[1].kind, "end");
    EXPECT_EQ(host::AudioEvents()[1].ms, 100u);
    EXPECT_EQ(host::AudioEvents()[1].id, id);
}

TEST_F(AudioServiceTest, RefusesFilesThatCannotPlay)
{
    // Covers names without a file, files that do not decode, and a path that ends in a slash and
    // so names a folder.
    const char* bad[] = {"missing.wav", "empty.wav", "corrupt.ogg", "notaudio.wav", "zero_bytes.ogg", "",
                         "../Sound/"};
    // Moves off 0 so that the time in the refusal lines is seen to come from the clock.
    host::AdvanceClock(5);
    std::vector<std::string> expected;
    for (const char* file : bad) {
        SCOPED_TRACE(file);
        EXPECT_EQ(audio.StartAudio(file, 100, 0, 0), kNoAudioID);
        // A refused start is still logged, with id 0 in place of a clip id, and the lines keep the
        // order of the calls.
        expected.push_back(std::string("5 refuse 0 ") + file);
    }
    EXPECT_EQ(EventLines(), expected);
    // Neither the "no clip" id nor the query over all clips may report a playing clip after
    // refusals alone.
    EXPECT_FALSE(audio.IsAudioPlaying(kNoAudioID));
    EXPECT_FALSE(audio.IsAudioPlaying());
}

// A float WAV's samples are clipped at full scale, and NaN (a damaged file's samples can be any
// bit pattern) is silence, also where it is one end of the interpolation.
TEST_F(AudioServiceTest, FloatSamplesClipAndNaNIsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN stands between two ordinary samples so that it is the right end of one interpolation
    // step and the left end of the next; 4.0 lies beyond full scale.
    const std::vector<float> in = {0.5f, 0.5f, nan, -0.25f, -0.25f, 4.0f};
    std::string wav = "RIFF";
    // Writes the low byte first, as RIFF requires, whatever the byte order of the machine running
    // the test.
    auto put = [&wav](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(char(v >> (8 * i)));
    };
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk, 8 for
    // the data header, then the samples. Six floats give 36 + 24 = 60.
    put(uint32_t(36 + in.size() * 4), 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(3, 2);   // IEEE float
    put(1, 2);   // mono
    // Using the mix rate gives one output frame per input sample, so the result can be compared
    // value by value.
    put(host::kAudioMixRate, 4);
    put(host::kAudioMixRate * 4, 4);
    put(4, 2);
    put(32, 2);
    wav += "data";
    put(uint32_t(in.size() * 4), 4);
    for (float f : in) {
        uint32_t bits;
        // Copies the bit pattern as it is, so the NaN reaches the file unchanged.
        std::memcpy(&bits, &f, 4);
        put(bits, 4);
    }
    const std::string path = ScratchDir() + "float_nan.wav";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the decoder opens it.
    std::ofstream(path, std::ios::binary) << wav;

    std::string error;
    auto pcm = host::DecodeAudioFile(path, &error);
    ASSERT_TRUE(pcm) << error;
    // 0.5 becomes 16384 and -0.25 becomes -8192. The second sample is 0 although its input is 0.5,
    // because its interpolation partner is the NaN. 4.0 stops at 32767.
    const std::vector<int16_t> mono = {16384, 0, 0, -8192, -8192, 32767};
    std::vector<int16_t> stereo;
    // The decoder returns interleaved stereo, so a mono sample appears on both sides and six
    // inputs give twelve values.
    for (int16_t v : mono) {
        stereo.push_back(v);
        stereo.push_back(v);
    }
    EXPECT_EQ(pcm->samples, stereo);
}

TEST_F(AudioServiceTest, RefusesEverythingWhileNotValid)
{
    // The switch belongs to the host and not to this object, so the test turns it on again; the
    // last start shows that the same file is then accepted.
    host::SetAudioValid(false);
    EXPECT_FALSE(audio.IsValid());
    EXPECT_EQ(audio.StartAudio("beep_500.wav", 100, 0, 0), kNoAudioID);
    host::SetAudioValid(true);
    EXPECT_TRUE(audio.IsValid());
    EXPECT_NE(audio.StartAudio("beep_500.wav", 100, 0, 0), kNoAudioID);
}

TEST_F(AudioServiceTest, IdsAreFreshAndSharedByEveryObject)
{
    CAudioMPI other;
    tAudioID a = audio.StartAudio("beep_500.wav", 100, 0, 0);
    tAudioID b = other.StartAudio("beep_500.wav", 100, 0, 0);
    // Ids rise across objects, so an id from one object cannot be mistaken for a clip started by
    // another.
    EXPECT_GT(b, a);
    EXPECT_TRUE(other.IsAudioPlaying(a));
    // The clip was started through the first object: any object may query or stop it by id.
    EXPECT_EQ(other.StopAudio(a, false), kNoErr);
    EXPECT_FALSE(audio.IsAudioPlaying(a));
    // The clip is already gone, so a second stop reports an error instead of succeeding quietly.
    EXPECT_EQ(audio.StopAudio(a, false), kAudioErrNoClip);
    // The reset drops the clips but not the id counter. If ids started again, an old id could name
    // a new clip.
    host::ResetAudio();
    tAudioID c = audio.StartAudio("beep_500.wav", 100, 0, 0);
    EXPECT_GT(c, b);
    EXPECT_FALSE(audio.IsAudioPlaying(a));
    EXPECT_FALSE(audio.IsAudioPlaying(b));   // forgotten by the reset
    EXPECT_FALSE(audio.IsAudioPlaying(c + 1));
}

TEST_F(AudioServiceTest, RelativePathsResolveAgainstTheResourcePath)
{
    audio.SetAudioResourcePath(FixtureTitle() + "res");   // no final "/"
    // The missing slash is added when the path is stored, so joining it with a file name needs no
    // further check.
    EXPECT_EQ(audio.GetAudioResourcePath(), FixtureTitle() + "res/");
    EXPECT_NE(audio.StartAudio("Sound/beep_500.wav", 100, 0, 0), kNoAudioID);
    // This name worked with the path from SetUp, but now it is looked for in res/ and not in
    // res/Sound/.
    EXPECT_EQ(audio.StartAudio("beep_500.wav", 100, 0, 0), kNoAudioID);
    EXPECT_NE(audio.StartAudio(FixtureSounds() + "beep_500.wav", 100, 0, 0), kNoAudioID);
}

TEST_F(AudioServiceTest, StopTakesEffectAtOnce)
{
    tAudioID id = audio.StartAudio("beep_500.wav", 100, 0, 0);
    host::AdvanceClock(120);
    EXPECT_EQ(audio.StopAudio(id, true), kNoErr);
    EXPECT_FALSE(audio.IsAudioPlaying(id));
    // A stopped clip has no position, so its time reads 0 and not the 120 ms it had reached.
    EXPECT_EQ(audio.GetAudioTime(id), 0u);
    // Runs past the clip's natural end at 500: the stop must remain the last event, with no "end"
    // after it.
    host::AdvanceClock(1000);
    EXPECT_EQ(EventLines().back(), "120 stop " + std::to_string(id) + " beep_500.wav");
}

TEST_F(AudioServiceTest, PausedClipKeepsItsPlaceAndCountsAsPlaying)
{
    tAudioID id = audio.StartAudio("beep_500.wav", 100, 0, 0);
    host::AdvanceClock(200);
    EXPECT_EQ(audio.GetAudioTime(id), 200u);
    audio.PauseAudio(id);
    // Twice the length of the clip, so it would have ended if paused time counted.
    host::AdvanceClock(1000);
    EXPECT_TRUE(audio.IsAudioPlaying(id));
    EXPECT_TRUE(audio.IsAudioPlaying());
    EXPECT_EQ(audio.GetAudioTime(id), 200u);
    audio.ResumeAudio(id);
    // 200 ms were played before the pause, so 300 remain after the resume at 1200 and the end
    // falls at 1500.
    host::AdvanceClock(299);
    EXPECT_TRUE(audio.IsAudioPlaying(id));
    host::AdvanceClock(1);
    EXPECT_FALSE(audio.IsAudioPlaying(id));
    std::string n = std::to_string(id);
    EXPECT_EQ(EventLines(), (std::vector<std::string>{"0 start " + n + " beep_500.wav", "200 pause " + n + " beep_500.wav",
                                                      "1200 resume " + n + " beep_500.wav",
                                                      "1500 end " + n + " beep_500.wav"}));
}

// Pause-all holds the clips playing at the call, whoever started them; a clip started while
// everything is paused plays normally; resume-all lets the held clips go on.
TEST_F(AudioServiceTest, PauseAllHoldsOnlyTheClipsPlayingAtTheCall)
{
    CAudioMPI other;
    tAudioID held = other.StartAudio("beep_500.wav", 100, 0, 0);
    host::AdvanceClock(100);
    audio.PauseAllAudio();
    // Starts at 100 and lasts 100 ms, so it is over at 200 while the other clip is still held.
    tAudioID during = audio.StartAudio("click_100.wav", 100, 0, 0);
    host::AdvanceClock(100);
    EXPECT_FALSE(audio.IsAudioPlaying(during));
    EXPECT_TRUE(audio.IsAudioPlaying(held));
    EXPECT_EQ(audio.GetAudioTime(held), 100u);
    audio.ResumeAllAudio();
    // The held clip had played 100 of its 500 ms. It goes on at 200 and ends at 600.
    host::AdvanceClock(400);
    EXPECT_FALSE(audio.IsAudioPlaying(held));
    EXPECT_EQ(host::AudioEvents().back().ms, 600u);
}

struct LoopCase {
    tAudioOptionsFlags flags;
    tAudioPayload payload;
    // The expected result, not an input: the test compares it with what flags and payload bring
    // about.
    uint32_t plays;   // 0: for ever
};

class LoopTest : public AudioServiceTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, PlaysTheNumberOfTimesThePayloadGives)
{
    const LoopCase& c = GetParam();
    tAudioID id = audio.StartAudio("click_100.wav", 100, 0, 0, nullptr, c.payload, c.flags);
    ASSERT_NE(id, kNoAudioID);
    // An endless clip cannot be waited out, so 50 plays stand for it. At 50 * 100 - 1 = 4999 ms it
    // must be at 99 ms of its play.
    uint32_t plays = c.plays ? c.plays : 50;
    host::AdvanceClock(plays * 100 - 1);
    EXPECT_TRUE(audio.IsAudioPlaying(id));
    EXPECT_EQ(audio.GetAudioTime(id), 99u);   // the time starts again on every play
    host::AdvanceClock(1);
    EXPECT_EQ(audio.IsAudioPlaying(id), c.plays == 0);
}

// Without the loop flag the payload is ignored, so 5 still plays once. With the flag, 0 and 1 both
// mean one play, and 0xFFFFFFFF loops for ever just like kAudioLoopForever.
INSTANTIATE_TEST_SUITE_P(Payloads, LoopTest,
                         ::testing::Values(LoopCase{0, 0, 1}, LoopCase{0, 5, 1}, LoopCase{kAudioOptionsLooped, 0, 1},
                                           LoopCase{kAudioOptionsLooped, 1, 1}, LoopCase{kAudioOptionsLooped, 3, 3},
                                           LoopCase{kAudioOptionsLooped, kAudioLoopForever, 0},
                                           LoopCase{kAudioOptionsLooped, 0xFFFFFFFFu, 0}));

TEST_F(AudioServiceTest, SeekMovesWithinTheCurrentPlay)
{
    tAudioID id = audio.StartAudio("beep_500.wav", 100, 0, 0);
    host::AdvanceClock(50);
    EXPECT_EQ(audio.SeekAudioTime(id, 200), kNoErr);
    EXPECT_EQ(audio.GetAudioTime(id), 200u);
    // From 200 there are 300 ms left, so the clip ends at clock 350 and not at 500.
    host::AdvanceClock(299);
    EXPECT_TRUE(audio.IsAudioPlaying(id));
    host::AdvanceClock(1);
    EXPECT_FALSE(audio.IsAudioPlaying(id));

    tAudioID looped = audio.StartAudio("click_100.wav", 100, 0, 0, nullptr, 2, kAudioOptionsLooped);
    // The position is held to the end of the current play: 5000 does not use up several plays of a
    // 100 ms clip.
    EXPECT_EQ(audio.SeekAudioTime(looped, 5000), kNoErr);   // ends the first play only
    EXPECT_TRUE(audio.IsAudioPlaying(looped));
    // A position equal to the length counts as the end, which finishes the second and last play.
    EXPECT_EQ(audio.SeekAudioTime(looped, 100), kNoErr);
    EXPECT_FALSE(audio.IsAudioPlaying(looped));
    EXPECT_EQ(audio.SeekAudioTime(looped, 0), kAudioErrNoClip);
}

TEST_F(AudioServiceTest, VolumeIsHeldToAHundred)
{
    // The limit applies to the starting volume as well as to later changes, and values within
    // range are kept as given.
    tAudioID id = audio.StartAudio("beep_500.wav", 180, 0, 0);
    EXPECT_EQ(audio.GetAudioVolume(id), 100);
    audio.SetAudioVolume(id, 40);
    EXPECT_EQ(audio.GetAudioVolume(id), 40);
    audio.SetAudioVolume(id, 255);
    EXPECT_EQ(audio.GetAudioVolume(id), 100);
    EXPECT_EQ(audio.GetAudioVolume(kNoAudioID), 0);
}

TEST_F(AudioServiceTest, RecordsEveryCallWithItsArguments)
{
    tAudioID id = audio.StartAudio("beep_500.wav", 40, 7, -20, nullptr, 3, kAudioOptionsLooped);
    audio.SetAudioVolume(id, 30);
    audio.StopAudio(id, true);
    std::vector<std::string> lines;
    for (const host::AudioCall& c : host::AudioCalls())
        lines.push_back(host::FormatAudioCall(c));
    std::string n = std::to_string(id);
    // The arguments after the file are volume, priority, pan, payload and flags. The null pointer
    // passed to StartAudio is not part of the text.
    EXPECT_EQ(lines, (std::vector<std::string>{"SetAudioResourcePath(" + FixtureSounds() + ")",
                                               "StartAudio(beep_500.wav, 40, 7, -20, 3, 2) = " + n,
                                               "SetAudioVolume(" + n + ", 30)", "StopAudio(" + n + ", true)"}));
}

// The mix: each clip where and as loud as it played, on its side of the pan, silent while
// paused; the file runs from clock 0 to the end of the run.
TEST_F(AudioServiceTest, WritesTheLogAndTheMix)
{
    std::string dir = ScratchDir() + "service_outputs";
    mkdir(dir.c_str(), 0755);
    // A mix left by an earlier run could otherwise be read back and pass for the new one.
    std::remove((dir + "/audio.wav").c_str());
    host::SetOutputDir(dir);

    host::AdvanceClock(100);
    tAudioID left = audio.StartAudio("beep_500.wav", 100, 0, -100);      // 100..600, left only
    // Runs to 700, past the end of the left clip at 600, which leaves 100 ms of silence before the
    // next one.
    host::AdvanceClock(600);
    tAudioID right = audio.StartAudio("tone_250.wav", 50, 0, 100);       // 700..800 and 1000..1150
    host::AdvanceClock(100);
    audio.PauseAudio(right);
    host::AdvanceClock(200);
    audio.ResumeAudio(right);
    // 150 ms of the 250 remain after the resume at 1000, so the clip ends at 1150 and the last 200
    // ms are silent.
    host::AdvanceClock(350);
    host::FinishOutputs();

    std::ifstream log(dir + "/audio.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::string l = std::to_string(left), r = std::to_string(right);
    EXPECT_EQ(text, "100 start " + l + " beep_500.wav\n600 end " + l + " beep_500.wav\n700 start " + r +
                        " tone_250.wav\n800 pause " + r + " tone_250.wav\n1000 resume " + r +
                        " tone_250.wav\n1150 end " + r + " tone_250.wav\n");

    Wav wav;
    ASSERT_TRUE(ReadWav(dir + "/audio.wav", wav));
    EXPECT_EQ(wav.rate, host::AudioMixRate());
    EXPECT_EQ(wav.channels, 2);
    // 1350 ms is the sum of all the clock moves. The silent tail after the last clip belongs to
    // the file too.
    EXPECT_EQ(wav.frames(), 1350u * host::AudioMixRate() / 1000);

    // The fixtures are sine tones at half of full scale.
    EXPECT_EQ(wav.Peak(0, 0, 100), 0);
    EXPECT_NEAR(wav.Peak(0, 100, 600), 16384, 400);
    EXPECT_EQ(wav.Peak(1, 100, 600), 0);
    // The silent ranges start one millisecond after a clip ends, which keeps its last samples out
    // of the check.
    EXPECT_EQ(wav.Peak(0, 601, 1350), 0);
    EXPECT_NEAR(wav.Peak(1, 700, 800), 8192, 300);   // at volume 50
    EXPECT_EQ(wav.Peak(1, 801, 1000), 0);            // paused
    EXPECT_NEAR(wav.Peak(1, 1000, 1150), 8192, 300);
    EXPECT_EQ(wav.Peak(1, 1151, 1350), 0);
}

TEST_F(AudioServiceTest, WritesNothingWithoutAnOutputFolder)
{
    std::string dir = ScratchDir() + "service_none";
    mkdir(dir.c_str(), 0755);
    // A log left by an earlier run would make the stat below succeed.
    std::remove((dir + "/audio.log").c_str());
    audio.StartAudio("beep_500.wav", 100, 0, 0);
    host::SetOutputDir("");
    host::FinishOutputs();
    struct stat st;
    EXPECT_NE(stat((dir + "/audio.log").c_str(), &st), 0);
}

} // namespace
