/*
 * Implements the graph window layer: view changes with an undo history, zoom and pan, pens, the
 * background axes and grid, and the export plumbing. All drawing goes through TSurfacePass. A pass
 * wraps either a device context or, while an export runs, the export's surface. exportPass_ links
 * export passes into a stack, so each pass made during an export draws into that export. The view
 * setters push the history, recompute the view and tick geometry, invalidate the canvas layer and
 * mark the document modified. Text measures made during export frames share one memory context
 * through TMeasuringScope.
 */
#include "canvas/osb_wing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "canvas/canvas_print.h"
#include "base/virtual_keys.h"
#include "platform/gdi/bitmap.h"
#include "platform/screen.h"
#include "shell/core/messages.h"
#include "base/text_helpers.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kCaptionInput = 5;        // "input"
constexpr int kPromptZoomFactor = 17;   // "factor de aumento"
constexpr int kPromptPanPercent = 18;   // "porcentaje de desplazamiento"
// The layer invalidated when only the axes change, as ToggleAxes and CmOpaque do.
constexpr int kAxesLayer = 1;

// The background drawing of a window: the rectangular grid and the plain x labels go through
// the window's virtual operations, so that a window can put its own in their place.
class TWindowRenderer : public AxesRenderer {
public:
    TWindowRenderer(TOsbWing& win, TOsbWing::TSurfacePass& pass)
        : AxesRenderer(pass.State(), pass.Surface(), win.firstLabelBox), win_(win), pass_(pass) {}
    // Sends the base hook to the window, so a derived window can draw its own grid; TOsbWing's
    // default calls BaseGridLines, which ends the round trip.
    void DrawGridLines(const LineStyle& grid, const LineStyle& thin) override {
        win_.DrawGridLines(pass_, *this, grid, thin);
    }
    void DrawTickLabel(Axis axis, Vec2 anchor, bool onFrame, bool first, TColor colour,
                       const TColor* background) override {
        // Only x labels are routed through the window; every other axis keeps the base drawing.
        if (axis == Axis::X)
            win_.DrawXTickLabel(*this, anchor, onFrame, first, colour, background);
        else
            AxesRenderer::DrawTickLabel(axis, anchor, onFrame, first, colour, background);
    }
    // Gives the window a path to the base drawing that does not call the overriding virtual again.
    void BaseGridLines(const LineStyle& grid, const LineStyle& thin) { AxesRenderer::DrawGridLines(grid, thin); }
    void BaseXTickLabel(Vec2 anchor, bool onFrame, bool first, TColor colour, const TColor* background) {
        AxesRenderer::DrawTickLabel(Axis::X, anchor, onFrame, first, colour, background);
    }

private:
    TOsbWing& win_;
    TOsbWing::TSurfacePass& pass_;
};

}  // namespace

DEFINE_RESPONSE_TABLE(TOsbWing, TOsbWin)
    EV_COMMAND(kCmZoomOut, CmZoomOut),
    EV_COMMAND(kCmZoomIn, CmZoomIn),
    EV_COMMAND(kCmZoomFactor, CmZoomFactor),
    EV_COMMAND(kCmPanLeft, CmPanLeft),
    EV_COMMAND(kCmPanRight, CmPanRight),
    EV_COMMAND(kCmPanUp, CmPanUp),
    EV_COMMAND(kCmPanDown, CmPanDown),
    EV_COMMAND_ENABLE(kCmPanLeft, CePanLeft),
    EV_COMMAND_ENABLE(kCmPanRight, CePanRight),
    EV_COMMAND_ENABLE(kCmPanUp, CePanUp),
    EV_COMMAND_ENABLE(kCmPanDown, CePanDown),
    EV_COMMAND(kCmPanPercentage, CmPanPercentage),
    EV_COMMAND(kCmPreviousView, CmPreviousView),
    EV_COMMAND(kCmToggleAxes, CmToggleAxes),
    EV_COMMAND(kCmAxisLabels, CmAxisLabels),
    EV_COMMAND(kCmOpaque, CmOpaque),
    EV_COMMAND(kCmExportPictex, CmExportPictex),
    EV_COMMAND_ENABLE(kCmExportPictex, CeExportPictex),
    EV_COMMAND(kCmExportEps, CmExportEps),
    EV_COMMAND_ENABLE(kCmExportEps, CeExportEps),
    EV_COMMAND(kCmExportSvg, CmExportSvg),
    EV_COMMAND_ENABLE(kCmExportSvg, CeExportSvg),
    EV_COMMAND(kCmExportBmp, CmExportBmp),
END_RESPONSE_TABLE;

TOsbWing::TOsbWing(TWindow* parent, const std::string& title) : TOsbWin(parent, title) {
    // The tick geometry is cached at construction, so the first draw has values to use.
    CacheTickGeometry();
}

TOsbWing::~TOsbWing() = default;

