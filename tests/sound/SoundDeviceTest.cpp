// The audio device: what it asks of the platform when cues start, fade, end and stop, its clip
// counters and limits, group operations and the cue-less clip.
#include "SoundTestUtil.h"

#include <AudioMPI.h>

using namespace soundtest;

namespace {

// Cues over the fixture clips: "Loop" ones play until stopped.
const char* kCues =
    "<C Name=\"Wave\"><N Name=\"Wave\" FileName=\"beep_500.wav\"/></C>"
    "<C Name=\"Ogg\"><N Name=\"Ogg\" FileName=\"chime_300.ogg\"/></C>"
    "<C Name=\"VoiceLoop\" Volume=\"80\"><N Name=\"Loop\" LoopCount=\"-1\" Children=\"1;\"/>"
    "<N Name=\"Wave\" FileName=\"click_100.wav\"/></C>"
    "<C Name=\"MusicLoop\" IsMusic=\"1\"><N Name=\"Loop\" LoopCount=\"-1\" Children=\"1;\"/>"
    "<N Name=\"Ogg\" FileName=\"music_1000.ogg\"/></C>"
    "<C Name=\"Mixed\"><N Name=\"Mixer\" Children=\"1;2;3;\"/><N Name=\"Ogg\" FileName=\"chime_300.ogg\"/>"
    "<N Name=\"Wave\" FileName=\"tone_250.wav\"/><N Name=\"Wave\" FileName=\"click_100.wav\"/></C>"
    "<C Name=\"ThreeWaves\"><N Name=\"Mixer\" Children=\"1;1;1;\"/><N Name=\"Wave\" FileName=\"click_100.wav\"/></C>"
    "<C Name=\"NoFiles\"><N Name=\"Mixer\" Children=\"1;2;\"/><N Name=\"Wave\"/>"
    "<N Name=\"Ogg\" FileName=\"voice.mp3\"/></C>"
    "<C Name=\"NoRoot\" FirstNode=\"4\"><N Name=\"Wave\" FileName=\"beep_500.wav\"/></C>"
    "<C Name=\"Missing\"><N Name=\"Wave\" FileName=\"not_there.wav\"/></C>";

// Loads the shared cues with both category volumes at 100, so a clip starts at its cue's own
// volume unless a test changes that. Tests that need a special cue build a project of their own on
// SoundTest.
class SoundDeviceTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // project that did not load.
        ASSERT_TRUE(Load(Project(kCues)));
        device->setMusicVolume(100);
        device->setVoiceVolume(100);
    }
    // The ids the device holds for the first record of a cue.
    std::vector<unsigned long> Ids(const std::string& cue)
    {
        // Returns a copy, so the ids stay usable after an update has removed the record. Without a
        // matching record the result is empty, and the callers' at(0) throws.
        for (const auto& r : device->getPlayingSoundCues())
            if (r.cue->getName() == cue)
                return r.audioIds;
        return {};
    }
    // Collects the later volume changes of one clip in call order. The volume passed to StartAudio
    // is not among them.
    std::vector<int> VolumesSetFor(unsigned long id)
    {
        std::vector<int> out;
        for (const host::AudioCall& c : Calls("SetAudioVolume"))
            if (c.id == id)
                out.push_back(c.volume);
        return out;
    }
};

// ---- start volume ---------------------------------------------------------------------------

struct StartVolumeCase {
    int cueVolume;
    // Picks the category volume that applies: music for 1, voice for 0. The other one must have no
    // effect.
    int isMusic;
    int musicVolume;
    int voiceVolume;
    int expected;
};

// Builds a project with a single cue for each row, so the one recorded start can belong to nothing
// else.
class StartVolumeTest : public SoundTest, public ::testing::WithParamInterface<StartVolumeCase> {};

// The product is cut off, not rounded: 33 at 50 percent is 16.5 and starts at 16.
TEST_P(StartVolumeTest, IsCueVolumeTimesCategoryTruncated)
{
    const StartVolumeCase& c = GetParam();
    ASSERT_TRUE(Load(Project("<C Name=\"x\" Volume=\"" + std::to_string(c.cueVolume) + "\" IsMusic=\"" +
                             std::to_string(c.isMusic) + "\"><N Name=\"Wave\" FileName=\"beep_500.wav\"/></C>")));
    device->setMusicVolume(c.musicVolume);
    device->setVoiceVolume(c.voiceVolume);
    device->playSoundCue("x", 0.0f);
    ASSERT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Starts()[0].volume, c.expected);
    // The device puts the sound folder before the cue's file name; the platform resolves the rest.
    EXPECT_EQ(Starts()[0].path, "res/Sound/beep_500.wav");
    EXPECT_EQ(Starts()[0].priority, 0);
    EXPECT_EQ(Starts()[0].pan, 0);
}

