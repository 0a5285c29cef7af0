/*
 * The dialogs of the 2D analysis window that measure items: Riemann-type sums of one item or of f
 * - g, volumes and surfaces of revolution, sector areas, the volume between two items, a surface
 * of revolution shown in 3D, and solids of known section. Each dialog reads its edits, passes the
 * numbers to a TPlotAWin compute method and then shows or records the result that the window keeps
 * in its integrals state. The base dialogs supply the chosen items (ItemIndex, SecondItemIndex,
 * negative when none) and the limits (ReadLimits). Failures come back as message codes that go to
 * ShowError, except kStopKey, which means the user stopped and gets no message.
 */
#include "plot2d/integration_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "plot2d/plot_layers_2d.h"
#include "resources/core/resources.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Message codes returned by the reads and computations and passed to ShowError.
constexpr int kNotUnderstood = 1;
constexpr int kInconsistent = 6;
constexpr int kNotPositive = 14;
constexpr int kOutOfRange = 17;
constexpr int kChooseTwo = 23;
constexpr int kTooManyArguments = 101;
constexpr int kDisplayLayer = 0;
// The largest std::int32_t, the upper bound for every step-count edit.
constexpr std::int32_t kMostSteps = 2147483647;
// Strings.
constexpr int kSurfaceString = 189;          // "superficie"
constexpr int kVolumeOfRevolutionString = 190;
constexpr int kSurfaceOfRevolutionString = 191;
constexpr int kIntegrationString = 194;      // "integración"
constexpr int kVolumeString = 199;           // "volumen"
// Edit buffers (terminator included).
constexpr int kStepBuffer = 49;
// Each edit's text is cut with CutToBuffer to its size here before it is evaluated.
constexpr int kBaseBuffer = 255;
constexpr int kAxisBuffer = 29;
constexpr int kVolTwoAxisBuffer = 30;
constexpr int kSectionEndBuffer = 21;
constexpr int kSectionIntBuffer = 11;
constexpr int kHeightBuffer = 256;
constexpr int kSurfaceBuffer = 50;
// Labels of the arc edits.
constexpr int kArcLabels[] = {6, 5, 4, kIntegralLowerEdit, kIntegralUpperEdit, kIntegralCountEdit};
// Most grid nodes of a section solid: (across + 1) * (along + 1) may not exceed it. For example,
// the defaults across 1 and along 40 give 2 * 41 = 82 nodes.
constexpr int kMostSectionNodes = 6000;

// Item kinds each dialog passes to its base; -1 ends each list.
const std::int16_t kExplicitKinds[] = {kItemExplicit, -1};
const std::int16_t kRevolveKinds[] = {kItemExplicit, kItemPolar, kItemParametric, kItemSegment, -1};
const std::int16_t kSurfaceKinds[] = {kItemExplicit, kItemPolar, kItemParametric, kItemImplicit, kItemSegment, -1};
const std::int16_t kSectorKinds[] = {kItemExplicit, kItemPolar, kItemParametric, -1};

// Marks layer 0 for drawing again, and asks for a repaint only once the window exists.
void Repaint(TPlotWin& w) {
    w.InvalidateLayer(kDisplayLayer);
    if (w.IsCreated()) w.Invalidate(false);
}

}  // namespace

// ---------------------------------------------------------------- TRiemDlg

DEFINE_RESPONSE_TABLE(TRiemDlg, TPreRiemDlg)
    EV_COMMAND(kRiemFirstRuleBox, CmRule), EV_COMMAND(kRiemFirstRuleBox + 1, CmRule),
    EV_COMMAND(kRiemFirstRuleBox + 2, CmRule), EV_COMMAND(kRiemFirstRuleBox + 3, CmRule),
    EV_COMMAND(kRiemFirstRuleBox + 4, CmRule), EV_COMMAND(kRiemFirstRuleBox + 5, CmRule),
    EV_COMMAND(kRiemOverlayBox, CmRule),
    EV_COMMAND(kRiemPlusButton, CmPlus), EV_COMMAND(kRiemMinusButton, CmMinus),
    EV_COMMAND(kRiemIndefiniteButton, CmIndefinite), EV_COMMAND(kRiemColourButton, CmColour),
END_RESPONSE_TABLE;

