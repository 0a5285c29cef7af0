// The logarithmic-axes window: see log_win.h.

#include "plot2d/log_win.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas_dc.h"
#include "canvas/core/axes_renderer.h"
#include "canvas/core/drawing_surface.h"
#include "platform/gdi/bitmap.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/slots.h"

namespace marlith {

namespace {

using namespace logaxes;

constexpr int kFilterString = 290;
constexpr int kProgramVersionNumber = 55;
constexpr std::int16_t kScaleFlags = 7;
constexpr std::int16_t kGridFlags = 31;
constexpr int kTickLabelFont = 1;
constexpr std::int16_t kFirstLogMouseMode = 122;
constexpr std::int16_t kLastLogMouseMode = 125;
constexpr int kSceneLayer = 1;
constexpr int kBackgroundElement = 0;
// Palette entry 20, a mid grey.
constexpr std::int16_t kGridFallbackColour = 20;
constexpr int kGridElement = 10;

ViewBox2D ToViewBox(const Box& b) { return ViewBox2D(b.xLow, b.xHigh, b.yLow, b.yHigh); }
Box ToBox(const ViewBox2D& v) { return Box{v.xLow, v.xHigh, v.yLow, v.yHigh}; }

}  // namespace

// The mode is clamped to 1..3, so 0 becomes 1 and 7 becomes 3.
TLogWin::TLogWin(TWindow* parent, const std::string& fileName, int mode)
    : TPlotEWin(parent, fileName), mode_(std::clamp(mode, 1, 3)) {
    AttachMenu("LOGMENU");
    SetAccelerators("LOGMENU");
    settingsFileName = "kxlog.ini";
    programVersionText = "kxlog v." + std::to_string(kProgramVersionNumber);
    SetDocumentName(fileName);
    TOpenSaveData& data = FileData();
    data.filter = res::LoadString(kFilterString);
    data.defaultExt = "lkx";
    data.mustExist = true;
    dialogNames.SettingsResource = "SETTLOG";
    viewDialogForm = kViewFormCorners;
    windowKind.IsLogAxesWindow = true;
    pointTransform.UsesPointTransform = true;
    view.logAxes = mode_;
    view.gridRangeOn = 1;
    view.viewMode = kViewCorners;
    // mode_ % 3 turns modes 1, 2, 3 into axes modes 1, 2, 0.
    axis.axesMode = std::int16_t(mode_ % 3);
    axis.axes = 0;
    axis.scaleFlags = kScaleFlags;
    axis.gridFlags = kGridFlags;
    // An empty box sets the starting data rectangle, its limits in plot units and the point
    // transform's ranges.
    SetDataRectangle(Box{});
    KeepGridVisible();
}

Box TLogWin::DataRectangle() const { return ToBox(view.gridRange); }

void TLogWin::SyncValueRanges() {
    pointTransform.XValueRange = AxisValueRange{logViewLimits.xLow, logViewLimits.xHigh};
    pointTransform.YValueRange = AxisValueRange{logViewLimits.yLow, logViewLimits.yHigh};
}

// Only the palette indices are compared, not the colours they stand for.
void TLogWin::KeepGridVisible() {
    // The decade lines are the log window's grid: never in the background's own colour.
    if (elementColours.index[kGridElement] == elementColours.index[kBackgroundElement])
        elementColours.index[kGridElement] = kGridFallbackColour;
}

// The order matters: the limits come from the new rectangle through LimitsOfData for the window's
// mode, and the value ranges are then copied from those limits.
void TLogWin::SetDataRectangle(const Box& data) {
    view.gridRange = ToViewBox(data);
    logViewLimits = ToViewBox(LimitsOfData(mode_, data));
    SyncValueRanges();
}

void TLogWin::SetupWindow() {
    TPlotEWin::SetupWindow();
    // A nonzero result means no startup document was taken: a positive code is reported, and the
    // window starts from a cleared document and its settings.
    if (LoadStartupFile() != 0) {
        if (StartupFileCode() > 0) ShowError(this, StartupFileCode());
        ClearDocument();
        UnpackSettings();
        // The log window's own axes and grid, whatever the settings file holds.
        axis.axesMode = std::int16_t(mode_ % 3);
        axis.axes = 0;
        axis.scaleFlags = kScaleFlags;
        axis.gridFlags = kGridFlags;
        view.gridRangeOn = 1;
        SetDataRectangle(Box{});
        KeepGridVisible();
        // A mouse mode outside 122..125 falls back to 125.
        if (mouseMode < kFirstLogMouseMode || mouseMode > kLastLogMouseMode) mouseMode = kLastLogMouseMode;
        PlaceWindow(placement.x, placement.y, placement.width, placement.height, placement.maximised);
    }
    programHelpName = "KXLHELP";
    ReserveLabelMargins();
    UpdateMenuChecks(false);
    BringToTop();
}

void TLogWin::DocumentLoaded() {
    TPlotEWin::DocumentLoaded();
    // The document keeps the limits in plot units as the user sees them.
    Box data;
    // DataOfLimits turns the loaded limits back into a data rectangle; when it fails, the window
    // falls back to the empty-box default.
    if (DataOfLimits(mode_, ToBox(logViewLimits), data))
        SetDataRectangle(data);
    else
        SetDataRectangle(Box{});
    view.gridRangeOn = 1;
    ReserveLabelMargins();
}

// The four end tick labels are measured in the tick-label font on a 1 by 1 scratch bitmap, so
// nothing reaches the screen; ViewWithMargins grows the data box by those pixel sizes for the
// drawing area, and the result becomes the view corners.
void TLogWin::ReserveLabelMargins() {
    SyncValueRanges();
    // Measured first, since ViewWithMargins below reads areaWidth and areaHeight.
    MeasureDrawingArea();
    const Box data = DataRectangle();
    LabelSizes sizes;
    {
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        TSurfacePass pass(*this, dc);
        DrawingSurface& s = pass.Surface();
        s.Save();
        s.SelectFont(kTickLabelFont);
        TRect box{};
        AxesRenderer r(pass.State(), s, box);
        const TSize yb = s.TextExtent(r.FormatTickLabel(Axis::Y, data.yLow));
        const TSize yt = s.TextExtent(r.FormatTickLabel(Axis::Y, data.yHigh));
        const TSize xl = s.TextExtent(r.FormatTickLabel(Axis::X, data.xLow));
        const TSize xr = s.TextExtent(r.FormatTickLabel(Axis::X, data.xHigh));
        s.Restore();
        // The bottom y label's height stands for all labels; the widths are kept per label.
        sizes.height = yb.cy;
        sizes.yBottom = yb.cx;
        sizes.yTop = yt.cx;
        sizes.xLeft = xl.cx;
        sizes.xRight = xr.cx;
    }
    const Box v = ViewWithMargins(data, sizes, areaWidth, areaHeight);
    view.viewMode = kViewCorners;
    view.corners = ToViewBox(v);
    TPlotEWin::RecomputeView();
    render.xLabelGap = Real(sizes.height) * 0.5L;
    InvalidateLayer(kSceneLayer);
    // The layer is always marked stale; the window is repainted only once it exists.
    if (IsCreated()) Invalidate(false);
}

void TLogWin::RefreshAfterResize(TDC& dc) {
    const TRect r = GetClientRect();
    // Each side is at least 1, so an empty client area counts as 1 by 1.
    const std::int32_t w = std::max(1, r.Width()), h = std::max(1, r.Height());
    if (w != areaWidth || h != areaHeight) {
        // The half sizes before the change, so the frame labels can be rescaled from the old view
        // to the new one.
        const Vec2 old(view.halfWidth, view.halfHeight);
        ReserveLabelMargins();
        RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), old);
        forceRedraw = true;  // the scene is rebuilt below for the new area
    }
    TPlotEWin::RefreshAfterResize(dc);
}

