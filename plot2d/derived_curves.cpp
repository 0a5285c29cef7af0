// The derived curves and the transformed copies of the 2D window: what the window does around
// the tree work of plot2d/core/plane_derived.h (labels, the inventory lists, drawing, messages,
// the slider of a base-point letter).

#include "document/derived_ops.h"
#include "plot2d/core/plane_derived.h"
#include "plot2d/plot_layers_2d.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {

// The layer of the scene bitmap.
constexpr int kSceneLayer = 1;

// Each call makes a fresh builder over the window's engine, items, usage map and compile settings,
// so no builder state outlives one operation.
PlaneDerivedBuilder PlaneBuilder(TPlotAWin& w) {
    return PlaneDerivedBuilder(w.engine, w.Items(), w.compileOptions.UsageMap, w.CompileSettings());
}

// A rebuild with complex evaluation on in a complex window (the mappings of the z plane).
template <class F>
bool InComplexWindow(TPlotAWin& w, bool raise, F build) {
    // ComplexEval is forced on only when raise is set and the window is complex, and the saved
    // value is put back whatever build returned. For example, false before in a complex window
    // becomes true during build and false after.
    const bool before = w.engine.ComplexEval;
    if (raise && w.engine.ComplexWindow) w.engine.ComplexEval = true;
    const bool ok = build();
    w.engine.ComplexEval = before;
    return ok;
}

}  // namespace

// ---- new derived curves ----

void TPlotAWin::AddDerivative(int n) {
    // An index outside 0..LastIndex or a full inventory adds nothing.
    if (n < 0 || n > LastIndex() || !HasInventoryRoom(true)) return;
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    int made = -1;
    // The lambda's success flag is not used; only made tells whether a curve was added.
    InComplexWindow(*this, true, [&] { return b.AddDerivative(n, made) == 0; });
    // A derivative that cannot be taken is dropped without a word.
    if (made < 0) return;
    AddItemLabel();
    InventoryChanged(true);
    DrawNewItem(made);
}

int TPlotAWin::AddIntegralCurve(int first, int second, const std::string& basePoint) {
    std::string text;
    // A nonzero code from reading the base point is returned before anything is built.
    if (const int code = FormulaText(basePoint, text)) return code;
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    int letter = 0, made = -1;
    Real value = 0;
    const int code = b.AddIntegralCurve(first, second, text, letter, value, made);
    if (code != 0) return code;
    // Among the adders, only the integral curve records its item in the usage map here.
    MarkItemUsage(made);
    AddItemLabel();
    InventoryChanged(true);
    DrawNewItem(made);
    // The slider of the base point's letter: opened once the curve is drawn, so that its
    // window's first paints do not meet the drawing.
    if (letter > 0) OpenParamDialog(letter);
    return 0;
}

int TPlotAWin::AddRoulette(int parent, bool left, Real min, Real start, Real max, Real radius, Real arm) {
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    int made = -1;
    // On a nonzero code nothing is labelled, listed or drawn, and the code goes to the caller.
    if (const int code = b.AddRoulette(parent, left, min, start, max, radius, arm, made)) return code;
    AddItemLabel();
    InventoryChanged(true);
    DrawNewItem(made);
    return 0;
}

int TPlotAWin::AddEvolute(int parent) {
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    int made = -1;
    if (const int code = b.AddEvolute(parent, made)) return code;
    AddItemLabel();
    InventoryChanged(true);
    DrawNewItem(made);
    return 0;
}

// ---- rebuilders ----

bool TPlotAWin::RecalcDerivative(int n) {
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    // The derivative is the only rebuild run with complex evaluation raised.
    return InComplexWindow(*this, true, [&] { return b.RecalcDerivative(n); });
}
bool TPlotAWin::RecalcIntegralCurve(int n) { return PlaneBuilder(*this).RecalcIntegralCurve(n); }
bool TPlotAWin::RecalcRoulette(int n) { return PlaneBuilder(*this).RecalcRoulette(n); }
bool TPlotAWin::RecalcEvolute(int n) { return PlaneBuilder(*this).RecalcEvolute(n); }
bool TPlotAWin::RecalcReflection(int n) { return PlaneBuilder(*this).RecalcReflection(n); }
bool TPlotAWin::RecalcRotation(int n) { return PlaneBuilder(*this).RecalcRotation(n); }
bool TPlotAWin::RecalcTranslation(int n) { return PlaneBuilder(*this).RecalcTranslation(n); }
bool TPlotAWin::RecalcMirrorLine(int n) { return PlaneBuilder(*this).RecalcMirrorLine(n); }
bool TPlotAWin::RecalcMarker(int n) { return PlaneBuilder(*this).RecalcMarker(n); }