// The rows 99 at 33 percent (32.67, so 32) and 7 at 99 percent (6.93, so 6) would fail with
// rounding. In the last two rows 150 counts as 100 and -20 as 0.
INSTANTIATE_TEST_SUITE_P(Table, StartVolumeTest,
                         ::testing::Values(StartVolumeCase{80, 0, 100, 50, 40}, StartVolumeCase{80, 1, 0, 100, 0},
                                           StartVolumeCase{80, 1, 50, 0, 40}, StartVolumeCase{33, 0, 100, 50, 16},
                                           StartVolumeCase{99, 1, 33, 100, 32}, StartVolumeCase{7, 0, 100, 99, 6},
                                           StartVolumeCase{100, 0, 150, -20, 0}, StartVolumeCase{100, 1, 150, 0, 100}));

TEST_F(SoundDeviceTest, VolumesAreClamped)
{
    device->setMusicVolume(250);
    device->setVoiceVolume(-3);
    EXPECT_EQ(device->getMusicVolume(), 100);
    EXPECT_EQ(device->getVoiceVolume(), 0);
}

TEST_F(SoundDeviceTest, ACueOfAnotherTypeIgnoresBothVolumes)
{
    device->setVoiceVolume(0);
    device->setMusicVolume(0);
    // Type 2 is neither voice nor music, so no category volume is applied and the clip starts at
    // 100 although both are 0. The change is made on the cue object that the device plays from.
    device->getSoundCue("Wave")->setType(2);
    device->playSoundCue("Wave", 0.0f);
    EXPECT_EQ(Starts().at(0).volume, 100);
}

// ---- loop payloads ------------------------------------------------------------------------

struct LoopFlagsCase {
    // Kept as text because it goes straight into the LoopCount attribute.
    const char* loopCount;   // null: no loop node
    uint32_t payload;
    uint32_t flags;
};

class LoopFlagsTest : public SoundTest, public ::testing::WithParamInterface<LoopFlagsCase> {};

// The platform sees a loop only if the count is not 0. A missing loop node and a count of 0 both
// give a plain single play.
TEST_P(LoopFlagsTest, LoopCountReachesThePlatformAsPayloadAndFlags)
{
    const LoopFlagsCase& c = GetParam();
    std::string nodes = c.loopCount ? std::string("<N Name=\"Loop\" LoopCount=\"") + c.loopCount +
                                          "\" Children=\"1;\"/><N Name=\"Wave\" FileName=\"beep_500.wav\"/>"
                                    : std::string("<N Name=\"Wave\" FileName=\"beep_500.wav\"/>");
    ASSERT_TRUE(Load(Project("<C Name=\"x\">" + nodes + "</C>")));
    device->playSoundCue("x", 0.0f);
    ASSERT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Starts()[0].payload, c.payload);
    EXPECT_EQ(Starts()[0].flags, c.flags);
}

// -1 has a payload of its own, 1073741824. Other counts pass through as unsigned 32-bit values, so
// -3 arrives as 4294967293. Flag value 2 is the platform's loop option.
INSTANTIATE_TEST_SUITE_P(Table, LoopFlagsTest,
                         ::testing::Values(LoopFlagsCase{nullptr, 0, 0}, LoopFlagsCase{"0", 0, 0},
                                           LoopFlagsCase{"-1", 1073741824u, 2}, LoopFlagsCase{"2", 2, 2},
                                           LoopFlagsCase{"7", 7, 2}, LoopFlagsCase{"-3", 0xFFFFFFFDu, 2}));

// ---- clip limits ------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, CuesAreRefusedSilentlyOnceTooManyClipsAreCounted)
{
    // The clock does not move, so none of these clips ends and the count rises by one per cue up
    // to 16.
    for (int i = 0; i < 16; ++i)
        device->playSoundCue("Wave", 0.0f);
    EXPECT_EQ(device->getWaveCounter(), 16);
    EXPECT_EQ(Starts().size(), 16u);

    ::testing::internal::CaptureStdout();
    // All three are turned away without a message, even the unknown name, so the limit is checked
    // before the name is looked up.
    device->playSoundCue("Wave", 0.0f);
    device->playSoundCue("Ogg", 0.0f);
    device->playSoundCue("no such cue", 0.0f);
    // Text still waiting in the stdio buffer would be missing from the capture and make the check
    // pass wrongly.
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Starts().size(), 16u);
}

