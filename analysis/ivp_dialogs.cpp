/*
 * Dialogs that start, list, tabulate and delete the solutions of solution items. TIvp0Dlg holds
 * the item chosen in the combo list, fills the record list from that item's chain of InitialPoint
 * records, and caches the selected record, which SelectedRecord checks against the chain again.
 * TIvpDlg adds start-point fields read as formulas. TIvp10Dlg (trajectories), TIvp12Dlg
 * (sequences), TIvp20Dlg (n-th order equations, one start value per derivative) and TIvp11Dlg
 * (slope solutions) each read and check their fields in Run, set LiveDrawing for a watched run,
 * call the drawing function and then refresh the list. The launchers create each dialog once per
 * slot as a modeless window and only show it again on later calls.
 */
#include "analysis/ivp_dialogs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/core/solution_engine.h"
#include "analysis/solution_window.h"
#include "base/codepage.h"
#include "base/text_helpers.h"
#include "document/core/initial_point.h"
#include "document/core/plot_item.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// The scene layer is invalidated when the records change; the display layer is invalidated when
// only the selection changes.
constexpr int kSceneLayer = 1;
constexpr int kDisplayLayer = 0;
constexpr int kTitleString = 168;
constexpr int kDeleteAllQuestion = 169;
constexpr int kCautionCaption = 2;
// Message codes returned by the Get and Read methods and shown through ShowError.
constexpr int kMsgInconsistent = 6;
constexpr int kMsgPositive = 14;
constexpr int kMsgOutOfRange = 17;
// Limits on the length of text read from the controls; ItemText cuts longer text off.
constexpr std::size_t kStartTextLimit = 255;
constexpr std::size_t kNumberTextLimit = 30;
constexpr std::size_t kXdotTimeLimit = 31;
constexpr int kRecordLineLimit = 1999;
constexpr int kMaxPenWidth = 25;
constexpr int kDefaultTerms = 512;
constexpr int kDefaultTableSteps = 20;
constexpr Real kDefaultXdotStep = 0.1L;
constexpr Real kSmallest = 1e-16L;
// The ShowMsgBox result that lets CmDeleteAll go ahead.
constexpr int kYes = 6;

// Commands that act on the selected record; EnableRecordCommands enables or disables them
// together.
const int kRecordCommands[] = {kCmIvpDelete, kCmIvpDeleteAll, kCmIvpTable};

std::string IntText(long long v) { return std::to_string(v); }

// The integer a control shows, 0 when it shows none.
int IntOf(const TDialog& d, int id) {
    // An empty or non-numeric field reads as 0. GetDelay, CmTable and GetTerms reject that value
    // as below 1, and GetPenWidth turns it into width 1.
    bool ok = false;
    const int v = d.GetItemInt(id, &ok);
    return ok ? v : 0;
}

}  // namespace

// ---------------------------------------------------------------- TIvp0Dlg

DEFINE_RESPONSE_TABLE(TIvp0Dlg, TComboDlg)
    EV_COMMAND(kCmIvpDraw, CmDraw),
    EV_COMMAND(kCmIvpWatch, CmWatch),
    EV_COMMAND(kCmIvpColour, CmColour),
    EV_COMMAND(kCmIvpTable, CmTable),
    EV_COMMAND(kCmIvpDelete, CmDelete),
    EV_COMMAND(kCmIvpDeleteAll, CmDeleteAll),
END_RESPONSE_TABLE;

// The layout follows the first accepted kind modulo 100: for example kind 220 gives 20 and the
// Xdot layout, 11 gives Slope, and anything else gives StartPoint. The Xdot layout starts with
// every start value set to a formatted 0.
TIvp0Dlg::TIvp0Dlg(TPlot11Win* owner, const std::string& resourceName, const std::int16_t* kinds,
                   std::int16_t* currentItem)
    : TComboDlg(owner, resourceName, kinds), plot_(owner), currentItem_(currentItem) {
    const int first = kinds && kinds[0] >= 0 ? kinds[0] % 100 : 0;
    layout_ = first == 20 ? Layout::Xdot : first == 11 ? Layout::Slope : Layout::StartPoint;
    listDerived = true;
    if (layout_ == Layout::Xdot) startValues_.fill(owner->FormatValue(0));
}

