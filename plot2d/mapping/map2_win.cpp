// The mapping pair's common layer and its range window: see map2_win.h.

#include "plot2d/mapping/map2_win.h"

#include <algorithm>
#include <cmath>

#include "base/codepage.h"
#include "base/random.h"
#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "canvas/osb_wing.h"
#include "document/core/map_programs.h"
#include "document/loop_environment.h"
#include "document/point_items.h"
#include "formula/core/params.h"
#include "platform/caption_frame.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "plot2d/curve_drawing.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

// Layers of the drawing surface.
constexpr int kDisplayLayer = 0;
constexpr int kSceneLayer = 1;
// Strings.
constexpr int kGridString = 112;   // "cuadrícula"
constexpr int kRangeString = 157;  // "rango"
// Element colours of a new pair (palette indexes).
constexpr std::int16_t kBackgroundColour = 18;
// The cursor marker: an x-cross of half-size 7 pixels in element colour 1.
constexpr int kCursorHalfSize = 7;
// The range window's first drawing widens its view by 2 %.
constexpr Real kFirstDrawingWidening = 1.02L;
// The range window never takes keys while drawing.
constexpr int kFallbackTwoThirds = 600;

}  // namespace

DEFINE_RESPONSE_TABLE(TMap2Win, TPlotEWin)
    EV_COMMAND(kCmMapFillRange, CmFillRange),
    EV_COMMAND(kCmMapComplexPoint, CmComplexPoint),
    EV_COMMAND_ENABLE(kCmMapComplexPoint, CeComplexPoint),
    EV_COMMAND(kCmMapSeries, CmSeries),
    EV_COMMAND_ENABLE(kCmMapSeries, CeSeries),
END_RESPONSE_TABLE;

// ---- TMap2Win ----

TMap2Win::TMap2Win(TWindow* parent, const std::string& fileName, bool zPlane)
    : TPlotEWin(parent, fileName, zPlane) {
    mapCursor.CursorPoint = Vec2(0, 0);
    engine.ComplexWindow = zPlane;
    const std::int32_t third = twoThirdsHeight > 0 ? twoThirdsHeight : kFallbackTwoThirds;
    placement.x = Rand() % 50;
    placement.y = menuCaptionHeight + Rand() % 30;
    placement.width = placement.height = third * 4 / 5;
    RangePlacement = placement;
    RangePlacement.x += third;
    axis.axes = 0;
    mapCursor.CursorShown = false;
    elementColours.index[0] = kBackgroundColour;
    elementColours.index[kGridElementRect0] = 16;
    elementColours.index[kGridElementRect1] = 5;
    elementColours.index[kGridElementPolar0] = 16;
    elementColours.index[kGridElementPolar1] = 5;
    elementColours.index[13] = 0;
    for (int e : {kGridElementRect0, kGridElementRect1, kGridElementPolar0, kGridElementPolar1})
        elementColours.titleId[std::size_t(e)] = kGridString;
    // The first two items are the grid: they keep the ranges the grid gives them.
    compileOptions.KeepsFirstTwoRanges = true;
    compileOptions.GridCurves = true;
}

void TMap2Win::SetupWindow() { TPlotEWin::SetupWindow(); }

void TMap2Win::Destroy() {
    doc.sketch.clear();
    TPlotEWin::Destroy();
}

TMap2Win* TMap2Win::OtherWindow() {
    TMap2Win* other = windowKind.IsRangeWindow ? static_cast<TMap2Win*>(Domain()) : Range();
    return other != this ? other : nullptr;
}

int TMap2Win::DrawScene(TDC& dc) {
    sceneStoppedForPair = false;
    stoppedByKey_ = false;
    const int result = TPlotEWin::DrawScene(dc);
    // The other window's stop is spent on this drawing.
    if (TMap2Win* other = OtherWindow()) other->sceneStoppedForPair = false;
    if (stoppedByKey_) HoldStopForPair();
    return result;
}

bool TMap2Win::SceneToDraw() const {
    return !LayerValid(kSceneLayer) || gridChanged || !viewState.ViewValid;
}

void TMap2Win::HoldStopForPair() {
    sceneStoppedForPair = true;
    // The stop belongs to the change under way: the other window's drawing of it is asked for
    // already or before the program is back in its main loop. Once there, a stop that no drawing
    // of the other window waits for is dropped, so that a later change is drawn whole.
    RunFromMainLoop([this, alive = LifeToken()] {
        if (alive.expired()) return;
        const TMap2Win* other = OtherWindow();
        if (!other || !other->SceneToDraw()) sceneStoppedForPair = false;
    });
}

