#pragma once
// Two ways of doing the same work timed side by side in one benchmark: each iteration runs ours
// and then the peer, so both meet the same spells of a shared machine. When they disagree, the row
// is marked and not compared.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "bench/agreement.h"

namespace marlith::bench {

// Runs ours and hand once per iteration; reports the lowest time of each in milliseconds, their
// ratio, and whether they agreed on every iteration; a disagreement refuses the comparison.
inline void Pair(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& hand,
                 const std::function<bool()>& agree) {
    using Clock = std::chrono::steady_clock;
    double bestOurs = 1e300, bestHand = 1e300;
    bool same = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        hand();
        const auto t2 = Clock::now();
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        bestHand = std::min(bestHand, std::chrono::duration<double, std::milli>(t2 - t1).count());
        same = same && agree();
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["hand_ms"] = bestHand;
    state.counters["ratio"] = bestOurs / bestHand;
    state.counters["same"] = same ? 1 : 0;
    if (!same) Refuse(state, "ours against the hand-written loop", "the results differ");
}

}  // namespace marlith::bench
