// Reading the simulator's input script.
#include "Script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace devsim {

namespace {

struct KeyName {
    const char* name;
    uint32_t bit;
};

// One bit per key, so that held keys combine in one mask. No entry may use 0, which ButtonBit
// returns for an unknown name.
const KeyName kKeys[] = {{"up", 0x1},      {"down", 0x2},   {"right", 0x4},  {"left", 0x8},
                         {"confirm", 0x10}, {"back", 0x20},  {"prev", 0x40},  {"next", 0x80},
                         {"back2", 0x100},  {"help", 0x200}};

// The name becomes a file name in the output folder, so it must not hold a path separator.
// Refusing a leading dot also rules out ".." and hidden files.
bool ValidShotName(const std::string& name)
{
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

} // namespace

uint32_t ButtonBit(const std::string& name)
{
    for (const KeyName& k : kKeys)
        if (name == k.name) return k.bit;
    return 0;
}

// Takes a decimal number that fills the whole text and lies between `min` and `max`, both
// included. `value` is left alone on failure.
bool ParseInt(const std::string& text, long long min, long long max, long long& value)
{
    // Without this test an empty text would pass as 0, since strtoll stops right at its
    // terminator.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text.c_str(), &end, 10);
    // strtoll reports overflow through errno, which it does not reset, hence the clearing above.
    // "12x" fails because `end` stops at the "x".
    if (errno != 0 || *end != 0 || v < min || v > max) return false;
    value = v;
    return true;
}

// Works in two passes: each line is parsed into a command, then the sorted commands are checked
// against the panel. The second pass is needed because an orientation command may stand anywhere
// in the file. On failure `commands` holds what was read so far.
bool ParseScript(const std::string& text, const std::string& scriptName, int orientation,
                 std::vector<Command>& commands, std::string* error)
{
    commands.clear();
    // A UTF-8 byte order mark is dropped, or the first line would not start with '@'.
    static const std::string bom = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text);
    std::map<std::string, int> shotLines;   // shot name -> its line
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& message) {
        if (error) *error = scriptName + ":" + std::to_string(lineNo) + ": " + message;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' starts a comment anywhere in a line, even inside a word. Lines left without words
        // are skipped but still counted.
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        if (w[0].size() < 2 || w[0][0] != '@')
            return fail("a command line starts with @FRAME");
        long long frame;
        // The upper limit also keeps the cast to int below lossless.
        if (!ParseInt(w[0].substr(1), 1, 100000000, frame))
            return fail("bad frame number '" + w[0].substr(1) + "' (frames count from 1)");
        if (w.size() < 2) return fail("missing command after " + w[0]);

        Command c;
        c.frame = static_cast<int>(frame);
        c.line = lineNo;
        // The command's words joined by single spaces, without the frame, whatever the spacing in
        // the script was.
        for (size_t i = 1; i < w.size(); ++i) c.text += (i > 1 ? " " : "") + w[i];
        const std::string& cmd = w[1];
        const size_t args = w.size() - 2;
        auto wantArgs = [&](size_t n, const char* usage) {
            if (args == n) return true;
            fail("'" + cmd + "' expects " + usage);
            return false;
        };
        // The limits are those of int16_t, to which the runner casts coordinates. Whether the
        // point lies on the panel is checked after sorting.
        auto coord = [&](const std::string& s, int& out) {
            long long v;
            if (!ParseInt(s, -32768, 32767, v)) {
                fail("bad coordinate '" + s + "'");
                return false;
            }
            out = static_cast<int>(v);
            return true;
        };

        if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
            if (!wantArgs(2, "X Y") || !coord(w[2], c.x) || !coord(w[3], c.y)) return false;
            c.kind = cmd == "tap" ? CommandKind::Tap
                   : cmd == "down" ? CommandKind::Down
                   : cmd == "move" ? CommandKind::Move : CommandKind::Up;
        } else if (cmd == "key" || cmd == "press" || cmd == "release") {
            if (!wantArgs(1, "a key name")) return false;
            c.button = ButtonBit(w[2]);
            if (!c.button)
                return fail("unknown key '" + w[2] +
                            "' (up, down, right, left, confirm, back, prev, next, back2, help)");
            c.kind = cmd == "key" ? CommandKind::Key
                   : cmd == "press" ? CommandKind::Press : CommandKind::Release;
        } else if (cmd == "shot") {
            if (!wantArgs(1, "a NAME")) return false;
            if (!ValidShotName(w[2]))
                return fail("bad shot name '" + w[2] + "' (letters, digits, '_', '-', '.')");
            // Child writes this name itself when a run ends, and would replace the script's
            // picture.
            if (w[2] == "final") return fail("shot name 'final' is taken (final.png is written at the end)");
            // Two shots with one name would write the same file, so the second is refused, even at
            // another frame.
            auto taken = shotLines.find(w[2]);
            if (taken != shotLines.end())
                return fail("shot name '" + w[2] + "' is already used on line " +
                            std::to_string(taken->second));
            shotLines[w[2]] = lineNo;
            c.kind = CommandKind::Shot;
            c.name = w[2];
        } else if (cmd == "suspend" || cmd == "resume" || cmd == "quit") {
            if (!wantArgs(0, "no arguments")) return false;
            c.kind = cmd == "suspend" ? CommandKind::Suspend
                   : cmd == "resume" ? CommandKind::Resume : CommandKind::Quit;
        } else if (cmd == "orientation") {
            long long v;
            if (!wantArgs(1, "N (0-3)")) return false;
            if (!ParseInt(w[2], 0, 3, v)) return fail("bad orientation '" + w[2] + "' (0-3)");
            c.kind = CommandKind::Orientation;
            c.value = static_cast<int>(v);
        } else if (cmd == "power") {
            if (!wantArgs(1, "down or up")) return false;
            if (w[2] != "down" && w[2] != "up")
                return fail("bad power state '" + w[2] + "' (down or up)");
            c.kind = CommandKind::Power;
            c.value = w[2] == "down" ? 3 : 1;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        commands.push_back(c);
    }
    // Child::Frame needs the commands in frame order. The sort is stable so that commands of one
    // frame keep their order in the script, for example a down before its move.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.frame < b.frame; });
    // Touches must land on the panel as it is turned at their frame.
    for (const Command& c : commands) {
        // Starts from the orientation passed in and follows the commands in order, so a touch is
        // measured against the latest turn before it, also within one frame.
        if (c.kind == CommandKind::Orientation) orientation = c.value;
        bool touch = c.kind == CommandKind::Tap || c.kind == CommandKind::Down ||
                     c.kind == CommandKind::Move || c.kind == CommandKind::Up;
        if (!touch) continue;
        // Odd orientations swap the sides: a tap at (300, 100) fits the 320 x 240 panel in
        // orientation 0, but is refused in orientation 1, where x ends at 239.
        const int width = orientation % 2 ? 240 : 320, height = orientation % 2 ? 320 : 240;
        if (c.x < 0 || c.x >= width || c.y < 0 || c.y >= height) {
            // The reading loop left `lineNo` at the end of the script; the message must name the
            // line of this command.
            lineNo = c.line;
            return fail("(" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                        ") is outside the panel (0-" + std::to_string(width - 1) + ", 0-" +
                        std::to_string(height - 1) + " in orientation " +
                        std::to_string(orientation) + ")");
        }
    }
    return true;
}

} // namespace devsim
