// The rows of the 2D window's tool dialogs: list refresh order, the kinds that keep each open,
// the marks of found points and the tools' drawings over the scene.

#include "plot2d/tool_rows.h"

#include "analysis/centroid_dialog.h"
#include "analysis/ivp_dialogs.h"
#include "analysis/point_tools.h"
#include "analysis/shading.h"
#include "analysis/trace_dialog.h"
#include "canvas/core/drawing_surface.h"
#include "document/combo_dlg.h"
#include "plot2d/calculus_dialogs.h"
#include "plot2d/integration_dialogs.h"
#include "plot2d/plot_layers_2d.h"

namespace marlith {

// A null pointer, a dialog without a window, a hidden one or one marked closed all count as not
// shown. Callers can therefore pass empty slots or failed dynamic_casts straight in.
bool ToolShown(const TDlg* d) { return d && d->IsCreated() && d->IsVisible() && !d->IsClosedFlag(); }

// made must not be null. The slot holds it before creation. If creation fails, the dialog is
// deleted and the slot emptied, so no dialog without a window stays behind. The return value tells
// whether the dialog was created.
bool MakeToolDialog(TDlg*& slot, TDlg* made) {
    slot = made;
    if (made->CreateModeless()) return true;
    delete slot;  // its window goes with it
    slot = nullptr;
    return false;
}

// A dialog object whose window is gone is deleted here. true tells the caller to make a new one.
bool NeedsToolDialog(TDlg*& slot) {
    if (slot && !slot->IsCreated()) {
        delete slot;
        slot = nullptr;
    }
    return slot == nullptr;
}

// The closed flag is cleared even without showing, so ToolShown can count the dialog again once it
// is visible.
void RaiseToolDialog(TDlg* d, bool show) {
    d->ClearClosedFlag();
    if (!show) return;
    d->Show(TShowCmd::Show);
    d->BringToTop();
}

namespace {

// Where the window keeps a tool's dialog: `Slot` is a function of the window that gives the
// place of the dialog's pointer (TDlg*&), or of a trace dialog's view (TTraceDialogView*&).
template <auto Slot>
TDlg* SlotDialog(TPlotCWin& w) {
    // Slot gives the place of the pointer; the dialog is read from it without being created.
    return Slot(w);
}
// Emptying the slot makes later lookups in the rows return null, so the loops in the launchers
// skip this dialog.
template <auto Slot>
void CloseSlot(TPlotCWin& w) {
    TDlg*& d = Slot(w);
    delete d;  // its window goes with it
    d = nullptr;
}
// Gives the view's trace dialog, or null when there is no view.
template <auto Slot>
TDlg* ViewDialog(TPlotCWin& w) {
    TTraceDialogView* v = Slot(w);
    return v ? &v->TraceDialog() : nullptr;
}
// Deleting the view takes its trace dialog with it, and the slot is emptied for later lookups.
template <auto Slot>
void CloseView(TPlotCWin& w) {
    TTraceDialogView*& v = Slot(w);
    delete v;
    v = nullptr;
}
// Sets only the lookup, the close and the two flags. refresh, readout and staleCheck keep their
// defaults unless a row sets them afterwards. A null staleKinds means CloseStaleDialogs closes the
// tool only when forced.
template <auto Slot>
ToolDialogRow Row(const std::int16_t* staleKinds, bool transformTool = false) {
    return ToolDialogRow{&SlotDialog<Slot>, &CloseSlot<Slot>, transformTool, staleKinds};
}
// Trace views are never refreshed as transformation tools.
template <auto Slot>
ToolDialogRow ViewRow(const std::int16_t* staleKinds) {
    return ToolDialogRow{&ViewDialog<Slot>, &CloseView<Slot>, false, staleKinds};
}

// The places of the dialogs, in the window and in its parts.
constexpr auto kReflect = [](TPlotCWin& w) -> TDlg*& { return w.transformTools.ReflectDlg; };
constexpr auto kRotate = [](TPlotCWin& w) -> TDlg*& { return w.transformTools.RotateDlg; };
constexpr auto kTranslate = [](TPlotCWin& w) -> TDlg*& { return w.transformTools.TranslateDlg; };
constexpr auto kDistance = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.DistanceDialog; };
constexpr auto kShade = [](TPlotCWin& w) -> TDlg*& { return w.curveTools.ShadeDlg; };
constexpr auto kImplicitShade = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.ImplicitShadeDialog; };
// The two trace slots hold views, not dialogs, so they go with ViewRow.
constexpr auto kCurveTrace = [](TPlotCWin& w) -> TTraceDialogView*& { return w.toolWindows.CurveTraceDialog; };
constexpr auto kTrajectoryTrace = [](TPlotCWin& w) -> TTraceDialogView*& {
    return w.toolWindows.TrajectoryTraceDialog;
};
constexpr auto kInter = [](TPlotCWin& w) -> TDlg*& { return w.curveTools.InterDlg; };
constexpr auto kZeros = [](TPlotCWin& w) -> TDlg*& { return w.curveTools.ZerosDlg; };
constexpr auto kSurfRev = [](TPlotCWin& w) -> TDlg*& { return w.integrationTools.SurfRevDlg; };
constexpr auto kCombination = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.CombinationDialog; };
constexpr auto kRiemann = [](TPlotCWin& w) -> TDlg*& { return w.integrationTools.RiemDlg; };
constexpr auto kLineIntegral = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.LineIntegralDialog; };
constexpr auto kRoulette = [](TPlotCWin& w) -> TDlg*& { return w.transformTools.RoulDlg; };
constexpr auto kEvolute = [](TPlotCWin& w) -> TDlg*& { return w.transformTools.EvolDlg; };
constexpr auto kArea = [](TPlotCWin& w) -> TDlg*& { return w.integrationTools.AreaDlg; };
constexpr auto kArcLength = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.ArcLengthDialog; };
constexpr auto kRevolve = [](TPlotCWin& w) -> TDlg*& { return w.integrationTools.RevolveDlg; };
constexpr auto kExtremes = [](TPlotCWin& w) -> TDlg*& { return w.curveTools.ExtremesDlg; };
constexpr auto kTrajectoryTool = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.TrajectoryTool; };
constexpr auto kIvp11 = [](TPlotCWin& w) -> TDlg*& { return w.curveTools.Ivp11Dlg; };
constexpr auto kSequenceTool = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.SequenceTool; };
constexpr auto kXdotTool = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.XdotTool; };
constexpr auto kManyPoints = [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.ManyPointsDialog; };
constexpr auto kSection = [](TPlotCWin& w) -> TDlg*& { return w.integrationTools.SectionDlg; };
constexpr auto kVolTwo = [](TPlotCWin& w) -> TDlg*& { return w.integrationTools.VolTwoDlg; };

