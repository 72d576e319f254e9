// The scene stack: requests queued in a frame are carried out at the next update, in order,
// with the covered scene keeping the action passed with the push.
#include "BaseFramework/GameState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs short text scripts against a GameState and compares the calls its scenes receive. Harness
// splits a script into steps and turns each into a call on the state or a snapshot of its stack,
// while RecordingScene writes every call to the shared log. Run empties that log first and joins
// it at the end, so each case comes down to one string. The tests after the table use GameState
// directly for what a script cannot express.
std::vector<std::string> gLog;

class RecordingScene : public IScene {
public:
    explicit RecordingScene(const std::string& name) : mName(name) {}
    void EnterScene() override { gLog.push_back(mName + ".Enter"); }
    void SuspendScene() override { gLog.push_back(mName + ".Suspend"); }
    void ResumeScene() override { gLog.push_back(mName + ".Resume"); }
    void ExitScene() override { gLog.push_back(mName + ".Exit"); }
    void Update(float) override
    {
        gLog.push_back(mName + ".Update");
        if (mOnUpdate) {
            // Moved out and cleared before it is called, so it runs once and may store a new
            // request for the next update without destroying itself while running.
            std::function<void()> once = std::move(mOnUpdate);
            mOnUpdate = nullptr;
            once();
        }
    }
    void Render() override { gLog.push_back(mName + ".Render"); }

    std::string mName;
    std::function<void()> mOnUpdate;
};

// Runs a small script against one state and four scenes A to D:
//   push X N | pop | frame | render | exit | stack | tick | later X push Y N | later X pop
// "stack" logs the stack top first as [X:action ...]; "tick" logs the current tick scene;
// "later X ..." makes X queue the request from inside its next Update.
class Harness {
public:
    Harness()
    {
        // The state keeps pointers to these scenes; a map's elements do not move when others are
        // added, so the pointers stay valid.
        for (const char* n : {"A", "B", "C", "D"})
            mScenes.emplace(n, RecordingScene(n));
    }

    // Only the log is reset here; the stack and queue carry over if one harness runs a second
    // script.
    std::string Run(const std::string& script)
    {
        gLog.clear();
        std::istringstream lines(script);
        std::string step;
        // Steps may have spaces around the semicolons, since Do reads them word by word.
        while (std::getline(lines, step, ';'))
            Do(step);
        std::string out;
        for (const std::string& entry : gLog)
            out += (out.empty() ? "" : " ") + entry;
        return out;
    }

private:
    void Do(const std::string& step)
    {
        std::istringstream in(step);
        std::string op;
        in >> op;
        if (op == "push") {
            std::string name;
            int action = 0;
            in >> name >> action;
            // The number applies to the scene being covered, not to the one pushed: "push B 2"
            // over A gives [B:3 A:2]. In the cases below 1 updates, 2 renders, 3 does both and 0
            // neither. An unknown scene name makes at throw.
            mState.PushScene(&mScenes.at(name), static_cast<EReservedAction>(action));
        } else if (op == "pop") {
            mState.PopScene();
        } else if (op == "frame") {
            // The bar marks where an update begins, so calls from different frames cannot be
            // confused in the log.
            gLog.push_back("|");
            mState.Update(0.016f);
        } else if (op == "render") {
            gLog.push_back("|");
            mState.Render();
        } else if (op == "exit") {
            mState.ExitState();
        } else if (op == "stack") {
            // Starts as "[", so a size above 1 means an entry has already been added and a space
            // is due. The cast holds because scripts push nothing but RecordingScene objects.
            std::string s = "[";
            for (const GameState::SceneEntry& e : mState.GetSceneStack())
                s += (s.size() > 1 ? " " : "") + static_cast<RecordingScene*>(e.scene)->mName +
                     ":" + std::to_string(e.action);
            gLog.push_back(s + "]");
        } else if (op == "tick") {
            IScene* tick = mState.GetCurrentTickScene();
            gLog.push_back("tick=" + (tick ? static_cast<RecordingScene*>(tick)->mName
                                           : std::string("none")));
        } else if (op == "later") {
            // For "later B pop" the last two reads fail, which leaves the name empty and the
            // target null; a pop uses neither.
            std::string who, what, name;
            int action = 0;
            in >> who >> what >> name >> action;
            // The callback runs in a later step, when these locals are gone, so it captures the
            // pointer and values by copy and not by reference.
            GameState* state = &mState;
            IScene* target = name.empty() ? nullptr : &mScenes.at(name);
            EReservedAction a = static_cast<EReservedAction>(action);
            mScenes.at(who).mOnUpdate = [state, what, target, a] {
                if (what == "push")
                    state->PushScene(target, a);
                else
                    state->PopScene();
            };
        } else if (!op.empty()) {
            // An empty step, as after a closing semicolon, passes; a misspelt one fails the test
            // but lets the script go on.
            ADD_FAILURE() << "unknown step " << step;
        }
    }

    GameState mState;
    std::map<std::string, RecordingScene> mScenes;
};

struct StackCase {
    const char* what;
    const char* script;
    const char* log;
};

// Lets GoogleTest name a case by its description instead of dumping the object's bytes.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.what; }

class SceneStack : public ::testing::TestWithParam<StackCase> {};

TEST_P(SceneStack, Sequence)
{
    Harness harness;
    EXPECT_EQ(harness.Run(GetParam().script), GetParam().log) << GetParam().what;
}

