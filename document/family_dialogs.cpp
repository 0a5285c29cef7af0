/*
 * Edits the family and web-diagram settings of one plot item held by a TPlot0Win, addressed by
 * index. Each dialog's SetupWindow copies the item's fields into its controls. CmDefine checks
 * every field, writes the item only when all are valid, and closes with IDOK. CmUndefine clears a
 * single flag and also closes with IDOK. OpenFamilyDialog and OpenWebDialog run a dialog modally
 * and, after IDOK, update the window and mark the document modified.
 */
#include "document/family_dialogs.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "document/plot0_win.h"
#include "formula/letter_combo.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Messages.
constexpr int kNotUnderstood = 1;
constexpr int kInconsistent = 6;
constexpr int kOutOfLimits = 17;
// Strings.
constexpr int kFamilyTitle = 134;   // "familia"
constexpr int kWebTitle = 150;      // "red"
constexpr int kWebColourTitle = 151;  // "color cubierta"
// Characters read from the edits.
constexpr std::size_t kEditChars = 255;
// The equation text in the family dialog's title.
constexpr int kTitleEquationLimit = 255;
// Limits.
constexpr std::int16_t kMostFamilySteps = 4000;
constexpr std::int16_t kMostArrowSize = 1000;
// Family letters: A..Q.
constexpr int kLastFamilyLetter = 17;
// The stored arrow size is the typed one less this.
constexpr std::int16_t kArrowSizeOffset = 10;
// The colour-change code of the web colour: the scene is drawn again while web diagrams show.
constexpr int kWebColourChange = 4;
// The implicit curve, whose traced pieces a new family drops.
constexpr int kImplicitCurve = 204;

// Reads a control's text, cut to at most kEditChars characters, before parsing.
std::string Edit(const TDialog& d, int id) { return d.GetItemText(id).substr(0, kEditChars); }

// The window's number format without the padding of its field width.
std::string Shown(const TPlot0Win& w, Real v) {
    std::string text = w.FormatValue(v);
    // Removes leading spaces only, so "   1.5" becomes "1.5"; an all-space string becomes empty,
    // because find_first_not_of returns npos and erase then clears to the end.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// Invalidates layer 1 even when the window is not created; the repaint is requested only for a
// created window.
void SceneChanged(TPlot0Win& w) {
    w.InvalidateLayer(1);
    if (w.IsCreated()) w.Invalidate(false);
    w.SetModified();
}

}  // namespace

// ---------------------------------------------------------------- TFamDlg

DEFINE_RESPONSE_TABLE(TFamDlg, TDlg)
    EV_COMMAND(kDefine, CmDefine),
    EV_COMMAND(kUndefine, CmUndefine),
END_RESPONSE_TABLE;

TFamDlg::TFamDlg(TPlot0Win& owner, const char* templateName, int item)
    : TDlg(&owner, templateName), owner_(owner), item_(item) {}

void TFamDlg::SetupWindow() {
    TDlg::SetupWindow();
    const PlotItem& it = owner_.Item(item_);
    SetCaption(res::LoadString(kFamilyTitle) + " [" + owner_.DescribeUserEquation(item_, kTitleEquationLimit, false) +
               "]");
    const int letter = it.FamilyLetter;
    // Values 1..26 show as lowercase letters, so 3 shows "c"; any other value leaves the edit
    // empty.
    SetItemText(kFamilyLetter, letter >= 1 && letter <= 26 ? std::string(1, char('a' + letter - 1)) : std::string());
    SetItemText(kFamilyFrom, Shown(owner_, it.FamilyFrom));
    SetItemText(kFamilyTo, Shown(owner_, it.FamilyTo));
    // The sign of FamilySteps carries the "mirar" choice, so -50 shows "50" with the check set by
    // the next lines.
    SetItemText(kFamilySteps, std::to_string(std::abs(int(it.FamilySteps))));
    SetItemText(kFamilyDelay, std::to_string(it.Count28));
    SetCheck(kFamilyWatch, it.FamilySteps < 0 ? 1 : 0);
}