// Kinds that keep the tools open.
const std::int16_t kExplicit[] = {201, -1};
// Each list ends at -1. A tool whose list matches no item of the document is closed by
// CloseStaleDialogs.
const std::int16_t kCurves[] = {201, 202, 203, -1};
const std::int16_t kIntersectable[] = {201, 202, 203, 204, 205, 208, -1};
const std::int16_t kSlopes[] = {211, -1};
const std::int16_t kFieldsOrCurves[] = {210, 203, -1};
const std::int16_t kImplicit[] = {204, -1};

// Null when there is no view or when its dialog is not a TTraceDlg.
TTraceDlg* CurveTrace(TPlotCWin& w) {
    TDlg* d = ViewDialog<kCurveTrace>(w);
    return d ? dynamic_cast<TTraceDlg*>(d) : nullptr;
}

// The order of the rows is the order in which the window's loops refresh, read out, check and
// close the dialogs.
std::vector<ToolDialogRow> MakeDialogRows() {
    std::vector<ToolDialogRow> rows;
    // Refreshed also when only the transformation tools are asked for.
    rows.push_back(Row<kReflect>(nullptr, true));
    rows.push_back(Row<kRotate>(nullptr, true));
    rows.push_back(Row<kTranslate>(nullptr, true));
    {
        ToolDialogRow distance = Row<kDistance>(nullptr, true);
        distance.readout = [](TPlotCWin& w) { RefreshDistanceReadout(w); };
        rows.push_back(distance);
    }
    rows.push_back(Row<kShade>(kExplicit));
    {
        ToolDialogRow regions = Row<kImplicitShade>(kImplicit);
        // This dialog refreshes with its own Refresh instead of the combo dialog's RefreshEntries.
        regions.refresh = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TCentroidDlg*>(kImplicitShade(w)); d && d->IsCreated()) d->Refresh();
        };
        rows.push_back(regions);
    }
    {
        ToolDialogRow trace = ViewRow<kCurveTrace>(kCurves);
        trace.readout = [](TPlotCWin& w) {
            // The readout is redone by calling the slider handler, as if the slider had moved.
            if (TTraceDlg* d = CurveTrace(w)) d->SliderMoved();
        };
        rows.push_back(trace);
    }
    rows.push_back(ViewRow<kTrajectoryTrace>(nullptr));
    {
        // The intersection dialog looks for its curves again once something changed.
        ToolDialogRow inter = Row<kInter>(kIntersectable);
        // staleCheck runs for every existing dialog before the close test, so the intersection
        // dialog repeats its setup even when it stays open.
        inter.staleCheck = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TInterCCDlg*>(kInter(w))) d->ClearSetupDone();
        };
        rows.push_back(inter);
    }
    rows.push_back(Row<kZeros>(kExplicit));
    rows.push_back(Row<kSurfRev>(kCurves));
    rows.push_back(Row<kCombination>(nullptr));
    {
        // Closing the Riemann dialog also clears its figure's choices.
        ToolDialogRow riemann = Row<kRiemann>(kExplicit);
        // The method and flags of the Riemann figure are reset before the dialog is deleted, so no
        // figure remains without its dialog.
        riemann.close = [](TPlotCWin& w) {
            w.integrals.RiemannFlags.fill(0);
            w.integrals.RiemannMethod = 0;
            CloseSlot<kRiemann>(w);
        };
        riemann.readout = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TRiemDlg*>(kRiemann(w))) d->RefreshReadout();
        };
        rows.push_back(riemann);
    }
    rows.push_back(Row<kLineIntegral>(kFieldsOrCurves));
    rows.push_back(Row<kRoulette>(kCurves));
    rows.push_back(Row<kEvolute>(kCurves));
    rows.push_back(Row<kArea>(kCurves));
    rows.push_back(Row<kArcLength>(nullptr));
    rows.push_back(Row<kRevolve>(kCurves));
    rows.push_back(Row<kExtremes>(kCurves));
    {
        ToolDialogRow ivp10 = Row<kTrajectoryTool>(nullptr);
        ivp10.readout = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TIvp0Dlg*>(kTrajectoryTool(w))) d->ShowSelection();
        };
        rows.push_back(ivp10);
    }
    rows.push_back(Row<kIvp11>(kSlopes));
    rows.push_back(Row<kSequenceTool>(nullptr));
    rows.push_back(Row<kXdotTool>(nullptr));
    rows.push_back(Row<kManyPoints>(nullptr));
    rows.push_back(Row<kSection>(kExplicit));
    rows.push_back(Row<kVolTwo>(nullptr));
    return rows;
}