int TMap2Win::DrawingKey() {
    TMap2Win* other = OtherWindow();
    if (other && other->sceneStoppedForPair) return NoteDrawingKey(kStopKey);
    int key = 0;
    if (!windowKind.IsRangeWindow) {
        key = TPlotEWin::DrawingKey();
        // S typed in the range window, where the pair's keys may have gone, ends the domain
        // window's drawing too.
        if (!key && other && !animation.Animating) key = other->LoopEnvironment().PollKey(*other);
    } else if (!other || !(other->RunningLoop() || other->animation.Animating)) {
        // The range window is always animating (no frames or pauses of its own), yet it takes
        // S, typed in it or in the domain window, unless the domain window runs a loop or an
        // animation, which draws the range window's frames and takes the keys itself.
        if (InterruptRequested()) key = kStopKey;
        else if (!(key = LoopEnvironment().PollKey(*this)) && other)
            key = other->LoopEnvironment().PollKey(*other);
    }
    if (key == kStopKey) stoppedByKey_ = true;
    return NoteDrawingKey(key);
}

TDom2Win* TMap2Win::Domain() { return windowKind.IsRangeWindow ? partners.DomainWindow : static_cast<TDom2Win*>(this); }

TRan2Win* TMap2Win::Range() { return windowKind.IsRangeWindow ? static_cast<TRan2Win*>(this) : partners.RangeWindow; }

void TMap2Win::SetViewCentreWidth(Real cx, Real cy, Real halfWidth) {
    pendingFit_.reset();
    if (TDom2Win* d = Domain()) d->storedViews.MapViewOption = 1;
    TPlotEWin::SetViewCentreWidth(cx, cy, halfWidth);
}

void TMap2Win::SetViewExtents(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners) {
    pendingFit_.reset();
    if (TDom2Win* d = Domain()) d->storedViews.MapViewOption = 1;
    TPlotEWin::SetViewExtents(cx, cy, halfWidth, halfHeight, corners);
}

void TMap2Win::RecomputeView() {
    TakeDomainTables();
    TPlotEWin::RecomputeView();
    if (windowKind.IsRangeWindow && partners.DomainWindow)
        partners.DomainWindow->storedViews.RangeView = {view.centreX, view.centreY, view.halfWidth};
}

void TMap2Win::FitView(Vec2 centre, Vec2 half) {
    pendingFit_ = CentreExtents{centre, half};
    view.aspect = 1;
    SetView(centre.x, centre.y, half.x, 0, false);
    if (half.y > view.halfHeight && view.halfHeight > 0)
        SetView(centre.x, centre.y, view.halfWidth * half.y / view.halfHeight, 0, false);
    InvalidateLayer(kSceneLayer);
}

void TMap2Win::EvSize(TSize clientSize) {
    TPlotEWin::EvSize(clientSize);
    if (const std::optional<CentreExtents> fit = pendingFit_) FitView(fit->centre, fit->half);
}

bool TMap2Win::FitRangeToGrid() {
    TDom2Win* d = Domain();
    if (!d || d->LastIndex() < 1) return true;
    TakeDomainTables();
    const PlotItem& g0 = d->Item(0);
    const int m = std::clamp(std::abs(int(g0.FamilySteps)), kMapGridMinCount, kMapGridMaxCount);
    const int n = std::clamp(std::abs(int(d->Item(1).FamilySteps)), kMapGridMinCount, kMapGridMaxCount);
    FitBox box;
    // Each point runs the map's formulas, a step of the budget, and then takes a key: S ends the
    // fit, the points left unmapped and the view as it was.
    LoopControl loop = DrawingLoop();
    bool stopped = false;
    const auto widen = [&](Vec2& p) {
        if (stopped) return;
        if (!loop.Spend()) {
            stopped = true;
            return;
        }
        Vec2 q = p;
        // A point the map refuses widens the box where it lies.
        TransformPoint(q);
        box.Add(q);
        stopped = loop.Poll() == kStopKey;
    };
    if (windowKind.IsRangeWindow && d->storedViews.MapViewOption == 1) {
        const ViewBox2D& c = d->view.corners;
        ForEachLatticePoint(c.xLow, c.xHigh, c.yLow, c.yHigh, m, n, false, widen);
    } else {
        ForEachLatticePoint(g0.FamilyFrom, g0.FamilyTo, g0.RangeFrom.re, g0.RangeTo.re, m, n, !d->GridRectangular(),
                            widen);
    }
    if (stopped) return false;
    const CentreExtents fit = FitFromBox(box);
    FitView(fit.centre, fit.half);
    return true;
}

