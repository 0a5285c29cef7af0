// Polynomials through points: "P&olinómicas ..." makes an explicit curve y = p(x) through two to
// nine definition points, which the mouse places, drags and deletes while the window is in the
// polynomial editing mode (mouse mode 126, menu LAGMENU); "&Terminar" freezes its coefficients.

#include <algorithm>
#include <cmath>

#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "document/coordinate_dialog.h"
#include "document/entry_dialog.h"
#include "document/inventory_dialog.h"
#include "plot2d/plot_layers_2d.h"
#include "resources/core/resources.h"
#include "shell/messages.h"
#include "shell/text_win.h"

namespace marlith {

namespace {

// The scene layer of the window's bitmaps.
constexpr int kScene = 1;
// Message numbers for ShowError: no room for another definition point, a delete where no point
// lies, and a delete that would leave fewer than two points.
constexpr int kMsgNoRoom = 4;
constexpr int kMsgNothingThere = 10;
constexpr int kMsgNeedsTwo = 26;
constexpr int kEditPolynomialString = 203;  // "editar polinómica"
constexpr int kCoefficientsString = 206;    // "coefficients"
// A definition point is hit within this many pixels each way.
constexpr Real kHitPixels = 4;
// The new polynomial's points: at 0.7 of the half-width left and right of the centre, and 0.6 of
// the half-height below it.
constexpr Real kNewPointsSpread = 0.7L;
constexpr Real kNewPointsDrop = 0.6L;

// The definition points 0..d of a polynomial item as (x, y) pairs.
std::array<Vec2, kPolynomialPointLimit> PlanePoints(const PlotItem& it, int d) {
    // Entries past d stay zero. Points must already hold d + 1 entries, which FitPolynomialPoints
    // ensures by growing it before the call.
    std::array<Vec2, kPolynomialPointLimit> p{};
    for (int i = 0; i <= d; ++i) p[std::size_t(i)] = Vec2(it.Points[std::size_t(i)].x, it.Points[std::size_t(i)].y);
    return p;
}

// Order is clamped to 1..kPolynomialPointLimit - 1, so every polynomial is read as having two to
// kPolynomialPointLimit points; an Order of 0, for instance, counts as degree 1.
int Degree(const PlotItem& it) { return std::clamp<int>(it.Order, 1, kPolynomialPointLimit - 1); }

}  // namespace

// The coefficients live in the formula engine's ExtraReals, shared by the whole window, not in the
// item: they are whatever was last stored there, which a successful FitPolynomialPoints does.
PolynomialCoefficients TPlotCWin::PolynomialCoefficientsNow() const {
    PolynomialCoefficients c{};
    for (int k = 0; k < kPolynomialPointLimit; ++k) c[std::size_t(k)] = engine.ExtraReals[std::size_t(k)];
    return c;
}

std::int16_t TPlotCWin::FitPolynomialPoints(int n) {
    // An index out of range or an item of another kind gives kPolynomialNoFit without touching
    // anything; otherwise the solver's code is returned.
    if (n < 0 || n > LastIndex() || !IsPolynomialItem(n)) return kPolynomialNoFit;
    PlotItem& it = Item(n);
    // Grown to the full limit so that PlanePoints can read indices up to the degree and
    // EditDefinitionPoint can put a new point at index d + 1.
    if (it.Points.size() < std::size_t(kPolynomialPointLimit)) it.Points.resize(kPolynomialPointLimit);
    const int d = Degree(it);
    const auto points = PlanePoints(it, d);
    PolynomialCoefficients c = PolynomialCoefficientsNow();
    const std::int16_t code = SolvePolynomial(points.data(), d, c);
    // Only a zero code writes the new coefficients back, so a failed solve leaves the engine with
    // its previous ones.
    if (code == 0)
        for (int k = 0; k < kPolynomialPointLimit; ++k) engine.ExtraReals[std::size_t(k)] = c[std::size_t(k)];
    return code;
}

void TPlotCWin::RefitPolynomialAfterRead(int n) {
    PlotItem& it = Item(n);
    // Rebuilds every slot from Values, read as pairs: point k is (Values[2k], Values[2k + 1]). The
    // fit then fills ExtraReals before tree 1's extra variables are frozen.
    it.Points.resize(kPolynomialPointLimit);
    for (std::size_t k = 0; k < std::size_t(kPolynomialPointLimit); ++k)
        it.Points[k] = Vec3(it.Values[2 * k], it.Values[2 * k + 1], 0);
    FitPolynomialPoints(n);
    FreezeExtraVariables(it.Trees[1].get());
}

// ---- the editing mode ----

void TPlotCWin::CmNewPolynomial() {
    // Refused while another edit is under way. The new item spans the view's x range, which is
    // also written to Texts[6] as "low;high".
    if (!CheckNotEditing()) return;
    const ViewBox2D& v = view.corners;
    if (!AddItem(kItemPolynomial, v.xLow, v.xHigh)) return;  // message 4 without room
    const int n = LastIndex();
    PlotItem& it = Item(n);
    it.Shown = 1;
    it.Texts[6] = FormatValue(v.xLow) + ";" + FormatValue(v.xHigh);
    // PolynomialCounter numbers the polynomials; Count36 keeps the number, which CmShowPolynomial
    // puts in the name "lagrangeN.txt".
    ++polynomialEdit.PolynomialCounter;
    ++newItems.ColourCounter;
    it.Count36 = polynomialEdit.PolynomialCounter;
    // Degree 2 gives three starting points: with centre (0, 0), half-width 10 and half-height 5
    // they are (-7, 0), (0, -3) and (7, 0).
    it.Order = 2;
    it.Points.resize(kPolynomialPointLimit);
    const Real cx = view.centreX, cy = view.centreY, hw = view.halfWidth, hh = view.halfHeight;
    it.Points[0] = Vec3(cx - kNewPointsSpread * hw, cy, 0);
    it.Points[1] = Vec3(cx, cy - kNewPointsDrop * hh, 0);
    it.Points[2] = Vec3(cx + kNewPointsSpread * hw, cy, 0);
    // Mark size and whether points are shown come from the settings, which CmEndPolynomial writes
    // back from this item.
    it.FieldDensity = settings2D.polynomialMarkSize;
    it.Opt55 = settings2D.polynomialPointsShown ? 1 : 0;
    const std::string description = DescribeItem(n);
    it.Texts[2] = description.size() > 4 ? description.substr(4) : std::string();
    // The fit comes before compiling and drawing, so the engine's coefficient slots hold this
    // curve's values when it is first drawn.
    FitPolynomialPoints(n);
    SaveItemRange(n);
    CompileItem(n);
    AddItemLabel();
    if (toolWindows.InventoryDialog) toolWindows.InventoryDialog->editing = true;
    EnterPolynomialEdit(n);
    DrawNewItem(n);
    InventoryChanged(true);
    if (IsCreated()) SetFocus();
}

void TPlotCWin::EnterPolynomialEdit(int n) {
    // Reached from the inventory too, with the curve's template built afresh: it takes the points.
    FitPolynomialPoints(n);
    // Switches the mouse to definition points and the menu to LAGMENU; the document name saved
    // here is put back by CmEndPolynomial.
    mouseMode = kMouseModeDefinitionPoints;
    polynomialEdit.EditedPolynomial = std::int16_t(n);
    AttachMenu("LAGMENU");
    SetAccelerators("LAGMENU");
    polynomialEdit.SavedDocumentName = DocumentName();
    SetDocumentName(res::LoadString(kEditPolynomialString));
    SetTitle(false);
    UpdateMenuChecks(true);
    InvalidatePlot();
}

void TPlotCWin::CmEndPolynomial() {
    const int n = polynomialEdit.EditedPolynomial;
    if (n < 0 || n > LastIndex()) return;
    // A drag still in progress is ended first, releasing the mouse capture.
    EndDefinitionPointDrag();
    mouseMode = kMouseModeCoordinates;
    PlotItem& it = Item(n);
    settings2D.polynomialPointsShown = it.Opt55 != 0;
    settings2D.polynomialMarkSize = it.FieldDensity;
    // The coefficients are frozen into tree 1 before optimizing and building the derivative trees,
    // so both work on the curve with its coefficients fixed.
    FreezeExtraVariables(it.Trees[1].get());
    Optimize(it.Trees[1].get());
    Compiler().BuildDerivativeTrees(n);
    RecalcDerived(n);
    // -1 marks that no polynomial is being edited; the guards of the other commands test for it.
    polynomialEdit.EditedPolynomial = -1;
    if (toolWindows.InventoryDialog) toolWindows.InventoryDialog->editing = false;
    const char* menu = (windowKind.IsMappingWindow() || windowKind.IsLogAxesWindow) ? "DOM2MENU" : "PLOT2MENU";
    AttachMenu(menu);
    SetAccelerators(menu);
    MenuRestored();
    SetDocumentName(polynomialEdit.SavedDocumentName);
    // The plain menu comes without the recent files: the frame lists them again (a window without
    // a slot of the frame, as the dependent window, has none).
    ReportRecentFile("", true);
    SetTitle(false);
    UpdateMenuChecks(true);
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
    InventoryChanged(true);
    AfterKindRedraw(kItemPolynomial);
    if (IsCreated()) SetFocus();
}

void TPlotCWin::CmPolynomialCoordinates() {
    polynomialEdit.ShowCoordinates = !polynomialEdit.ShowCoordinates;
    UpdateMenuChecks(false);
}

void TPlotCWin::CmShowPolynomial() {
    const int n = polynomialEdit.EditedPolynomial;
    if (n < 0 || n > LastIndex()) return;
    const PlotItem& it = Item(n);
    const PolynomialCoefficients c = PolynomialCoefficientsNow();
    std::string text;
    // One line per coefficient from x^0 to x^degree, each as "x^k :  value" formatted by
    // FormatLongDouble with 17 and 15.
    for (int k = 0; k <= Degree(it); ++k)
        text += "x^" + std::to_string(k) + " :  " + FormatLongDouble(c[std::size_t(k)], 17, 15) + "\r\n";
    auto* window = dynamic_cast<TPreTextWin*>(TextWindow());
    if (!window) return;
    window->SetBufferText(text);
    window->SetDocumentName("lagrange" + std::to_string(it.Count36) + ".txt");
    if (CompanionServices().showCompanion)
        CompanionServices().showCompanion(*window);
    else
        window->Show(TShowCmd::Show);
    window->SetCaption(res::LoadString(kCoefficientsString) + " [" + DescribeItem(n) + "]");
}

void TPlotCWin::CmPolynomialAttributes() {
    const int n = polynomialEdit.EditedPolynomial;
    if (n < 0 || n > LastIndex()) return;
    EntryDialogRun run;
    run.item = n;
    run.dialogType = kItemPolynomial;
    run.markEditing = false;
    // Bit 1 of the dialog's flags recompiles the item's range texts. In every case the document is
    // marked modified and the scene layer redrawn.
    run.onOk = [this, n](std::int32_t flags) {
        if (flags & 1) CompileRangeTexts(n);
        SetModified();
        InvalidateLayer(kScene);
        if (IsCreated()) Invalidate(false);
        return true;
    };
    RunEntryDialog(*this, run);
}

// ---- the mouse in the editing mode ----

int TPlotCWin::FindDefinitionPoint(Vec2 world) {
    const int e = polynomialEdit.EditedPolynomial;
    if (e < 0 || e > LastIndex()) return -1;
    const PlotItem& it = Item(e);
    // The hit box is kHitPixels pixels each way, in world units per axis: with 0.01 units per
    // pixel a point is hit within 0.04. Where points overlap, the lowest index wins.
    const Real tx = kHitPixels * view.unitsPerPixelX, ty = kHitPixels * view.unitsPerPixelY;
    for (int i = 0; i <= Degree(it) && std::size_t(i) < it.Points.size(); ++i)
        if (std::fabs(world.x - it.Points[std::size_t(i)].x) < tx && std::fabs(world.y - it.Points[std::size_t(i)].y) < ty)
            return i;
    return -1;
}

void TPlotCWin::RefreshPolynomial() {
    // Called after every move or edit of a point, so the curve follows the points while dragging.
    FitPolynomialPoints(polynomialEdit.EditedPolynomial);
    RedrawSceneNow();
}

void TPlotCWin::DragDefinitionPoint(TPoint p) {
    // Only one drag at a time, and only when a definition point lies under p. Whether the capture
    // took is kept, so that only a drag holding it releases it.
    if (polynomialEdit.DraggedPoint >= 0) return;
    const int i = FindDefinitionPoint(PixelToWorld(p));
    if (i < 0) return;
    SetCapture();
    polynomialEdit.DraggedPoint = i;
    polynomialEdit.DragCaptured = HasCapture();
}

void TPlotCWin::MoveDraggedPoint(TPoint p, bool end) {
    const int e = polynomialEdit.EditedPolynomial;
    if (polynomialEdit.DraggedPoint < 0 || e < 0 || e > LastIndex()) {
        polynomialEdit.DraggedPoint = -1;
        return;
    }
    const Vec2 w = PixelToWorld(p);
    Item(e).Points[std::size_t(polynomialEdit.DraggedPoint)] = Vec3(w.x, w.y, 0);
    polynomialEdit.DragLast = p;
    RefreshPolynomial();
    if (end) EndDefinitionPointDrag();
}

void TPlotCWin::EndDefinitionPointDrag() {
    if (polynomialEdit.DraggedPoint < 0) return;
    polynomialEdit.DraggedPoint = -1;
    // The document is marked modified once per drag, at its end, not on every move.
    if (polynomialEdit.DragCaptured && HasCapture()) ReleaseCapture();
    polynomialEdit.DragCaptured = false;
    SetModified();
}

void TPlotCWin::EditDefinitionPoint(TPoint p) {
    const int e = polynomialEdit.EditedPolynomial;
    if (e < 0 || e > LastIndex()) return;
    PlotItem& it = Item(e);
    const Vec2 world = PixelToWorld(p);
    const int i = FindDefinitionPoint(world);
    const bool fresh = i < 0;
    int d = Degree(it);
    // Adding is refused once the degree reaches kPolynomialPointLimit - 1, that is, when every
    // slot holds a point.
    if (fresh && d >= kPolynomialPointLimit - 1) {
        ShowError(this, kMsgNoRoom);
        return;
    }
    enum { kOk, kCancel, kDelete } choice = kOk;
    Vec2 point = fresh ? world : Vec2(it.Points[std::size_t(i)].x, it.Points[std::size_t(i)].y);
    if (polynomialEdit.ShowCoordinates) {
        const int result = TEditCoorDlg(this, "LAGPT", &point, true, false).Execute();
        // The dialog's OK edits or adds, its delete button deletes, and any other result cancels.
        choice = result == IDOK ? kOk : result == kCoordinateDelete ? kDelete : kCancel;
    } else {
        // Without the dialog, a click on an empty place adds a point there and a click on a point
        // deletes it.
        choice = fresh ? kOk : kDelete;
    }
    if (choice == kCancel) return;
    if (choice == kDelete) {
        if (fresh) {
            ShowError(this, kMsgNothingThere);
            return;
        }
        if (d <= 1) {
            ShowError(this, kMsgNeedsTwo);
            return;
        }
        // Later points move down one place and a zero point refills the end, so Points keeps its
        // size. For example, deleting point 1 at degree 3 turns old points 2 and 3 into 1 and 2,
        // at degree 2.
        it.Points.erase(it.Points.begin() + i);
        it.Points.push_back(Vec3());
        it.Order = std::int16_t(--d);
    } else if (fresh) {
        // A new point goes to the slot after the last one, so its index is the new degree.
        it.Order = std::int16_t(++d);
        it.Points[std::size_t(d)] = Vec3(point.x, point.y, 0);
    } else {
        it.Points[std::size_t(i)] = Vec3(point.x, point.y, 0);
    }
    SetModified();
    RefreshPolynomial();
}

void TPlotCWin::DrawDefinitionPoints(TSurfacePass& pass, int n) {
    const PlotItem& it = Item(n);
    DrawingSurface& s = pass.Surface();
    if (s.TypesetsTexts()) return;  // PiCTeX takes no marks of definition points
    // The dot size comes from FieldDensity, at least 1, converted to a device line width. Points
    // the transform refuses, that map to no pixel or that lie outside the view get no mark.
    const int size = std::max<int>(1, it.FieldDensity);
    const int r = pass.DeviceLineWidth(size);
    const std::int16_t colour = drawInBlack ? std::int16_t(0) : EffectiveColourIndex(it.Pen.Colour);
    const TColor c = PaletteColour(colour);
    s.Save();
    s.SelectPen(SurfacePen{c, 1, LineSolid});
    s.SelectBrush(SurfaceBrush{c, false});
    const LineStyle style{colour, 1, LineSolid};
    for (int i = 0; i <= Degree(it) && std::size_t(i) < it.Points.size(); ++i) {
        Vec2 q(it.Points[std::size_t(i)].x, it.Points[std::size_t(i)].y);
        if (!TransformPoint(q)) continue;
        TPoint pixel;
        if (!WorldToPixel(q, pixel) || !IsInView(q)) continue;
        s.Dot(q, pixel, r, style);
    }
    s.Restore();
}

}  // namespace marlith
