// The intersections of two curves of the 2D window.

#include <cmath>
#include <numbers>

#include "analysis/solution_window.h"
#include "document/core/item_kinds.h"
#include "document/param_dialogs.h"
#include "plot2d/calculus_dialogs.h"
#include "plot2d/plot_layers_2d.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kNotFound = "no se encontr\xF3";
constexpr const char* kRecordName = "intersecci\xF3n";
constexpr const char* kLineEnd = "\r\n";
constexpr int kSelectTwo = 23;  // "seleccione dos"
// The scan's tolerance: this fraction of half the view's width.
constexpr Real kViewTolerance = 1e-13L;
constexpr Real kHalfTurn = std::numbers::pi_v<Real>;

// Maps a variable's parameter index to the operator code of its letter.
int LetterOp(int variable) { return variable + OpLetterAt; }

// Returns the angle from u to v in (-pi, pi]; for example, u = (1, 0) and v = (0, 1) give pi/2.
// The callers take its absolute value.
Real SignedAngle(Vec2 u, Vec2 v) { return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y); }

}  // namespace

DEFINE_RESPONSE_TABLE(TInterCCDlg, T2ComboDlg)
    EV_COMMAND(kCmToolNext, CmNext),
    EV_COMMAND(kCmToolStore, CmStore),
    EV_COMMAND(kCmToolMarkPoint, CmMarkPoint),
    EV_COMMAND(kDegreesCheck, CmDegrees),
END_RESPONSE_TABLE;

// Both lists are filled from the same kinds.
TInterCCDlg::TInterCCDlg(TPlotCWin& window, const std::int16_t* kinds)
    : T2ComboDlg(&window, "INTER", kinds, kinds), w_(window) {
    listPolynomials = true;
    listDerived = true;
}

// setupDone_ is set only after the lists are filled, so the selection handlers search nothing
// while the base setup runs. The first search runs at the end. The degrees box is hidden on
// log-axes windows, whose readout shows no angle.
void TInterCCDlg::SetupWindow() {
    T2ComboDlg::SetupWindow();
    counter_ = 0;
    SetCheck(kDegreesCheck, w_.settings2D.intersectionDegrees ? 1 : 0);
    FillListWithLetters(*this, kToolValueCombo, "XYZ");
    FillListWithLetters(*this, kToolLetterCombo, kLetters);
    setupDone_ = true;
    if (w_.windowKind.IsLogAxesWindow) ShowItem(kDegreesCheck, false);
    FindNext();
}

void TInterCCDlg::EntrySelected() {
    if (setupDone_ && SecondPosition() >= 0) FindNext();
}

// The walk's position belongs to the second item's pieces, so a new second entry restarts it.
void TInterCCDlg::SecondEntrySelected() {
    ResetWalk();
    if (setupDone_ && ListPosition() >= 0) FindNext();
}

// walkPiece_ stays -1 unless the second item is implicit and has pieces. Otherwise the walk starts
// at the start of the first piece, with a step of (End - T0) * kScanStepFactor.
void TInterCCDlg::ResetWalk() {
    walkPiece_ = -1;
    const int b = SecondItemIndex();
    if (b < 0 || b > w_.LastIndex() || w_.Item(b).Type != kItemImplicit) return;
    const InitialPoint* piece = w_.Item(b).SubCurves.get();
    if (!piece) return;
    walkPiece_ = 0;
    walkStart_ = piece->Start;
    walkStep_ = (piece->End - piece->T0) * kScanStepFactor;
}

void TInterCCDlg::EvControlNotify(int id, TNotify code) { T2ComboDlg::EvControlNotify(id, code); }

// Polar and parametric curves are P, equations are I, and segments and lines are V when Flag53 is
// set. Every other kind is E.
TInterCCDlg::CurveClass TInterCCDlg::ClassOf(int n) const {
    const PlotItem& item = w_.Item(n);
    switch (FormOf(item.Type)) {
        case ItemForm::Polar:
        case ItemForm::Curve: return kClassP;
        case ItemForm::Equation: return kClassI;
        case ItemForm::Segment:
        case ItemForm::Line: return item.Flag53 ? kClassV : kClassE;
        default: return kClassE;
    }
}

void TInterCCDlg::CmNext() {
    if (ItemIndex() >= 0 && ItemIndex() == SecondItemIndex()) {
        ShowError(this, kSelectTwo);
        return;
    }
    FindNext();
}

// Indexes that are missing, equal or out of range count as not found, and the outcome is shown
// anyway.
void TInterCCDlg::FindNext() {
    const int a = ItemIndex(), b = SecondItemIndex();
    bool found = false;
    if (a >= 0 && b >= 0 && a != b && a <= w_.LastIndex() && b <= w_.LastIndex()) {
        if (ClassOf(a) == kClassI && ClassOf(b) == kClassI)
            found = WalkImplicit(a, b);
        else
            found = SearchPair(a, b);
    }
    ShowOutcome(found);
}

