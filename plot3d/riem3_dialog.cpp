/*
 * Implements the double-integral dialog. Setup fills the combo with the owner's items that the
 * mode accepts and keeps itemIndex_, which maps each list position to an item index. It then shows
 * that item's ranges and variable letters. A selection change goes through EvControlNotify to
 * ItemChanged, which updates selectedItem_ and relabels only when the type changes. Refresh
 * rebuilds the list after inventory changes. CmValue reads the entries, gives focus to the owner
 * window, integrates through the owner's routines on a Simpson grid and records the result on the
 * item.
 */
#include "plot3d/riem3_dialog.h"

#include "document/core/item_kinds.h"
#include "document/core/numeric_integrals.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kInconsistent = 6;
constexpr int kUndefinedString = 85;     // "indefinido"
constexpr int kAreaString = 189;         // "superficie"
constexpr int kIntegrationString = 194;  // "integración"
constexpr int kLowLabelString = 368;     // "x inf"
constexpr int kHighLabelString = 369;    // "x sup"
constexpr int kDescriptionChars = 999;
// Edit buffers of the texts read (terminator included).
constexpr int kEntryBuffer = 30;
constexpr Real kLimitMargin = 1e-16L;
constexpr std::int32_t kMostDivisions = 2147483647;

}  // namespace

// Cylindrical forms give r and t, patch forms t and u, and every other form x and y.
void Riem3VariableLetters(int type, char& first, char& second) {
    switch (FormOf(type)) {
        case ItemForm::Cylindrical: first = 'r', second = 't'; break;
        case ItemForm::Patch: first = 't', second = 'u'; break;
        default: first = 'x', second = 'y'; break;
    }
}

DEFINE_RESPONSE_TABLE(TRiem3Dlg, TDlg)
    EV_COMMAND(kRiem3Value, CmValue),
END_RESPONSE_TABLE;

TRiem3Dlg::TRiem3Dlg(TPlotRWin& owner, int mode) : TDlg(&owner, "RIEM3"), owner_(owner), mode_(mode) {}

// kRiem3Polar, and any other mode value, takes the default branch and lists cylindrical items
// only.
bool TRiem3Dlg::Accepts(int type) const {
    switch (mode_) {
        case kRiem3Integral: return type == kItemExplicitSurface;
        case kRiem3SurfaceArea:
            return type == kItemExplicitSurface || type == kItemCylindrical || type == kItemParametricSurface;
        default: return type == kItemCylindrical;
    }
}

void TRiem3Dlg::SetupWindow() {
    TDlg::SetupWindow();
    SetItemText(kRiem3FirstCount, "100");
    SetItemText(kRiem3SecondCount, "100");
    if (mode_ == kRiem3SurfaceArea)
        SetCaption(res::LoadString(kAreaString));
    else
        SetCaption(GetCaption() + (mode_ == kRiem3Integral ? " dx dy" : " r dr dt"));
    FillItemCombo();
    selectedPosition_ = 0;
    SetSelIndex(kRiem3ItemCombo, 0);
    // With nothing listed, lastPosition_ is -1, so selectedItem_ is -1 and the type 0, and
    // ShowRanges then leaves the edits untouched.
    selectedItem_ = lastPosition_ >= 0 ? itemIndex_[0] : -1;
    selectedType_ = selectedItem_ >= 0 ? owner_.Item(selectedItem_).Type : 0;
    ShowRanges();
    ShowVariableLetters();
}

void TRiem3Dlg::FillItemCombo() {
    // LastIndex + 2 slots fit a position for every item even when all are accepted; e.g. LastIndex
    // 4 gives 6 slots. Unused slots stay -1.
    itemIndex_.assign(std::size_t(owner_.LastIndex() + 2), -1);
    ClearList(kRiem3ItemCombo);
    SetItemFont(kRiem3ItemCombo, owner_.LabelFont);
    lastPosition_ = -1;
    for (int n = 0; n <= owner_.LastIndex(); ++n) {
        if (!Accepts(owner_.Item(n).Type)) continue;
        AddString(kRiem3ItemCombo, owner_.DescribeItem(n, kDescriptionChars));
        itemIndex_[std::size_t(++lastPosition_)] = n;
    }
    // From here on ItemChanged acts on selection notifications.
    ready_ = true;
}

void TRiem3Dlg::ShowRanges() {
    if (selectedItem_ < 0 || selectedItem_ > owner_.LastIndex()) return;
    const PlotItem& it = owner_.Item(selectedItem_);
    // Each range keeps the first variable's limit in the real part and the second's in the
    // imaginary part.
    SetItemText(kRiem3FirstLow, owner_.FormatValue(it.RangeFrom.re));
    SetItemText(kRiem3FirstHigh, owner_.FormatValue(it.RangeTo.re));
    SetItemText(kRiem3SecondLow, owner_.FormatValue(it.RangeFrom.im));
    SetItemText(kRiem3SecondHigh, owner_.FormatValue(it.RangeTo.im));
}

void TRiem3Dlg::ShowVariableLetters() {
    char first = 'x', second = 'y';
    Riem3VariableLetters(selectedType_, first, second);
    const std::string low = res::LoadString(kLowLabelString), high = res::LoadString(kHighLabelString);
    // Overwrites the label's first character with the letter, so "x inf" becomes "r inf" for a
    // cylindrical item; an empty text is returned unchanged.
    const auto with = [](std::string text, char letter) {
        if (!text.empty()) text[0] = letter;
        return text;
    };
    SetItemText(kRiem3FirstLowLabel, with(low, first));
    SetItemText(kRiem3FirstHighLabel, with(high, first));
    SetItemText(kRiem3SecondLowLabel, with(low, second));
    SetItemText(kRiem3SecondHighLabel, with(high, second));
}

