// The mouse modes and option commands of plot-window layer 0, its printing, metafile and
// clipboard entry points, and the item search and web iteration that the tools use.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "document/plot0_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/dialog.h"
#include "resources/core/command_ids.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy and the scene.
constexpr int kDisplay = 0;
constexpr int kScene = 1;

// Strings of the input dialogs.
constexpr int kInputCaption = 5;
constexpr int kPositiveIntegerCaption = 128;
constexpr int kPointSizePrompt = 130;
constexpr int kSightCaption = 131;
constexpr int kSightPrompt = 132;
constexpr int kIntervalCaption = 133;
constexpr int kIntervalPrompt = 152;
constexpr int kInventorySizePrompt = 287;
constexpr int kLettersCaption = 334;
constexpr int kLettersPrompt = 335;
// Input sizes (characters + 1).
constexpr int kLettersInput = 51;
constexpr int kInventoryInput = 51;
constexpr int kPointSizeInput = 20;
constexpr int kIntervalInput = 30;
constexpr int kSightInput = 20;

// Messages.
constexpr int kErrNotUnderstood = 1;
constexpr int kErrInconsistent = 6;
constexpr int kErrPositive = 14;
constexpr int kErrOutOfRange = 17;

// The largest inventory index, and the largest 16-bit count.
constexpr int kMostItems = 32000;
// Bounds the point size and line-of-sight steps, which are stored as 16-bit values.
constexpr std::int32_t kLargestShort = 32767;
// The shortest stroboscope interval.
constexpr Real kShortestInterval = 1e-13L;
// Raster operations of solid shadings: copy, not-xor, xor.
constexpr std::int16_t kRasterCopy = 891;
// The valid modes are the three consecutive values 891, 892 and 893.
constexpr std::int16_t kRasterXor = 893;

}  // namespace

DEFINE_RESPONSE_TABLE(TPlot0Win, TPlotWin)
    EV_COMMAND_AND_ID(kModeFirst, CmMouseMode),
    EV_COMMAND_AND_ID(kModeBox, CmMouseMode),
    EV_COMMAND_AND_ID(kCmTrajectoryMouseMode, CmMouseMode),
    EV_COMMAND_AND_ID(kModeText, CmMouseMode),
    EV_COMMAND_AND_ID(kModePaste, CmMouseMode),
    EV_COMMAND_AND_ID(kModeCoordinates, CmMouseMode),
    EV_COMMAND_AND_ID(kModeSketch, CmMouseMode),
    EV_COMMAND_AND_ID(kModeCursor, CmMouseMode),
    EV_COMMAND_AND_ID(kModeLast, CmMouseMode),
    EV_COMMAND(kCmSimultaneous, CmSimultaneousLetters),
    EV_COMMAND(kCmInventorySize, CmInventorySize),
    EV_COMMAND(kCmFormulaHelp, CmFormulaHelp),
    EV_COMMAND(kCmStroboscope, CmStroboscope),
    EV_COMMAND(kCmStroboscopeInterval, CmStroboscopeInterval),
    EV_COMMAND(kCmPointSize, CmPointSize),
    EV_COMMAND(kCmLineOfSight, CmLineOfSight),
END_RESPONSE_TABLE;

// ---- mouse ----

void TPlot0Win::EvLButtonDown(unsigned keys, TPoint p) {
    // Left clicks: box mode drags a rubber-band box, both text modes and paste drag a label, and
    // coordinates mode shows the point; other modes ignore the click.
    switch (mouseMode) {
        case kModeBox: RubberBandBox(p); break;
        case kModeText:
        case kModePaste:
        case kMouseModeEvaluatedText: DragLabelAt(p); break;
        case kModeCoordinates: ShowCoordinatesAt(keys, p); break;
        default: break;
    }
}