// Kind 51 is what SetMode(1) gives (mode + 50), so a new dialog records as mode 1.
TRiemDlg::TRiemDlg(TPlotAWin& owner) : TPreRiemDlg(&owner, "RIEM", kExplicitKinds), window_(owner) {
    recordKind = 51;
}

// Any mode other than 2 is taken as 1. Mode 2 works on f - g: it shows the second combo and
// records as kind 52.
void TRiemDlg::SetMode(int mode) {
    mode_ = mode == 2 ? 2 : 1;
    recordKind = std::int16_t(mode_ + 50);
    ShowItem(kSecondEntryCombo, mode_ == 2);
    SetCaption(res::LoadString(kIntegrationString) + (mode_ == 2 ? " f - g" : ""));
}

// Boxes 0 to 5 are the six rules and box 6 the overlay, mirrored from RiemannFlags.
void TRiemDlg::ShowRules() {
    for (int k = 0; k < 7; ++k) SetCheck(kRiemFirstRuleBox + k, window_.integrals.RiemannFlags[std::size_t(k)] ? 1 : 0);
}

// A new item clears every rule, the method, the link and the letters. noResults_ is set after
// ShowValue, so the result fields stay as they are until Compute runs again.
void TRiemDlg::EntrySelected() {
    window_.integrals.RiemannFlags.fill(0);
    window_.integrals.RiemannMethod = 0;
    ShowRules();
    linked = false;
    lowerLetter = upperLetter = 0;
    ShowValue();
    noResults_ = true;
}

// RiemannMethod becomes the first checked rule, counted from 1, or 0 when none is checked. For
// example, with rules 2 and 4 checked the method is 2. The window repaints here only when the
// method or the overlay flag changed.
void TRiemDlg::CmRule() {
    const std::int16_t method = window_.integrals.RiemannMethod;
    const std::uint8_t overlay = window_.integrals.RiemannFlags[6];
    for (int k = 0; k < 7; ++k) window_.integrals.RiemannFlags[std::size_t(k)] = GetCheck(kRiemFirstRuleBox + k) ? 1 : 0;
    window_.integrals.RiemannMethod = 0;
    for (int k = 0; k < 6; ++k)
        if (window_.integrals.RiemannFlags[std::size_t(k)]) {
            window_.integrals.RiemannMethod = std::int16_t(k + 1);
            break;
        }
    if (method != window_.integrals.RiemannMethod || overlay != window_.integrals.RiemannFlags[6]) Repaint(window_);
    ShowValue();
}

// Mode 2 needs both items. In mode 1 the second index passed is -1.
int TRiemDlg::Compute() {
    noResults_ = false;
    if (ItemIndex() < 0 || (mode_ == 2 && SecondItemIndex() < 0)) return kNotUnderstood;
    return window_.ComputeRiemannSums(ItemIndex(), mode_ == 2 ? SecondItemIndex() : -1);
}

// Each of the six result fields shows its result only while its rule is checked. Otherwise the
// field is emptied.
void TRiemDlg::ShowValue() {
    Repaint(window_);
    if (noResults_) return;
    for (int k = 0; k < 6; ++k)
        SetItemText(kRiemFirstResult + k, window_.integrals.RiemannFlags[std::size_t(k)]
                                              ? window_.integrals.IntegralResults[std::size_t(k)]
                                              : std::string());
}

// Records the lower limit, upper limit, value and first subdivision count on the item, and in mode
// 2 on the second item too. Nothing is recorded while the value is undefined.
void TRiemDlg::RecordData() {
    if (ItemIndex() < 0 || !window_.integrals.IntegralValueDefined) return;
    const Real values[4] = {window_.integrals.IntegralLower, window_.integrals.IntegralUpper,
                            window_.integrals.IntegralValue, Real(window_.integrals.IntegralSubdivisions[0])};
    window_.AddItemDataRecord(ItemIndex(), recordKind, values, 4, recordName);
    if (mode_ == 2 && SecondItemIndex() >= 0)
        window_.AddItemDataRecord(SecondItemIndex(), recordKind, values, 4, recordName);
}

