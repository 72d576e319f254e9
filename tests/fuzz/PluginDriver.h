// The in-process driver of the whole-plug-in targets: a throw-away copy of the sample device,
// the host platform configured as the simulator configures it, and one run of the plug-in per
// input (CreateApp, Enter, frames on the virtual clock with scripted input, Exit, release),
// after which the device is put back as it was and the host is checked to be clean.
//
// An input is made of sections separated by a line "====". The target gives the meaning of
// the first ones; the last is a simulator script ("@FRAME COMMAND ARGS", see docs/devsim.md),
// optionally preceded by a line "fps N" (1 to 60, default 60) for the length of a frame.
#pragma once
#include "AppInterface.h"
#include "Script.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The input's sections: up to `count` of them, the last holding everything after the
// (count-1)-th separator. Missing sections are absent from the result.
std::vector<std::string> Sections(const uint8_t* data, size_t size, size_t count);

// The throw-away device of the process: the sample device copied into the scratch folder,
// configured as the running device for the plug-in `appStem`, with the title's data folder
// for player 0, as the simulator prepares it.
struct PluginDevice {
    std::string root;          // ends in "/"
    std::string titlePath;     // the title's folder in the copy
    std::string titleData;     // Data/Player0/<packageId>/ in the copy
};
const PluginDevice& Device(const std::string& appStem);

// Takes the device as it is now as the state every input starts from (after a warm-up run
// has written what every run would write anyway, such as the thumbnail cache).
void KeepDeviceState();
// Puts the device back into the kept state: files an input added are removed, files it
// changed or removed are copied back with their times. Nothing before a state is kept.
void RestoreDevice();

// A path from outside made safe for the run: a path that leaves the device (absolute
// elsewhere, or with a ".." part) is moved inside it, so that listing, thumbnails and deletion
// never touch a file of the machine. Other text is kept.
std::string ConfinePath(const std::string& text);

// The script section: the commands (those past maxFrames dropped) and the frame rate.
struct Script {
    std::vector<devsim::Command> commands;
    int fps = 60;
    int frames = 0;            // frames to run: `tail` after the last command, at most maxFrames
};
// False when the text does not parse (the input then drives nothing).
bool ParseScript(const std::string& text, int maxFrames, int tail, Script& script);

// One run of the plug-in, as the application manager drives it.
class PluginRun {
public:
    // Host state set for a new input: clock 0, no pop request, no audio, no input held.
    PluginRun();
    // Creates the application with the launch data and enters it.
    template <class Create> void Start(Create&& create, void* launch)
    {
        mApp = create(launch);
        if (mApp) mApp->Enter();
    }
    // Runs the script's frames (stops early at "quit" or when the application pops itself).
    void Frames(const Script& script);
    // Exit and release; then the host is checked: no listener, display plane, open video or
    // pool block left behind, and the working folder as it was. A leftover stops the run.
    void Close();
    bool Popped() const;
    // A digest of what the run showed and played (the last screen, audio and activity), for
    // telling whether a second run of the same input starts from the same state.
    uint64_t Digest() const { return mDigest; }

private:
    void Apply(const devsim::Command& c);

    boost::shared_ptr<CAppInterface> mApp;
    size_t mPoolsBefore = 0;
    std::string mCwd;
    uint32_t mButtons = 0, mReleaseNext = 0;
    bool mTouchUpNext = false, mSuspended = false, mQuit = false;
    int mTapX = 0, mTapY = 0;
    uint64_t mDigest = 0;
};

// Writes a file (folders made as needed); stops when it cannot.
void WriteFile(const std::string& path, const std::string& bytes);

// Adds bytes to a digest (FNV-1a).
void Mix(uint64_t& digest, const std::string& bytes);

// Stops the process with a message (a finding).
[[noreturn]] void Fail(const std::string& message);

// Runs the input twice in the replay build (FUZZ_REPEAT defined) and stops when the second
// run's digest differs: state kept from the first run would make findings irreproducible.
template <class RunOnce> void RunChecked(RunOnce&& run)
{
    const uint64_t first = run();
#ifdef FUZZ_REPEAT
    if (run() != first) Fail("a second run of the same input differs from the first: state carried over");
#else
    (void)first;
#endif
}

} // namespace fuzz
