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

bool ToolShown(const TDlg* d) { return d && d->IsCreated() && d->IsVisible() && !d->IsClosedFlag(); }

bool MakeToolDialog(TDlg*& slot, TDlg* made) {
    slot = made;
    if (made->CreateModeless()) return true;
    delete slot;  // its window goes with it
    slot = nullptr;
    return false;
}

bool NeedsToolDialog(TDlg*& slot) {
    if (slot && !slot->IsCreated()) {
        delete slot;
        slot = nullptr;
    }
    return slot == nullptr;
}

void RaiseToolDialog(TDlg* d, bool show) {
    d->ClearClosedFlag();
    if (!show) return;
    d->Show(TShowCmd::Show);
    d->BringToTop();
}

namespace {

// The field at the end of a path of members: a field of the window, or a field of one of its parts.
template <auto First, auto... Rest>
auto& Member(auto& object) {
    if constexpr (sizeof...(Rest) == 0) {
        return object.*First;
    } else {
        return Member<Rest...>(object.*First);
    }
}
// A dialog kept in a TDlg* field of the window or of one of its parts.
template <auto... Path>
TDlg* FieldDialog(TPlotCWin& w) {
    return Member<Path...>(w);
}
template <auto... Path>
void CloseField(TPlotCWin& w) {
    TDlg*& d = Member<Path...>(w);
    delete d;  // its window goes with it
    d = nullptr;
}
// A trace dialog kept through its view.
template <auto Field>
TDlg* ViewDialog(TPlotCWin& w) {
    return w.*Field ? &(w.*Field)->TraceDialog() : nullptr;
}
template <auto Field>
void CloseView(TPlotCWin& w) {
    TTraceDialogView*& v = w.*Field;
    delete v;
    v = nullptr;
}
template <auto... Path>
ToolDialogRow Row(const std::int16_t* staleKinds, bool transformTool = false) {
    return ToolDialogRow{&FieldDialog<Path...>, &CloseField<Path...>, transformTool, staleKinds};
}

// Kinds that keep the tools open.
const std::int16_t kExplicit[] = {201, -1};
const std::int16_t kCurves[] = {201, 202, 203, -1};
const std::int16_t kIntersectable[] = {201, 202, 203, 204, 205, 208, -1};
const std::int16_t kSlopes[] = {211, -1};
const std::int16_t kFieldsOrCurves[] = {210, 203, -1};
const std::int16_t kImplicit[] = {204, -1};

TTraceDlg* CurveTrace(TPlotCWin& w) {
    return w.CurveTraceDialog ? dynamic_cast<TTraceDlg*>(&w.CurveTraceDialog->TraceDialog()) : nullptr;
}

std::vector<ToolDialogRow> MakeDialogRows() {
    std::vector<ToolDialogRow> rows;
    // Refreshed also when only the transformation tools are asked for.
    rows.push_back(Row<&TPlotCWin::transformTools, &TransformToolDialogs::ReflectDlg>(nullptr, true));
    rows.push_back(Row<&TPlotCWin::transformTools, &TransformToolDialogs::RotateDlg>(nullptr, true));
    rows.push_back(Row<&TPlotCWin::transformTools, &TransformToolDialogs::TranslateDlg>(nullptr, true));
    {
        ToolDialogRow distance = Row<&TPlotCWin::DistanceDialog>(nullptr, true);
        distance.readout = [](TPlotCWin& w) { RefreshDistanceReadout(w); };
        rows.push_back(distance);
    }
    rows.push_back(Row<&TPlotCWin::curveTools, &CurveToolDialogs::ShadeDlg>(kExplicit));
    {
        ToolDialogRow regions = Row<&TPlotCWin::ImplicitShadeDialog>(kImplicit);
        regions.refresh = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TCentroidDlg*>(w.ImplicitShadeDialog); d && d->IsCreated()) d->Refresh();
        };
        rows.push_back(regions);
    }
    {
        ToolDialogRow trace{&ViewDialog<&TPlotCWin::CurveTraceDialog>, &CloseView<&TPlotCWin::CurveTraceDialog>,
                            false, kCurves};
        trace.readout = [](TPlotCWin& w) {
            if (TTraceDlg* d = CurveTrace(w)) d->SliderMoved();
        };
        rows.push_back(trace);
    }
    rows.push_back(ToolDialogRow{&ViewDialog<&TPlotCWin::TrajectoryTraceDialog>,
                                 &CloseView<&TPlotCWin::TrajectoryTraceDialog>, false, nullptr});
    {
        // The intersection dialog looks for its curves again once something changed.
        ToolDialogRow inter = Row<&TPlotCWin::curveTools, &CurveToolDialogs::InterDlg>(kIntersectable);
        inter.staleCheck = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TInterCCDlg*>(w.curveTools.InterDlg)) d->ClearSetupDone();
        };
        rows.push_back(inter);
    }
    rows.push_back(Row<&TPlotCWin::curveTools, &CurveToolDialogs::ZerosDlg>(kExplicit));
    rows.push_back(Row<&TPlotCWin::integrationTools, &IntegrationToolDialogs::SurfRevDlg>(kCurves));
    rows.push_back(Row<&TPlotCWin::CombinationDialog>(nullptr));
    {
        // Closing the Riemann dialog also clears its figure's choices.
        ToolDialogRow riemann = Row<&TPlotCWin::integrationTools, &IntegrationToolDialogs::RiemDlg>(kExplicit);
        riemann.close = [](TPlotCWin& w) {
            w.integrals.RiemannFlags.fill(0);
            w.integrals.RiemannMethod = 0;
            CloseField<&TPlotCWin::integrationTools, &IntegrationToolDialogs::RiemDlg>(w);
        };
        riemann.readout = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TRiemDlg*>(w.integrationTools.RiemDlg)) d->RefreshReadout();
        };
        rows.push_back(riemann);
    }
    rows.push_back(Row<&TPlotCWin::LineIntegralDialog>(kFieldsOrCurves));
    rows.push_back(Row<&TPlotCWin::transformTools, &TransformToolDialogs::RoulDlg>(kCurves));
    rows.push_back(Row<&TPlotCWin::transformTools, &TransformToolDialogs::EvolDlg>(kCurves));
    rows.push_back(Row<&TPlotCWin::integrationTools, &IntegrationToolDialogs::AreaDlg>(kCurves));
    rows.push_back(Row<&TPlotCWin::ArcLengthDialog>(nullptr));
    rows.push_back(Row<&TPlotCWin::integrationTools, &IntegrationToolDialogs::RevolveDlg>(kCurves));
    rows.push_back(Row<&TPlotCWin::curveTools, &CurveToolDialogs::ExtremesDlg>(kCurves));
    {
        ToolDialogRow ivp10 = Row<&TPlotCWin::TrajectoryTool>(nullptr);
        ivp10.readout = [](TPlotCWin& w) {
            if (auto* d = dynamic_cast<TIvp0Dlg*>(w.TrajectoryTool)) d->ShowSelection();
        };
        rows.push_back(ivp10);
    }
    rows.push_back(Row<&TPlotCWin::curveTools, &CurveToolDialogs::Ivp11Dlg>(kSlopes));
    rows.push_back(Row<&TPlotCWin::SequenceTool>(nullptr));
    rows.push_back(Row<&TPlotCWin::XdotTool>(nullptr));
    rows.push_back(Row<&TPlotCWin::ManyPointsDialog>(nullptr));
    rows.push_back(Row<&TPlotCWin::integrationTools, &IntegrationToolDialogs::SectionDlg>(kExplicit));
    rows.push_back(Row<&TPlotCWin::integrationTools, &IntegrationToolDialogs::VolTwoDlg>(nullptr));
    return rows;
}