bool TInterCCDlg::SearchPair(int first, int second) {
    // The pair in the order of the table of cases: E before P before I, V first.
    int a = first, b = second;
    CurveClass ca = ClassOf(a), cb = ClassOf(b);
    auto rank = [](CurveClass c) { return c == kClassV ? 0 : c == kClassE ? 1 : c == kClassP ? 2 : 3; };
    // For example, P first and E second are swapped, so only the case E with P has to be handled.
    if (rank(cb) < rank(ca)) {
        std::swap(a, b);
        std::swap(ca, cb);
    }
    if (ca == cb && ca != kClassE) return false;  // V and V, P and P
    const PlotItem& A = w_.Item(a);
    const PlotItem& B = w_.Item(b);
    FormulaEngine& e = w_.engine;

    auto eTree = [](const PlotItem& it) { return it.Type == kItemExplicit ? it.Trees[1].get() : it.Trees[6].get(); };
    auto eRange = [](const PlotItem& it, Real& lo, Real& hi) {
        if (it.Type == kItemExplicit) lo = it.RangeFrom.re, hi = it.RangeTo.re;
        else lo = it.BoxMin.x, hi = it.BoxMax.x;
    };
    // The V item's x is taken from its BoxMin.x.
    const Real xv = A.BoxMin.x;

    if (ca == kClassV && cb == kClassE) {
        Real y = 0;
        if (!eTree(B) || !w_.EvaluateAt(eTree(B), ParamIndexX, xv, y) || !std::isfinite(y)) return false;
        // The point must lie strictly inside the V item's y range.
        if (!(y > A.BoxMin.y && y < A.BoxMax.y)) return false;
        x_ = xv, y_ = y;
        ParamGuard guard(e.Params);
        e.SetParam(ParamIndexX, x_);
        Real slope = 0;
        if (B.Trees[5]) w_.EvaluateAt(B.Trees[5].get(), ParamIndexX, x_, slope);
        // The angle between the vertical and the tangent (1, slope); slope 0 gives pi/2.
        angle_ = std::fabs(SignedAngle(Vec2(0, 1), Vec2(1, slope)));
        return true;
    }

    // The function G of the search variable, its range.
    int variable = ParamIndexX;
    Real lo = 0, hi = 0;
    ExprTree g;
    if (ca == kClassE && cb == kClassE) {
        Real la = 0, ha = 0, lb = 0, hb = 0;
        eRange(A, la, ha);
        eRange(B, lb, hb);
        // Overlap of the two x ranges: [0, 2] and [1, 5] give [1, 2].
        lo = std::max(std::min(la, ha), std::min(lb, hb)), hi = std::min(std::max(la, ha), std::max(lb, hb));
        // Graphs over x ranges that do not overlap have no common point.
        if (!(lo <= hi)) return false;
        if (!eTree(A) || !eTree(B)) return false;
        g.reset(ExprBinary(OpSub, ExprClone(eTree(A)), ExprClone(eTree(B))));
    } else if (ca == kClassE && cb == kClassP) {
        variable = ParamIndexT;
        lo = B.RangeFrom.re, hi = B.RangeTo.re;
        if (!eTree(A) || !B.Trees[0] || !B.Trees[1]) return false;
        g.reset(ExprBinary(OpSub, ExprCloneSubstitute(eTree(A), OpLetterX, B.Trees[0].get()), ExprClone(B.Trees[1].get())));
    } else if (ca == kClassE && cb == kClassI) {
        eRange(A, lo, hi);
        if (!eTree(A) || !B.Trees[2]) return false;
        g.reset(ExprCloneSubstitute(B.Trees[2].get(), OpLetterY, eTree(A)));
    } else if (ca == kClassP && cb == kClassI) {
        variable = ParamIndexT;
        lo = A.RangeFrom.re, hi = A.RangeTo.re;
        if (!A.Trees[0] || !A.Trees[1] || !B.Trees[2]) return false;
        g.reset(ExprCloneSubstitute(B.Trees[2].get(), OpLetterX, A.Trees[0].get()));
        ExprSubstitute(g.get(), OpLetterY, A.Trees[1].get());
    } else if (ca == kClassV && cb == kClassP) {
        variable = ParamIndexT;
        lo = B.RangeFrom.re, hi = B.RangeTo.re;
        if (!B.Trees[0]) return false;
        g.reset(ExprBinary(OpSub, ExprClone(B.Trees[0].get()), ExprNumber(xv)));
    } else if (ca == kClassV && cb == kClassI) {
        variable = ParamIndexY;
        lo = A.BoxMin.y, hi = A.BoxMax.y;
        if (!B.Trees[2]) return false;
        ExprTree constant(ExprNumber(xv));
        g.reset(ExprCloneSubstitute(B.Trees[2].get(), OpLetterX, constant.get()));
    } else {
        return false;
    }
    ExprNode* derivativeRoot = nullptr;
    e.DeriveAndOptimize(g.get(), LetterOp(variable), derivativeRoot);
    ExprTree derivative(derivativeRoot);

    const ViewBox2D& v = w_.view.corners;
    SubintervalScan scan;
    scan.start = lo;
    scan.step = (hi - lo) * kScanStepFactor;
    // The step is a fixed fraction of the range. The tolerance follows the view's width, so it
    // scales with the zoom.
    scan.tolerance = kViewTolerance * (v.xHigh - v.xLow) / 2;
    scan.touchingLimit = kSearchZero;
    Real root = 0;
    ExprNode* difference = difference_.Take(std::move(g));
    ExprNode* slope = slope_.Take(std::move(derivative));
    // A key after each run of the formula: S ends the scan with nothing found.
    LoopControl loop = w_.DrawingLoop();
    if (!ScanSubintervals(e, difference, slope, variable, scan, counter_, root, programs_, &loop)) return false;

    // The point, the two tangents and the angle.
    ParamGuard guard(e.Params);
    // False for a null tree, a failed evaluation or a non-finite value; out is assigned in the
    // last case too.
    auto value = [&](ExprNode* t, Real& out) { return t && w_.Evaluate(t) && std::isfinite(out = t->value.re); };
    e.SetParam(variable, root);
    Real x = 0, y = 0;
    if (ca == kClassE && (cb == kClassE || cb == kClassI)) {
        x = root;
        value(eTree(A), y);
    } else if (ca == kClassV && cb == kClassI) {
        x = xv, y = root;
    } else {  // a parametric curve gives the point
        const PlotItem& P = ca == kClassP ? A : B;
        value(P.Trees[0].get(), x);
        value(P.Trees[1].get(), y);
    }
    e.SetParam(ParamIndexX, x);
    e.SetParam(ParamIndexY, y);
    auto tangent = [&](const PlotItem& it, CurveClass c) {
        Vec2 t(0, 1);
        Real p = 0, q = 0;
        switch (c) {
            case kClassE: value(it.Trees[5].get(), p), t = Vec2(1, p); break;
            case kClassP: value(it.Trees[4].get(), p), value(it.Trees[5].get(), q), t = Vec2(p, q); break;
            case kClassI: value(it.Trees[4].get(), p), value(it.Trees[5].get(), q), t = Vec2(-q, p); break;
            default: break;
        }
        return t;
    };
    const Vec2 ta = tangent(A, ca), tb = tangent(B, cb);
    x_ = x, y_ = y;
    angle_ = std::fabs(SignedAngle(ta, tb));
    return true;
}

