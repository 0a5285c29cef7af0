#pragma once
// The layers of the 2D plot windows above the plot-document layers:
// - TPlotAWin chooses the 2D menu, the settings file "kx2.ini", the file filter and the file
//   kind, marks the window as two-dimensional and keeps the item whose data records take the
//   clicked points;
// - TPlotBWin holds the first tool dialogs;
// - TPlotCWin is the main layer: the other tool dialogs, the 2D options, the 2D settings record,
//   the new-item commands of "&Ecua" with their enablers, a new document, and the scene: the
//   shadings and regions, the axes and grid, then every item through the item dispatch
//   (plot2d/item_drawers.h), points last.
// The plain 2D window, the dependent window and the special plane windows derive from TPlotCWin.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/ivp_dialogs.h"
#include "analysis/solution_window.h"
#include "analysis/trajectory_trace_dialog.h"
#include "document/plot111_win.h"
#include "plot2d/core/settings_2d.h"
#include "resources/core/command_ids.h"

namespace marlith {

// File-kind number of the 2D windows' files.
constexpr std::int32_t kFileKind2DWindow = 841;

// The four initial-value dialogs of a 2D window: dx/dt, dy/dx, recursion, xdot(n).
enum Ivp2D { kIvpDxDt = 0, kIvpDyDx, kIvpRecursion, kIvpXdot, kIvp2DCount };

class TPlotAWin : public TPlot111Win {
public:
    TPlotAWin(TWindow* parent, const std::string& fileName, bool complexWindow = false);
    ~TPlotAWin() override;

    void Destroy() override;
    // The plane items (201..299) that are not internal (ToolState below 0).
    bool IsListedItem(int n) override;

    // The 3D windows of a surface of revolution and of a solid of known section (made on first
    // use by the tools that fill them; deleted with the window).
    TWindow* SurfRevWindow = nullptr;
    TWindow* SectionWindow = nullptr;
    // The item whose data records take the points clicked in mouse mode 125 (-1 none).
    std::int16_t MouseDataItem = -1;

    // ---- found points and the crossing search of the calculus tools (plot2d/found_points.cpp) ----
    // A point item at (x, y), texts written with 14 decimals, the window's point size: compiled,
    // labelled, drawn, the inventory lists told. Without room: message 4 and -1; else its index.
    int AddFoundPoint(Real x, Real y);
    // Whether item b's trajectory from the record's start over the record's duration (its End;
    // the record starts at time 0) crosses the zero set of implicit curve a: 0 found (the
    // record's start is the crossing), -1 a zero at an end of the step without a sign change, 104
    // no sign change, 1 a needed value of a's function failed. `end` is the step's end point;
    // the record's End becomes the time of the last run's end. X and Y keep their values.
    int TrajectoryCrossing(int b, InitialPoint& record, int a, Vec3& end);
};

class TPlotBWin : public TPlotAWin {
public:
    using TPlotAWin::TPlotAWin;

    void ClearModified() override;

    // The curve trace dialog is layer 111's CurveTraceDialog.
    TDlg* Ivp11Dlg = nullptr;
    TDlg* ZerosDlg = nullptr;
    TDlg* InterDlg = nullptr;
    TDlg* ExtremesDlg = nullptr;
    TDlg* ShadeDlg = nullptr;
};

class TPlotCWin : public TPlotBWin {
public:
    TPlotCWin(TWindow* parent, const std::string& fileName, bool complexWindow = false);
    ~TPlotCWin() override;

    // ---- virtual operations introduced here, in slot order ----
    // Draws a series item (218): nothing in a plain 2D window.
    virtual int DrawSeries(TDC& dc, int n) { return 0; }
    // The item selected in the open initial-value dialog, -1 when none.
    virtual std::int16_t ActiveIvpItem();
    // "Llenar ventana": the view set to what the visible curves, segments and points occupy
    // (plot2d/view_fill.h).
    virtual void FillWindow();

    // ---- view changes (plot2d/plot2_view.cpp) ----
    // Pans, zooms and recentring change nothing in a logarithmic-axes window; otherwise they,
    // and the previous and the default view, first make the implicit curves stale when
    // "Redibujar implícitos" is on. After every recomputation unlocked explicit and integral
    // curves span the view.
    void PanView(Real fx, Real fy) override;
    void ZoomByFactor(bool out) override;
    void RecentreAtPixel(TPoint p, Real factor) override;
    void PreviousView() override;
    void DefaultView() override;
    void RecomputeView() override;

    // ---- scene ----
    int DrawScene(TDC& dc) override;
    // What lies over the scene: tick labels, text labels, evaluated texts and item labels,
    // pictures and the sketch (the marks of the tool dialogs join them with the tools).
    int DrawOverlays(TDC& dc) override;
    // One item through the item dispatch (plot2d/item_drawers.h).
    int DrawItem(TDC& dc, int n) override;
    // The reference points (PlotItem::ReferencePoints) of the reflected, rotated and translated
    // items, which their axes markers draw.
    void UpdateTransformMarkers();
    // The two trees that give the image x and y of a transformed item as functions of X and Y
    // (null when the item has none).
    virtual std::array<ExprNode*, 2> TransformImageTrees(int n) { return {nullptr, nullptr}; }

    // ---- new items ----
    // Appends an item of `type` with the texts (0..4) and the range, runs `presets` on it, then
    // its entry dialog; on OK the item is kept, compiled, labelled and drawn (the index), on
    // Cancel it is gone without a trace (-1).
    int NewItem(int type, Real lower, Real upper, const std::array<std::string, 5>& texts,
                const std::function<void(PlotItem&)>& presets);
    // Whether another item fits: the last index below the inventory's largest index.
    bool HasRoomForItem() const { return LastIndex() < MaxIndex(); }

