/*
 * Sets up a simulated device, runs a tutorial in process and turns sequencer logs into short
 * tokens for comparison. A TestDevice writes a temporary device folder; UseTestDevice points the
 * host at it and resets the host's clock, audio and logs, so it has to run before a test uses
 * those services. InProcessRun does this itself, enters the tutorial and then steps it frame by
 * frame, moving the clock before each update. NarrationTokens and ExpandNarration yield the same
 * kind of token list, one from a log and the other from a written script with repeats.
 */
#include "TutorialTestSupport.h"

#include "AudioHost.h"
#include "EnglishMathFactsTutorial.h"
#include "HostControl.h"
#include "TutorialHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

std::string TutorialPlugin()
{
    return std::string(BUILD_ROOT) + "/lib/libMathFactsTutorial.so";
}

std::string BundledTutorials()
{
    return std::string(PROJECT_ROOT) + "/sim/device/Tutorials";
}

TestDevice::TestDevice(const std::string& locale)
{
    // mkdir creates a single level, so the parent folder has to come first.
    mkdir(mDir.file("Titles").c_str(), 0755);
    mkdir(mDir.file("Titles/MathFactsTutorial").c_str(), 0755);
    WriteText(mDir.file("device.json"),
              "{\"locale\": \"" + locale + "\", \"player\": 0, \"platformType\": 4, \"fonts\": {},"
              " \"titles\": {\"MathFactsTutorial\": {\"path\": \"Titles/MathFactsTutorial/\","
              " \"packageId\": \"MathFactsTutorial\"}}}\n");
    // A link makes the bundled resources visible in the device folder without copying them. A
    // failure is recorded in a non-fatal way, because a constructor cannot use the fatal
    // assertions.
    if (symlink(BundledTutorials().c_str(), mDir.file("Tutorials").c_str()) != 0)
        ADD_FAILURE() << "cannot link the tutorial resources into " << mDir.path();
}

tEnglishMathFactsTutorialData Record(int type, int x, int y, int result, const std::string& params)
{
    tEnglishMathFactsTutorialData r;
    r.type = type;
    r.operand1 = x;
    r.operand2 = y;
    r.result = result;
    r.params = params;
    return r;
}

// Turns log lines of the form "time kind rest" into tokens: "0 pause 20" becomes "p20". The time
// is dropped, and kinds without a token, such as start and end, are skipped.
std::vector<std::string> NarrationTokens(const std::vector<std::string>& log)
{
    std::vector<std::string> tokens;
    for (const std::string& line : log) {
        std::istringstream in(line);
        std::string ms, kind, rest;
        in >> ms >> kind;
        // Takes the whole remainder of the line, so a path with spaces stays in one piece.
        std::getline(in >> std::ws, rest);
        auto stem = [&](const std::string& path) {
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is
            // kept.
            std::string name = path.substr(path.rfind('/') + 1);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0)
                name.resize(name.size() - 4);
            // L_NA_<digits>_3: a number clip.
            if (name.size() > 7 && name.compare(0, 5, "L_NA_") == 0 &&
                name.compare(name.size() - 2, 2, "_3") == 0) {
                // Cuts the five leading and two trailing characters: "L_NA_12_3" has 9, so 2
                // remain and the token is "#12". The size test above makes sure at least one is
                // left.
                std::string digits = name.substr(5, name.size() - 7);
                if (digits.find_first_not_of("0123456789") == std::string::npos)
                    return "#" + digits;
            }
            return name;
        };
        if (kind == "clip") tokens.push_back(stem(rest));
        else if (kind == "missing") tokens.push_back("!" + stem(rest));
        else if (kind == "pause") tokens.push_back("p" + rest);
        else if (kind == "marker") tokens.push_back("M");
        else if (kind == "stop") tokens.push_back("stop");
    }
    return tokens;
}