void TFamDlg::CmDefine() {
    int error = 0;
    Real from = 0, to = 0;
    const bool fromOk = owner_.TextToNumber(Edit(*this, kFamilyFrom), from) == 0;
    const bool toOk = owner_.TextToNumber(Edit(*this, kFamilyTo), to) == 0;
    // Later checks overwrite error: an out-of-limits field outranks an inconsistent range, which
    // outranks unparsable text. Zero steps passes.
    if (!fromOk || !toOk) error = kNotUnderstood;
    if (fromOk && toOk && from > to) error = kInconsistent;
    std::int16_t delay = 0, steps = 0;
    if (owner_.EvalShortInRange(Edit(*this, kFamilyDelay), 0, kLongestFamilyPause, delay) != 0 ||
        owner_.EvalShortInRange(Edit(*this, kFamilySteps), 0, kMostFamilySteps, steps) != 0)
        error = kOutOfLimits;
    const std::string letterText = GetItemText(kFamilyLetter);
    // Case is ignored, so "c" and "C" both give 3; an empty edit gives 0, which is rejected.
    const int letter = letterText.empty() ? 0 : std::toupper(static_cast<unsigned char>(letterText[0])) - 'A' + 1;
    if (letter < 1 || letter > kLastFamilyLetter) error = kOutOfLimits;
    // On any error the item is left untouched and the dialog stays open.
    if (error) {
        ShowError(this, error);
        return;
    }
    PlotItem& it = owner_.Item(item_);
    it.IsFamily = 1;
    it.FamilyFrom = from;
    it.FamilyTo = to;
    // "mirar" is stored as a negative step count, which is the form SetupWindow reads back.
    it.FamilySteps = GetCheck(kFamilyWatch) ? std::int16_t(-steps) : steps;
    it.FamilyLetter = std::int16_t(letter);
    it.Count28 = delay;
    // The signed step count also becomes the setting used for new items.
    owner_.newItems.NewItemSettings[kNewFamilySteps] = it.FamilySteps;
    CloseWindow(IDOK);
}

void TFamDlg::CmUndefine() {
    // Only the flag is cleared; the range, letter and steps stay stored for a later "definir".
    owner_.Item(item_).IsFamily = 0;
    CloseWindow(IDOK);
}

// ---------------------------------------------------------------- TWebDlg

DEFINE_RESPONSE_TABLE(TWebDlg, TDlg)
    EV_COMMAND(kDefine, CmDefine),
    EV_COMMAND(kUndefine, CmUndefine),
    EV_COMMAND(kWebColour, CmColour),
END_RESPONSE_TABLE;

TWebDlg::TWebDlg(TPlot0Win& owner, const char* templateName, int item)
    : TDlg(&owner, templateName), owner_(owner), item_(item) {}

void TWebDlg::SetupWindow() {
    TDlg::SetupWindow();
    const PlotItem& it = owner_.Item(item_);
    SetCaption(res::LoadString(kWebTitle) + " [" + it.Texts[1] + "]");
    SetItemText(kWebStart, Shown(owner_, it.WebSeed));
    // The sign of SubKind chooses the start: positive means a parameter letter, zero or negative
    // means a typed constant.
    SetCheck(kWebParameter, it.SubKind > 0 ? 1 : 0);
    SetCheck(kWebConstant, it.SubKind > 0 ? 0 : 1);
    SetItemText(kWebSteps, std::to_string(it.Count34));
    // The arrow size is stored less kArrowSizeOffset, so a stored 0 shows as 10.
    SetItemText(kWebArrowSize, std::to_string(it.Count30 + kArrowSizeOffset));
    if (owner_.ColourWindowOpen()) ShowWebColour();
    SetCheck(kWebArrows, it.Opt55 ? 1 : 0);
    SetCheck(kWebFirstSegment, it.Opt56 ? 1 : 0);
    // The letter position is recovered from either sign, so SubKind 3 or -3 both select position
    // 2.
    FillLetterCombo(*this, kWebLetterList, it.SubKind > 0 ? it.SubKind - 1 : -it.SubKind - 1);
}

