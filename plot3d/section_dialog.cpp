/*
 * Drives the section dialog of a 3D plot window. Choosing a surface in the combo list loads its
 * parameter ranges as the bounds. Two sliders and two edits then hold the two section values and
 * are kept in step with each other. Slider positions map linearly onto the bounds through the step
 * count from the window's section slider entry, and typed values are clamped back onto the bounds.
 * Each change repaints only the window's display layer. The tangent commands evaluate both edits,
 * bind any letter to its value, and add plane or line items while Busy is set, during which
 * EntrySelected ignores selections.
 */
#include "plot3d/section_dialog.h"

#include <cmath>

#include "base/codepage.h"
#include "base/text_helpers.h"
#include "document/inventory_ops.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layer handed to InvalidateLayer so that only the display copy is redrawn, not the whole scene.
constexpr int kDisplayLayer = 0;
constexpr int kTraceString = 155;         // "traza"
constexpr int kCurrentValueString = 86;   // "valor actual de x"
constexpr int kMsgTooLong = 20;           // "demasiado grande"
// The longest pair of point texts a tangent object takes.
constexpr std::size_t kPointTextLimit = 253;
// Each edit's text is cut to this many characters before it is evaluated for the tangent objects.
constexpr std::size_t kEditTextLimit = 255;
// Used when the window's slider units entry is below 1, so every slider keeps a positive range and
// no division by zero steps can occur.
constexpr int kFallbackSteps = 100;

// Item types handed to TComboDlg: the surfaces this dialog can section.
const std::int16_t kSectionKinds[] = {kItemExplicitSurface, kItemCylindrical, kItemParametricSurface, kItemTube,
                                      kItemRevolution,      kItemPlane,       kItemSpherical,         -1};

// Linear map from slider position to value: with lo = -2, hi = 2 and 100 steps, position 75 gives
// -2 + 75*4/100 = 1. It also works when hi < lo. Steps() never returns below 1, so the division is
// always defined.
Real PositionToValue(Real lo, Real hi, int position, int steps) { return lo + position * (hi - lo) / steps; }

}  // namespace

DEFINE_RESPONSE_TABLE(TSliceDlg, TComboDlg)
    EV_COMMAND(kCmSectionFirstBack, CmFirstBack),
    EV_COMMAND(kCmSectionFirstCycle, CmFirstCycle),
    EV_COMMAND(kCmSectionSecondBack, CmSecondBack),
    EV_COMMAND(kCmSectionSecondCycle, CmSecondCycle),
    EV_COMMAND(kCmSectionTangentPlane, CmTangentPlane),
    EV_COMMAND(kCmSectionTangentLines, CmTangentLines),
END_RESPONSE_TABLE;

TSliceDlg::TSliceDlg(TPlotRWin& window) : TComboDlg(&window, "SLICER", kSectionKinds), w_(window) {
    listDerived = true;
}

int TSliceDlg::Steps() const {
    // The entry is read on every call, so a changed setting applies at the next slider use.
    const std::int32_t units = w_.animation.SliderUnits[kSliderEntrySection];
    return units >= 1 ? int(units) : kFallbackSteps;
}

// Inverse of PositionToValue. The value's fraction of the span is rounded to a step, then clamped
// into 0..Steps(). Example: bounds 0..10, value 2.5 and 100 steps give 25.
int TSliceDlg::SliderPosition(int k) const {
    const Real span = Upper[std::size_t(k)] - Lower[std::size_t(k)];
    // A zero or non-finite span would make the division meaningless. Both bounds start at 0 before
    // any surface is chosen, so this case is real, and the position falls back to 0.
    if (!(span != 0) || !std::isfinite(span)) return 0;
    const Real p = std::round(Steps() * (Value[std::size_t(k)] - Lower[std::size_t(k)]) / span);
    // A value outside the bounds lands on the nearer slider end.
    return int(std::clamp<Real>(p, 0, Steps()));
}

void TSliceDlg::SetupControls() {
    // Both sliders start in the middle of 0..steps. The page step is the window's page setting or,
    // below 1, a tenth of the steps but at least 1 (100 steps page by 10).
    const int steps = Steps();
    const std::int32_t page = w_.animation.PageSteps[kSliderEntrySection];
    for (const int id : {kSectionFirstSlider, kSectionSecondSlider}) {
        SetScrollRange(id, 0, steps);
        SetScrollPage(id, page >= 1 ? int(page) : std::max(1, steps / 10));
        SetScrollPos(id, steps / 2);
    }
    RepaintOwner();
    // The caption joins the trace title with the document's file name part in brackets, passed
    // through NameAsWin1252.
    SetCaption(res::LoadString(kTraceString) + " [" + NameAsWin1252(FileNamePart(w_.DocumentName(), w_.titleWithoutExtension)) +
               "]");
}

