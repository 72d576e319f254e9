// The simulator's command line.
#pragma once
#include <string>

#include "HostControl.h"

namespace devsim {

struct Options {
    std::string app;
    std::string device;              // "" = the bundled sample device
    bool inPlace = false;            // run on the device folder itself, not on a scratch copy
    std::string params;              // JSON file of the parameter object
    bool hasTutorial = false;
    std::string tutorial;            // "TYPE OP1 OP2 RESULT [PARAMS]"
    std::string script;
    long long frames = -1;           // -1 = the script's last frame + 60, or 600
    int fps = 60;
    std::string out = "out";
    std::string locale;              // "" = the device's
    int player = host::kFromDevice;
    int platformType = host::kFromDevice;
    int orientation = 0;
    bool accelerometer = true;
    bool realtime = false;
    bool poolLimit = true;
    bool opengl = false;             // --opengl: an OpenGL ES 1.1 pbuffer under the planes
    bool idleWork = true;            // --no-idle-work: no host idle work between frames
    int timeoutSeconds = 300;
    bool help = false;
};

const char* Usage();
// False with a message naming the option.
bool ParseOptions(int argc, char** argv, Options& options, std::string* error);

// The tutorial's start record from its text form; false with a message.
struct TutorialRecord {
    int type = 0, operand1 = 0, operand2 = 0, result = 0;
    std::string params;
};
bool ParseTutorial(const std::string& text, TutorialRecord& record, std::string* error);

} // namespace devsim
