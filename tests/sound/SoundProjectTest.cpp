// Loading sound projects: attributes and their defaults, the cue table, child references and
// the broken files the loader refuses or stops on.
#include "SoundTestUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <stdexcept>

using namespace soundtest;

namespace {

class SoundProjectTest : public SoundTest {
protected:
    SoundCue* Cue(const std::string& name) { return device->getSoundCue(name); }
};

TEST(SoundNameHash, IsTheMultiplyBy31Hash)
{
    EXPECT_EQ(SoundProject::hashName(""), 0u);
    // Each step is hash * 31 + byte, so "abc" gives 97 * 961 + 98 * 31 + 99 = 96354. "Aa" and "BB"
    // both give 2112 (65 * 31 + 97 and 66 * 31 + 66), a collision used again below for cue names.
    // Read as a signed byte, \xff would count as -1 and not 255.
    EXPECT_EQ(SoundProject::hashName("abc"), 96354u);
    EXPECT_EQ(SoundProject::hashName("Aa"), SoundProject::hashName("BB"));
    EXPECT_EQ(SoundProject::hashName("\xff"), 255u);   // bytes count as unsigned
}

struct VolumeCase {
    const char* groupVolume;   // null: attribute absent
    const char* cueVolume;
    int stored;
};

class CueVolumeTest : public SoundProjectTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(CueVolumeTest, IsGroupVolumeTimesCueVolume)
{
    const VolumeCase& c = GetParam();
    std::string group = c.groupVolume ? std::string(" Volume=\"") + c.groupVolume + "\"" : "";
    std::string cue = c.cueVolume ? std::string(" Volume=\"") + c.cueVolume + "\"" : "";
    ASSERT_TRUE(Load("<P><G" + group + "><C Name=\"x\"" + cue + "/></G></P>"));
    ASSERT_NE(Cue("x"), nullptr);
    EXPECT_EQ(Cue("x")->getVolume(), c.stored);
}

// The result is group * cue / 100 cut to a whole number: 33 * 50 / 100 gives 16. A group volume
// outside 0 to 100 counts as 100, so -5 leaves the cue at 80, while a cue volume is clamped to the
// nearer end: 300 becomes 100 and -20 becomes 0. An empty value reads as 0, unlike a missing one,
// and text after the digits is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, CueVolumeTest,
    ::testing::Values(VolumeCase{"50", "80", 40}, VolumeCase{nullptr, "80", 80}, VolumeCase{"150", "80", 80},
                      VolumeCase{"-5", "80", 80}, VolumeCase{"100", "300", 100}, VolumeCase{"33", "50", 16},
                      VolumeCase{"50", nullptr, 50}, VolumeCase{"100", "-20", 0}, VolumeCase{"", "80", 0},
                      VolumeCase{" 70xyz", "100", 70}, VolumeCase{"100", "99999999999999", 100},
                      VolumeCase{"100", "-99999999999999", 0}));

