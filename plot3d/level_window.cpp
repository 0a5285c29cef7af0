/*
 * Shows the level curves of one item of a 3D window in a 2D plot window that the 3D window owns.
 * OpenLevelPlotterOf and OpenIntersectionPlaneOf make the window when needed, hand it the item,
 * coordinate and level through SetLevelData, and then draw or invalidate it. For the z levels of
 * an explicit surface, cursor mode adds a point with its height, gradient and directional
 * derivative, plus the level curve through it. That curve is traced into this window by
 * DrawOverlays and into the 3D window by PaintCursorOverlay. TPctDlg edits cursorTools.Theta and
 * calls DirectionChanged.
 */
#include "plot3d/level_window.h"

#include <algorithm>
#include <cmath>

#include "analysis/solution_window.h"
#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "canvas/core/grid_view_values.h"
#include "document/coordinate_dialog.h"
#include "document/core/derived_items.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/menu.h"
#include "plot3d/core/level_values.h"
#include "plot3d/direction_dialog.h"
#include "plot3d/owned_window_place.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kSceneLayer = 1;
constexpr int kDisplayLayer = 0;
constexpr int kStatusDrawing = 1;
constexpr int kMsgNoMemory = 3;
constexpr int kGradientString = 648;   // "gradiente"
constexpr int kDirectionString = 354;  // "direccion"
constexpr int kThetaString = 278;      // "theta"
constexpr int kDerivativeString = 355;  // "derivida"
constexpr int kGradString = 351;       // "grad"
constexpr const char* kCreatorText = "Osbrell Level plotter";
// The corner texts' margin in pixels.
constexpr int kMargin = 6;
// A press further than this (pixels, Manhattan) from the cursor starts no drag.
constexpr int kDragReach = 6;
// The cursor's plus and the readouts' font slot.
constexpr int kCursorHalfSize = 7;
constexpr int kReadoutFontSlot = 8;
// The closed-curve tolerance of the level windows, pixels.
constexpr Real kLevelClosedTolerance = 0.5L;
// The view shows this much of the item's box around it.
constexpr Real kViewMargin = 0.53L;
constexpr Real kFlatBox = 1e-13L;
constexpr Real kFlatBoxMargin = 0.1L;
constexpr int kEscape = 0x1B;
// Palette colours of the gradient (red) and the direction (blue) until the settings say otherwise.
constexpr std::int16_t kGradientColour = 4;
constexpr std::int16_t kDirectionColour = 6;

// The plane code (projection) of a section coordinate.
std::int16_t ProjectionOf(int variable) {
    // An x section is drawn in the YZ plane, a y section in ZX, and any other coordinate in XY.
    return variable == kLevelX ? kProjectYZ : variable == kLevelY ? kProjectZX : kProjectXY;
}

bool EvaluateTree(FormulaEngine& engine, ExprNode* tree, Real& out) {
    // Fails on a null tree, on an evaluation that fails, and on a real part that is infinite or
    // NaN; out is written even in that last case.
    if (!tree || !engine.Evaluate(tree)) return false;
    out = tree->value.re;
    return std::isfinite(out);
}

}  // namespace

DEFINE_RESPONSE_TABLE(TLevelWin, TPlotQWin)
    EV_COMMAND(kCmLevelGradient, CmGradient),
    EV_COMMAND(kCmLevelDirectional, CmDirectional),
    EV_COMMAND_ENABLE(kModeCursor, CeCursorMode),
    EV_COMMAND_ENABLE(kCmLevelGradient, CeCursorTools),
    EV_COMMAND_ENABLE(kCmLevelDirectional, CeCursorTools),
END_RESPONSE_TABLE;

TLevelWin::TLevelWin(TPlotRWin& owner, const std::string& title, bool allCurves, bool readSettings)
    : TPlotQWin(&owner, title), Owner(owner) {
    shown.AllCurves = allCurves;
    // "lev.ini" is read unless the frame asks for the default values, and always written when
    // the window goes, as every plot window writes its settings file.
    loadSettings = readSettings;
    // The window works on the 3D window's items, so item indices mean the same thing in both
    // windows.
    UseInventoryOf(owner);
    AttachMenu("LEVELMENU");
    SetAccelerators("LEVELMENU");
    settingsFileName = "lev.ini";
    dialogNames.SettingsResource = "SETTLEV";
    exportSession.creatorText = exportSession.svgTitleText = kCreatorText;
    windowKind.IsLevelPlotter = true;
    // The cursor tools' colours: the cursor and its texts, the gradient and the direction, each
    // with its title in the colour window; a change repaints the scene.
    elementColours.index[kCursorElement] = 0;
    elementColours.index[kGradientElement] = kGradientColour;
    elementColours.index[kDirectionElement] = kDirectionColour;
    elementColours.titleId[kGradientElement] = kGradientString;
    elementColours.titleId[kDirectionElement] = kDirectionString;
    for (const int e : {kCursorElement, kGradientElement, kDirectionElement}) elementColours.changeCode[std::size_t(e)] = 1;
    visibility.HiddenParts = 0;
    viewState.ProjectionMode = kProjectXY;
    SetDocumentName(title);
    // The owner deletes the window with itself; the window never asks to save.
    SetAutoDelete(false);
    // The 3D window's generator places the window and picks the search's points.
    PlaceOwnedWindow(*this, RandomNumber, owner, owner.RandomNumber);
    // The lambda captures this, so the search draws its random points from this window's generator
    // for as long as the window lives.
    tools.SearchRandomNumber = [this] { return RandomNumber(); };
}

