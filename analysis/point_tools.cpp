/*
 * Adds and inspects point items in a plot window through three modeless dialogs. The point-list
 * dialog hangs a list of parameter values on a curve through AddPointListEntry. The distance
 * dialog shows the distance between two point items, each evaluated by PointItemCoordinates. The
 * many-points dialog fills a template point item and creates points from the clipboard or from an
 * index range. CreatePointToolDialog builds a dialog by kind, and RefreshDistanceReadout
 * recomputes the distance only while the window's distance dialog is created, visible and not
 * flagged closed.
 */
#include "analysis/point_tools.h"

#include <limits>

#include "base/codepage.h"
#include "base/geometry.h"
#include "base/text_helpers.h"
#include "document/core/derived_items.h"
#include "document/core/item_options.h"
#include "document/derived_ops.h"
#include "document/point_items.h"
#include "formula/core/params.h"
#include "resources/core/resources.h"
#include "shell/font_win.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Messages.
constexpr int kInconsistentMessage = 6;
constexpr int kOutOfLimitsMessage = 17;
// Strings.
constexpr int kPointsString = 279;       // "puntos"
constexpr int kCartesianString = 283;    // "Cartesiana"
constexpr int kCylindricalString = 253;  // "cilíndrica"
constexpr int kSphericalString = 277;    // "esférica"
constexpr int kRhoString = 357;          // "rho"
constexpr int kThetaString = 358;        // "theta"
constexpr int kPhiString = 359;          // "phi"
// Texts read from the edits, and the point size of the point list.
constexpr std::size_t kValuesChars = 254;
constexpr int kPointSizeChars = 8;
constexpr int kLargestListPointSize = 100;
constexpr std::size_t kCoordinateLetterChars = 29;
// The index letter the many-points dialog starts with: N.
constexpr int kDefaultIndexLetter = 13;
constexpr int kLetterCount = 26;
// The colour window's change code for a colour that nothing shows yet.
constexpr int kNoColourChange = -1;

