// Driving the plug-in: CreateApp, Enter, one Update per frame with the script's input,
// Suspend/Resume, Exit and release, then the outputs.
#include "Runner.h"

#include "AppInterface.h"
#include "AppManager.h"
#include "HostControl.h"
#include "OpenGLMode.h"
#include "TutorialData.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <thread>

namespace devsim {

const char* PhaseName(Phase phase)
{
    switch (phase) {
    case Phase::Load: return "load";
    case Phase::CreateApp: return "CreateApp";
    case Phase::Enter: return "Enter";
    case Phase::Update: return "Update";
    case Phase::Suspend: return "Suspend";
    case Phase::Resume: return "Resume";
    case Phase::Exit: return "Exit";
    case Phase::Release: return "release";
    case Phase::Outputs: return "outputs";
    }
    // Reached by a number that matches no enumerator, which can happen because Progress stores the
    // phase as a plain int.
    return "?";
}

// Gives null for ClosedBy::None, so a caller must test the result before using it as a string.
const char* ClosedByName(ClosedBy closedBy)
{
    switch (closedBy) {
    case ClosedBy::App: return "app";
    case ClosedBy::Quit: return "quit";
    case ClosedBy::Frames: return "frames";
    case ClosedBy::None: break;
    }
    return nullptr;
}

namespace {

// Set in Close when the plug-in exports DestroyApp, and left allocated until the process ends.
boost::shared_ptr<CAppInterface>* gKeptApp = nullptr;

// Drives a single run: Run loads the plug-in and loops over Frame, Close ends the application in
// order, and Finish or SetupFailed ends the process. It holds the plan by reference and the
// progress block by pointer, so both must outlive it.
class Child {
public:
    Child(const RunPlan& plan, Progress* progress) : mPlan(plan), mProgress(progress) {}
    [[noreturn]] void Run();

private:
    // Runs one entry point; false when an exception escaped it (recorded for the supervisor).
    template <class F> bool Call(Phase phase, F&& f);
    bool Frame(int n, size_t& next);
    bool Apply(const Command& c);
    bool Shot(const std::string& name);
    [[noreturn]] void Close(ClosedBy by);
    void UpdatePool();
    [[noreturn]] void Finish();
    [[noreturn]] void SetupFailed(const std::string& message);