std::string TIvp0Dlg::ItemText(int id, std::size_t limit) const {
    std::string text = GetItemText(id);
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Returns -1 when the combo has no entry, the index is past the last item, or the item's type is
// not accepted by the first list. This guards the record commands against an index that is no
// longer valid after items change.
int TIvp0Dlg::ListedItem() const {
    if (LastPosition() < 0) return -1;
    const int n = ItemIndex();
    if (n < 0 || n > plot_->LastIndex() || !FirstList().kinds.Accepts(plot_->Item(n).Type)) return -1;
    return n;
}

// The cached selected_ is only returned while it is still in the chain. A record that is no longer
// there resets the cache to null.
InitialPoint* TIvp0Dlg::SelectedRecord() const {
    const int n = ListedItem();
    InitialPoint* r = n >= 0 ? plot_->Item(n).SubCurves.get() : nullptr;
    while (r && r != selected_) r = r->Next;
    selected_ = r;
    return r;
}

// The radios map to 0, 1 and anything else to 2. The StartPoint layout has no method and returns
// -1.
int TIvp0Dlg::GetMethod() const {
    if (layout_ == Layout::StartPoint) return -1;
    if (GetCheck(kIvpFirstRadio)) return 0;
    if (GetCheck(kIvpFirstRadio + 1)) return 1;
    return 2;
}

// Without a step field, h is left untouched and 0 is returned. A step below 1e-16 in magnitude is
// inconsistent; a negative step is accepted.
int TIvp0Dlg::GetStepSize(Real& h) {
    if (layout_ == Layout::StartPoint) return 0;
    if (const int code = plot_->TextToNumber(ItemText(kIvpStep, kNumberTextLimit), h)) return code;
    return std::fabs(h) < kSmallest ? kMsgInconsistent : 0;
}

// The delay is stored in the trajectory settings only when it is at least 1.
int TIvp0Dlg::GetDelay() {
    const int delay = IntOf(*this, kIvpDelay);
    if (delay < 1) return kMsgPositive;
    plot_->trajectories.TrajectoryDelay = delay;
    return 0;
}

// A width outside 1..25, or an empty field, gives 1.
int TIvp0Dlg::GetPenWidth() const {
    const int width = IntOf(*this, kIvpPenWidth);
    return width >= 1 && width <= kMaxPenWidth ? width : 1;
}

void TIvp0Dlg::UpdateTitle() {
    SetCaption(res::LoadString(kTitleString) + " [" + NameAsWin1252(FileNamePart(plot_->DocumentName(), false)) + "]");
}

void TIvp0Dlg::SetupControls() {
    // The records' descriptions are wider than the list: it scrolls sideways.
}

// FillTrajectoryList has to come before ShowSelection and EnableRecordCommands, because both read
// the selected record it sets.
void TIvp0Dlg::SetupWindow() {
    TComboDlg::SetupWindow();
    if (plot_->ColourWindowOpen()) plot_->PickElementColour(kCurrentColourElement);
    SetItemText(kIvpPenWidth, "1");
    UpdateTitle();
    FillTrajectoryList();
    ShowSelection();
    EnableRecordCommands();
}

// Each line is cut to 1999 characters, and the head record becomes the selection. In the Xdot
// layout the head's start values are split into the per-derivative fields.
void TIvp0Dlg::FillTrajectoryList() {
    SetItemFont(kIvpRecordList, plot_->LabelFont);
    ClearList(kIvpRecordList);
    selected_ = nullptr;
    const int n = ListedItem();
    if (n < 0) return;
    InitialPoint* head = plot_->Item(n).SubCurves.get();
    for (const InitialPoint* r = head; r; r = r->Next) {
        std::string line = plot_->DescribeTrajectory(*r, plot_->numberFormat.decimals);
        if (line.size() > std::size_t(kRecordLineLimit)) line.resize(std::size_t(kRecordLineLimit));
        AddString(kIvpRecordList, line);
    }
    selected_ = head;
    if (head) SetSelIndex(kIvpRecordList, 0);
    if (layout_ == Layout::Xdot) SplitStartValues();
}

// Only parts ended by ';' are taken, each cut to 255 characters: "1;2;x" fills entries 0 and 1
// with "1" and "2". Entries beyond the parts found keep their text.
void TIvp0Dlg::SplitStartValues() {
    const InitialPoint* r = SelectedRecord();
    if (!r || !r->Texts[0]) return;
    const std::string& list = *r->Texts[0];
    std::size_t from = 0;
    for (int k = 0; k < kIvpStartValueCount; ++k) {
        const std::size_t semicolon = list.find(';', from);
        if (semicolon == std::string::npos) break;  // the part after the last ';' is not a value
        startValues_[std::size_t(k)] = list.substr(from, std::min<std::size_t>(semicolon - from, kStartTextLimit));
        from = semicolon + 1;
    }
}

// Without a selected record the defaults are step 0.1, the remembered t0 and 20 steps. A record's
// method outside 0..2 checks the third radio.
void TIvp0Dlg::ShowStepSettings() {
    Real h = kDefaultXdotStep, t0 = RememberedT0;
    long long steps = kDefaultTableSteps;
    if (const InitialPoint* r = SelectedRecord()) {
        h = r->Step;
        t0 = r->T0;
        steps = RoundToInt(r->End);
        const int method = r->Method;
        for (int k = 0; k < 3; ++k) SetCheck(kIvpFirstRadio + k, k == (method >= 0 && method <= 2 ? method : 2));
    }
    SetItemText(kIvpStep, plot_->FormatValue(h));
    SetItemText(kIvpStartT, plot_->FormatValue(t0));
    SetItemText(kIvpDelay, IntText(plot_->trajectories.TrajectoryDelay));
    SetItemText(kIvpLimit, IntText(steps));
}

// The chosen index is written into the window's current-item field before the list is rebuilt.
void TIvp0Dlg::EntrySelected() {
    if (currentItem_) *currentItem_ = std::int16_t(ItemIndex());
    FillTrajectoryList();
    ShowSelection();
    EnableRecordCommands();
}

void TIvp0Dlg::RefreshEntries() {
    TComboDlg::RefreshEntries();
    FillTrajectoryList();
    EnableRecordCommands();
}

// The mouse mode goes back to coordinates before the base class releases the owner.
void TIvp0Dlg::ReleaseOwner() {
    plot_->SetMouseMode(kMouseModeCoordinates);
    TComboDlg::ReleaseOwner();
}

// Only selection changes in the record list are handled here; every other notification goes to the
// base class.
void TIvp0Dlg::EvControlNotify(int id, TNotify code) {
    if (id == kIvpRecordList && code == TNotify::SelectionChanged) {
        RecordSelected();
        return;
    }
    TComboDlg::EvControlNotify(id, code);
}

void TIvp0Dlg::EnableRecordCommands() {
    const bool selected = SelectedRecord() != nullptr;
    for (int id : kRecordCommands) EnableItem(id, selected);
}

// The row is mapped to a record by walking the chain that many steps, matching the order in which
// FillTrajectoryList added the lines. Only the display layer is repainted, because the scene
// itself is unchanged.
void TIvp0Dlg::RecordSelected() {
    const int n = ListedItem();
    const int row = GetSelIndex(kIvpRecordList);
    selected_ = nullptr;
    if (n >= 0 && row >= 0) {
        selected_ = plot_->Item(n).SubCurves.get();
        for (int k = 0; k < row && selected_; ++k) selected_ = selected_->Next;
    }
    if (layout_ == Layout::Xdot) SplitStartValues();
    ShowSelection();
    EnableRecordCommands();
    plot_->InvalidateLayer(kDisplayLayer);
    if (plot_->IsCreated()) plot_->Invalidate(false);
}

void TIvp0Dlg::CmColour() {
    plot_->PickElementColour(kCurrentColourElement);
    plot_->BringColourWindowToFront();
    usesColourWindow = true;
}

// Layouts with a step count store the steps field into the record's End before the table is shown;
// a count below 1 is rejected.
void TIvp0Dlg::CmTable() {
    const int n = ListedItem();
    InitialPoint* record = SelectedRecord();
    if (n < 0 || !record) return;
    if (layout_ != Layout::StartPoint) {
        const int steps = IntOf(*this, kIvpLimit);
        if (steps < 1) {
            ShowError(this, kMsgPositive);
            return;
        }
        record->End = steps;
    }
    plot_->ShowTable(n, record);
}

// Common follow-up for any change to an item's chain: refill the lists, update dependents, repaint
// the scene layer and mark the document modified.
void TIvp0Dlg::RecordsChanged() {
    EntrySelected();
    plot_->InvalidateDependents();
    plot_->TrajectoriesChanged();
    plot_->InvalidateLayer(kSceneLayer);
    if (plot_->IsCreated()) plot_->Invalidate(false);
    plot_->SetModified(true);
}

// The row-th record is unlinked by hand. For the head, release() comes before reset(next) so that
// the chain's owner does not delete the record. Next is cleared beforehand so that deleting the
// record does not touch its successors. selected_ is cleared because it may point at the record
// being removed.
void TIvp0Dlg::CmDelete() {
    const int n = ListedItem();
    const int row = GetSelIndex(kIvpRecordList);
    if (n < 0 || row < 0) return;
    InitialPointChain& chain = plot_->Item(n).SubCurves;
    InitialPoint* previous = nullptr;
    InitialPoint* record = chain.get();
    for (int k = 0; k < row && record; ++k) {
        previous = record;
        record = record->Next;
    }
    if (!record) return;
    InitialPoint* next = record->Next;
    record->Next = nullptr;
    if (previous) {
        previous->Next = next;
    } else {
        chain.release();
        chain.reset(next);
    }
    selected_ = nullptr;
    std::unique_ptr<InitialPoint> gone(record);
    FreeInitialPointContents(*gone);
    gone.reset();
    RecordsChanged();
}

// Nothing is freed unless the confirmation answer is yes.
void TIvp0Dlg::CmDeleteAll() {
    const int n = ListedItem();
    if (n < 0) return;
    if (ShowMsgBox(this, res::LoadString(kCautionCaption), res::LoadString(kDeleteAllQuestion), 1) != kYes) return;
    selected_ = nullptr;
    FreeItemSubCurves(plot_->Item(n));
    RecordsChanged();
}

// ---------------------------------------------------------------- TIvpDlg

void TIvpDlg::SetupWindow() {
    // The z fields are hidden in the plane. In a complex window one complex start gives both x and
    // y (see ReadStartPoint), so the y field is hidden and x is labelled z.
    TIvp0Dlg::SetupWindow();
    SetCheck(kIvpTextCheck, 0);
    if (!ownerIs3D) {
        ShowItem(kIvpStartZ, false);
        ShowItem(kIvpLabelZ, false);
    }
    if (plot_->engine.ComplexWindow) {
        ShowItem(kIvpStartY, false);
        ShowItem(kIvpLabelY, false);
        SetItemText(kIvpLabelX, "z =");
    }
}

// A record started from formulas has its start trees evaluated again so that Start holds their
// current value. Without a record the remembered point and time are shown. On logarithmic axes the
// stored coordinate is shown as a power of ten, so a stored 2 shows as 100.
void TIvpDlg::ShowSelection() {
    Vec3 p = RememberedPoint;
    Real t0 = RememberedT0;
    InitialPoint* record = SelectedRecord();
    if (record) {
        if (record->Kind >= kFormulaStartKind)
            WithSolutionEngine(*plot_, [record](SolutionEngine& e) {
                e.EvaluateStartTrees(*record);
                return 0;
            });
        p = record->Start;
        t0 = record->T0;
        plot_->elementColours.index[kCurrentColourElement] = record->Pen.Colour;
        SetItemText(kIvpPenWidth, IntText(record->Pen.Width));
    } else if (const int n = ListedItem(); n >= 0) {
        plot_->elementColours.index[kCurrentColourElement] = plot_->Item(n).Pen.Colour;
    }
    LastStartPoint = Vec3(p.x, p.y, 0);
    RememberedPoint = p;
    RememberedT0 = t0;
    if (plot_->view.LogX()) p.x = std::pow(Real(10), p.x);
    if (plot_->view.LogY()) p.y = std::pow(Real(10), p.y);
    if (!record || record->Kind < kFormulaStartKind) {
        SetItemText(kIvpStartX, plot_->FormatValue(p.x));
        SetItemText(kIvpStartY, plot_->FormatValue(p.y));
        SetItemText(kIvpStartZ, plot_->FormatValue(p.z));
        SetItemText(kIvpStartT, plot_->FormatValue(t0));
    } else {
        const int ids[] = {kIvpStartX, kIvpStartY, kIvpStartZ, kIvpStartT};
        for (int k = 0; k < kStartTextCount; ++k)
            SetItemText(ids[k], record->Texts[std::size_t(k)].value_or(std::string()));
    }
    SetItemText(kIvpDelay, IntText(plot_->trajectories.TrajectoryDelay));
    if (plot_->IsCreated()) plot_->Invalidate(false);
}

// re and im are 0 on any failure. The compiled tree is owned by an ExprTree, and a missing tree or
// a failed evaluation gives ErrNotUnderstood.
int TIvpDlg::ReadComplex(int id, Real& re, Real& im) {
    re = im = 0;
    if (const int code = plot_->Compile(ItemText(id, kStartTextLimit))) return code;
    ExprTree tree(plot_->TakeCompileResult());
    if (!tree || !plot_->Evaluate(tree.get())) return ErrNotUnderstood;
    re = tree->value.re;
    im = tree->value.im;
    return 0;
}

// In a complex window the imaginary part of the x field becomes y, so "1+2i" gives (1, 2). z is
// read only in space and forced to 0 otherwise. Without logarithmic axes the point has to be in
// view; with them it has to pass TransformPoint3.
int TIvpDlg::ReadStartPoint(Vec3& p) {
    p = Vec3();
    Real im = 0, unused = 0;
    int code = ReadComplex(kIvpStartX, p.x, im);
    p.y = im;
    if (code == 0 && !plot_->engine.ComplexWindow) code = ReadComplex(kIvpStartY, p.y, unused);
    if (code == 0 && ownerIs3D) code = ReadComplex(kIvpStartZ, p.z, unused);
    if (!ownerIs3D) p.z = 0;
    if (code != 0) return code;
    if (plot_->view.logAxes <= 0) return plot_->IsProjectedPointInView(p) ? 0 : kMsgOutOfRange;
    return plot_->TransformPoint3(p) ? 0 : kMsgInconsistent;
}

// An invalid start point is ignored here without a message.
void TIvpDlg::ApplyStartPoint() {
    Vec3 p;
    if (ReadStartPoint(p) != 0) return;
    LastStartPoint = p;
    ShowSelection();
}

// Raising the kind by kFormulaStartKind marks the record as started from formulas; a kind already
// raised stays as it is.
void TIvpDlg::StoreStartTexts(InitialPoint& record) {
    AllocInitialPointTexts(record);
    if (record.Kind < kFormulaStartKind) record.Kind = std::int16_t(record.Kind + kFormulaStartKind);
    const int ids[] = {kIvpStartX, kIvpStartY, kIvpStartZ, kIvpStartT};
    for (int k = 0; k < kStartTextCount; ++k) record.Texts[std::size_t(k)] = ItemText(ids[k], kStartTextLimit);
    plot_->CompileInitialPoint(record);
}

// ---------------------------------------------------------------- TIvp10Dlg

DEFINE_RESPONSE_TABLE(TIvp10Dlg, TIvpDlg)
    EV_COMMAND(kCmIvpEndPoint, CmEndPoint),
END_RESPONSE_TABLE;

TIvp10Dlg::TIvp10Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem)
    : TIvpDlg(owner, "IVP10", kinds, currentItem) {}