void TMap2Win::RefreshView(TMap2Win* w, bool full) {
    if (!w) return;
    w->InvalidateLayer(full ? kSceneLayer : kDisplayLayer);
    if (w->windowKind.IsRangeWindow) w->animation.Animating = true;
    // A window not on the screen yet is drawn once it is shown, for the size it has then.
    if (!w->IsCreated() || !w->IsVisible()) return;
    {
        // Painted now, not at some later paint.
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        w->RefreshFromBitmap(dc);
    }
    if (w->IsCreated()) {
        w->Invalidate(false);
        w->UpdateWindow();
    }
}

void TMap2Win::UpdateRangeTitle() {
    TRan2Win* r = Range();
    TDom2Win* d = Domain();
    if (!r || !d) return;
    r->SetCaption(res::LoadString(kRangeString) + " [" +
                  NameAsWin1252(FileNamePart(d->DocumentName(), d->titleWithoutExtension)) + "]");
    // The range window goes by the pair's name ("arreglos" names it in its caption).
    r->SetDocumentName(d->DocumentName());
    r->RefreshSettings();
}

bool TMap2Win::MapThrough(Vec2& p) {
    TakeDomainTables();
    return TransformPoint(p);
}

void TMap2Win::SetCursorImage(Vec2 domainPoint, bool shown) {
    Vec2 q = domainPoint;
    if (MapThrough(q)) {
        mapCursor.CursorPoint = q;
        mapCursor.CursorShown = shown;
    } else {
        mapCursor.CursorShown = false;
    }
    RefreshView(this, false);
}

SketchRecord TMap2Win::SketchImage(const SketchRecord& record) {
    SketchRecord image = record;
    if (record.Code == kSketchPoint) {
        Vec2 q = record.Point;
        if (TransformPoint(q))
            image.Point = q;
        else
            image.Code = kSketchEnd;  // the stroke breaks where the map has no image
    }
    return image;
}

void TMap2Win::AddSketchImage(const SketchRecord& record) {
    TakeDomainTables();
    doc.sketch.push_back(SketchImage(record));
    RefreshView(this, false);
}

int TMap2Win::DrawOverlays(TDC& dc) {
    // The sketch is among the overlays of the 2D layer.
    const int key = TPlotEWin::DrawOverlays(dc);
    if (!mapCursor.CursorShown) return key;
    TSurfacePass pass(*this, dc);
    DrawingSurface& s = pass.Surface();
    s.Save();
    const LineStyle style{elementColours.index[1], 1, LineSolid};
    s.SelectPen(SurfacePen{ElementColour(1), 1, LineSolid});
    TPoint px;
    WorldToPixel(mapCursor.CursorPoint, px);
    s.Marker(mapCursor.CursorPoint, px, kMarkerDiagonalCross, kCursorHalfSize, style);
    s.Restore();
    return 0;
}

void TMap2Win::CmFillRange() {
    TDom2Win* d = Domain();
    const bool range = windowKind.IsRangeWindow && d;
    const std::int16_t option = range ? d->storedViews.MapViewOption : std::int16_t(0);
    if (range) d->storedViews.MapViewOption = 0;
    if (!FitRangeToGrid()) {
        // S ended the fit: the view stays as it was set, and so does the way it was set.
        if (range) d->storedViews.MapViewOption = option;
        return;
    }
    RefreshView(this, true);
}

void TMap2Win::CmComplexPoint() {
    if (!IsZPlane()) return;
    // Drawn (and the range window refreshed) by AddPointItem once its dialog is answered with OK.
    AddPointItem(*this, kPointComplex, windowOptions.PointSize);
}

void TMap2Win::CeComplexPoint(TCommandEnabler& ce) { ce.Enable(IsZPlane()); }

void TMap2Win::CeSeries(TCommandEnabler& ce) { ce.Enable(IsZPlane() && !windowKind.IsRangeWindow); }

// ---- TRan2Win ----

TRan2Win::TRan2Win(TWindow* parent, const std::string& fileName, bool zPlane) : TMap2Win(parent, fileName, zPlane) {
    AttachMenu("RAN2MENU");
    SetAccelerators("RAN2MENU");
    settingsFileName = "ran2.ini";
    saveSettings = false;
    windowKind.IsRangeWindow = true;
    pointTransform.UsesPointTransform = true;
    animation.Animating = true;
    dialogNames.SettingsResource = "SETTRAN";
    // It goes with its domain window: no close box, no system menu, no minimise or maximise.
    UseCaptionOnlyFrame(*this);
    // Its exports carry their own name and always write one frame; its inventory (the domain
    // window's) never places the settings dialog.
    exportSession.creatorText = exportSession.svgTitleText = "Osbrell Range plotter";
    exportSession.animationCapability = 0;
    toolWindows.InventoryAttached = false;
}

