/*
 * Runs the item entry dialog on a copy of one inventory item. SetupWindow loads the copy, lends
 * four of the window's palette elements to the item's colours, fills the controls and records
 * which are active. The check commands keep the lock and periodic boxes exclusive and swap the
 * range texts. CanClose reads everything back in fixed steps, reports what changed through the
 * flags and stores the copy, and Destroy returns the lent elements. RunEntryDialog wraps one run:
 * it undoes an added item on cancel when asked, and lends the kept trees to the OK handler.
 */
#include "document/entry_dialog.h"

#include "document/core/entry_fields.h"
#include "document/plot1_win.h"
#include "document/plot_win.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "resources/core/string_ids.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Palette elements the colour buttons edit.
constexpr int kElementColour2 = 6;
constexpr int kElementColour3 = 7;
constexpr int kElementPen = 8;
constexpr int kElementField = 9;

// Only these kinds keep a field colour, stored in SubKind.
bool HasFieldColour(int type) { return type == 210 || type == 211 || type == 310; }

}  // namespace

DEFINE_RESPONSE_TABLE(TEditExmpDlg, TDlg)
    EV_COMMAND_AND_ID(kEntryColour2, CmColour),
    EV_COMMAND_AND_ID(kEntryColour3, CmColour),
    EV_COMMAND_AND_ID(kEntryPenColour, CmColour),
    EV_COMMAND_AND_ID(kEntryFieldColour, CmColour),
    EV_COMMAND_AND_ID(kEntryGridColour, CmColour),
    EV_COMMAND(kEntryLockInterval, CmLockInterval),
    EV_COMMAND(kEntryPeriodic, CmPeriodic),
    EV_COMMAND(kEntryPolar, CmPolar),
    EV_COMMAND(kEntryHelp, CmHelp),
END_RESPONSE_TABLE;

TEditExmpDlg::TEditExmpDlg(TPlotWin* window, const std::string& resourceName, int itemIndex, TPoint* rememberedPos,
                           std::int32_t* outFlags)
    : TDlg(window, resourceName, rememberedPos), window_(window), index_(itemIndex), outFlags_(outFlags) {
    const PlotItem& item = window_->Item(index_);
    type_ = item.Type;
    // A polynomial gets the polynomial's controls while the dialog is set up.
    polynomial_ = type_ == kItemExplicit && IsPolynomialItem(item);
    // This lasts only until FillControls in SetupWindow, which restores the explicit type while
    // the polynomial_ flag stays.
    if (polynomial_) type_ = kItemPolynomial;
}

TEditExmpDlg::~TEditExmpDlg() = default;

const PlotItem& TEditExmpDlg::Original() const { return window_->Item(index_); }

// The range text lives in text slot 6 in a 2D window and slot 4 otherwise.
int TEditExmpDlg::RangeTextIndex() const { return window_->viewState.Dimension == 2 ? 6 : 4; }

bool TEditExmpDlg::IsSurface() const { return IsSurfaceItem(copy_, true); }

// True while pair A (the split range text), not pair B (the formatted numbers), is in the range
// edits.
bool TEditExmpDlg::IsRangeTextKind() const { return pairAShown_; }

bool TEditExmpDlg::HasEndMarkers() const {
    return !polynomial_ && (type_ == kItemExplicit || type_ == kItemPolar || type_ == kItemParametric ||
                            type_ == kItemIntegral);
}

void TEditExmpDlg::Hide(int id) {
    ShowItem(id, false);
    // The control also leaves the active set, so it no longer counts among the controls the dialog
    // handles.
    active_.erase(id);
}

void TEditExmpDlg::LoadItemCopy() {
    const PlotItem& item = Original();
    ClonePlotItem(copy_, item, false);
    TPlotWin& w = *window_;
    // The window's own indexes from element 6 on are saved first, so Destroy can put them back
    // after the item's colours have replaced them.
    for (std::size_t e = 0; e < windowColours_.size(); ++e)
        windowColours_[e] = w.elementColours.index[std::size_t(kElementColour2) + e];
    borrowedColours_ = true;
    w.elementColours.index[kElementColour2] = item.Colour2;
    w.elementColours.index[kElementColour3] = item.Colour3;
    w.elementColours.index[kElementPen] = item.Pen.Colour;
    if (HasFieldColour(item.Type)) w.elementColours.index[kElementField] = item.SubKind;
    // The palette colours of elements 6 to 9 as they stand when editing starts.
    for (int e = 0; e < 4; ++e)
        savedColours_[std::size_t(e)] = w.palette.PaletteColour(w.elementColours.index[std::size_t(kElementColour2 + e)]);
}

