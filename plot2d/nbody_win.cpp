// The n-body window: see nbody_win.h.

#include "plot2d/nbody_win.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/random.h"
#include "canvas/canvas_dc.h"
#include "canvas/core/drawing_surface.h"
#include "document/core/loop_control.h"
#include "document/loop_environment.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/nbody_dialog.h"
#include "plot2d/scene_items.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/slots.h"

namespace marlith {

namespace {

// Resource string used as the body word for random systems: BodyWord loads it and NewRandomSystem
// receives it.
constexpr int kBodyString = 217;    // "cuerpo"
constexpr int kCentreString = 218;  // "centro de gravedad"
constexpr int kHelpMenuString = 289;
constexpr int kHelpMenuPosition = 8;
constexpr int kNBodyDecimals = 14;
// Set as view.zoomFactor in SetupWindow, so each zoom step scales the view by 1.1.
constexpr Real kNBodyZoomFactor = 1.1L;
// Both the message shown when an export runs out of memory and the value ExportSystem then
// returns.
constexpr int kOutOfMemory = 3;
// Layer 0 is the display copy: a watched run draws on it and Paint blits it while the run goes.
constexpr int kDisplayLayer = 0;
// Layer 1 is the scene: a watched run starts from its pixels, and invalidating it makes the next
// paint run the simulation again.
constexpr int kSceneLayer = 1;
// The longest piece of an exported path written at once.
constexpr std::size_t kPathChunk = 1 << 16;

using namespace nbody;

}  // namespace

// Saved files carry kFileKindNBodyWindow. New random systems draw their numbers from the program's
// Rand through simulation.random.
TPlotXWin::TPlotXWin(TWindow* parent, const std::string& fileName) : TPlotEWin(parent, fileName) {
    fileKind = kFileKindNBodyWindow;
    simulation.random = [] { return Rand(); };
}

std::string TPlotXWin::FormatNumber(Real v) const { return FormatValue(v, true); }
std::string TPlotXWin::BodyWord() const { return res::LoadString(kBodyString); }
std::string TPlotXWin::CentreName() const { return res::LoadString(kCentreString); }

// The axis, zoom and decimal settings are applied after the base setup has run.
void TPlotXWin::SetupWindow() {
    TPlotEWin::SetupWindow();
    GetMenu().InsertItem({}, kHelpMenuPosition, kCmProgramHelp, res::LoadString(kHelpMenuString));
    axis.axes = 0;
    view.zoomFactor = kNBodyZoomFactor;
    numberFormat.decimals = kNBodyDecimals;
    // When LoadStartupFile returns nonzero, a positive StartupFileCode is shown as an error. The
    // window then starts from a cleared document with one shown random system, placed from the
    // stored placement and fitted to a new view.
    if (LoadStartupFile() != 0) {
        if (StartupFileCode() > 0) ShowError(this, StartupFileCode());
        ClearDocument();
        mouseMode = kPlot2MouseModeAfterSettings;
        // AddItem fails when there is no room, and then no system is filled; on success LastIndex
        // is the new item.
        if (AddItem(kItemOrbital, 0, 1)) {
            Item(LastIndex()).Shown = 1;
            NewRandomSystem(LastIndex());
        }
        PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
        FitNewView();
    }
    programHelpName = "KXXHELP";
    // Runs on both paths, so a loaded file and a fresh system get the same view, menu checks and
    // inventory.
    RecomputeView();
    UpdateMenuChecks(false);
    // The inventory lists the system: its line opens the body dialog.
    InventoryChanged(false);
    BringToTop();
}

// CheckNotEditing lets an open edit block the command before the base class clears anything.
void TPlotXWin::NewDocument() {
    if (!CheckNotEditing()) return;
    TPlotEWin::NewDocument();
    // Clearing the reported set lets collisions in the new document be reported again, because
    // item indices start over.
    simulation.collisionsReported.clear();
    if (AddItem(kItemOrbital, 0, 1)) {
        Item(LastIndex()).Shown = 1;
        NewRandomSystem(LastIndex());
    }
    // The hidden inventory lists the new system when it is shown again.
    if (toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
        toolWindows.InventoryDialog->FillList(LastIndex());
    // Marked unmodified after the random system is added, so a fresh document counts as clean.
    SetModified(false);
    InvalidateLayer(kSceneLayer);
    if (IsCreated()) Invalidate(false);
}

void TPlotXWin::NewRandomSystem(int n) {
    // The system's texts are written with the window's number format, the body word and the
    // centre's name. Erasing n from the reported set lets a collision in the new system show its
    // message.
    nbody::NewRandomSystem(Item(n), simulation.random, [this](Real v) { return FormatNumber(v); }, BodyWord(), CentreName());
    simulation.collisionsReported.erase(n);
}

void TPlotXWin::ComputeMassFractions(int n) {
    nbody::ComputeMassFractions(Item(n));
    // Called after the fractions are refreshed, so the centre of gravity is computed from the
    // current masses.
    ComputeCentreOfGravity(Item(n), true);
}

// The collision flag is cleared first, so a reloaded system reports its own collision.
void TPlotXWin::RebuildBodyTable(int n) {
    simulation.collisionsReported.erase(n);
    if (nbody::RebuildBodyTable(Item(n)) != 0) {
        // A damaged system is kept as the file has it but never simulated.
        Item(n).Shown = 0;
        ShowError(this, kDamagedItem);
    }
}

// Out-of-range indices and other item types go to the base drawer. An invalid system draws nothing
// and returns key 0.
int TPlotXWin::DrawItem(TDC& dc, int n) {
    if (n < 0 || n > LastIndex() || Item(n).Type != kItemOrbital) return TPlotEWin::DrawItem(dc, n);
    return DrawItemFramed(*this, n, [&]() -> int {
        if (!ValidSystem(Item(n))) return 0;
        TSurfacePass pass(*this, dc);
        // An export runs: the paths go to it whole.
        if (pass.Exporting()) return ExportSystem(pass.Surface(), n);
        return DrawSystem(pass.Surface(), n);
    });
}

nbody::RunResult TPlotXWin::RunSimulation(DrawingSurface* s, int n, std::vector<Vec2>* path, int k) {
    PlotItem& it = Item(n);
    const std::int64_t intervals = IntervalsToRun(it);
    const std::int64_t calculations = CalculationsPerInterval(it);
    // The step is one interval split into the calculations, e.g. an interval of 1 with 100
    // calculations gives a step of 0.01.
    StepSize(it) = Interval(it) / Real(calculations);
    const int bodies = BodyCount(it);
    // The watched run draws on the display copy too, which the next paint shows.
    std::optional<TDC> liveDc;
    std::optional<TOsbWing::TSurfacePass> live;
    // A run is watched only when it draws (no path, a surface given), the item's watch flag is
    // set, and the window is created and neither printing nor animating.
    const bool watch = !path && s && Watch(it) && !printing && !animation.Animating && IsCreated();
    if (watch) {
        TMemoryBitmap* display = Layer(kDisplayLayer);
        const TMemoryBitmap* scene = Layer(kSceneLayer);
        if (display && !display->IsEmpty()) {
            liveDc.emplace(*display);
            // Drawn from the main loop, the run starts on what the scene holds so far (the
            // background, grid and axes); the paints show the display copy as it grows.
            if (watchedRun_ && scene && scene->Width() == display->Width() && scene->Height() == display->Height()) {
                const TRect whole(0, 0, display->Width(), display->Height());
                liveDc->DrawBitmap(whole, *scene, whole);
            }
            live.emplace(*this, *liveDc);
        }
    }
    // The initial pixels.
    ResetToInitialState(it);
    for (int i = 0; i < bodies; ++i) {
        const Vec3 d = Slot(it, kDisplay, i);
        TPoint p;
        const bool in = WorldToPixel(Vec2(d.x, d.y), p);
        // x = -1 marks a body out of view, so DrawPositions draws no segment into its next
        // position.
        it.Pixels[std::size_t(i)] = ProjectedPoint{in ? p.x : -1, p.y};
    }
    if (path) {
        // The path starts with body k's initial position, so a completed run of N intervals
        // records N+1 points.
        const Vec3 d = Slot(it, kDisplay, k);
        path->push_back(Vec2(d.x, d.y));
    }
    LoopControl loop = DrawingLoop();
    // The run may take no more steps than both the window's drawing loop and the loop environment
    // allow.
    loop.StepsLeft = std::min(loop.StepsLeft, LoopEnvironment().StepBudget());
    RunHooks hooks;
    hooks.interval = [&](int) -> bool {
        if (path) {
            // During an export, reaching a non-negative point limit throws bad_alloc; ExportSystem
            // catches it as running out of memory. A negative limit means no limit.
            if (simulation.exportPointLimit >= 0 && std::int64_t(path->size()) >= simulation.exportPointLimit) throw std::bad_alloc();
            const Vec3 d = Slot(it, kDisplay, k);
            path->push_back(Vec2(d.x, d.y));
            return true;
        }
        const bool inView = DrawPositions(*s, live ? &live->Surface() : nullptr, n);
        // Invalidating after each interval lets Paint show the display copy as the paths grow.
        if (live) Invalidate(false);
        return inView;
    };
    hooks.pollKey = [&]() -> int {
        // An exhausted step budget ends the run with the stop key. While animating, no key is
        // polled.
        if (!loop.Spend() || loop.StepsLeft == 0) return marlith::kStopKey;
        return animation.Animating ? 0 : loop.Poll();
    };
    const RunResult r = RunIntervals(it, intervals, calculations, hooks);
    // The drawn count is stored in the item. ExportSystem puts back the earlier value if memory
    // runs out.
    DrawnCount(it) = Real(r.drawn);
    return r;
}

bool TPlotXWin::DrawPositions(DrawingSurface& s, DrawingSurface* screen, int n) {
    PlotItem& it = Item(n);
    const int bodies = BodyCount(it);
    bool all = true;
    InitialPoint* rec = it.SubCurves.get();
    // Bodies and their pen records are walked in step, so the loop stops at whichever list is
    // shorter.
    for (int i = 0; i < bodies && rec; ++i, rec = rec->Next) {
        const Vec3 d = Slot(it, kDisplay, i);
        const Vec2 world(d.x, d.y);
        TPoint p;
        const bool in = WorldToPixel(world, p);
        ProjectedPoint& last = it.Pixels[std::size_t(i)];
        if (!in) all = false;
        // A segment is drawn only when both the last and the new positions were in view. A body
        // that leaves and comes back starts again at the next interval without a line across the
        // gap.
        if (in && last.x >= 0) {
            const Vec2 from = PixelToWorld(TPoint(last.x, last.y));
            const LineStyle style = ColourLineStyle(*this, rec->Pen.Colour, rec->Pen.Width, rec->Pen.LineType);
            s.Save();
            SelectStylePen(*this, s, style);
            s.Segment(from, world, TPoint(last.x, last.y), p, style);
            s.Restore();
            // The same segment goes to the display copy of a watched run, with its own pen
            // selection inside Save and Restore.
            if (screen) {
                screen->Save();
                SelectStylePen(*this, *screen, style);
                screen->Segment(from, world, TPoint(last.x, last.y), p, style);
                screen->Restore();
            }
        }
        // Updated even when the body is out of view, so the next interval compares against the
        // current position.
        last = ProjectedPoint{in ? p.x : -1, p.y};
    }
    return all;
}

void TPlotXWin::DrawEndMarkers(DrawingSurface& s, int n) {
    PlotItem& it = Item(n);
    if (!EndMarkers(it)) return;
    // The marker radius is the item's point size, but never below 1 pixel.
    const int radius = std::max<int>(1, nbody::PointSize(it));
    const int bodies = BodyCount(it);
    const TColor background = ElementColour(0);
    InitialPoint* rec = it.SubCurves.get();
    for (int i = 0; i < bodies && rec; ++i, rec = rec->Next) {
        const LineStyle style = ColourLineStyle(*this, rec->Pen.Colour, 1, 0);
        const TPen pen = CreateColourPen(style.ColourIndex, 1, 0);
        s.Save();
        s.SelectPen(SurfacePen{pen.Color(), 1, LineSolid});
        const Vec3 a = InitialDisplayPosition(it, i);
        TPoint pa;
        if (WorldToPixel(Vec2(a.x, a.y), pa)) {
            // The start marker is filled with the background colour, so it reads as hollow against
            // the bright end marker.
            s.SelectBrush(SurfaceBrush{background, false});
            LineStyle hollow = style;
            hollow.LineType = 1;  // the hollow symbol where a format names its symbols
            s.Marker(Vec2(a.x, a.y), pa, kMarkerFilledCircle, radius, hollow);
        }
        // Slot(kDisplay) holds the position where the last run ended, so this marker sits at each
        // body's final place.
        const Vec3 e = Slot(it, kDisplay, i);
        TPoint pe;
        if (WorldToPixel(Vec2(e.x, e.y), pe)) {
            s.SelectBrush(SurfaceBrush{pen.Color(), false});
            s.Marker(Vec2(e.x, e.y), pe, kMarkerFilledCircle, radius, style);
        }
        s.Restore();
    }
}

int TPlotXWin::DrawSystem(DrawingSurface& s, int n) {
    const RunResult r = RunSimulation(&s, n, nullptr, 0);
    DrawEndMarkers(s, n);
    // Reported after the markers are drawn. ReportCollision shows the message at most once per
    // item.
    if (r.collided) ReportCollision(n);
    return r.key;
}

int TPlotXWin::ExportSystem(DrawingSurface& s, int n) {
    PlotItem& it = Item(n);
    const int bodies = BodyCount(it);
    const Real asked = DrawnCount(it);
    std::vector<std::vector<Vec2>> paths;
    int key = 0;
    try {
        // Each body gets its own full run from the initial state, recording only that body. A
        // nonzero key stops the export, and only the paths of bodies that finished are kept.
        for (int k = 0; k < bodies && key == 0; ++k) {
            std::vector<Vec2> path;
            const RunResult r = RunSimulation(nullptr, n, &path, k);
            key = r.key;
            if (key == 0) paths.push_back(std::move(path));
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory writes nothing of the item and restores the drawn count that was
        // in place before the export.
        DrawnCount(it) = asked;
        paths.clear();
        ShowError(this, kOutOfMemory);
        return kOutOfMemory;
    }
    InitialPoint* rec = it.SubCurves.get();
    for (std::size_t k = 0; k < paths.size() && rec; ++k, rec = rec->Next) {
        const LineStyle style = ColourLineStyle(*this, rec->Pen.Colour, 1, 0);
        const std::vector<Vec2>& path = paths[k];
        std::vector<TPoint> pixels(std::min(path.size(), kPathChunk));
        s.Save();
        SelectStylePen(*this, s, style);
        // Chunks share their end points, so the polylines join. For example, 150000 points give
        // starts 0, 65535 and 131070 with counts 65536, 65536 and 18930. A path of one point draws
        // nothing.
        for (std::size_t start = 0; start + 1 < path.size(); start += kPathChunk - 1) {
            const std::size_t count = std::min(kPathChunk, path.size() - start);
            for (std::size_t j = 0; j < count; ++j) WorldToPixel(path[start + j], pixels[j]);
            s.Polyline(path.data() + start, pixels.data(), int(count), style);
        }
        s.Restore();
    }
    // The markers at the end of the last body's run (the others ended at the same place).
    DrawEndMarkers(s, n);
    return key;
}

bool TPlotXWin::SceneRunIsWatched() {
    if (!IsCreated() || printing || animation.Animating) return false;
    const TRect r = GetClientRect();
    const TMemoryBitmap* scene = Layer(kSceneLayer);
    // The scene is stale when its layer is invalid, the grid changed, the view is invalid, or its
    // size differs from the client area (taken as at least 1×1).
    const bool stale = !LayerValid(kSceneLayer) || gridChanged || !viewState.ViewValid || !scene ||
                       scene->Width() != std::max(1, r.Width()) || scene->Height() != std::max(1, r.Height());
    if (!stale) return false;
    // Only a stale scene is redrawn, so only then does a shown, watched, valid n-body item make
    // the run watched.
    for (int n = 0; n <= LastIndex(); ++n) {
        PlotItem& it = Item(n);
        if (it.Type == kItemOrbital && it.Shown && Watch(it) && ValidSystem(it)) return true;
    }
    return false;
}

void TPlotXWin::Paint(TDC& dc, bool erase, const TRect& rect) {
    if (watchedRun_) {
        const TMemoryBitmap* display = Layer(kDisplayLayer);
        // During a watched run the base paint is skipped, so the scene is not redrawn mid-run. The
        // display copy is blitted only when it matches the drawing area; otherwise nothing is
        // painted.
        if (display && display->Width() == areaWidth && display->Height() == areaHeight) BlitLayer(kDisplayLayer, dc);
        return;
    }
    TPlotEWin::Paint(dc, erase, rect);
}

void TPlotXWin::RefreshOutsidePaint() {
    // A refresh that comes in during a watched run is ignored, and the flag holds only while the
    // base refresh runs.
    if (watchedRun_) return;
    watchedRun_ = SceneRunIsWatched();
    TPlotEWin::RefreshOutsidePaint();
    watchedRun_ = false;
}

void TPlotXWin::ReportCollision(int n) {
    if (simulation.collisionsReported.count(n)) return;
    simulation.collisionsReported.insert(n);
    // Deferred to the main loop, so the message box does not open in the middle of a drawing.
    RunFromMainLoop([this] { ShowError(this, kCollision); });
}

void TPlotXWin::EditEntry(int n) {
    if (n < 0 || n > LastIndex() || Item(n).Type != kItemOrbital || !ValidSystem(Item(n))) return;
    PlotItem copy;
    // The copy holds the item as it was, to be restored on Cancel.
    ClonePlotItem(copy, Item(n), true);
    SetItemEditing(false);
    TBodyDlg dialog(this, n);
    const int result = dialog.Execute();
    SetItemEditing(true);
    if (result == IDOK) {
        ComputeMassFractions(n);
        // On OK the drawn count is reset to -1 and the collision flag cleared, so the edited
        // system is drawn and reported afresh.
        DrawnCount(Item(n)) = -1;
        simulation.collisionsReported.erase(n);
        SetModified();
    } else {
        // On Cancel the edited item is freed and replaced by the copy. The copy is freed on both
        // paths.
        FreePlotItem(Item(n));
        ClonePlotItem(Item(n), copy, true);
    }
    FreePlotItem(copy);
    InvalidateLayer(kSceneLayer);
    if (IsCreated()) Invalidate(false);
}

void RegisterNBodyWindow() {
    // The frame's planets maker creates a parentless n-body window for the given file name.
    WindowMakers().planets = [](const std::string& name) -> TOsbWin* { return new TPlotXWin(nullptr, name); };
}

}  // namespace marlith