TLevelWin::~TLevelWin() = default;

void TLevelWin::SetupWindow() {
    TPlotQWin::SetupWindow();
    ClearDocument();
    UnpackSettings();
    // The plane shows its axes with their names and numbers: those of a fresh view, or the axes
    // as the settings file left them (no item edit here takes them up later).
    if (!settingsRead)
        ApplyDefaultAxisSettings(axis);
    else if (AxesPending)
        axis.axes = 1;
    AxesPending = 0;
    // A mouse mode outside the range from text to coordinates, as a settings file may leave, falls
    // back to text mode.
    if (mouseMode < kModeText || mouseMode > kModeCoordinates) mouseMode = kModeText;
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, false);
    RecomputeView();
    InvalidateLayer(kSceneLayer);
    UpdateMenuChecks(false);
    trajectories.ClosedCurveTolerance = kLevelClosedTolerance;
    cursorTools.Cursor = Vec3(0, 0, 0);
    // The direction dialog is made once, here, and hidden at once. CmDirectional and SetLevelData
    // only show it and hide it again.
    cursorTools.DirectionDialog = new TPctDlg(*this, cursorTools.Theta);  // a child window
    cursorTools.DirectionDialog->CreateModeless();
    cursorTools.DirectionDialog->HideAsClosed();
    SetTitle(false);
}

void TLevelWin::SetTitle(bool, const char* suffix) {
    std::string title = DocumentName();
    if (suffix) title += suffix;
    SetCaption(title);
}

bool TLevelWin::CursorAllowed() const {
    // The cursor tools need a z section of a valid item that is an explicit surface, because only
    // then are Trees[2], [4] and [5] the height and its two partial derivatives.
    return shown.LevelVariable == kLevelZ && shown.ShownItem >= 0 && shown.ShownItem <= LastIndex() &&
           Item(shown.ShownItem).Type == kItemExplicitSurface;
}

bool TLevelWin::CursorShown() const { return mouseMode == kModeCursor && IsCreated() && IsVisible(); }

// ---- what is shown ----

void TLevelWin::SetLevelData(int item, int variable, Real level, bool optionA, bool optionB, bool search,
                             bool currentOnly) {
    // An invalid item changes nothing. Otherwise the three options are written into the item
    // itself.
    if (item < 0 || item > LastIndex()) return;
    shown.ShownItem = item;
    shown.LevelValue = level;
    shown.LevelVariable = std::int16_t(variable);
    PlotItem& it = Item(item);
    it.Opt57 = optionA;
    it.Opt55 = optionB;
    it.Opt56 = search;

    // Colour, decimals and parameter values are copied from the 3D window on every call, so the
    // plotter evaluates its formulas with the owner's current parameters.
    elementColours.index[kLevelCurveElement] = Owner.elementColours.index[kLevelCurveElement];
    numberFormat.decimals = Owner.numberFormat.decimals;
    numberFormat.UpdateTolerance();
    engine.Params.lower = Owner.engine.Params.lower;
    engine.Params.values = Owner.engine.Params.values;
    engine.Params.upper = Owner.engine.Params.upper;
    // The plane shows every traced point: no box, no hidden parts.
    ViewBoxMin = Vec3(-BigValue, -BigValue, -BigValue);
    ViewBoxMax = Vec3(BigValue, BigValue, BigValue);

    // A search or a view of the current level leaves cursor mode for coordinates mode.
    if ((currentOnly || search) && mouseMode == kModeCursor) SetMouseMode(kModeCoordinates);
    trajectories.SectionAxis = shown.LevelVariable;
    trajectories.SectionValue = level;
    trajectories.SectionFilterOff = shown.AllCurves;
    // Only the current level, or the one being searched, is drawn within a tolerance set by the
    // decimals. A view of all levels uses BigValue, which lets every traced level through.
    trajectories.SectionTolerance = currentOnly || search ? CurrentLevelTolerance(numberFormat.decimals) : BigValue;
    FitView();
    // Gradient and direction are switched off for an item that cannot have a cursor, so they do
    // not come back for the next one by themselves.
    if (!CursorAllowed()) {
        cursorTools.GradientShown = false;
        cursorTools.DirectionalShown = false;
    }
    if (cursorTools.DirectionalShown && cursorTools.DirectionDialog) {
        cursorTools.DirectionDialog->Show(TShowCmd::Show);
        cursorTools.DirectionDialog->ClearClosedFlag();
    }
    UpdateMenuChecks(false);
}