    const RunPlan& mPlan;
    Progress* mProgress;
    boost::shared_ptr<CAppInterface> mApp;
    tDestroyAppFn mDestroy = nullptr;
    boost::shared_ptr<KRT::Value> mParams;
    // How many pools the host had before the plug-in was loaded, which is also the index of the
    // first pool added after that.
    size_t mPoolsBefore = 0;
    bool mSuspended = false;
    // The keys now held, as last posted to the host; a post carries the whole mask, not the key
    // that changed.
    uint32_t mButtons = 0;
    uint32_t mReleaseNext = 0;    // keys to release at the next frame
    bool mTouchUpNext = false;    // a tap to lift at the next frame
    int mTapX = 0, mTapY = 0;
    bool mQuit = false;
    // True once both Exit and the release have returned without an exception; Finish writes
    // answer.json on this condition.
    bool mReleased = false;
};

template <class F> bool Child::Call(Phase phase, F&& f)
{
    // Stored in the shared block before the call, so that the supervisor can tell which entry
    // point was running if the call hangs or kills the process.
    mProgress->phase = static_cast<int>(phase);
    const char* message = nullptr;
    std::string what;
    try {
        f();
    } catch (const std::exception& e) {
        // The text is copied because the exception object is gone after the handler, while
        // `message` is still used below.
        what = e.what();
        message = what.c_str();
    } catch (...) {
        message = "unknown exception (not a std::exception)";
    }
    // Done after a failed call too, so the pool figures cover the call that threw.
    UpdatePool();
    if (!message) return true;
    fprintf(stderr, "devsim: exception escaped %s at frame %d: %s\n", PhaseName(phase),
            mProgress->frame, message);
    mProgress->exception = 1;
    mProgress->exceptionFrame = mProgress->frame;
    mProgress->exceptionPhase = static_cast<int>(phase);
    snprintf(mProgress->exceptionMessage, sizeof mProgress->exceptionMessage, "%s", message);
    return false;
}

void Child::UpdatePool()
{
    std::vector<host::PoolStats> pools = host::Pools();
    if (pools.size() <= mPoolsBefore) return;
    // Reports the first pool added since the count was taken: with 2 pools before the load, it is
    // pools[2]. Later ones are not reported.
    const host::PoolStats& p = pools[mPoolsBefore];
    mProgress->hasPool = 1;
    mProgress->poolLimit = p.limit;
    mProgress->poolPeak = p.peak;
    mProgress->poolRefused = p.refused;
}

// A picture that cannot be written is reported on stderr and by the result, but does not end the
// run.
bool Child::Shot(const std::string& name)
{
    std::vector<uint8_t> rgba;
    ComposeScreen(rgba, mPlan.options.opengl);
    std::string error;
    if (host::WritePng(mPlan.outDir + name + ".png", rgba, host::kScreenWidth,
                       host::kScreenHeight, &error))
        return true;
    fprintf(stderr, "devsim: %s\n", error.c_str());
    return false;
}

void Child::SetupFailed(const std::string& message)
{
    fprintf(stderr, "devsim: %s\n", message.c_str());
    // _exit does not flush the stdio buffers, so it is done by hand first.
    fflush(stderr);
    mProgress->setupFailed = 1;
    _exit(2);
}

void Child::Finish()
{
    mProgress->inactivity = host::InactivityEnabled() ? 1 : 0;
    mProgress->clockMs = host::Now();
    mProgress->phase = static_cast<int>(Phase::Outputs);
    host::FinishOutputs();
    // The parameter object is written only after the application has been released, so changes
    // made in Exit or in its destructor are included. After an exception there is no answer.json.
    if (mParams && mReleased) {
        std::ofstream out(mPlan.outDir + "answer.json", std::ios::binary);
        out << mParams->toStyledString();
        if (!out) fprintf(stderr, "devsim: cannot write %sanswer.json\n", mPlan.outDir.c_str());
    }
    // Set last, once the host's outputs and the answer have been dealt with.
    mProgress->finished = 1;
    fflush(stdout);
    fflush(stderr);
    // Leave without running the plug-in's static destructors: the run is over.
    _exit(0);
}

// The application manager closes the application: the screen as it was after the last
// Update, then Exit and the release of the application object.
void Child::Close(ClosedBy by)
{
    mProgress->closedBy = static_cast<int>(by);
    // Taken before Exit, which may change what is on the screen.
    Shot("final");
    // The cause is set before Exit so that the plug-in can already see it there. When the
    // application closed itself, the manager's own value is kept and reported.
    if (by != ClosedBy::App) host::SetExitCause(kExitCauseUser);
    mProgress->exitCause = CAppManager::Instance()->mExitCause;
    if (!Call(Phase::Exit, [&] { mApp->Exit(); })) Finish();
    if (!Call(Phase::Release, [&] {
            if (mDestroy) {
                // DestroyApp deletes the object itself: a copy of the shared pointer that is
                // never dropped keeps the pointer from deleting it a second time.
                gKeptApp = new boost::shared_ptr<CAppInterface>(mApp);
                CAppInterface* raw = mApp.get();
                mApp.reset();
                mDestroy(raw);
            } else {
                mApp.reset();
            }
        }))
        Finish();
    mApp.reset();
    mReleased = true;
    Finish();
}

// Returns false only when Suspend or Resume let an exception out; the other commands just post
// input or set flags.
bool Child::Apply(const Command& c)
{
    switch (c.kind) {
    case CommandKind::Tap:
        host::PostTouch(1, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
        mTouchUpNext = true;
        mTapX = c.x;
        mTapY = c.y;
        break;
    case CommandKind::Down:
    case CommandKind::Move:
        host::PostTouch(1, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
        break;
    case CommandKind::Up:
        host::PostTouch(0, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
        break;
    case CommandKind::Key:
        // A key is a press that Frame undoes one frame later: "key confirm" at frame 10 posts bit
        // 0x10 there, and frame 11 clears it before its own commands.
        mReleaseNext |= c.button;
        [[fallthrough]];
    case CommandKind::Press:
        // Pressing a key already held posts nothing, so the host gets a new mask only when it
        // differs.
        if (!(mButtons & c.button)) {
            mButtons |= c.button;
            host::PostButtons(mButtons);
        }
        break;
    case CommandKind::Release:
        if (mButtons & c.button) {
            mButtons &= ~c.button;
            host::PostButtons(mButtons);
        }
        break;
    case CommandKind::Suspend:
        // A second suspend in a row is ignored, as is a resume without a suspend, so the plug-in
        // sees the two calls strictly in turn.
        if (!mSuspended) {
            mSuspended = true;
            return Call(Phase::Suspend, [&] { mApp->Suspend(); });
        }
        break;
    case CommandKind::Resume:
        if (mSuspended) {
            mSuspended = false;
            return Call(Phase::Resume, [&] { mApp->Resume(); });
        }
        break;
    case CommandKind::Orientation: host::PostOrientation(c.value); break;
    case CommandKind::Power: host::PostPower(static_cast<uint32_t>(c.value)); break;
    // Only a flag: Frame stops at it and Run then closes the application.
    case CommandKind::Quit: mQuit = true; break;
    // Shots wait until after Update; Frame takes them itself.
    case CommandKind::Shot: break;
    }
    return true;
}

// One frame: clock, input, Update, shots. False when an exception ended the run.
bool Child::Frame(int n, size_t& next)
{
    mProgress->frame = n;
    const double frameMs = 1000.0 / mPlan.options.fps;
    // Both ends are rounded from the start of the run, so the rounding error does not add up. At
    // 60 fps the clock goes 0, 17, 33, 50: steps of 17, 16 and 17 ms, and exactly 50 ms after
    // three frames.
    uint32_t from = static_cast<uint32_t>(std::llround((n - 1) * frameMs));
    uint32_t to = static_cast<uint32_t>(std::llround(n * frameMs));
    host::AdvanceClock(to - from);
    const uint32_t startMs = host::Now();
    mProgress->clockMs = startMs;

    // What the previous frame's tap and key commands left to undo.
    if (mTouchUpNext) {
        mTouchUpNext = false;
        host::PostTouch(0, static_cast<int16_t>(mTapX), static_cast<int16_t>(mTapY));
    }
    if (mReleaseNext) {
        // All keys due are released in one post. `released` equals `mButtons` when a release
        // command has already cleared them, and then nothing is posted.
        uint32_t released = mButtons & ~mReleaseNext;
        mReleaseNext = 0;
        if (released != mButtons) {
            mButtons = released;
            host::PostButtons(mButtons);
        }
    }

    const std::vector<Command>& cmds = mPlan.commands;
    size_t first = next;
    CommandRecord* records = mPlan.records;
    // Relies on the commands being sorted by frame, with frames counted from 1. `next` carries
    // over between calls, so each command is reached once.
    while (next < cmds.size() && cmds[next].frame == n) {
        const size_t i = next++;
        const Command& c = cmds[i];
        if (c.kind == CommandKind::Shot) continue;
        // A command that threw in the plug-in has still been applied.
        if (records) records[i] = {1, startMs};
        if (!Apply(c)) return false;
        // A quit skips the rest of the frame: its later commands, Update and its shots.
        // `framesRun` therefore stays at the frame before.
        if (mQuit) return true;
    }
    // While suspended, the clock, input and shots go on, and only Update is left out.
    if (!mSuspended && !Call(Phase::Update, [&] { mApp->Update(); })) return false;
    // Goes over this frame's commands again, so a shot shows the screen after Update wherever it
    // stands among them.
    for (size_t i = first; i < next; ++i)
        if (cmds[i].kind == CommandKind::Shot && Shot(cmds[i].name) && records)
            records[i] = {1, startMs};
    mProgress->framesRun = n;
    mProgress->clockMs = host::Now();
    // The host's own work between frames (pictures made ahead), on its thread while this one
    // waits: never inside the plug-in's frame, and paced by the clock alone.
    if (mPlan.options.idleWork) host::RunIdleWork(host::Now());
    return true;
}

void Child::Run()
{
    const Options& o = mPlan.options;
    host::SetOutputDir(mPlan.outDir);
    host::SetRealtime(o.realtime);
    host::SetPoolEnforcement(o.poolLimit);
    host::ResetAppManager();
    // Counted before dlopen, because loading already runs the plug-in's static constructors.
    mPoolsBefore = host::Pools().size();

    mProgress->phase = static_cast<int>(Phase::Load);
    // RTLD_NOW resolves all functions here, so a missing symbol fails the load with a message
    // instead of stopping the run at its first call.
    void* lib = dlopen(o.app.c_str(), RTLD_NOW);
    if (!lib) {
        // dlerror names the file itself: keep one mention of it.
        std::string why = dlerror();
        // For "/a/p.so" (7 characters), a message starting "/a/p.so: " loses its first 9
        // characters.
        if (why.compare(0, o.app.size() + 2, o.app + ": ") == 0) why.erase(0, o.app.size() + 2);
        SetupFailed("cannot load " + o.app + ": " + why);
    }
    auto create = reinterpret_cast<tCreateAppFn>(dlsym(lib, "CreateApp"));
    if (!create) SetupFailed(o.app + " does not export CreateApp");
    // Optional: when it is null, Close releases the application by dropping the shared pointer.
    mDestroy = reinterpret_cast<tDestroyAppFn>(dlsym(lib, "DestroyApp"));

    tEnglishMathFactsTutorialData record;
    void* data = nullptr;
    if (mPlan.hasParams) {
        mParams.reset(new KRT::Value(mPlan.params));
        // CreateApp gets the address of the shared pointer, not of the value, or else the address
        // of the record; with neither option it gets null. `mParams` holds a copy, so the plan
        // stays as it was.
        data = &mParams;
    } else if (o.hasTutorial) {
        record.type = mPlan.tutorial.type;
        record.operand1 = mPlan.tutorial.operand1;
        record.operand2 = mPlan.tutorial.operand2;
        record.result = mPlan.tutorial.result;
        record.params = mPlan.tutorial.params;
        data = &record;
    }

    if (o.opengl && !StartOpenGLMode())
        SetupFailed("--opengl: no OpenGL ES 1.1 context on EGL's surfaceless platform");
    if (!Call(Phase::CreateApp, [&] { mApp = create(data); })) Finish();
    if (!mApp) {
        fprintf(stderr, "devsim: CreateApp returned no application\n");
        mProgress->closedBy = static_cast<int>(ClosedBy::None);
        Finish();
    }

    mProgress->frame = 0;
    if (!Call(Phase::Enter, [&] { mApp->Enter(); })) Finish();
    // An application may ask to be closed from Enter already; it then gets Exit without a single
    // Update.
    if (host::PopRequests() > 0) {
        mProgress->popFrame = 0;
        Close(ClosedBy::App);
    }

    auto start = std::chrono::steady_clock::now();
    size_t next = 0;
    for (long long n = 1; n <= mPlan.frames; ++n) {
        if (o.realtime) {
            // Sleeps until a time counted from the start, not for a fixed length, so a slow frame
            // is made up for by the next ones. At 60 fps frame 4 is due 50 ms after the start.
            std::this_thread::sleep_until(
                start + std::chrono::milliseconds(std::llround((n - 1) * 1000.0 / o.fps)));
        }
        if (!Frame(static_cast<int>(n), next)) {
            // After an exception the plug-in is not called again: no Exit and no release, just the
            // last picture and the outputs.
            Shot("final");
            Finish();
        }
        // Tested before the pop requests, so a quit wins when both fall in the same frame.
        if (mQuit) Close(ClosedBy::Quit);
        if (host::PopRequests() > 0) {
            mProgress->popFrame = static_cast<int>(n);
            Close(ClosedBy::App);
        }
    }
    Close(ClosedBy::Frames);
}

} // namespace

void RunChild(const RunPlan& plan, Progress* progress)
{
    Child child(plan, progress);
    child.Run();
}

} // namespace devsim