TEST_F(SoundDeviceTest, TheLimitIsCheckedOncePerCue)
{
    // Stops one short of 16, the count at which the next cue is refused.
    for (int i = 0; i < 15; ++i)
        device->playSoundCue("Wave", 0.0f);
    device->playSoundCue("ThreeWaves", 0.0f);   // at 15: allowed, and takes the count to 18
    // The cue names the same wave node three times and each mention starts a clip, so 15 + 3 = 18.
    // The limit is not looked at again within a cue.
    EXPECT_EQ(device->getWaveCounter(), 18);
    for (int i = 0; i < 3; ++i)
        device->playSoundCue("Ogg", 0.0f);
    EXPECT_EQ(device->getOggCounter(), 0);   // refused: the wave count is over its limit
}

TEST_F(SoundDeviceTest, OggLimitIsThree)
{
    // Three are accepted and the fourth is refused.
    for (int i = 0; i < 4; ++i)
        device->playSoundCue("Ogg", 0.0f);
    EXPECT_EQ(device->getOggCounter(), 3);
    // A full Ogg count blocks wave cues as well, so the number of starts stays at 3.
    device->playSoundCue("Wave", 0.0f);
    EXPECT_EQ(Starts().size(), 3u);
    Run(300);   // the clips end and are counted off
    EXPECT_EQ(device->getOggCounter(), 0);
    device->playSoundCue("Ogg", 0.0f);
    EXPECT_EQ(Starts().size(), 4u);
}

// A cue mixing Ogg and wave clips gives back exactly what it took from each counter, so such
// cues never lock the device.
TEST_F(SoundDeviceTest, MixedCuesCountEachKindOffExactly)
{
    // Enough rounds to show a leak: if the Ogg clip were not counted off, the limit of 3 would
    // refuse the cue in the fourth round.
    for (int round = 0; round < 25; ++round) {
        device->playSoundCue("Mixed", 0.0f);
        EXPECT_EQ(device->getWaveCounter(), 2);
        EXPECT_EQ(device->getOggCounter(), 1);
        // 300 ms is the longest of the three clips, so one update finds them all ended and removes
        // the record.
        Run(300);
        ASSERT_TRUE(device->getPlayingSoundCues().empty());
        EXPECT_EQ(device->getWaveCounter(), 0);
        EXPECT_EQ(device->getOggCounter(), 0);
    }
    // 25 rounds of three clips, so no round was refused.
    EXPECT_EQ(Starts().size(), 75u);
    // Also when a fade-out removes the record.
    device->playSoundCue("Mixed", 0.0f);
    // The clock stands still here, so the clips are still playing. The record goes because 0.2 s
    // passes the 0.1 s fade, which is a different way out from the rounds above.
    device->stopSoundCue("Mixed", 0.1f);
    device->update(0.2f);
    EXPECT_EQ(device->getWaveCounter(), 0);
    EXPECT_EQ(device->getOggCounter(), 0);
    const auto& record = device->getPlayingSoundCues();
    EXPECT_TRUE(record.empty());
}

TEST_F(SoundDeviceTest, RecordKeepsTheKindOfItsLastClip)
{
    device->playSoundCue("Mixed", 0.0f);
    const auto& r = device->getPlayingSoundCues().at(0);
    // The last child is click_100.wav, so the record says wave although it also holds an Ogg clip.
    // Counting off by these flags alone would get a mixed cue wrong.
    EXPECT_TRUE(r.isWave);
    EXPECT_FALSE(r.isOgg);
    EXPECT_EQ(r.audioIds.size(), 3u);
    EXPECT_EQ(r.params.volume, 100);
    // A negative value means that no fade-out has been asked for.
    EXPECT_EQ(r.fadeOutStart, -1.0f);
}

