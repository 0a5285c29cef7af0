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
#include "plot2d/core/integration_figures.h"
#include "plot2d/core/integration_solids.h"
#include "plot2d/core/plane_tool_dialogs.h"
#include "plot2d/core/polynomial_editing.h"
#include "plot2d/core/polynomial_fit.h"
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

    // ---- derived curves and transformed copies (plot2d/derived_curves.cpp; the tree work is
    // plot2d/core/plane_derived.h) ----
    // The add operations return a message code (0 done); each new item is labelled, the
    // inventory lists follow and the item is drawn.
    // "derivar": the derivative of a curve (201, 202, 203, 401); message 4 when full.
    void AddDerivative(int n) override;
    // The integral curve of `first`, or of first - second (second -1 for none), from the base
    // point of the text: a value, or a value "@" a letter A..W that the base point then follows.
    int AddIntegralCurve(int first, int second, const std::string& basePoint);
    int AddRoulette(int parent, bool left, Real min, Real start, Real max, Real radius, Real arm);
    int AddEvolute(int parent);
    bool RecalcDerivative(int n);
    bool RecalcIntegralCurve(int n);
    bool RecalcRoulette(int n);
    bool RecalcEvolute(int n);
    bool RecalcReflection(int n);
    bool RecalcRotation(int n);
    bool RecalcTranslation(int n);
    bool RecalcMirrorLine(int n);
    bool RecalcMarker(int n);
    // Every derived item after a change of item n (all for n < 0) rebuilt in inventory order,
    // with its label; then the usage map.
    void RecalcDerived(int n) override;
    // One transformation (DerivedKind 101..106 or 110) applied to each listed item in order; the
    // mirror line and the marker, when asked, come after the last copy. The first failure stops
    // it and is shown once the window is up to date.
    void TransformSelected(const std::vector<int>& items, int kind, const std::string& a, const std::string& b,
                           const std::string& c, bool mirrorLine, bool marker);
    int AddTransformed(bool rotation, int item, int kind, const std::array<std::string, 3>& texts, bool mirrorLine,
                       bool marker);
    int AddTranslated(int item, const std::array<std::string, 3>& texts, bool marker);
    // The images x' and y' of (X, Y) under item n's transformation, or nulls.
    std::array<ExprNode*, 2> TransformPair(int n);
    void FreeShades();
    void FreeRegions();
    // ---- end of derived curves and transformed copies ----

    // ---- integration tools (plot2d/integration_tools.cpp; the pure parts are
    // plot2d/core/integration_figures.h) ----
    // Each returns a message code (kStopKey when S stopped it) and leaves its value in
    // IntegralValue and its text in IntegralResults[kSumSimpson].
    // The six sums of f, or of f - g (g >= 0), over the window's interval.
    int ComputeRiemannSums(int f, int g);
    // The volume and the lateral area swept by an arc of item n (201, 202, 203, 205) about the
    // line a x + b y = c, and the area swept by its radius vector.
    int ComputeRevolutionVolume(int n, Real a, Real b, Real c);
    int ComputeRevolutionArea(int n, Real a, Real b, Real c);
    int ComputeSectorArea(int n);
    // The region between f (upper) and g (lower) over the window's interval turned about y = k
    // (washers) or, `vertical`, about x = k (shells).
    int ComputeVolumeBetween(int f, int g, bool vertical, Real k);
    // The volume of the solid of known section over the window's interval; recorded on f and g.
    int ComputeSectionVolume(int f, int g, int shape, const std::string& height, bool doubled);
    // The faces of the solid of known section over [SectionFrom, SectionTo]; the x text in xOut.
    std::vector<SectionFace> SectionSolid(int f, int g, const std::string& height, int shape, bool doubled,
                                          int across, std::string* xOut = nullptr);
    // The figure of the first ticked Riemann rule (RiemannMethod) of f, or f - g: the last key
    // read (kStopKey when stopped), 0 when nothing was drawn.
    int DrawRiemannOverlay(TSurfacePass& pass, int f, int g);
    // The pieces on a surface (the filled region instead is left to DrawRiemannOverlay).
    int DrawRiemannFigureOn(DrawingSurface& s, int f, int g);
    void DrawRiemannPiece(DrawingSurface& s, int rule, int px0, int px1, const std::array<Real, kSampleCount>& xs,
                          const std::array<Real, kSampleCount>& fs, const std::array<Real, kSampleCount>& gs, Real w,
                          const LineStyle& pen);
    void DrawParabolicArc(DrawingSurface& s, Real w, Real x0, Real y0, Real y1, Real ym, const LineStyle& pen);
    // The solid of known section in the section 3D window (made or shown again): 0, or 4 when
    // no 3D window can be made.
    int ShowSectionSolid3D(int f, int g, int shape, const std::string& height, bool doubled, int across, int along);
    // Fills the 3D window of a solid: made once into `slot` titled with the string `title`, then
    // shown again, emptied and given the faces (each over its t range and u over [from, to]).
    // Installed by the 3D windows; without it no solid is shown.
    using SolidWindowMaker = std::function<int(TPlotAWin& owner, TWindow*& slot, int title,
                                               const std::vector<SectionFace>& faces, Real from, Real to, int along)>;
    static SolidWindowMaker& SolidMaker();
    // The surface of revolution of item n (the window's arc, turning range and axis) in the
    // surface-of-revolution 3D window: 0; 1 when a text does not compile; 4 when no window.
    // Installed by the 3D windows; without it no surface is shown.
    int ShowRevolutionSurface3D(int n);
    using RevolutionWindowMaker = std::function<int(TPlotAWin& owner, TWindow*& slot, int n)>;
    static RevolutionWindowMaker& RevolutionMaker();
    // What the last figure drew: the pieces, or the filled region instead.
    int RiemannPiecesDrawn() const { return pieceCount_; }
    bool RiemannRegionFilled() const { return filledRegion_; }
    // The element colour of the Riemann figure.
    static constexpr int kRiemannColourElement = 13;
    static constexpr std::int16_t kSectionVolumeRecord = 57;
    static constexpr int kSectionRecordString = 178;
    // The solid of known section and the surface of revolution, with their 3D windows.
    SolidOfSection sectionSolid;
    RevolutionSurface revolutionSurface;