// Adds by to the count in the edit, then reads the limits, computes, shows and records. For
// example, count 40 with by = 1 writes 41. The sum is taken in 64 bits because n may be
// kMostSteps, and a sum above kMostSteps leaves the edit unchanged.
void TRiemDlg::Step(int by) {
    std::int32_t n = 0;
    int code = window_.EvalIntInRange(CutToBuffer(GetItemText(kIntegralCountEdit), kStepBuffer), 1, kMostSteps, n);
    if (code == 0) {
        const std::int64_t next = std::int64_t(n) + by;
        if (next < 1) code = kNotPositive;
        if (next <= kMostSteps) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", int(next));
            SetItemText(kIntegralCountEdit, text);
        }
    }
    if (code == 0) code = ReadLimits();
    if (code == 0) code = Compute();
    if (code == 0) {
        ShowValue();
        RecordData();
        BringToTop();
    } else if (code != kStopKey) {
        ShowError(this, code);
    }
}

// The lower-limit text is handed over unevaluated as the base point of the integral curve. In mode
// 2 the second item goes with it.
void TRiemDlg::CmIndefinite() {
    if (ItemIndex() < 0) return;
    const std::string base = CutToBuffer(GetItemText(kIntegralLowerEdit), kBaseBuffer);
    const int code = window_.AddIntegralCurve(ItemIndex(), mode_ == 2 ? SecondItemIndex() : -1, base);
    if (code) ShowError(this, code);
}

// Opens the shared colour window on the Riemann element's colour slot and brings it to the front.
void TRiemDlg::CmColour() {
    auto& colours = window_.elementColours;
    window_.ShowColourWindow(kIntegrationString,
                             window_.OwnColourTarget(&colours.index[TPlotAWin::kRiemannColourElement]),
                             colours.changeCode[TPlotAWin::kRiemannColourElement], std::string());
    window_.BringColourWindowToFront();
    colourOpened_ = true;
    usesColourWindow = true;
}

void TRiemDlg::CmCancel() { TPreRiemDlg::CmCancel(); }

// True only when the base limits read without error.
bool TRiemDlg::LimitsUsable() { return ReadLimits() == 0; }

// A failed computation leaves the result fields as they were, with no message.
void TRiemDlg::RefreshReadout() {
    if (Compute() == 0) ShowValue();
}

// ---------------------------------------------------------------- TRevDlg

DEFINE_RESPONSE_TABLE(TRevDlg, TPreRiemDlg)
    EV_COMMAND(kAxisXButton, CmAxisX), EV_COMMAND(kAxisYButton, CmAxisY),
END_RESPONSE_TABLE;

// Starts as a volume of revolution; SetMode(true) switches it to surface area.
TRevDlg::TRevDlg(TPlotAWin& owner) : TPreRiemDlg(&owner, "REVOLVE", kRevolveKinds), window_(owner) {
    recordKind = kRevolutionVolumeRecord;
    recordName = res::LoadString(kVolumeOfRevolutionString);
}

// Switches the value label, record name, caption and record kind together, and clears the old
// result.
void TRevDlg::SetMode(bool area) {
    area_ = area;
    SetItemText(kIntegralResultText, "");
    SetItemText(kCmIntegralValue, res::LoadString(area ? kSurfaceString : kVolumeString));
    recordName = res::LoadString(area ? kSurfaceOfRevolutionString : kVolumeOfRevolutionString);
    SetCaption(recordName);
    recordKind = area ? kRevolutionAreaRecord : kRevolutionVolumeRecord;
}

void TRevDlg::SetupWindow() {
    TPreRiemDlg::SetupWindow();
    // The axis is reset to {0, 1, 0} at each setup, the same triple the X button sets.
    axis = {0, 1, 0};
    ShowAxis();
    ShowItem(kSecondEntryCombo, false);
}

void TRevDlg::ShowAxis() {
    SetItemText(kAxisAEdit, window_.FormatValue(axis[0]));
    SetItemText(kAxisBEdit, window_.FormatValue(axis[1]));
    SetItemText(kAxisCEdit, window_.FormatValue(axis[2]));
}

void TRevDlg::CmAxisX() {
    axis = {0, 1, 0};
    ShowAxis();
}

void TRevDlg::CmAxisY() {
    axis = {1, 0, 0};
    ShowAxis();
}

// The arc labels and edits (6, 5, 4, lower, upper, count) are hidden for segments and shown for
// every other kind.
void TRevDlg::EntrySelected() {
    const bool arc = ItemType() != kItemSegment;
    for (int id : kArcLabels) ShowItem(id, arc);
}