// ---------------------------------------------------------------------------------------------
// Overrides

void TOsbWing::Destroy() {
    // The history is emptied before the base tears the window down.
    ViewHistory(0);
    TOsbWin::Destroy();
}

void TOsbWing::UpdateMenuChecks(bool redrawMenuBar) {
    TMenu& menu = GetMenu();
    menu.CheckItem(kCmOpaque, render.opaque != 0);
    menu.CheckItem(kCmToggleAxes, axis.axes != 0);
    TOsbWin::UpdateMenuChecks(redrawMenuBar);
}

void TOsbWing::RecomputeLayout() {
    TOsbWin::RecomputeLayout();
    // Scales and the clip region depend on the area the base layout just set, so they come after
    // it.
    UpdateScales();
    MakeClipRegion();
}

long double TOsbWing::PrintWidthInches() {
    // An explicit print width wins; otherwise it is world width times the interval, e.g. halfWidth
    // 5 and interval −0.5 give 2 × 5 × 0.5 = 5 inches.
    if (printSpecs.width > 0) return printSpecs.width;
    return 2 * view.halfWidth * std::fabs(printSpecs.interval);
}

void TOsbWing::DrawBorder(TDC& dc) {
    if (!printSpecs.frame) return;
    // In a metafile one pixel is metafileScale device units, so the border offset grows with the
    // scale.
    const Real scale = metafileDrawing ? Real(metafileScale) : 1;
    const Real ux = view.unitsPerPixelX * scale, uy = view.unitsPerPixelY * scale;
    const ViewBox2D& c = view.corners;
    // Each corner is pushed one pixel outwards, so the frame lies just outside the plotted
    // corners.
    const Vec2 corners[4] = {{c.xLow - ux, c.yLow - uy},
                             {c.xHigh + ux, c.yLow - uy},
                             {c.xHigh + ux, c.yHigh + uy},
                             {c.xLow - ux, c.yHigh + uy}};
    const TRect area = DrawingArea();
    TSurfacePass pass(*this, dc);
    pass.Surface().Border(corners, area, BorderWidth());
}

// A null printer context gives false without printing.
bool TOsbWing::PrintPlot(TDC* printerDC) { return printerDC && PrintGraphPicture(*this, *printerDC); }

bool TOsbWing::EvKeyDown(const TKeyPress& key) {
    // Arrow keys and page keys work in every graph window; an accelerator of the window's own
    // table takes precedence.
    if (!key.control && !key.alt && FindAccelerator(key) == 0) {
        switch (key.virtualKey) {
        case VK_LEFT:
            return ProcessCommand(kCmPanLeft);
        case VK_RIGHT:
            return ProcessCommand(kCmPanRight);
        case VK_UP:
            return ProcessCommand(kCmPanUp);
        case VK_DOWN:
            return ProcessCommand(kCmPanDown);
        // Page Down (VK_NEXT) zooms out and Page Up (VK_PRIOR) zooms in.
        case VK_NEXT:
            return ProcessCommand(kCmZoomOut);
        case VK_PRIOR:
            return ProcessCommand(kCmZoomIn);
        default:
            break;
        }
    }
    return TOsbWin::EvKeyDown(key);
}

// ---------------------------------------------------------------------------------------------
// View

int TOsbWing::SelectAnimationParameters(const std::string&) { return 0; }

marlith::DrawingArea TOsbWing::Area() const {
    marlith::DrawingArea a;
    a.width = areaWidth;
    a.height = areaHeight;
    a.left = originX;
    a.top = originY;
    a.metafileScale = metafileScale;
    a.metafile = metafileDrawing;
    a.printing = printing;
    a.printScale = printScale;
    return a;
}

void TOsbWing::ViewHistory(int operation) {
    // Operation 1 pushes the current view, −1 restores and pops the top, and 0 clears; any other
    // value only refreshes the menu checks.
    if (operation == 1) {
        ViewRecord r;
        SaveView(r);
        history.Push(r);
    } else if (operation == -1) {
        // On an empty history, −1 does nothing but refresh the menu.
        if (!history.Empty()) {
            RestoreView(history.Top());
            ViewRecord dropped;
            history.Pop(dropped);
        }
    } else if (operation == 0) {
        history.Clear();
    }
    UpdateMenuChecks(false);
}

void TOsbWing::SaveView(ViewRecord& record) { record = marlith::SaveView(view, axis); }

void TOsbWing::RestoreView(const ViewRecord& record) { marlith::RestoreView(record, view, axis); }

void TOsbWing::RecomputeView() {
    // The area is measured first because the recompute reads it, and the tick cache reads the
    // recomputed view.
    MeasureDrawingArea();
    marlith::RecomputeView(view, Area());
    CacheTickGeometry();
}

