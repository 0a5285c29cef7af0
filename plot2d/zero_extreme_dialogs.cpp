// The zeros dialog and the extremes dialog of the 2D window.

#include <cmath>

#include "document/param_dialogs.h"
#include "plot2d/calculus_dialogs.h"
#include "plot2d/plot_layers_2d.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

// The letters offered for storing; StoreInLetter gets the combo's selection index plus one, so the
// first entry is letter 1.
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kNotFound = "no se encontr\xF3";
constexpr const char* kZeroRecordName = "corte-x";
constexpr int kExtremeString = 184;  // "extremo"
constexpr std::size_t kExtremeNameChars = 28;
constexpr int kParamIndexR = 18;
// A quantity code for Y' that ReadQuantity stores in quantity_ next to parameter indices; FindNext
// and ShowOutcome recognise it only by equality.
constexpr int kQuantityYPrime = 27;
// The search's tolerance: this fraction of the range's width.
constexpr Real kRangeTolerance = 1e-16L;
constexpr const char* kLineEnd = "\r\n";

// The range [a, b] of the curve, the function and its derivative for the zero search.
struct ZeroTarget {
    ExprNode* f = nullptr;
    ExprNode* derivative = nullptr;
    Real a = 0, b = 0;
    // Set only for non-explicit items, from Flag53; FindNext then reads the zero directly instead
    // of scanning.
    bool vertical = false;
    Real lowY = 0, highY = 0;
};

// Explicit items search tree 1 with derivative tree 5 over the real parts of RangeFrom..RangeTo;
// other items search tree 6 over the box's x bounds and keep its y bounds for the vertical case.
ZeroTarget ZeroTargetOf(const PlotItem& item) {
    ZeroTarget t;
    if (item.Type == kItemExplicit) {
        t.f = item.Trees[1].get();
        t.derivative = item.Trees[5].get();
        t.a = item.RangeFrom.re;
        t.b = item.RangeTo.re;
    } else {
        t.f = item.Trees[6].get();
        t.derivative = item.Trees[5].get();
        t.a = item.BoxMin.x;
        t.b = item.BoxMax.x;
        t.vertical = item.Flag53 != 0;
        t.lowY = item.BoxMin.y;
        t.highY = item.BoxMax.y;
    }
    return t;
}

// The letter's value set, and its slider moved when its parameter dialog is open.
void StoreInLetter(TPlotCWin& w, int letter, Real value) {
    // Values outside 1..26 are ignored, so a selection index below 0 stores nothing.
    if (letter < 1 || letter > 26) return;
    w.engine.SetParam(letter, value);
    if (TSlideDlg* d = w.ParamDialog(letter); d && d->IsCreated()) d->SyncSliderToValue();
}

// False for a null tree, a failed run or a non-finite value; the extremes dialog ignores the
// result, so an entry may keep a value that failed this check.
bool EvaluateAt(TPlotCWin& w, ExprNode* tree, int variable, Real at, Real& out) {
    return tree && w.EvaluateAt(tree, variable, at, out) && std::isfinite(out);
}

}  // namespace

// ---------------------------------------------------------------- TZeroDlg

DEFINE_RESPONSE_TABLE(TZeroDlg, TComboDlg)
    EV_COMMAND(kCmToolNext, CmNext),
    EV_COMMAND(kCmToolStore, CmStore),
    EV_COMMAND(kCmToolMarkPoint, CmMarkPoint),
END_RESPONSE_TABLE;

TZeroDlg::TZeroDlg(TPlotCWin& window, const std::int16_t* kinds) : TComboDlg(&window, "ZEROS", kinds), w_(window) {
    listPolynomials = true;
    listDerived = true;
}

void TZeroDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    FillListWithLetters(*this, kToolLetterCombo, kLetters);
    // counter_ goes to ScanSubintervals by reference and carries the scan's position from one
    // FindNext to the next; resetting it restarts the search at the range's start.
    counter_ = 0;
    shown_ = false;
    FindNext();
}

