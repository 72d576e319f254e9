// The spoken-hint sequencer on the platform's clock: idle and help sequences, flashing.
#include "GalleryTestDevice.h"
#include "Wav.h"

#include "Base/MemPool.h"
#include "HowToPlay.h"
#include "QZ/AudioData.h"
#include "YGUI/YGUIControl.h"
#include "YGUI/YGUIGrid.h"

#include <AudioMPI.h>
#include <HostControl.h>
#include <gtest/gtest.h>

namespace {

// One title for the whole program: the audio map is built once per process.
class PromptAudio : public ::testing::Environment {
public:
    // GoogleTest calls this once before the first test, so the clips and the map are on disk
    // before any prompt asks for them. Each clip lasts 500 ms, the 0.5 s that the timing tests
    // count on.
    void SetUp() override
    {
        device = new GalleryTestDevice();
        std::string sounds = device->title() + "res/Sound/Ogg/ZunoOgg/";
        WriteSilentWav(sounds + "p0.wav", 500);
        WriteSilentWav(sounds + "p1.wav", 500);
        WriteSilentWav(sounds + "p2.wav", 500);
        WriteText(device->title() + "res/UI/Page/AudioMap.json",
                  "{\"AUDIO\": {\"P0\": {\"en-us\": \"p0.wav\"}, \"P1\": {\"en-us\": \"p1.wav\"},"
                  " \"P2\": {\"en-us\": \"p2.wav\"}}}");
        // The pool surrounds only this first Instance call; the tests reach the map later through
        // File, after the pool has been destroyed.
        MemPoolCreate(0x200000);
        AudioData::Instance(device->title() + "res/UI/Page/AudioMap.json");
        MemPoolDestroy();
    }
    void TearDown() override { delete device; }
    static GalleryTestDevice* device;
};
GalleryTestDevice* PromptAudio::device = nullptr;
::testing::Environment* const kPromptAudio = ::testing::AddGlobalTestEnvironment(new PromptAudio);

Glib::ustring File(const char* id)
{
    return AudioData::Instance("")->getAudio(id, true);
}

class HowToPlayTest : public ::testing::Test {
protected:
    // The grid is declared before the controls and the sequencer after them, so the parent exists
    // when the controls are built and the sequencer is gone before the controls it points to.
    HowToPlayTest() : grid(nullptr), a(grid), b(grid), normal(grid), marked(grid), d1(grid), d2(grid)
    {
        a.SetFocusable(1);
        b.SetFocusable(1);
        // The true looks: the first item unmarked, the second marked for deletion.
        d1.SetVisible(0);
        marked.SetVisible(0);
        states.push_back(promptIconState{true, false, &normal, &d1});
        states.push_back(promptIconState{true, true, &marked, &d2});
        // The third entry has no controls, and Frame hands it to each update, so the flashing must
        // cope with null pointers.
        states.push_back(promptIconState{false, false, nullptr, nullptr});
    }
    // Stops a clip that the test left playing, so that it cannot run on into the next test.
    ~HowToPlayTest() override
    {
        Tovrel::Ondra::CAudioMPI().StopAllAudio();
    }

    // One frame of 1/60 s on the platform's clock.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so update sees a clip that ended within this frame as ended.
            // Both get 16 ms, which lets the tests turn frames into seconds with 0.016; a 500 ms
            // clip spans 32 frames.
            host::AdvanceClock(16);
            prompts.update(0.016f, &states);
        }
    }
    // Frames until the sequencer has started a clip other than the current one.
    int FramesToNextPrompt(int limit = 2000)
    {
        int before = prompts.currentAudio();
        for (int i = 1; i <= limit; ++i) {
            Frame();
            // Id 0 means that no clip is current, as after start(), so a change to it does not
            // count as a new prompt.
            if (prompts.currentAudio() != before && prompts.currentAudio() != 0)
                return i;
        }
        return -1;
    }
    bool Playing() { return Tovrel::Ondra::CAudioMPI().IsAudioPlaying((Tovrel::Ondra::tAudioID)prompts.currentAudio()); }

    // P0 and P2 point at a control, P1 at the icon list. A special prompt drops the five-second
    // wait before the prompt that follows it.
    void AddThree(bool firstSpecial = false, bool secondSpecial = true)
    {
        prompts.addPrompt(File("P0"), &a, firstSpecial);
        prompts.addPrompt(File("P1"), true, secondSpecial);
        prompts.addPrompt(File("P2"), &b, false);
    }

    YGUIGrid grid;
    YGUIControl a, b, normal, marked, d1, d2;
    std::vector<promptIconState> states;
    HowToPlay prompts;
};