TEST_F(SoundProjectTest, ReadsCueAttributesWithTheirDefaults)
{
    // IsMusic works as a yes or no value, so 2 gives type 1. Text that is not a number reads as 0,
    // which makes IsVexSpeaking "abc" false.
    ASSERT_TRUE(Load(Project("<C Name=\"plain\"/>"
                             "<C Name=\"full\" Pan=\"-30\" IsMusic=\"2\" IsVexSpeaking=\"1\"/>"
                             "<C Name=\"zero\" IsMusic=\"0\" IsVexSpeaking=\"abc\"/>"
                             "<C Name=\"twice\" Volume=\"30\" Volume=\"90\" volume=\"10\"/>")));
    SoundCue* plain = Cue("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getVolume(), 100);
    EXPECT_EQ(plain->getPan(), 0);
    EXPECT_EQ(plain->getType(), 0);
    EXPECT_FALSE(plain->isSpeaking());
    EXPECT_EQ(plain->getFirstNode(), nullptr);
    SoundCue* full = Cue("full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getPan(), -30);
    EXPECT_EQ(full->getType(), 1);
    EXPECT_TRUE(full->isSpeaking());
    EXPECT_EQ(Cue("zero")->getType(), 0);
    EXPECT_FALSE(Cue("zero")->isSpeaking());
    EXPECT_EQ(Cue("twice")->getVolume(), 30);   // the first attribute of the exact name counts
}

TEST_F(SoundProjectTest, ElementNamesDoNotMatterOnlyDepth)
{
    // The levels are project, group, cue and node. So the Volume on b is the group volume, d is a
    // node whose Name attribute picks its kind, and e, one level deeper, is left out of the count.
    // The comment and the loose text between elements are skipped.
    ASSERT_TRUE(Load("<?xml version=\"1.0\"?><!-- sounds --><a><b Volume=\"50\"> text <c Name=\"x\">"
                     "<d Name=\"Wave\" FileName=\"beep_500.wav\"><e Name=\"ignored\"/></d></c></b></a>"));
    ASSERT_NE(Cue("x"), nullptr);
    EXPECT_EQ(Cue("x")->getVolume(), 50);
    EXPECT_EQ(Cue("x")->getNumSoundNodes(), 1);
}

TEST_F(SoundProjectTest, FirstCueOfANameStaysAndTheSecondIsSkippedWhole)
{
    // The second dup holds a node kind that would stop the program if it were created, so a
    // successful load shows that the nodes of a repeated cue are not built at all.
    ASSERT_TRUE(Load(Project("<C Name=\"dup\" Volume=\"30\"><N Name=\"Wave\" FileName=\"a.wav\"/></C>"
                             "<C Name=\"dup\" Volume=\"90\"><N Name=\"Ogg\" FileName=\"b.ogg\"/>"
                             "<N Name=\"bogus\"/></C>")));
    SoundCue* cue = Cue("dup");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->getVolume(), 30);
    ASSERT_EQ(cue->getNumSoundNodes(), 1);
    EXPECT_STREQ(cue->getFileName(), "a.wav");
}

// Cue names with the same hash are two cues, and each lookup finds its own.
TEST_F(SoundProjectTest, NamesWithTheSameHashAreDistinctCues)
{
    ASSERT_TRUE(Load(Project("<C Name=\"Aa\" Volume=\"10\"/><C Name=\"BB\" Volume=\"20\"/>")));
    ASSERT_NE(Cue("Aa"), nullptr);
    ASSERT_NE(Cue("BB"), nullptr);
    EXPECT_EQ(Cue("Aa")->getVolume(), 10);
    EXPECT_EQ(Cue("BB")->getVolume(), 20);
    // Both names hash to 2112, so a lookup by hash alone cannot tell them apart, and here it
    // answers with the cue that comes first in the project. An unknown hash gives an empty string.
    EXPECT_EQ(device->getSoundCueNameByHashValue(SoundProject::hashName("Aa")), "Aa");
    EXPECT_EQ(device->getSoundCueNameByHashValue(12345u), "");
    EXPECT_EQ(Cue("Ab"), nullptr);
    EXPECT_EQ(Cue(""), nullptr);
    EXPECT_FALSE(device->existSoundCue("aa"));
}

TEST_F(SoundProjectTest, AnUnnamedCueIsFoundByTheEmptyName)
{
    ASSERT_TRUE(Load(Project("<C Volume=\"40\"/>")));
    ASSERT_NE(Cue(""), nullptr);
    EXPECT_EQ(Cue("")->getVolume(), 40);
}

TEST_F(SoundProjectTest, FirstNodeOutOfRangeLeavesTheCueWithoutRoot)
{
    ASSERT_TRUE(Load(Project("<C Name=\"x\" FirstNode=\"5\"><N Name=\"Wave\" FileName=\"a.wav\"/>"
                             "<N Name=\"Wave\" FileName=\"b.wav\"/><N Name=\"Wave\" FileName=\"c.wav\"/></C>"
                             "<C Name=\"y\" FirstNode=\"2\"><N Name=\"Wave\" FileName=\"a.wav\"/>"
                             "<N Name=\"Wave\" FileName=\"b.wav\"/><N Name=\"Wave\" FileName=\"c.wav\"/></C>")));
    // Three nodes make 0 to 2 the valid range, and 5 is neither clamped nor replaced by node 0.
    // The cue itself stays in the table; only its root is null.
    EXPECT_EQ(Cue("x")->getFirstNode(), nullptr);
    EXPECT_EQ(Cue("y")->getFirstNode(), Cue("y")->getNodeByIndex(2));
    EXPECT_EQ(Cue("y")->getNodeByIndex(-1), nullptr);
    EXPECT_EQ(Cue("y")->getNodeByIndex(3), nullptr);
    EXPECT_EQ(Cue("y")->getNodeIndex(Cue("y")->getNodeByIndex(1)), 1);
    EXPECT_EQ(Cue("y")->getNodeIndex(nullptr), -1);
}

TEST_F(SoundProjectTest, LoadingAgainKeepsOnlyTheSecondProjectsCues)
{
    ASSERT_TRUE(Load(Project("<C Name=\"first\"/>")));
    std::string second = WriteProject("second", Project("<C Name=\"second\"/>"));
    EXPECT_TRUE(device->Initialize(second));
    EXPECT_EQ(Cue("first"), nullptr);
    EXPECT_NE(Cue("second"), nullptr);
}

// The "Children" value against the kind's initial slot count: the slots it makes and the
// node each slot refers to (-1 empty).
struct ChildrenCase {
    const char* kind;
    const char* children;   // null: attribute absent
    std::vector<int> slots;
};

class ChildrenTest : public SoundProjectTest, public ::testing::WithParamInterface<ChildrenCase> {};

TEST_P(ChildrenTest, FillsTheSlotTable)
{
    const ChildrenCase& c = GetParam();
    std::string attr = c.children ? std::string(" Children=\"") + c.children + "\"" : "";
    // The node under test is node 0 and the leaves after it are 1 to 3, so references point
    // forward and can be resolved only once the later nodes exist. The Wave case "x;2;" even
    // refers to itself and still loads, because the slots of a leaf are not searched for cycles.
    ASSERT_TRUE(Load(Project(std::string("<C Name=\"x\"><N Name=\"") + c.kind + "\"" + attr + "/>" +
                             "<N Name=\"Wave\" FileName=\"1.wav\"/><N Name=\"Wave\" FileName=\"2.wav\"/>"
                             "<N Name=\"Wave\" FileName=\"3.wav\"/></C>")));
    SoundCue* cue = Cue("x");
    SoundNodeBase* node = cue->getNodeByIndex(0);
    std::vector<int> slots;
    for (int k = 0; k < node->getNumChild(); ++k)
        slots.push_back(node->getChild(k) ? cue->getNodeIndex(node->getChild(k)) : -1);
    EXPECT_EQ(slots, c.slots);
}

// The slot count is the number of semicolons; with none, the kind's initial count stays (two for
// Random, one for Mixer and Loop, zero for Ogg). So "1;2" makes one slot and its last entry is
// lost. Empty entries add slots but are skipped when filling: ";;3;" gives 3, -1, -1. An index
// with no node leaves its slot empty in place, and "x" reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ChildrenTest,
    ::testing::Values(ChildrenCase{"Mixer", "1;2;", {1, 2}}, ChildrenCase{"Mixer", "1;2", {1}},
                      ChildrenCase{"Loop", "3", {3}}, ChildrenCase{"Random", "3", {3, -1}},
                      ChildrenCase{"Random", nullptr, {-1, -1}}, ChildrenCase{"Mixer", nullptr, {-1}},
                      ChildrenCase{"Mixer", ";;3;", {3, -1, -1}}, ChildrenCase{"Mixer", "1;9;-1;2;", {1, -1, -1, 2}},
                      ChildrenCase{"Loop", "1;2;3;", {1, 2, 3}}, ChildrenCase{"Wave", "x;2;", {0, 2}},
                      ChildrenCase{"Mixer", "1;2;3;1;2;3;1;2;3;1;2;3;1;2;3;1;2;3;1;2;3;1;2;3;", // 48 characters
                                   {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
                      ChildrenCase{"Wave", "1;2;", {1, 2}}, ChildrenCase{"Ogg", nullptr, {}}));

struct WeightsCase {
    const char* children;
    const char* weights;   // null: attribute absent
    std::vector<float> expected;
};

class WeightsTest : public SoundProjectTest, public ::testing::WithParamInterface<WeightsCase> {};

TEST_P(WeightsTest, OneWeightPerSlot)
{
    // The Random node is alone in its cue, so its children refer to no node. The slots exist all
    // the same, and weights go by slot, not by child.
    const WeightsCase& c = GetParam();
    std::string attr = c.weights ? std::string(" Weights=\"") + c.weights + "\"" : "";
    ASSERT_TRUE(Load(Project(std::string("<C Name=\"x\"><N Name=\"Random\" Children=\"") + c.children + "\"" +
                             attr + "/></C>")));
    auto* random = static_cast<SoundNodeRandom*>(Cue("x")->getNodeByIndex(0));
    EXPECT_EQ(random->getWeights(), c.expected);
}

// Missing weights become 1 and extra ones are dropped: three slots with "0.25;2;" give 0.25, 2 and
// 1, and one slot with "3;4;5" gives 3. Unlike in Children, the last entry counts without a
// closing semicolon, as the 0.5 in "x;0.5" shows. Children "1" keeps the two initial slots, hence
// two weights.
INSTANTIATE_TEST_SUITE_P(Table, WeightsTest,
                         ::testing::Values(WeightsCase{"1", "0.5", {0.5f, 1.0f}}, WeightsCase{"1;2;", nullptr, {1.0f, 1.0f}},
                                           WeightsCase{"1;2;3;", "0.25;2;", {0.25f, 2.0f, 1.0f}},
                                           WeightsCase{"1;", "3;4;5", {3.0f}}, WeightsCase{"1;2;", "", {1.0f, 1.0f}},
                                           WeightsCase{"1;2;", "x;0.5", {0.0f, 0.5f}}));

TEST_F(SoundProjectTest, AVeryLongWeightsValueIsReadWhole)
{
    std::string weights;
    for (int i = 0; i < 60; ++i)
        weights += "0.5;";
    ASSERT_TRUE(Load(Project("<C Name=\"x\"><N Name=\"Random\" Children=\"1;2;\" Weights=\"" + weights + "\"/></C>")));
    auto* random = static_cast<SoundNodeRandom*>(Cue("x")->getNodeByIndex(0));
    EXPECT_EQ(random->getWeights(), (std::vector<float>{0.5f, 0.5f}));
}

struct FileNameCase {
    const char* kind;
    const char* fileName;   // null: attribute absent
    const char* kept;
};

class LeafFileNameTest : public SoundProjectTest, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(LeafFileNameTest, KeepsOnlyNamesWithTheKindsExtension)
{
    const FileNameCase& c = GetParam();
    std::string attr = c.fileName ? std::string(" FileName=\"") + c.fileName + "\"" : "";
    ASSERT_TRUE(Load(Project(std::string("<C Name=\"x\"><N Name=\"") + c.kind + "\"" + attr + "/></C>")));
    EXPECT_STREQ(Cue("x")->getFileName(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Table, LeafFileNameTest,
                         ::testing::Values(FileNameCase{"Ogg", "Voice.ogg", "Voice.ogg"}, FileNameCase{"Ogg", "Voice.OGG", ""},
                                           FileNameCase{"Ogg", "Voice", ""}, FileNameCase{"Ogg", "a.wav", ""},
                                           FileNameCase{"Ogg", "a.wav.ogg", "a.wav.ogg"},
                                           FileNameCase{"Ogg", "a.ogg.wav", ""}, FileNameCase{"Wave", "sub/b.wav", "sub/b.wav"},
                                           FileNameCase{"Wave", "b.wave", ""}, FileNameCase{"Wave", nullptr, ""},
                                           FileNameCase{"Wave", "", ""}));

TEST_F(SoundProjectTest, LoopCountDefaultsToZero)
{
    ASSERT_TRUE(Load(Project("<C Name=\"x\"><N Name=\"Loop\"/><N Name=\"Loop\" LoopCount=\"-1\"/>"
                             "<N Name=\"Loop\" LoopCount=\"\"/></C>")));
    EXPECT_EQ(static_cast<SoundNodeLoop*>(Cue("x")->getNodeByIndex(0))->getLoopCount(), 0);
    EXPECT_EQ(static_cast<SoundNodeLoop*>(Cue("x")->getNodeByIndex(1))->getLoopCount(), -1);
    EXPECT_EQ(static_cast<SoundNodeLoop*>(Cue("x")->getNodeByIndex(2))->getLoopCount(), 0);
}

TEST_F(SoundProjectTest, ADocumentWithoutGroupsHasNoCues)
{
    EXPECT_TRUE(Load("<SoundProject/>"));
    EXPECT_EQ(Cue(""), nullptr);
    EXPECT_TRUE(Load("  "));
    EXPECT_EQ(Cue(""), nullptr);
}

// ---- broken projects ------------------------------------------------------------------------

TEST(SoundProjectFile, MissingFileThrowsCannotOpen)
{
    // There is no fixture here, so the test creates and destroys the pool itself. The inner block
    // ends the project's life before the live count is taken; otherwise memory the project still
    // holds could be counted.
    MemPoolCreate(0x200000);
    {
        SoundProject project;
        try {
            project.loadFromFile("no/such.soundproject");
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "cannot open file no/such.soundproject");
        }
        EXPECT_EQ(project.getNumSoundCues(), 0);
    }
    EXPECT_EQ(MemPoolLiveCount(), 0);
    MemPoolDestroy();
}

TEST(SoundProjectFile, MalformedFileRaisesTheParseErrorAndLeavesNothing)
{
    MemPoolCreate(0x200000);
    {
        SoundProject project;
        project.loadFromFile(FixtureSounds() + "Fixture.soundproject");
        // The table must be filled first for the zero after the failed load to mean anything: the
        // cues of the earlier project are dropped even when the new file does not parse.
        EXPECT_GT(project.getNumSoundCues(), 0);
        EXPECT_THROW(project.loadFromFile(FixtureSounds() + "malformed.soundproject"), rapidxml::parse_error);
        EXPECT_EQ(project.getNumSoundCues(), 0);
        EXPECT_THROW(project.loadFromFile(FixtureSounds()), std::runtime_error);   // a folder
    }
    EXPECT_EQ(MemPoolLiveCount(), 0);
    MemPoolDestroy();
}

// A project that cannot be loaded leaves a working device without cues, and says so.
TEST_F(SoundProjectTest, DeviceRunsWithoutCuesWhenTheProjectCannotBeLoaded)
{
    const std::string files[] = {FixtureSounds() + "missing.soundproject", FixtureSounds() + "malformed.soundproject"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ::testing::internal::CaptureStdout();
        // The device turns the loader's exceptions into a printed message and a false result. Both
        // kinds of failure run on the same device, one after the other, so the first must leave it
        // usable for the second.
        EXPECT_FALSE(device->Initialize(file));
        device->playSoundCue("Beep", 0.0f);
        device->update(0.0f);
        fflush(stdout);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("AudioDevice: sound project " + file + " not loaded"), std::string::npos) << out;
        EXPECT_NE(out.find("no sound cues"), std::string::npos) << out;
        EXPECT_NE(out.find("\nSoundCue: Beep is not found!\n"), std::string::npos) << out;
        EXPECT_FALSE(device->existSoundCue("Beep"));
        EXPECT_TRUE(Starts().empty());
    }
}

TEST_F(SoundProjectTest, ACueWhoseChildrenFormACycleIsRefused)
{
    ::testing::internal::CaptureStdout();
    // The load succeeds although Circle is refused. A cycle costs only its own cue, since walking
    // it at a start would have no end, and Beep from the same file stays playable.
    EXPECT_TRUE(device->Initialize(FixtureSounds() + "cycle_children.soundproject"));
    fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("sound cue [Circle] refused"), std::string::npos) << out;
    EXPECT_EQ(Cue("Circle"), nullptr);
    ASSERT_NE(Cue("Beep"), nullptr);
    device->playSoundCue("Circle", 0.0f);
    device->playSoundCue("Beep", 0.0f);
    EXPECT_EQ(Starts().size(), 1u);
}

struct CycleCase {
    // Also used as the test's name suffix, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* nodes;
    bool cycle;
};

class CycleTest : public SoundProjectTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CycleTest, OnlyCyclesThroughPlayedSlotsAreRefused)
{
    const CycleCase& c = GetParam();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(Load(Project(std::string("<C Name=\"x\">") + c.nodes + "</C>")));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Cue("x") == nullptr, c.cycle);
}

