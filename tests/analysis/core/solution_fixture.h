#pragma once
// A window's worth of solution state for the tests: compiled items, the window's settings over a
// view of -5..5 at 0.02 units per pixel, a recording canvas, and a key script for the loops.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/core/solution_engine.h"
#include "tests/analysis/core/recording_canvas.h"
#include "tests/document/core/compiled_items.h"

namespace marlith::test {

class SolutionFixture : public CompiledItems {
public:
    SolutionFixture() {
        win.View.unitsPerPixelX = win.View.unitsPerPixelY = 0.02L;
        win.BaseStep = 0.02L;
        win.ZeroVectorTolerance = 0.1L * 0.02L;
        win.ClosedCurveTolerance = 0.7L * 0.02L;
        win.MinimumPath = 5 * 0.02L;
        canvas.settings = &win;
    }

    // The key poll of the loops: the script's keys in turn, then `after` for ever. Counts polls.
    LoopControl Loop(std::int64_t budget = kSolutionStepBudget) {
        return LoopControl(
            [this] {
                ++polls;
                if (next < keys.size()) return keys[next++];
                return after;
            },
            budget);
    }
    // S at the n-th poll (n >= 1).
    void StopAtPoll(int n) {
        keys.assign(std::size_t(n), 0);
        keys.back() = kStopKey;
    }

    SolutionEngine Engine(std::int64_t budget = kSolutionStepBudget) {
        return SolutionEngine(engine, inventory, canvas, win, Loop(budget));
    }

    // A plane dx/dt item with texts x', y' (and a stop formula), compiled; time stepping, no
    // edge stop (a new item has both on).
    PlotItem& Field(const std::string& dx, const std::string& dy, const std::string& stop = "") {
        PlotItem& it = Add(kItemOdeDxDt, {dx, dy, "", stop});
        it.HasCondition = stop.empty() ? 0 : 1;
        it.StepDivisor = 1;
        it.Flag52 = it.Flag53 = 0;
        Compile(Last(), settings);
        return it;
    }
    PlotItem& Field3(const std::string& dx, const std::string& dy, const std::string& dz) {
        settings.dimension = 3;
        win.Dimension = 3;
        win.ProjectionMode = 7;
        PlotItem& it = Add(kItemOdeSystem3D, {dx, dy, dz});
        it.StepDivisor = 1;
        it.Flag52 = it.Flag53 = 0;
        it.BoxMin = Vec3(-5, -5, -5);
        it.BoxMax = Vec3(5, 5, 5);
        Compile(Last(), settings);
        return it;
    }
    // A record of the last item from p at t0 to `end`, selectors 0, 1, 2 unless given.
    InitialPoint& Record(const Vec3& p, Real t0, Real end, std::int16_t sx = 0, std::int16_t sy = 1,
                         std::int16_t sz = 2) {
        auto r = std::make_unique<InitialPoint>();
        InitInitialPoint(*r, inventory.Items[std::size_t(Last())].Type, sx, sy, sz, 0, 0, 1);
        r->Start = p;
        r->T0 = t0;
        r->End = end;
        r->Pen = ItemPen{5, 1, 0};
        PlotItem& it = inventory.Items[std::size_t(Last())];
        PushInitialPoint(it.SubCurves, std::move(r));
        return *it.SubCurves;
    }
    // Integrates the record of the last item; the key code.
    int Integrate(InitialPoint& record, std::string* data = nullptr, std::int64_t budget = kSolutionStepBudget) {
        SolutionEngine e = Engine(budget);
        const int key = e.IntegrateTrajectory(Last(), record, closed, time, data, 10, 5);
        last = e.LastTrajectoryPoint;
        machineCodeSteps = e.MachineCodeSteps();
        return key;
    }
    Real T() const { return engine.Params.values[ParamIndexT].re; }

    SolutionSettings win;
    RecordingCanvas canvas;
    std::vector<int> keys;
    std::size_t next = 0;
    int after = 0;
    int polls = 0;
    bool closed = false;
    Real time = 0;
    Vec3 last;
    std::int64_t machineCodeSteps = 0;  // of the last Integrate
};

}  // namespace marlith::test
