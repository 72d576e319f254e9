// Per-frame key and touch states from the raw levels the listeners record.
#include "Corvel/InputManager.h"

#include <HostControl.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The two lists run in parallel, one entry per frame. The test loops over levels and indexes
// states with the same frame number, so states must be at least as long as levels.
struct KeyCase {
    const char* what;
    std::vector<int> levels;   // the raw level before each frame's update
    std::vector<int> states;   // the state after it
};

// GoogleTest finds this overload through the namespace of KeyCase and prints the description for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class KeySequence : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequence, StatesFollowTheLevelsFrameByFrame)
{
    InputManager input;
    const KeyCase& c = GetParam();
    for (size_t frame = 0; frame < c.levels.size(); ++frame) {
        input.mKeyRaw[4] = static_cast<unsigned char>(c.levels[frame]);
        input.Update(0.016f);
        EXPECT_EQ(input.GetKeyState(4), c.states[frame]) << c.what << ", frame " << frame + 1;
        // Slot 4 is the only input that moves here, so input has happened exactly on the frames
        // where that key goes down, not on those where it stays held.
        EXPECT_EQ(input.IsInputHappened(), c.states[frame] == eKS_JustPressed)
            << c.what << ", frame " << frame + 1;
        EXPECT_EQ(input.GetKeyState(3), eKS_Up);   // other slots are untouched
    }
}

// As state numbers, 8 is the first frame down, 2 a later frame down, 4 the first frame up and 1 a
// later frame up. Levels 1, 0, 1, 1 therefore give 8, 4, 8, 2: a press right after a release
// counts as a new press.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequence,
    ::testing::Values(KeyCase{"held three frames, then released", {1, 1, 1, 0, 0}, {8, 2, 2, 4, 1}},
                      KeyCase{"tapped for one frame", {1, 0, 0}, {8, 4, 1}},
                      KeyCase{"pressed again right after release", {1, 0, 1, 1}, {8, 4, 8, 2}},
                      KeyCase{"never pressed", {0, 0}, {1, 1}}));

TEST(InputManager, ResetClearsStatesAndTakesTheOrientationNow)
{
    // The orientation is posted before the manager is built, so the constructor itself must pick
    // it up, and picking it up is not flagged as a change.
    host::PostOrientation(3);
    InputManager input;
    EXPECT_EQ(input.GetOrientation(), 3);
    EXPECT_FALSE(input.IsOrientationChanged());
    for (int slot = 0; slot < InputManager::KEY_SLOT_NUM; ++slot)
        EXPECT_EQ(input.GetKeyState(slot), eKS_None);
    EXPECT_EQ(input.GetTouchState(), eTS_None);

    // Makes a key, the touch and the orientation differ from their cleared values, so that each
    // check after Reset can fail.
    input.mKeyRaw[0] = 1;
    input.mTouchRaw = TouchRecord{5, 6, 1};
    input.Update(0.0f);
    host::PostOrientation(0);
    input.Reset();
    EXPECT_EQ(input.GetOrientation(), 0);
    EXPECT_EQ(input.GetKeyState(0), eKS_None);
    EXPECT_EQ(input.mKeyRaw[0], 0);
    EXPECT_EQ(input.GetTouch().down, 0);
}

TEST(InputManager, TouchGoesPressedHeldReleasedNone)
{
    InputManager input;
    struct Step {
        int down;
        int state;
    };
    const Step steps[] = {{1, eTS_JustPressed}, {1, eTS_Held}, {0, eTS_JustReleased}, {0, eTS_None}};
    for (const Step& step : steps) {
        // The position stays the same on the frames without a finger down, which shows that the
        // coordinates are passed on whatever the touch state is.
        input.mTouchRaw = TouchRecord{100, 50, static_cast<unsigned char>(step.down)};
        input.Update(0.0f);
        EXPECT_EQ(input.GetTouchState(), step.state);
        EXPECT_EQ(input.GetTouch().x, 100);
        EXPECT_EQ(input.GetTouch().y, 50);
    }
}

TEST(InputManager, TouchDownAloneMarksInputHappened)
{
    InputManager input;
    input.mTouchRaw = TouchRecord{1, 2, 1};
    input.Update(0.0f);
    EXPECT_TRUE(input.IsInputHappened());
    // The raw record is unchanged, so this second update turns the press into a hold, and a hold
    // is not new input.
    input.Update(0.0f);
    EXPECT_FALSE(input.IsInputHappened());
}

TEST(InputManager, UpdateClearsTheOrientationChangedFlagAndReleaseAllTheRawLevels)
{
    InputManager input;
    input.mOrientationChanged = 1;
    for (unsigned char& level : input.mKeyRaw)
        level = 1;
    input.Update(0.0f);
    EXPECT_FALSE(input.IsOrientationChanged());
    // ReleaseAll is checked on the raw levels, which Update has left at 1.
    input.ReleaseAll();
    for (unsigned char level : input.mKeyRaw)
        EXPECT_EQ(level, 0);
}

} // namespace
