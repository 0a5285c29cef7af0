/*
 * Finds, one at a time, the points where a space curve of the 3D window meets one of its surfaces,
 * and acts on the point found. The surface is turned into a function F that is zero on its points.
 * The curve's three coordinate trees are put into F, so F becomes a function of T.
 * FindNextIntersection then bisects F over one piece of the curve's range at a time, starting from
 * SearchPosition. ShowIntersection writes the readout and records the point with both items, and
 * it enables "guardar" (CmStore) and "marcar punto" (CmMarkPoint), which both act only on a point
 * that is shown.
 */
#include "plot3d/curve_surface_dialog.h"

#include <array>
#include <cmath>

#include "document/core/item_kinds.h"
#include "document/core/visibility.h"
#include "document/param_dialogs.h"
#include "formula/core/eval_program.h"
#include "plot3d/plot3_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

namespace {

constexpr int kDisplayLayer = 0;
constexpr int kReadout = 231;
constexpr int kCoordinateCombo = 297;
constexpr int kLetterCombo = 298;
constexpr int kCurveDegreesCheck = 271;
constexpr const char* kCoordinates = "XYZT";
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kRecordName = "int(x,y,z,t)";
constexpr const char* kLineEnd = "\r\n";
// The coordinate codes of "guardar": x, y, z by their letters, t.
constexpr int kCoordinateX = 24;
constexpr int kCoordinateZ = 26;
constexpr int kCoordinateT = 20;
// The bisection stops when the bracket is narrower than this part of the curve's range.
constexpr Real kToleranceFactor = 1e-16L;
// One piece of the range: 1/101 of it.
constexpr Real kPieceFactor = 0.0099009901L;
// The letters with a slider dialog: A..W.
constexpr int kLastSliderLetter = 23;

// The -1 at the end of each list marks where the list stops for the two combos of T2ComboDlg.
const std::int16_t kSurfaceKinds[] = {kItemExplicitSurface, kItemImplicitSurface, kItemPlane, -1};
const std::int16_t kCurveKinds[] = {kItemSpaceCurve, -1};

// The surface as a function F(X, Y, Z) whose zeros are its points (a new tree, or none).
ExprTree SurfaceFunction(TPlotRWin& w, int n) {
    // Takes an explicit surface z = g(x, y) to Z - g, so that z = x^2 + y^2 gives Z - (x^2 + y^2),
    // which is zero on the surface. An implicit surface gives a clone of its tree. A plane gives
    // the tree the window builds for it, and the mode that call sets is not used. Any other form,
    // or a missing tree, gives an empty tree, which FindNextIntersection treats as "not found".
    const PlotItem& s = w.Item(n);
    switch (FormOf(s.Type)) {
        case ItemForm::ImplicitSurface:
            return ExprTree(s.Trees[3] ? ExprClone(s.Trees[3].get()) : nullptr);
        case ItemForm::Height:
            if (!s.Trees[2]) return ExprTree();
            return ExprTree(ExprBinary(OpSub, ExprLeaf(OpLetterZ), ExprClone(s.Trees[2].get())));
        case ItemForm::Plane: {
            int mode = 0;
            return w.BuildPlaneImplicitTree(n, mode);
        }
        default: return ExprTree();
    }
}

}  // namespace

DEFINE_RESPONSE_TABLE(TIntCSDlg, T2ComboDlg)
    EV_COMMAND(kCmToolNext, CmNext),
    EV_COMMAND(kCmToolStore, CmStore),
    EV_COMMAND(kCmToolMarkPoint, CmMarkPoint),
END_RESPONSE_TABLE;

TIntCSDlg::TIntCSDlg(TPlotRWin& window)
    : T2ComboDlg(&window, "INTER", kSurfaceKinds, kCurveKinds), w_(window) {
    listDerived = true;
}

void TIntCSDlg::SetupWindow() {
    T2ComboDlg::SetupWindow();
    FillListWithLetters(*this, kCoordinateCombo, kCoordinates);
    // With no selection GetSelIndex gives -1, which std::max turns into index 0, so the coordinate
    // is x (24).
    Coordinate = std::int16_t(kCoordinateX + std::max(0, GetSelIndex(kCoordinateCombo)));
    FillListWithLetters(*this, kLetterCombo, kLetters);
    // Letter indices count from 0 in the combo, while Target counts A as 1, so 'A' is 1 and 'Z' is
    // 26.
    Target = std::int16_t(std::max(0, GetSelIndex(kLetterCombo)) + 1);
    ShowItem(kCurveDegreesCheck, false);
    SearchPosition = 0;
    FindNextIntersection();
}

void TIntCSDlg::EvControlNotify(int id, TNotify code) {
    if (code == TNotify::SelectionChanged && id == kCoordinateCombo) {
        const int c = kCoordinateX + GetSelIndex(kCoordinateCombo);
        // Combo index 3 (T) would give 27, which is above z (26), so it maps to the t code 20;
        // indices 0..2 give x, y and z.
        Coordinate = std::int16_t(c > kCoordinateZ ? kCoordinateT : c);
        return;
    }
    if (code == TNotify::SelectionChanged && id == kLetterCombo) {
        Target = std::int16_t(GetSelIndex(kLetterCombo) + 1);
        return;
    }
    T2ComboDlg::EvControlNotify(id, code);
}

