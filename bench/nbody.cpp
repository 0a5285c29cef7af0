// The n-body simulation: steps per second for 3 and 11 bodies at 100 calculations per interval,
// against the same explicit Euler loop written by hand in long double and in double, and the
// drift of the total energy over 10^5 steps beside the hand loop's. Before the timing, the
// program's 1000 steps and the long double hand loop's must end on the same positions (within
// 1e-12 relative); otherwise the rows are marked as not compared and the status is 3.
//   bench_nbody --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "bench/agreement.h"
#include "plot2d/core/nbody_system.h"

namespace marlith {
namespace {

using namespace nbody;

// Calculations per interval: 10 intervals of the program are matched by 10 * kCalculations = 1000
// hand steps, so changing it changes both counts together.
constexpr int kCalculations = 100;

// Builds the same starting system on every call, since the generator is seeded with 11; the
// shared_ptr lets copies of the lambda draw from one generator.
PlotItem System(int bodies) {
    PlotItem it;
    InitPlotItem(it, kItemOrbital, 1, 50);
    auto g = std::make_shared<std::minstd_rand>(11);
    NewRandomSystem(it, [g] { return int((*g)()); }, [](Real) { return std::string("0"); }, "cuerpo", "centro");
    // Each added body k sits on a circle of radius 3 at angle 0.6 k, moving tangentially at speed
    // 0.2 with mass 0.5. For example, k = 1 starts at (3 cos 0.6, 3 sin 0.6, 0). If the random
    // system already holds enough bodies, none are added.
    while (BodyCount(it) < bodies) {
        AddBody(it, "cuerpo");
        const int k = BodyCount(it) - 1;
        const Real a = 0.6L * k;
        Slot(it, kPos0, k) = Vec3(3 * std::cos(a), 3 * std::sin(a), 0);
        Slot(it, kVel0, k) = Vec3(-0.2L * std::sin(a), 0.2L * std::cos(a), 0);
        Slot(it, kMass, k).x = 0.5L;
    }
    // Run after every body is added, so that fractions and centre take in all of them.
    ComputeMassFractions(it);
    ComputeCentreOfGravity(it, true);
    return it;
}

// Arrays are sized for 11 bodies, so the item may hold at most 11; the benchmarks use 3 and 11.
template <class F>
struct Hand {
    int n = 0;
    F G = 1, h = 0;
    F P[11][3], V[11][3], m[11], W[11][11];
    explicit Hand(PlotItem& it) : n(BodyCount(it)), G(F(Gravity(it))), h(F(StepSize(it))) {
        for (int i = 0; i < n; ++i) {
            const Vec3 p = Slot(it, kPos0, i), v = Slot(it, kVel0, i);
            P[i][0] = F(p.x), P[i][1] = F(p.y), P[i][2] = F(p.z);
            V[i][0] = F(v.x), V[i][1] = F(v.y), V[i][2] = F(v.z);
            m[i] = F(Slot(it, kMass, i).x);
        }
    }
    // One explicit Euler step. W is filled symmetrically with G / r^3, computing each pair's
    // distance once.
    void Step() {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const F dx = P[j][0] - P[i][0], dy = P[j][1] - P[i][1], dz = P[j][2] - P[i][2];
                const F r = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (r < F(0.001)) continue;
                W[i][j] = W[j][i] = G / (r * r * r);
            }
        // Displacements are taken from the velocities before they are updated, so positions
        // advance with the old velocities, as Euler's rule needs.
        F D[11][3];
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) D[i][c] = V[i][c] * h;
        for (int i = 0; i < n; ++i) {
            F a[3] = {0, 0, 0};
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                const F f = m[j] * W[i][j];
                for (int c = 0; c < 3; ++c) a[c] = a[c] + (P[j][c] - P[i][c]) * f;
            }
            for (int c = 0; c < 3; ++c) V[i][c] = V[i][c] + a[c] * h;
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c) P[i][c] = P[i][c] + D[i][c];
    }
    // Kinetic energy 1/2 m v^2 per body, minus G m_i m_j / r counted once per pair (j > i).
    F Energy() const {
        F e = 0;
        for (int i = 0; i < n; ++i) {
            e += F(0.5) * m[i] * (V[i][0] * V[i][0] + V[i][1] * V[i][1] + V[i][2] * V[i][2]);
            for (int j = i + 1; j < n; ++j) {
                const F dx = P[j][0] - P[i][0], dy = P[j][1] - P[i][1], dz = P[j][2] - P[i][2];
                e -= G * m[i] * m[j] / std::sqrt(dx * dx + dy * dy + dz * dz);
            }
        }
        return e;
    }
};