void TPlot0Win::EvRButtonDown(unsigned keys, TPoint p) {
    switch (mouseMode) {
        // Box mode recentres on the click scaled by the right-click factor, while coordinates mode
        // passes 1 and so only moves the centre.
        case kModeBox: RecentreAtPixel(p, tools.RightClickFactor); break;
        case kModeText:
        case kMouseModeEvaluatedText: EditLabelAt(p); break;
        case kModePaste: PasteOrEditPicture(p); break;
        case kModeCoordinates: RecentreAtPixel(p, 1); break;
        default: break;
    }
}

void TPlotWin::RecentreAtPixel(TPoint p, Real factor) {
    viewState.ViewMoved = true;
    const Vec2 world = PixelToWorld(p);
    // The new half width is factor times the old: factor 0.5 and half width 4 give 2, centred on
    // the clicked world point.
    SetViewCentreWidth(world.x, world.y, factor * view.halfWidth);
}

// ---- menu checks ----

void TPlot0Win::UpdateMenuChecks(bool redrawMenuBar) {
    TMenu& menu = GetMenu();
    // Every id from kModeFirst to kModeLast is unchecked except the current mouse mode.
    for (int id = kModeFirst; id <= kModeLast; ++id) menu.CheckItem(id, id == mouseMode);
    menu.CheckItem(kCmStroboscope, trajectories.Stroboscope);
    menu.CheckItem(kCmCubicView, CubicView != 0);
    menu.CheckItem(kCmEvaluateParameters, windowOptions.EvaluateParameters);
    int together = 0;
    for (int letter = 1; letter < kAnimatedLetterCount; ++letter)
        together += animation.SimultaneousLetters[std::size_t(letter)] ? 1 : 0;
    // Checked only when two or more letters are marked to move together.
    menu.CheckItem(kCmSimultaneous, together > 1);
    TPlotWin::UpdateMenuChecks(redrawMenuBar);
}

// ---- option commands ----

void TPlot0Win::CmSimultaneousLetters() {
    // Prefilled with the marked letters, so A and C give "AC".
    std::string text;
    for (int letter = 1; letter < kAnimatedLetterCount; ++letter)
        if (animation.SimultaneousLetters[std::size_t(letter)]) text += char('@' + letter);
    if (InputText(this, kLettersCaption, kLettersPrompt, text, kLettersInput) != IDOK) return;
    // Uppercased so "ac" works; each letter found anywhere in the text is marked, the others are
    // cleared, and characters outside those letters are ignored.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (int letter = 1; letter < kAnimatedLetterCount; ++letter)
        animation.SimultaneousLetters[std::size_t(letter)] = text.find(char('@' + letter)) != std::string::npos;
    UpdateMenuChecks(false);
}

void TPlot0Win::CmInventorySize() {
    // Shows a count one above the highest index; the typed count is turned back into a highest
    // index, so "10" gives 9 and "0" gives -1, which is refused.
    std::string text = std::to_string(MaxIndex() + 1);
    if (InputText(this, kInputCaption, kInventorySizePrompt, text, kInventoryInput) != IDOK) return;
    const std::int64_t n = std::int64_t(LeadingInteger(text)) - 1;
    // Fewer places than items in use, or none at all, cannot be.
    if (n < LastIndex() || n < 0) {
        ShowError(this, kErrInconsistent);
        return;
    }
    if (n > kMostItems) {
        ShowError(this, kNoRoomMessage);
        return;
    }
    // The second argument tells ResizeInventory whether items exist; a failed resize shows the
    // same no-room message as a count over 32000.
    if (!ResizeInventory(int(n), LastIndex() >= 0)) ShowError(this, kNoRoomMessage);
}

void TPlot0Win::CmFormulaHelp() { ShowHelp(engine.ComplexWindow ? "KXCPARS" : "KXPARS", ""); }

void TPlot0Win::CmStroboscope() {
    trajectories.Stroboscope = !trajectories.Stroboscope;
    UpdateMenuChecks(false);
}