// Base limits first, then the three axis numbers. The axis is rejected when the squared sum of its
// first two entries is below 1e-16: for example {0, 1e-9, 5} gives 1e-18 and kInconsistent. The
// axis member changes only when all three read.
int TRevDlg::ReadLimits() {
    if (const int code = TPreRiemDlg::ReadLimits()) return code;
    std::array<Real, 3> read{};
    for (int k = 0; k < 3; ++k)
        if (const int code =
                window_.TextToNumber(CutToBuffer(GetItemText(kAxisAEdit + k), kAxisBuffer), read[std::size_t(k)]))
            return code;
    if (read[0] * read[0] + read[1] * read[1] < 1e-16L) return kInconsistent;
    axis = read;
    return 0;
}

// area_ chooses between the area and volume computations, with the same axis triple.
int TRevDlg::Compute() {
    if (ItemIndex() < 0) return kNotUnderstood;
    return area_ ? window_.ComputeRevolutionArea(ItemIndex(), axis[0], axis[1], axis[2])
                 : window_.ComputeRevolutionVolume(ItemIndex(), axis[0], axis[1], axis[2]);
}

// ---------------------------------------------------------------- TSectorDlg

TSectorDlg::TSectorDlg(TPlotAWin& owner) : TPreRiemDlg(&owner, "AREA", kSectorKinds), window_(owner) {
    recordKind = kSectorAreaRecord;
    recordName = res::LoadString(kSurfaceString);
}

void TSectorDlg::SetupWindow() {
    TPreRiemDlg::SetupWindow();
    ShowItem(kSecondEntryCombo, false);
}

int TSectorDlg::Compute() {
    if (ItemIndex() < 0) return kNotUnderstood;
    return window_.ComputeSectorArea(ItemIndex());
}

// ---------------------------------------------------------------- T2VolDlg

T2VolDlg::T2VolDlg(TPlotAWin& owner) : TPreRiemDlg(&owner, "VOLTWO", kExplicitKinds), window_(owner) {
    // Records as a volume of revolution, with no record name set here.
    recordKind = kRevolutionVolumeRecord;
}

// Starts horizontal, with the axis value 0.0.
void T2VolDlg::SetupWindow() {
    TPreRiemDlg::SetupWindow();
    SetCheck(kVolTwoHorizontal, 1);
    SetCheck(kVolTwoVertical, 0);
    SetItemText(kVolTwoAxisEdit, "0.0");
}

// The axis value is read before the items are checked, so a bad number reports its own code even
// with no item chosen.
int T2VolDlg::Compute() {
    Real k = 0;
    if (const int code = window_.TextToNumber(CutToBuffer(GetItemText(kVolTwoAxisEdit), kVolTwoAxisBuffer), k))
        return code;
    if (ItemIndex() < 0 || SecondItemIndex() < 0) return kNotUnderstood;
    return window_.ComputeVolumeBetween(ItemIndex(), SecondItemIndex(), GetCheck(kVolTwoVertical) != 0, k);
}

// ---------------------------------------------------------------- TSurfDlg

DEFINE_RESPONSE_TABLE(TSurfDlg, TComboDlg)
    EV_COMMAND(kAxisXButton, CmAxisX), EV_COMMAND(kAxisYButton, CmAxisY), EV_COMMAND(kShowArcButton, CmShowArc),
    EV_COMMAND(kShowSurfaceButton, CmShowSurface),
END_RESPONSE_TABLE;

TSurfDlg::TSurfDlg(TPlotAWin& owner) : TComboDlg(&owner, "SURFREV", kSurfaceKinds), window_(owner) {}

// Fills the edits from the window's revolutionSurface, so the dialog reopens with the last values
// used.
void TSurfDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    SetItemText(kArcFromEdit, window_.FormatValue(window_.revolutionSurface.RevolutionArcFrom));
    SetItemText(kArcToEdit, window_.FormatValue(window_.revolutionSurface.RevolutionArcTo));
    SetItemText(kAngleFromEdit, window_.FormatValue(window_.revolutionSurface.RevolutionAngleFrom));
    SetItemText(kAngleToEdit, window_.FormatValue(window_.revolutionSurface.RevolutionAngleTo));
    axis = window_.revolutionSurface.RevolutionAxis;
    ShowAxis();
}

void TSurfDlg::ShowAxis() {
    SetItemText(kAxisAEdit, window_.FormatValue(axis[0]));
    SetItemText(kAxisBEdit, window_.FormatValue(axis[1]));
    SetItemText(kAxisCEdit, window_.FormatValue(axis[2]));
}