// In "push A 3; push B 1; push C 0; frame" B covers A with 1 and C covers B with 0, which gives
// [C:3 B:0 A:1]. A and B are entered and suspended on the way, but only C, the final top, is
// updated. The log must match to the letter, so an additional or reordered call fails the case.
const StackCase kStackCases[] = {
    {"a push waits for the next update, then enters and updates the scene once",
     "push A 3; stack; frame; stack; tick",
     "[] | A.Enter A.Update [A:3] tick=A"},
    {"a frame without requests updates every updating scene",
     "push A 3; frame; frame; frame",
     "| A.Enter A.Update | A.Update | A.Update"},
    {"pop then push replaces the top without a suspend",
     "push A 3; frame; pop; push B 3; frame; stack; tick",
     "| A.Enter A.Update | A.Exit B.Enter B.Update [B:3] tick=B"},
    {"a covered scene keeps the action of the push: render only",
     "push A 3; frame; push B 2; frame; stack; frame; render",
     "| A.Enter A.Update | A.Suspend B.Enter B.Update [B:3 A:2] | B.Update | A.Render B.Render"},
    {"popping the cover resumes the scene with both actions and updates it once",
     "push A 3; frame; push B 2; frame; pop; frame; stack; tick; frame",
     "| A.Enter A.Update | A.Suspend B.Enter B.Update | B.Exit A.Resume A.Update [A:3] tick=A "
     "| A.Update"},
    {"several requests in one frame update only the final top, once",
     "push A 3; push B 1; push C 0; frame; stack",
     "| A.Enter A.Suspend B.Enter B.Suspend C.Enter C.Update [C:3 B:0 A:1]"},
    {"pop, pop, push with one scene: the second pop ends the frame and the push is lost",
     "push A 3; frame; pop; pop; push B 3; frame; stack; tick; frame; stack",
     "| A.Enter A.Update | A.Exit [] tick=none | []"},
    {"a pop of an empty stack drops the later requests of the frame",
     "pop; push A 3; frame; frame; stack",
     "| | []"},
    {"ticks update bottom first; render draws actions 2 and 3 bottom first",
     "push A 3; frame; push B 0; frame; push C 1; frame; push D 2; frame; stack; frame; render",
     "| A.Enter A.Update | A.Suspend B.Enter B.Update | B.Suspend C.Enter C.Update "
     "| C.Suspend D.Enter D.Update [D:3 C:2 B:1 A:0] | B.Update D.Update | C.Render D.Render"},
    {"requests made while updating wait for the next update",
     "push A 3; frame; later A push B 3; frame; stack; frame; stack",
     "| A.Enter A.Update | A.Update [A:3] | A.Suspend B.Enter B.Update [B:3 A:3]"},
    {"a scene that pops itself is exited at the next update",
     "push A 3; push B 2; frame; later B pop; frame; frame; stack",
     "| A.Enter A.Suspend B.Enter B.Update | B.Update | B.Exit A.Resume A.Update [A:3]"},
    {"exit leaves the scenes top first and empties stack and queue",
     "push A 3; push B 3; push C 2; frame; push D 3; exit; stack; tick; frame",
     "| A.Enter A.Suspend B.Enter B.Suspend C.Enter C.Update C.Exit B.Exit A.Exit [] tick=none |"},
};

// Cases are numbered by position, so a row put in the middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, SceneStack, ::testing::ValuesIn(kStackCases));

TEST(GameStateTest, NeedsRenderingWhileScenesAreStacked)
{
    GameState state;
    RecordingScene a("A");
    EXPECT_FALSE(state.needRender());
    state.PushScene(&a, eRA_UpdateAndRender);
    // Rendering depends on the stack and not on the queue, so the push counts only after the
    // update below.
    EXPECT_FALSE(state.needRender());   // still only queued
    state.Update(0.0f);
    EXPECT_TRUE(state.needRender());
    state.ExitState();
    EXPECT_FALSE(state.needRender());
}

TEST(GameStateTest, ResolveOptRefusesAPopOfAnEmptyStack)
{
    GameState state;
    // A list built by hand, so that one call can be checked at a time. The pop comes first and
    // meets an empty stack.
    std::list<GameState::OptSeqUnit> units = {{nullptr, eRA_None, GameState::eOpt_Pop},
                                              {nullptr, eRA_None, GameState::eOpt_Tick}};
    EXPECT_FALSE(state.ResolveOpt(units));
    // A refused request is still consumed, so the same pop cannot be met again on the next call.
    EXPECT_EQ(units.size(), 1u);   // the pop was taken off
    // The tick left behind succeeds once; the call after it returns false.
    EXPECT_TRUE(state.ResolveOpt(units));
    EXPECT_FALSE(state.ResolveOpt(units));
}

TEST(GameStateDeathTest, ExitWithASceneLessEntryStops)
{
    GameState state;
    RecordingScene a("A");
    // A normal scene goes in first, so the entry without one lies on top of a stack that is
    // otherwise valid.
    state.PushScene(&a, eRA_UpdateAndRender);
    state.Update(0.0f);
    // An entry without a scene cannot be entered; put it straight on the stack.
    const_cast<std::list<GameState::SceneEntry>&>(state.GetSceneStack())
        .push_front({nullptr, eRA_UpdateAndRender});
    // The death check matches only standard error, so the child sends standard output there. It
    // flushes first, so that text already buffered does not end up in the matched output.
    EXPECT_DEATH(
        {
            fflush(stdout);
            dup2(2, 1);
            state.ExitState();
        },
        "Assertion failed: p\n");
    // The child's exit left this process's stack unchanged, so the entry without a scene is taken
    // off before the state goes out of scope.
    const_cast<std::list<GameState::SceneEntry>&>(state.GetSceneStack()).pop_front();
}

} // namespace