void TIntCSDlg::FindNextIntersection() {
    const int s = ItemIndex(), c = SecondItemIndex();
    bool found = false;
    // Both combo indices must name existing items before either item is read.
    if (s >= 0 && c >= 0 && s <= w_.LastIndex() && c <= w_.LastIndex()) {
        const PlotItem& surface = w_.Item(s);
        const PlotItem& curve = w_.Item(c);
        ExprTree f = SurfaceFunction(w_, s);
        // The curve needs all three coordinate trees, because each one is put into F and evaluated
        // for the point.
        const bool complete = curve.Trees[0] && curve.Trees[1] && curve.Trees[2];
        if (f && complete) {
            // F along the curve: a function of T.
            ExprSubstitute(f.get(), OpLetterX, curve.Trees[0].get());
            // The substitutions change only f, the tree SurfaceFunction returned, so the items'
            // own trees stay as they were.
            ExprSubstitute(f.get(), OpLetterY, curve.Trees[1].get());
            ExprSubstitute(f.get(), OpLetterZ, curve.Trees[2].get());
            FormulaEngine& e = w_.engine;
            const Real lo = curve.RangeFrom.re;
            const Real length = curve.RangeTo.re - lo;
            // Both the tolerance and the piece length scale with the curve's range. For a range of
            // 0..101, one piece is about 1 wide and the bracket may shrink to about 1e-14.
            const Real tolerance = length * kToleranceFactor;
            const Real step = length * kPieceFactor;
            EvalProgram program(f.get());
            bool root = false;
            Real t = 0;
            // Each try bisects the piece [a, a + step], and at most 101 pieces are tried, which is
            // one full turn of the range. SearchPosition moves on after every try, the successful
            // one included, so the next search starts just after the piece that held the root.
            // After piece 100 it goes back to 0.
            for (int tries = 0; tries < kCurveSurfacePieces && !root; ++tries) {
                const Real a = lo + SearchPosition * step;
                // A return of 0 from BisectRoot counts as a root, and the root is left in t.
                root = e.BisectRoot(program, ParamIndexT, a, t, a + step, tolerance) == 0;
                if (++SearchPosition > kCurveSurfacePieces - 1) SearchPosition = 0;
            }
            if (root) {
                // The guard is held while the coordinate programs run with parameter T set to the
                // root.
                ParamGuard guard(e.Params);
                std::array<Real, 3> p{};
                bool ok = true;
                for (std::size_t k = 0; k < 3 && ok; ++k) {
                    EvalProgram coordinate(curve.Trees[k].get());
                    // The loop stops at the first coordinate that fails to evaluate or that comes
                    // out infinite or NaN. In that case Point and T keep the values they had
                    // before.
                    ok = coordinate.RunAt(e, ParamIndexT, t, p[k]) && std::isfinite(p[k]);
                }
                if (ok) {
                    Point = Vec3(p[0], p[1], p[2]);
                    T = t;
                    // A root whose point lies outside the surface's box still sets Point and T,
                    // but the point is not shown.
                    found = IsInsideBox(surface.BoxMin, surface.BoxMax, Point);
                }
            }
        }
    }
    ShowIntersection(found);
}

void TIntCSDlg::ShowIntersection(bool found) {
    Shown = found;
    if (found) {
        const std::string text = "t = " + w_.FormatValue(T) + kLineEnd + "x = " + w_.FormatValue(Point.x) + kLineEnd +
                                 "y = " + w_.FormatValue(Point.y) + kLineEnd + "z = " + w_.FormatValue(Point.z) +
                                 kLineEnd;
        SetItemText(kReadout, text);
        const std::array<Real, 4> values{Point.x, Point.y, Point.z, T};
        // The same four values, in the order x, y, z, t, are recorded with the surface and with
        // the curve.
        for (const int n : {ItemIndex(), SecondItemIndex()})
            w_.AddItemDataRecord(n, kCurveSurfaceRecord, values.data(), 4, kRecordName);
    } else {
        SetItemText(kReadout, "?");
    }
    EnableButtons();
    // The marker is drawn over the scene.
    w_.InvalidateLayer(kDisplayLayer);
    // The display layer is marked stale even before the window exists, but a repaint is asked for
    // only once it has been created.
    if (w_.IsCreated()) w_.Invalidate(false);
}

void TIntCSDlg::EnableButtons() {
    EnableItem(kCmToolStore, Shown);
    // Adding a point needs both a shown point and room in the window's inventory.
    EnableItem(kCmToolMarkPoint, Shown && w_.Items().HasRoom());
}

void TIntCSDlg::CmStore() {
    // Nothing is stored unless a point is shown and the target is a letter in 1..26.
    if (!Shown || Target < 1 || Target > 26) return;
    // Any code other than t, x or z stores y, so 25 and every unexpected code give Point.y.
    const Real value = Coordinate == kCoordinateT ? T
                       : Coordinate == kCoordinateX ? Point.x
                       : Coordinate == kCoordinateZ ? Point.z
                                                    : Point.y;
    // The real part only: the imaginary part keeps its value.
    w_.engine.Params.values[std::size_t(Target)].re = value;
    // The open slider of A..W follows; nothing is redrawn.
    TSlideDlg* d = Target <= kLastSliderLetter ? w_.ParamDialog(Target) : nullptr;
    if (d && d->IsCreated()) d->SyncSliderToValue();
}

void TIntCSDlg::CmMarkPoint() {
    if (!Shown || !w_.Items().HasRoom()) return;
    // The inventory change that follows keeps this dialog's lists and readout.
    w_.KeepToolsOnNextChange = true;
    w_.AddPointItem(Point.x, Point.y, Point.z);
    EnableButtons();
}

}  // namespace marlith