// Walks along the second item's pieces, asking TrajectoryCrossing whether each short run crosses
// the first item. The minimum path length is zeroed for the walk and restored afterwards, whether
// a crossing was found or not.
bool TInterCCDlg::WalkImplicit(int a, int b) {
    PlotItem& B = w_.Item(b);
    int pieces = 0;
    for (const InitialPoint* r = B.SubCurves.get(); r; r = r->Next) ++pieces;
    if (pieces == 0) return false;
    // An invalid position, for example after the item's pieces changed, restarts the walk at its
    // first piece.
    if (walkPiece_ < 0 || walkPiece_ >= pieces) {
        walkPiece_ = -1;
        ResetWalk();
        if (walkPiece_ < 0) return false;
    }
    auto pieceAt = [&](int k) {
        const InitialPoint* r = B.SubCurves.get();
        for (int i = 0; i < k && r; ++i) r = r->Next;
        return r;
    };
    const Real keptMinimumPath = w_.trajectories.PlanarityToleranceWorld;
    w_.trajectories.PlanarityToleranceWorld = 0;
    // The runs of the whole walk take their steps from one budget; S in a run, or the budget
    // spent, ends the walk with nothing found, where the next search goes on.
    std::int64_t stepsLeft = SolutionLoopOf(w_).StepsLeft;
    bool found = false;
    // At most one lap: kScanSubintervals runs for each piece.
    for (int step = 0; step < pieces * kScanSubintervals && !found; ++step) {
        const InitialPoint* piece = pieceAt(walkPiece_);
        InitialPoint record;
        record.Start = walkStart_;
        record.Kind = piece->Kind;
        record.Fresh = 0;
        record.Method = piece->Method;
        record.Letter = piece->Letter;
        record.LetterValue = piece->LetterValue;
        record.Step = piece->Step;
        record.Pen = piece->Pen;
        record.SelX = piece->SelX;
        record.SelY = piece->SelY;
        record.SelZ = piece->SelZ;
        record.T0 = 0;
        record.End = walkStep_;
        Vec3 end;
        const int r = w_.TrajectoryCrossing(b, record, a, end, &stepsLeft);
        if (r == kStopKey || stepsLeft <= 0) break;
        if (r == 0) {
            found = true;
            x_ = record.Start.x, y_ = record.Start.y;
        }
        // The next run starts where this one ended, found or not, so the next search goes on past
        // the point just found.
        walkStart_ = end;
        // After kScanSubintervals runs on one piece, the walk moves to the next piece, cycling
        // back to the first.
        if (++counter_ >= kScanSubintervals) {
            counter_ = 0;
            walkPiece_ = (walkPiece_ + 1) % pieces;
            const InitialPoint* next = pieceAt(walkPiece_);
            walkStart_ = next->Start;
            walkStep_ = (next->End - next->T0) * kScanStepFactor;
        }
    }
    w_.trajectories.PlanarityToleranceWorld = keptMinimumPath;
    if (!found) return false;
    // The angle between the two gradients, folded into [0, pi/2].
    FormulaEngine& e = w_.engine;
    ParamGuard guard(e.Params);
    e.SetParam(ParamIndexX, x_);
    e.SetParam(ParamIndexY, y_);
    auto gradient = [&](const PlotItem& it) {
        Vec2 g(0, 0);
        if (it.Trees[4] && w_.Evaluate(it.Trees[4].get())) g.x = it.Trees[4]->value.re;
        if (it.Trees[5] && w_.Evaluate(it.Trees[5].get())) g.y = it.Trees[5]->value.re;
        return g;
    };
    angle_ = std::fabs(SignedAngle(gradient(w_.Item(a)), gradient(B)));
    // The fold maps, for example, 2.5 rad to pi - 2.5 ≈ 0.64.
    if (angle_ > kHalfTurn / 2) angle_ = kHalfTurn - angle_;
    return true;
}