void TEditExmpDlg::SetupWindow() {
    TDlg::SetupWindow();
    LoadItemCopy();
    active_.clear();
    // Active controls are those of the item's type, of each of the four control kinds, that the
    // dialog template actually has.
    for (EntryControl kind : {EntryControl::Edit, EntryControl::Check, EntryControl::Radio, EntryControl::Static})
        for (int id : EntryControlIds(type_, kind))
            if (HasControl(id)) active_.insert(id);
    // The edits take texts of any length: one longer than its field is refused on OK with its
    // own message rather than cut short without a word.

    std::string low, high;
    SplitRangeText(copy_, RangeTextIndex(), low, high);
    pairA_ = {low, high};
    const int d = window_->numberFormat.decimals;
    // Pair B shows the numeric range ends with the window's decimals; pair A holds the two halves
    // of the range text.
    pairB_ = {TrimBlanks(FormatLongDouble(copy_.RangeFrom.re, 0, d)), TrimBlanks(FormatLongDouble(copy_.RangeTo.re, 0, d))};
    // Parametric items start with pair A in the edits; the check commands may swap pairs later.
    pairAShown_ = IsParametricItem(copy_);

    FillControls();
    // The remaining steps use the item's own type; the polynomial keeps its flag.
    if (polynomial_) type_ = kItemExplicit;
    ApplyKindVisibility();
    // The command handlers run once so the caption and the range edits match the checks just
    // loaded.
    if (type_ == kItemParametric) CmPolar();
    if (type_ == kItemExplicit || type_ == kItemIntegral) CmLockInterval();
    // Records which checks and radios were on at the start.
    shownOn_.clear();
    for (int id : active_) {
        const std::string kind = ControlKind(id);
        if ((kind == "check" || kind == "radio") && GetCheck(id) == 1) shownOn_.insert(id);
    }
}

// ---- commands ----

void TEditExmpDlg::CmColour(int id) {
    TPlotWin& w = *window_;
    switch (id) {
        case kEntryColour2:
            // The 3D window's picker edits element 9 in place of 6 unless asked for 6 itself.
            w.toolDialogs.EditElementSix = true;
            w.PickElementColour(kElementColour2);
            colourSlot_ = kElementColour2;
            break;
        case kEntryColour3:
            w.PickElementColour(kElementColour3);
            colourSlot_ = kElementColour3;
            break;
        case kEntryPenColour:
            w.ShowColourWindow(PenColourTitle(Original().Type), w.OwnColourTarget(&w.elementColours.index[kElementPen]),
                               w.elementColours.changeCode[kElementPen], std::string());
            colourSlot_ = kElementPen;
            break;
        case kEntryFieldColour: {
            const int t = Original().Type;
            // The two differential-equation kinds use their own title, and every other kind the
            // element's title.
            const int title = (t == kItemOdeDxDt || t == kItemOdeSystem3D) ? 244 : w.elementColours.titleId[kElementField];
            w.ShowColourWindow(title, w.OwnColourTarget(&w.elementColours.index[kElementField]),
                               w.elementColours.changeCode[kElementField], std::string());
            colourSlot_ = kElementField;
            break;
        }
        case kEntryGridColour:
            // The grid colour goes straight into the copy's Count34 field, guarded by lifeToken_,
            // and colourSlot_ holds the control id rather than an element.
            w.ShowColourWindow(336, TColourTarget::Field(&copy_.Count34, lifeToken_), 0, std::string());
            colourSlot_ = kEntryGridColour;
            break;
        default: return;
    }
    // With this flag set, both Cancel and OK refresh the colour window.
    colourWindowOpened_ = true;
    w.BringColourWindowToFront();
}