// ---- fades ------------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, FadeInStartsSilentAndReachesTheVolume)
{
    // The target is 80 at 50 percent, which is 40.
    device->setVoiceVolume(50);
    device->playSoundCue("VoiceLoop", 2.0f);   // volume 80, voice 50
    unsigned long id = Ids("VoiceLoop").at(0);
    EXPECT_EQ(Starts().at(0).volume, 0);
    device->update(1.0f);
    device->update(1.0f);
    device->update(1.0f);
    // Half of the 2 s fade gives 20 and the whole of it 40. The third update lies past the end and
    // must not go beyond the target.
    EXPECT_EQ(VolumesSetFor(id), (std::vector<int>{20, 40, 40}));
}

TEST_F(SoundDeviceTest, FadeOutLowersTheVolumeThenStopsAndCountsOffOnce)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    // A second cue that is not stopped: the count must fall from 2 to 1, and its record must
    // remain.
    device->playSoundCue("Wave", 0.0f);
    unsigned long id = Ids("VoiceLoop").at(0);
    EXPECT_EQ(device->getWaveCounter(), 2);
    device->stopSoundCue("VoiceLoop", 1.0f);
    device->update(0.5f);
    // Halfway through the 1 s fade the volume is half of 80.
    EXPECT_EQ(VolumesSetFor(id), (std::vector<int>{40}));
    // The fade has now lasted 1.1 s, so the clip is really stopped. The flag is false here, unlike
    // the stop of a clip that ended by itself.
    device->update(0.6f);
    auto stops = Calls("StopAudio");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, id);
    EXPECT_FALSE(stops[0].flag);
    EXPECT_FALSE(device->isSoundCuePlaying("VoiceLoop"));
    EXPECT_TRUE(device->isSoundCuePlaying("Wave"));
    EXPECT_EQ(device->getWaveCounter(), 1);
    // The record is already gone, so another update must not lower the count again.
    device->update(0.0f);
    EXPECT_EQ(device->getWaveCounter(), 1);
}

TEST_F(SoundDeviceTest, ZeroFadeOutSilencesButWaitsForTheClipsToEnd)
{
    device->playSoundCue("Wave", 0.0f);
    unsigned long id = Ids("Wave").at(0);
    device->stopSoundCue("Wave", 0.0f);
    // No time passes in these updates, yet each one sets the volume to 0. With a fade of 0 the
    // clip is muted and not stopped.
    device->update(0.0f);
    device->update(0.0f);
    EXPECT_EQ(VolumesSetFor(id), (std::vector<int>{0, 0}));
    EXPECT_TRUE(device->isSoundCuePlaying("Wave"));
    // The platform clock and the time given to update are separate. Only this move lets the 500 ms
    // clip run out; the update afterwards just notices it.
    host::AdvanceClock(500);
    device->update(0.0f);
    EXPECT_FALSE(device->isSoundCuePlaying("Wave"));
    EXPECT_EQ(device->getWaveCounter(), 0);
    // The ended clip is stopped with the done message suppressed.
    auto stops = Calls("StopAudio");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].flag);
}

TEST_F(SoundDeviceTest, StopSoundCueMarksOnlyTheFirstRecordOfTheName)
{
    // Two records of one cue may exist side by side, and a stop by name reaches only the older
    // one.
    device->playSoundCue("VoiceLoop", 0.0f);
    device->playSoundCue("VoiceLoop", 0.0f);
    device->stopSoundCue("VoiceLoop", 0.5f);
    // Passes the 0.5 s fade of the first record; the second was never marked, so the name still
    // counts as playing.
    device->update(1.0f);
    ASSERT_EQ(device->getPlayingSoundCues().size(), 1u);
    EXPECT_TRUE(device->isSoundCuePlaying("VoiceLoop"));
    // The remaining record is reached through the cue pointer, without giving a fade time, and is
    // gone after an update of 0.1 s.
    device->stopSoundCue(device->getSoundCue("VoiceLoop"));
    device->update(0.1f);
    EXPECT_FALSE(device->isSoundCuePlaying(device->getSoundCue("VoiceLoop")));
}

// ---- records ----------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, CueWithoutClipsMakesARecordThatTheNextUpdateRemoves)
{
    ::testing::internal::CaptureStdout();
    // One node has no file name and the other is an Ogg node with an .mp3 name. Each gives its own
    // message, and neither reaches the platform.
    device->playSoundCue("NoFiles", 0.0f);
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Sound cue [NoFiles] did not set any wave\nSound cue [NoFiles] did not set any ogg\n");
    // The record is made even though it holds no ids. With no clip left to wait for, the next
    // update removes it.
    EXPECT_TRUE(device->isSoundCuePlaying("NoFiles"));
    EXPECT_TRUE(Ids("NoFiles").empty());
    device->update(0.0f);
    EXPECT_FALSE(device->isSoundCuePlaying("NoFiles"));
    EXPECT_TRUE(Starts().empty());
}