// ---- found points ----

bool TracedPoint(TPlotCWin& w, Vec2& p) {
    TTraceDlg* d = CurveTrace(w);
    // Gives a point only while the trace dialog is shown and its state marks the point as defined.
    if (!d || !ToolShown(d) || !d->State().pointDefined) return false;
    p = Vec2(d->State().point.x, d->State().point.y);
    return true;
}

// Unless always is set, a start point counts only while a record is selected. The trajectory row
// passes false and the slope row passes true.
bool IvpStart(TDlg* dialog, Vec2& p, bool always) {
    auto* d = dynamic_cast<TIvp0Dlg*>(dialog);
    if (!d || !ToolShown(d)) return false;
    if (!always && d->SelectedRecord() == nullptr) return false;
    p = Vec2(d->LastStartPoint.x, d->LastStartPoint.y);
    return true;
}

bool FoundZero(TPlotCWin& w, Vec2& p) {
    auto* d = dynamic_cast<TZeroDlg*>(kZeros(w));
    if (!ToolShown(d) || !d->Found()) return false;
    // A zero lies on the x axis, so its mark is at (zero, 0).
    p = Vec2(d->Zero(), 0);
    return true;
}

bool FoundExtreme(TPlotCWin& w, Vec2& p) {
    auto* d = dynamic_cast<TExtrDlg*>(kExtremes(w));
    if (!ToolShown(d) || !d->Found()) return false;
    p = Vec2(d->Result()[0], d->Result()[1]);
    return true;
}

