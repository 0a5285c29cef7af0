// Cost of the Monte Carlo darts of the implicit-region dialog: 10^6 darts at a region of three
// members (inside the unit circle, above y = x, above y = -0.5) thrown by the routine the window
// runs (ThrowDartsInBox over the region's member programs, a key poll after each dart), against
// a hand-written loop over the same compiled member trees, in the same run.
//
// Each iteration runs both one after the other with the same seed, so both meet the same spells
// of a shared machine and throw the same darts; the counters keep the lowest time of each, their
// ratio (target: at most 1.5), the darts per second of ours, and whether both found the same
// centroid.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "analysis/core/regions.h"
#include "base/random.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"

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

        // The hand-written loop: the same programs, run in turn at each dart.
        SeedRandom(99);
        std::vector<EvalProgram> programs;
        programs.reserve(trees.size());
        for (ExprNode* t : trees) programs.emplace_back(t);
        Real sx = 0, sy = 0, sz = 0;
        std::int64_t hits = 0;
        auto& v = e.Params.values;
        for (std::int64_t k = 0; k < kDarts; ++k) {
            Vec3 p;
            RandomPointInBox(corner, size, p);
            v[ParamIndexX].re = p.x;
            v[ParamIndexY].re = p.y;
            bool inside = true;
            for (std::size_t m = 0; m < programs.size() && inside; ++m)
                inside = programs[m].Run(e) && (programs[m].Tree()->value.re > 0) == (senses[m] != 0);
            if (inside) {
                sx += p.x;
                sy += p.y;
                sz += p.z;
                ++hits;
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sz);
        const Real w = hits > 0 ? Real(1) / Real(hits) : 0;
        same = same && hits == ours.hits && hits > 0 && sx * w == ours.centroid.x && sy * w == ours.centroid.y;
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        bestHand = std::min(bestHand, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["hand_ms"] = bestHand;
    state.counters["ratio"] = bestOurs / bestHand;
    state.counters["darts_per_s"] = kDarts / (bestOurs / 1000);
    state.counters["same"] = same ? 1 : 0;
}

}  // namespace

BENCHMARK(Darts)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
