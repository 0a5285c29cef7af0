/*
 * Implements the stereogram window owned by a 3D plot window, and the owner-side functions that
 * open, show and hide it. DrawScene lays out the stereogram from the owner's settings and the
 * boxes of flagged surfaces. For each flagged surface, DrawStereogramRows walks the rows and calls
 * back into RowShift for depth, DrawDot to plot, and a per-row poll that can stop on kStop.
 * One-pixel dots are queued per row and sent in one HatchDots call by FlushDots, so every row end
 * and pass end flushes.
 */
#include "plot3d/stereogram_window.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "document/core/projection.h"
#include "document/loop_environment.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "platform/caption_frame.h"
#include "plot3d/owned_window_place.h"
#include "plot3d/stereogram_dialog.h"
#include "resources/core/resources.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kTitleString = 265;     // "estereograma"
constexpr int kFinishedString = 270;  // "cumplido"
constexpr std::size_t kFileHelpSlot = 0;
constexpr int kSceneLayer = 1;
// Parameter index of the letter R, as its token's offset from OpLetterAt.
constexpr int kLetterR = OpLetterR - OpLetterAt;
// Each half of the view is 0.55 of the box's span, so a box 10 wide is shown 11 wide around its
// centre.
constexpr Real kViewMargin = 0.55L;
// Key code from PollKey that stops the drawing.
constexpr int kStop = 83;
// The height every plot window starts with: a repaint after it finds the drawing area changed.
constexpr std::int32_t kStartHeight = 11;

}  // namespace

DEFINE_RESPONSE_TABLE(TRDSWin, TPlotQWin)
    EV_COMMAND(kCmWindowHelp, CmWindowHelp),
END_RESPONSE_TABLE;

TRDSWin::TRDSWin(TPlotRWin& owner, const std::string& title, bool readSettings)
    : TPlotQWin(&owner, title), Owner(owner) {
    // The same flag both loads and saves the window's own rds.ini settings. The window shares the
    // owner's inventory and starts with an XY projection and no hidden parts.
    loadSettings = readSettings;
    saveSettings = readSettings;
    UseInventoryOf(owner);
    // The 3D window puts it away: a caption and a sizing border only.
    UseCaptionOnlyFrame(*this);
    AttachMenu("RDSMENU");
    SetAccelerators("RDSMENU");
    settingsFileName = "rds.ini";
    dialogNames.SettingsResource = "SETTRDS";
    windowKind.IsStereogramWindow = true;
    visibility.HiddenParts = 0;
    viewState.ProjectionMode = kProjectXY;
    SetDocumentName(title);
    // The 3D window deletes the window with itself; the window never asks to save.
    SetAutoDelete(false);
    PlaceOwnedWindow(*this, run.RandomNumber, owner, owner.RandomNumber);
}

TRDSWin::~TRDSWin() {
    // Destroys the window only if it was created.
    if (IsCreated()) Destroy();
}

void TRDSWin::SetupWindow() {
    TPlotQWin::SetupWindow();
    // The document is cleared before settings are unpacked. A mouse mode read outside
    // text..coordinates is reset to text.
    ClearDocument();
    UnpackSettings();
    if (mouseMode < kModeText || mouseMode > kModeCoordinates) mouseMode = kModeText;
    helpNames[kFileHelpSlot] = "KXGFILEH";
    PlaceWindow(placement.x, placement.y, placement.width, placement.height, false);
    RecomputeView();
    InvalidateLayer(kSceneLayer);
    UpdateMenuChecks(false);
    SetTitle(false);
}

bool TRDSWin::CloseWindow(int) {
    // Closing only hides the window. Returning false keeps it alive for the owner to show again.
    if (IsCreated()) HideAsClosed();
    return false;
}

void TRDSWin::SetTitle(bool, const char* suffix) {
    std::string title = DocumentName();
    if (suffix) title += suffix;
    SetCaption(title);
}

void TRDSWin::CmWindowHelp() { ShowHelp("KX3MISCH", res::LoadString(kTitleString)); }

// Only explicit and cylindrical surfaces whose stereogram flag is set qualify. Layout and
// DrawScene both use this test, so they cover the same items.
bool TRDSWin::FlaggedSurface(int n) const {
    const PlotItem& it = Owner.Item(n);
    return (it.Type == kItemExplicitSurface || it.Type == kItemCylindrical) && it.Stereogram != 0;
}

