// The sound player on the host clock: the voice queue's order, the voice and music slots and
// the blocking play-and-wait.
#include "SoundTestUtil.h"

#include "Sound/SoundPlayer.h"

using namespace soundtest;

namespace {

const char* kCues =
    "<C Name=\"Short\"><N Name=\"Wave\" FileName=\"click_100.wav\"/></C>"          // 100 ms
    "<C Name=\"Middle\"><N Name=\"Ogg\" FileName=\"chime_300.ogg\"/></C>"          // 300 ms
    "<C Name=\"Long\"><N Name=\"Wave\" FileName=\"beep_500.wav\"/></C>"            // 500 ms
    "<C Name=\"Music\" IsMusic=\"0\"><N Name=\"Ogg\" FileName=\"music_1000.ogg\"/></C>"
    "<C Name=\"Endless\"><N Name=\"Loop\" LoopCount=\"-1\" Children=\"1;\"/>"
    "<N Name=\"Ogg\" FileName=\"music_1000.ogg\"/></C>";

class SoundPlayerTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_TRUE(Load(Project(kCues)));
    }
    // Frames of 20 ms with the player's update, as the widget runs them.
    void Frames(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 20) {
            host::AdvanceClock(20);
            player.update();
        }
    }
    // "ms file" for every clip started.
    std::vector<std::string> StartTimes()
    {
        std::vector<std::string> out;
        for (const host::AudioEvent& e : host::AudioEvents())
            if (e.kind == "start")
                out.push_back(std::to_string(e.ms) + " " + e.path.substr(std::string("res/Sound/").size()));
        return out;
    }
    SoundPlayer player;
};

// Each queued voice starts on the first update that finds its predecessor ended.
TEST_F(SoundPlayerTest, QueuedVoicesPlayOneAfterTheOther)
{
    player.playVoice("Short", 0, true);
    player.playVoice("Middle", 0, true);
    player.playVoice("Long", 0, true);
    EXPECT_EQ(StartTimes(), (std::vector<std::string>{"0 click_100.wav"}));
    EXPECT_FALSE(player.isVoiceFinished());
    EXPECT_FALSE(player.isQueueFinished());
    Frames(1000);
    EXPECT_EQ(StartTimes(), (std::vector<std::string>{"0 click_100.wav", "100 chime_300.ogg", "400 beep_500.wav"}));
    EXPECT_TRUE(player.isQueueFinished());
    EXPECT_TRUE(player.isVoiceFinished());
    // Queued voices keep their cue's type.
    EXPECT_EQ(device->getSoundCue("Music")->getType(), 0);
}

TEST_F(SoundPlayerTest, AQueuedNameWithoutCueIsDroppedOnTheNextFrame)
{
    ::testing::internal::CaptureStdout();
    player.playVoice("Nothing", 0, true);
    player.playVoice("Short", 0, true);
    Frames(20);
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nSoundCue: Nothing is not found!\n");
    EXPECT_EQ(StartTimes(), (std::vector<std::string>{"20 click_100.wav"}));
}

TEST_F(SoundPlayerTest, ADirectVoiceRefusesTheNextUntilStopped)
{
    player.playVoice("Long", 0, false);
    player.playVoice("Short", 0, false);
    EXPECT_EQ(StartTimes().size(), 1u);
    Frames(600);   // the voice ended, but its slot stays taken
    player.playVoice("Short", 0, false);
    EXPECT_EQ(StartTimes().size(), 1u);
    player.playVoice("Short", 1, false);
    EXPECT_EQ(StartTimes(), (std::vector<std::string>{"0 beep_500.wav", "600 click_100.wav"}));
    EXPECT_EQ(device->getSoundCue("Short")->getType(), 0);
}

TEST_F(SoundPlayerTest, StopFirstStopsThePlayingVoice)
{
    player.playVoice("Long", 0, false);
    Frames(100);
    player.play("Middle", 0, 0);
    EXPECT_EQ(host::FormatAudioEvent(host::AudioEvents().at(1)).substr(0, 8), "100 stop");
    EXPECT_EQ(StartTimes().back(), "100 chime_300.ogg");
    EXPECT_FALSE(player.isVoiceFinished());
    Frames(300);
    EXPECT_TRUE(player.isVoiceFinished());
}