void TZeroDlg::FindNext() {
    const int n = ItemIndex();
    if (n < 0 || n > w_.LastIndex()) {
        ShowOutcome(false);
        return;
    }
    const ZeroTarget t = ZeroTargetOf(w_.Item(n));
    bool found = false;
    // A vertical segment or line has one x, t.a; it crosses the x axis only when its y span holds
    // 0, e.g. lowY -2 and highY 3 give the zero x = t.a.
    if ((ItemType() == kItemSegment || ItemType() == kItemLine) && t.vertical) {
        zero_ = t.a;
        found = t.lowY <= 0 && t.highY >= 0;
    } else {
        SubintervalScan scan;
        scan.start = t.a;
        // Step and tolerance scale with the range's width: for [0, 10] the tolerance is 1e-15.
        scan.step = (t.b - t.a) * kScanStepFactor;
        scan.tolerance = (t.b - t.a) * kRangeTolerance;
        const ViewBox2D& v = w_.view.corners;
        // Half the view's height.
        scan.crossingLimit = (v.yHigh - v.yLow) / 2;
        scan.touchingLimit = scan.tolerance;
        Real x = 0;
        // A key after each run of the formula: S ends the scan with nothing found.
        LoopControl loop = w_.DrawingLoop();
        found = ScanSubintervals(w_.engine, t.f, t.derivative, ParamIndexX, scan, counter_, x, programs_, &loop);
        if (found) zero_ = x;
    }
    ShowOutcome(found);
}

// Each outcome invalidates the plot; a found zero is also recorded on the item under kZeroRecord,
// and only then can a point be marked.
void TZeroDlg::ShowOutcome(bool found) {
    shown_ = false;
    w_.InvalidatePlot();
    if (!found) {
        SetItemText(kToolReadout, kNotFound);
    } else {
        SetItemText(kToolReadout, w_.FormatValue(zero_));
        w_.AddItemDataRecord(ItemIndex(), kZeroRecord, &zero_, 1, kZeroRecordName);
        shown_ = true;
    }
    EnableButtons();
}

void TZeroDlg::EnableButtons() { EnableItem(kCmToolMarkPoint, shown_ && w_.Items().HasRoom()); }

void TZeroDlg::CmStore() { StoreInLetter(w_, GetSelIndex(kToolLetterCombo) + 1, zero_); }

void TZeroDlg::CmMarkPoint() {
    // The button state is checked again because the item list may have filled since it was
    // enabled.
    if (!shown_ || !w_.Items().HasRoom()) return;
    w_.toolDialogs.AddedByTool = true;
    w_.AddFoundPoint(zero_, 0);
    EnableButtons();
}

// ---------------------------------------------------------------- TExtrDlg

DEFINE_RESPONSE_TABLE(TExtrDlg, TComboDlg)
    EV_COMMAND(kCmToolNext, CmNext),
    EV_COMMAND(kCmToolStore, CmStore),
END_RESPONSE_TABLE;

TExtrDlg::TExtrDlg(TPlotCWin& window, const std::int16_t* kinds)
    : TComboDlg(&window, "EXTREMES", kinds), w_(window) {
    listPolynomials = true;
    listDerived = true;
}

void TExtrDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    FillListWithLetters(*this, kToolLetterCombo, kLetters);
    // A cleared state_ makes NextExtreme start again from the range's first extreme.
    state_ = {};
    FindNext();
}

void TExtrDlg::EntrySelected() {
    state_ = {};
    const bool graph = ItemType() == kItemExplicit;
    // Graphs are searched along X, curves along T; the letter is also what FindNext restores
    // afterwards.
    variable_ = graph ? ParamIndexX : ParamIndexT;
    ClearList(kToolQuantityCombo);
    static const std::vector<std::string> kGraphQuantities{"Y", "Y'"}, kCurveQuantities{"X", "Y", "R"};
    for (const std::string& q : graph ? kGraphQuantities : kCurveQuantities) AddString(kToolQuantityCombo, q);
    SetSelIndex(kToolQuantityCombo, 0);
    ReadQuantity();
    // The value combo's order matches result_: graphs X, Y, Y' for entries 0 to 2, curves X, Y, R,
    // T for entries 0 to 3, which CmStore indexes directly.
    FillListWithLetters(*this, kToolValueCombo, graph ? "XY" : "XYRT");
    if (graph) {
        // "Y'" is a name of two letters.
        AddString(kToolValueCombo, "Y'");
    }
    FindNext();
}

void TExtrDlg::ReadQuantity() {
    const int k = GetSelIndex(kToolQuantityCombo);
    // Explicit items: entry 1 is Y', else Y. Curves: entry 0 X, entry 2 R, else Y.
    if (ItemType() == kItemExplicit)
        quantity_ = k == 1 ? kQuantityYPrime : ParamIndexY;
    else
        quantity_ = k == 0 ? ParamIndexX : k == 2 ? kParamIndexR : ParamIndexY;
}

void TExtrDlg::EvControlNotify(int id, TNotify code) {
    if (id == kToolQuantityCombo && code == TNotify::SelectionChanged) {
        const int before = quantity_;
        ReadQuantity();
        // The search restarts only when the quantity really changed.
        if (quantity_ != before) FindNext();
        return;
    }
    TComboDlg::EvControlNotify(id, code);
}

