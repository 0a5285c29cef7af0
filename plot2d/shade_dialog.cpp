// The shading dialog of the 2D window: shadings above, below or between explicit curves.

#include "plot2d/calculus_dialogs.h"
#include "plot2d/plot_layers_2d.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kBetweenString = 185;  // "entre"
constexpr int kAboveString = 186;    // "encima"
constexpr int kBelowString = 187;    // "debajo"
constexpr int kSelectTwo = 23;       // "seleccione dos"
// Each end text in CmShade is cut to this many characters before EvalTextWithLetter reads it.
constexpr std::size_t kEndTextChars = 29;
// Length limit passed to DescribeItem for each curve that ShadeLine names.
constexpr int kDescriptionChars = 255;
// hatch_ cycles through this many styles: it goes up by one after each added shading and wraps
// from 8 back to 0.
constexpr int kHatchStyles = 9;
// Packed = hatch + 9 * left letter + 225 * right letter. While the hatch stays below 9 and the
// left letter below 25, the three parts can be told apart again. For example, hatch 3, left letter
// 2 and right letter 1 give 3 + 18 + 225 = 246.
constexpr int kLeftLetterFactor = 9;
constexpr int kRightLetterFactor = 225;

}  // namespace

DEFINE_RESPONSE_TABLE(TShadeDlg, T2ComboDlg)
    EV_COMMAND(kCmShadeAdd, CmShade),
    EV_COMMAND(kCmShadeDelete, CmDelete),
    EV_COMMAND(kCmShadeDeleteAll, CmDeleteAll),
    EV_COMMAND(kCmShadeColour, CmColour),
    EV_COMMAND(kShadeIntersectionCheck, CmIntersection),
END_RESPONSE_TABLE;

// A new interval starts at the window's visible x range until a stored shading is loaded.
TShadeDlg::TShadeDlg(TPlotCWin& window, const std::int16_t* kinds)
    : T2ComboDlg(&window, "SHADE", kinds, kinds), w_(window) {
    listPolynomials = true;
    listDerived = true;
    left_ = window.view.corners.xLow;
    right_ = window.view.corners.xHigh;
}

// With no shadings the controls show a shading above. Otherwise the first record is loaded, which
// is the newest because CmShade inserts at the front.
void TShadeDlg::SetupWindow() {
    T2ComboDlg::SetupWindow();
    if (w_.doc.shades.empty())
        ShowSettings(kShadeAbove);
    else
        LoadShade(0);
    if (w_.ColourWindowOpen()) w_.PickElementColour(kShadeColourElement);
    SetCheck(kShadeIntersectionCheck, w_.windowOptions.shadingOptions.ShadeIntersection ? 1 : 0);
}

// Picking a row of the shade list loads that shading into the controls. Every other notification
// goes to the base combo dialog.
void TShadeDlg::EvControlNotify(int id, TNotify code) {
    if (id == kShadeList && code == TNotify::SelectionChanged) {
        LoadShade(GetSelIndex(kShadeList));
        return;
    }
    T2ComboDlg::EvControlNotify(id, code);
}

std::string TShadeDlg::ShadeLine(const ShadeRecord& r) const {
    // Any Bound other than kShadeAbove or kShadeBelow is the index of the second curve, so the row
    // reads as a shading between two curves.
    const int kind = r.Bound == kShadeAbove ? kAboveString : r.Bound == kShadeBelow ? kBelowString : kBetweenString;
    std::string line = res::LoadString(kind) + " {";
    // A curve or bound is described only when it is an item index in 0..LastIndex. The row then
    // reads as the kind word and "{curve ; bound}".
    if (r.Curve >= 0 && r.Curve <= w_.LastIndex()) line += w_.DescribeItem(r.Curve, kDescriptionChars);
    if (r.Bound >= 0 && r.Bound <= w_.LastIndex()) line += " ; " + w_.DescribeItem(r.Bound, kDescriptionChars);
    return line + "}";
}

void TShadeDlg::FillShadeList() {
    ClearList(kShadeList);
    for (const ShadeRecord& r : w_.doc.shades) AddString(kShadeList, ShadeLine(r));
    if (!w_.doc.shades.empty()) SetSelIndex(kShadeList, 0);
    EnableButtons();
}

void TShadeDlg::EnableButtons() {
    EnableItem(kCmShadeDelete, !w_.doc.shades.empty());
    EnableItem(kCmShadeDeleteAll, !w_.doc.shades.empty());
}

// bound has the meaning of ShadeRecord::Bound, so the Between radio is checked for any item index.
// An end's letter in 1..23 is shown after "@": letter 2 adds "@B".
void TShadeDlg::ShowSettings(int bound) {
    SetCheck(kShadeIntervalCheck, interval_ ? 1 : 0);
    auto endText = [&](Real value, int letter) {
        std::string text = w_.FormatValue(value);
        if (letter >= 1 && letter <= 23) text += std::string("@") + char('A' + letter - 1);
        return text;
    };
    SetItemText(kShadeLeftEdit, endText(left_, leftLetter_));
    SetItemText(kShadeRightEdit, endText(right_, rightLetter_));
    SetCheck(kShadeAboveRadio, bound == kShadeAbove ? 1 : 0);
    SetCheck(kShadeBelowRadio, bound == kShadeBelow ? 1 : 0);
    SetCheck(kShadeBetweenRadio, bound >= 0 ? 1 : 0);
    if (w_.ColourWindowOpen()) w_.PickElementColour(kShadeColourElement);
}