void TOsbWing::SetView(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners) {
    view.viewMode = corners ? kViewCorners : kViewCentre;
    // In corners mode the centre and half extents are clamped before the corners are built; the
    // centre fields are not written in this branch.
    if (corners) {
        cx = ClampCentre(cx);
        cy = ClampCentre(cy);
        halfWidth = ClampHalfExtent(halfWidth, cx);
        halfHeight = ClampHalfExtent(halfHeight, cy);
        view.corners = {cx - halfWidth, cx + halfWidth, cy - halfHeight, cy + halfHeight};
        RecomputeView();
        return;
    }
    view.centreX = cx;
    view.centreY = cy;
    view.halfWidth = halfWidth;
    RecomputeView();
    // Centre mode takes only the width; the recompute derives halfHeight. If the asked height is
    // larger, the width is scaled up to cover it: asked 6 against derived 4 with halfWidth 5 gives
    // 7.5. The check against zero avoids a division by zero.
    if (halfHeight > view.halfHeight && view.halfHeight > 0) {
        view.halfWidth = halfHeight * view.halfWidth / view.halfHeight;
        RecomputeView();
    }
}

void TOsbWing::SceneChanged() {
    InvalidateLayer(kCanvasLayer);
    Invalidate(false);
}

void TOsbWing::SetViewCentreWidth(Real cx, Real cy, Real halfWidth) {
    // The old view is saved before any field changes.
    ViewHistory(1);
    view.centreX = cx;
    view.centreY = cy;
    view.halfWidth = halfWidth;
    view.viewMode = kViewCentre;
    view.aspect = 1;
    RecomputeView();
    SceneChanged();
    SetModified();
    // The hook runs last, after the redraw is queued and the document is marked.
    ViewCentreWidthChanged();
}

void TOsbWing::SetViewExtents(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners) {
    ViewHistory(1);
    SetView(cx, cy, halfWidth, halfHeight, corners);
    SceneChanged();
    SetModified();
    ViewExtentsChanged();
}

void TOsbWing::PreviousView() {
    if (history.Empty()) return;
    ViewHistory(-1);
    // After restoring, the view is recomputed, so the derived values and the tick cache match the
    // restored view.
    RecomputeView();
    SceneChanged();
}

void TOsbWing::ZoomByFactor(bool out) {
    // ZoomChange decides the mode; both branches push the history and redraw.
    const ViewChange c = ZoomChange(view, out);
    if (c.corners)
        SetViewExtents(c.centreX, c.centreY, c.halfWidth, c.halfHeight, true);
    else
        SetViewCentreWidth(c.centreX, c.centreY, c.halfWidth);
}

void TOsbWing::PanView(Real fx, Real fy) {
    const ViewChange c = PanChange(view, fx, fy);
    if (c.corners)
        SetViewExtents(c.centreX, c.centreY, c.halfWidth, c.halfHeight, true);
    else
        SetViewCentreWidth(c.centreX, c.centreY, c.halfWidth);
}

// In centre mode only halfExtents.x is used; the height follows from the area.
void TOsbWing::SetViewFromValues(Vec2 centre, Vec2 halfExtents, bool corners) {
    if (corners)
        SetViewExtents(centre.x, centre.y, halfExtents.x, halfExtents.y, true);
    else
        SetViewCentreWidth(centre.x, centre.y, halfExtents.x);
}

void TOsbWing::ToggleAxes() {
    ViewHistory(1);
    // The history is pushed first; SaveView stores the axis settings, so PreviousView can bring
    // the axes back.
    axis.axes = axis.axes ? 0 : 1;
    UpdateMenuChecks(false);
    // Only the axes layer is invalidated; the canvas layer is left as it is.
    InvalidateLayer(kAxesLayer);
    Invalidate(false);
}

Vec2 TOsbWing::PixelToWorld(TPoint p) { return {PixelToWorldX(p.x), PixelToWorldY(p.y)}; }

int TOsbWing::TextToNumber(const std::string& text, Real& out) { return DecimalTextToNumber(text, out); }

// ---------------------------------------------------------------------------------------------
// Mapping helpers on device types

TRect TOsbWing::WorldRectToPixels(const ViewBox2D& r) const { return marlith::WorldRectToPixels(view, Area(), r); }

ViewBox2D TOsbWing::PixelRectToWorld(const TRect& r) const {
    return marlith::PixelRectToWorld(view, Area(), r);
}

// ---------------------------------------------------------------------------------------------
// Primitives

PenContext TOsbWing::Pens() const {
    PenContext c;
    c.printing = printing;
    c.colourPrinter = printSpecs.colourPrinter;
    c.extraLineWidth = extraLineWidth;
    c.metafile = metafileDrawing;
    c.metafileScale = metafileScale;
    // The lambda captures this, so a PenContext must not outlive the window.
    c.contrastColour = [this](int index) { return ContrastColour(index).value; };
    return c;
}

TPen TOsbWing::CreateStylePen(std::uint32_t packed, int lineType) const {
    return marlith::CreateStylePen(Pens(), packed, lineType);
}