// ---- found points ----

bool TracedPoint(TPlotCWin& w, Vec2& p) {
    TTraceDlg* d = CurveTrace(w);
    if (!d || !ToolShown(d) || !d->State().pointDefined) return false;
    p = Vec2(d->State().point.x, d->State().point.y);
    return true;
}

bool IvpStart(TDlg* dialog, Vec2& p, bool always) {
    auto* d = dynamic_cast<TIvp0Dlg*>(dialog);
    if (!d || !ToolShown(d)) return false;
    if (!always && d->SelectedRecord() == nullptr) return false;
    p = Vec2(d->LastStartPoint.x, d->LastStartPoint.y);
    return true;
}

bool FoundZero(TPlotCWin& w, Vec2& p) {
    auto* d = dynamic_cast<TZeroDlg*>(w.curveTools.ZerosDlg);
    if (!ToolShown(d) || !d->Found()) return false;
    p = Vec2(d->Zero(), 0);
    return true;
}

bool FoundExtreme(TPlotCWin& w, Vec2& p) {
    auto* d = dynamic_cast<TExtrDlg*>(w.curveTools.ExtremesDlg);
    if (!ToolShown(d) || !d->Found()) return false;
    p = Vec2(d->Result()[0], d->Result()[1]);
    return true;
}