void TEditExmpDlg::CmLockInterval() {
    if (type_ != kItemExplicit && type_ != kItemIntegral) return;
    const bool locked = GetCheck(kEntryLockInterval) == 1;
    // Locking clears periodic, and the next step reads periodic again, so at most one of the two
    // is on when the range texts are chosen.
    if (locked && type_ == kItemExplicit && !polynomial_ && Has(kEntryPeriodic)) SetCheck(kEntryPeriodic, 0);
    const bool periodic = type_ == kItemExplicit && !polynomial_ && GetCheck(kEntryPeriodic) == 1;
    SwapRangeTexts(locked || periodic);
    ShowEndMarkerControls(!polynomial_ && (locked || periodic));
}

void TEditExmpDlg::CmPeriodic() {
    if (type_ != kItemExplicit || polynomial_) return;
    const bool periodic = GetCheck(kEntryPeriodic) == 1;
    // The mirror image of CmLockInterval: turning periodic on clears the lock.
    if (periodic && Has(kEntryLockInterval)) SetCheck(kEntryLockInterval, 0);
    const bool locked = GetCheck(kEntryLockInterval) == 1;
    SwapRangeTexts(periodic || locked);
    ShowEndMarkerControls(periodic || locked);
}

void TEditExmpDlg::CmPolar() {
    if (type_ != kItemParametric) return;
    if (GetCheck(kEntryPolar) == 1)
        SetCaption("r = f(t) , " + res::LoadString(kStringTheta) + " = g(t)");
    else
        SetCaption("x = f(t) , y = g(t)");
}

void TEditExmpDlg::CmHelp() {
    const int t = Original().Type;
    // The integral curve's page is that of the one-curve tools; every other kind's is the
    // window's equation page.
    const std::string& page = window_->helpNames[t == kItemIntegral ? 4 : 1];
    const int topic = EntryHelpTopic(t == kItemPoint2D ? kItemPoint2D : t, polynomial_);
    window_->ShowHelp(page, topic > 0 ? res::LoadString(topic) : std::string());
}

void TEditExmpDlg::CmCancel() {
    if (colourWindowOpened_) window_->RefreshColourWindow();
    TDlg::CmCancel();
}

void TEditExmpDlg::Destroy() {
    if (borrowedColours_) {
        borrowedColours_ = false;
        TPlotWin& w = *window_;
        // Only elements the window keeps get their saved index back; the others keep what the
        // dialog left in them.
        for (std::size_t e = 0; e < windowColours_.size(); ++e)
            if (w.KeepsElementColour(kElementColour2 + int(e)))
                w.elementColours.index[std::size_t(kElementColour2) + e] = windowColours_[e];
    }
    TDlg::Destroy();
}

void TEditExmpDlg::SwapRangeTexts(bool showPairA) {
    // The texts currently in the edits are saved into their own pair before the other pair is
    // loaded, so text typed before a swap comes back when swapping again.
    if (showPairA == pairAShown_) return;
    auto& shown = pairAShown_ ? pairA_ : pairB_;
    auto& other = pairAShown_ ? pairB_ : pairA_;
    shown = {GetItemText(221), GetItemText(223)};
    SetItemText(221, other[0]);
    SetItemText(223, other[1]);
    pairAShown_ = showPairA;
}

void TEditExmpDlg::ShowEndMarkerControls(bool show) {
    for (int id : {281, 282, 283, 284, 216, 217, 251, 252, 253, 254, 255, 256, 273, 274})
        if (Has(id)) ShowItem(id, show);
}

// ---- OK ----