TEST_F(SoundDeviceTest, CueWithoutRootMakesNoRecord)
{
    // FirstNode points at 4 in a cue with a single node, so there is nothing to play and no empty
    // record is left behind.
    device->playSoundCue("NoRoot", 0.0f);
    EXPECT_FALSE(device->isSoundCuePlaying("NoRoot"));
    EXPECT_TRUE(Starts().empty());
}

TEST_F(SoundDeviceTest, UnknownNamesAreReportedExceptTheEmptyOne)
{
    ::testing::internal::CaptureStdout();
    device->playSoundCue("Nope", 0.0f);
    device->playSoundCue("", 0.0f);
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nSoundCue: Nope is not found!\n");
}

// A refused clip (id 0) is counted like any other and counted off with its record.
TEST_F(SoundDeviceTest, RefusedClipsAreKeptAsIdZero)
{
    device->playSoundCue("Missing", 0.0f);
    // The platform refused the file, but its answer is kept in the record, so what was counted on
    // start can be counted off on removal.
    EXPECT_EQ(Ids("Missing"), (std::vector<unsigned long>{0}));
    EXPECT_EQ(device->getWaveCounter(), 1);
    // Id 0 never counts as playing, so the first update treats the clip as ended.
    device->update(0.0f);
    EXPECT_EQ(device->getWaveCounter(), 0);
    EXPECT_FALSE(device->isSoundCuePlaying("Missing"));
}

TEST_F(SoundDeviceTest, IsAnySoundPlayingAlwaysAnswersFalse)
{
    device->playSoundCue("Wave", 0.0f);
    EXPECT_FALSE(device->isAnySoundPlaying());
}

// ---- group operations -------------------------------------------------------------------------

TEST_F(SoundDeviceTest, GroupOperationsReachTheirCuesOnly)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    device->playSoundCue("MusicLoop", 0.0f);
    unsigned long voice = Ids("VoiceLoop").at(0);
    unsigned long music = Ids("MusicLoop").at(0);
    // Belongs to no cue, which lets the test show which group calls reach it.
    device->playSoundWithoutCue("res/Sound/beep_500.wav");
    unsigned long loose = Calls("StartAudio").back().id;

    device->pauseAllVoice();
    // Only the voice clip is paused: the music and the loose clip are left alone.
    EXPECT_EQ(Calls("PauseAudio").size(), 1u);
    EXPECT_EQ(Calls("PauseAudio").at(0).id, voice);
    device->unPauseAllVoice();
    EXPECT_EQ(Calls("ResumeAudio").at(0).id, voice);

    device->stopBGM();
    // Stopping acts on the platform at once, but the record is left for the next update to clear.
    ASSERT_EQ(Calls("StopAudio").size(), 1u);
    EXPECT_EQ(Calls("StopAudio")[0].id, music);
    EXPECT_TRUE(device->isSoundCuePlaying("MusicLoop"));   // until the next update
    device->update(0.0f);
    EXPECT_FALSE(device->isSoundCuePlaying("MusicLoop"));

    device->stopAllWithoutBGM();
    // Holds the id together with the flag, because the flag tells a requested stop from the
    // clean-up of an ended clip.
    std::vector<std::pair<unsigned long, bool>> stops;
    for (const host::AudioCall& c : Calls("StopAudio"))
        stops.emplace_back(c.id, c.flag);
    // The update in between stopped the ended music clip once more, with the flag set.
    EXPECT_EQ(stops, (std::vector<std::pair<unsigned long, bool>>{
                         {music, false}, {music, true}, {voice, false}, {loose, false}}));
    // The loose clip has no record, so its stop shows at once without an update.
    EXPECT_FALSE(device->isSoundWithOutCuePlaying());
    device->update(0.0f);
    EXPECT_TRUE(device->getPlayingSoundCues().empty());
}

TEST_F(SoundDeviceTest, StopAllVoiceStopsVoicesOnly)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    device->playSoundCue("MusicLoop", 0.0f);
    device->stopAllVoice();
    device->update(0.0f);
    EXPECT_FALSE(device->isSoundCuePlaying("VoiceLoop"));
    EXPECT_TRUE(device->isSoundCuePlaying("MusicLoop"));
}