void TExtrDlg::FindNext() {
    const int n = ItemIndex();
    if (n < 0 || n > w_.LastIndex()) {
        ShowOutcome(false);
        return;
    }
    const PlotItem& item = w_.Item(n);
    const bool graph = item.Type == kItemExplicit;
    ExprNode* d = nullptr;
    // Graphs search tree 6 for Y' and tree 5 for Y; curves search tree 4, 5 or 6 for X, Y or R.
    if (graph)
        d = item.Trees[quantity_ == kQuantityYPrime ? 6 : 5].get();
    else
        d = item.Trees[quantity_ == ParamIndexX ? 4 : quantity_ == ParamIndexY ? 5 : 6].get();
    const Real a = item.RangeFrom.re, b = item.RangeTo.re;
    const bool locked = graph && item.RangeLocked != 0;
    Real v = 0;
    // A key after each run of the formula: S ends the scan with nothing found.
    LoopControl loop = w_.DrawingLoop();
    const bool found =
        NextExtreme(w_.engine, d, variable_, a, b, locked, (b - a) * kRangeTolerance, state_, v, slope_, &loop);
    if (found) {
        result_ = {};
        // Evaluating the trees below sets variable_'s parameter; its value is saved here and put
        // back afterwards so the engine is left as it was.
        const Real kept = w_.engine.GetParam(variable_);
        if (graph) {
            result_[0] = v;
            EvaluateAt(w_, item.Trees[1].get(), ParamIndexX, v, result_[1]);
            if (quantity_ == kQuantityYPrime) EvaluateAt(w_, item.Trees[5].get(), ParamIndexX, v, result_[2]);
        } else {
            result_[3] = v;
            EvaluateAt(w_, item.Trees[0].get(), ParamIndexT, v, result_[0]);
            EvaluateAt(w_, item.Trees[1].get(), ParamIndexT, v, result_[1]);
            Real r = 0;
            EvaluateAt(w_, item.Trees[2].get(), ParamIndexT, v, r);
            // For parametric items tree 2 gives the square of r: values below kSearchZero count as
            // 0, others have their square root taken.
            if (item.Type == kItemParametric) r = r < kSearchZero ? 0 : std::sqrt(r);
            result_[2] = r;
        }
        w_.engine.SetParam(variable_, kept);
    }
    ShowOutcome(found);
}

void TExtrDlg::ShowOutcome(bool found) {
    shown_ = false;
    w_.InvalidatePlot();
    EnableItem(kCmToolStore, false);
    if (!found) {
        SetItemText(kToolReadout, "?");
        return;
    }
    const bool graph = ItemType() == kItemExplicit;
    // The record's code, name suffix and value count follow the quantity: 30 for graph Y with 2
    // values, 34 for Y' with 3, and 31, 32 or 33 for a curve's Y, X or R with 4.
    std::int16_t code = 30;
    std::string suffix = " y: (x,y)";
    int count = 2;
    if (graph && quantity_ == kQuantityYPrime) {
        code = 34, suffix = " y': (x,y,y')", count = 3;
    } else if (!graph) {
        count = 4;
        if (quantity_ == ParamIndexX) code = 32, suffix = " x: (x,y,r,t)";
        else if (quantity_ == ParamIndexY) code = 31, suffix = " y: (x,y,r,t)";
        else code = 33, suffix = " r: (x,y,r,t)";
    }
    std::string text = "x = " + w_.FormatValue(result_[0]) + kLineEnd + "y = " + w_.FormatValue(result_[1]) + kLineEnd;
    if (code == 34) text += "y' = " + w_.FormatValue(result_[2]) + kLineEnd;
    if (code >= 31 && code <= 33) {
        text += "r = " + w_.FormatValue(result_[2]) + kLineEnd;
        text += "t = " + w_.FormatValue(result_[3]) + kLineEnd;
    }
    SetItemText(kToolReadout, text);
    const std::string name = res::LoadString(kExtremeString).substr(0, kExtremeNameChars) + suffix;
    std::array<Real, 4> values = result_;
    // A plain graph extreme records x and y with the unused entries zeroed.
    if (graph && count == 2) values = {result_[0], result_[1], 0, 0};
    w_.AddItemDataRecord(ItemIndex(), code, values.data(), count, name);
    shown_ = true;
    EnableItem(kCmToolStore, true);
}

void TExtrDlg::CmStore() {
    const int choice = GetSelIndex(kToolValueCombo);
    // Only the four entries of result_ can be stored; anything else, such as no selection, does
    // nothing.
    if (choice < 0 || choice > 3) return;
    StoreInLetter(w_, GetSelIndex(kToolLetterCombo) + 1, result_[std::size_t(choice)]);
}

}  // namespace marlith
