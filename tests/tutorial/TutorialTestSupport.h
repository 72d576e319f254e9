// Shared helpers of the tutorial tests: a scratch device that shares the bundled tutorial
// resources, an in-process run of the plug-in driven like the simulator drives it, and the
// narration as compact tokens.
#pragma once
#include "Devsim.h"
#include "TutorialData.h"
#include "AppInterface.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

// A device folder in a temporary folder: device.json, the tutorial's title folder and the
// bundled Tutorials/ folder (linked), so that runs never write into the source tree.
class TestDevice {
public:
    explicit TestDevice(const std::string& locale = "en-us");
    const std::string& path() const { return mDir.path(); }
    std::string file(const std::string& name) const { return mDir.file(name); }

private:
    TempDir mDir;
};

// Points the host platform at the device (clock back to 0, logs and audio cleared).
void UseTestDevice(const TestDevice& device, const std::string& locale = "en-us");

// The plug-in of this build and the bundled device's tutorial folder.
std::string TutorialPlugin();
std::string BundledTutorials();

tEnglishMathFactsTutorialData Record(int type, int x, int y, int result,
                                     const std::string& params = "");

// The narration of a sequencer log as tokens: a clip is its file name without ".ogg" ("#13" for
// the number clip L_NA_13_3), "p400" a pause, "M" a marker, "stop" a stop, "!name" a clip that
// could not be played. Start and end lines are left out.
std::vector<std::string> NarrationTokens(const std::vector<std::string>& sequencerLog);
// Expands an expected narration written as tokens with repeats: "(Delete M p800)*3".
std::vector<std::string> ExpandNarration(const std::string& text);
std::string JoinTokens(const std::vector<std::string>& tokens);
std::vector<std::string> SplitLines(const std::string& text);

// Drives the tutorial in this process the way the simulator does: clock 0 at Enter, each frame
// advances the clock by the 60 fps frame time before the Update.
class InProcessRun {
public:
    InProcessRun(const tEnglishMathFactsTutorialData& record, const TestDevice& device,
                 const std::string& locale = "en-us");
    ~InProcessRun();

    void Frame();
    // Frames until the markers reached before a frame's Update number at least n, then that
    // frame: the screen then shows what the step of marker n drew.
    bool RunToMarker(int n, int maxFrames = 6000);
    // Frames until the narration has ended, then one more.
    bool RunToEnd(int maxFrames = 9000);
    std::vector<uint8_t> Screen() const;
    CAppInterface* App() { return mApp.get(); }
    int Frames() const { return mFrame; }
    bool Popped() const;
    void Close();      // Exit and release, as the manager does

private:
    boost::shared_ptr<CAppInterface> mApp;
    int mFrame = 0;
    bool mClosed = false;
};