TEST_F(SoundDeviceTest, StopAllStopsEveryClipThenAllAudio)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    device->playSoundCue("MusicLoop", 0.0f);
    device->playSoundWithoutCue("res/Sound/beep_500.wav");
    // Remembers where the record of calls stands, so that only the calls made by stopAll are
    // compared.
    size_t before = host::AudioCalls().size();
    device->stopAll();
    std::vector<std::string> ops;
    for (size_t i = before; i < host::AudioCalls().size(); ++i)
        ops.push_back(host::AudioCalls()[i].op);
    // One stop for each of the two cue clips and one for the loose clip, then the call that stops
    // whatever is left on the platform.
    EXPECT_EQ(ops, (std::vector<std::string>{"StopAudio", "StopAudio", "StopAudio", "StopAllAudio"}));
    device->update(0.0f);
    EXPECT_TRUE(device->getPlayingSoundCues().empty());
    EXPECT_EQ(device->getWaveCounter(), 0);
    EXPECT_EQ(device->getOggCounter(), 0);
}

TEST_F(SoundDeviceTest, PausedCuesStayUntilResumed)
{
    device->playSoundCue("Wave", 0.0f);
    device->pauseAll();
    // Twice the length of the clip. A paused clip counts as playing, so the updates keep its
    // record.
    Run(1000);
    EXPECT_TRUE(device->isSoundCuePlaying("Wave"));
    device->unPauseAll();
    // The pause came before any time had passed, so the full 500 ms are still to play.
    Run(500);
    EXPECT_FALSE(device->isSoundCuePlaying("Wave"));
    EXPECT_EQ(Calls("PauseAllAudio").size(), 1u);
    EXPECT_EQ(Calls("ResumeAllAudio").size(), 1u);
}

TEST_F(SoundDeviceTest, AUserPauseSurvivesSuspendAndResume)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    device->suspend();
    device->resume();
    // With nothing paused beforehand, suspend and resume each make one platform call.
    EXPECT_EQ(Calls("PauseAllAudio").size(), 1u);
    EXPECT_EQ(Calls("ResumeAllAudio").size(), 1u);

    device->pauseAll();
    device->suspend();
    device->resume();
    // The second pause is the one from pauseAll; suspend adds none. The resume count stays at 1,
    // so the audio the user paused remains silent when the title comes back.
    EXPECT_EQ(Calls("PauseAllAudio").size(), 2u);
    EXPECT_EQ(Calls("ResumeAllAudio").size(), 1u);
}

// ---- stopping firmly -----------------------------------------------------------------------

TEST_F(SoundDeviceTest, StopAllFirmLeavesNoRecord)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    device->playSoundCue("Mixed", 0.0f);
    device->stopAllFirm();
    // No update is called in between: unlike stopAll, the firm stop clears the records and
    // counters itself.
    EXPECT_TRUE(device->getPlayingSoundCues().empty());
    EXPECT_EQ(device->getWaveCounter(), 0);
    EXPECT_EQ(device->getOggCounter(), 0);
    // Ids and clips are shared by all service objects, so a fresh one can tell whether anything
    // still plays.
    EXPECT_FALSE(Tovrel::Ondra::CAudioMPI().IsAudioPlaying());
}

// A platform whose clips keep playing after a stop cannot hold the exit up: the clips are
// dropped with a message.
TEST_F(SoundDeviceTest, StopAllFirmEndsWhenClipsIgnoreTheStop)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    unsigned long id = Ids("VoiceLoop").at(0);
    // Makes clips go on playing after a stop. The setting belongs to the host, so the test has to
    // turn it off at the end.
    host::SetAudioStopIgnored(true);
    ::testing::internal::CaptureStdout();
    device->stopAllFirm();
    fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "AudioDevice: clip " + std::to_string(id) + " still plays after being stopped; dropped\n");
    EXPECT_TRUE(device->getPlayingSoundCues().empty());
    // A dropped clip is counted off too, otherwise it would take up a place under the limit for
    // good.
    EXPECT_EQ(device->getWaveCounter(), 0);
    host::SetAudioStopIgnored(false);
}

