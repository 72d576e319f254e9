// The math-facts tutorial plug-in in-process: a start record with its parameter text (as the
// simulator's --tutorial gives it, "TYPE OP1 OP2 RESULT [PARAMS]"), the lesson chosen from it,
// and a few hundred frames of the lesson with its narration, buttons and taps.
//
// Input: RECORD ==== SCRIPT (see PluginDriver.h). A record that does not parse is run as
// type, operands and result 0 with the whole text as the parameter text; an empty one gives
// CreateApp no start record (as the simulator without --tutorial).
#include "PluginDriver.h"

#include "EnglishMathFactsTutorial.h"
#include "FuzzSupport.h"
#include "Options.h"
#include "TutorialData.h"

namespace {

const int kMaxFrames = 400;

uint64_t RunOnce(const std::vector<std::string>& sections)
{
    fuzz::Device("MathFactsTutorial");
    devsim::TutorialRecord parsed;
    std::string error;
    if (!devsim::ParseTutorial(sections[0], parsed, &error)) {
        parsed = devsim::TutorialRecord();
        parsed.params = sections[0];
    }
    tEnglishMathFactsTutorialData record;
    record.type = parsed.type;
    record.operand1 = parsed.operand1;
    record.operand2 = parsed.operand2;
    record.result = parsed.result;
    record.params = parsed.params;

    fuzz::Script script;
    if (sections.size() < 2 || !fuzz::ParseScript(sections.back(), kMaxFrames, kMaxFrames, script))
        script.frames = kMaxFrames;

    fuzz::PluginRun run;
    run.Start(CreateApp, sections[0].empty() ? nullptr : &record);
    run.Frames(script);
    run.Close();
    fuzz::RestoreDevice();
    return run.Digest();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool kept = (fuzz::Device("MathFactsTutorial"), fuzz::KeepDeviceState(), true);
    (void)kept;
    const std::vector<std::string> sections = fuzz::Sections(data, size, 2);
    fuzz::RunChecked([&] { return RunOnce(sections); });
    return 0;
}