TPen TOsbWing::CreateColourPen(std::int16_t colourIndex, std::int16_t width, std::int16_t lineType) const {
    return marlith::CreateColourPen(Pens(), colourIndex, width, lineType);
}

TPen TOsbWing::CreateScaledPen(TColor colour, int width, TLineType type) const {
    return marlith::CreateScaledPen(Pens(), colour, width, type);
}

// ---------------------------------------------------------------------------------------------
// Drawing surfaces

namespace {

// The device width of `window`'s pen `logicalWidth` wide on `dc`. A window and the memory bitmaps
// made for it measure by the screen's width, as a bitmap compatible with the screen reports it; a
// printer page and a metafile by their own.
int DeviceLineWidthOn(const TOsbWing& window, TDC& dc, int logicalWidth) {
    const int horzRes = dc.IsPrinter() || dc.IsMetafile() ? dc.HorzRes() : ScreenSize().cx;
    return DeviceLineWidth(horzRes, logicalWidth, window.Area());
}

}  // namespace

TOsbWing::TSurfacePass::TSurfacePass(TOsbWing& window, TDC& dc)
    : window_(window), dc_(&dc), state_(window.State()), tools_(window.Tools()) {
    // During an export, the pass borrows the export's surface and builds no device surface.
    if (TSurfacePass* exporting = window.exportPass_) {
        surface_ = exporting->surface_;
        exporting_ = true;
    } else {
        // Otherwise the pass owns a device surface on dc, built from its own copies of the state
        // and tools.
        device_.emplace(dc, tools_, state_.view, state_.area);
        surface_ = &*device_;
    }
}

TOsbWing::TSurfacePass::TSurfacePass(TOsbWing& window, DrawingSurface& exportSurface)
    : window_(window), state_(window.State()), tools_(window.Tools()), surface_(&exportSurface), exporting_(true),
      outer_(window.exportPass_), opensExport_(true) {
    // Registers itself as the running export, with the previous one kept in outer_; passes must
    // end in reverse order of creation.
    window.exportPass_ = this;
}

// A nested pass prefers the running export, then a device surface on the outer pass's context, and
// when the outer pass has no context it shares the outer surface.
TOsbWing::TSurfacePass::TSurfacePass(TOsbWing& window, TSurfacePass& outer)
    : window_(window), dc_(outer.dc_), state_(window.State()), tools_(window.Tools()) {
    if (TSurfacePass* exporting = window.exportPass_) {
        surface_ = exporting->surface_;
        exporting_ = true;
    } else if (dc_) {
        device_.emplace(*dc_, tools_, state_.view, state_.area);
        surface_ = &*device_;
    } else {
        surface_ = outer.surface_;
        exporting_ = outer.exporting_;
    }
}

TOsbWing::TSurfacePass::~TSurfacePass() {
    // Only a pass that opened an export restores the previous one.
    if (opensExport_) window_.exportPass_ = outer_;
}

int TOsbWing::TSurfacePass::DeviceLineWidth(int logicalWidth) const {
    // When printing, logical widths are used unchanged.
    if (state_.area.printing) return logicalWidth;
    return DeviceLineWidth(window_, logicalWidth);
}

void TOsbWing::TSurfacePass::CopyDrawingTo(TMemoryBitmap& picture, int width, int height) {
    // An export's own pass has no context, so nothing is copied.
    if (!dc_) return;
    TDC pictureDc(picture);
    pictureDc.BitBlt(TRect(0, 0, width, height), *dc_, TPoint(0, 0));
}

// ---- what the 3D scene, the solution drawers and the shadings ask of the device ----

// An export's own pass has no device context: it answers as the scratch contexts of its
// frames do, and device settings have nothing to act on.
TColor TOsbWing::TSurfacePass::PixelAt(int x, int y) const {
    if (dc_) return dc_->GetPixel(x, y);
    // A 1 × 1 scratch bitmap answers in place of a device.
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    return dc.GetPixel(x, y);
}

int TOsbWing::TSurfacePass::DeviceLineWidth(const TOsbWing& window, int logicalWidth) const {
    if (dc_) return DeviceLineWidthOn(window, *dc_, logicalWidth);
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    return DeviceLineWidthOn(window, dc, logicalWidth);
}

void TOsbWing::TSurfacePass::UpdateLineWidth(TOsbWing& window) {
    window.deviceLineWidth = DeviceLineWidth(window, window.lineWidthSetting);
}

void TOsbWing::TSurfacePass::SetRasterOp(TRop rop) {
    if (dc_) dc_->SetRop(rop);
}

void TOsbWing::TSurfacePass::SetDeviceBackground(TColor colour) {
    if (dc_) dc_->SetBkColor(colour);
}

TDC& TOsbWing::TSurfacePass::FrameContext() { return frameDc_ ? *frameDc_ : *dc_; }

