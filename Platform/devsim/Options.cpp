// Reading the simulator's command line.
#include "Options.h"
#include <unistd.h>
#include "Script.h"

#include <climits>
#include <cstring>
#include <sstream>
#include <vector>

namespace devsim {

// A path relative to the current directory made absolute; "" stays "".
static std::string Absolute(const std::string& path)
{
    // An empty path must stay empty, because it means "not given" to the checks made later. If the
    // current directory cannot be read, the path stays relative.
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}


const char* Usage()
{
    return "usage: devsim --app PLUGIN.so [--device DIR] [--in-place] [--params FILE.json]\n"
           "              [--tutorial \"TYPE OP1 OP2 RESULT [PARAMS]\"] [--script FILE]\n"
           "              [--frames N] [--fps 60] [--out DIR] [--locale en-us] [--player 0]\n"
           "              [--platform-type 4] [--orientation 0] [--no-accelerometer]\n"
           "              [--realtime] [--pool-limit on|off] [--timeout SECONDS] [--opengl]\n"
           "              [--no-idle-work] [--help]\n"
           "Loads the plug-in, drives it frame by frame with the script's input and writes\n"
           "run.json, final.png, the script's shots and answer.json into the output folder.\n"
           "The run works on a scratch copy of the device folder unless --in-place is given.\n"
           "See docs/devsim.md.\n";
}

// Flags are handled first; any other option must be in the table below and takes the next argument
// as its value. An option given twice keeps its last value. On failure, what was read before the
// bad option stays in `o`.
bool ParseOptions(int argc, char** argv, Options& o, std::string* error)
{
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") { o.help = true; continue; }
        if (opt == "--no-accelerometer") { o.accelerometer = false; continue; }
        if (opt == "--realtime") { o.realtime = true; continue; }
        if (opt == "--in-place") { o.inPlace = true; continue; }
        if (opt == "--opengl") { o.opengl = true; continue; }
        if (opt == "--no-idle-work") { o.idleWork = false; continue; }

        // This table and the chain below must list the same names. A name found only in the chain
        // is refused as unknown, and one found only here would take its value and do nothing with
        // it.
        static const char* const withValue[] = {
            "--app", "--device", "--params", "--tutorial", "--script", "--frames", "--fps",
            "--out", "--locale", "--player", "--platform-type", "--orientation", "--pool-limit",
            "--timeout"};
        bool known = false;
        for (const char* w : withValue) known = known || opt == w;
        if (!known) return fail("unknown option '" + opt + "'");
        if (i + 1 >= argc) return fail("option " + opt + " needs a value");
        // The next argument is taken whatever it looks like, so "--app --realtime" names a plug-in
        // called "--realtime" and does not turn on real time.
        std::string v = argv[++i];
        long long n = 0;
        // Leaves the value in `n` when it lies in the range, both ends included. Otherwise it sets
        // the message itself, so the caller just returns false.
        auto number = [&](long long min, long long max) {
            if (ParseInt(v, min, max, n)) return true;
            fail("option " + opt + ": bad value '" + v + "' (a whole number from " +
                 std::to_string(min) + " to " + std::to_string(max) + ")");
            return false;
        };
        auto text = [&]() {
            if (!v.empty()) return true;
            fail("option " + opt + " needs a non-empty value");
            return false;
        };

        // The ranges keep the casts to int within bounds, and --fps starts at 1 because the runner
        // divides by it. --tutorial skips the empty-text test; its text is parsed by
        // ParseTutorial.
        if (opt == "--app") { if (!text()) return false; o.app = v; }
        else if (opt == "--device") { if (!text()) return false; o.device = v; }
        else if (opt == "--params") { if (!text()) return false; o.params = v; }
        else if (opt == "--tutorial") { o.hasTutorial = true; o.tutorial = v; }
        else if (opt == "--script") { if (!text()) return false; o.script = v; }
        else if (opt == "--frames") { if (!number(0, 100000000)) return false; o.frames = n; }
        else if (opt == "--fps") { if (!number(1, 1000)) return false; o.fps = static_cast<int>(n); }
        else if (opt == "--out") { if (!text()) return false; o.out = v; }
        else if (opt == "--locale") { if (!text()) return false; o.locale = v; }
        else if (opt == "--player") { if (!number(INT_MIN + 1LL, INT_MAX)) return false; o.player = static_cast<int>(n); }
        else if (opt == "--platform-type") { if (!number(INT_MIN + 1LL, INT_MAX)) return false; o.platformType = static_cast<int>(n); }
        else if (opt == "--orientation") { if (!number(0, 3)) return false; o.orientation = static_cast<int>(n); }
        else if (opt == "--timeout") { if (!number(1, 86400)) return false; o.timeoutSeconds = static_cast<int>(n); }
        else if (opt == "--pool-limit") {
            if (v != "on" && v != "off") return fail("option --pool-limit: bad value '" + v + "' (on or off)");
            o.poolLimit = v == "on";
        }
    }
    // Help needs no --app, so it leaves before the checks and before the paths are made absolute.
    // A bad option anywhere on the line has already failed by then.
    if (o.help) return true;
    if (o.app.empty()) return fail("missing --app PLUGIN.so");
    // The plug-in changes the working directory, so every path is taken from where devsim
    // was started (and a bare plug-in name is not looked up on the library path).
    for (std::string* path : {&o.app, &o.device, &o.params, &o.script, &o.out})
        *path = Absolute(*path);
    // The tutorial is tested by its flag and not by its text, so even an empty --tutorial value
    // conflicts with --params.
    if (!o.params.empty() && o.hasTutorial) return fail("--params and --tutorial exclude each other");
    return true;
}

// For example, "3 7 8 56 hard mode" gives type 3, operands 7 and 8, result 56 and params "hard
// mode". On failure, the fields read before the bad one keep their new values.
bool ParseTutorial(const std::string& text, TutorialRecord& r, std::string* error)
{
    // Four whole numbers, then the rest of the text (without the spaces before it) as params.
    size_t pos = 0;
    int* fields[] = {&r.type, &r.operand1, &r.operand2, &r.result};
    for (int* field : fields) {
        while (pos < text.size() && isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t end = pos;
        while (end < text.size() && !isspace(static_cast<unsigned char>(text[end]))) ++end;
        long long v;
        // When the text runs out, the piece is empty and ParseInt refuses it, so "1 2 3" fails at
        // the fourth field. The int range makes the cast below lossless.
        if (!ParseInt(text.substr(pos, end - pos), INT_MIN, INT_MAX, v)) {
            if (error)
                *error = "option --tutorial: \"" + text +
                         "\" must be TYPE OP1 OP2 RESULT (whole numbers) [PARAMS]";
            return false;
        }
        *field = static_cast<int>(v);
        pos = end;
    }
    while (pos < text.size() && isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    // With nothing after the fourth number, `pos` equals the text's size and substr gives an empty
    // string. Spaces at the end of the params are kept.
    r.params = text.substr(pos);
    return true;
}

} // namespace devsim