// The third radio is direction 0. For that direction Run may find two new records.
void TIvp10Dlg::SetupWindow() {
    TIvpDlg::SetupWindow();
    SetCheck(kIvpFirstRadio + 2, 1);
}

void TIvp10Dlg::EntrySelected() {
    TIvpDlg::EntrySelected();
    plot_->TrajectoriesChanged();
}

void TIvp10Dlg::EnableRecordCommands() {
    TIvpDlg::EnableRecordCommands();
    EnableItem(kCmIvpEndPoint, SelectedRecord() != nullptr);
}

int TIvp10Dlg::GetDirection() const {
    if (GetCheck(kIvpFirstRadio)) return 1;
    if (GetCheck(kIvpFirstRadio + 1)) return -1;
    return 0;
}

// duration -1 means no limit unless the limit box is checked; a checked limit must be at least
// 1e-16. New records are those whose Number is above the head's Number before the run. With
// direction 0 the second new record is head->Next.
void TIvp10Dlg::Run(bool watch) {
    const int n = ListedItem();
    if (n < 0) return;
    Vec3 p;
    int code = ReadStartPoint(p);
    if (watch && code == 0) code = GetDelay();
    Real t0 = 0;
    if (code == 0) code = plot_->TextToNumber(ItemText(kIvpStartT, kStartTextLimit), t0);
    Real duration = -1;
    if (GetCheck(kIvpLimitCheck) && code == 0) {
        code = plot_->TextToNumber(ItemText(kIvpLimit, kNumberTextLimit), duration);
        if (code == 0 && duration < kSmallest) code = kMsgPositive;
    }
    if (code != 0) {
        ShowError(this, code);
        return;
    }
    LastStartPoint = p;
    if (watch) plot_->trajectories.LiveDrawing = true;
    const InitialPoint* before = plot_->Item(n).SubCurves.get();
    const int noted = before ? before->Number : -1;
    const int direction = GetDirection();
    DrawNewTrajectory(*plot_, n, p, t0, direction, GetPenWidth(), duration);
    // In a domain window the item is also drawn again as a whole.
    if (plot_->windowKind.IsDomainWindow) plot_->DrawNewItem(n);
    if (GetCheck(kIvpTextCheck)) {
        InitialPoint* head = plot_->Item(n).SubCurves.get();
        if (head && head->Number > noted) StoreStartTexts(*head);
        if (direction == 0 && head && head->Next && head->Next->Number > noted) StoreStartTexts(*head->Next);
    }
    plot_->trajectories.LiveDrawing = false;
    FillTrajectoryList();
    EnableRecordCommands();
    SetFocus();
}