TEST_F(HowToPlayTest, IdlePromptsComeFiveSecondsApartAndSpecialOnesChain)
{
    AddThree();
    prompts.start();
    // Five seconds are 312.5 frames, so the clip is due in frame 313, at 5.008 s, well within the
    // tolerance.
    int first = FramesToNextPrompt();
    EXPECT_NEAR(first * 0.016, 5.0, 0.02);
    // The index names the next prompt to speak: it has moved on by the time a clip is playing.
    EXPECT_EQ(prompts.promptIndex(), 1);
    // The next prompt waits five seconds after the first one has ended.
    int second = FramesToNextPrompt();
    EXPECT_NEAR(second * 0.016, 0.5 + 5.0, 0.05);
    // Prompt 1 is special: prompt 2 follows as soon as it ends.
    int third = FramesToNextPrompt();
    EXPECT_NEAR(third * 0.016, 0.5, 0.05);
    Frame(40);
    EXPECT_FALSE(prompts.isRunning());   // "Done playing all prompts."
    EXPECT_TRUE(prompts.isStopped());
}

TEST_F(HowToPlayTest, ControlFlashesWhileItsPromptPlays)
{
    AddThree();
    prompts.start();
    FramesToNextPrompt();
    std::vector<int> marks;
    while (Playing()) {
        marks.push_back(a.IsFocused());
        Frame();
    }
    // On and off with a 0.4 s period, then left unmarked.
    int changes = 0;
    for (size_t i = 1; i < marks.size(); ++i)
        changes += marks[i] != marks[i - 1];
    EXPECT_GE(changes, 2);
    Frame();
    EXPECT_EQ(a.IsFocused(), 0);
}

TEST_F(HowToPlayTest, IconListPromptFlashesMarkedAndUnmarkedIconsInOppositePhase)
{
    prompts.addPrompt(File("P1"), true, false);
    prompts.start();
    FramesToNextPrompt();
    bool sawOn = false;
    while (Playing()) {
        Frame();
        // The checks run only in the phase where d1 shows, so sawOn guards against a loop in which
        // that phase never came.
        if (d1.IsVisible()) {
            sawOn = true;
            EXPECT_EQ(normal.IsVisible(), 0);
            EXPECT_EQ(marked.IsVisible(), 1);   // the marked item shows its normal look
            EXPECT_EQ(d2.IsVisible(), 0);
        }
    }
    EXPECT_TRUE(sawOn);
    Frame();
    EXPECT_EQ(normal.IsVisible(), 1);
    EXPECT_EQ(d1.IsVisible(), 0);
    EXPECT_EQ(marked.IsVisible(), 0);
    EXPECT_EQ(d2.IsVisible(), 1);
}

TEST_F(HowToPlayTest, HelpSequenceReplaysTheCutPromptAndResumes)
{
    AddThree(false, false);
    prompts.start();
    FramesToNextPrompt();          // prompt 0
    FramesToNextPrompt();          // prompt 1, cut off below
    ASSERT_TRUE(Playing());
    // Cutting prompt 1 takes the position back from 2 to 1 before it is saved, so that the idle
    // sequence speaks that prompt again in full after the help.
    prompts.startAll();
    EXPECT_TRUE(prompts.isHelpSequence());
    EXPECT_EQ(prompts.savedIndex(), 1);
    for (int i = 0; i < 3; ++i) {
        // A limit of 100 frames is 1.6 s: room for the 0.5 s clip before it to end, but too short
        // for the five-second idle wait.
        EXPECT_GT(FramesToNextPrompt(100), 0) << "help prompt " << i;
        EXPECT_EQ(prompts.promptIndex(), i + 1);
    }
    while (prompts.isHelpSequence())
        Frame();
    EXPECT_TRUE(prompts.isRunning());
    EXPECT_EQ(prompts.promptIndex(), 1);
    int resumed = FramesToNextPrompt();
    EXPECT_NEAR(resumed * 0.016, 5.0, 0.05);
    EXPECT_EQ(prompts.promptIndex(), 2);
}