void TInterCCDlg::ShowOutcome(bool found) {
    // A found point is recorded on both items, and the plot is redrawn whether or not one was
    // found.
    state_ = found ? 1 : 0;
    if (found) {
        const std::array<Real, 2> values{x_, y_};
        for (int n : {ItemIndex(), SecondItemIndex()})
            w_.AddItemDataRecord(n, kIntersectionRecord, values.data(), 2, kRecordName);
    }
    w_.InvalidatePlot();
    ShowPoint();
    EnableButtons();
}

void TInterCCDlg::ShowPoint() {
    if (state_ != 1) {
        SetItemText(kToolReadout, kNotFound);
        return;
    }
    std::string text = "x = " + w_.FormatValue(x_) + kLineEnd + "y = " + w_.FormatValue(y_) + kLineEnd + kLineEnd;
    // No angle line on log-axes windows. With the degrees option the angle is shown in degrees.
    if (!w_.windowKind.IsLogAxesWindow)
        text += "z = " + w_.FormatValue(w_.settings2D.intersectionDegrees ? angle_ * 180 / kHalfTurn : angle_);
    SetItemText(kToolReadout, text);
}

void TInterCCDlg::EnableButtons() {
    EnableItem(kCmToolStore, state_ == 1);
    EnableItem(kCmToolMarkPoint, state_ == 1 && w_.Items().HasRoom());
}

void TInterCCDlg::CmDegrees() {
    w_.settings2D.intersectionDegrees = GetCheck(kDegreesCheck) != 0;
    if (state_ == 1) ShowPoint();
}

void TInterCCDlg::CmStore() {
    if (state_ != 1) return;
    const int choice = GetSelIndex(kToolValueCombo);
    // Choice 0 stores x, 1 stores y, and any other the angle, in radians whatever the degrees box
    // shows. The letter's list position plus 1 gives 1..26, for A..Z. An open slider for that
    // letter is moved to the new value.
    const Real value = choice == 0 ? x_ : choice == 1 ? y_ : angle_;
    const int letter = GetSelIndex(kToolLetterCombo) + 1;
    if (letter < 1 || letter > 26) return;
    w_.engine.SetParam(letter, value);
    if (TSlideDlg* d = w_.ParamDialog(letter); d && d->IsCreated()) d->SyncSliderToValue();
}

void TInterCCDlg::CmMarkPoint() {
    if (state_ != 1 || !w_.Items().HasRoom()) return;
    // Set before the point is added.
    w_.toolDialogs.AddedByTool = true;
    w_.AddFoundPoint(x_, y_);
    EnableButtons();
}

}  // namespace marlith