// The end of the selected solution goes into the start fields, ready for a run that continues from
// it. A positive result from ComputeTrajectoryEnd leaves the fields unchanged.
void TIvp10Dlg::CmEndPoint() {
    const int n = ListedItem();
    InitialPoint* record = SelectedRecord();
    if (n < 0 || !record) return;
    Vec3 end;
    Real time = record->End;
    if (ComputeTrajectoryEnd(*plot_, n, *record, end, time, true) > 0) return;
    RememberedPoint = end;
    RememberedT0 = time;
    if (plot_->view.LogX()) end.x = std::pow(Real(10), end.x);
    if (plot_->view.LogY()) end.y = std::pow(Real(10), end.y);
    SetItemText(kIvpStartX, plot_->FormatValue(end.x));
    SetItemText(kIvpStartY, plot_->FormatValue(end.y));
    SetItemText(kIvpStartT, plot_->FormatValue(time));
    SetItemText(kIvpStartZ, plot_->FormatValue(end.z));
}

// ---------------------------------------------------------------- TIvp12Dlg

TIvp12Dlg::TIvp12Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem)
    : TIvpDlg(owner, "IVP12", kinds, currentItem) {}

// A negative value signals an invalid count; Run reports it as out of range.
int TIvp12Dlg::GetTerms() const {
    const int terms = IntOf(*this, kIvpTerms);
    return terms >= 1 ? terms : -kMsgOutOfRange;
}