// The check reaches beyond the nodes below the root: in "unreachable", nodes 1 and 2 refer to each
// other while the root is a leaf. Reaching one node by two paths is no cycle, as with node 2 in
// "shared". The leaf's slot back to node 0 does not count, because starting a leaf does not walk
// its slots.
INSTANTIATE_TEST_SUITE_P(
    Table, CycleTest,
    ::testing::Values(CycleCase{"self", "<N Name=\"Mixer\" Children=\"0;\"/>", true},
                      CycleCase{"random", "<N Name=\"Random\" Children=\"1;2;\"/><N Name=\"Wave\" FileName=\"a.wav\"/>"
                                          "<N Name=\"Loop\" Children=\"0;\"/>", true},
                      CycleCase{"unreachable", "<N Name=\"Wave\" FileName=\"a.wav\"/><N Name=\"Mixer\" Children=\"2;\"/>"
                                               "<N Name=\"Mixer\" Children=\"1;\"/>", true},
                      CycleCase{"shared", "<N Name=\"Mixer\" Children=\"1;2;\"/><N Name=\"Loop\" Children=\"2;\"/>"
                                          "<N Name=\"Wave\" FileName=\"a.wav\"/>", false},
                      CycleCase{"leaf", "<N Name=\"Mixer\" Children=\"1;\"/><N Name=\"Wave\" FileName=\"a.wav\" Children=\"0;\"/>",
                                false}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

using SoundProjectDeathTest = SoundProjectTest;

TEST_F(SoundProjectDeathTest, UnknownNodeKindStops)
{
    // EXPECT_DEATH runs its statement in a child process, so the device in this process is
    // unchanged and several such checks can follow each other. A node without a Name stops in the
    // same way as one of an unknown kind.
    EXPECT_DEATH(device->Initialize(FixtureSounds() + "unknown_node_kind.soundproject"), "soundNode != 0");
    EXPECT_DEATH(Load(Project("<C Name=\"x\"><N FileName=\"a.wav\"/></C>")), "soundNode != 0");
}

TEST_F(SoundProjectDeathTest, OverLongChildrenStops)
{
    // The longest value allowed is 48 characters, as 48 + 1 is below 50 and 49 + 1 is not; the
    // table for Children loads one of exactly that length. The parentheses and the plus are
    // escaped because the expected text is a regular expression.
    EXPECT_DEATH(device->Initialize(FixtureSounds() + "long_children.soundproject"),
                 "\\(strlen\\(children\\) \\+ 1\\) < 50");
}

TEST_F(SoundProjectDeathTest, BrokenInternalRequestsStop)
{
    ASSERT_TRUE(Load(Project("<C Name=\"x\"><N Name=\"Mixer\" Children=\"1;\"/><N Name=\"Loop\"/></C>")));
    SoundCue* cue = Cue("x");
    EXPECT_DEATH(cue->getFileName(), "This is not a vaild sound cue, please check the sound project!");
    EXPECT_DEATH(cue->getNodeByIndex(0)->getFileName(), "This node is not a leaf node!");
    // The mixer has one slot, so 1 is just past the end and -1 in the next line is before the
    // start. Both fail with the same text, although only the second breaks the lower bound it
    // names.
    EXPECT_DEATH(cue->getNodeByIndex(0)->getChild(1), "index >= 0");
    EXPECT_DEATH(cue->getNodeByIndex(0)->setChild(-1, nullptr), "index >= 0");
}

} // namespace
