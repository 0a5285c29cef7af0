#pragma once
// Timing two ways of doing some work only means something when both did the same work. A
// benchmark checks the results (numbers within a stated tolerance, or the pictures pixel for
// pixel) and, when they differ, refuses to compare: the row is marked with the reason, the reason
// goes to the error stream, and the program ends with a non-zero status.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace marlith::bench {

inline bool& AnyRefused() {
    static bool refused = false;
    return refused;
}

// Records the refusal and says why. With a state, its row is marked (call it after the timing
// loop or instead of it).
inline void Refuse(const std::string& what, const std::string& why) {
    AnyRefused() = true;
    std::fprintf(stderr, "not compared: %s: %s\n", what.c_str(), why.c_str());
}
inline void Refuse(benchmark::State& state, const std::string& what, const std::string& why) {
    Refuse(what, why);
    state.SkipWithError(("not compared: " + why).c_str());
}

// The short run of the test suite (MARLITH_BENCH_SHORT=1, as ctest runs every bench): a few
// repetitions at the smallest sizes, every check as in a full run.
inline bool ShortMode() {
    const char* s = std::getenv("MARLITH_BENCH_SHORT");
    return s && *s && *s != '0';
}
// Repetitions or rounds: full in a full run, short in the short one.
inline int Rounds(int full, int shortRun = 1) { return ShortMode() ? shortRun : full; }

// The program's status: 0, or 3 when some comparison was refused.
inline int ExitStatus() { return AnyRefused() ? 3 : 0; }

// |a - b| within rel times the larger magnitude (and within abs near zero); NaNs agree with NaNs.
inline bool Near(long double a, long double b, long double rel, long double abs = 0) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    const long double d = std::fabs(a - b);
    return d <= abs || d <= rel * std::fmax(std::fabs(a), std::fabs(b));
}

}  // namespace marlith::bench

// BENCHMARK_MAIN with the refusal status.
#define MARLITH_BENCH_MAIN() MARLITH_BENCH_MAIN_WITH((void)0)
// The same with checks run before the timing (statements that may refuse).
#define MARLITH_BENCH_MAIN_WITH(...)                                          \
    int main(int argc, char** argv) {                                         \
        benchmark::Initialize(&argc, argv);                                   \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;     \
        __VA_ARGS__;                                                          \
        benchmark::RunSpecifiedBenchmarks();                                  \
        benchmark::Shutdown();                                                \
        return ::marlith::bench::ExitStatus();                                \
    }                                                                         \
    static_assert(true)
