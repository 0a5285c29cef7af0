// The found points of the calculus tools (a point item added, the marks on the display copy), the
// crossing search along a traced piece of an implicit curve, and the launchers and upkeep of the
// zeros, extremes, intersection and shading dialogs.

#include <cmath>

#include "analysis/solution_window.h"
#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "plot2d/calculus_dialogs.h"
#include "plot2d/plot_layers_2d.h"
#include "plot2d/tool_rows.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// A found point's texts: field width 15, 14 decimals.
constexpr int kFoundPointWidth = 15;
constexpr int kFoundPointDecimals = 14;
// Halvings of a step's time at most.
constexpr int kCrossingHalvings = 101;
// The marks' element colour.
constexpr int kMarkElement = 1;

// Item kinds each calculus dialog accepts, handed to its constructor in CmCalculusTool; every list
// ends with -1. The shading list holds only 201, the explicit curve kind.
const std::int16_t kZeroKinds[] = {201, 205, 208, -1};
const std::int16_t kExtremeKinds[] = {201, 202, 203, -1};
const std::int16_t kIntersectionKinds[] = {201, 202, 203, 204, 205, 208, -1};
const std::int16_t kShadeKinds[] = {201, -1};

// F of the implicit tree at (x, y) through X and Y.
bool EvaluateAtPoint(TPlotWin& w, ExprNode* f, Real x, Real y, Real& out) {
    // A null tree gives false before X and Y are touched.
    if (!f) return false;
    // Overwrites the engine's X and Y; TrajectoryCrossing saves their real parts first and puts
    // them back.
    w.engine.SetParam(ParamIndexX, x);
    w.engine.SetParam(ParamIndexY, y);
    // Fails when evaluation fails or the real part is not finite; the imaginary part is ignored.
    if (!w.Evaluate(f) || !std::isfinite(f->value.re)) return false;
    out = f->value.re;
    return true;
}

}  // namespace

// ---- found points ----

int TPlotAWin::AddFoundPoint(Real x, Real y) {
    // -1 when the inventory has no room; otherwise the new item's index.
    if (!HasInventoryRoom(true)) return -1;
    Inventory& inv = Items();
    // The new item goes one past the last, and LastIndex counts it before it is filled.
    const int n = ++inv.LastIndex;
    PlotItem& item = Item(n);
    InitPlotItem(item, kItemPoint2D, 0, 50);
    item.RangeFrom.re = 0;
    item.RangeTo.re = 1;
    // The coordinates are stored as texts; CompileItem turns them into the point's trees before it
    // is labelled, listed and drawn.
    item.Texts[0] = FormatLongDouble(x, kFoundPointWidth, kFoundPointDecimals);
    item.Texts[1] = FormatLongDouble(y, kFoundPointWidth, kFoundPointDecimals);
    item.Pen.Width = windowOptions.PointSize;
    item.Shown = 1;
    inv.ItemNames[std::size_t(n)].clear();
    inv.ItemGroup[std::size_t(n)] = 0;
    CompileItem(n);
    AddItemLabel();
    InventoryChanged(true);
    DrawNewItem(n);
    SetModified(true);
    return n;
}

// ---- the crossing of a trajectory step with an implicit curve ----

int TPlotAWin::TrajectoryCrossing(int b, InitialPoint& record, int a, Vec3& end, std::int64_t* sharedSteps) {
    ParamTable& params = engine.Params;
    const Real keptX = params.values[ParamIndexX].re, keptY = params.values[ParamIndexY].re;
    // Tree 2 of item a is the implicit F whose sign change marks the crossing.
    ExprNode* f = Item(a).Trees[2].get();
    // d is the step length still searched; it halves on every pass of the loop below.
    Real d = record.End;
    int result = 0;
    bool zeroAtEnd = false;
    Real fs = 0;
    if (!EvaluateAtPoint(*this, f, record.Start.x, record.Start.y, fs)) result = 1;
    // A value of F under kSearchZero at the start counts as a crossing found there.
    if (result == 0 && std::fabs(fs) < kSearchZero) zeroAtEnd = true;
    const bool startPositive = fs > 0;

    // time keeps the full step for ComputeTrajectoryEnd and is written back to record.End at the
    // end.
    Real time = record.End;
    if (ComputeTrajectoryEnd(*this, b, record, end, time, true, sharedSteps) == kStopKey) result = kStopKey;
    Real fe = 0;
    if (result == 0) {
        if (!EvaluateAtPoint(*this, f, end.x, end.y, fe)) {
            result = 1;
        } else if (std::fabs(fe) < kSearchZero) {
            // A zero at the step's end moves the start there, so the caller gets the crossing
            // point in record.Start.
            record.Start = end;
            zeroAtEnd = true;
        }
    }
    // Same sign at both ends: -1 when a zero lay at an end, 104 when there is no crossing.
    if (result == 0 && (fe > 0) == startPositive) result = zeroAtEnd ? -1 : 104;

    // Bisection, at most 101 halvings: record.End is set to d before each recomputation, and when
    // F at m has the start's sign the start moves to m, so the change of sign stays ahead of
    // record.Start. A step of 1 ends searched to 2^-101.
    for (int halvings = 0; result == 0 && !zeroAtEnd && halvings < kCrossingHalvings; ++halvings) {
        d /= 2;
        record.End = d;
        Vec3 m;
        if (ComputeTrajectoryEnd(*this, b, record, m, time, true, sharedSteps) == kStopKey) {
            result = kStopKey;
            break;
        }
        Real fm = 0;
        if (!EvaluateAtPoint(*this, f, m.x, m.y, fm)) {
            result = 1;
            break;
        }
        if ((fm > 0) == startPositive) record.Start = m;
    }
    record.End = time;
    // Only the real parts are put back.
    params.values[ParamIndexX].re = keptX;
    params.values[ParamIndexY].re = keptY;
    return result;
}

// ---- launchers ----

void TPlotCWin::CmCalculusTool(int id) {
    // Each tool keeps one dialog in its slot; an unknown id does nothing.
    TDlg** slot = nullptr;
    switch (id) {
        case kCmZeros: slot = &curveTools.ZerosDlg; break;
        case kCmExtremes: slot = &curveTools.ExtremesDlg; break;
        case kCmIntersection: slot = &curveTools.InterDlg; break;
        case kCmShadeExplicit: slot = &curveTools.ShadeDlg; break;
        default: return;
    }
    // A new dialog is made when needed; an open zeros, extremes or intersection dialog instead
    // finds its next point. An open shading dialog is only raised.
    if (NeedsToolDialog(*slot)) {
        TDlg* made = nullptr;
        switch (id) {
            case kCmZeros: made = new TZeroDlg(*this, kZeroKinds); break;
            case kCmExtremes: made = new TExtrDlg(*this, kExtremeKinds); break;
            case kCmIntersection: made = new TInterCCDlg(*this, kIntersectionKinds); break;
            default: made = new TShadeDlg(*this, kShadeKinds); break;
        }
        // A dialog that could not be made is not raised.
        if (!MakeToolDialog(*slot, made)) return;
    } else if (auto* z = dynamic_cast<TZeroDlg*>(*slot)) {
        z->FindNext();
    } else if (auto* e = dynamic_cast<TExtrDlg*>(*slot)) {
        e->FindNext();
    } else if (auto* i = dynamic_cast<TInterCCDlg*>(*slot)) {
        i->FindNext();
    }
    RaiseToolDialog(*slot);
}

// ---- upkeep ----

}  // namespace marlith
