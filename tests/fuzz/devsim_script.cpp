// The simulator's text inputs: the input script parser (a script either parses into commands
// sorted by frame or fails with a message naming its line) and the tutorial's start record
// ("TYPE OP1 OP2 RESULT [PARAMS]").
#include "FuzzSupport.h"
#include "Options.h"
#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    devsim::TutorialRecord record;
    std::string tutorialError;
    if (!devsim::ParseTutorial(text, record, &tutorialError) && tutorialError.empty()) {
        std::fprintf(stderr, "a refused start record without a message\n");
        std::abort();
    }
    std::vector<devsim::Command> commands;
    std::string error;
    if (!devsim::ParseScript(text, "fuzz.txt", 0, commands, &error)) {
        if (error.compare(0, 9, "fuzz.txt:") != 0) {
            std::fprintf(stderr, "a failure without its place: \"%s\"\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    for (size_t i = 1; i < commands.size(); ++i)
        if (commands[i].frame < commands[i - 1].frame) {
            std::fprintf(stderr, "commands out of frame order\n");
            std::abort();
        }
    return 0;
}
