// The time and phase windows: construction, set-up, the scene from the parent's items, the live
// steps of a watched solution and the hiding close.

#include "analysis/time_windows.h"

#include "analysis/solution_window.h"
#include "canvas/canvas_dc.h"
#include "canvas/core/grid_view_values.h"
#include "document/core/item_kinds.h"
#include "document/core/plot_item.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "resources/core/resources.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy and the scene.
constexpr int kDisplayLayer = 0;
constexpr int kSceneLayer = 1;
// What an intrinsic curve drawn in a time window writes into no buffer.
constexpr int kIntrinsicWidth = 10;
constexpr int kIntrinsicDecimals = 5;
// Help pages of the file and view commands (330 and 332), whatever the dimension.
constexpr std::size_t kFileHelpSlot = 0;
constexpr std::size_t kViewHelpSlot = 2;
// The menu and accelerators, the settings dialog and the EPS and SVG texts of a time window.
constexpr const char* kMenuName = "TXMENU";
constexpr const char* kSettingsName = "SETTTX";
constexpr const char* kTimeCreatorText = "Osbrell Time plotter";
constexpr const char* kFileExtension = "kx2";

}  // namespace

// ---- the shared part ----

DEFINE_RESPONSE_TABLE(TFollowerPlotWin, TPlot1Win)
    EV_COMMAND(kCmWindowHelp, CmWindowHelp),
    EV_COMMAND(kCmFollowerView, CmFollowerView),
END_RESPONSE_TABLE;

// Builds the window before it has a handle. It shares the parent's inventory, takes the parent's
// version and tolerances, and keeps place_ so that set-up can place the window again.
TFollowerPlotWin::TFollowerPlotWin(TPlot11Win& parent, const std::string& title, bool readSettings, int dimension,
                                   int projectionMode, const std::array<std::string, 2>& axisNames,
                                   const WindowPlace& place, const std::string& titleText)
    : TPlot1Win(&parent, title), ParentPlot(&parent), place_(place) {
    // Recorded here and used by the set-up; the time window's constructor notes that a settings
    // file read at set-up replaces the default axes.
    loadSettings = readSettings;
    viewState.Dimension = dimension;
    viewState.ProjectionMode = std::int16_t(projectionMode);
    // From here on, Item(n) and LastIndex() read the parent's arrays; no item is copied into the
    // window.
    UseInventoryOf(parent);
    render.axisNames[0] = axisNames[0];
    render.axisNames[1] = axisNames[1];
    AttachMenu(kMenuName);
    SetAccelerators(kMenuName);
    dialogNames.SettingsResource = kSettingsName;
    // The window reports the parent's version, not one of its own.
    programVersion = parent.programVersion;
    programVersionText = "marlith v." + std::to_string(programVersion);
    printDialogMode = 2;
    SetDocumentName(titleText);
    // Files saved from either window, whatever its dimension, use this filter and the kx2
    // extension.
    FileData().filter = res::LoadString(kFollowerFileFilterString);
    FileData().defaultExt = kFileExtension;
    axis.axes = 1;
    // A time window integrates with its parent's step from the start (a phase window computes
    // its own from its view at set-up).
    TakeTolerances({parent.trajectories.ZeroVectorToleranceWorld, parent.trajectories.ClosedCurveToleranceWorld,
                    parent.trajectories.PlanarityToleranceWorld, parent.trajectories.BaseStep});
    // This places the window now; place_ keeps the values so that SetupWindow can apply them again
    // after the base set-up.
    PlaceWindow(place.left, place.top, place.width, place.height, false);
    // The parent deletes the window when it goes itself.
    SetAutoDelete(false);
}

TFollowerPlotWin::~TFollowerPlotWin() {
    // The parent deletes its windows without closing them: the settings file is written here.
    if (IsCreated()) Destroy();
}

