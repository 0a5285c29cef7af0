// Cost of the Monte Carlo darts of the implicit-region dialog: 10^6 darts at a region of three
// members (inside the unit circle, above y = x, above y = -0.5) thrown by the routine the window
// runs (ThrowDartsInBox over the region's member programs, a key poll after each dart), against
// a hand-written long double loop testing the same three members written as C++, in the same run.
//
// Each iteration runs both one after the other with the same seed, so both meet the same spells
// of a shared machine and throw the same darts; the counters keep the lowest time of each, their
// ratio (target: at most 1.5), the darts per second of ours, and whether both found the same hits
// and the same centroid (within 1e-15 relative). When they did not, the row is marked and the
// program ends with status 3.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "analysis/core/regions.h"
#include "bench/agreement.h"
#include "base/random.h"
#include "formula/core/formula_engine.h"
#include "formula/core/numeric_utils.h"

namespace {

using namespace marlith;

constexpr std::int64_t kDarts = 1000000;

ExprNode* Compile(FormulaEngine& e, const char* text) {
    if (e.Compile(text) != 0) std::abort();
    return e.TakeCompileResult();
}

void Darts(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    // The members' functions rhs-(lhs) and senses (1: lhs < rhs).
    ExprTree circle(Compile(e, "1-(x^2+y^2)")), diagonal(Compile(e, "x-(y)")), floor(Compile(e, "-0.5-(y)"));
    const std::vector<ExprNode*> trees{circle.get(), diagonal.get(), floor.get()};
    const std::vector<std::uint8_t> senses{1, 0, 0};
    const Vec3 corner{-1, -1, 0}, size{2, 2, 1};
    int polls = 0;
    const LoopControl loop([&polls] { return ++polls < 0 ? 1 : 0; }, 0);

    double bestOurs = 1e300, bestHand = 1e300;
    bool same = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        SeedRandom(99);
        RegionProgram region(trees, senses, 2);
        const DartOutcome ours = ThrowDartsInBox(e, region, corner, size, kDarts, loop, true, [](const Vec3&) {});
        const auto t1 = std::chrono::steady_clock::now();

        // The hand-written loop: the same darts, the members as C++ in long double.
        SeedRandom(99);
        long double sx = 0, sy = 0, sz = 0;
        std::int64_t hits = 0;
        for (std::int64_t k = 0; k < kDarts; ++k) {
            Vec3 p;
            RandomPointInBox(corner, size, p);
            const long double x = p.x, y = p.y;
            if (1 - (x * x + y * y) > 0 && !(x - y > 0) && !(-0.5L - y > 0)) {
                sx += x;
                sy += y;
                sz += p.z;
                ++hits;
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sz);
        const long double w = hits > 0 ? 1.0L / hits : 0;
        same = same && hits == ours.hits && hits > 0 && bench::Near(sx * w, ours.centroid.x, 1e-15L) &&
               bench::Near(sy * w, ours.centroid.y, 1e-15L);
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        bestHand = std::min(bestHand, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["hand_ms"] = bestHand;
    state.counters["ratio"] = bestOurs / bestHand;
    state.counters["darts_per_s"] = kDarts / (bestOurs / 1000);
    state.counters["same"] = same ? 1 : 0;
    if (!same) bench::Refuse(state, "darts", "the hits or the centroid differ");
}

}  // namespace

BENCHMARK(Darts)->Unit(benchmark::kMillisecond)->Iterations(7);

MARLITH_BENCH_MAIN();