TEST_F(SoundPlayerTest, PlayingTheSameMusicAgainRestartsIt)
{
    player.playBGM("Music");
    EXPECT_EQ(device->getSoundCue("Music")->getType(), 1);
    Frames(200);
    player.playBGM("Music");
    std::vector<std::string> lines = EventLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, 8), "200 stop");
    EXPECT_EQ(lines[2].substr(0, 9), "200 start");
    EXPECT_FALSE(player.isBGMFinished());
}

TEST_F(SoundPlayerTest, MusicThatEndsByItselfClearsItsSlot)
{
    player.play("Music", 1, 0);
    Frames(980);
    EXPECT_FALSE(player.isBGMFinished());
    Frames(20);
    EXPECT_TRUE(player.isBGMFinished());
}

TEST_F(SoundPlayerTest, OtherKindsPlayNothing)
{
    player.play("Short", 2, 0);
    player.play("Short", -1, 0);
    EXPECT_TRUE(Starts().empty());
}

// As the widget's player does it: stopping everything clears the voice and music slots but
// not the queue, so the next queued voice still starts on the next frame.
TEST_F(SoundPlayerTest, StopAllLeavesTheQueue)
{
    player.playVoice("Short", 0, true);
    player.playVoice("Middle", 0, true);
    player.playBGM("Music");
    Frames(40);
    player.stopAll();
    EXPECT_TRUE(player.isBGMFinished());
    Frames(20);
    EXPECT_EQ(StartTimes().back(), "60 chime_300.ogg");
}

// Stopping the voice empties the queue only when a direct voice is set.
TEST_F(SoundPlayerTest, StopVoiceLeavesTheQueueWithoutADirectVoice)
{
    player.playVoice("Short", 0, true);
    player.playVoice("Middle", 0, true);
    player.stopVoice();
    EXPECT_FALSE(player.isQueueFinished());
    Frames(200);
    EXPECT_EQ(StartTimes().back(), "100 chime_300.ogg");
}

TEST_F(SoundPlayerTest, IsSoundCueFinishedUpdatesTheDevice)
{
    player.playVoice("Short", 0, false);
    EXPECT_FALSE(player.isSoundCueFinished("Short"));
    host::AdvanceClock(100);
    EXPECT_TRUE(player.isSoundCueFinished("Short"));
}

TEST_F(SoundPlayerTest, PauseAllHoldsEveryClip)
{
    player.playBGM("Music");
    Frames(100);
    player.pauseAll();
    Frames(2000);
    EXPECT_FALSE(player.isBGMFinished());
    player.unPauseAll();
    Frames(900);
    EXPECT_TRUE(player.isBGMFinished());
    EXPECT_EQ(EventLines().back().substr(0, 8), "3000 end");
}

// The blocking play waits on the platform clock for each voice in turn.
TEST_F(SoundPlayerTest, PlayIfWaitsForEachVoice)
{
    EXPECT_EQ(player.playif("Short", "Middle"), 0);
    EXPECT_EQ(StartTimes(), (std::vector<std::string>{"0 click_100.wav", "100 chime_300.ogg"}));
    EXPECT_GE(host::Now(), 400u);
    EXPECT_LT(host::Now(), 420u);

    uint32_t before = host::Now();
    player.playif("Long", " ");
    EXPECT_GE(host::Now(), before + 500);
    EXPECT_EQ(StartTimes().size(), 3u);

    before = host::Now();
    player.playif("Nothing", "Unknown");
    EXPECT_EQ(host::Now(), before);
}

TEST_F(SoundPlayerTest, StopSfxWithoutAnEffectDoesNothing)
{
    player.playBGM("Endless");
    player.stopSFX();
    EXPECT_TRUE(Calls("StopAudio").empty());
}

} // namespace
