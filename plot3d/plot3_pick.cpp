// The mouse of the 3D window: the point of the scene under a click, found on the sight line
// through the pixel, and the trajectory started there; the other mouse modes as the plot windows
// have them (labels and pictures; the right button recentres in mode 125).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/ivp_dialogs.h"
#include "analysis/solution_window.h"
#include "document/loop_environment.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "plot3d/core/hidden_points.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/core/view_geometry.h"
#include "plot3d/plot3_win.h"

namespace marlith {

namespace {

constexpr int kNothingHit = 9;
constexpr Real kFarAway = 1.7392749415205010474e18L;  // e^42
constexpr Real kPickTolerance = 1e-16L;
constexpr int kMostBisections = 400;
// Steps of the sight-line walks of one pick at most, over all the items.
constexpr std::int64_t kPickStepBudget = 1'000'000;

// A root of f in [a, b] by bisection down to `tolerance`; false when f has no change of sign there
// or fails at an end.
bool BisectOn(EvalProgram& f, FormulaEngine& e, Real a, Real b, Real tolerance, Real& root) {
    Real fa = 0, fb = 0;
    if (!f.RunAt(e, ParamIndexT, a, fa) || !f.RunAt(e, ParamIndexT, b, fb)) return false;
    if (!std::isfinite(fa) || !std::isfinite(fb)) return false;
    if (fa == 0) {
        root = a;
        return true;
    }
    if ((fa < 0) == (fb < 0) && fb != 0) return false;
    for (int i = 0; i < kMostBisections && std::fabs(b - a) > tolerance; ++i) {
        const Real m = (a + b) / 2;
        Real fm = 0;
        if (!f.RunAt(e, ParamIndexT, m, fm) || !std::isfinite(fm)) return false;
        if (fm == 0) {
            a = b = m;
            break;
        }
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    root = (a + b) / 2;
    return true;
}

}  // namespace

int TPlotRWin::PickPoint3D(TPoint pixel, Vec3& point) {
    return PickPoint3D(pixel, point, std::max<int>(1, viewSpin.SightSteps), kPickTolerance);
}

int TPlotRWin::PickPoint3D(TPoint pixel, Vec3& point, int steps, Real tolerance) {
    ComputeViewConstants();
    const Vec2 world = PixelToWorld(pixel);
    Vec3 q = ScreenToViewPlane(*this, world.x, world.y);
    Vec3 o = Observer;
    if (CubicView) {
        // The sight line of the cubic view, carried back to the items' coordinates (a line stays
        // a line).
        marlith::DenormalizeFromViewBox(*this, q);
        o = CubicObserver;
        marlith::DenormalizeFromViewBox(*this, o);
    }
    const Vec3 d(q.x - o.x, q.y - o.y, q.z - o.z);
    if (!(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > 0)) return kNothingHit;
    const auto saved = engine.ExtraComplex;
    const Real savedT = engine.GetParam(ParamIndexT);
    const Real line[6] = {o.x, o.y, o.z, d.x, d.y, d.z};
    for (int k = 0; k < 6; ++k) engine.SetParam(ParamCount + k, line[k]);
    Real best = kFarAway;
    int result = kNothingHit;
    steps = std::max(1, steps);
    // A key is taken at each step of the walks, which all take their steps from one budget.
    LoopControl loop = DrawingLoop();
    loop.StepsLeft = std::min(kPickStepBudget, LoopEnvironment().StepBudget());
    bool stopped = false;
    const Inventory& inv = Items();
    for (int n = 0; n <= LastIndex() && !stopped; ++n) {
        const PlotItem& it = Item(n);
        if (std::size_t(n) >= inv.SightTrees.size() || !inv.SightTrees[std::size_t(n)] || !it.Shown) continue;
        Vec3 a, b;
        if (!ClipSightLine(it, o, q, a, b, true)) continue;
        // The line parameters from the sight direction's largest component: a sight line across
        // the screen's middle may run with no x component at all.
        Real sA = SightParameter(a, o, d), sB = SightParameter(b, o, d);
        if (sB < sA) std::swap(sA, sB);
        if (!(sB - sA > 0) || !std::isfinite(sB - sA)) continue;
        const Real step = (sB - sA) / steps;
        EvalProgram f(inv.SightTrees[std::size_t(n)].get());
        Real s0 = sA;
        for (int i = 0; i < steps; ++i, s0 += step) {
            if (!loop.Spend() || loop.Poll() == kStopKey) {
                stopped = true;
                break;
            }
            Real r = 0;
            if (!BisectOn(f, engine, s0, s0 + step, (sB - sA) * tolerance, r)) continue;
            if (r < best) {
                best = r;
                point = Vec3(o.x + r * d.x, o.y + r * d.y, o.z + r * d.z);
                result = 0;
            }
            break;
        }
    }
    engine.ExtraComplex = saved;
    engine.SetParam(ParamIndexT, savedT);
    return stopped ? kStopKey : result;
}

int TPlotRWin::StartTrajectoryAtMouse(TPoint pixel, bool watch) {
    Vec3 p;
    int code = PickPoint3D(pixel, p);
    const int n = TracedItemIndex();
    if (n < 0) code = kNothingHit;
    if (code != 0 || n != doc.newestOdeItems[0]) return code;
    auto* tool = dynamic_cast<TIvp10Dlg*>(toolWindows.TrajectoryTool);
    if (!tool) return kNothingHit;
    trajectories.LiveDrawing = watch;
    // A delay that is no positive whole number leaves the window's as it was.
    if (watch) tool->GetDelay();
    DrawNewTrajectory(*this, n, p, 0, tool->GetDirection(), tool->GetPenWidth(), -1);
    trajectories.LiveDrawing = false;
    tool->FillTrajectoryList();
    tool->ShowSelection();
    return 0;
}

void TPlotRWin::EvLButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        case kCmTrajectoryMouseMode: StartTrajectoryAtMouse(p, true); break;
        case kModeCoordinates: break;  // no coordinate label in space
        default: TPlotQWin::EvLButtonDown(keys, p); break;
    }
}

void TPlotRWin::EvRButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        case kCmTrajectoryMouseMode: StartTrajectoryAtMouse(p, false); break;
        default: TPlotQWin::EvRButtonDown(keys, p); break;
    }
}

}  // namespace marlith
