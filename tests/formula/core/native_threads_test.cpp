// Machine code shared between threads: equal programs on two threads run one code (the cache
// hands it to both), each with its own engine, tree and parameters. What a run remembers (the
// logarithm of the last base of a ^ step, the branch memory) is the program's own, so every
// run gives, to the last bit, what the same runs give on one thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;

namespace native_threads {

using namespace marlith::test;

struct ThreadCase {
    const char* text;
    Real a[2];  // the letter A on each thread
};

// A base known only when the code runs (a letter; a sum of letters), a constant exponent on a
// letter base, and branch memory beside a power.
const ThreadCase kCases[] = {
    {"a^x", {2, 3}},
    {"(a+1)^(x/3)-a^(x/5)", {0.5L, 7.25L}},
    {"a^2.5+x", {2, 3}},
    {"floor(a^x)+(x-a)/(x+a)", {1.5L, 2.5L}},
};

// The sampled points: none whole (a whole exponent raises by products, with no logarithm).
std::vector<Real> Points() {
    std::vector<Real> xs;
    for (int i = 0; i < 64; ++i) xs.push_back(-3.37L + 0.1037L * i);
    return xs;
}

// One window running one program: `rounds` times every point, singly and as rows, the values
// and flags in order. Stops early when `stop` is set (the test's bound).
std::vector<Real> Runs(const char* text, Real a, int rounds, const std::atomic<bool>& stop) {
    Engine w;
    w.e.SetParam('A' - '@', a);
    ExprTree tree = CompileTree(w.e, text);
    EvalProgram code(tree.get());
    const std::vector<Real> xs = Points();
    std::vector<Real> values;
    values.reserve(std::size_t(rounds) * xs.size() * 2);
    std::vector<Real> row(xs.size());
    std::vector<std::uint8_t> flags(xs.size());
    for (int r = 0; r < rounds && !stop.load(std::memory_order_relaxed); ++r) {
        for (const Real x : xs) {
            Real v = -7;
            values.push_back(code.RunAt(w.e, ParamIndexX, x, v) ? v : -9);
        }
        code.RunRow(w.e, ParamIndexX, xs.data(), xs.size(), row.data(), flags.data());
        for (std::size_t i = 0; i < xs.size(); ++i) values.push_back(flags[i] & EvalProgram::RowDefined ? row[i] : -9);
    }
    if (EvalProgram::NativeAvailable() && !code.RunsNative()) values.clear();  // (reported by the caller)
    return values;
}

// The first differences between two lists of values ("" when none).
std::string Differences(const std::vector<Real>& want, const std::vector<Real>& got) {
    if (got.size() != want.size()) return " " + std::to_string(got.size()) + " values, not " + std::to_string(want.size());
    std::string report;
    int shown = 0;
    for (std::size_t i = 0; i < want.size() && shown < 4; ++i) {
        if (!SameBytes(want[i], got[i])) {
            report += " run " + std::to_string(i) + ": " + Show(want[i]) + " vs " + Show(got[i]);
            ++shown;
        }
    }
    return report;
}

TEST(NativeThreads, TwoThreadsRunningEqualProgramsGiveWhatOneThreadGives) {
    NativeAfter way(0);
    constexpr int kRounds = 3000;
    // Each thread's runs must be done within this bound (they take well under a second).
    constexpr auto kBound = std::chrono::seconds(60);
    for (const ThreadCase& c : kCases) {
        std::atomic<bool> stop{false};
        // One thread: the two windows in turn.
        const std::vector<Real> alone[2] = {Runs(c.text, c.a[0], kRounds, stop), Runs(c.text, c.a[1], kRounds, stop)};
        ASSERT_FALSE(alone[0].empty()) << c.text << ": no machine code";
        // Two threads: both windows at once, on the one code.
        std::future<std::vector<Real>> together[2];
        for (int t = 0; t < 2; ++t) {
            together[t] = std::async(std::launch::async, [&, t] { return Runs(c.text, c.a[t], kRounds, stop); });
        }
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        bool late = false;
        for (auto& f : together) late = late || f.wait_until(deadline) != std::future_status::ready;
        if (late) stop = true;  // (the threads then end at their next round)
        ASSERT_FALSE(late) << c.text << ": the runs on two threads took longer than the bound";
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ("", Differences(alone[t], together[t].get())) << c.text << " with A = " << Show(c.a[t]);
        }
    }
}

}  // namespace native_threads