int TLogWin::AdjustTickSpacing() {
    // The base spacing runs first and is then replaced on each logarithmic axis.
    const int code = TPlotEWin::AdjustTickSpacing();
    // A logarithmic axis has its ticks and labels at the powers of ten.
    const ViewBox2D& c = view.corners;
    if (LogX(mode_)) {
        axis.tickIntervalX = 1;
        render.tickOriginX = 0;
        // Ticks fall on the integers inside the corners, one world unit apart, so one per decade:
        // corners from -0.3 to 2.7 give ticks 0, 1, 2, the values 1, 10, 100.
        tickBounds.firstX = std::int32_t(std::ceil(c.xLow));
        tickBounds.lastX = std::int32_t(std::floor(c.xHigh));
    }
    if (LogY(mode_)) {
        axis.tickIntervalY = 1;
        render.tickOriginY = 0;
        tickBounds.firstY = std::int32_t(std::ceil(c.yLow));
        tickBounds.lastY = std::int32_t(std::floor(c.yHigh));
    }
    return code;
}

void TLogWin::FontChanged(int slot) {
    // A new tick-label font invalidates the grid before the base handler runs.
    if (slot == kTickLabelFont) InvalidateGrid();
    TPlotEWin::FontChanged(slot);
}

std::vector<GridLine> TLogWin::GridLineList() const {
    // The tick settings left by AdjustTickSpacing are passed to GridLines with the mode and the
    // data rectangle.
    LinearTicks x{render.tickOriginX, axis.tickIntervalX, tickBounds.firstX, tickBounds.lastX};
    LinearTicks y{render.tickOriginY, axis.tickIntervalY, tickBounds.firstY, tickBounds.lastY};
    return GridLines(mode_, DataRectangle(), x, y);
}

void TLogWin::DrawGridLines(TSurfacePass&, AxesRenderer& renderer, const LineStyle& grid, const LineStyle&) {
    // Nothing is drawn unless the rectangular grid flag is set; the grid pen is selected only
    // between Save and Restore.
    if (!(axis.gridFlags & kGridRectangular)) return;
    DrawingSurface& s = renderer.Surface();
    s.Save();
    s.SelectPen(renderer.Pens().gridPen);
    for (const GridLine& l : GridLineList()) renderer.DrawWorldSegment(l.a, l.b, false, grid);
    s.Restore();
}

void TLogWin::SaveView(ViewRecord& record) {
    TPlotEWin::SaveView(record);
    // hasLogView marks the record as carrying the data rectangle and the limits in plot units.
    record.hasLogView = true;
    record.dataRectangle = view.gridRange;
    record.logLimits = logViewLimits;
}

void TLogWin::RestoreView(const ViewRecord& record) {
    TPlotEWin::RestoreView(record);
    // A record without them restores only the base view.
    if (!record.hasLogView) return;
    view.gridRange = record.dataRectangle;
    logViewLimits = record.logLimits;
    SyncValueRanges();
    ReserveLabelMargins();
}

void RegisterLogWindows() {
    WindowMakers().logAxes = [](const std::string& name, int mode) -> TOsbWin* {
        return new TLogWin(nullptr, name, mode);
    };
}

}  // namespace marlith
