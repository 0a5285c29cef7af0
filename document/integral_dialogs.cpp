/*
 * Implements the integral tool dialogs, which keep all their settings in the owning plot window's
 * integrals record rather than in the dialog. Each dialog fills its edits from that record on
 * setup. A press of "=" reads and checks the edits, then stores them back, but only when every
 * check passes. It then asks the window to compute, shows the result and attaches it as a data
 * record to the chosen items. TPreRiemDlg runs Evaluate, which calls ReadLimits, the virtual
 * Compute, ShowValue and RecordData in that order, and TArcLenDlg supplies its Compute. TLineDlg
 * and TFluxDlg share one resource and one command path and differ only in which window fields,
 * Integrate call and recorded range they use.
 */
#include "document/integral_dialogs.h"

#include "document/core/item_kinds.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Message codes.
constexpr int kNotUnderstood = 1;
// Returned when the upper limit does not exceed the lower one by the margin.
constexpr int kInconsistent = 6;
// Returned when a typed one-variable limit lies outside the view's x range.
constexpr int kOutOfRange = 17;
// Strings.
constexpr int kRecordNameString = 175;  // "(izquierda,derecha,valor,subint)"
constexpr int kArcLengthString = 176;   // "longitud de arco"
constexpr int kLineCaptionString = 349;
constexpr int kFluxCaptionString = 350;
// Edit buffers of the texts read (terminator included).
constexpr int kLimitBuffer = 256;
constexpr int kFieldLimitBuffer = 50;
constexpr int kCountBuffer = 11;
// How far a one-variable limit must lie inside the view, and an upper limit above the lower.
constexpr Real kLimitMargin = 1e-13L;
constexpr Real kFieldLimitMargin = 1e-16L;
// The largest 32-bit signed value, the upper bound of any subdivision count.
constexpr std::int32_t kMostSteps = 2147483647;
// The controls of the second parameter's range, which only the flux dialog shows.
constexpr int kFluxUControls[] = {233, 234, 237, kFluxLowerUEdit, kFluxUpperUEdit, kFluxCountUEdit};

const std::int16_t* const kArcLengthKinds = KindsOfTool(kToolPointList);
// Each kind list ends with -1; the line dialog picks the plane or space pair by the owner's
// dimension, and the flux dialog always uses space fields with surfaces.
const std::int16_t kPlaneFields[] = {kItemOdeDxDt, -1};
const std::int16_t kSpaceFields[] = {kItemOdeSystem3D, -1};
const std::int16_t kPlaneCurves[] = {kItemParametric, -1};
const std::int16_t kSpaceCurves[] = {kItemSpaceCurve, -1};
const std::int16_t kSurfaces[] = {kItemParametricSurface, -1};

// A null owner counts as a plane window.
bool Is3D(const TPlotWin* w) { return w && w->viewState.Dimension == 3; }

}  // namespace

// ---------------------------------------------------------------- TPreRiemDlg

DEFINE_RESPONSE_TABLE(TPreRiemDlg, TDlg)
    EV_COMMAND(kCmIntegralValue, CmValue),
END_RESPONSE_TABLE;

// Both combo lists are given the same kinds list.
TPreRiemDlg::TPreRiemDlg(TPlotWin* owner, const std::string& resourceName, const std::int16_t* kinds)
    : T2ComboDlg(owner, resourceName, kinds, kinds), recordName(res::LoadString(kRecordNameString)) {
    listPolynomials = true;
    listDerived = true;
}

void TPreRiemDlg::SetupWindow() {
    T2ComboDlg::SetupWindow();
    TPlotWin& w = *Owner();
    // The edits start from the window's stored limits and its first subdivision count, so a
    // reopened dialog shows the last values used.
    SetItemText(kIntegralLowerEdit, w.FormatValue(w.integrals.IntegralLower));
    SetItemText(kIntegralUpperEdit, w.FormatValue(w.integrals.IntegralUpper));
    SetItemText(kIntegralCountEdit, std::to_string(w.integrals.IntegralSubdivisions[0]));
}