    // ---- commands and enablers ----
    void CmNewItem(int id);
    // "Redibujar": the scene drawn again (implicit curves searched again when "Redibujar
    // implícitos" is on).
    void CmRedraw();
    // "Redibujar implícitos": the option switched.
    void CmRedrawImplicit();
    void CmFillWindow() { FillWindow(); }
    void CeRoom(TCommandEnabler& ce);
    void CeDyDx(TCommandEnabler& ce);
    void CePolynomial(TCommandEnabler& ce);
    void CeShowPolynomial(TCommandEnabler& ce);
    void CeHasItem2D(TCommandEnabler& ce);
    void CeTrajectoryMouseMode(TCommandEnabler& ce);
    // The tool commands greyed without an item of their kinds (see ToolKindsOf).
    void CeToolKinds(TCommandEnabler& ce);
    void CeZeros(TCommandEnabler& ce);
    // ---- zeros, extremes, intersections and shading (plot2d/calculus_launchers.cpp) ----
    // The command of 707, 709, 710 or 713: the tool's dialog made on first use; a later use of
    // the first three finds the next answer first; shown and brought to the top.
    void CmCalculusTool(int id);
    // The item kinds (ended by -1) a tool command needs, or null for another command.
    static const std::int16_t* ToolKindsOf(int command);

    // ---- overrides ----
    void ClearDocument() override;
    // The view of a new document: centred at the origin with x from -5 to 5 and equal scales
    // on both axes (the half-height follows the drawing area's shape) in centre mode, as the
    // default view; -5..5 on both axes in corners mode.
    void FitNewView();
    void Destroy() override;
    void UpdateMenuChecks(bool redrawMenuBar) override;
    void PackSettings() override;
    void UnpackSettings() override;
    void CloseStaleDialogs(bool force) override;
    void OpenTrace3D() override;
    // The point tools (point list, list of points, distance) and the curve trace dialog.
    TDlg* CreateToolDialog(ToolDialogKind kind, const std::int16_t* kinds) override;
    TTraceDialogView* CreateCurveTraceDialog(const std::int16_t* kinds) override;
    void OpenTrajectoryTool() override { OpenTrajectoryDialog(*this); }
    void OpenSequenceTool() override { OpenSequenceDialog(*this); }
    void OpenIvp20Dialog() override { OpenXdotDialog(*this); }
    void OpenIvp11Dialog() override { OpenSlopeDialog(*this, Ivp11Dlg); }
    // The lower layers' open windows and dialogs, and the dy/dx dialog.
    int GetToolDialogMask() override;
    bool InitialValueDialogOpen() const override { return TPlotBWin::InitialValueDialogOpen() || Ivp11Dlg; }
    // A dy/dx solution through the 2D trajectory drawer (plot2d/dydx_items.h), stopped before a
    // vertical asymptote when "pendientes infinitas" is on.
    int DrawTrajectory(TDC& dc, int n, InitialPoint& record, std::string* data, int columnWidth,
                       int decimals) override;
    TTraceDialogView* CreateTrajectoryTraceDialog(const std::int16_t* kinds) override {
        return MakeTrajectoryTraceDialog(*this, kinds);
    }
    // The time windows x(t), y(t), xy(t) and the phase windows of the 2D window.
    TTrajectoryFollower* CreateTimeWindow(int n, const std::string& title, bool readSettings) override;
    TTrajectoryFollower* CreatePhaseWindow(int n, const std::string& title, bool readSettings) override;
    void SolveEntry(std::string& buffer, int n, InitialPoint& record, int width, int decimals) override;
    void TabulateIndefiniteIntegral(std::string& buffer, int n, int width, int decimals) override;
    bool RebuildTrajectoryItem(int n) override { return marlith::RebuildTrajectoryItem(*this, n); }

    // ---- the 2D settings record ----
    // The record from the window's state (before it is packed) and the window's state from the
    // record (after it was unpacked).
    void StoreSettings2D();
    void TakeSettings2D();

    // ---- fields ----
    TDlg* RiemDlg = nullptr;
    TDlg* RoulDlg = nullptr;
    TDlg* EvolDlg = nullptr;
    TDlg* RevolveDlg = nullptr;
    TDlg* AreaDlg = nullptr;
    TDlg* SectionDlg = nullptr;
    TDlg* SurfRevDlg = nullptr;
    TDlg* ReflectDlg = nullptr;
    TDlg* RotateDlg = nullptr;
    TDlg* TranslateDlg = nullptr;
    TDlg* VolTwoDlg = nullptr;
    bool ShowCoordinates = false;
    bool AutoRedrawImplicit = false;
    std::string SavedDocumentName;
    std::int16_t EditedPolynomial = -1;
    // The item selected in each initial-value dialog (-1 none).
    std::array<std::int16_t, kIvp2DCount> IvpItems{-1, -1, -1, -1};
    // Number of polynomials made in the document.
    std::int16_t PolynomialCounter = 0;
    // The 2D settings record: the state kept in "kx2.ini" that has no other home in the window.
    Plot2Settings settings2D;

    DECLARE_RESPONSE_TABLE(TPlotCWin);

private:
    // The steps after OK on a new item of the "&Ecua" menu.
    void KeepNewItem(int n);
};

}  // namespace marlith