// The base set-up runs first. The stored place is then applied again, the view recomputed for it
// and the scene layer marked stale, so the first paint draws the parent's items.
void TFollowerPlotWin::SetupWindow() {
    TPlot1Win::SetupWindow();
    PlaceWindow(place_.left, place_.top, place_.width, place_.height, false);
    RecomputeView();
    InvalidateLayer(kSceneLayer);
    // Only slots 0 and 2 are replaced; slot 1 keeps what the base set-up left.
    helpNames[kFileHelpSlot] = "KXGFILEH";
    helpNames[kViewHelpSlot] = "KX2VIEWH";
    UpdateMenuChecks(false);
    // The parent runs watch mode; the window only follows.
    trajectories.LiveDrawing = false;
    // The caption becomes the document name given at construction, with no suffix.
    SetTitle(false);
}

// Returns false every time: the window is only hidden, so the parent still holds a live window.
bool TFollowerPlotWin::CloseWindow(int) {
    if (IsCreated()) HideAsClosed();
    return false;
}

// The saving flag is ignored; the caption is the document name plus the optional suffix.
void TFollowerPlotWin::SetTitle(bool, const char* suffix) {
    std::string title = DocumentName();
    if (suffix) title += suffix;
    SetCaption(title);
}

// Only stores the values; nothing is redrawn here.
void TFollowerPlotWin::TakeDrawingSettings(Real closedCurveTolerance, bool blackDrawing) {
    trajectories.ClosedCurveTolerance = closedCurveTolerance;
    drawInBlack = blackDrawing;
}

// The fields are filled by position, with closedDistance going to ClosedCurveToleranceWorld and
// closedMinimumPath to PlanarityToleranceWorld; the constructor's brace list follows this order.
void TFollowerPlotWin::TakeTolerances(const FollowerTolerances& t) {
    trajectories.ZeroVectorToleranceWorld = t.zeroVector;
    trajectories.ClosedCurveToleranceWorld = t.closedDistance;
    trajectories.PlanarityToleranceWorld = t.closedMinimumPath;
    trajectories.BaseStep = t.step;
}

// Marks the scene layer stale and asks for a paint only when a handle exists. Before creation, the
// mark alone makes the first paint redraw.
void TFollowerPlotWin::InvalidateScene() {
    InvalidateLayer(kSceneLayer);
    if (IsCreated()) Invalidate(false);
}

void TFollowerPlotWin::Repaint() { InvalidateScene(); }

void TFollowerPlotWin::DrawTrajectoryRecord(int item, InitialPoint& record) {
    // Indices outside 0..LastIndex() are ignored.
    if (item < 0 || item > LastIndex()) return;
    // During a drawing, which a key poll can re-enter through the parent's paint, the record is
    // only noted; drawing it now would mix it into a half-drawn scene.
    if (busy_ > 0) {
        recordMissed_ = true;
        return;
    }
    {
        // The Busy scope closes before RedrawMissedRecords, so that call sees busy_ back at its
        // outer value and can act on records missed meanwhile.
        Busy busy(*this);
        // The parameters are copied again for each record, so every record draws with the parent's
        // current values.
        TakeParentParameters();
        marlith::DrawTrajectoryRecord(*this, item, record);
    }
    RedrawMissedRecords();
}

// After the base copies the bitmap to the screen, a record missed during drawing triggers one full
// scene redraw.
void TFollowerPlotWin::RefreshFromBitmap(TDC& dc) {
    TPlot1Win::RefreshFromBitmap(dc);
    RedrawMissedRecords();
}

// Acts only at the outermost level, with busy_ at zero. Several missed records collapse into a
// single invalidation.
void TFollowerPlotWin::RedrawMissedRecords() {
    if (busy_ > 0 || !recordMissed_) return;
    recordMissed_ = false;
    InvalidateScene();
}