void TSliceDlg::EntrySelected() {
    // While AddTangentObjects is adding items, selections are ignored, so bounds and values are
    // not reloaded mid-way.
    if (Busy) return;
    const int n = ItemIndex();
    // A negative or too large index leaves bounds and values as they were.
    if (n < 0 || n > w_.LastIndex()) return;
    const PlotItem& it = w_.Item(n);
    // The range's real parts bound the first parameter and its imaginary parts the second.
    Lower = {it.RangeFrom.re, it.RangeFrom.im};
    Upper = {it.RangeTo.re, it.RangeTo.im};
    const int steps = Steps();
    // Values are taken from where the sliders already sit, not reset to the middle. Switching
    // surfaces therefore keeps the relative positions.
    Value[0] = PositionToValue(Lower[0], Upper[0], GetScrollPos(kSectionFirstSlider), steps);
    Value[1] = PositionToValue(Lower[1], Upper[1], GetScrollPos(kSectionSecondSlider), steps);
    ShowCurrentValues();
    EnableButtons();
    RepaintOwner();
}

void TSliceDlg::RefreshEntries() {
    TComboDlg::RefreshEntries();
    EnableButtons();
}

void TSliceDlg::ShowCurrentValues() {
    SetItemText(kSectionFirstEdit, w_.FormatValue(Value[0], true));
    SetItemText(kSectionSecondEdit, w_.FormatValue(Value[1], true));
    const int n = ItemIndex();
    const int type = n >= 0 && n <= w_.LastIndex() ? w_.Item(n).Type : 0;
    // Parameter letters by surface kind: xy for an explicit surface, rt for a cylindrical one, tu
    // for every other type.
    const char* letters = type == kItemExplicitSurface ? "xy" : type == kItemCylindrical ? "rt" : "tu";
    std::string caption = res::LoadString(kCurrentValueString);
    for (int k = 0; k < 2; ++k) {
        // The last character of the loaded caption is replaced by each letter in turn, so one
        // resource string serves both captions. An empty string is left as it is.
        if (!caption.empty()) caption.back() = letters[k];
        SetItemText(k == 0 ? kSectionFirstCaption : kSectionSecondCaption, caption);
    }
}

void TSliceDlg::EvControlNotify(int id, TNotify code) {
    // Only scroll notices from the two sliders are handled here; every other notice goes to the
    // combo base.
    if (code == TNotify::Scrolled && (id == kSectionFirstSlider || id == kSectionSecondSlider)) {
        SliderMoved(id == kSectionFirstSlider ? 0 : 1);
        return;
    }
    TComboDlg::EvControlNotify(id, code);
}

// Recomputes only value k from its slider and rewrites only that edit; the other value is
// untouched.
void TSliceDlg::SliderMoved(int k) {
    const std::size_t i = std::size_t(k);
    Value[i] = PositionToValue(Lower[i], Upper[i], GetScrollPos(k == 0 ? kSectionFirstSlider : kSectionSecondSlider),
                               Steps());
    RepaintOwner();
    SetItemText(k == 0 ? kSectionFirstEdit : kSectionSecondEdit, w_.FormatValue(Value[i], true));
}

void TSliceDlg::PlaceSlider(int k) {
    SetScrollPos(k == 0 ? kSectionFirstSlider : kSectionSecondSlider, SliderPosition(k));
}

// Both edits are parsed before anything changes. If either fails, the method returns with Value
// and sliders unchanged, including the first value when only the second edit fails.
bool TSliceDlg::ReadEdits() {
    std::array<Real, 2> typed{};
    for (int k = 0; k < 2; ++k)
        if (w_.TextToNumber(GetItemText(k == 0 ? kSectionFirstEdit : kSectionSecondEdit), typed[std::size_t(k)]) != 0)
            return false;
    for (std::size_t k = 0; k < 2; ++k) {
        // min and max keep std::clamp's lo <= hi precondition when a surface's range runs
        // downward.
        const Real lo = std::min(Lower[k], Upper[k]), hi = std::max(Lower[k], Upper[k]);
        Value[k] = std::clamp(typed[k], lo, hi);
        PlaceSlider(int(k));
    }
    return true;
}