void TLevelWin::FitView() {
    const PlotItem& it = Item(shown.ShownItem);
    viewState.ProjectionMode = ProjectionOf(shown.LevelVariable);
    static const char* names[3][2] = {{"y", "z"}, {"z", "x"}, {"x", "y"}};
    // The clamp keeps k inside the table of axis names for any section code.
    const int k = std::clamp(shown.LevelVariable - kLevelX, 0, 2);
    render.axisNames[0] = names[k][0];
    render.axisNames[1] = names[k][1];
    Vec2 centre, half;
    // An intersection derived past the perpendicular kind is viewed in its parameters, with t
    // taken from the real parts of its range and u from the imaginary parts.
    if (it.Type == kItemIntersection && it.Derivation > kDerivedPerpendicular) {
        const Real t0 = it.RangeFrom.re, t1 = it.RangeTo.re, u0 = it.RangeFrom.im, u1 = it.RangeTo.im;
        centre = Vec2((t0 + t1) / 2, (u0 + u1) / 2);
        // Half the view is 0.53 of each range, so the view shows 106% of it. For t in 0..10 the
        // centre is 5 and the half-width 5.3, which shows -0.3..10.3.
        half = Vec2(kViewMargin * (t1 - t0), kViewMargin * (u1 - u0));
        render.axisNames[0] = "t";
        render.axisNames[1] = "u";
    } else {
        const Vec3 lo = it.BoxMin, hi = it.BoxMax;
        const Vec3 c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
        const Vec3 e(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
        switch (shown.LevelVariable) {
            case kLevelX: centre = Vec2(c.y, c.z), half = Vec2(e.y, e.z); break;
            case kLevelY: centre = Vec2(c.z, c.x), half = Vec2(e.z, e.x); break;
            default: centre = Vec2(c.x, c.y), half = Vec2(e.x, e.y); break;
        }
        half = Vec2(kViewMargin * half.x, kViewMargin * half.y);
    }
    // A zero or NaN extent gives a half-width of 1, so SetView never gets a flat view.
    if (!(half.x > 0)) half.x = 1;
    if (!(half.y > 0)) half.y = 1;
    SetView(centre.x, centre.y, half.x, half.y, false);
    RecomputeView();
    // A window that is not yet shown fits again on its next EvSize, once it has its real client
    // size.
    fitPending_ = !(IsCreated() && IsVisible());
    // The cursor goes back to the centre, and SetCursorParams fills in its height.
    cursorTools.Cursor = Vec3(centre.x, centre.y, 0);
    SetCursorParams();
}

// ---- drawing ----

void TLevelWin::EvSize(TSize clientSize) {
    TPlotQWin::EvSize(clientSize);
    if (fitPending_ && IsVisible() && shown.ShownItem >= 0 && shown.ShownItem <= LastIndex()) FitView();
}

int TLevelWin::DrawScene(TDC& dc) {
    // Painting the scene means any fit still pending is dropped.
    fitPending_ = false;
    {
        TSurfacePass axes(*this, dc);
        DrawAxesAndGrid(axes);
    }
    // The axes and grid are drawn even when no valid item is shown.
    if (shown.ShownItem < 0 || shown.ShownItem > LastIndex()) return 0;
    if (IsCreated() && IsVisible() && !InLongLoop()) SetFocus();
    ShowStatusInTitle(*this, kStatusDrawing);
    // DrawLevelCurves runs between SaveParams and RestoreParams, so the parameters it changes
    // while tracing are put back afterwards.
    SaveParams();
    TSurfacePass pass(*this, dc);
    const int result = DrawLevelCurves(*this, pass, shown.ShownItem);
    RestoreParams();
    lastSceneResult_ = result;
    SetTitle(false);
    // The first two element colours go back to the owner, so that the next fresh plotter starts
    // with them.
    Owner.levelTools.LevelPlotterColours = {elementColours.index[0], elementColours.index[1]};
    return result;
}

int TLevelWin::DrawLevels() {
    if (IsCreated() && IsVisible()) SetFocus();
    InvalidateLayer(kSceneLayer);
    // The 1x1 bitmap only gives RefreshAfterResize a device context, while the scene itself goes
    // to the scene layer.
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    // The scene, drawn now: the drawer's result is what the search reports. A window not yet
    // painted takes its drawing area first, so that its first paint does not draw the scene
    // again (tracing every piece anew and taking the keys typed after the search).
    lastSceneResult_ = 0;
    RefreshAfterResize(dc);
    // lastSceneResult_ is set by DrawScene during the refresh and stays 0 if the scene was not
    // drawn.
    const int result = lastSceneResult_;
    if (IsCreated()) {
        Invalidate(false);
        UpdateWindow();
    }
    return result;
}

int TLevelWin::DrawOverlays(TDC& dc) {
    TSurfacePass labels(*this, dc);
    DrawLabels(labels, textLabels, false, false, 0, -1);
    DrawPictures(labels);
    // The cursor's curve, point and arrows are drawn only in cursor mode and for an item that
    // allows a cursor. The tick labels are drawn last, over them.
    if (mouseMode == kModeCursor && CursorAllowed()) {
        // The curve first, through the solution engine's own pass on the device context.
        {
            TSurfacePass curve(*this, dc);
            DrawCursorCurve(*this, curve);
        }
        TSurfacePass pass(*this, dc);
        DrawingSurface& s = pass.Surface();
        DrawCursorPoint(s);
        if (cursorTools.DirectionalShown) DrawDirectionalDerivative(s);
        if (cursorTools.GradientShown) DrawGradient(s);
    }
    DrawTickLabels(labels);
    return 0;
}

bool TLevelWin::InView(const Vec2& p) const {
    const ViewBox2D& c = view.corners;
    // The edges count as inside.
    return p.x >= c.xLow && p.x <= c.xHigh && p.y >= c.yLow && p.y <= c.yHigh;
}

// The segment from the cursor to q cut at the view shrunk by a pixel: q moved onto the edge.
bool TLevelWin::ClipToView(Vec2 p, Vec2& q) const {
    const ViewBox2D& c = view.corners;
    const Real dx = view.unitsPerPixelX, dy = view.unitsPerPixelY;
    const Real x0 = c.xLow + dx, x1 = c.xHigh - dx, y0 = c.yLow + dy, y1 = c.yHigh - dy;
    Real t = 1;
    const Real vx = q.x - p.x, vy = q.y - p.y;
    // t becomes the smallest fraction of p to q that stays inside the shrunk view. With p.x = 0,
    // q.x = 10 and a right edge of 4, t is 0.4 and q.x becomes 4. A p outside the shrunk view can
    // make t negative, and then nothing is drawn.
    if (vx > 0 && p.x + vx > x1) t = std::min(t, (x1 - p.x) / vx);
    if (vx < 0 && p.x + vx < x0) t = std::min(t, (x0 - p.x) / vx);
    if (vy > 0 && p.y + vy > y1) t = std::min(t, (y1 - p.y) / vy);
    if (vy < 0 && p.y + vy < y0) t = std::min(t, (y0 - p.y) / vy);
    if (t < 0) return false;
    q = Vec2(p.x + t * vx, p.y + t * vy);
    return true;
}

void TLevelWin::CornerText(DrawingSurface& s, const std::string& text, int element, bool right, bool bottom) {
    const ViewBox2D& c = view.corners;
    TPoint topLeft, bottomRight;
    WorldToPixel(Vec2(c.xLow, c.yHigh), topLeft);
    WorldToPixel(Vec2(c.xHigh, c.yLow), bottomRight);
    const int margin = kMargin;
    s.Save();
    s.SelectFont(kReadoutFontSlot);
    s.SetTextColour(ElementColour(element));
    s.SetOpaqueText(false);
    const TSize size = s.TextExtent(text);
    // right and bottom choose the corner. The text is drawn 6 pixels in from that corner's edges,
    // measured with the readout font.
    const TPoint at(right ? bottomRight.x - margin - size.cx : topLeft.x + margin,
                    bottom ? bottomRight.y - margin - size.cy : topLeft.y + margin);
    SurfaceText t;
    t.text = text;
    t.pixel = at;
    t.anchor = PixelToWorld(at);
    t.math = false;
    s.Text(t);
    s.Restore();
}

static std::string LevelNumber(const TLevelWin& w, Real v) {
    return FormatLongDouble(v, 0, w.numberFormat.decimals);
}

void TLevelWin::DrawCursorPoint(DrawingSurface& s) {
    const LineStyle style{elementColours.index[kCursorElement], 3, LineSolid};
    TPoint pixel;
    s.Save();
    s.SelectPen(SurfacePen{ElementColour(kCursorElement), 3, LineSolid});
    // The marker is drawn only when the cursor maps to a pixel, while the height readout at the
    // top right is always written.
    if (WorldToPixel(CursorXY(), pixel)) s.Marker(CursorXY(), pixel, kMarkerPlus, kCursorHalfSize, style);
    s.Restore();
    CornerText(s, "z = " + LevelNumber(*this, cursorTools.Cursor.z), kCursorElement, true, false);
}

void TLevelWin::DrawDirectionalDerivative(DrawingSurface& s) {
    const LineStyle style{elementColours.index[kDirectionElement], 1, LineSolid};
    s.Save();
    s.SelectPen(SurfacePen{ElementColour(kDirectionElement), 1, LineSolid});
    s.SelectBrush(SurfaceBrush{ElementColour(kDirectionElement)});
    const Vec2 p = CursorXY();
    // Direction is a unit vector in world units, so the arrow is one unit long along theta.
    Vec2 q(p.x + cursorTools.Direction.x, p.y + cursorTools.Direction.y);
    if (InView(q)) {
        DrawArrow(s, p, q, 2 * visibility.ArrowHeadSize, style, false, 3);
    } else if (std::fabs(cursorTools.Direction.x) + std::fabs(cursorTools.Direction.y) > 1e-16L && ClipToView(p, q)) {
        TPoint a, b;
        if (WorldToPixel(p, a) && WorldToPixel(q, b)) s.Segment(p, q, a, b, style);
    }
    s.Restore();
    CornerText(s, res::LoadString(kThetaString) + " = " + LevelNumber(*this, cursorTools.Theta), kDirectionElement,
               false, true);
    CornerText(s, res::LoadString(kDerivativeString) + " = " + LevelNumber(*this, cursorTools.DirectionalDerivative),
               kDirectionElement, true, true);
}

void TLevelWin::DrawGradient(DrawingSurface& s) {
    const LineStyle style{elementColours.index[kGradientElement], 1, LineSolid};
    s.Save();
    s.SelectPen(SurfacePen{ElementColour(kGradientElement), 1, LineSolid});
    s.SelectBrush(SurfaceBrush{ElementColour(kGradientElement)});
    const Vec2 p = CursorXY();
    Vec2 q(p.x + cursorTools.Gradient.x, p.y + cursorTools.Gradient.y);
    // A gradient shorter than one pixel, measured Manhattan in x units, draws no arrow; its
    // readout is still written at the top left.
    const bool tiny = std::fabs(cursorTools.Gradient.x) + std::fabs(cursorTools.Gradient.y) < view.unitsPerPixelX;
    if (!tiny) {
        if (InView(q)) {
            DrawArrow(s, p, q, 2 * visibility.ArrowHeadSize, style, false, 3);
        } else if (ClipToView(p, q)) {
            TPoint a, b;
            if (WorldToPixel(p, a) && WorldToPixel(q, b)) s.Segment(p, q, a, b, style);
        }
    }
    s.Restore();
    CornerText(s, res::LoadString(kGradString) + " = [" + LevelNumber(*this, cursorTools.Gradient.x) + "," +
                      LevelNumber(*this, cursorTools.Gradient.y) + "]",
               kGradientElement, false, false);
}

// The level curve of f through the cursor: tangent to the level curves, (-f_y, f_x, 0), traced
// forward and, unless that closed, backward, each a quick trace.
void TLevelWin::DrawCursorCurve(TPlotWin& on, TOsbWing::TSurfacePass& pass) {
    // on is this window, or the 3D window when PaintCursorOverlay draws the cursor there. The
    // item's Flag53, on's level-curve colour and its quick-trace switch are changed for the trace
    // and then set back to what they were.
    if (!CursorAllowed()) return;
    PlotItem& it = Item(shown.ShownItem);
    if (!it.Trees[4] || !it.Trees[5]) return;  // no derivative: no tracing field
    const std::int16_t colour = elementColours.index[kCursorElement];
    const std::int16_t savedColour = on.elementColours.index[kLevelCurveElement];
    const bool savedQuick = on.trajectories.QuickTrace;
    const std::uint8_t savedArc = it.Flag53;
    on.elementColours.index[kLevelCurveElement] = colour;
    on.trajectories.QuickTrace = true;
    it.Flag53 = 1;  // arc-length steps: a closed curve is seen to close
    on.SaveParams();
    {
        TWindowSolutionCanvas canvas(on, &pass.Surface(), &pass, false);
        SolutionSettings settings = SolutionSettingsOf(on);
        settings.LiveDrawing = false;
        SolutionEngine solver(on.engine, on.Items(), canvas, settings, SolutionLoopOf(on));
        // The trace runs forward first and then backward. A forward trace that closed, or that
        // ended on a key other than 0 and the stop key, skips the backward one.
        for (const int direction : {1, -1}) {
            InitialPoint record;
            InitInitialPoint(record, it.Type, 13, 4, kNoSelector, kSectionAxisZ, -1, 1);
            record.Start = cursorTools.Cursor;
            record.T0 = 0;
            record.End = direction > 0 ? BigValue : -BigValue;
            record.Pen = ItemPen{colour, 1, 0};
            bool closed = false;
            Real time = 0;
            const int key = solver.IntegrateTrajectory(shown.ShownItem, record, closed, time, nullptr, 10, 5);
            if (closed || (key != 0 && key != kStopKey)) break;
        }
    }
    on.RestoreParams();
    it.Flag53 = savedArc;
    on.trajectories.QuickTrace = savedQuick;
    on.elementColours.index[kLevelCurveElement] = savedColour;
}

// ---- the cursor ----

void TLevelWin::SetCursorParams() {
    // Outside cursor mode, or for an item without a cursor, the cursor values are left as they
    // are.
    if (mouseMode != kModeCursor || !CursorAllowed()) return;
    PlotItem& it = Item(shown.ShownItem);
    engine.SetParam(ParamIndexX, cursorTools.Cursor.x);
    engine.SetParam(ParamIndexY, cursorTools.Cursor.y);
    Real z = 0;
    // The height at (x, y) comes from Trees[2]; when it cannot be evaluated, it is 0.
    if (!EvaluateTree(engine, it.Trees[2].get(), z)) z = 0;
    cursorTools.Cursor.z = z;
    cursorTools.Direction = Vec2(std::cos(cursorTools.Theta), std::sin(cursorTools.Theta));
    Real fx = 0, fy = 0;
    // When either partial derivative cannot be evaluated, the gradient is taken as zero, and so is
    // the directional derivative.
    if (EvaluateTree(engine, it.Trees[4].get(), fx) && EvaluateTree(engine, it.Trees[5].get(), fy))
        cursorTools.Gradient = Vec2(fx, fy);
    else
        cursorTools.Gradient = Vec2(0, 0);
    LevelCursorTools& c = cursorTools;
    // The directional derivative is the gradient dotted with the unit direction. With theta = 0
    // the direction is (1, 0), so the derivative is f_x.
    c.DirectionalDerivative = c.Gradient.x * c.Direction.x + c.Gradient.y * c.Direction.y;
}

void TLevelWin::DirectionChanged() {
    // Only the direction changes here, so the stored gradient is reused without evaluating the
    // item again.
    cursorTools.Direction = Vec2(std::cos(cursorTools.Theta), std::sin(cursorTools.Theta));
    LevelCursorTools& c = cursorTools;
    c.DirectionalDerivative = c.Gradient.x * c.Direction.x + c.Gradient.y * c.Direction.y;
    Repaint();
}

void TLevelWin::Repaint() {
    // Only the display layer is redrawn, so the level curves of the scene are not traced again.
    InvalidateLayer(kDisplayLayer);
    if (IsCreated()) Invalidate(false);
}

void TLevelWin::RepaintOwnerOverlay() {
    if (Owner.IsCreated()) Owner.Invalidate(false);
}

void TLevelWin::MoveCursor(Real x, Real y) {
    cursorTools.Cursor.x = x;
    cursorTools.Cursor.y = y;
    SetCursorParams();
    // The 3D window shows the cursor too, so it is repainted along with this window.
    RepaintOwnerOverlay();
    Repaint();
}

void TLevelWin::SetMouseMode(std::int16_t mode) {
    const std::int16_t old = mouseMode;
    TPlotQWin::SetMouseMode(mode);
    // The cursor values and both windows are updated only when the mode enters or leaves cursor
    // mode.
    if (old == kModeCursor || mode == kModeCursor) {
        SetCursorParams();
        RepaintOwnerOverlay();
        Repaint();
    }
}

void TLevelWin::DragCursor(TPoint p) {
    const Vec2 at = PixelToWorld(p);
    // The reach is 6 pixels in x units, applied to the Manhattan distance, so a press at (3, 2)
    // pixels from the cursor starts a drag.
    const Real reach = kDragReach * view.unitsPerPixelX;
    if (std::fabs(at.x - cursorTools.Cursor.x) + std::fabs(at.y - cursorTools.Cursor.y) > reach) return;
    cursorTools.Dragging = true;
    SetCapture();
}

void TLevelWin::EditCursorPoint(TPoint p) {
    Vec2 point = PixelToWorld(p);
    // The coordinate dialog opens on the clicked point. Only OK moves the cursor there.
    TEditCoorDlg dialog(this, "LAGPT", &point, false, false);
    if (dialog.Execute() != IDOK) return;
    MoveCursor(point.x, point.y);
}

void TLevelWin::EvLButtonDown(unsigned keys, TPoint p) {
    if (mouseMode == kModeCursor) {
        // In cursor mode the base window never gets the press, even when the item allows no
        // cursor.
        if (CursorAllowed()) DragCursor(p);
        return;
    }
    TPlotQWin::EvLButtonDown(keys, p);
}

void TLevelWin::EvRButtonDown(unsigned keys, TPoint p) {
    if (mouseMode == kModeCursor) {
        if (CursorAllowed()) EditCursorPoint(p);
        return;
    }
    TPlotQWin::EvRButtonDown(keys, p);
}

void TLevelWin::EvMouseMove(unsigned keys, TPoint p) {
    if (!cursorTools.Dragging) {
        TPlotQWin::EvMouseMove(keys, p);
        return;
    }
    // A drag whose mouse capture was lost ends without moving the cursor.
    if (!HasCapture()) {
        EndDrag();
        return;
    }
    const Vec2 at = PixelToWorld(p);
    MoveCursor(at.x, at.y);
}

void TLevelWin::EvLButtonUp(unsigned keys, TPoint p) {
    if (!cursorTools.Dragging) {
        TPlotQWin::EvLButtonUp(keys, p);
        return;
    }
    const Vec2 at = PixelToWorld(p);
    MoveCursor(at.x, at.y);
    EndDrag();
}

bool TLevelWin::EvKeyDown(const TKeyPress& key) {
    // While dragging, every key is taken. Escape ends the drag, and the cursor stays at the last
    // point it was moved to.
    if (!cursorTools.Dragging) return TPlotQWin::EvKeyDown(key);
    if (key.virtualKey == kEscape) EndDrag();
    return true;
}

void TLevelWin::EvKillFocus() {
    // Losing focus ends a drag, so the capture is not kept by a window without focus.
    if (cursorTools.Dragging) EndDrag();
    TPlotQWin::EvKillFocus();
}

void TLevelWin::EndDrag() {
    cursorTools.Dragging = false;
    if (HasCapture()) ReleaseCapture();
}

// ---- commands and window ----

void TLevelWin::CmGradient() {
    cursorTools.GradientShown = !cursorTools.GradientShown;
    UpdateMenuChecks(false);
    Repaint();
}

void TLevelWin::CmDirectional() {
    if (cursorTools.DirectionalShown) {
        if (cursorTools.DirectionDialog) cursorTools.DirectionDialog->HideAsClosed();
    } else if (cursorTools.DirectionDialog) {
        // The slider is synced before the dialog is shown, so it shows the current theta on the
        // current steps.
        cursorTools.DirectionDialog->SyncSlider();
        cursorTools.DirectionDialog->ShowAngle();
        cursorTools.DirectionDialog->Show(TShowCmd::Show);
        cursorTools.DirectionDialog->ClearClosedFlag();
    }
    cursorTools.DirectionalShown = !cursorTools.DirectionalShown;
    UpdateMenuChecks(false);
    Repaint();
}

// Cursor mode can be chosen only where a cursor is allowed, and the gradient and direction
// commands only in cursor mode.
void TLevelWin::CeCursorMode(TCommandEnabler& ce) { ce.Enable(CursorAllowed()); }

void TLevelWin::CeCursorTools(TCommandEnabler& ce) { ce.Enable(mouseMode == kModeCursor); }

void TLevelWin::UpdateMenuChecks(bool redrawMenuBar) {
    TMenu& menu = GetMenu();
    menu.CheckItem(kCmLevelGradient, cursorTools.GradientShown);
    menu.CheckItem(kCmLevelDirectional, cursorTools.DirectionalShown);
    TPlotQWin::UpdateMenuChecks(redrawMenuBar);
}

void TLevelWin::AdjustNumberFormat() {
    TPlotQWin::AdjustNumberFormat();
    Repaint();
}

void TLevelWin::HideAsClosed() {
    if (cursorTools.DirectionDialog && cursorTools.DirectionDialog->IsCreated())
        cursorTools.DirectionDialog->HideAsClosed();
    TPlotQWin::HideAsClosed();
    // CursorShown needs a visible window, so the 3D window is repainted to drop its cursor marker.
    if (mouseMode == kModeCursor) RepaintOwnerOverlay();
}

bool TLevelWin::CloseWindow(int) {
    if (IsCreated()) HideAsClosed();
    // Closing only hides the window and never lets it close. The owner removes it through
    // DestroyLevelWindow.
    return false;
}

// The window has no inventory dialog of its own.
TInventoryDlgBase* TLevelWin::CreateInventoryDialog() { return nullptr; }

// =============================================================================================
// The 3D window's side

namespace {

bool MakeLevelWindow(TPlotRWin& owner, TLevelWin*& window, int titleString, bool allCurves) {
    // An existing window is reused as it is, so allCurves and the settings choice apply only to a
    // window made here.
    if (window) return true;
    const bool readSettings = owner.loadSettings && !owner.defaultValues;
    window = new TLevelWin(owner, res::LoadString(titleString) + ".kx3", allCurves, readSettings);
    // A failed Create deletes the window and clears the pointer, so the next call tries again from
    // nothing.
    if (!window->Create()) {
        delete window;
        window = nullptr;
        ShowError(&owner, kMsgNoMemory);
        return false;
    }
    window->programVersion = owner.programVersion;
    return true;
}

void ShowLevelWindow(TLevelWin& window, bool search) {
    window.Show(TShowCmd::Show);
    window.ClearClosed();
    window.BringToTop();
    // A search draws at once, so its result is ready when the call returns; otherwise the scene is
    // left to the next paint.
    if (search)
        window.DrawLevels();
    else {
        window.InvalidateLayer(kSceneLayer);
        window.Invalidate(false);
    }
}

}  // namespace

bool OpenLevelPlotterOf(TPlotRWin& owner, TLevelWin*& window, int item, int variable, Real level, bool optionA,
                        bool optionB, bool search, bool currentOnly) {
    const bool fresh = window == nullptr;
    if (!MakeLevelWindow(owner, window, 338, false)) return false;
    if (fresh) {
        // Beside the 3D window, with the element colours the last level plotter left.
        window->PlaceWindow(window->placement.x + owner.twoThirdsHeight, window->placement.y, window->placement.width,
                            window->placement.height, false);
        window->elementColours.index[0] = owner.levelTools.LevelPlotterColours[0];
        window->elementColours.index[1] = owner.levelTools.LevelPlotterColours[1];
    }
    window->SetLevelData(item, variable, level, optionA, optionB, search, currentOnly);
    window->drawInBlack = owner.drawInBlack;
    ShowLevelWindow(*window, search);
    return true;
}

bool OpenIntersectionPlaneOf(TPlotRWin& owner, TLevelWin*& window, int item, bool search, bool optionB,
                             bool optionA) {
    if (item < 0 || item > owner.LastIndex()) return false;
    if (!MakeLevelWindow(owner, window, 164, true)) return false;
    // The section coordinate is the z code plus the item's Count34, and the level is 0. Only the
    // current level is drawn, and every curve found is let through.
    window->SetLevelData(item, kLevelZ + owner.Item(item).Count34, 0, optionA, optionB, search, true);
    ShowLevelWindow(*window, search);
    return true;
}

void DestroyLevelWindow(TLevelWin*& window) {
    if (!window) return;
    TLevelWin* w = window;
    // The caller's pointer is cleared before Destroy runs, so during destruction it already reads
    // null.
    window = nullptr;
    if (w->IsCreated()) w->Destroy();
    delete w;
}

void HideLevelWindow(TLevelWin* window) {
    if (!window || !window->IsCreated()) return;
    // The direction dialog is hidden with the window, so it is not left open on its own.
    if (window->cursorTools.DirectionDialog && window->cursorTools.DirectionDialog->IsCreated())
        window->cursorTools.DirectionDialog->HideAsClosed();
    window->HideAsClosed();
}

void PaintCursorOverlay(TPlotRWin& owner, TLevelWin* window, TOsbWing::TSurfacePass& pass) {
    if (!window || !window->CursorShown() || !window->CursorAllowed()) return;
    PlotItem& it = owner.Item(window->shown.ShownItem);
    // A flat item's box gets some height, so that the curve at the cursor's height lies in it.
    const Vec3 lo = it.BoxMin, hi = it.BoxMax;
    // A box that is flat in z gets -0.1..0.1, so that a cursor curve at any height near 0 lies
    // inside it. The real bounds are put back after drawing.
    if (it.BoxMax.z < kFlatBox) it.BoxMax.z = kFlatBoxMargin;
    if (it.BoxMin.z > -kFlatBox) it.BoxMin.z = -kFlatBoxMargin;
    const Vec3 sceneLo = owner.ViewBoxMin, sceneHi = owner.ViewBoxMax, sceneCentre = owner.ViewBoxCentre;
    owner.ComputeSceneBox();
    const Real tolerance = owner.trajectories.ClosedCurveToleranceWorld;
    // The closed-curve tolerance is set to half a pixel of the 3D view while the curve is traced
    // there, and restored afterwards.
    owner.trajectories.ClosedCurveToleranceWorld = kLevelClosedTolerance * owner.view.unitsPerPixelX;
    {
        Vec2 at;
        owner.ProjectForDrawing(window->cursorTools.Cursor, at, 0);
        TPoint pixel;
        const LineStyle style{window->elementColours.index[kCursorElement], 3, LineSolid};
        DrawingSurface& s = pass.Surface();
        s.Save();
        s.SelectPen(SurfacePen{owner.PaletteColour(style.ColourIndex), 3, LineSolid});
        if (owner.WorldToPixel(at, pixel)) s.Marker(at, pixel, kMarkerPlus, kCursorHalfSize, style);
        s.Restore();
    }
    window->DrawCursorCurve(owner, pass);
    owner.trajectories.ClosedCurveToleranceWorld = tolerance;
    it.BoxMin = lo;
    it.BoxMax = hi;
    // The scene box that ComputeSceneBox changed is restored, and its scale is recomputed from the
    // restored box.
    owner.ViewBoxMin = sceneLo;
    owner.ViewBoxMax = sceneHi;
    owner.ViewBoxCentre = sceneCentre;
    owner.ComputeViewBoxScale();
}

}  // namespace marlith