void TOsbWing::TSurfacePass::RebuildLayers(int topLayer) {
    if (dc_) window_.RebuildBitmaps(topLayer, *dc_);
}

void TOsbWing::TSurfacePass::ShowLayer(int layer) {
    if (dc_) window_.BlitLayer(layer, *dc_);
}

void TOsbWing::TSurfacePass::OutlineBox(const TRect& box, TColor colour, TRop rop) {
    if (!dc_) return;
    // SaveDC and RestoreDC(−1) bracket the call, so the pen, brush and raster operation are back
    // as they were afterwards; the null brush leaves the inside unfilled.
    dc_->SaveDC();
    dc_->SelectPen(TPen(colour, 1, TLineType::Solid));
    dc_->SelectBrush(TBrush::Null());
    dc_->SetRop(rop);
    dc_->Rectangle(box.left, box.top, box.right, box.bottom);
    dc_->RestoreDC(-1);
}

bool TOsbWing::TSurfacePass::DrawParallelogram(int x, int y, int ax, int ay, int bx, int by, TColor colour,
                                               TRop rop) {
    if (!dc_) return false;
    dc_->SaveDC();
    dc_->SelectPen(TPen(colour, 1, TLineType::Solid));
    dc_->SetRop(rop);
    dc_->MoveTo(x, y);
    dc_->LineTo(x + ax, y + ay);
    dc_->LineTo(x + ax + bx, y + ay + by);
    dc_->LineTo(x + bx, y + by);
    // The result is that of the closing LineTo.
    const bool drawn = dc_->LineTo(x, y);
    dc_->RestoreDC(-1);
    return drawn;
}

void TOsbWing::TSurfacePass::OverlayText(TPoint at, std::string_view text, const TFont& font, TColor colour,
                                         unsigned align) {
    if (!dc_) return;
    dc_->SaveDC();
    dc_->SelectFont(font);
    dc_->SetTextColor(colour);
    dc_->SetTextAlign(align);
    dc_->SetBkMode(TBkMode::Transparent);
    dc_->TextOut(at.x, at.y, text);
    dc_->RestoreDC(-1);
}

void TOsbWing::DrawMarker(TSurfacePass& outer, int x, int y, int shape, int halfSize) {
    // A nested pass is used, so during an export the marker goes into the export surface.
    TSurfacePass pass(*this, outer);
    AxesRenderer r(pass.State(), pass.Surface(), firstLabelBox);
    r.DrawMarker(x, y, shape, halfSize);
}

void TOsbWing::DrawMarkerAt(TSurfacePass& pass, Vec2 p, int shape, int halfSize) {
    TPoint px;
    WorldToPixel(p, px);
    DrawMarker(pass, px.x, px.y, shape, halfSize);
}

bool TOsbWing::DrawWorldSegment(TSurfacePass& pass, Vec2 a, Vec2 b, bool clip, const LineStyle& style) {
    // With clip false the segment is drawn as given; with clip true, a segment that
    // ClipSegmentToView rejects is not drawn and the call returns false.
    if (clip && !marlith::ClipSegmentToView(view, a, b)) return false;
    TPoint pa, pb;
    WorldToPixel(a, pa);
    WorldToPixel(b, pb);
    // The surface receives both the world and the pixel ends.
    pass.Surface().Segment(a, b, pa, pb, style);
    return true;
}

bool TOsbWing::LabelBox(TSurfacePass& outer, std::string& text, Vec2& anchor, int h, int v, TRect& box) {
    TSurfacePass pass(*this, outer);
    AxesRenderer r(pass.State(), pass.Surface(), firstLabelBox);
    return r.LabelBox(text, anchor, h, v, box);
}

bool TOsbWing::LabelBoxVisible(const TRect& box) {
    return marlith::LabelBoxVisible(view, Area(), box);
}

void TOsbWing::DrawLabel(TSurfacePass& pass, const std::string& text, TPoint at, TColor colour, int fontSlot,
                         const TColor* background) {
    DrawingSurface& s = pass.Surface();
    s.AlignTextTopLeft();
    s.SelectFont(fontSlot);
    s.SetTextColour(colour);
    // The background colour is set only when one is given, and opaque text follows the same test.
    if (background) s.SetTextBackground(*background);
    s.SetOpaqueText(background != nullptr);
    s.Text({text, PixelToWorld(at), at});
}

void TOsbWing::DrawArrowhead(TSurfacePass& outer, Vec2 left, Vec2 tip, Vec2 right, bool filled, LineStyle style) {
    TSurfacePass pass(*this, outer);
    AxesRenderer r(pass.State(), pass.Surface(), firstLabelBox);
    r.DrawArrowheadCorners(left, tip, right, filled, style);
}

// ---------------------------------------------------------------------------------------------
// Background layer