void TSliceDlg::CmOk() {
    // The repaint follows even when reading fails.
    if (!ReadEdits()) ShowError(this, kMsgNotUnderstood);
    RepaintOwner();
}

// Unlike SetupControls, it does not recentre the sliders. ReadEdits places them again from the
// edits under the new step count; if reading fails, they keep their old positions.
void TSliceDlg::SyncSliders() {
    const int steps = Steps();
    const std::int32_t page = w_.animation.PageSteps[kSliderEntrySection];
    for (const int id : {kSectionFirstSlider, kSectionSecondSlider}) {
        SetScrollRange(id, 0, steps);
        SetScrollPage(id, page >= 1 ? int(page) : std::max(1, steps / 10));
    }
    ReadEdits();
    if (!IsClosedFlag()) RepaintOwner();
}

// The dialog is hidden for the window's animation run. Afterwards the edits and slider k are
// refreshed from Value.
void TSliceDlg::Animate(int k, bool backAndForth) {
    const int n = ItemIndex();
    if (n < 0 || n > w_.LastIndex()) return;
    const std::size_t i = std::size_t(k);
    Show(TShowCmd::Hide);
    w_.RunSliderAnimation(Lower[i], Value[i], Upper[i], backAndForth);
    Show(TShowCmd::Show);
    ShowCurrentValues();
    PlaceSlider(k);
}

// Shows and returns the evaluation and length messages. When there is no room it returns
// kNoRoomMessage without showing it; success returns 0.
int TSliceDlg::AddTangentObjects(bool plane) {
    const int n = ItemIndex();
    if (n < 0 || n > w_.LastIndex()) return kMsgNotUnderstood;
    std::array<std::string, 2> text{GetItemText(kSectionFirstEdit).substr(0, kEditTextLimit),
                                    GetItemText(kSectionSecondEdit).substr(0, kEditTextLimit)};
    std::array<Real, 2> value{};
    std::array<int, 2> letter{};
    for (std::size_t k = 0; k < 2; ++k) {
        // A nonzero code stops before any parameter or text is changed.
        if (const int code = w_.engine.EvalTextWithLetter(text[k], value[k], letter[k])) {
            ShowError(this, code);
            return code;
        }
    }
    // The length check uses the texts as typed, each already cut to 255: for example 200 + 60 =
    // 260 > 253 fails.
    if (text[0].size() + text[1].size() > kPointTextLimit) {
        ShowError(this, kMsgTooLong);
        return kMsgTooLong;
    }
    for (std::size_t k = 0; k < 2; ++k) {
        if (letter[k] <= 0) continue;
        // Letter number 1 becomes "A", 2 becomes "B" and so on. The point text then names the
        // letter instead of the number, so the new items follow it.
        text[k] = std::string(1, char('A' + letter[k] - 1));
        // The real part: a complex letter keeps its imaginary part.
        w_.engine.Params.values[std::size_t(letter[k])].re = value[k];
        w_.OpenParamDialog(letter[k]);
    }
    // Both parts are joined with ';', for example "A;0.3".
    const std::string point = text[0] + ";" + text[1];
    const Vec3 values(value[0], value[1], 0);
    Busy = true;
    const ItemHooks hooks = WindowItemHooks(w_);
    const int made = plane ? AddTangentPlane(w_, n, point, values, hooks) : AddTangentLines(w_, n, point, values, hooks);
    Busy = false;
    EnableButtons();
    // A negative count from the add means the inventory had no room.
    return made >= 0 ? 0 : kNoRoomMessage;
}

void TSliceDlg::EnableButtons() {
    // A plane needs one free slot and the lines need two, and both need a chosen surface. For
    // example, MaxIndex 20 and LastIndex 19 leave room 1, enabling only the plane.
    const int room = w_.MaxIndex() - w_.LastIndex();
    const bool chosen = ItemIndex() >= 0;
    EnableItem(kCmSectionTangentPlane, chosen && room >= 1);
    EnableItem(kCmSectionTangentLines, chosen && room >= 2);
}

void TSliceDlg::RepaintOwner() {
    // The sections are drawn over the scene: only the display copy is drawn again.
    w_.InvalidateLayer(kDisplayLayer);
    // The window is invalidated only once it has been created.
    if (w_.IsCreated()) w_.Invalidate(false);
}

}  // namespace marlith