TEST_F(SoundDeviceTest, DestroyingTheDeviceResumesAndStopsEverything)
{
    device->playSoundCue("VoiceLoop", 0.0f);
    device->pauseAll();
    // Read while the record exists: the id is needed after the device is gone.
    unsigned long id = Ids("VoiceLoop").at(0);
    device->stopAll();
    device->Destroy();
    AudioDevice::sDestroy();
    // The object no longer exists, so the fixture's pointer must not keep its address.
    device = nullptr;
    EXPECT_EQ(Calls("ResumeAllAudio").size(), 1u);
    Tovrel::Ondra::CAudioMPI audio;
    // A paused clip would still count as playing, so false shows that it was really stopped and
    // not just left on hold.
    EXPECT_FALSE(audio.IsAudioPlaying(static_cast<Tovrel::Ondra::tAudioID>(id)));
}

// ---- the cue-less clip --------------------------------------------------------------------

TEST_F(SoundDeviceTest, SoundWithoutCueReplacesThePreviousOne)
{
    device->playSoundWithoutCue("res/Sound/beep_500.wav");
    device->playSoundWithoutCue(FixtureSounds() + "click_100.wav");
    std::vector<std::string> lines;
    for (const host::AudioCall& c : host::AudioCalls())
        if (c.op != "SetAudioResourcePath")
            lines.push_back(host::FormatAudioCall(c));
    ASSERT_EQ(lines.size(), 3u);
    unsigned long first = Calls("StartAudio")[0].id;
    // A loose clip starts at volume 100 with priority 255, pan 0 and no loop, while cue clips use
    // priority 0.
    EXPECT_EQ(lines[0], "StartAudio(res/Sound/beep_500.wav, 100, 255, 0, 0, 0) = " + std::to_string(first));
    // The old clip is stopped before the new one starts, so two loose clips are never heard
    // together.
    EXPECT_EQ(lines[1], "StopAudio(" + std::to_string(first) + ", false)");
    // Compares only the beginning of the line, since the text ends with an id that is not looked
    // up here.
    EXPECT_EQ(lines[2].rfind("StartAudio(" + FixtureSounds() + "click_100.wav, 100, 255, 0, 0, 0) = ", 0), 0u);
    // Loose clips take no place under the wave limit.
    EXPECT_EQ(device->getWaveCounter(), 0);
}

TEST_F(SoundDeviceTest, SoundWithoutCueTimeSeekAndEnd)
{
    EXPECT_FALSE(device->isSoundWithOutCuePlaying());
    // Without a clip the time reads 0, and the seek below it must do nothing rather than fail.
    EXPECT_EQ(device->getSoundTime(), 0u);
    device->setSoundTime(10);   // nothing to seek
    device->playSoundWithoutCue("res/Sound/beep_500.wav");
    host::AdvanceClock(100);
    EXPECT_EQ(device->getSoundTime(), 100u);
    device->setSoundTime(300);
    EXPECT_EQ(device->getSoundTime(), 300u);
    device->pauseSoundWithoutCue();
    // Longer than the 200 ms left after the seek to 300, so the clip survives only because it is
    // paused.
    host::AdvanceClock(500);
    EXPECT_TRUE(device->isSoundWithOutCuePlaying());
    device->unPauseSoundWithoutCue();
    // Exactly the remaining 200 ms, which brings the clip to its end at 500.
    host::AdvanceClock(200);
    EXPECT_FALSE(device->isSoundWithOutCuePlaying());
    device->update(0.0f);   // forgets the ended clip
    EXPECT_EQ(Calls("StopAudio").size(), 1u);
    device->update(0.0f);
    // The id was dropped by the first update, so neither a further update nor an explicit stop
    // calls the platform again.
    EXPECT_EQ(Calls("StopAudio").size(), 1u);
    device->stopSoundWithoutCue();
    EXPECT_EQ(Calls("StopAudio").size(), 1u);
}

TEST_F(SoundDeviceTest, ClipPathsResolveAgainstTheTitleFolder)
{
    Tovrel::Ondra::CAudioMPI audio;
    // The platform's base is the title folder and not the sound folder, which is why the device
    // passes paths that begin with res/Sound/.
    EXPECT_EQ(audio.GetAudioResourcePath(), FixtureTitle());
    device->playSoundCue("Wave", 0.0f);
    // An id other than 0 shows that the path was found and the clip accepted.
    EXPECT_NE(Starts().at(0).id, 0u);
}

} // namespace