CanvasState TOsbWing::State() const {
    CanvasState st;
    st.view = view;
    st.area = Area();
    st.axis = axis;
    st.render = render;
    st.ticks = tickBounds;
    st.geom = tickGeometry;
    CanvasColours& c = st.colours;
    const int axisElement = 3, gridElement = 10;
    c.axisIndex = elementColours.index[axisElement];
    c.axisContrast = ContrastColour(c.axisIndex);
    c.gridIndex = elementColours.index[gridElement];
    c.gridColour = PaletteColour(c.gridIndex);
    c.paletteZero = TColor(palette.Entry(0));
    // Clamped into the element range, so a stored 99 uses the last element.
    const int bgElement = std::clamp<int>(render.labelBackground, 0, kElementColourCount - 1);
    c.labelBackground = ElementColour(bgElement);
    c.background = ElementColour(0);
    c.drawAllBlack = drawInBlack;
    c.colourPrinter = printSpecs.colourPrinter;
    return st;
}

CanvasTools TOsbWing::Tools() const {
    CanvasTools t;
    for (int i = 0; i < kCanvasFontSlots; ++i) t.fonts[std::size_t(i)] = SlotFont(i);
    // Text in a metafile is opaque only while drawingOption is zero.
    t.metafileOpaqueText = metafileDrawing && !drawingOption;
    return t;
}

void TOsbWing::DrawGridLines(TSurfacePass&, AxesRenderer& renderer, const LineStyle& grid, const LineStyle& thin) {
    // Called back from TWindowRenderer::DrawGridLines, which passes itself as the renderer, so the
    // downcast reaches the base drawing.
    static_cast<TWindowRenderer&>(renderer).BaseGridLines(grid, thin);
}

void TOsbWing::DrawXTickLabel(AxesRenderer& renderer, Vec2 anchor, bool onFrame, bool first, TColor colour,
                              const TColor* background) {
    static_cast<TWindowRenderer&>(renderer).BaseXTickLabel(anchor, onFrame, first, colour, background);
}

void TOsbWing::DrawAxesAndGrid(TSurfacePass& outer) {
    // With axes, grid points and grid flags all off, nothing is drawn and gridChanged is left as
    // it is.
    if (!axis.axes && !axis.gridPoints && axis.gridFlags == 0) return;
    // The tick spacing is refitted and recached before drawing, since the view may have moved
    // since the last draw.
    AdjustTickSpacing();
    CacheTickGeometry();
    TSurfacePass pass(*this, outer);
    DrawingSurface& s = pass.Surface();
    s.Save();
    TWindowRenderer r(*this, pass);
    r.DrawBackground(r.Pens());
    s.Restore();
    // Cleared only after a full draw.
    gridChanged = false;
}

void TOsbWing::DrawTickLabels(TSurfacePass& outer) {
    TSurfacePass pass(*this, outer);
    DrawingSurface& s = pass.Surface();
    s.Save();
    TWindowRenderer r(*this, pass);
    // Tick labels use a solid pen one wide in element colour 3.
    r.SetLabelPen({ElementColour(3), 1, LineSolid});
    r.DrawTickLabels();
    s.Restore();
}

void TOsbWing::DrawAxisLabels(TSurfacePass& outer) {
    TSurfacePass pass(*this, outer);
    DrawingSurface& s = pass.Surface();
    s.Save();
    TWindowRenderer r(*this, pass);
    r.DrawAxisLabels();
    s.Restore();
}

void TOsbWing::InvalidateGrid() {
    // Margins come first, then the tick geometry, which depends on them.
    ReserveLabelMargins();
    CacheTickGeometry();
    SetModified();
    gridChanged = true;
    InvalidateLayer(currentLayer);
    Invalidate(false);
}

// ---------------------------------------------------------------------------------------------
// Settings commands

void TOsbWing::CmZoomFactor() {
    const int d = numberFormat.decimals;
    // The field is d + 2 wide with d decimals.
    std::string text = FormatFixed(view.zoomFactor, d + 2, d);
    // Only a result of 1 goes on; any other result leaves the command without changes.
    if (InputText(this, kCaptionInput, kPromptZoomFactor, text, 80) != 1) return;
    Real f = 0;
    const int code = TextToNumber(text, f);
    if (code > 0)
        ShowError(this, code);
    else if (const int check = CheckZoomFactor(f); check != kCodeOk)
        ShowError(this, check);
    else
        view.zoomFactor = f;
    SetModified();
}

void TOsbWing::CmPanPercentage() {
    std::string text = FormatFixed(view.panFraction * 100, 4, 2);
    if (InputText(this, kCaptionInput, kPromptPanPercent, text, 80) != 1) return;
    Real p = 0;
    const int code = TextToNumber(text, p);
    // Entered as a percentage and stored as a fraction: 25 becomes 0.25.
    if (code > 0)
        ShowError(this, code);
    else if (const int check = CheckPanPercentage(p); check != kCodeOk)
        ShowError(this, check);
    else
        view.panFraction = p * 0.01L;
    SetModified();
}