// The union box starts at the origin, not at the first box, so it always contains (0,0,0): a
// surface spanning 2..5 in x gives lo.x = 0 and hi.x = 5.
void TRDSWin::Layout() {
    const Plot3Settings& s3 = Owner.Settings3;
    StereogramSettings s;
    s.density = s3.stereogramDensity;
    s.strips = s3.stereogramStrips;
    s.dotSize = s3.stereogramDotSize;
    s.depth = s3.stereogramDepth;
    mouseMode = 0;
    Vec3 lo(0, 0, 0), hi(0, 0, 0);
    bool any = false;
    for (int n = 0; n <= Owner.LastIndex(); ++n) {
        if (!FlaggedSurface(n)) continue;
        const PlotItem& it = Owner.Item(n);
        lo = Vec3(std::min(lo.x, it.BoxMin.x), std::min(lo.y, it.BoxMin.y), std::min(lo.z, it.BoxMin.z));
        hi = Vec3(std::max(hi.x, it.BoxMax.x), std::max(hi.y, it.BoxMax.y), std::max(hi.z, it.BoxMax.z));
        any = true;
    }
    ViewBoxMin = lo;
    ViewBoxMax = hi;
    ViewBoxCentre = Vec3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    const Real halfWidth = kViewMargin * (hi.x - lo.x), halfHeight = kViewMargin * (hi.y - lo.y);
    // The view is set only on screen and when the box has a positive, finite width; otherwise the
    // previous view stays.
    if (!printing && halfWidth > 0 && std::isfinite(halfWidth) && std::isfinite(halfHeight))
        SetView(ViewBoxCentre.x, ViewBoxCentre.y, halfWidth, halfHeight, false);
    const marlith::DrawingArea area = Area();
    // any tells the layout whether any surface is flagged. DrawScene draws nothing when the layout
    // comes back empty.
    run.Layout_ = LayoutStereogram(s, area.width, area.height, lo, hi, any);
}

Real TRDSWin::DotShift(int n, Real x, Real y) {
    BeginRowShift(n, y);
    return RowShift(x);
}

void TRDSWin::BeginRowShift(int n, Real y) {
    const PlotItem& it = Owner.Item(n);
    ExprNode* tree = it.Trees[2].get();
    // The program is rebuilt only when the tree or the item changes, so the rows of one surface
    // reuse it.
    if (program_.Tree() != tree || programItem_ != n) {
        program_.Build(tree);
        programItem_ = n;
    }
    RowOfShifts& r = shiftRow_;
    r.y = y;
    r.defined = tree != nullptr;
    r.cylindrical = it.Type == kItemCylindrical;
    // min keeps zLow <= zHigh, which std::clamp in RowShift requires, even when the box's z values
    // are reversed.
    r.zLow = std::min(it.BoxMin.z, it.BoxMax.z);
    r.zHigh = it.BoxMax.z;
    // A flat program's runs write no letter but the one sampled: y is set once for the row.
    r.ySet = r.defined && !r.cylindrical && program_.IsFlat();
    if (r.ySet) engine.SetParam(ParamIndexY, y);
}

Real TRDSWin::RowShift(Real x) {
    const RowOfShifts& r = shiftRow_;
    // The surface is sampled at x plus half a strip.
    const Real xs = x + run.Layout_.halfStrip;
    Real z = 0;
    bool ok = r.defined;
    if (ok && r.cylindrical) {
        // Cylindrical surfaces are sampled in polar form: R is the distance of (xs, y) from the
        // origin, and the program runs over T at the angle AngleOf(xs, y).
        engine.SetParam(kLetterR, std::sqrt(xs * xs + r.y * r.y));
        ok = program_.RunAt(engine, ParamIndexT, AngleOf(xs, r.y), z);
    } else if (ok) {
        if (!r.ySet) engine.SetParam(ParamIndexY, r.y);
        ok = program_.RunAt(engine, ParamIndexX, xs, z);
    }
    // An undefined surface, a failed run or a non-finite result takes the layout box's top z. The
    // clamp then keeps z inside the surface's own z range.
    if (!ok || !std::isfinite(z)) z = run.Layout_.boxMax.z;
    z = std::clamp(z, r.zLow, r.zHigh);
    return StereogramNextX(run.Layout_, x, z);
}

bool TRDSWin::PlotDot(DrawingSurface& s, int row, Real x, TColor) {
    const int left = StereogramDotLeft(run.Layout_, x);
    // A negative column from the layout means the dot falls outside; nothing is drawn and false is
    // returned.
    if (left < 0) return false;
    DrawDot(s, row, left);
    return true;
}