bool FoundIntersection(TPlotCWin& w, Vec2& p) {
    auto* d = dynamic_cast<TInterCCDlg*>(kInter(w));
    // Only state 1 gives an intersection point.
    if (!ToolShown(d) || d->State() != 1) return false;
    p = Vec2(d->X(), d->Y());
    return true;
}

// Each row holds a finder that fills p and returns whether a point exists, followed by a marker
// kind, a number and three flags.
std::vector<FoundPointRow> MakeFoundPointRows() {
    return {
        {&FoundZero, kMarkerArrowFromAbove, 5, true, true, false},
        {&FoundExtreme, kMarkerDiagonalCross, 7, true, true, false},
        {&TracedPoint, kMarkerPlus, 7, true, true, true},
        {[](TPlotCWin& w, Vec2& p) { return IvpStart(kTrajectoryTool(w), p, false); }, kMarkerDiagonalCross, 7, false,
         true, true},
        {[](TPlotCWin& w, Vec2& p) { return IvpStart(kIvp11(w), p, true); }, kMarkerDiagonalCross, 7, false, true,
         true},
        {&FoundIntersection, kMarkerPlus, 7, true, false, false},
    };
}

std::vector<ToolOverlayRow> MakeOverlayRows() {
    return {
        // The darts of the implicit-region dialog go into printouts and vector exports; on the
        // screen the dialog throws them itself.
        {4,
         [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) {
             auto* d = dynamic_cast<TCentroidDlg*>(kImplicitShade(w));
             // Darts are drawn only while the dialog is shown and set to show them.
             if (!d || !ToolShown(d) || !d->ShowsDarts()) return;
             // A plain screen pass, or an export whose surface typesets texts, is skipped.
             // Printing always draws the darts.
             if (!w.printing && (!pass.Exporting() || pass.Surface().TypesetsTexts())) return;
             Vec3 centroid;
             ThrowDarts(w, pass, centroid, d->SelectedRegion(), true);
         }},
        {6, [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) { w.DrawRiemannStep(pass); }},
        {7, [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) { w.DrawRevolutionArcStep(pass); }},
        {9,
         [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) {
             TTraceDlg* d = CurveTrace(w);
             // A trace that runs in space gets no overlay on the plane.
             if (!d || !ToolShown(d) || d->InSpace()) return;
             const bool secant = d->ShowsAverageVelocity(), tangent = d->ShowsInstantVelocity();
             // The secant is drawn first, then the tangent, each only when its option is on.
             for (const bool instantaneous : {false, true})
                 if (instantaneous ? tangent : secant) w.DrawTraceOverlay(pass, instantaneous);
             // With neither velocity shown, the velocity readout is emptied.
             if (!secant && !tangent) d->SetItemText(kTraceVelocity, "");
         }},
        {10, [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) { w.DrawTrajectoryTraceOverlay(pass); }},
    };
}

}  // namespace

const std::vector<ToolDialogRow>& ToolDialogRows() {
    // Built on the first call and kept for the life of the program; later calls return the same
    // vector.
    static const std::vector<ToolDialogRow> rows = MakeDialogRows();
    return rows;
}

const std::vector<FoundPointRow>& FoundPointRows() {
    static const std::vector<FoundPointRow> rows = MakeFoundPointRows();
    return rows;
}

const std::vector<ToolOverlayRow>& ToolOverlayRows() {
    static const std::vector<ToolOverlayRow> rows = MakeOverlayRows();
    return rows;
}

}  // namespace marlith