// There are two paths: linked limits are read from the letters' parameter values, and typed limits
// are evaluated from the edits. The count is read in both paths, and the window is written only
// after every check has passed.
int TPreRiemDlg::ReadLimits() {
    TPlotWin& w = *Owner();
    Real a = w.integrals.IntegralLower, b = w.integrals.IntegralUpper;
    const Real xmin = w.view.corners.xLow, xmax = w.view.corners.xHigh;
    if (linked) {
        if (lowerLetter) a = w.GetParam(lowerLetter);
        if (upperLetter) b = w.GetParam(upperLetter);
        // A linked pair that no longer fits never raises a message; it falls back to the stored
        // limits. Example: with view x in [-5,5], A=2 and B=1 give b < a+margin, so the stored a
        // and b are used.
        if (!(b >= a + kLimitMargin && a >= xmin + kLimitMargin && xmax >= b + kLimitMargin)) {
            a = w.integrals.IntegralLower;
            b = w.integrals.IntegralUpper;
        }
    } else {
        int lower = 0, upper = 0;
        std::string text = CutToBuffer(GetItemText(kIntegralLowerEdit), kLimitBuffer);
        // Each text may name a parameter letter, which EvalTextWithLetter reports in lower or
        // upper, with 0 for none.
        if (const int code = w.EvalTextWithLetter(text, a, lower)) return code;
        text = CutToBuffer(GetItemText(kIntegralUpperEdit), kLimitBuffer);
        if (const int code = w.EvalTextWithLetter(text, b, upper)) return code;
        if (!(b >= a + kLimitMargin)) return kInconsistent;
        if (a < xmin || b > xmax) return kOutOfRange;
        // Only now, after both limits pass, are the letters replaced, so a rejected entry keeps
        // the previous links.
        lowerLetter = lower;
        upperLetter = upper;
    }
    std::int32_t count = 0;
    if (const int code = w.EvalIntInRange(CutToBuffer(GetItemText(kIntegralCountEdit), kCountBuffer), 1,
                                          kMostSteps, count))
        return code;
    w.integrals.IntegralLower = a;
    w.integrals.IntegralUpper = b;
    w.integrals.IntegralSubdivisions[0] = count;
    w.SetModified();
    return 0;
}

void TPreRiemDlg::ShowValue() { SetItemText(kIntegralResultText, Owner()->integrals.IntegralResults[kSumSimpson]); }

void TPreRiemDlg::RecordData() {
    TPlotWin& w = *Owner();
    // Nothing is recorded without a selected item or while the window marks the value as
    // undefined.
    if (ItemIndex() < 0 || !w.integrals.IntegralValueDefined) return;
    const Real values[4] = {w.integrals.IntegralLower, w.integrals.IntegralUpper, w.integrals.IntegralValue,
                            Real(w.integrals.IntegralSubdivisions[0])};
    w.AddItemDataRecord(ItemIndex(), recordKind, values, 4, recordName);
}

// A positive code stops the evaluation, and kStopKey stops it without a message, so nothing is
// shown or recorded.
void TPreRiemDlg::Evaluate() {
    int code = ReadLimits();
    if (code == 0) code = Compute();
    if (code > 0) {
        if (code != kStopKey) ShowError(this, code);
        return;
    }
    TPlotWin& w = *Owner();
    // A link holds only when at least one letter is set and the two differ. Example: lower A and
    // upper none links, while both on A does not.
    linked = (lowerLetter || upperLetter) && lowerLetter != upperLetter;
    if (linked) {
        // The computed limits are written back into their parameters, and the window is asked to
        // open each letter's dialog.
        if (lowerLetter) w.SetParam(lowerLetter, w.integrals.IntegralLower);
        if (upperLetter) w.SetParam(upperLetter, w.integrals.IntegralUpper);
        for (int letter : {lowerLetter, upperLetter})
            if (letter) w.OpenParamDialog(letter);
    }
    ShowValue();
    RecordData();
    BringToTop();
}

void TPreRiemDlg::CmValue() {
    // The command always reads the typed edits, never the letters' current values; Evaluate then
    // decides from the letters whether the limits stay linked.
    linked = false;
    Evaluate();
}

// ---------------------------------------------------------------- TArcLenDlg

TArcLenDlg::TArcLenDlg(TPlotWin* owner) : TPreRiemDlg(owner, "ARCLEN", kArcLengthKinds) {
    // Arc-length results get their own record kind and name instead of the base's.
    recordKind = kArcLengthRecord;
    recordName = res::LoadString(kArcLengthString);
}

void TArcLenDlg::SetupWindow() {
    TPreRiemDlg::SetupWindow();
    // Arc length takes a single item, so the second combo is hidden.
    ShowItem(kSecondEntryCombo, false);
}

int TArcLenDlg::Compute() {
    // Without a selected item the result is the not-understood message.
    if (ItemIndex() < 0) return kNotUnderstood;
    return Owner()->ComputeArcLength(ItemIndex());
}

// ---------------------------------------------------------------- TLineDlg and TFluxDlg

DEFINE_RESPONSE_TABLE(TLineDlg, TDlg)
    EV_COMMAND(kCmIntegralValue, CmValue),
END_RESPONSE_TABLE;

// Picks the space or plane field and curve lists from the owner's dimension.
TLineDlg::TLineDlg(TPlotWin* owner)
    : TLineDlg(owner, Is3D(owner) ? kSpaceFields : kPlaneFields, Is3D(owner) ? kSpaceCurves : kPlaneCurves,
               kLineCaptionString) {}

TLineDlg::TLineDlg(TPlotWin* owner, const std::int16_t* fields, const std::int16_t* carriers, int captionString)
    : T2ComboDlg(owner, "RIEM4", fields, carriers), recordName(res::LoadString(kRecordNameString)),
      caption_(captionString) {
    listDerived = true;
}

void TLineDlg::SetupWindow() {
    T2ComboDlg::SetupWindow();
    // ShowLimits is virtual, so the flux dialog fills its six edits here.
    ShowLimits();
    SetCaption(res::LoadString(caption_));
}