namespace {

// Expands tokens from pos up to a closing ")" (or the end).
std::vector<std::string> ExpandFrom(const std::vector<std::string>& raw, size_t& pos)
{
    // pos is shared with the caller by reference, so after a nested group the outer call carries
    // on behind its closing bracket.
    std::vector<std::string> out;
    while (pos < raw.size()) {
        const std::string& t = raw[pos++];
        if (t == "(") {
            std::vector<std::string> group = ExpandFrom(raw, pos);
            // A group without a "*n" token right behind it is used once.
            int times = 1;
            if (pos < raw.size() && raw[pos].size() > 1 && raw[pos][0] == '*')
                times = std::stoi(raw[pos++].substr(1));
            for (int i = 0; i < times; ++i) out.insert(out.end(), group.begin(), group.end());
        } else if (t == ")") {
            return out;
        } else {
            out.push_back(t);
        }
    }
    return out;
}

} // namespace

std::vector<std::string> ExpandNarration(const std::string& text)
{
    // Brackets are set apart by spaces so that the stream splits them off as tokens of their own.
    // "(a b)*2 c" becomes "( a b ) *2 c" and expands to a b a b c.
    std::string spaced;
    for (char c : text) {
        if (c == '(' || c == ')') {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            spaced += c;
        }
    }
    std::vector<std::string> raw;
    std::istringstream in(spaced);
    for (std::string t; in >> t;) raw.push_back(t);
    size_t pos = 0;
    return ExpandFrom(raw, pos);
}

std::string JoinTokens(const std::vector<std::string>& tokens)
{
    std::string s;
    for (const std::string& t : tokens) s += (s.empty() ? "" : " ") + t;
    return s;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

void UseTestDevice(const TestDevice& device, const std::string& locale)
{
    host::DeviceOptions options;
    options.deviceDir = device.path();
    options.appStem = "MathFactsTutorial";
    options.locale = locale;
    std::string error;
    if (!host::ConfigureDevice(options, &error)) ADD_FAILURE() << error;
    host::ResetClock();
    host::ResetAppManager();
    host::ResetAudio();
    host::ClearSequencerLog();
    host::ClearActivityRecords();
}

InProcessRun::InProcessRun(const tEnglishMathFactsTutorialData& record, const TestDevice& device,
                           const std::string& locale)
{
    UseTestDevice(device, locale);
    // The tutorial gets the address of the caller's record itself, not of a copy made here; the
    // cast is there because CreateApp takes a pointer that is not const.
    mApp = CreateApp(const_cast<tEnglishMathFactsTutorialData*>(&record));
    mApp->Enter();
}

InProcessRun::~InProcessRun()
{
    Close();
}

namespace {
// Rounds the start and end of a frame instead of its length, so errors do not add up: the first
// three frames take 17, 16 and 17 ms, exactly 50 together.
void AdvanceFrameClock(int frame)
{
    const double frameMs = 1000.0 / 60.0;
    uint32_t from = uint32_t(std::llround((frame - 1) * frameMs));
    uint32_t to = uint32_t(std::llround(frame * frameMs));
    host::AdvanceClock(to - from);
}
} // namespace

void InProcessRun::Frame()
{
    AdvanceFrameClock(++mFrame);
    mApp->Update();
}

bool InProcessRun::RunToMarker(int n, int maxFrames)
{
    // The limit counts frames since the run began, not since this call, because mFrame carries on
    // between calls.
    while (mFrame < maxFrames) {
        AdvanceFrameClock(++mFrame);
        // Read after the clock has moved but before the update, so the method returns once the
        // tutorial has had an update in which the marker was already reached.
        bool reached = host::SequencerMarkers() >= n;
        mApp->Update();
        if (reached) return true;
    }
    return false;
}

bool InProcessRun::RunToEnd(int maxFrames)
{
    while (mFrame < maxFrames) {
        Frame();
        std::vector<std::string> log = host::SequencerLog();
        if (!log.empty() && log.back().size() > 4 &&
            log.back().compare(log.back().size() - 4, 4, " end") == 0) {
            // The end was found after this frame's update, so one more frame gives the tutorial
            // the chance to react to it.
            Frame();
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> InProcessRun::Screen() const
{
    std::vector<uint8_t> rgba;
    host::CompositeScreen(rgba);
    return rgba;
}

bool InProcessRun::Popped() const
{
    return host::PopRequests() > 0;
}

void InProcessRun::Close()
{
    // The destructor calls Close as well, so a test may close the run early without Exit being
    // called twice.
    if (mClosed) return;
    mClosed = true;
    mApp->Exit();
    mApp.reset();
}