void TWebDlg::ShowWebColour() {
    TPlot0Win* w = &owner_;
    const int n = item_;
    TColourTarget target;
    // Looks the item up again on each call. It yields null once the window's life token has
    // expired or the index is past the last item.
    target.locate = [w, n, life = owner_.LifeToken()]() -> std::int16_t* {
        if (life.expired() || n > w->LastIndex()) return nullptr;
        return &w->Item(n).Colour2;
    };
    owner_.ShowColourWindow(kWebColourTitle, target, kWebColourChange, std::string());
}

void TWebDlg::CmColour() {
    // Records that the colour window was opened, so CmDefine refreshes it on success.
    colourWindow_ = true;
    ShowWebColour();
    owner_.BringColourWindowToFront();
}

void TWebDlg::CmDefine() {
    const bool parameter = GetCheck(kWebParameter) != 0;
    // A constant start keeps the list's position; with none selected, the first.
    const int position = std::max(GetSelIndex(kWebLetterList), 0);
    Real seed = 0;
    int startError = 0;
    // With a parameter start, the start edit is not parsed, so bad text there is ignored.
    if (!parameter) startError = owner_.TextToNumber(Edit(*this, kWebStart), seed);
    // "pasos" and the arrow size, whatever is wrong with them (out of bounds or no number at
    // all), are "fuera de límites", as in the family dialog.
    std::int16_t steps = 0, arrow = 0;
    const bool stepsOk = owner_.EvalShortInRange(Edit(*this, kWebSteps), 0, kMostWebSteps, steps) == 0;
    const bool arrowOk = owner_.EvalShortInRange(Edit(*this, kWebArrowSize), 1, kMostArrowSize, arrow) == 0;
    const int rangeError = stepsOk && arrowOk ? 0 : kOutOfLimits;
    if (rangeError || startError) {
        // A range error is reported in preference to an unparsable start value.
        ShowError(this, rangeError ? rangeError : startError);
        return;
    }
    PlotItem& it = owner_.Item(item_);
    it.Opt60 = 1;
    if (parameter) {
        it.SubKind = std::int16_t(position + 1);
    } else {
        it.WebSeed = seed;
        // A constant at position 2 is stored as -3; the seed is kept only in this case.
        it.SubKind = std::int16_t(-(position + 1));
    }
    it.Count34 = steps;
    // Typed sizes 1..1000 are stored as -9..990.
    it.Count30 = std::int16_t(arrow - kArrowSizeOffset);
    owner_.newItems.NewItemSettings[kNewExplicitArrow] = it.Count30;
    it.Opt55 = GetCheck(kWebArrows) ? 1 : 0;
    it.Opt56 = GetCheck(kWebFirstSegment) ? 1 : 0;
    if (colourWindow_) owner_.RefreshColourWindow();
    CloseWindow(IDOK);
}

void TWebDlg::CmUndefine() {
    owner_.Item(item_).Opt60 = 0;
    CloseWindow(IDOK);
}

// ---------------------------------------------------------------- the window's operations

bool OpenFamilyDialog(TPlot0Win& w, int n) {
    // An index outside the item list returns false without opening the dialog.
    if (n < 0 || n > w.LastIndex()) return false;
    TFamDlg dialog(w, "FAM", n);
    if (dialog.Execute() != IDOK) return false;
    PlotItem& it = w.Item(n);
    // Runs after "desdefinir" as well, since both buttons close with IDOK.
    if (it.Type == kImplicitCurve) {
        FreeItemSubCurves(it);
        it.Opt56 = 1;
        it.Opt57 = 0;
    }
    w.RefreshItemLabel(n);
    w.InventoryChanged(false);
    SceneChanged(w);
    return true;
}

bool OpenWebDialog(TPlot0Win& w, int n) {
    if (n < 0 || n > w.LastIndex()) return false;
    TWebDlg dialog(w, "WEB", n);
    if (dialog.Execute() != IDOK) return false;
    // Unlike the family case, the item's usage is marked rather than its label refreshed.
    w.MarkItemUsage(n);
    w.InventoryChanged(false);
    SceneChanged(w);
    return true;
}

}  // namespace marlith