void TIvp12Dlg::ShowSelection() {
    TIvpDlg::ShowSelection();
    const InitialPoint* record = SelectedRecord();
    // The count includes term 0, so End 511 shows as 512 terms; Run passes terms - 1 back as the
    // last term.
    SetItemText(kIvpTerms, IntText(record ? RoundToInt(record->End) + 1LL : kDefaultTerms));
}

void TIvp12Dlg::Run(bool watch) {
    const int n = ListedItem();
    if (n < 0) return;
    Vec3 p;
    int code = ReadStartPoint(p);
    const int terms = GetTerms();
    if (code == 0 && terms < 0) code = kMsgOutOfRange;
    if (code != 0) {
        ShowError(this, code);
        return;
    }
    LastStartPoint = p;
    if (watch) plot_->trajectories.LiveDrawing = true;
    const InitialPoint* before = plot_->Item(n).SubCurves.get();
    const int noted = before ? before->Number : -1;
    // EntrySelected is called afterwards instead of FillTrajectoryList, so that the selection is
    // shown again as well.
    DrawNewSequence(*plot_, n, p, GetPenWidth(), terms - 1);
    InitialPoint* head = plot_->Item(n).SubCurves.get();
    if (GetCheck(kIvpTextCheck) && head && head->Number > noted) StoreStartTexts(*head);
    plot_->trajectories.LiveDrawing = false;
    EntrySelected();
    SetFocus();
}