void TOsbWing::CmAxisLabels() {
    std::string names[3] = {render.axisNames[0], render.axisNames[1], render.axisNames[2]};
    // The buffer is one character longer than the limit.
    TGenDlg dlg(this, "AXVBLS", int(kAxisNameLimit) + 1, &names[0], &names[1], &names[2]);
    if (dlg.Execute() != IDOK) return;
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // Overlong names are cut to the limit before they are compared.
        if (names[i].size() > kAxisNameLimit) names[i].resize(kAxisNameLimit);
        // Only names that differ after truncation count as a change.
        if (names[i] != render.axisNames[i]) {
            render.axisNames[i] = names[i];
            changed = true;
        }
    }
    if (changed) {
        // The names are drawn with the axes, into the scene unless they are opaque; the
        // document keeps them.
        gridChanged = true;
        SetModified();
        InvalidateLayer(currentLayer);
        Invalidate(false);
    }
}

void TOsbWing::CmOpaque() {
    // The canvas layer is always invalidated; the axes layer only while the axes are shown.
    render.opaque = render.opaque ? 0 : 1;
    InvalidateLayer(kCanvasLayer);
    if (axis.axes) InvalidateLayer(kAxesLayer);
    SetModified();
    UpdateMenuChecks(false);
    Invalidate(false);
}

// ---------------------------------------------------------------------------------------------
// Exports

bool TOsbWing::AskOverwrite(const std::string& path) { return ConfirmOverwrite(*this, path); }

bool TOsbWing::AskExportInt(int promptId, int& value, int lo, int hi) {
    std::int32_t v = value;
    // Only an in-range answer is accepted; otherwise value is left untouched and false returned.
    if (InputInt(this, kCaptionInput, promptId, lo, hi, v, false) != kInputInRange) return false;
    value = v;
    return true;
}

bool TOsbWing::AskExportText(int promptId, std::string& text, int maxChars) {
    return InputText(this, kCaptionInput, promptId, text, maxChars + 2) == IDOK;
}

void TOsbWing::ReportExportError(int code) { ShowError(this, code); }

void TOsbWing::ShowExportMessage(const std::string& text, const std::string& caption) {
    ShowMsgBox(this, caption, text, kMsgOk);
}

void TOsbWing::ShowExportStatus(int kind) { ShowStatusInTitle(*this, kind); }

void TOsbWing::RestoreExportTitle() { SetTitle(false, nullptr); }

ExportView TOsbWing::CurrentExportView() { return ExportViewOf(view, Area()); }

int TOsbWing::ExportDecimals() { return numberFormat.decimals; }

int TOsbWing::ExportDpi() { return ScreenPixelsPerInch(); }

std::string TOsbWing::ExportDocumentName() { return FileNamePart(DocumentName(), false); }

ExportFont TOsbWing::ExportFontOfSlot(int slot) {
    ExportFont f;
    // A slot out of range gives a default ExportFont.
    if (slot < 0 || slot >= kFontSlotCount) return f;
    const LogFont& lf = fonts.fonts[std::size_t(slot)];
    f.face = lf.Face();
    f.pointSize = fonts.points[std::size_t(slot)];
    f.weight = lf.weight;
    f.italic = lf.italic != 0;
    f.escapement = lf.escapement;
    return f;
}

namespace {

// A memory context for text measures. (A class of its own, not nested in the scope below: a
// nested class's member initialisers are not yet known where the enclosing class asks whether it
// can be default-constructed, and clang refuses the std::optional of it.)
struct TMeasureContext {
    TMemoryBitmap bitmap{1, 1};
    TDC dc{bitmap};
};

// While an export's frames run, its text measures share one memory context, made at the first of
// them: a context of its own for each measure costs more than the measure.
class TMeasuringScope {
public:
    // A thread-local stack: the constructor pushes this scope and the destructor restores the
    // outer one.
    TMeasuringScope() : outer_(current()) { current() = this; }
    ~TMeasuringScope() { current() = outer_; }
    TMeasuringScope(const TMeasuringScope&) = delete;
    TMeasuringScope& operator=(const TMeasuringScope&) = delete;

    // The context of the running scope (null outside one).
    static TDC* Context() {
        TMeasuringScope* const s = current();
        if (!s) return nullptr;
        // The context is made at the first measure, so a scope with no measures builds none.
        if (!s->context_) s->context_.emplace();
        return &s->context_->dc;
    }

private:
    static TMeasuringScope*& current() {
        static thread_local TMeasuringScope* c = nullptr;
        return c;
    }