// Copies the bounds, the values and the extra complex, real and x-dot tables, so the window's
// engine evaluates the parent's formulas with the parent's current state. DrawScene and
// DrawTrajectoryRecord both call it first.
void TFollowerPlotWin::TakeParentParameters() {
    const FormulaEngine& from = ParentPlot->engine;
    engine.Params.lower = from.Params.lower;
    engine.Params.values = from.Params.values;
    engine.Params.upper = from.Params.upper;
    engine.ExtraComplex = from.ExtraComplex;
    engine.ExtraReals = from.ExtraReals;
    engine.XdotValues = from.XdotValues;
}

// Returns 0 when every shown item is drawn or when there are none. Otherwise it returns the
// nonzero key of the item drawer that stopped the loop.
int TFollowerPlotWin::DrawScene(TDC& dc) {
    Busy busy(*this);
    TakeParentParameters();
    {
        // The axes pass closes before the items are drawn, and each item gets its own pass.
        TSurfacePass axes(*this, dc);
        DrawAxesAndGrid(axes);
    }
    // With no items only the axes are drawn, and the caption is left as it is.
    if (LastIndex() < 0) return 0;
    // S typed into the window stops the drawing; inside another window's run the focus stays
    // where it is, or that run would stop.
    if (!InLongLoop() && IsCreated() && IsVisible()) SetFocus();
    ShowStatusInTitle(*this, kStatusPressS);
    // Saving and restoring bracket the item loop, so the parameter values after drawing are the
    // ones saved before it.
    SaveParams();
    int result = 0;
    // The loop stops at the first nonzero result: S pressed while item 2 is drawn leaves items 3
    // onward undrawn.
    for (int n = 0; n <= LastIndex() && result == 0; ++n)
        if (Item(n).Shown) {
            TSurfacePass pass(*this, dc);
            result = DrawFollowedItem(pass, n);
        }
    // The plain caption replaces the status text whether the loop finished or was stopped.
    SetTitle(false);
    RestoreParams();
    return result;
}

void TFollowerPlotWin::DrawLiveStep(const StepSegments& segments, const ItemPen& pen) {
    // Live steps go onto the display layer only, so the next scene redraw from the parent's
    // records replaces them. Nothing is drawn while that layer is missing, empty or stale.
    TMemoryBitmap* display = Layer(kDisplayLayer);
    if (!display || display->IsEmpty() || !LayerValid(kDisplayLayer)) return;
    {
        // The DC lives only in this block, so its drawing is finished before the window is
        // invalidated.
        TDC dc(*display);
        const CanvasState state = State();
        const CanvasTools tools = Tools();
        TDeviceSurface device(dc, tools, state.view, state.area);
        DrawingSurface& surface = device;
        // SelectPen takes the device pen's colour and width, while style keeps the item's raw
        // values for Segment.
        const TPen devicePen = CreateColourPen(pen.Colour, pen.Width, pen.LineType);
        const LineStyle style{pen.Colour, pen.Width, pen.LineType};
        surface.Save();
        surface.SelectPen({devicePen.Color(), devicePen.Width(), pen.LineType});
        // Each segment receives both its world ends and their pixel images.
        for (int k = 0; k < segments.count; ++k) {
            const Vec2 a = segments.from[std::size_t(k)], b = segments.to[std::size_t(k)];
            TPoint pa, pb;
            WorldToPixel(a, pa);
            WorldToPixel(b, pb);
            surface.Segment(a, b, pa, pb, style);
        }
        // Undoes the pen selection made after Save, before the DC goes.
        surface.Restore();
    }
    if (IsCreated()) Invalidate(false);
}

void TFollowerPlotWin::CmWindowHelp() {
    // A dimension of 3 picks the space help file; any other dimension picks the plane one.
    ShowHelp(viewState.Dimension == 3 ? "KX3MISCH" : "KX2MISCH", res::LoadString(kTimeWindowHelpTopic));
}

// ---- time windows ----

