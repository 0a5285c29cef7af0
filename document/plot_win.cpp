#include "document/plot_win.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/virtual_keys.h"
#include "canvas/core/drawing_surface.h"
#include "formula/core/token_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "shell/messages.h"
#include "shell/protection.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy (scene and overlays) and the scene.
constexpr int kDisplayLayer = 0;
constexpr int kSceneLayer = 1;
// Strokes are hit within three pixels of a segment.
constexpr Real kSketchHitPixels = 3;
// The most points of one polyline of a stroke.
constexpr std::size_t kSketchPiecePoints = 2000;

const char* const kHelpPages2D[] = {"KX2FILEH", "KX2EQUAH", "KX2VIEWH", "KX2BTNSH", "KX2ONEH",
                                    "KX2TWOH",  "KXANIMH",  "KX2MISCH", "KX2LAGH",  "KX2MAPH"};
const char* const kHelpPages3D[] = {"KX3FILEH", "KX3EQUAH", "KX3VIEWH", "KX3BTNSH",
                                    "KX3ONEH",  "KX3TWOH",  "KXANIMH",  "KX3MISCH"};

}  // namespace

TPlotWin::TPlotWin(TWindow* parent, const std::string& title, bool complexWindow)
    : TFuncWin(parent, title, complexWindow) {
    // The pause per frame of the integer-step animation.
    animationDelay = 500;
    animation.SliderUnits.fill(100);
    animation.PageSteps.fill(10);
    integrals.IntegralResults.fill("0.0");
    compileOptions.UsageMap.assign(kUsageMapBytes, 0);
    ownInventory_ = std::make_unique<Inventory>(kInitialMaxIndex);
    inventory_ = ownInventory_.get();
    toolDialogs.DialogPositions.assign(kDialogPositionCount, TPoint(-1, -1));
    // 0 - |.|: the stepper of the trajectories hangs its argument under the absolute value.
    compileOptions.StopTemplate.reset(ExprBinary(OpSub, ExprNumber(0), ExprLeaf(KwAbs)));
    InitMapGridDefaults();
}

TPlotWin::~TPlotWin() = default;

void TPlotWin::SetupWindow() {
    TFuncWin::SetupWindow();
    programHelpName = "PROGHELP";
    helpNames.fill(std::string());
    if (viewState.Dimension == 2)
        std::copy(std::begin(kHelpPages2D), std::end(kHelpPages2D), helpNames.begin());
    else
        std::copy(std::begin(kHelpPages3D), std::end(kHelpPages3D), helpNames.begin());
    LabelFont = SlotFont(kItemLabelFontSlot);
    // The real-time parameter '@' keeps its seconds per frame in its imaginary part.
    engine.Params.values[0].im = 0.01L;
}

void TPlotWin::Destroy() {
    if (band_.active) EndBand(false);
    if (stroke_.active) EndStroke(stroke_.last);
    std::vector<TPoint>().swap(toolDialogs.DialogPositions);
    compileOptions.StopTemplate.reset();
    std::vector<std::uint8_t>().swap(compileOptions.UsageMap);
    integrals.IntegralResults.fill(std::string());
    // The user-function dialog is a child window: it goes with this one.
    LabelFont = TFont();
    TFuncWin::Destroy();
}

void TPlotWin::FontChanged(int slot) {
    switch (slot) {
        case 8:
            InvalidateLayer(kDisplayLayer);
            InvalidateLayer(kSceneLayer);
            Invalidate(false);
            break;
        case 1:
        case 5:
            InvalidateLayer(kSceneLayer);
            Invalidate(false);
            break;
        default: TFuncWin::FontChanged(slot);
    }
}

// ---- inventory ----

bool TPlotWin::ResizeInventory(int maxIndex, bool carryOver) {
    if (!OwnsInventory()) return false;
    return marlith::ResizeInventory(*inventory_, maxIndex, carryOver);
}

std::optional<std::uint32_t> TPlotWin::ItemLabelColour(int item) const {
    if (item < 0 || item > LastIndex()) return std::nullopt;
    return Items().ItemColours[std::size_t(item)];
}

void TPlotWin::UseInventoryOf(TPlotWin& owner) {
    if (&owner == this) return;
    inventory_ = owner.inventory_;
    ownInventory_.reset();
}

void TPlotWin::UseOwnInventory() {
    if (OwnsInventory()) return;
    ownInventory_ = std::make_unique<Inventory>(kInitialMaxIndex);
    inventory_ = ownInventory_.get();
}

bool TPlotWin::HasInventoryRoom(bool report) {
    if (inventory_->HasRoom()) return true;
    if (report) ShowError(DialogOwner(*this), kNoRoomMessage);
    return false;
}

// ---- the sketch ----

void TPlotWin::RefreshDisplay() {
    InvalidateLayer(kDisplayLayer);
    if (IsCreated()) Invalidate(false);
}

void TPlotWin::AddStrokePoint(TPoint p, bool end) {
    doc.sketch.push_back(SketchPointRecord(PixelToWorld(p), end));
    SketchPointAdded(doc.sketch.back());
    RefreshDisplay();
}

