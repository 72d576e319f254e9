// The sound nodes as a cue start walks them: random choices from a fresh generator, loop
// counts shared down the tree, and leaves that have no file.
#include "SoundTestUtil.h"

using namespace soundtest;

namespace {

class SoundNodeTest : public SoundTest {
protected:
    // The file names of the clips started so far, without the "res/Sound/" prefix.
    std::vector<std::string> Played()
    {
        // The list covers the whole test so far and keeps growing from one PlayTimes call to the
        // next. The prefix is cut by length alone, without comparing it.
        std::vector<std::string> out;
        for (const host::AudioCall& c : Starts())
            out.push_back(c.path.substr(std::string("res/Sound/").size()));
        return out;
    }
    void PlayTimes(const std::string& cue, int times)
    {
        // Each round is stopped before the next one starts, and the clock is not advanced. The
        // last choice of a random node must survive the stop, or the tests on repeats would fail.
        for (int i = 0; i < times; ++i) {
            device->playSoundCue(cue, 0.0f);
            device->stopAll();
            device->update(0.0f);
        }
    }
};

TEST(SoundRandomGenerator, StepsTheSharedSeed)
{
    SoundRandom r;
    // From seed 0 the product is 0 and only the increment is left. 2531011 / 65536 is 38.6, so the
    // top half is 38. The second step holds modulo 2^32, because unsigned arithmetic wraps.
    EXPECT_EQ(r.step(), 2531011u);
    EXPECT_EQ(r.randomSeed >> 16, 38u);
    EXPECT_EQ(r.step(), 2531011u * 214013u + 2531011u);
}

// The first random node used after loading alternates a.wav, b.wav, a.wav, b.wav: the second
// draw gives slot 0 again and is re-drawn.
TEST_F(SoundNodeTest, FreshRandomNodeAlternatesFromSlotZero)
{
    // Draw 1 has 38 in its top 16 bits, and 38 / 65536 * 2 is below 1. Draw 2 has 7719, which
    // gives 0.24, and draw 3 has 54006, which gives 1.65 and so slot 1.
    ASSERT_TRUE(Load(Project("<C Name=\"r\"><N Name=\"Random\" Children=\"1;2;\"/>"
                             "<N Name=\"Wave\" FileName=\"beep_500.wav\"/><N Name=\"Wave\" FileName=\"click_100.wav\"/></C>")));
    PlayTimes("r", 4);
    EXPECT_EQ(Played(), (std::vector<std::string>{"beep_500.wav", "click_100.wav", "beep_500.wav", "click_100.wav"}));
    auto* random = static_cast<SoundNodeRandom*>(device->getSoundCue("r")->getNodeByIndex(0));
    EXPECT_EQ(random->getLastChoice(), 1);
}

// The choice never repeats and follows the generator exactly, whatever the slot count.
TEST_F(SoundNodeTest, ChoicesFollowTheGeneratorAndNeverRepeat)
{
    std::string nodes = "<N Name=\"Random\" Children=\"1;2;3;4;5;\"/>";
    const char* files[] = {"beep_500.wav", "click_100.wav", "tone_250.wav", "chime_300.ogg", "voice_400.ogg"};
    for (const char* f : files)
        nodes += std::string("<N Name=\"") + (std::string(f).find(".ogg") != std::string::npos ? "Ogg" : "Wave") +
                 "\" FileName=\"" + f + "\"/>";
    ASSERT_TRUE(Load(Project("<C Name=\"r\">" + nodes + "</C>")));

    // The same choices worked out from the generator's definition.
    std::vector<std::string> expected;
    unsigned int seed = 0;
    int last = -1;
    for (int i = 0; i < 40; ++i) {
        int choice;
        do {
            seed = seed * 214013u + 2531011u;
            // The top 16 bits become a fraction below 1, so five slots give 0 to 4: the highest
            // value, 65535, gives 4.9999, cut to 4. Draws 1 and 2 both give 0, so the second is
            // thrown away, and draw 3 gives 4.12, which makes voice_400.ogg the second clip.
            choice = static_cast<int>(static_cast<float>(seed >> 16) * (1.0f / 65536.0f) * 5.0f);
        } while (choice == last);
        last = choice;
        expected.push_back(files[choice]);
    }
    PlayTimes("r", 40);
    EXPECT_EQ(Played(), expected);
    // Equal seeds show that the node used exactly as many draws as the loop above, re-draws
    // included. This also needs the generator to stand at seed 0 when the test starts.
    EXPECT_EQ(gRandom.randomSeed, seed);
}

// A Random node begins with two slots, and "3" without a semicolon fills only the first. That slot
// must play all ten times, so the rule against repeats gives way when no other slot has a node.
TEST_F(SoundNodeTest, EmptySlotIsNeverPlayed)
{
    // Slots (node 3, empty).
    ASSERT_TRUE(Load(Project("<C Name=\"r\"><N Name=\"Random\" Children=\"3\"/><N Name=\"Wave\" FileName=\"tone_250.wav\"/>"
                             "<N Name=\"Wave\" FileName=\"click_100.wav\"/><N Name=\"Wave\" FileName=\"beep_500.wav\"/></C>")));
    PlayTimes("r", 10);
    EXPECT_EQ(Played(), std::vector<std::string>(10, "beep_500.wav"));
}

// A single slot cannot avoid repeating and plays again; a node with nothing to choose plays
// nothing; both return.
TEST_F(SoundNodeTest, RandomNodeWithNoRealChoiceEnds)
{
    ASSERT_TRUE(Load(Project("<C Name=\"one\"><N Name=\"Random\" Children=\"1;\"/><N Name=\"Wave\" FileName=\"click_100.wav\"/></C>"
                             "<C Name=\"none\"><N Name=\"Random\" Children=\"7;8;\"/></C>"
                             "<C Name=\"bare\"><N Name=\"Random\"/></C>"
                             "<C Name=\"oneEmpty\"><N Name=\"Random\" Children=\"9;\"/></C>")));
    PlayTimes("one", 3);
    EXPECT_EQ(Played(), std::vector<std::string>(3, "click_100.wav"));
    PlayTimes("none", 3);
    PlayTimes("bare", 3);
    PlayTimes("oneEmpty", 3);
    EXPECT_EQ(Played().size(), 3u);
}

TEST_F(SoundNodeTest, RandomNodesShareTheGeneratorAndKeepTheirLastChoice)
{
    // If the two nodes shared one last choice, draw 2 (slot 0) would be rejected for b, and draw 3
    // (slot 1) would start chime_300.ogg instead of tone_250.wav.
    ASSERT_TRUE(Load(Project("<C Name=\"a\"><N Name=\"Random\" Children=\"1;2;\"/><N Name=\"Wave\" FileName=\"beep_500.wav\"/>"
                             "<N Name=\"Wave\" FileName=\"click_100.wav\"/></C>"
                             "<C Name=\"b\"><N Name=\"Random\" Children=\"1;2;\"/><N Name=\"Wave\" FileName=\"tone_250.wav\"/>"
                             "<N Name=\"Ogg\" FileName=\"chime_300.ogg\"/></C>")));
    PlayTimes("a", 1);   // draw 1: slot 0
    PlayTimes("b", 1);   // draw 2: slot 0 (b has no last choice yet)
    PlayTimes("a", 1);   // draws 3..: anything but slot 0
    EXPECT_EQ(Played(), (std::vector<std::string>{"beep_500.wav", "tone_250.wav", "click_100.wav"}));
}

TEST_F(SoundNodeTest, LoopCountReachesLaterSiblingsThroughTheSharedParameters)
{
    ASSERT_TRUE(Load(Project("<C Name=\"m\"><N Name=\"Mixer\" Children=\"1;3;\"/>"
                             "<N Name=\"Loop\" LoopCount=\"2\" Children=\"2;\"/><N Name=\"Wave\" FileName=\"click_100.wav\"/>"
                             "<N Name=\"Ogg\" FileName=\"chime_300.ogg\"/></C>")));
    device->playSoundCue("m", 0.0f);
    auto starts = Starts();
    ASSERT_EQ(starts.size(), 2u);
    for (const host::AudioCall& c : starts) {
        // chime_300.ogg is not below the Loop node, yet it carries the count 2, which the loop
        // left in the parameters when the mixer's first slot was walked.
        EXPECT_EQ(c.payload, 2u) << c.path;
        EXPECT_EQ(c.flags, 2u) << c.path;
    }
}

TEST_F(SoundNodeTest, EndlessLoopOverAWaveLeaf)
{
    ASSERT_TRUE(Load(Project("<C Name=\"l\"><N Name=\"Loop\" LoopCount=\"-1\" Children=\"1;\"/>"
                             "<N Name=\"Wave\" FileName=\"click_100.wav\"/></C>")));
    device->playSoundCue("l", 0.0f);
    Run(2000);
    EXPECT_TRUE(device->isSoundCuePlaying("l"));
    // The count -1 is not passed on as a negative number but as a very large one. The 2000 ms run
    // above is twenty times the clip's 100 ms.
    EXPECT_EQ(Starts().at(0).payload, 0x40000000u);
}

TEST_F(SoundNodeTest, LeafWithoutAUsableFileNameSaysSoOnEveryStart)
{
    ASSERT_TRUE(Load(Project("<C Name=\"o\"><N Name=\"Mixer\" Children=\"1;2;\"/><N Name=\"Ogg\" FileName=\"Voice.OGG\"/>"
                             "<N Name=\"Ogg\" FileName=\"Voice\"/></C>")));
    ::testing::internal::CaptureStdout();
    device->playSoundCue("o", 0.0f);
    device->playSoundCue("o", 0.0f);
    fflush(stdout);
    std::string line = "Sound cue [o] did not set any ogg\n";
    // Two leaves and two starts give four lines. Case matters in the ending, so Voice.OGG fails
    // just like the name with no ending.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), line + line + line + line);
    EXPECT_TRUE(Starts().empty());
}

TEST_F(SoundNodeTest, LeafSlotsAreNeverPlayed)
{
    ASSERT_TRUE(Load(Project("<C Name=\"w\"><N Name=\"Wave\" FileName=\"click_100.wav\" Children=\"1;\"/>"
                             "<N Name=\"Wave\" FileName=\"beep_500.wav\"/></C>")));
    device->playSoundCue("w", 0.0f);
    EXPECT_EQ(Played(), (std::vector<std::string>{"click_100.wav"}));
}

} // namespace