bool FoundIntersection(TPlotCWin& w, Vec2& p) {
    auto* d = dynamic_cast<TInterCCDlg*>(w.curveTools.InterDlg);
    if (!ToolShown(d) || d->State() != 1) return false;
    p = Vec2(d->X(), d->Y());
    return true;
}

std::vector<FoundPointRow> MakeFoundPointRows() {
    return {
        {&FoundZero, kMarkerArrowFromAbove, 5, true, true, false},
        {&FoundExtreme, kMarkerDiagonalCross, 7, true, true, false},
        {&TracedPoint, kMarkerPlus, 7, true, true, true},
        {[](TPlotCWin& w, Vec2& p) { return IvpStart(w.TrajectoryTool, p, false); }, kMarkerDiagonalCross, 7, false,
         true, true},
        {[](TPlotCWin& w, Vec2& p) { return IvpStart(w.curveTools.Ivp11Dlg, p, true); }, kMarkerDiagonalCross, 7, false,
         true, true},
        {&FoundIntersection, kMarkerPlus, 7, true, false, false},
    };
}

std::vector<ToolOverlayRow> MakeOverlayRows() {
    return {
        // The darts of the implicit-region dialog go into printouts and vector exports; on the
        // screen the dialog throws them itself.
        {4,
         [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) {
             auto* d = dynamic_cast<TCentroidDlg*>(w.ImplicitShadeDialog);
             if (!d || !ToolShown(d) || !d->ShowsDarts()) return;
             if (!w.printing && (!pass.Exporting() || pass.Surface().TypesetsTexts())) return;
             Vec3 centroid;
             ThrowDarts(w, pass, centroid, d->SelectedRegion(), true);
         }},
        {6, [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) { w.DrawRiemannStep(pass); }},
        {7, [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) { w.DrawRevolutionArcStep(pass); }},
        {9,
         [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) {
             TTraceDlg* d = CurveTrace(w);
             if (!d || !ToolShown(d) || d->InSpace()) return;
             const bool secant = d->ShowsAverageVelocity(), tangent = d->ShowsInstantVelocity();
             for (const bool instantaneous : {false, true})
                 if (instantaneous ? tangent : secant) w.DrawTraceOverlay(pass, instantaneous);
             if (!secant && !tangent) d->SetItemText(kTraceVelocity, "");
         }},
        {10, [](TPlotCWin& w, TOsbWing::TSurfacePass& pass) { w.DrawTrajectoryTraceOverlay(pass); }},
    };
}

}  // namespace

const std::vector<ToolDialogRow>& ToolDialogRows() {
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