// The same sum over the item's running slots kPos and kVel rather than the initial ones, so it
// reads the state left by ResetToInitialState or RunIntervals.
Real Energy(PlotItem& it) {
    const int n = BodyCount(it);
    Real e = 0;
    for (int i = 0; i < n; ++i) {
        const Vec3 v = Slot(it, kVel, i), p = Slot(it, kPos, i);
        const Real mi = Slot(it, kMass, i).x;
        e += 0.5L * mi * (v.x * v.x + v.y * v.y + v.z * v.z);
        for (int j = i + 1; j < n; ++j) {
            const Vec3 q = Slot(it, kPos, j);
            const Real dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            e -= Gravity(it) * mi * Slot(it, kMass, j).x / std::sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    return e;
}

// The program's 10 intervals and the long double hand loop's as many steps end on the same
// positions.
bool SameSteps(int bodies) {
    PlotItem it = System(bodies);
    // Built before the reset, from the initial slots kPos0 and kVel0.
    Hand<long double> hand(it);
    // Starts the item's running state from its initial slots, so both runs begin from the same
    // positions.
    ResetToInitialState(it);
    RunIntervals(it, 10, kCalculations, {});
    for (int k = 0; k < 10 * kCalculations; ++k) hand.Step();
    for (int i = 0; i < hand.n; ++i) {
        const Vec3 p = Slot(it, kPos, i);
        // Each coordinate is checked with both tolerances passed as 1e-12.
        if (!bench::Near(p.x, hand.P[i][0], 1e-12L, 1e-12L) || !bench::Near(p.y, hand.P[i][1], 1e-12L, 1e-12L) ||
            !bench::Near(p.z, hand.P[i][2], 1e-12L, 1e-12L))
            return false;
    }
    return true;
}

// Agreement is checked once per body count, before timing. The item is not reset inside the loop,
// so each iteration carries on from where the last one ended.
void BM_Program(benchmark::State& state) {
    if (!SameSteps(int(state.range(0)))) {
        bench::Refuse(state, "n-body steps", "the program and the hand-written loop end on different positions");
        return;
    }
    PlotItem it = System(int(state.range(0)));
    const std::int64_t intervals = 10;
    for (auto _ : state) {
        const RunResult r = RunIntervals(it, intervals, kCalculations, {});
        benchmark::DoNotOptimize(r.drawn);
    }
    // kIsIterationInvariantRate multiplies the 1000 steps by the iteration count and divides by
    // the time.
    state.counters["steps/s"] =
        benchmark::Counter(double(intervals * kCalculations), benchmark::Counter::kIsIterationInvariantRate);
}

template <class F>
void BM_Hand(benchmark::State& state) {
    PlotItem it = System(int(state.range(0)));
    for (auto _ : state) {
        // Rebuilt in every iteration, so each run starts from the initial state; the construction
        // is inside the timing.
        Hand<F> hand(it);
        for (int k = 0; k < 10 * kCalculations; ++k) hand.Step();
        benchmark::DoNotOptimize(hand.P[0][0]);
    }
    state.counters["steps/s"] =
        benchmark::Counter(double(10 * kCalculations), benchmark::Counter::kIsIterationInvariantRate);
}

// A single iteration: 1000 intervals of 100 calculations give 10^5 steps, the same as the hand
// loop's 100000. Drift is (E - E0) / E0.
void BM_EnergyDrift(benchmark::State& state) {
    for (auto _ : state) {
        PlotItem it = System(3);
        Hand<long double> hand(it);
        ResetToInitialState(it);
        const Real e0 = Energy(it);
        const long double h0 = hand.Energy();
        RunIntervals(it, 1000, kCalculations, {});
        for (int k = 0; k < 100000; ++k) hand.Step();
        state.counters["drift"] = double((Energy(it) - e0) / e0);
        state.counters["hand drift"] = double((hand.Energy() - h0) / h0);
    }
}

BENCHMARK(BM_Program)->Arg(3)->Arg(11);
BENCHMARK(BM_Hand<long double>)->Arg(3)->Arg(11);
BENCHMARK(BM_Hand<double>)->Arg(3)->Arg(11);
BENCHMARK(BM_EnergyDrift)->Iterations(1);

}  // namespace
}  // namespace marlith

MARLITH_BENCH_MAIN();
