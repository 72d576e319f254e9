// The benchmarks' common main: every benchmark runs in interleaved repetitions (the order of
// the benchmarks shuffled in each round, so the machine's load falls on all of them alike), the
// report keeps the aggregates, and at the end each measured benchmark is printed as the ratio of
// its median time to the median of its floor, with the goal where there is one.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// One line of the ratio report: `name` over `floor` (benchmark names); goal <= 0: none.
struct Ratio {
    const char* label;
    const char* name;
    const char* floor;
    double goal;
};

// The console report, with each benchmark's median time kept for the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    double Median(const std::string& name) const
    {
        auto it = medians.find(name);
        return it == medians.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> medians;
};

// Runs the registered benchmarks (9 interleaved repetitions unless the command line says
// otherwise) and prints the ratios. Returns the process's exit status.
inline int RunWithRatios(int argc, char** argv, const char* title,
                         const std::vector<Ratio>& ratios)
{
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0)
            repetitionsGiven = true;
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven)
        args.push_back(repetitions);
    args.push_back(interleave);
    args.push_back(aggregates);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\n%s (median time / median time of the floor):\n", title);
    for (const Ratio& r : ratios) {
        const double t = reporter.Median(r.name), f = reporter.Median(r.floor);
        if (t <= 0 || f <= 0) {
            printf("  %-44s not measured\n", r.label);
            continue;
        }
        if (r.goal > 0)
            printf("  %-44s %6.2f   goal <= %.2f%s\n", r.label, t / f, r.goal,
                   t / f <= r.goal ? "" : "   (missed)");
        else
            printf("  %-44s %6.2f\n", r.label, t / f);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