// ---------------------------------------------------------------- TIvp20Dlg

TIvp20Dlg::TIvp20Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem)
    : TIvp0Dlg(owner, "IVP20", kinds, currentItem) {}

void TIvp20Dlg::SetupWindow() {
    TIvp0Dlg::SetupWindow();
    // Euler is the default method.
    SetCheck(kIvpFirstRadio, 1);
}

void TIvp20Dlg::EntrySelected() {
    const int n = ListedItem();
    // The order is clamped to 0..kIvpStartValueCount. It gives one derivative row for each order,
    // labelled 0 to order - 1, and the selection starts at derivative 0.
    order_ = n >= 0 ? std::clamp<int>(plot_->Item(n).Order, 0, kIvpStartValueCount) : 0;
    FillTrajectoryList();
    ClearList(kIvpDerivativeList);
    for (int k = 0; k < order_; ++k) AddString(kIvpDerivativeList, IntText(k));
    SetSelIndex(kIvpDerivativeList, 0);
    derivative_ = 0;
    ShowSelection();
    EnableRecordCommands();
}

void TIvp20Dlg::ShowSelection() {
    ShowStepSettings();
    // The single start field shows the value of the derivative chosen in the list.
    SetItemText(kIvpStartX, startValues_[std::size_t(derivative_)]);
}