TTimeWin::TTimeWin(TPlot11Win& parent, const std::string& title, int kind, bool readSettings)
    : TFollowerPlotWin(parent, title, readSettings, parent.viewState.Dimension, TimeProjectionMode(kind),
                       TimeAxisNames(kind, parent.viewState.Dimension),
                       TimeWindowPlace(kind, parent.screenWidth, parent.screenHeight),
                       TimeWindowTitle(kind, parent.viewState.Dimension, parent.DocumentName(),
                                       res::LoadString(kTimeWindowTitleString), res::LoadString(kWindowSuffixString))),
      kind_(kind) {
    // A time window keeps the parent's dimension; its projection, axis names, place and title all
    // come from kind.
    windowKind.IsTimeWindow = true;
    // Each kind has its own settings file, for example time2.ini for kind 2.
    settingsFileName = "time" + std::to_string(kind) + ".ini";
    exportSession.creatorText = kTimeCreatorText;
    exportSession.svgTitleText = kTimeCreatorText;
    exportSession.animationCapability = 0;
    // A space time window takes the parent's view box and recomputes the box's scale from it.
    if (viewState.Dimension == 3) {
        ViewBoxMin = parent.ViewBoxMin;
        ViewBoxMax = parent.ViewBoxMax;
        ViewBoxCentre = parent.ViewBoxCentre;
        ComputeViewBoxScale();
    }
    // Numbered ticks on both axes and the axis names, as the canvas's default view has them; a
    // settings file read at set-up brings the user's own.
    ApplyDefaultAxisSettings(axis);
    // The view is set by corners derived from the kind, the parent's corners and the parent's view
    // box.
    view.viewMode = kViewCorners;
    view.corners = TimeWindowView(kind, viewState.Dimension, parent.view.corners, parent.ViewBoxMin, parent.ViewBoxMax);
}

namespace {

// The drawers of the kinds a time window follows.
int DrawFollowedIntrinsic(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    return w.PlotIntrinsic2D(&pass.Surface(), n, nullptr, kIntrinsicWidth, kIntrinsicDecimals);
}
int DrawFollowedIntrinsic3D(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    return w.PlotIntrinsic3D(&pass.Surface(), n, nullptr, kIntrinsicWidth, kIntrinsicDecimals);
}

using FollowedDrawer = int (*)(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n);

}  // namespace

int TTimeWin::DrawFollowedItem(TSurfacePass& pass, int n) {
    // The table is built once, at the first call. A type without an entry draws nothing and
    // returns 0, so the scene loop goes on to the next item.
    static const ItemDrawerTable<FollowedDrawer> table = [] {
        ItemDrawerTable<FollowedDrawer> t;
        t.Register(kItemOdeDxDt, &PlotTrajectoriesOf);
        t.Register(kItemOdeSystem3D, &PlotTrajectoriesOf);
        t.Register(kItemRecursion, &PlotSequenceFamily);
        t.Register(kItemRecursion3D, &PlotSequenceFamily);
        t.Register(kItemIntrinsic, &DrawFollowedIntrinsic);
        t.Register(kItemIntrinsic3D, &DrawFollowedIntrinsic3D);
        return t;
    }();
    const FollowedDrawer drawer = table.Find(Item(n).Type);
    if (!drawer) return 0;
    return drawer(*this, pass, n);
}

// The tick labels are drawn first, so text labels lie on top where the two overlap; the method
// always returns 0.
int TTimeWin::DrawOverlays(TDC& dc) {
    TSurfacePass pass(*this, dc);
    DrawTickLabels(pass);
    DrawLabels(pass, textLabels, false, false, 0, -1);
    return 0;
}

void TTimeWin::DrawTrajectorySegment(Real t0, Real t1, const Vec3& p0, const Vec3& p1, const ItemPen& pen) {
    // The kind's projection mode and the dimension turn the raw step into window segments.
    DrawLiveStep(TimeStepSegments(viewState.ProjectionMode, viewState.Dimension, t0, t1, p0, p1), pen);
}

// ---- phase windows ----