void TPlot0Win::CmStroboscopeInterval() {
    std::string text = FormatValue(trajectories.StroboscopeInterval);
    if (InputText(this, kIntervalCaption, kIntervalPrompt, text, kIntervalInput) != IDOK) return;
    Real v = 0;
    // Parse errors show TextToNumber's own code; zero, negatives and anything under 1e-13 are
    // refused as not positive.
    if (const int code = TextToNumber(text, v)) {
        ShowError(this, code);
        return;
    }
    if (v < kShortestInterval) {
        ShowError(this, kErrPositive);
        return;
    }
    trajectories.StroboscopeInterval = v;
}

bool TPlot0Win::AskPointSize() {
    std::string text = std::to_string(windowOptions.PointSize);
    if (InputText(this, kPositiveIntegerCaption, kPointSizePrompt, text, kPointSizeInput) != IDOK) return false;
    // Only the leading integer counts; anything below 1 is not understood.
    const std::int32_t v = LeadingInteger(text);
    if (v < 1) {
        ShowError(this, kErrNotUnderstood);
        return false;
    }
    // A 16-bit size: larger values are refused, not wrapped round.
    if (v > kLargestShort) {
        ShowError(this, kErrOutOfRange);
        return false;
    }
    windowOptions.PointSize = std::int16_t(v);
    return true;
}

void TPlot0Win::CmPointSize() {
    if (!AskPointSize()) return;
    // The scene layer is invalidated so points are redrawn at the new size; the window repaint is
    // asked for only once it exists.
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

void TPlot0Win::CmLineOfSight() {
    std::string text = std::to_string(viewSpin.SightSteps);
    if (InputText(this, kSightCaption, kSightPrompt, text, kSightInput) != IDOK) return;
    const std::int32_t n = LeadingInteger(text);
    if (n < 1) {
        ShowError(this, kErrPositive);
        return;
    }
    if (n > kLargestShort) {
        ShowError(this, kErrOutOfRange);
        return;
    }
    viewSpin.SightSteps = std::int16_t(n);
    // The step is the reciprocal of the count: 4 steps give 0.25.
    viewSpin.SightStep = Real(1) / n;
}

void TPlot0Win::ToggleBlackDrawing() {
    drawInBlack = !drawInBlack;
    UpdateMenuChecks(false);
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
}

void TPlot0Win::SetShadeRasterMode(std::int16_t mode) {
    // A mode outside 891..893 or equal to the current one changes nothing, not even the modified
    // flag.
    if (mode < kRasterCopy || mode > kRasterXor || mode == windowOptions.shadingOptions.ShadeRasterMode) return;
    windowOptions.shadingOptions.ShadeRasterMode = mode;
    UpdateMenuChecks(false);
    SetModified();
    // A redraw is needed only when solid shading is on and there are shades to repaint.
    if (windowOptions.shadingOptions.SolidShading && !doc.shades.empty()) {
        InvalidateLayer(kScene);
        if (IsCreated()) Invalidate(false);
    }
}

// ---- tools ----

int TPlot0Win::FindItemOfKinds(std::initializer_list<int> kinds) const {
    for (int n = 0; n <= LastIndex(); ++n) {
        const PlotItem& item = Item(n);
        // Items with a negative tool state are skipped; the first match in index order wins, and
        // -1 means none.
        if (item.ToolState < 0) continue;
        if (std::find(kinds.begin(), kinds.end(), int(item.Type)) != kinds.end()) return n;
    }
    return -1;
}

bool TPlot0Win::IterateWeb(std::vector<Real>& values, int n, LoopControl& loop, int& key) {
    // Cleared first, so on failure the caller sees only the values reached before it.
    values.clear();
    if (n < 0 || n > LastIndex()) return false;
    PlotItem& item = Item(n);
    ExprNode* step = item.Trees[1].get();
    if (!step) return false;
    // A SubKind naming a parameter starts from that parameter's value; otherwise the item's own
    // seed is used.
    Real x = item.SubKind > 0 && item.SubKind < ParamCount ? GetParam(item.SubKind) : item.WebSeed;
    values.push_back(x);
    const int steps = WebSteps(item);
    // Each step sets X to the last value, evaluates the item's second tree and appends the result,
    // so 3 steps give 4 values: x, f(x), f(f(x)), f(f(f(x))).
    for (int i = 0; i < steps; ++i) {
        // When Spend refuses, the stop key is reported.
        if (!loop.Spend()) {
            key = kStopKey;
            return false;
        }
        SetParam(ParamIndexX, x);
        if (!Evaluate(step)) return false;
        x = step->value.re;
        values.push_back(x);
        if (const int k = loop.Poll()) key = k;
        if (key == kStopKey) return false;
    }
    return true;
}

bool TPlot0Win::IterateWeb(std::vector<Real>& values, int n) {
    LoopControl loop = DrawingLoop();
    int key = 0;
    return IterateWeb(values, n, loop, key);
}

// ---- painting, printing, metafiles, the clipboard ----

void TPlot0Win::RefreshAfterResize(TDC& dc) {
    // Only a changed drawing area recomputes the view, rescales the frame labels from the old half
    // sizes to the new and rebuilds the scene bitmaps; the bitmap is copied to the DC in every
    // case.
    if (DrawingAreaChanged()) {
        const Vec2 old(view.halfWidth, view.halfHeight);
        RecomputeView();
        ViewHistory(0);
        RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), old);
        RebuildBitmaps(kScene, dc);
    }
    RefreshFromBitmap(dc);
    UpdateMenuChecks(false);
}