void TRan2Win::LinkDomain(TDom2Win& domain) {
    partners.DomainWindow = &domain;
    UseInventoryOf(domain);
    TakeDomainTables();
}

void TRan2Win::UnlinkDomain() {
    if (partners.DomainWindow) {
        UseOwnInventory();
        Items().LastIndex = -1;
    }
    partners.DomainWindow = nullptr;
    doc.activeMapItem = -1;
}

void TRan2Win::Destroy() {
    if (partners.DomainWindow && partners.DomainWindow->partners.RangeWindow == this)
        partners.DomainWindow->partners.RangeWindow = nullptr;
    UnlinkDomain();
    TMap2Win::Destroy();
}

bool TRan2Win::CloseWindow(int result) {
    if (partners.DomainWindow) return false;
    return TMap2Win::CloseWindow(result);
}

void TRan2Win::TakeDomainTables() {
    if (!partners.DomainWindow) return;
    const FormulaEngine& d = partners.DomainWindow->engine;
    engine.Params.values = d.Params.values;
    engine.Params.lower = d.Params.lower;
    engine.Params.upper = d.Params.upper;
    engine.ExtraComplex = d.ExtraComplex;
    engine.ExtraReals = d.ExtraReals;
    doc.activeMapItem = partners.DomainWindow->doc.activeMapItem;
}

void TRan2Win::SetupWindow() {
    if (partners.DomainWindow) placement = partners.DomainWindow->RangePlacement;
    TMap2Win::SetupWindow();
    if (partners.DomainWindow) {
        fonts.fonts[1] = partners.DomainWindow->fonts.fonts[0];
        fonts.points[1] = partners.DomainWindow->fonts.points[0];
        fonts.fonts[5] = partners.DomainWindow->fonts.fonts[3];
        fonts.points[5] = partners.DomainWindow->fonts.points[3];
    }
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
    RecomputeView();
    UpdateMenuChecks(false);
    helpNames[0] = "KXGFILEH";
    mouseMode = kModeText;
    rangeDrawing.FirstDrawing = true;
    windowOptions.InventoryRefreshPending = false;
    animation.Animating = true;
    if (partners.DomainWindow && partners.DomainWindow->loaded.LoadedVersion < 19 &&
        partners.DomainWindow->doc.activeMapItem >= 0)
        FitRangeToGrid();
}

TSize TRan2Win::WindowSize() {
    // The size the window is placed with: its frame with the menu bar, not the drawing area,
    // and the size it has when restored from maximised.
    if (IsCreated()) {
        const TRect r = GetRestoredRect();
        if (r.Width() > 0 && r.Height() > 0) return TSize(r.Width(), r.Height());
    }
    return TSize(placement.width, placement.height);
}

void TRan2Win::EvSize(TSize clientSize) {
    TMap2Win::EvSize(clientSize);
    if (!partners.DomainWindow || !IsCreated()) return;
    const TSize size = WindowSize();
    auto& ints = partners.DomainWindow->settingsArrays.ints[4];
    ints[6] = size.cx;
    ints[7] = size.cy;
}

void TRan2Win::ColourChosen(int element) {
    TMap2Win::ColourChosen(element);
    if (element == 0 && partners.DomainWindow)
        partners.DomainWindow->settingsArrays.ints[4][18] = elementColours.index[0];
}

void TRan2Win::FontChanged(int slot) {
    if (partners.DomainWindow && slot == 1) {
        partners.DomainWindow->fonts.fonts[0] = fonts.fonts[1];
        partners.DomainWindow->fonts.points[0] = fonts.points[1];
    }
    if (partners.DomainWindow && slot == 5) {
        partners.DomainWindow->fonts.fonts[3] = fonts.fonts[5];
        partners.DomainWindow->fonts.points[3] = fonts.points[5];
    }
    TMap2Win::FontChanged(slot);
}

int TRan2Win::DrawScene(TDC& dc) {
    TakeDomainTables();
    if (rangeDrawing.FirstDrawing) {
        rangeDrawing.FirstDrawing = false;
        SetView(view.centreX, view.centreY, view.halfWidth * kFirstDrawingWidening, 0, false);
    }
    if (partners.DomainWindow) drawInBlack = partners.DomainWindow->drawInBlack;
    animation.Animating = true;
    // Every point of the scene goes through the map: an (x,y) map runs as flat programs.
    std::optional<MapProgramScope> programs;
    if (doc.activeMapItem >= 0 && doc.activeMapItem <= LastIndex()) programs.emplace(engine, Item(doc.activeMapItem));
    return TMap2Win::DrawScene(dc);
}

}  // namespace marlith
