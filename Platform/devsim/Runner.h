// The child side of the simulator: loads the plug-in and drives it like the application
// manager, reporting its progress through a block of memory shared with the supervisor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "KRT/Value.h"
#include "Options.h"
#include "Script.h"

namespace devsim {

enum class Phase : int { Load, CreateApp, Enter, Update, Suspend, Resume, Exit, Release, Outputs };
const char* PhaseName(Phase phase);

enum class ClosedBy : int { None, App, Quit, Frames };
const char* ClosedByName(ClosedBy closedBy);

// Written by the child, read by the supervisor (after the child has ended, or to report where
// a hung child was).
struct Progress {
    volatile int frame;          // 0 while entering
    volatile int phase;          // Phase
    int framesRun;
    int popFrame;                // -1 without a PopApp
    int closedBy;                // ClosedBy
    int exitCause;
    int hasPool;
    uint64_t poolLimit;
    uint64_t poolPeak;
    uint32_t poolRefused;
    int inactivity;
    int exception;               // an exception escaped an entry point
    int exceptionFrame;
    int exceptionPhase;
    char exceptionMessage[2048];
    int setupFailed;             // the plug-in could not be loaded or has no CreateApp
    int finished;                // the run went to its end (cleanly or after an exception)
    uint32_t clockMs;            // the clock after the last frame run
};

// What became of one script command (shared with the supervisor like Progress).
struct CommandRecord {
    int ran;                     // applied, or for a shot: its picture written
    uint32_t clockMs;            // the clock at the start of the frame it ran in
};

struct RunPlan {
    Options options;
    std::vector<Command> commands;
    long long frames = 0;
    bool hasParams = false;
    KRT::Value params;
    TutorialRecord tutorial;
    std::string outDir;          // ends in "/"
    CommandRecord* records = nullptr;   // one per command, in the order of `commands`
};

// Runs the plug-in in this (child) process and ends it with _exit; never returns.
[[noreturn]] void RunChild(const RunPlan& plan, Progress* progress);

} // namespace devsim