void TSurfDlg::CmAxisX() {
    axis = {0, 1, 0};
    ShowAxis();
}

void TSurfDlg::CmAxisY() {
    axis = {1, 0, 0};
    ShowAxis();
}

// Implicit items hide both the arc and angle controls and the show-arc button. Segments hide only
// the arc controls.
void TSurfDlg::EntrySelected() {
    const bool implicit = ItemType() == kItemImplicit;
    const bool arc = !implicit && ItemType() != kItemSegment;
    for (int id : {6, 5, kArcFromEdit, kArcToEdit}) ShowItem(id, arc);
    for (int id : {4, 3, kAngleFromEdit, kAngleToEdit, kShowArcButton}) ShowItem(id, !implicit);
}

// Each upper value must exceed its lower by at least 1e-16. The angle span is capped at one turn:
// from 1 to 10 stores 1 + 2π as the end. The window's values and letters are written only after
// all four edits pass.
int TSurfDlg::ReadArc() {
    Real v[4] = {};
    int letters[4] = {};
    const int ids[4] = {kArcFromEdit, kArcToEdit, kAngleFromEdit, kAngleToEdit};
    for (int k = 0; k < 4; ++k) {
        std::string text = CutToBuffer(GetItemText(ids[k]), kSurfaceBuffer);
        if (const int code = window_.EvalTextWithLetter(text, v[k], letters[k])) return code;
        if (k % 2 == 1 && v[k] < v[k - 1] + 1e-16L) return kInconsistent;
    }
    window_.revolutionSurface.RevolutionArcFrom = v[0];
    window_.revolutionSurface.RevolutionArcTo = v[1];
    window_.revolutionSurface.RevolutionAngleFrom = v[2];
    window_.revolutionSurface.RevolutionAngleTo = std::min(v[3], v[2] + 2 * std::numbers::pi_v<long double>);
    window_.revolutionSurface.RevolutionLetters = {letters[0], letters[1], letters[2], letters[3]};
    return 0;
}

// The first two entries are checked once the second is read, so a near-zero pair fails before the
// third edit is evaluated.
int TSurfDlg::ReadAxis() {
    std::array<Real, 3> read{};
    for (int k = 0; k < 3; ++k) {
        std::string text = CutToBuffer(GetItemText(kAxisAEdit + k), kSurfaceBuffer);
        int letter = 0;
        if (const int code = window_.EvalTextWithLetter(text, read[std::size_t(k)], letter)) return code;
        if (k == 1 && read[0] * read[0] + read[1] * read[1] < 1e-16L) return kInconsistent;
    }
    axis = read;
    return 0;
}

// Only repaints; the window itself draws the arc from its own state.
void TSurfDlg::CmShowArc() { Repaint(window_); }

// The axis is stored in the window even when no item is chosen. Only positive codes from the 3D
// view are shown.
void TSurfDlg::CmShowSurface() {
    int code = ReadArc();
    if (code == 0) code = ReadAxis();
    if (code) {
        ShowError(this, code);
        return;
    }
    window_.revolutionSurface.RevolutionAxis = axis;
    if (ItemIndex() < 0) return;
    code = window_.ShowRevolutionSurface3D(ItemIndex());
    if (code > 0) ShowError(this, code);
}

// ---------------------------------------------------------------- TSectionDlg

DEFINE_RESPONSE_TABLE(TSectionDlg, T2ComboDlg)
    EV_COMMAND(kSectionShowButton, CmShowSolid), EV_COMMAND(kSectionVolumeButton, CmVolume),
    EV_COMMAND(kSectionFirstShape + 3, CmShapeChanged), EV_COMMAND(kSectionFirstShape + 4, CmShapeChanged),
    EV_COMMAND(kSectionFirstShape + 5, CmShapeChanged),
END_RESPONSE_TABLE;

TSectionDlg::TSectionDlg(TPlotAWin& owner) : T2ComboDlg(&owner, "SECTION", kExplicitKinds, kExplicitKinds), window_(owner) {}