void TLineDlg::ShowLimits() {
    TPlotWin& w = *Owner();
    SetItemText(kIntegralLowerEdit, w.FormatValue(w.integrals.LineIntegralFrom));
    SetItemText(kIntegralUpperEdit, w.FormatValue(w.integrals.LineIntegralTo));
    SetItemText(kIntegralCountEdit, std::to_string(w.integrals.IntegralSubdivisions[1]));
}

// Unlike TPreRiemDlg, the limits are plain numbers with no letter link and no view check. The
// count must lie in 1..kMostSteps, and to must reach from+1e-16. Example: from=1 and to=1 give
// kInconsistent.
int TLineDlg::ReadRange(int lowerId, int upperId, int countId, Real& from, Real& to, std::int32_t& count) {
    TPlotWin& w = *Owner();
    for (auto [id, out] : {std::pair{lowerId, &from}, std::pair{upperId, &to}})
        if (const int code = w.TextToNumber(CutToBuffer(GetItemText(id), kFieldLimitBuffer), *out))
            return code;
    if (const int code = w.EvalIntInRange(CutToBuffer(GetItemText(countId), kCountBuffer), 1, kMostSteps, count))
        return code;
    return to >= from + kFieldLimitMargin ? 0 : kInconsistent;
}

// The window is written only after the whole range is valid.
int TLineDlg::ReadLimits() {
    Real from = 0, to = 0;
    std::int32_t count = 0;
    if (const int code = ReadRange(kIntegralLowerEdit, kIntegralUpperEdit, kIntegralCountEdit, from, to, count))
        return code;
    TPlotWin& w = *Owner();
    w.integrals.LineIntegralFrom = from;
    w.integrals.LineIntegralTo = to;
    w.integrals.IntegralSubdivisions[1] = count;
    w.SetModified();
    return 0;
}

void TLineDlg::RecordData() {
    TPlotWin& w = *Owner();
    // The recorded range is the line's t range, or the flux grid's inner range when the dialog is
    // a flux dialog.
    const SimpsonRange t = RecordedRange();
    const Real values[4] = {t.From, t.To, result, Real(t.Count)};
    // The same record goes on both the field item and the carrier item when each is selected.
    for (int n : {ItemIndex(), SecondItemIndex()})
        if (n >= 0) w.AddItemDataRecord(n, recordKind, values, 4, recordName);
}

void TLineDlg::CmValue() {
    if (const int code = ReadLimits()) {
        ShowError(this, code);
        return;
    }
    // Nothing happens without a field and a carrier, and a nonzero Integrate code leaves the
    // result and records untouched.
    if (ItemIndex() < 0 || SecondItemIndex() < 0) return;
    if (Integrate() != 0) return;
    SetItemText(kIntegralResultText, Owner()->FormatValue(result));
    RecordData();
    BringToTop();
}

// The flux dialog takes space fields and surfaces whatever the owner's dimension.
TFluxDlg::TFluxDlg(TPlotWin* owner) : TLineDlg(owner, kSpaceFields, kSurfaces, kFluxCaptionString) {}

void TFluxDlg::SetupWindow() {
    TLineDlg::SetupWindow();
    for (int id : kFluxUControls) ShowItem(id, true);
}

void TFluxDlg::ShowLimits() {
    TPlotWin& w = *Owner();
    SetItemText(kIntegralLowerEdit, w.FormatValue(w.integrals.FluxFromT));
    SetItemText(kIntegralUpperEdit, w.FormatValue(w.integrals.FluxToT));
    // The flux dialog uses subdivision slots 2 and 3, apart from the line dialog's slot 1, so the
    // two dialogs keep separate settings.
    SetItemText(kIntegralCountEdit, std::to_string(w.integrals.IntegralSubdivisions[2]));
    SetItemText(kFluxLowerUEdit, w.FormatValue(w.integrals.FluxFromU));
    SetItemText(kFluxUpperUEdit, w.FormatValue(w.integrals.FluxToU));
    SetItemText(kFluxCountUEdit, std::to_string(w.integrals.IntegralSubdivisions[3]));
}

int TFluxDlg::ReadLimits() {
    // The t range is read into Inner and the u range into Outer; a failure in either leaves the
    // window untouched.
    SimpsonGrid g;
    if (const int code =
            ReadRange(kIntegralLowerEdit, kIntegralUpperEdit, kIntegralCountEdit, g.Inner.From, g.Inner.To, g.Inner.Count))
        return code;
    if (const int code =
            ReadRange(kFluxLowerUEdit, kFluxUpperUEdit, kFluxCountUEdit, g.Outer.From, g.Outer.To, g.Outer.Count))
        return code;
    TPlotWin& w = *Owner();
    w.integrals.FluxFromT = g.Inner.From;
    w.integrals.FluxToT = g.Inner.To;
    w.integrals.IntegralSubdivisions[2] = g.Inner.Count;
    w.integrals.FluxFromU = g.Outer.From;
    w.integrals.FluxToU = g.Outer.To;
    w.integrals.IntegralSubdivisions[3] = g.Outer.Count;
    w.SetModified();
    return 0;
}

}  // namespace marlith