// Texts no longer than `limit` come back unchanged; longer ones are truncated to exactly `limit`
// characters.
std::string Cut(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// True when `v` fits a 16-bit field: -32768 and 32767 pass, 40000 fails.
bool FitsShort(int v) {
    return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

// ---------------------------------------------------------------- shared operations

int AddPointListEntry(TPlot1Win& w, int curve, const std::string& values, int pointSize) {
    // Returns -1 for a curve index outside 0..LastIndex or when no item can be appended, else the
    // new item's index. The new item's parent is the curve, its sub kind the curve's type, and its
    // parameter is x for an explicit graph and t otherwise.
    if (curve < 0 || curve > w.LastIndex()) return -1;
    DerivedBuilder builder = WindowDerivedBuilder(w);
    const int n = builder.Append(kItemPointList);
    if (n < 0) return -1;
    const int curveType = w.Item(curve).Type;
    PlotItem& it = w.Item(n);
    it.Derivation = kDerivedPointList;
    it.Parent = std::int16_t(curve);
    it.Parent2 = -1;
    it.SubKind = std::int16_t(curveType);
    // The colour is the window's current colour element, the same one TPtListDlg::CmColour lets
    // the user change.
    it.Pen.Colour = w.elementColours.index[kCurrentColourElement];
    it.Pen.Width = std::int16_t(pointSize);
    it.Count38 = std::int16_t(curveType == kItemExplicit ? ParamIndexX : ParamIndexT);
    it.Texts[3] = Cut(values, kItemTextLimit);
    it.Shown = 1;
    // The entry is refreshed before it is labelled, drawn and counted in the inventory, so those
    // steps see its computed state.
    builder.RefreshPointListEntry(n);
    w.MarkItemUsage(n);
    w.AddItemLabel();
    w.DrawNewItem(n);
    w.InventoryChanged(true);
    w.SetModified(true);
    // Focus returns to the window only once it exists.
    if (w.IsCreated()) w.SetFocus();
    return n;
}

// Returns false for an index out of range, a mark whose parameter text is not a number, a failed
// evaluation or a failed polar or spherical conversion. The engine's parameters are saved first
// and restored whatever happens, so the mark's parameter value never leaks out.
bool PointItemCoordinates(TPlotWin& w, int n, Vec3& out) {
    if (n < 0 || n > w.LastIndex()) return false;
    const PlotItem& it = w.Item(n);
    w.SaveParams();
    bool ok = true;
    if (it.Derivation == kDerivedMarkedPoint) {
        // The curve's trees at the parameter value of the mark.
        const bool graph = it.Parent >= 0 && it.Parent < n && w.Item(it.Parent).Type == kItemExplicit;
        Real v = 0;
        // If the text is not a number, `ok` goes false and the evaluation below is skipped, though
        // the parameter is still set before the restore.
        ok = w.engine.TextToNumber(it.Texts[3], v) == 0;
        w.SetParam(graph ? ParamIndexX : ParamIndexT, v);
    }
    Vec3 p;
    ok = ok && WindowDerivedBuilder(w).EvaluatePointItem(n, p);
    w.RestoreParams();
    if (!ok) return false;
    // In space, a polar (cylindrical) point converts only x and y, while a spherical point
    // converts all three coordinates. In the plane, marked points are never converted because
    // their coordinates come from the curve.
    if (w.viewState.Dimension == 3 && it.Type == kItemPoint3D) {
        if (it.Mode32 == kPointPolar) {
            Vec2 q(p.x, p.y);
            if (!PolarToCartesianBounded(q)) return false;
            p.x = q.x;
            p.y = q.y;
        } else if (it.Mode32 == kPointSpherical && !SphericalToCartesian(p)) {
            return false;
        }
    } else if (w.viewState.Dimension == 2 && TypedInPolarForm(it) && it.Derivation != kDerivedMarkedPoint) {
        Vec2 q(p.x, p.y);
        if (!PolarToCartesianInPlace(q)) return false;
        // A plane point's z is always 0, so distances between plane points stay in the plane.
        p = Vec3(q.x, q.y, 0);
    }
    out = p;
    return true;
}

// ---------------------------------------------------------------- TPtListDlg

DEFINE_RESPONSE_TABLE(TPtListDlg, TComboDlg)
    EV_COMMAND(kCmDrawPoints, CmDraw),
    EV_COMMAND(kCmPointsColour, CmColour),
END_RESPONSE_TABLE;

TPtListDlg::TPtListDlg(TPlot1Win& owner, const std::int16_t* kinds)
    : TComboDlg(&owner, "PTLIST", kinds), window_(owner) {
    listPolynomials = true;
    listDerived = true;
}

// The defaults are point size 2 and an empty value list; EntrySelected then sets the variable
// label.
void TPtListDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    LimitText(kPointListValuesEdit, int(kValuesChars));
    LimitText(kPointListSizeEdit, kPointSizeChars);
    SetItemText(kPointListSizeEdit, "2");
    SetItemText(kPointListValuesEdit, "");
    EntrySelected();
}

void TPtListDlg::EntrySelected() {
    // The label is "x =" for an explicit curve and "t =" for any other curve or when nothing is
    // selected.
    SetItemText(kPointListVariableLabel, ItemIndex() >= 0 && ItemType() == kItemExplicit ? "x =" : "t =");
}

void TPtListDlg::CmDraw() {
    if (!window_.HasInventoryRoom(true)) return;
    const std::string values = Cut(GetItemText(kPointListValuesEdit), kValuesChars);
    bool ok = false;
    const int size = GetItemInt(kPointListSizeEdit, &ok);
    // Sizes 0..100 are accepted: for example, 101 or a non-number gives message 17 and creates
    // nothing.
    if (!ok || size < 0 || size > kLargestListPointSize) {
        ShowError(this, kOutOfLimitsMessage);
        return;
    }
    // The list may have emptied since (its curves deleted).
    if (LastPosition() < 0 || ItemIndex() < 0 || ItemIndex() > window_.LastIndex()) return;
    AddPointListEntry(window_, ItemIndex(), values, size);
}

// The colour window edits the window's current colour element, which the next point list takes.
void TPtListDlg::CmColour() {
    auto& colours = window_.elementColours;
    window_.ShowColourWindow(kPointsString, window_.OwnColourTarget(&colours.index[kCurrentColourElement]),
                             colours.changeCode[kCurrentColourElement], std::string());
    window_.BringColourWindowToFront();
    usesColourWindow = true;
}

// ---------------------------------------------------------------- TDistDlg

DEFINE_RESPONSE_TABLE(TDistDlg, T2ComboDlg)
    EV_COMMAND(kCmDrawPoints, ShowDistance),
END_RESPONSE_TABLE;

// Both lists accept the same item kinds.
TDistDlg::TDistDlg(TPlot1Win& owner, const std::int16_t* kinds) : T2ComboDlg(&owner, "DIST", kinds, kinds) {
    listDerived = true;
}

// Shows "?" when either list is empty or either point cannot be evaluated; otherwise shows the
// distance formatted by the window.
void TDistDlg::ShowDistance() {
    TPlotWin& w = *Owner();
    Vec3 a, b;
    // Both lists hold a point (a list emptied by deletions keeps its last index).
    const bool listed = LastPosition() >= 0 && SecondList().lastPosition >= 0;
    const bool ok =
        listed && PointItemCoordinates(w, ItemIndex(), a) && PointItemCoordinates(w, SecondItemIndex(), b);
    SetItemText(kDistanceText, ok ? w.FormatValue(Vec3Distance(a, b)) : std::string("?"));
}

// ---------------------------------------------------------------- TManyPtDlg

DEFINE_RESPONSE_TABLE(TManyPtDlg, TDlg)
    EV_COMMAND(kCmDrawPoints, CmDraw),
    EV_COMMAND(kCmPointsColour, CmColour),
    EV_COMMAND(kManyCartesianRadio, CmCoordinates),
    EV_COMMAND(kManyPolarRadio, CmCoordinates),
    EV_COMMAND(kManySphericalRadio, CmCoordinates),
    EV_COMMAND(kManyIndexRadio, CmSource),
    EV_COMMAND(kManyPasteRadio, CmSource),
END_RESPONSE_TABLE;

TManyPtDlg::TManyPtDlg(TPlot1Win& owner) : TDlg(&owner, "MANYPTS"), window_(owner) {}

// The template owns its item data, which is freed together with the dialog.
TManyPtDlg::~TManyPtDlg() { FreePlotItem(template_); }

void TManyPtDlg::SetupWindow() {
    TDlg::SetupWindow();
    TPlot1Win& w = window_;
    const bool space = w.viewState.Dimension == 3;
    // The template point has the window's dimension and carries derivation kDerivedTableSteps.
    InitPlotItem(template_, space ? kItemPoint3D : kItemPoint2D, 0, kDerivedTableSteps);
    template_.Pen.Width = w.windowOptions.PointSize;
    SetItemInt(kManySizeEdit, w.windowOptions.PointSize);
    SetCheck(kManySolidRadio, 1);
    SetCheck(kManyCircleRadio, 0);
    SetCheck(kManyCartesianRadio, 1);
    SetCheck(kManyPolarRadio, 0);
    SetCheck(kManySphericalRadio, 0);
    SetCheck(kManyPasteRadio, 1);
    SetCheck(kManyIndexRadio, 0);
    SetItemText(kManyFirstCoordinateEdit, "2.54");
    SetItemText(kManyFirstCoordinateEdit + 1, "1.047");
    SetItemText(kManyFirstCoordinateEdit + 2, "0.785");
    SetItemText(kManyFromEdit, "1");
    SetItemText(kManyToEdit, "10");
    SetItemText(kManyLettersEdit, "");
    // A plane window hides the spherical radio and the third coordinate.
    if (!space)
        for (int id : {kManySphericalRadio, kManyFirstLabel + 2, kManyFirstCoordinateEdit + 2}) ShowItem(id, false);
    ClearList(kManyIndexLetterCombo);
    // The combo holds A..Z; index 13 selects N.
    for (int k = 0; k < kLetterCount; ++k) AddString(kManyIndexLetterCombo, std::string(1, char('A' + k)));
    SetSelIndex(kManyIndexLetterCombo, kDefaultIndexLetter);
    const std::string& sep = w.listSeparator;
    // In space the radios show system names; in the plane they show "(x<sep>y)" and "(r<sep>t)"
    // built with the window's list separator.
    SetItemText(kManyCartesianRadio, space ? res::LoadString(kCartesianString) : "(x" + sep + "y)");
    SetItemText(kManyPolarRadio, space ? res::LoadString(kCylindricalString) : "(r" + sep + "t)");
    SetItemText(kManySphericalRadio, res::LoadString(kSphericalString));
    ShowCoordinateLabels();
    SetCaption(res::LoadString(kPointsString) + " [" +
               NameAsWin1252(FileNamePart(w.DocumentName(), w.titleWithoutExtension)) + "]");
    EnableDraw();
}

// Spherical counts only in a space window, even if its radio is checked there; otherwise polar
// wins over Cartesian.
int TManyPtDlg::CoordinateSystem() const {
    if (GetCheck(kManySphericalRadio) == 1 && window_.viewState.Dimension == 3) return kPointSpherical;
    if (GetCheck(kManyPolarRadio) == 1) return kPointPolar;
    return kPointCartesian;
}

void TManyPtDlg::ShowCoordinateLabels() {
    std::string names[3] = {"x", "y", "z"};
    switch (CoordinateSystem()) {
        case kPointPolar: names[0] = "r", names[1] = res::LoadString(kThetaString); break;
        case kPointSpherical:
            names[0] = res::LoadString(kRhoString), names[1] = res::LoadString(kThetaString),
            names[2] = res::LoadString(kPhiString);
            break;
        default: break;
    }
    for (int k = 0; k < 3; ++k) SetItemText(kManyFirstLabel + k, names[k] + " =");
}

void TManyPtDlg::EnableDraw() {
    if (!IsCreated()) return;
    // Draw is enabled for the index source always, and for the paste source only while the
    // clipboard has text. Activation rechecks this because the clipboard may change while the
    // dialog is inactive.
    EnableItem(kCmDrawPoints, GetCheck(kManyPasteRadio) != 1 || ClipboardHasText(*this));
}

void TManyPtDlg::EvActivate(bool active) {
    TDlg::EvActivate(active);
    if (active) EnableDraw();
}

// Returns 0, 6 or 17 and leaves the template untouched on error. The order check comes first: with
// the index source, from 10 and to 1 gives 6 even if the size is bad. From and to must still parse
// and fit 16 bits when pasting.
int TManyPtDlg::ReadTemplate() {
    bool sizeOk = false, fromOk = false, toOk = false;
    const int size = GetItemInt(kManySizeEdit, &sizeOk);
    const int from = GetItemInt(kManyFromEdit, &fromOk);
    const int to = GetItemInt(kManyToEdit, &toOk);
    const bool paste = GetCheck(kManyPasteRadio) == 1;
    // Each value must fit the 16-bit field that keeps it.
    const bool outOfLimits = !sizeOk || size < 1 || !FitsShort(size) || !fromOk || !FitsShort(from) || !toOk ||
                             !FitsShort(to);
    if (!paste && fromOk && toOk && to < from) return kInconsistentMessage;
    if (outOfLimits) return kOutOfLimitsMessage;

    PlotItem& t = template_;
    t.Pen.LineType = std::int16_t(GetCheck(kManyCircleRadio) == 1 ? 1 : 0);
    t.Opt59 = GetCheck(kManyComponentsCheck) == 1 ? 1 : 0;
    std::string letters = Cut(GetItemText(kManyLettersEdit), kCoordinateLetterChars);
    t.SubKind = std::int16_t(TPlot0Win::EncodeCoordinateLetters(letters));
    t.Pen.Width = std::int16_t(size);
    t.Count36 = std::int16_t(from);
    t.Count38 = std::int16_t(to);
    // The family letter is 1-based: A gives 1 and the default N gives 14, and with no selection it
    // falls back to 1.
    t.FamilyLetter = std::int16_t(std::max(GetSelIndex(kManyIndexLetterCombo), 0) + 1);
    for (int k = 0; k < 3; ++k)
        t.Texts[std::size_t(k)] = Cut(GetItemText(kManyFirstCoordinateEdit + k), kValuesChars);
    t.Mode32 = std::int16_t(CoordinateSystem());
    if (window_.viewState.Dimension == 2) t.Opt58 = t.Mode32 > 0 ? 1 : 0;
    return 0;
}

// Only positive codes are shown; a zero or negative code from the adders shows nothing.
void TManyPtDlg::CmDraw() {
    int code = ReadTemplate();
    if (code == 0) {
        const ItemHooks hooks = WindowItemHooks(window_);
        code = GetCheck(kManyPasteRadio) == 1 ? AddPointsFromClipboard(window_, template_, hooks)
                                              : AddPointsForIndexRange(window_, template_, hooks);
    }
    if (code > 0) ShowError(this, code);
}

void TManyPtDlg::CmColour() {
    // The colour window writes straight into the template's pen colour, tied to the dialog's
    // lifetime, and no change code is shown.
    window_.ShowColourWindow(kPointsString, TColourTarget::Field(&template_.Pen.Colour, life_), kNoColourChange,
                             std::string());
    window_.BringColourWindowToFront();
    usesColourWindow_ = true;
}

// Cancel refreshes the colour window if this dialog used it, then hides the dialog instead of
// destroying it.
void TManyPtDlg::CmCancel() {
    if (usesColourWindow_) window_.RefreshColourWindow();
    HideAsClosed();
}

// ---------------------------------------------------------------- the factory

TDlg* CreatePointToolDialog(TPlot11Win& w, ToolDialogKind kind, const std::int16_t* kinds) {
    // Any other kind yields nullptr.
    switch (kind) {
        case ToolDialogKind::PointList: return new TPtListDlg(w, kinds);
        case ToolDialogKind::Distance: return new TDistDlg(w, kinds);
        case ToolDialogKind::ManyPoints: return new TManyPtDlg(w);
        default: return nullptr;
    }
}

void RefreshDistanceReadout(TPlot11Win& w) {
    // The cast is null when no distance dialog exists or the slot holds another dialog type.
    auto* d = dynamic_cast<TDistDlg*>(w.toolWindows.DistanceDialog);
    if (d && d->IsCreated() && d->IsVisible() && !d->IsClosedFlag()) d->ShowDistance();
}

}  // namespace marlith