void TRiem3Dlg::EvControlNotify(int id, TNotify code) {
    if (id == kRiem3ItemCombo && code == TNotify::SelectionChanged) ItemChanged();
}

void TRiem3Dlg::ItemChanged() {
    if (!ready_) return;
    const int position = GetSelIndex(kRiem3ItemCombo);
    // A negative index (no selection) or one past the listed items is ignored.
    if (position < 0 || position > lastPosition_) return;
    selectedPosition_ = position;
    selectedItem_ = itemIndex_[std::size_t(position)];
    ShowRanges();
    const int type = owner_.Item(selectedItem_).Type;
    // The labels are rewritten only when the type differs from the last one shown.
    if (type != selectedType_) {
        selectedType_ = type;
        ShowVariableLetters();
    }
}

void TRiem3Dlg::Refresh() {
    FillItemCombo();
    if (lastPosition_ < 0) {
        selectedItem_ = -1;
        return;
    }
    // If the list shrank below the old position, the first entry is chosen; e.g. old position 3
    // with two items listed gives 0.
    if (selectedPosition_ > lastPosition_) selectedPosition_ = 0;
    SetSelIndex(kRiem3ItemCombo, selectedPosition_);
    ItemChanged();
}

int TRiem3Dlg::ReadInputs(Riem3Inputs& in) {
    // Each text is cut to the edit buffer's length before conversion; a nonzero result is the
    // message code.
    const auto number = [&](int id, Real& out) { return owner_.TextToNumber(CutToBuffer(GetItemText(id), kEntryBuffer), out); };
    const auto count = [&](int id, std::int32_t& out) {
        // A division count must lie between 1 and the largest 32-bit signed value.
        return owner_.EvalIntInRange(CutToBuffer(GetItemText(id), kEntryBuffer), 1, kMostDivisions, out);
    };
    if (const int code = number(kRiem3FirstLow, in.a1)) return code;
    if (const int code = number(kRiem3FirstHigh, in.b1)) return code;
    if (const int code = count(kRiem3FirstCount, in.m)) return code;
    // The upper limit must exceed the lower by at least kLimitMargin, so equal limits give
    // kInconsistent. The second variable's entries are read only after the first variable passes.
    if (in.b1 < in.a1 + kLimitMargin) return kInconsistent;
    if (const int code = number(kRiem3SecondLow, in.a2)) return code;
    if (const int code = number(kRiem3SecondHigh, in.b2)) return code;
    if (const int code = count(kRiem3SecondCount, in.n)) return code;
    if (in.b2 < in.a2 + kLimitMargin) return kInconsistent;
    return 0;
}

int TRiem3Dlg::Integrate(const Riem3Inputs& in, Real& out) {
    // Each axis gets its own division count and limits.
    const SimpsonGrid grid{{in.m, in.a1, in.b1}, {in.n, in.a2, in.b2}};
    PlotItem& it = owner_.Item(selectedItem_);
    switch (mode_) {
        // The integrand is the item's third tree. The area mode passes the item index instead,
        // leaving the choice of formula to the owner.
        case kRiem3Integral: return owner_.DoubleIntegral(it.Trees[2].get(), kVariableX, kVariableY, grid, out);
        case kRiem3SurfaceArea: return owner_.SurfaceIntegral(selectedItem_, grid, out);
        default: return owner_.DoubleIntegralPolar(it.Trees[2].get(), grid, out);
    }
}

void TRiem3Dlg::CmValue() {
    Riem3Inputs in;
    if (const int code = ReadInputs(in)) {
        ShowError(this, code);
        return;
    }
    // The item may have gone since the last Refresh, so nothing is computed for it.
    if (selectedItem_ < 0 || selectedItem_ > owner_.LastIndex()) return;
    // The sums run with the keyboard in the 3D window, whose title says S stops them.
    if (owner_.IsCreated()) {
        owner_.SetForeground();
        owner_.SetFocus();
    }
    Real value = 0;
    const int code = Integrate(in, value);
    // A stop leaves the result text and Value as they were.
    if (code == kStopKey) return;
    if (code == kIntegralUndefined) {
        // A sample where the integrand has no value: no number to show or keep.
        SetItemText(kRiem3Result, res::LoadString(kUndefinedString));
        return;
    }
    if (code != 0) {
        ShowError(this, code);
        return;
    }
    Value = value;
    SetItemText(kRiem3Result, owner_.FormatValue(value));
    const Real values[4] = {value, in.a1, in.b1, in.a2};
    // E.g. m 100 and n 50 give "100x50 " followed by the mode's resource string.
    const std::string name = std::to_string(in.m) + "x" + std::to_string(in.n) + " " +
                             res::LoadString(mode_ == kRiem3SurfaceArea ? kAreaString : kIntegrationString);
    owner_.AddItemDataRecord(selectedItem_, mode_ == kRiem3SurfaceArea ? kSurfaceAreaRecord : kDoubleIntegralRecord,
                             values, 4, name);
}

}  // namespace marlith
