// The simulator's input script: one command per line, "@FRAME COMMAND ARGS".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

enum class CommandKind { Tap, Down, Move, Up, Key, Press, Release, Shot, Suspend, Resume,
                         Orientation, Power, Quit };

struct Command {
    int frame = 0;
    int line = 0;
    CommandKind kind = CommandKind::Quit;
    int x = 0;               // tap, down, move, up
    int y = 0;
    uint32_t button = 0;     // key, press, release
    int value = 0;           // orientation 0-3, power state (3 down, 1 up)
    std::string name;        // shot
    std::string text;        // the command as written, without "@FRAME" and comment ("tap 10 20")
};

// Parses script text; the commands come out sorted by frame, file order kept within a frame.
// A UTF-8 byte-order mark at the start is skipped. Touch coordinates are checked against the
// panel's logical extent for the orientation in effect at their frame (320 x 240 for 0 and 2,
// 240 x 320 for 1 and 3), starting from `orientation`.
// On a bad line: false and "<scriptName>:<line>: <message>" in error.
bool ParseScript(const std::string& text, const std::string& scriptName, int orientation,
                 std::vector<Command>& commands, std::string* error);

// The button bit of a key name ("confirm" -> 0x10); 0 for an unknown name.
uint32_t ButtonBit(const std::string& name);

// A whole decimal integer within [min, max]; false otherwise.
bool ParseInt(const std::string& text, long long min, long long max, long long& value);

} // namespace devsim
