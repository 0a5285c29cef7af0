#pragma once
// The start shared by the benchmarks that print a table of ratios: their default flags (three
// interleaved repetitions) go ahead of the command line's, and a reporter keeps the lowest time of
// each benchmark, in milliseconds.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace marlith::bench {

class LowestTimes : public benchmark::ConsoleReporter {
public:
    // wallClock: real time instead of CPU time. The key of a benchmark with arguments is
    // "name/args", without "name".
    explicit LowestTimes(bool wallClock = false) : wallClock_(wallClock) {}
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const double raw = wallClock_ ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
            const double t = raw * (r.time_unit == benchmark::kMillisecond ? 1 : 1e-6);
            const std::string name =
                r.run_name.args.empty() ? r.run_name.function_name : r.run_name.function_name + "/" + r.run_name.args;
            if (!ms.count(name) || t < ms[name]) ms[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool wallClock_;
};

// Reads the flags, the defaults first so that the same flags on the command line win. False
// when the command line holds a flag the library does not know.
inline bool StartBenchmarks(int argc, char** argv) {
    static char reps[] = "--benchmark_repetitions=3";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args = {argv[0], reps, interleave};
    args.insert(args.end(), argv + 1, argv + argc);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    return !benchmark::ReportUnrecognizedArguments(n, args.data());
}

}  // namespace marlith::bench