TEST_F(HowToPlayTest, HelpKeyAgainEndsTheHelpSequence)
{
    AddThree(false, false);
    prompts.start();
    prompts.startAll();
    FramesToNextPrompt(10);
    // No idle prompt had been spoken before the help began, so the position to go back to is still
    // 0.
    prompts.startAll();
    EXPECT_FALSE(prompts.isHelpSequence());
    EXPECT_TRUE(prompts.isRunning());
    EXPECT_EQ(prompts.promptIndex(), 0);
}

TEST_F(HowToPlayTest, HelpAfterStopPlaysAllAndStaysStopped)
{
    AddThree(false, false);
    prompts.start();
    prompts.stop();
    prompts.startAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(FramesToNextPrompt(100), 0);
    Frame(40);
    EXPECT_FALSE(prompts.isRunning());
    EXPECT_TRUE(prompts.isStopped());
}

TEST_F(HowToPlayTest, InitialSequenceSpeaksTheFirstPromptAtOnce)
{
    AddThree(false, false);
    prompts.start();
    prompts.startFirst(1, false);
    EXPECT_EQ(FramesToNextPrompt(5), 1);
    EXPECT_EQ(prompts.promptIndex(), 1);
    while (prompts.isHelpSequence())
        Frame();
    // Unlike after startAll, the index is not put back: prompt 0 has been spoken, and the idle
    // sequence goes on with prompt 1.
    EXPECT_EQ(prompts.promptIndex(), 1);
    int next = FramesToNextPrompt();
    EXPECT_NEAR(next * 0.016, 5.0, 0.05);
}

// A restart while a prompt is still being spoken used to keep its clip id, so the next help
// sequence stepped back to index -1 and later played a prompt before the first one.
TEST_F(HowToPlayTest, RestartWhileAPromptPlaysNeverStepsBeforeTheFirstPrompt)
{
    AddThree(false, false);
    prompts.start();
    FramesToNextPrompt();
    ASSERT_TRUE(Playing());
    prompts.start();
    EXPECT_EQ(prompts.currentAudio(), 0);
    prompts.startAll();
    EXPECT_GE(prompts.savedIndex(), 0);
    // The saved position is 0, so once the help prompts are over the idle sequence speaks prompt 0
    // and the index becomes 1.
    for (int i = 0; i < 3; ++i)
        FramesToNextPrompt(100);
    Frame(40);
    EXPECT_EQ(prompts.promptIndex(), 0);
    FramesToNextPrompt();
    EXPECT_EQ(prompts.promptIndex(), 1);
}

TEST_F(HowToPlayTest, EmptyListStopsAtTheFirstUpdate)
{
    prompts.start();
    Frame();
    EXPECT_FALSE(prompts.isRunning());
}

TEST_F(HowToPlayTest, RepointingChangesTheControlOfTheFirstMatchingPrompt)
{
    AddThree(false, false);
    prompts.ChangePromptElement(File("P2"), &a);
    EXPECT_EQ(prompts.prompts()[2].control, &a);
    // Passing &b would show if an unknown file fell back to the first prompt, whose control must
    // stay &a.
    prompts.ChangePromptElement(File("NONE"), &b);
    EXPECT_EQ(prompts.prompts()[0].control, &a);
    prompts.ClearPromptList();
    EXPECT_TRUE(prompts.prompts().empty());
}

} // namespace