private:
    void SetIntegralResult(Real value);
    int IntegrateArc(ExprNode* integrand, int n);
    int SegmentMeasure(int n, Real a, Real b, Real c, bool area);
    int pieceCount_ = 0;
    bool filledRegion_ = false;

public:
    // ---- end of integration tools ----

    // The item whose data records take the points clicked in mouse mode 125 (-1 none).
    std::int16_t MouseDataItem = -1;

    // ---- found points and the crossing search of the calculus tools (plot2d/found_points.cpp) ----
    // A point item at (x, y), texts written with 14 decimals, the window's point size: compiled,
    // labelled, drawn, the inventory lists told. Without room: message 4 and -1; else its index.
    int AddFoundPoint(Real x, Real y);
    // Whether item b's trajectory from the record's start over the record's duration (its End;
    // the record starts at time 0) crosses the zero set of implicit curve a: 0 found (the
    // record's start is the crossing), -1 a zero at an end of the step without a sign change, 104
    // no sign change, 1 a needed value of a's function failed, kStopKey S stopped a run of the
    // trajectory (the search ends there). `end` is the step's end point; the record's End becomes
    // the time of the last run's end. X and Y keep their values. With `sharedSteps` the runs take
    // their steps from that count (see SolutionEngine::ShareStepBudget).
    int TrajectoryCrossing(int b, InitialPoint& record, int a, Vec3& end, std::int64_t* sharedSteps = nullptr);
};

class TPlotBWin : public TPlotAWin {
public:
    using TPlotAWin::TPlotAWin;

    void ClearModified() override;