void TPlotWin::RecordSketchStroke(TPoint p) {
    if (stroke_.active) return;
    SetCapture();
    stroke_.active = true;
    stroke_.captured = HasCapture();
    stroke_.last = p;
    const std::uint32_t colour = drawInBlack ? 0u : ElementColour(kSketchColourElement).value;
    doc.sketch.push_back(SketchStartRecord(colour, newItems.SketchWidth, 0));
    SketchPointAdded(doc.sketch.back());
    AddStrokePoint(p, false);
}

void TPlotWin::EndStroke(TPoint p) {
    const bool captured = stroke_.captured;
    stroke_ = StrokeState{};
    AddStrokePoint(p, true);
    if (captured && HasCapture()) ReleaseCapture();
}

void TPlotWin::EvMouseMove(unsigned keys, TPoint p) {
    if (band_.active) {
        if (band_.captured && !HasCapture()) {  // the capture went elsewhere
            EndBand(false);
            return;
        }
        band_.corner = p;
        Invalidate(false);
        return;
    }
    if (!stroke_.active) {
        TFuncWin::EvMouseMove(keys, p);
        return;
    }
    if (stroke_.captured && !HasCapture()) {  // the capture went elsewhere
        EndStroke(stroke_.last);
        return;
    }
    stroke_.last = p;
    AddStrokePoint(p, false);
}

void TPlotWin::EvLButtonUp(unsigned keys, TPoint p) {
    if (band_.active) {
        band_.corner = p;
        EndBand(true);
        return;
    }
    if (!stroke_.active) {
        TFuncWin::EvLButtonUp(keys, p);
        return;
    }
    EndStroke(p);
}

bool TPlotWin::EvKeyDown(const TKeyPress& key) {
    // S typed while a document was read and taken by no poll (none ran then): it ends the
    // document's first drawing, as S taken by a poll of the reading does.
    if ((documentArriving_ || arrivalDrawingDue_) && key.virtualKey == 'S' && !key.control && !key.alt) {
        arrivalStopped_ = true;
        return true;
    }
    if (band_.active) {
        // While a zoom box is dragged the keyboard only abandons it.
        if (key.virtualKey == VK_ESCAPE) EndBand(false);
        return true;
    }
    if (!stroke_.active) return TFuncWin::EvKeyDown(key);
    // While a stroke is drawn the keyboard only ends it.
    if (key.virtualKey == VK_ESCAPE) EndStroke(stroke_.last);
    return true;
}

void TPlotWin::EvKillFocus() {
    if (band_.active) EndBand(false);
    if (stroke_.active) EndStroke(stroke_.last);
    TFuncWin::EvKillFocus();
}

void TPlotWin::EvActivate(bool active) {
    if (!active && band_.active) EndBand(false);
    if (!active && stroke_.active) EndStroke(stroke_.last);
    TFuncWin::EvActivate(active);
}

void TPlotWin::EraseSketchAt(TPoint p) {
    EraseSketchStroke(doc.sketch, PixelToWorld(p), kSketchHitPixels * view.unitsPerPixelX);
    RefreshDisplay();
    SketchErased();
}

void TPlotWin::DrawSketch(TSurfacePass& pass) {
    if (doc.sketch.empty()) return;
    DrawingSurface& s = pass.Surface();
    s.Comment("begin rough section");
    // Each unbroken piece of a stroke is a polyline in the stroke's pen, of at most
    // kSketchPiecePoints points (a longer piece goes on in the next from its last point).
    std::vector<Vec2> piece;
    std::vector<TPoint> pixels;
    RgbLineStyle pen;
    const auto drawPiece = [&] {
        if (piece.size() >= 2) s.Polyline(piece.data(), pixels.data(), int(piece.size()), pen);
        piece.clear();
        pixels.clear();
    };
    s.Save();
    for (const SketchRecord& r : doc.sketch) {
        if (r.Code == kSketchStart) {
            drawPiece();
            SetPenSpecRgb(pen, TColor(r.Colour), r.Width, r.LineType);
            const TPen device = CreateScaledPen(TColor(r.Colour), r.Width, DeviceLineType(r.LineType));
            s.SelectPen({device.Color(), device.Width(), r.LineType});
            continue;
        }
        TPoint px;
        if (r.Code != kSketchPoint || !WorldToPixel(r.Point, px)) {  // an end record, or off the area
            drawPiece();
            continue;
        }
        if (piece.size() == kSketchPiecePoints) {
            const Vec2 last = piece.back();
            const TPoint lastPixel = pixels.back();
            drawPiece();
            piece.push_back(last);
            pixels.push_back(lastPixel);
        }
        piece.push_back(r.Point);
        pixels.push_back(px);
    }
    drawPiece();
    s.Restore();
}

bool TPlotWin::ClearSketch() {
    if (stroke_.active) EndStroke(stroke_.last);
    const bool any = !doc.sketch.empty();
    doc.sketch.clear();
    return any;
}

void TPlotWin::EraseSketch() {
    ClearSketch();
    RefreshDisplay();
}

bool TPlotWin::WriteSketch() {
    ByteWriter* w = DocumentWriter();
    return w && WriteSketchSection(*w, doc.sketch);
}

bool TPlotWin::ReadSketch() {
    ByteReader* r = DocumentReader();
    return r && ReadSketchSection(*r, doc.sketch);
}

}  // namespace marlith