    TMeasuringScope* outer_;
    std::optional<TMeasureContext> context_;
};

TSize ExtentIn(const TFont& font, const std::string& text) {
    // (outside an export's frames, a context of its own)
    std::optional<TMeasureContext> own;
    TDC* dc = TMeasuringScope::Context();
    // Outside a scope, each call builds and discards its own context.
    if (!dc) dc = &own.emplace().dc;
    dc->SelectFont(font);
    const TSize size = dc->GetTextExtent(text);
    return {size.cx, size.cy};
}

}  // namespace

TSize TOsbWing::ExportTextExtent(const std::string& text, int slot) {
    // The slot is clamped, so a slot out of range measures in the nearest valid font.
    return ExtentIn(SlotFont(std::clamp(slot, 0, kFontSlotCount - 1)), text);
}

TSize TOsbWing::ExportFontExtent(const std::string& text, const LogFont& font) {
    return ExtentIn(TFont(ToDeviceLogFont(font)), text);
}

bool TOsbWing::ExportFrames(ExportKind kind) {
    // The scope spans every frame. A pass opens only when the session has a surface, and it stays
    // registered as the export until the function returns.
    const TMeasuringScope measuring;
    std::optional<TSurfacePass> pass;
    if (DrawingSurface* surface = exportSession.Surface()) pass.emplace(*this, *surface);
    bool ok = true;
    switch (kind) {
    case ExportKind::Pictex: ok = ExportPictexFrames(); break;
    case ExportKind::Eps: ok = ExportEpsFrames(); break;
    case ExportKind::Svg: ok = ExportSvgFrames(); break;
    case ExportKind::Bmp: ok = ExportBmpFrames(); break;
    // Emf frames are not run here and report success.
    case ExportKind::Emf: break;  // the picture layer runs the metafile frames
    }
    return ok;
}

void TOsbWing::EvPaint() {
    // The export pass is hidden while painting, so a paint during an export draws on the screen;
    // it is put back afterwards.
    TSurfacePass* const exporting = std::exchange(exportPass_, nullptr);
    TOsbWin::EvPaint();
    exportPass_ = exporting;
}

bool TOsbWing::RunVectorFrames(const std::function<bool(TSurfacePass&)>& loop) {
    // The scratch bitmap is at least 1 × 1, even when the area is empty.
    TMemoryBitmap scratch(std::max(1, int(areaWidth)), std::max(1, int(areaHeight)));
    TDC frameDc(scratch);
    if (TSurfacePass* const pass = exportPass_) {
        // During an export the running pass is reused, with the scratch context swapped in as its
        // frame context and restored after the loop.
        TDC* const kept = std::exchange(pass->frameDc_, &frameDc);
        const bool ok = loop(*pass);
        pass->frameDc_ = kept;
        return ok;
    }
    // Without an export, the loop gets a plain pass on the scratch context.
    TSurfacePass pass(*this, frameDc);
    return loop(pass);
}

void TOsbWing::DrawVectorFrame(ExportKind kind, int frame) {
    const auto draw = [&](TSurfacePass& pass) {
        switch (kind) {
        case ExportKind::Pictex: DrawPictexFrame(pass, frame); break;
        case ExportKind::Eps: DrawEpsFrame(pass, frame); break;
        case ExportKind::Svg: DrawSvgFrame(pass, frame); break;
        default: break;
        }
        return true;
    };
    // A frame loop that called the session directly gets a frame context of its own.
    if (framePass_)
        draw(*framePass_);
    else
        RunVectorFrames(draw);
}

bool TOsbWing::WriteVectorFrame(ExportKind kind, TSurfacePass& pass, int frame) {
    // While the session writes the frame, DrawVectorFrame finds this pass through framePass_; the
    // previous value is restored afterwards, so nested writes unwind.
    TSurfacePass* const kept = std::exchange(framePass_, &pass);
    const bool ok = exportSession.WriteFrame(kind, frame);
    framePass_ = kept;
    return ok;
}

bool TOsbWing::WritePictexFrame(TSurfacePass& pass, int frame) {
    return WriteVectorFrame(ExportKind::Pictex, pass, frame);
}

bool TOsbWing::WriteEpsFrame(TSurfacePass& pass, int frame) { return WriteVectorFrame(ExportKind::Eps, pass, frame); }

bool TOsbWing::WriteSvgFrame(TSurfacePass& pass, int frame) { return WriteVectorFrame(ExportKind::Svg, pass, frame); }

bool TOsbWing::WriteBmpFrame(int frame) { return exportSession.WriteFrame(ExportKind::Bmp, frame); }

void TOsbWing::ExportComment(std::string_view text) {
    // Comments are cut to 500 characters and dropped when no export runs.
    if (exportPass_) exportPass_->Surface().Comment(text.substr(0, 500));
}

void TOsbWing::WriteExportBackground() {
    // Writes nothing unless an export pass is running.
    if (exportPass_)
        exportPass_->Surface().Background(printSpecs.frame, ElementColour(0), TColor(palette.Entry(0)));
}

}  // namespace marlith
