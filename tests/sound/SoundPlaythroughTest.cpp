// A whole sound project played through the device, the player and the host audio service, as
// a title runs it frame by frame; the outputs must show every clip where it played.
#include "SoundTestUtil.h"

#include "Sound/SoundPlayer.h"

#include <unistd.h>

using namespace soundtest;

namespace {

class SoundPlaythroughTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // The title runs in its own folder, so the project path is relative to it.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedDir = cwd;
        ASSERT_EQ(chdir(FixtureTitle().c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(savedDir.c_str()), 0);
        host::SetOutputDir("");
        SoundTest::TearDown();
    }
    std::string savedDir;
};

TEST_F(SoundPlaythroughTest, FixtureProjectPlaysIntoTheLogAndTheMix)
{
    ASSERT_TRUE(device->Initialize("res/Sound/Fixture.soundproject"));
    device->setMusicVolume(100);
    device->setVoiceVolume(100);
    SoundPlayer player;

    std::string out = ScratchDir() + "playthrough";
    mkdir(out.c_str(), 0755);
    std::remove((out + "/audio.log").c_str());
    std::remove((out + "/audio.wav").c_str());
    host::SetOutputDir(out);

    // What the title does, by frame time.
    struct Action {
        uint32_t ms;
        void (*run)(SoundPlayer&);
    };
    const Action script[] = {
        {0, [](SoundPlayer& p) { p.playBGM("Theme"); }},                         // endless music at 50
        {200, [](SoundPlayer&) { AudioDevice::sInstance()->playSoundCue("Chord", 0.0f); }},   // three at once
        {600, [](SoundPlayer& p) { p.playVoice("BeepTwice", 0, true); }},        // loop of two plays
        {1800, [](SoundPlayer& p) { p.play("Either", 0, 0); }},                  // random: first slot
        {2000, [](SoundPlayer& p) { p.play("Either", 0, 0); }},                  // then the other
        {2600, [](SoundPlayer& p) { p.stopBGM(); }},
    };
    size_t next = 0;
    for (uint32_t t = 0; t <= 2800; t += 20) {
        while (next < sizeof script / sizeof script[0] && script[next].ms == t)
            script[next++].run(player);
        player.update();
        if (t < 2800)
            host::AdvanceClock(20);
    }
    host::FinishOutputs();

    // The log, with ids counted from the first clip.
    std::ifstream logFile(out + "/audio.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(logFile, line);)
        lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    unsigned long first = std::stoul(lines[0].substr(lines[0].find("start ") + 6));
    auto id = [&](int n) { return std::to_string(first + n); };
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0 start " + id(0) + " res/Sound/music_1000.ogg",
                         "200 start " + id(1) + " res/Sound/chime_300.ogg",
                         "200 start " + id(2) + " res/Sound/tone_250.wav",
                         "200 start " + id(3) + " res/Sound/click_100.wav",
                         "300 end " + id(3) + " res/Sound/click_100.wav",
                         "450 end " + id(2) + " res/Sound/tone_250.wav",
                         "500 end " + id(1) + " res/Sound/chime_300.ogg",
                         "600 start " + id(4) + " res/Sound/beep_500.wav",
                         "1600 end " + id(4) + " res/Sound/beep_500.wav",
                         "1800 start " + id(5) + " res/Sound/click_100.wav",
                         "1900 end " + id(5) + " res/Sound/click_100.wav",
                         "2000 start " + id(6) + " res/Sound/voice_400.ogg",
                         "2400 end " + id(6) + " res/Sound/voice_400.ogg",
                         "2600 stop " + id(0) + " res/Sound/music_1000.ogg",
                     }));

    // The platform was asked for the loops and volumes the project gives.
    auto starts = Starts();
    ASSERT_EQ(starts.size(), 7u);
    EXPECT_EQ(host::FormatAudioCall(starts[0]), "StartAudio(res/Sound/music_1000.ogg, 50, 0, 0, 1073741824, 2) = " + id(0));
    EXPECT_EQ(starts[1].volume, 80);
    EXPECT_EQ(host::FormatAudioCall(starts[4]), "StartAudio(res/Sound/beep_500.wav, 50, 0, 0, 2, 2) = " + id(4));

    // The mix: 2.8 s; the music under everything until it stops at 2.6 s, louder where the
    // other clips join in, silent at the end.
    Wav wav;
    ASSERT_TRUE(ReadWav(out + "/audio.wav", wav));
    EXPECT_EQ(wav.frames(), 2800u * host::AudioMixRate() / 1000);
    const int music = wav.Peak(0, 1650, 1790);   // music alone
    EXPECT_NEAR(music, 8192, 400);
    EXPECT_GT(wav.Peak(0, 0, 190), 7000);
    EXPECT_GT(wav.Peak(0, 200, 300), music + 10000);   // chord over the music
    EXPECT_GT(wav.Peak(0, 650, 1550), music + 4000);   // the beep loop at 50
    EXPECT_GT(wav.Peak(1, 1800, 1900), music + 4000);
    EXPECT_GT(wav.Peak(1, 2000, 2400), music + 4000);
    EXPECT_GT(wav.Peak(1, 2410, 2590), 7000);
    EXPECT_EQ(wav.Peak(0, 2601, 2800), 0);
    EXPECT_EQ(wav.Peak(1, 2601, 2800), 0);
}

} // namespace