void TIvp20Dlg::EvControlNotify(int id, TNotify code) {
    if (id == kIvpDerivativeList && code == TNotify::SelectionChanged) {
        DerivativeSelected();
        return;
    }
    TIvp0Dlg::EvControlNotify(id, code);
}

void TIvp20Dlg::DerivativeSelected() {
    // The field's text is saved into the old derivative's slot before switching, otherwise the
    // edit would be lost. An invalid row falls back to 0.
    startValues_[std::size_t(derivative_)] = ItemText(kIvpStartX, kStartTextLimit);
    const int row = GetSelIndex(kIvpDerivativeList);
    derivative_ = row >= 0 && row < kIvpStartValueCount ? row : 0;
    SetItemText(kIvpStartX, startValues_[std::size_t(derivative_)]);
}

void TIvp20Dlg::Run(bool watch) {
    const int n = ListedItem();
    if (n < 0) return;
    startValues_[std::size_t(derivative_)] = ItemText(kIvpStartX, kStartTextLimit);
    std::string joined;
    // Each value is ended by ';', the form that LoadXdotStartValues and SplitStartValues read:
    // values "1" and "0" become "1;0;".
    for (int k = 0; k < order_; ++k) joined += startValues_[std::size_t(k)] + ";";
    Real t0 = 0, h = 0;
    int code = plot_->TextToNumber(ItemText(kIvpStartT, kXdotTimeLimit), t0);
    if (code == 0) code = GetStepSize(h);
    if (watch && code == 0) code = GetDelay();
    if (code == 0) {
        if (watch) plot_->trajectories.LiveDrawing = true;
        code = CmRunXdot(*plot_, n, joined, t0, h, order_, GetMethod(), GetPenWidth());
    }
    plot_->trajectories.LiveDrawing = false;
    // Keys that stopped the run are no errors.
    if (code > 0 && code < ' ') {
        // Codes 1 to 31 are errors; 0 and codes from 32 up are not reported.
        ShowError(this, code);
        return;
    }
    FillTrajectoryList();
    EnableRecordCommands();
    SetFocus();
}

// ---------------------------------------------------------------- TIvp11Dlg

TIvp11Dlg::TIvp11Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem)
    : TIvpDlg(owner, "IVP11", kinds, currentItem) {}

void TIvp11Dlg::SetupWindow() {
    TIvpDlg::SetupWindow();
    // Only the first method radio is checked.
    for (int k = 0; k < 3; ++k) SetCheck(kIvpFirstRadio + k, k == 0);
}

void TIvp11Dlg::ShowSelection() {
    TIvpDlg::ShowSelection();
    ShowStepSettings();
}