TPhasWin::TPhasWin(TPlot11Win& parent, const std::string& title, int plane, bool readSettings)
    : TFollowerPlotWin(parent, title, readSettings, 3, PhaseProjectionMode(plane), PhaseAxisNames(plane),
                       PhaseWindowPlace(plane, parent.screenWidth, parent.screenHeight),
                       PhaseWindowTitle(plane, parent.DocumentName(), res::LoadString(kWindowSuffixString))),
      plane_(plane) {
    // A phase window always passes dimension 3 to the base, whatever its parent.
    windowKind.IsPhaseWindow = true;
    const std::array<std::string, 2> letters = PhaseAxisNames(plane);
    // The file is named from the plane's two axis names, so names x and y give phasexy.ini.
    settingsFileName = "phase" + letters[0] + letters[1] + ".ini";
}

void TPhasWin::SetupWindow() {
    TFollowerPlotWin::SetupWindow();
    // The parent's view box is copied after the base set-up, and its scale recomputed from it.
    ViewBoxMin = ParentPlot->ViewBoxMin;
    ViewBoxMax = ParentPlot->ViewBoxMax;
    ViewBoxCentre = ParentPlot->ViewBoxCentre;
    ComputeViewBoxScale();
    // The view follows the shape of the drawing area, which is known at the first paint.
    viewPending_ = true;
}

// At the first paint after set-up, the drawing area is measured and the view centred on the
// plane's projection of the view box. forceRedraw then makes the base redraw the scene with that
// view.
void TPhasWin::RefreshAfterResize(TDC& dc) {
    if (viewPending_) {
        viewPending_ = false;
        MeasureDrawingArea();
        forceRedraw = true;
        const CentreView v = PhaseWindowView(plane_, ViewBoxMin, ViewBoxMax, ViewBoxCentre);
        SetView(v.centre.x, v.centre.y, v.halfExtents.x, v.halfExtents.y, false);
    }
    TFollowerPlotWin::RefreshAfterResize(dc);
}

int TPhasWin::DrawFollowedItem(TSurfacePass& pass, int n) {
    // Only 3D systems and 3D recursions appear in a phase window; every other type returns 0 and
    // the scene moves on.
    static const ItemDrawerTable<FollowedDrawer> table = [] {
        ItemDrawerTable<FollowedDrawer> t;
        t.Register(kItemOdeSystem3D, &PlotTrajectoriesOf);
        t.Register(kItemRecursion3D, &PlotSequenceFamily);
        return t;
    }();
    const FollowedDrawer drawer = table.Find(Item(n).Type);
    if (!drawer) return 0;
    return drawer(*this, pass, n);
}

// Text labels come first and tick labels on top, the reverse of a time window's order.
int TPhasWin::DrawOverlays(TDC& dc) {
    TSurfacePass pass(*this, dc);
    DrawLabels(pass, textLabels, false, false, 0, -1);
    DrawTickLabels(pass);
    return 0;
}

void TPhasWin::DrawTrajectorySegment(const Vec3& p0, const Vec3& p1, const ItemPen& pen) {
    // The plane alone selects the projection of the step.
    DrawLiveStep(PhaseStepSegments(plane_, p0, p1), pen);
}

// ---- the factories ----

TTrajectoryFollower* MakeTimeWindow(TPlot11Win& parent, int kind, const std::string& title, bool readSettings) {
    // A kind outside 0..kTimeWindowKinds-1 or above the parent's dimension gives nullptr. A plane
    // window, of dimension 2, therefore gets kinds 0..2 and nullptr for 3.
    if (kind < 0 || kind >= kTimeWindowKinds || kind > parent.viewState.Dimension) return nullptr;
    return new TTimeWin(parent, title, kind, readSettings);
}

TTrajectoryFollower* MakePhaseWindow(TPlot11Win& parent, int plane, const std::string& title, bool readSettings) {
    // Only a space parent gets phase windows; any other dimension, or a plane outside
    // 0..kPhasePlanes-1, gives nullptr.
    if (plane < 0 || plane >= kPhasePlanes || parent.viewState.Dimension != 3) return nullptr;
    return new TPhasWin(parent, title, plane, readSettings);
}

}  // namespace marlith