void TShadeDlg::LoadShade(int position) {
    // A position outside doc.shades leaves the dialog unchanged.
    if (position < 0 || position >= int(w_.doc.shades.size())) return;
    const ShadeRecord r = w_.doc.shades[std::size_t(position)];
    w_.elementColours.index[kShadeColourElement] = r.Colour;
    interval_ = r.IntervalOnly != 0;
    left_ = r.Left;
    right_ = r.Right;
    leftLetter_ = ShadeLeftLetter(r);
    rightLetter_ = ShadeRightLetter(r);
    // The combos are selected, and their handlers are called as if the user had picked them. The
    // second combo is set only for a shading between curves.
    if (const int p = FirstListPosition(r.Curve); p >= 0) {
        SetSelIndex(kFirstEntryCombo, p);
        CbnSelEntry();
    }
    if (r.Bound >= 0)
        if (const int p = SecondListPosition(r.Bound); p >= 0) {
            SetSelIndex(kSecondEntryCombo, p);
            CbnSelSecondEntry();
        }
    SetSelIndex(kShadeList, position);
    ShowSettings(r.Bound);
}

// The ends are read only when the interval box is checked, and the right end only if the left one
// evaluated without error. On an error no record is added.
void TShadeDlg::CmShade() {
    int code = 0;
    const bool interval = GetCheck(kShadeIntervalCheck) != 0;
    Real left = 0, right = 0;
    int leftLetter = 0, rightLetter = 0;
    if (interval) {
        std::string text = GetItemText(kShadeLeftEdit).substr(0, kEndTextChars);
        code = w_.EvalTextWithLetter(text, left, leftLetter);
        if (code == 0) {
            text = GetItemText(kShadeRightEdit).substr(0, kEndTextChars);
            code = w_.EvalTextWithLetter(text, right, rightLetter);
        }
    }
    const bool between = GetCheck(kShadeBetweenRadio) != 0;
    // A shading between a curve and itself is refused with message kSelectTwo.
    if (code == 0 && between && ItemIndex() == SecondItemIndex()) code = kSelectTwo;
    // Without a chosen curve nothing is added, and no message is shown.
    if (code == 0 && ItemIndex() < 0) return;
    if (code != 0) {
        ShowError(this, code);
        return;
    }
    ShadeRecord r;
    r.Curve = std::int16_t(ItemIndex());
    r.Bound = between ? std::int16_t(SecondItemIndex()) : GetCheck(kShadeAboveRadio) ? kShadeAbove : kShadeBelow;
    r.Packed = std::int16_t(hatch_ + kLeftLetterFactor * leftLetter + kRightLetterFactor * rightLetter);
    r.IntervalOnly = interval ? 1 : 0;
    r.Left = left;
    r.Right = right;
    r.Colour = w_.elementColours.index[kShadeColourElement];
    // An end written with a letter also sets that parameter to the end's value.
    if (leftLetter) w_.engine.SetParam(leftLetter, left);
    if (rightLetter) w_.engine.SetParam(rightLetter, right);
    // New shadings go to the front, so the first list row, which FillShadeList selects, is the
    // newest.
    w_.doc.shades.insert(w_.doc.shades.begin(), r);
    interval_ = interval;
    left_ = left, right_ = right;
    leftLetter_ = leftLetter, rightLetter_ = rightLetter;
    ShadesChanged();
    w_.RebuildUsageMap();
    hatch_ = (hatch_ + 1) % kHatchStyles;
}

// Every change to the list redraws the plot with a stale view and marks the document modified.
void TShadeDlg::ShadesChanged() {
    FillShadeList();
    w_.viewState.ViewValid = false;
    w_.InvalidatePlot();
    w_.SetModified(true);
}

void TShadeDlg::CmDelete() {
    // List rows follow the order of doc.shades, so the selected row is also the record's index.
    const int position = GetSelIndex(kShadeList);
    if (position < 0 || position >= int(w_.doc.shades.size())) return;
    w_.doc.shades.erase(w_.doc.shades.begin() + position);
    ShadesChanged();
}

void TShadeDlg::CmDeleteAll() {
    if (w_.doc.shades.empty()) return;
    w_.doc.shades.clear();
    ShadesChanged();
}

void TShadeDlg::CmColour() {
    w_.PickElementColour(kShadeColourElement);
    w_.BringColourWindowToFront();
    // Records that this dialog has used the colour window.
    usesColourWindow = true;
}

void TShadeDlg::CmIntersection() {
    // The option belongs to the window. It forces a redraw but, unlike adding or deleting, does
    // not mark the document modified.
    w_.windowOptions.shadingOptions.ShadeIntersection = GetCheck(kShadeIntersectionCheck) ? 1 : 0;
    w_.viewState.ViewValid = false;
    w_.InvalidatePlot();
}

}  // namespace marlith
