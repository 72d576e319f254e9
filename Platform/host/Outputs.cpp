// The run's output folder and the finishers that write the recorders' files into it.
#include "HostControl.h"

#include <algorithm>
#include <mutex>

namespace {

// The lock guards both fields. Each function below takes it for itself, and it is not recursive,
// so no code holding it may call one of them.
struct OutputState {
    std::mutex lock;
    std::string dir;
    std::vector<host::Finisher> finishers;
};

OutputState& State()
{
    // Allocated once and never deleted, so code that runs during process exit can still use it.
    static OutputState* state = new OutputState;
    return *state;
}

} // namespace

namespace host {

void SetOutputDir(const std::string& dir)
{
    std::lock_guard<std::mutex> g(State().lock);
    State().dir = dir;
}

const std::string& OutputDir()
{
    std::lock_guard<std::mutex> g(State().lock);
    return State().dir;
}

void AddFinisher(Finisher finisher)
{
    if (!finisher) return;
    std::lock_guard<std::mutex> g(State().lock);
    auto& f = State().finishers;
    // A finisher registered twice is kept once, so it runs once per FinishOutputs.
    if (std::find(f.begin(), f.end(), finisher) == f.end()) f.push_back(finisher);
}

void FinishOutputs()
{
    std::string dir;
    std::vector<Finisher> finishers;
    {
        // The copies let the finishers run with the lock released, so a finisher may itself call
        // OutputDir or AddFinisher without deadlocking.
        std::lock_guard<std::mutex> g(State().lock);
        dir = State().dir;
        finishers = State().finishers;
    }
    if (dir.empty()) return;
    for (Finisher f : finishers) f(dir);
}

} // namespace host