bool TEditExmpDlg::CanClose() {
    ReadState s;
    TPlotWin& w = *window_;
    // Trees kept by an earlier, refused OK must not be stored with this attempt.
    kept_.Clear();
    // 1. The colours of the palette elements into the copy.
    copy_.Colour2 = w.elementColours.index[kElementColour2];
    copy_.Colour3 = w.elementColours.index[kElementColour3];
    copy_.Pen.Colour = w.elementColours.index[kElementPen];
    if (HasFieldColour(type_)) copy_.SubKind = w.elementColours.index[kElementField];
    // 2..4. Formulas, numbers, range.
    int code = ReadFormulas(s);
    if (code == 0) code = ReadNumbers(s);
    if (code == 0) code = ReadRange(s);
    if (code != 0) {
        kept_.Clear();
        ShowError(this, code);
        return false;
    }
    // 5. Flags and modes.
    ReadChecksAndRadios(s);
    // 6. Colours.
    ReadColours(s);
    // 7. The pen-colour button makes the colour the window's fixed item colour while the colour
    // window stays open; closing it after a change clears the fixed colour.
    if (colourSlot_ == kElementPen) {
        if (w.ColourWindowOpen())
            w.newItems.FixedItemColour = copy_.Pen.Colour;
        else if (copy_.Pen.Colour != Original().Pen.Colour)
            w.newItems.FixedItemColour = -1;
    }
    // 8. The change flags.
    std::int32_t flags = 0;
    // Geometry changes of integral curves are never reported as such; display and other changes
    // still are.
    if (s.geometry && type_ != kItemIntegral) flags |= kEntryGeometry;
    if (s.display) flags |= kEntryDisplay;
    if (s.change) flags |= kEntryAnything;
    if (type_ == kItemSegment && copy_.Opt59) flags |= kEntrySegmentPoints;
    // Any reported change makes the item shown again.
    if (flags != 0) copy_.Shown = 1;
    if (outFlags_) *outFlags_ = flags;
    // 9. Into the inventory.
    StoreItemCopy();
    // A surface of revolution gets Opt56 set, and its arc-end letters get their parameter values
    // from the stored item.
    if (type_ == kItemRevolution) {
        w.Item(index_).Opt56 = 1;
        w.SetParamsFromItem(index_);
    }
    if (colourWindowOpened_) w.RefreshColourWindow();
    return true;
}

// ---- one run ----

bool RunEntryDialog(TPlot1Win& w, const EntryDialogRun& run) {
    const int n = run.item;
    // Nothing kept from an earlier run may stand in for a text now.
    w.compileOptions.KeptEntryTrees.Clear();
    std::int32_t flags = 0;
    int result = IDCANCEL;
    KeptTrees kept;
    if (run.markEditing) w.SetItemEditing(false);
    {
        const int slot = EntryTypeIndex(run.dialogType);
        // The remembered dialog position is per type slot; a slot out of range passes no position.
        TPoint* place = slot >= 0 && std::size_t(slot) < w.toolDialogs.DialogPositions.size()
                            ? &w.toolDialogs.DialogPositions[std::size_t(slot)]
                            : nullptr;
        const std::string templateName =
            run.dialogType == kItemPolynomial ? "EQUA213" : ItemEntryDialog(run.dialogType);
        TEditExmpDlg dialog(&w, templateName, n, place, &flags);
        result = dialog.Execute();
        // The kept trees are taken while the dialog still exists; the block ends the dialog before
        // the editing mark is restored.
        if (result == IDOK) kept = dialog.TakeKeptTrees();
    }
    if (run.markEditing) w.SetItemEditing(true);
    if (result != IDOK) {
        if (run.dropOnCancel) {
            FreePlotItem(w.Item(n));
            if (run.resetOnCancel) w.Item(n) = PlotItem{};
            if (run.clearNameOnCancel) w.Items().SetItemName(n, "");
            // Dropping lowers LastIndex by one, which removes item n only when n is the last item.
            --w.Items().LastIndex;
        }
        return false;
    }
    if (!run.onOk) return true;
    // The kept trees are lent to the window for the OK handler and cleared as soon as it returns,
    // whatever the result.
    w.compileOptions.KeptEntryTrees = std::move(kept);
    const bool ok = run.onOk(flags);
    w.compileOptions.KeptEntryTrees.Clear();
    return ok;
}

// The entry dialog's commands, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
// Checked at compile time: none of these commands may share a number with another dialog command.
static_assert(Distinct(kDialog, Ids(kEntryColour2, kEntryColour3, kEntryPenColour, kEntryFieldColour,
                                    kEntryGridColour, kEntryLockInterval, kEntryPeriodic, kEntryPolar,
                                    kEntryHelp)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