void TPlot0Win::RefreshOutsidePaint() {
    RefreshOnScratch([this](TDC& dc) { RefreshAfterResize(dc); });
}

void TPlot0Win::RecomputeDrawingArea() {
    TPlotWin::RecomputeDrawingArea();
    // The view is recomputed after the base area so it follows the new size.
    RecomputeView();
}

bool TPlot0Win::PrintPlot(TDC* printerDC) {
    if (!printerDC) return false;
    TDC& dc = *printerDC;
    UpdateScales();
    MeasurePrinterDC(dc);
    // Measuring the printer changes the device line width, so the screen value is kept and put
    // back after printing, as the fonts are.
    const std::int32_t screenLineWidth = deviceLineWidth;
    ScaleFontsForDC(true, verticalResolution);
    dc.SaveDC();
    // Drawing is clipped to the drawing area inside a saved DC state, which RestoreDC(-1) drops
    // again.
    dc.IntersectClipRect(DrawingArea());
    TSurfacePass(*this, dc).UpdateLineWidth(*this);
    int stopped = DrawScene(dc);
    // Overlays are printed only when the scene was not stopped, and success means neither pass
    // stopped.
    if (stopped == 0) stopped = DrawOverlays(dc);
    dc.RestoreDC(-1);
    ScaleFontsForDC(false, 0);
    deviceLineWidth = screenLineWidth;
    return stopped == 0;
}

void TPlot0Win::DrawToMetafile(TDC& dc) {
    // Scales the area by printScale with rounding: 400 pixels at scale 2.5 become 1000.
    const auto scale = [this](std::int32_t v) { return std::int32_t(std::lround(double(v * printScale))); };
    areaWidth = scale(areaWidth);
    areaHeight = scale(areaHeight);
    RecomputeLayout();
    const bool wasRecording = metafileDrawing;
    metafileDrawing = true;
    if (windowOptions.OpaqueBackground) PaintBackground(dc);
    if (DrawScene(dc) == 0) DrawOverlays(dc);
    metafileDrawing = wasRecording;
    RecomputeDrawingArea();
}

bool TPlot0Win::DrawPlotToBitmap(TDC* memoryDC) {
    if (!memoryDC) return false;
    // The display layer, when it exists, is copied at its own size to the DC's origin, then the
    // overlays are drawn over it; true is returned whenever a DC is given.
    if (const TMemoryBitmap* display = Layer(kDisplay))
        memoryDC->DrawBitmap(TRect(0, 0, display->Width(), display->Height()), *display,
                             TRect(0, 0, display->Width(), display->Height()));
    DrawOverlays(*memoryDC);
    return true;
}

}  // namespace marlith