// The slope dialog reads two plain numbers of at most 30 characters, with no formula compile and
// no view check.
int TIvp11Dlg::ReadStartPoint(Vec2& p) {
    p = Vec2();
    if (const int code = plot_->TextToNumber(ItemText(kIvpStartX, kNumberTextLimit), p.x)) return code;
    return plot_->TextToNumber(ItemText(kIvpStartY, kNumberTextLimit), p.y);
}

void TIvp11Dlg::Run(bool watch) {
    const int n = ListedItem();
    if (n < 0) return;
    Vec2 p;
    Real h = 0;
    int code = ReadStartPoint(p);
    if (code == 0) code = GetStepSize(h);
    if (watch && code == 0) code = GetDelay();
    if (code != 0) {
        ShowError(this, code);
        return;
    }
    // A slope solution starts in the plane, so z is 0.
    LastStartPoint = Vec3(p.x, p.y, 0);
    if (watch) plot_->trajectories.LiveDrawing = true;
    DrawNewSlopeSolution(*plot_, n, LastStartPoint, h, GetMethod(), GetPenWidth());
    plot_->trajectories.LiveDrawing = false;
    FillTrajectoryList();
    EnableRecordCommands();
    SetFocus();
}

// ---------------------------------------------------------------- launchers

namespace {

// Each list of accepted kinds ends with -1.
const std::int16_t kTrajectoryKinds2D[] = {kItemOdeDxDt, -1};
const std::int16_t kTrajectoryKinds3D[] = {kItemOdeSystem3D, -1};
const std::int16_t kSequenceKinds2D[] = {kItemRecursion, -1};
const std::int16_t kSequenceKinds3D[] = {kItemRecursion3D, -1};
const std::int16_t kXdotKinds[] = {kItemOdeOrderN, -1};
const std::int16_t kSlopeKinds[] = {kItemOdeDyDx, -1};
// The window's current-item fields: newest dx/dt, dy/dx, sequence and xdot(n) items.
constexpr std::size_t kCurrentTrajectory = 0;
constexpr std::size_t kCurrentSlope = 1;
constexpr std::size_t kCurrentSequence = 2;
constexpr std::size_t kCurrentXdot = 3;

// The dialog is created and made modeless only when the slot is empty. Later calls show the
// existing dialog and clear its closed flag. The current-item pointer selects the window's
// newest-item field for this kind.
template <class D>
D& OpenTool(TPlot11Win& w, TDlg*& slot, const std::int16_t* kinds, std::size_t current, bool trajectoryMode) {
    if (!slot) {
        slot = new D(&w, kinds, &w.doc.newestOdeItems[current]);  // a child window: it goes with the window
        slot->CreateModeless();
    }
    slot->Show(TShowCmd::Show);
    slot->ClearClosedFlag();
    if (trajectoryMode) w.SetMouseMode(kMouseModeTrajectories);
    return static_cast<D&>(*slot);
}

}  // namespace

TIvp10Dlg& OpenTrajectoryDialog(TPlot11Win& w) {
    // The accepted kinds follow the window's dimension.
    const auto& kinds = w.viewState.Dimension == 3 ? kTrajectoryKinds3D : kTrajectoryKinds2D;
    return OpenTool<TIvp10Dlg>(w, w.toolWindows.TrajectoryTool, kinds, kCurrentTrajectory, true);
}

TIvp12Dlg& OpenSequenceDialog(TPlot11Win& w) {
    // Only the plane puts the mouse into trajectory mode for sequences.
    return OpenTool<TIvp12Dlg>(w, w.toolWindows.SequenceTool,
                               w.viewState.Dimension == 3 ? kSequenceKinds3D : kSequenceKinds2D, kCurrentSequence,
                               w.viewState.Dimension != 3);
}

TIvp20Dlg& OpenXdotDialog(TPlot11Win& w) {
    return OpenTool<TIvp20Dlg>(w, w.toolWindows.XdotTool, kXdotKinds, kCurrentXdot, false);
}

// The caller supplies the slot that holds the slope dialog.
TIvp11Dlg& OpenSlopeDialog(TPlot11Win& w, TDlg*& slot) {
    return OpenTool<TIvp11Dlg>(w, slot, kSlopeKinds, kCurrentSlope, true);
}

}  // namespace marlith