void TPlotAWin::RecalcDerived(int n) {
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    // Trajectory items met in the rebuild are rebuilt by the window, through this hook.
    b.Base().RebuildTrajectoryItem = [this](int k) { return RebuildTrajectoryItem(k); };
    for (int k : DerivedRebuildOrder(Items(), n)) {
        // Each item in the order from DerivedRebuildOrder is noted, rebuilt and relabelled, and
        // then ComplexEval is cleared so one complex item does not leave it on for the next.
        NoteComplexItem(k);
        b.Rebuild(k);
        RefreshItemLabel(k);
        engine.ComplexEval = false;
    }
    RebuildUsageMap();
}

// ---- transformations ----

std::array<ExprNode*, 2> TPlotAWin::TransformPair(int n) {
    // An index out of range or an item without a transform tree gives two nulls.
    if (n < 0 || n > LastIndex()) return {nullptr, nullptr};
    ExprNode* pair = Items().TransformTrees[std::size_t(n)].get();
    if (!pair) return {nullptr, nullptr};
    return {pair->left, pair->right};
}

int TPlotAWin::AddTransformed(bool rotation, int item, int kind, const std::array<std::string, 3>& texts,
                              bool mirrorLine, bool marker) {
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    std::vector<int> added;
    const int code = b.AddTransformed(rotation, item, kind, texts, mirrorLine, marker, added);
    // Each item the builder added gets one label, even when it then returned an error code, so
    // copies made before the failure are labelled too.
    for (std::size_t k = 0; k < added.size(); ++k) AddItemLabel();
    return code;
}

int TPlotAWin::AddTranslated(int item, const std::array<std::string, 3>& texts, bool marker) {
    PlaneDerivedBuilder b = PlaneBuilder(*this);
    std::vector<int> added;
    const int code = b.AddTranslated(item, texts, marker, added);
    for (std::size_t k = 0; k < added.size(); ++k) AddItemLabel();
    return code;
}

void TPlotAWin::TransformSelected(const std::vector<int>& items, int kind, const std::string& a, const std::string& b,
                                  const std::string& c, bool mirrorLine, bool marker) {
    const int lastBefore = LastIndex();
    const std::array<std::string, 3> texts{a, b, c};
    int code = 0;
    // The list ends at its end or at its first negative entry, and the first nonzero code stops
    // further copies.
    for (std::size_t k = 0; k < items.size() && items[k] >= 0 && code == 0; ++k) {
        // Only the last item's copy gets the mirror line and marker. For items {3, 5, -1}, 3 gets
        // neither and 5 gets both, since items[2] is negative.
        const bool last = k + 1 == items.size() || items[k + 1] < 0;
        const int item = items[k];
        if (kind == kDerivedTranslation)
            code = AddTranslated(item, texts, marker && last);
        else if (kind == kDerivedHalfTurn || kind == kDerivedRotation)
            code = AddTransformed(true, item, kind, texts, false, marker && last);
        else
            code = AddTransformed(false, item, kind, texts, mirrorLine && last, marker && last);
    }
    // The refresh runs whenever something was added, even if a later item failed; copies already
    // made are kept and the error is shown after.
    if (LastIndex() > lastBefore) {
        InventoryChanged(true);
        RebuildUsageMap();
        SetModified(true);
        InvalidateLayer(kSceneLayer);
        if (IsCreated()) Invalidate(false);
    }
    if (code != 0) ShowError(DialogOwner(*this), code);
}

void TPlotAWin::FreeShades() { doc.shades.clear(); }
void TPlotAWin::FreeRegions() { doc.regions.clear(); }

}  // namespace marlith