// One-pixel dots are queued per row and the queue is flushed when the row changes. Larger dots are
// drawn at once as a d-by-d square polygon. Each call adds one to run.DotsDrawn.
void TRDSWin::DrawDot(DrawingSurface& s, int row, int left) {
    const int x0 = dotOriginX_ + left;
    const LineStyle style{colourIndex_, 1, LineSolid};
    if (dotSide_ == 1) {
        // A dot of one pixel (only on the screen: printed and exported dots are larger).
        if (row != dotRow_) {
            FlushDots(s);
            dotRow_ = row;
            // The row's world y is computed once when the row changes and reused for every dot on
            // it.
            dotWorldY_ = marlith::PixelToWorldY(view, dotArea_, row);
        }
        rowPoints_.emplace_back(marlith::PixelToWorldX(view, dotArea_, x0), dotWorldY_);
        rowPixels_.emplace_back(x0, row);
    } else {
        const int d = dotSide_;
        const TPoint pixels[4] = {TPoint(x0, row), TPoint(x0 + d, row), TPoint(x0 + d, row + d), TPoint(x0, row + d)};
        Vec2 points[4];
        for (int k = 0; k < 4; ++k)
            points[k] = Vec2(marlith::PixelToWorldX(view, dotArea_, pixels[k].x),
                             marlith::PixelToWorldY(view, dotArea_, pixels[k].y));
        s.Polygon(points, pixels, 4, style);
    }
    ++run.DotsDrawn;
}

void TRDSWin::FlushDots(DrawingSurface& s) {
    if (rowPixels_.empty()) return;
    s.HatchDots(rowPoints_.data(), rowPixels_.data(), int(rowPixels_.size()), 0, LineStyle{colourIndex_, 1, LineSolid});
    rowPoints_.clear();
    rowPixels_.clear();
}

// Sets colour, dot size and origin and saves the surface state. Callers pair it with FlushDots and
// s.Restore(), as DrawItemDots and DrawScene do.
void TRDSWin::BeginDots(DrawingSurface& s, std::int16_t colourIndex) {
    colourIndex_ = colourIndex;
    const marlith::DrawingArea area = Area();
    // Exports and printed pages get dots of at least two device pixels.
    const bool device = !printing && !area.metafile && !exportSession.Surface();
    // Example: dot size 1 stays 1 on screen and is queued as pixels; printed or exported it
    // becomes 2 and is drawn as polygons.
    dotSide_ = device ? run.Layout_.settings.dotSize : std::max(run.Layout_.settings.dotSize, 2);
    dotOriginX_ = area.left;
    dotArea_ = area;
    dotRow_ = -1;
    const TColor colour = PaletteColour(colourIndex);
    s.Save();
    // One-pixel dots use a pen. Larger polygons are filled by the brush with no outline.
    s.SelectPen(dotSide_ == 1 ? SurfacePen{colour, 1, LineSolid} : SurfacePen::None());
    s.SelectBrush(SurfaceBrush{colour, false});
}

int TRDSWin::DrawItemDots(DrawingSurface& s, int n) {
    const PlotItem& item = Owner.Item(n);
    // With drawInBlack, palette index 0 is used instead of the item's colour.
    BeginDots(s, drawInBlack ? std::int16_t(0) : EffectiveColourIndex(item.Pen.Colour));
    const std::string description = Owner.DescribeItem(n, 999);
    progressLast_ = -1;
    const Real top = view.corners.yHigh;
    const int topRow = WorldToPixelY(top);
    bool rowBegun = false;
    Real rowY = 0;
    const int key = DrawStereogramRows(
        run.Layout_, top, topRow,
        [&](Real x, Real y) {
            // BeginRowShift runs only when y changes, so its program check and parameter setting
            // happen once per row, not once per dot.
            if (!rowBegun || !(y == rowY)) {
                BeginRowShift(n, y);
                rowBegun = true;
                rowY = y;
            }
            return RowShift(x);
        },
        [&](int row, int left) { DrawDot(s, row, left); },
        [&] { return run.RandomNumber(); },
        [&](int r) {
            // Queued pixels are drawn at each row end. When printing, progress is reported as row
            // r+1 of rows+1; during an animation no key is polled.
            FlushDots(s);
            if (printing) ShowProgress(description, r + 1, run.Layout_.rows + 1);
            if (animation.Animating) return 0;
            return LoopEnvironment().PollKey(*this);
        },
        // S within a row, after any chain of dots.
        [&] { return !animation.Animating && LoopEnvironment().PollKey(*this) == kStop; });
    // A last flush draws any row left open by a stop, then the state saved by BeginDots is
    // restored.
    FlushDots(s);
    s.Restore();
    return key;
}