    // The curve trace dialog is layer 111's CurveTraceDialog.
    CurveToolDialogs curveTools;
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
    // The items are drawn with the budget of samples of the whole scene (plot2d/scene_samples.h).
    int DrawScene(TDC& dc) override;
    // What lies over the scene: tick labels, text labels, evaluated texts and item labels,
    // pictures and the sketch (the marks of the tool dialogs join them with the tools). A key is
    // taken after each evaluated text; S ends them (kStopKey), the rest is drawn.
    int DrawOverlays(TDC& dc) override;
    // One item through the item dispatch (plot2d/item_drawers.h).
    int DrawItem(TDC& dc, int n) override;
    // The slope segments or arrows of a differential-equation item (plot2d/dydx_items.h), which a
    // dx/dt system draws before its trajectories.
    int DrawDirectionField(TSurfacePass& pass, int n) override;
    // The reference points (PlotItem::ReferencePoints) of the reflected, rotated and translated
    // items, which their axes markers draw.
    void UpdateTransformMarkers();
    // The two trees that give the image x and y of a transformed item as functions of X and Y
    // (null when the item has none).
    virtual std::array<ExprNode*, 2> TransformImageTrees(int n) { return TransformPair(n); }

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
    // The view of a new document, in the window's view form: -5..5 on both axes in corners
    // mode; in centre mode centred at the origin with equal scales, showing at least -5..5 on
    // both axes (the longer side of the drawing area shows more).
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
    // The initial-value tools (plot2d/tool_launchers.cpp): message 109 without an item of the
    // tool's kind; one of them shown at a time.
    void OpenTrajectoryTool() override;
    void OpenSequenceTool() override;
    void OpenIvp20Dialog() override;
    void OpenIvp11Dialog() override;
    // The lower layers' open windows and dialogs, and the dy/dx dialog.
    int GetToolDialogMask() override;
    bool InitialValueDialogOpen() const override { return TPlotBWin::InitialValueDialogOpen() || curveTools.Ivp11Dlg; }
    // A dy/dx solution through the 2D trajectory drawer (plot2d/dydx_items.h), stopped before a
    // vertical asymptote when "pendientes infinitas" is on.
    int DrawTrajectory(TSurfacePass& pass, int n, InitialPoint& record, std::string* data, int columnWidth,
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

    // ---- the transformation, roulette and evolute tools (plot2d/transform_tools.cpp) ----
    // 704, 705, 706, 789, 792: the tool's dialog made on first use, shown again and raised.
    void CmTransformTool(int id);
    // ---- end of the transformation, roulette and evolute tools ----

    // ---- the integration tools (plot2d/integration_launchers.cpp) ----
    // 721 (F7), 722, 746, 784, 716, 747, 812, 786: the tool's dialog made on first use, set to its
    // mode, shown again and raised.
    void CmIntegrationTool(int id);
    // What a plot file keeps of the Riemann dialog: its first selection, its second (mode 2,
    // else -1) and its state (mode, + 4 when shown; -1, -1, 0 without the dialog); and the
    // dialog made again from them after reading (nothing when the state is below 1).
    void RiemDialogState(std::int16_t& first, std::int16_t& second, std::int16_t& state) const;
    void RestoreRiemDialogFrom(std::int16_t first, std::int16_t second, std::int16_t state);
    // ShowRiemDialog: the dialog made on first use, set to the mode, shown unless `hidden`.
    void ShowRiemDialog(int mode, bool show);
    // A parameter changed: the Riemann dialog whose limits follow that letter reads them,
    // computes and shows its value and limits again.
    void RiemannParameterChanged(int letter);
    // The overlay step of the Riemann figure: drawn while the dialog exists, its overlay box is
    // ticked, a rule is chosen and its limits read.
    int DrawRiemannStep(TSurfacePass& pass);
    // The overlay step of the arc of the surface of revolution: while its dialog is shown and
    // reads its arc, the chosen curve drawn again over the arc with its pen two units wider.
    int DrawRevolutionArcStep(TSurfacePass& pass);
    // ---- end of the integration tools ----

    // ---- the 2D settings record ----
    // The record from the window's state (before it is packed) and the window's state from the
    // record (after it was unpacked).
    void StoreSettings2D();
    void TakeSettings2D();

    // ---- fields ----
    IntegrationToolDialogs integrationTools;
    TransformToolDialogs transformTools;
    // "Redibujar i&mplícitos" (810): the implicit curves are searched again after every view change.
    bool AutoRedrawImplicit = false;
    // A polynomial through points being edited, and the drag of its definition points.
    PolynomialEditing polynomialEdit;
    // The 2D settings record: the state kept in "kx2.ini" that has no other home in the window.
    Plot2Settings settings2D;

    // ---- tool launchers, polynomials through points, overlays, mouse and point projections ----
    // (plot2d/tool_launchers.cpp, polynomial_edit.cpp, overlays_2d.cpp, mouse_2d.cpp,
    // point_projections.cpp; the tool rows in plot2d/tool_rows.h)
    void InventoryChanged(bool changed) override;
    // After a change of the inventory: the inventory dialog shown again (unless the user closed it
    // or a locked document guards it).
    void ShowInventoryAgain();
    // The pen width of the trace tools' vectors: 1, 2 when wide, the print scale in a metafile.
    std::int16_t VectorPenWidth() const;
    // The open tools refill their item lists (only the transformation tools and the distance
    // dialog with `transformsOnly`).
    void RefreshToolLists(bool transformsOnly);
    void RefreshToolReadouts() override;
    // What a plot file keeps of the Riemann dialog, and the dialog made again from it.
    void GetRiemDialogState(std::int16_t& first, std::int16_t& second, std::int16_t& state) override;
    void RestoreRiemDialog(std::int16_t first, std::int16_t second, std::int16_t state) override;
    void FontChanged(int slot) override;
    void ParameterChanged(int letter) override;
    void OpenLineIntegral() override;
    void CmShadeImplicit();
    void CmMouseData();
    // Polynomials through points.
    void CmNewPolynomial();
    void EnterPolynomialEdit(int n) override;
    void FitPolynomial(int n) override { FitPolynomialPoints(n); }
    // 0, or 14 when the points give no polynomial (the coefficients stay).
    std::int16_t FitPolynomialPoints(int n);
    void RestorePolynomialPoints(int n) override { RefitPolynomialAfterRead(n); }
    void RefitPolynomialAfterRead(int n);
    int FindDefinitionPoint(Vec2 world);
    void DragDefinitionPoint(TPoint p);
    void EditDefinitionPoint(TPoint p);
    void DrawDefinitionPoints(TSurfacePass& pass, int n);
    bool DraggingDefinitionPoint() const { return polynomialEdit.Dragging(); }
    void CmPolynomialAttributes();
    void CmShowPolynomial();
    void CmEndPolynomial();
    void CmPolynomialCoordinates();
    // The overlays' parts.
    void DrawFoundPoints(TSurfacePass& pass);
    void DrawTraceOverlay(TSurfacePass& pass, bool instantaneous);
    void DrawTrajectoryTraceOverlay(TSurfacePass& pass);
    void DrawWorldArc(TSurfacePass& pass, Vec2 centre, Real radius, Real a0, Real a1, int n, const LineStyle& style);
    // Mouse.
    void EvLButtonDown(unsigned keys, TPoint p) override;
    void EvRButtonDown(unsigned keys, TPoint p) override;
    void EvLButtonDblClk(unsigned keys, TPoint p) override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    bool EvKeyDown(const TKeyPress& key) override;
    void EvKillFocus() override;
    void EvActivate(bool active) override;
    // A solution of the open initial-value dialog's item started at the clicked point: 0, 9
    // without an open dialog with an item, or the dialog's code (a step below 1e-16, no terms).
    int StartTrajectoryAt(TPoint p, bool watch);
    void DrawPointProjections(TSurfacePass& pass, int n, const ItemPen& pen1, const ItemPen& pen2,
                              const ItemPen& pen3, TPoint at) override;
    // The polynomial's nine coefficients (the formula engine's extra variables 12..20).
    PolynomialCoefficients PolynomialCoefficientsNow() const;
    // Ends a drag of a definition point where it is (button released, Esc, capture or focus lost).
    void EndDefinitionPointDrag();
    // After "&Terminar" gave the window its menu again (the dependent window changes it again).
    virtual void MenuRestored() {}
    // The tools' marks and vectors drawn over the scene on the overlays' pass; a tool's rows
    // join in plot2d/tool_rows.h.
    void DrawToolOverlays(TSurfacePass& pass);

    DECLARE_RESPONSE_TABLE(TPlotCWin);

protected:
    // For as long as it lives, the items are drawn at the level of the budget of samples of the
    // whole scene, worked out once (plot2d/scene_samples.h).
    class SceneSamplingScope {
    public:
        explicit SceneSamplingScope(TPlotCWin& w);
        ~SceneSamplingScope() { w_.sceneStepLevel_ = before_; }
        SceneSamplingScope(const SceneSamplingScope&) = delete;
        SceneSamplingScope& operator=(const SceneSamplingScope&) = delete;

    private:
        TPlotCWin& w_;
        std::int64_t before_;
    };

private:
    // The level of the scene drawing in progress; 0: none in progress.
    std::int64_t sceneStepLevel_ = 0;
    // Moves the dragged point to the pixel, refits and repaints; with `end` the drag is over.
    void MoveDraggedPoint(TPoint p, bool end);
    void RefreshPolynomial();
    // The steps after OK on a new item of the "&Ecua" menu.
    void KeepNewItem(int n);
};

}  // namespace marlith