// Defaults: the first shape, height 2.0, limits spanning the view's x range, a 40 by 1 grid, and
// the count taken from the first subdivision count.
void TSectionDlg::SetupWindow() {
    T2ComboDlg::SetupWindow();
    SetCheck(kSectionFirstShape, 1);
    SetItemText(kSectionHeightEdit, "2.0");
    SetItemText(kSectionLowerEdit, window_.FormatValue(window_.view.corners.xLow));
    SetItemText(kSectionUpperEdit, window_.FormatValue(window_.view.corners.xHigh));
    SetItemText(kSectionAlongEdit, "40");
    SetItemText(kSectionAcrossEdit, "1");
    SetCheck(kSectionDoubleBox, 0);
    SetItemText(kSectionCountEdit, std::to_string(window_.integrals.IntegralSubdivisions[0]));
}

// Shapes 4 to 6 move the focus to the height edit with its text selected.
void TSectionDlg::CmShapeChanged() {
    SetItemFocus(kSectionHeightEdit);
    SelectAllText(kSectionHeightEdit);
}

// On any failure it shows the message and returns false, leaving the members and the window
// unchanged. The limits must be at least 1e-13 apart, the two items must be different, and neither
// item may use a join. The shape is the first checked box counted from 1, or 1 by default. The
// height is kept as text.
bool TSectionDlg::ReadSection() {
    auto fail = [this](int code) {
        ShowError(this, code);
        return false;
    };
    Real a = 0, b = 0;
    int la = 0, lb = 0;
    std::string text = CutToBuffer(GetItemText(kSectionLowerEdit), kSectionEndBuffer);
    if (const int code = window_.EvalTextWithLetter(text, a, la)) return fail(code);
    text = CutToBuffer(GetItemText(kSectionUpperEdit), kSectionEndBuffer);
    if (const int code = window_.EvalTextWithLetter(text, b, lb)) return fail(code);
    if (b < a + 1e-13L) return fail(kInconsistent);
    const int f = ItemIndex(), g = SecondItemIndex();
    if (f < 0 || g < 0) return fail(kNotUnderstood);
    if (f == g) return fail(kChooseTwo);
    for (int n : {f, g})
        if (window_.ItemUsesJoin(n)) return fail(kTooManyArguments);
    std::int32_t z = 0, x = 0, n = 0;
    // Each count is first read within ±kMostSteps; the positivity and node limits are checked
    // after all three have read.
    for (auto [id, out] : {std::pair{kSectionAcrossEdit, &z}, std::pair{kSectionAlongEdit, &x},
                           std::pair{kSectionCountEdit, &n}})
        if (const int code =
                window_.EvalIntInRange(CutToBuffer(GetItemText(id), kSectionIntBuffer), -kMostSteps, kMostSteps, *out))
            return fail(code);
    if (n <= 0 || z <= 0 || x <= 0) return fail(kNotPositive);
    if ((std::int64_t(z) + 1) * (std::int64_t(x) + 1) > kMostSectionNodes) return fail(kOutOfRange);
    shape = 1;
    for (int k = 0; k < 6; ++k)
        if (GetCheck(kSectionFirstShape + k)) {
            shape = k + 1;
            break;
        }
    doubled = GetCheck(kSectionDoubleBox) != 0;
    height = CutToBuffer(GetItemText(kSectionHeightEdit), kHeightBuffer);
    across = z;
    along = x;
    count = n;
    from = a;
    to = b;
    window_.sectionSolid.SectionFrom = a;
    window_.sectionSolid.SectionTo = b;
    window_.sectionSolid.SectionLetters = {la, lb};
    return true;
}

// The count and limits go into the window's integral state before computing. The volume shown is
// the Simpson result slot.
void TSectionDlg::CmVolume() {
    if (!ReadSection()) return;
    window_.integrals.IntegralSubdivisions[0] = count;
    window_.integrals.IntegralLower = from;
    window_.integrals.IntegralUpper = to;
    const int code = window_.ComputeSectionVolume(ItemIndex(), SecondItemIndex(), shape, height, doubled);
    if (code == kStopKey) return;
    if (code > 0) {
        ShowError(this, code);
        return;
    }
    SetItemText(kSectionResultText, window_.integrals.IntegralResults[kSumSimpson]);
}

// The same reading as the volume, but the grid sizes across and along go to the 3D view.
void TSectionDlg::CmShowSolid() {
    if (!ReadSection()) return;
    const int code = window_.ShowSectionSolid3D(ItemIndex(), SecondItemIndex(), shape, height, doubled, across, along);
    if (code > 0) ShowError(this, code);
}

}  // namespace marlith