int TRDSWin::DrawScene(TDC& dc) {
    // The counters are reset and the layout is recomputed on every draw. An empty layout returns 0
    // before any surface pass is opened.
    run.DotsDrawn = 0;
    run.Stopped = false;
    Layout();
    if (run.Layout_.empty) return 0;
    if (IsCreated() && IsVisible() && !InLongLoop()) SetFocus();
    ShowStatusInTitle(*this, kStatusPressS);
    int key = 0;
    {
        // The pass is scoped so it ends before the stopped flag and title are updated.
        TSurfacePass pass(*this, dc);
        DrawingSurface& s = pass.Surface();
        for (int n = 0; n <= Owner.LastIndex(); ++n) {
            if (!FlaggedSurface(n)) continue;
            key = DrawItemDots(s, n);
            // Drawing stops after the first surface whose rows return kStop.
            if (key == kStop) break;
        }
        // The guide marks, one strip apart below the last row.
        BeginDots(s, 0);
        // The marks sit one pitch above the bottom of the drawing area, at the centre x plus and
        // minus half a strip.
        const int row = Area().top + Area().height - run.Layout_.pitch;
        for (const Real x : {run.Layout_.centre.x - run.Layout_.halfStrip, run.Layout_.centre.x + run.Layout_.halfStrip})
            PlotDot(s, row, x, PaletteColour(0));
        FlushDots(s);
        s.Restore();
    }
    run.Stopped = key == kStop;
    SetTitle(false);
    return key;
}

void TRDSWin::ShowProgress(const std::string& title, int i, int n) {
    if (n <= 0) return;
    // The floored percentage is shown only when it is at least 1 and differs from the rounded
    // percentage of the previous step. With n = 50, i = 1 gives 2% and i = 2 gives 4%. At i == n
    // the plain title comes back instead.
    const int q = int(std::floor(100.0L * i / n));
    const int previous = int(std::lround(100.0L * (i - 1) / n));
    if (q < 1 || q == previous) return;
    if (i < n)
        SetCaption(title + " " + std::to_string(q) + "% " + res::LoadString(kFinishedString));
    else
        SetTitle(false);
}

// ---- the 3D window's side ----

void OpenStereogramOf(TPlotRWin& owner, TRDSDlg*& dialog, TRDSWin*& window) {
    // Whichever of window and dialog is missing is created, the window first. If the window fails
    // to create, it is deleted, nulled and the function returns. When both exist, both are shown
    // again and their closed flags cleared.
    if (!dialog || !window) {
        if (!window) {
            // The window reads and saves its settings only when the owner loads settings and is
            // not using default values.
            const bool readSettings = owner.loadSettings && !owner.defaultValues;
            window = new TRDSWin(owner, res::LoadString(kTitleString), readSettings);
            if (!window->Create()) {
                delete window;
                window = nullptr;
                return;
            }
            window->programVersion = owner.programVersion;
        }
        if (!dialog) {
            dialog = new TRDSDlg(owner);
            dialog->CreateModeless();
        }
        window->Show(TShowCmd::Show);
    } else {
        window->Show(TShowCmd::Show);
        dialog->Show(TShowCmd::Show);
        window->ClearClosed();
        dialog->ClearClosedFlag();
        dialog->BringToTop();
    }
    dialog->Show(TShowCmd::Show);
    // The dialog stays in front of the window it draws, also when both were just made.
    dialog->BringToTop();
    // The owner's usage map is copied on every open, not only at creation.
    window->compileOptions.UsageMap = owner.compileOptions.UsageMap;
}

void ShowStereogramOf(TRDSWin* window) {
    if (!window || !window->IsCreated()) return;
    if (!window->IsVisible()) window->Show(TShowCmd::Show);
    window->ClearClosed();
    window->BringToTop();
    // Resetting the area height and invalidating the scene layer and the window force a full
    // layout and redraw at the next paint.
    window->areaHeight = kStartHeight;
    window->InvalidateLayer(kSceneLayer);
    window->Invalidate(false);
}

void HideStereogramOf(TRDSWin* window) {
    // A window that was never created, or a null pointer, is left alone.
    if (window && window->IsCreated()) window->HideAsClosed();
}

}  // namespace marlith
