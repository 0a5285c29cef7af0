#include "document/plot0_win.h"

#include "base/virtual_keys.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace marlith {

namespace {

// The font slot and display element of the coordinate read-out.
constexpr int kReadoutFontSlot = 8;
constexpr int kReadoutElement = 8;
// Key flags of a left click with Shift.
constexpr unsigned kShiftClick = MK_LBUTTON | MK_SHIFT;

// The height of the text "A" in a label font.
int LineHeight(const LogFont& font) {
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    dc.SelectFont(TFont(ToDeviceLogFont(font)));
    return dc.GetTextExtent("A").cy;
}

}  // namespace

TPlot0Win::TPlot0Win(TWindow* parent, const std::string& title, bool complexWindow)
    : TPlotWin(parent, title, complexWindow) {
    // The export dialogs offer a frame count and the letters of a series.
    exportSession.animationCapability = 1;
    exportSession.creatorText = "Osbrell 2D plotter";
    exportSession.svgTitleText = "Osbrell 2D plotter";
}

TPlot0Win::~TPlot0Win() = default;

// ---- display settings ----

void TPlot0Win::RepaintScene() {
    InvalidateLayer(1);
    if (IsCreated()) Invalidate(false);
}

// ---- item labels ----

void TPlot0Win::AddItemLabel() {
    const int n = LastIndex();
    if (n < 0) return;
    LogFont font = fonts.fonts[kItemLabelFontSlot];
    std::int32_t points = fonts.points[kItemLabelFontSlot];
    if (!equationLabels.empty()) {
        font = equationLabels.back().font;
        points = LabelPointSize(equationLabels.back());
    }
    const TPoint at = ItemLabelPosition(n, LineHeight(font), areaWidth, areaHeight);
    const std::int16_t colourIndex = Item(n).Pen.Colour;
    TextLabel label;
    InitLabel(label, TPoint(at.x + originX, at.y + originY), colourIndex, font, points);
    label.index = std::int16_t(n);
    label.noBox = 0;
    label.inUse = 0;
    label.anchor = kAnchorFrame;
    Items().ItemColours[std::size_t(n)] = PaletteColour(colourIndex).value;
    label.text = ItemLabelText(DescribeItem(n, kDescriptionLimit));
    LabelToRelative(label);
    equationLabels.push_back(std::move(label));
}

void TPlot0Win::RefreshItemLabel(int n) {
    if (n < 0 || n > LastIndex()) return;
    for (TextLabel& label : equationLabels)
        if (label.index >= n) {
            label.text = ItemLabelText(DescribeItem(n, kDescriptionLimit));
            return;
        }
}

bool TPlot0Win::DragLabelAt(TPoint p) {
    return MoveLabel(p, textLabels) || MoveLabel(p, evaluatedLabels) || MoveLabel(p, equationLabels) ||
           MovePicture(p);
}

void TPlot0Win::RescaleFrameLabels(Vec2 newHalf, Vec2 oldHalf) {
    TPlotWin::RescaleFrameLabels(newHalf, oldHalf);
    ScaleFrameLabels(evaluatedLabels, newHalf, oldHalf);
    ScaleFrameLabels(equationLabels, newHalf, oldHalf);
}

Vec2 TPlot0Win::GetAnchorPoint(int item) {
    if (item >= 0 && item <= LastIndex()) {
        const PlotItem& it = Item(item);
        if (it.Type == kItemPoint2D || it.Type == kItemPoint3D) return {it.RangeFrom.re, it.RangeFrom.im};
    }
    return {view.centreX, view.centreY};
}

bool TPlot0Win::IsAnchorShown(LabelAnchor anchor) {
    if (anchor < 0 || anchor > LastIndex()) return true;
    return Item(anchor).Shown != 0;
}

// ---- the coordinate read-out ----

void TPlot0Win::ShowCoordinatesAt(unsigned keyFlags, TPoint p) {
    if (readout_.active) return;
    Vec2 world = PixelToWorld(p);
    if (keyFlags == kShiftClick && view.logAxes == 0) {
        Complex polar;
        engine.ComplexToPolar(Complex(world.x, world.y), polar);
        world = Vec2(polar.re, polar.im);
    }
    FromLogCoordinates(world);
    SetCapture();
    readout_.active = true;
    readout_.captured = HasCapture();
    readout_.text = FormatNumberText(world.x, world.y, '(', ')');
    TSize extent;
    {
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        dc.SelectFont(SlotFont(kReadoutFontSlot));
        extent = dc.GetTextExtent(readout_.text);
    }
    readout_.place = ReadoutPlacement(TPoint(p.x - originX, p.y - originY), extent, areaWidth);
    Invalidate(false);
}

void TPlot0Win::EndReadout() {
    const bool captured = readout_.captured;
    readout_ = ReadoutState{};
    if (captured && HasCapture()) ReleaseCapture();
    if (IsCreated()) Invalidate(false);
}

void TPlot0Win::DrawReadout(TSurfacePass& pass) {
    if (!readout_.active) return;
    pass.OverlayText(TPoint(readout_.place.x + originX, readout_.place.y + originY), readout_.text,
                     SlotFont(kReadoutFontSlot), ElementColour(kReadoutElement), kTaLeft | kTaBottom);
}

// ---- overrides ----

void TPlot0Win::Paint(TDC& dc, bool erase, const TRect& rect) {
    if (printing) return;
    if (PutOffPaint() || DocumentArriving()) {
        // A paint let in by a key poll of a long drawing: the window shows what is drawn so far,
        // and is painted again when the drawing is done.
        ShowPictureSoFar(dc);
        return;
    }
    RefreshAfterResize(dc);
    // The layers are drawn from the main loop: the rest follows in the paint after them.
    if (PaintLeftStale()) return;
    // A frame series keeps its status in the title.
    if (!animation.Animating) SetTitle(false);
    if (windowOptions.InventoryRefreshPending) {
        // The mark stays set while the inventory is refreshed: it brings the dialog back.
        InventoryChanged(true);
        windowOptions.InventoryRefreshPending = false;
    }
    viewState.ViewMoved = false;
    {
        TSurfacePass pass(*this, dc);
        DrawReadout(pass);
    }
    TPlotWin::Paint(dc, erase, rect);  // last: a label's drag outline goes over everything
}

void TPlot0Win::EvMouseMove(unsigned keys, TPoint p) {
    if (!readout_.active) {
        TPlotWin::EvMouseMove(keys, p);
        return;
    }
    // While the read-out shows, the mouse only ends it.
    if (readout_.captured && !HasCapture()) EndReadout();
}

void TPlot0Win::EvLButtonUp(unsigned keys, TPoint p) {
    if (!readout_.active) {
        TPlotWin::EvLButtonUp(keys, p);
        return;
    }
    EndReadout();
}

bool TPlot0Win::EvKeyDown(const TKeyPress& key) {
    if (readout_.active && key.virtualKey == VK_ESCAPE) {
        EndReadout();
        return true;
    }
    return TPlotWin::EvKeyDown(key);
}

void TPlot0Win::EvKillFocus() {
    if (readout_.active) EndReadout();
    TPlotWin::EvKillFocus();
}

void TPlot0Win::EvActivate(bool active) {
    if (!active && readout_.active) EndReadout();
    TPlotWin::EvActivate(active);
}

void TPlot0Win::Destroy() {
    if (readout_.active) EndReadout();
    TPlotWin::Destroy();
}

}  // namespace marlith
