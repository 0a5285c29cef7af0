/*
 * Moves a marker along one stored start record of a solution item and shows the point and velocity
 * there. Choosing an item fills the record list (EntrySelected); choosing a row takes that
 * record's T0 and End as the time span (SelectTrajectory); the slider or typed time then drives
 * EvaluateAt, which fills the public fields the owner's overlays read, and ShowPoint, which writes
 * the readout. Each step re-checks the record through CurrentRecord, so a record the owner freed
 * is never used. "punto" re-evaluates at the typed time and adds one point item for it.
 */
#include "analysis/trajectory_trace_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/core/solution_engine.h"
#include "analysis/core/trajectory_items.h"
#include "analysis/solution_window.h"
#include "base/text_helpers.h"
#include "document/core/animation.h"
#include "document/core/derived_items.h"
#include "document/inventory_ops.h"
#include "formula/core/params.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kDisplayLayer = 0;
// Shown by Enter when EvaluateAt finds no record.
constexpr int kMsgInconsistent = 6;
constexpr int kMsgOutOfRange = 17;
constexpr int kStringBase = 400;
constexpr std::size_t kTimeTextLimit = 255;
constexpr std::size_t kLengthTextLimit = 30;
constexpr int kRecordLineLimit = 1999;
// The speed below which the arrow keeps the raw velocity, and the smallest accepted arrow length.
constexpr Real kSmallestSpeed = 1e-13L;

// Keeps only the first `limit` characters; shorter text comes back unchanged.
std::string Cut(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

DEFINE_RESPONSE_TABLE(TTraceTrajDlg, TComboDlg)
    EV_COMMAND(kCmTracePoint, CmMakeCurve78),
END_RESPONSE_TABLE;

TTraceTrajDlg::TTraceTrajDlg(TPlot11Win* owner, const std::int16_t* kinds)
    : TComboDlg(owner, "TRACETRAJ", kinds), plot_(owner) {
    listDerived = true;
    // Until a record is chosen, the slider spans the view's x limits.
    TimeLow = owner->view.corners.xLow;
    TimeHigh = owner->view.corners.xHigh;
}

int TTraceTrajDlg::Units() const {
    return EffectiveUnits(plot_->animation.SliderUnits[std::size_t(kSliderEntryTrajectoryTrace)]);
}

// -1 when nothing is listed, when the index lies past the inventory, or when the item at it no
// longer has a kind this dialog lists.
int TTraceTrajDlg::ListedItem() const {
    if (LastPosition() < 0) return -1;
    const int n = ItemIndex();
    if (n < 0 || n > plot_->LastIndex() || !FirstList().kinds.Accepts(plot_->Item(n).Type)) return -1;
    return n;
}

// TracedRecord is only compared by address while walking the listed item's chain. If no link
// matches, r ends null and the stale pointer is cleared without being dereferenced.
InitialPoint* TTraceTrajDlg::CurrentRecord() {
    const int n = ListedItem();
    InitialPoint* r = n >= 0 ? plot_->Item(n).SubCurves.get() : nullptr;
    while (r && r != TracedRecord) r = r->Next;
    TracedRecord = r;
    return r;
}

void TTraceTrajDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    if (ListedItem() < 0) ShowNoRecord();
    // The arrow length is fixed at 1: the length controls are set here and then hidden with the
    // vector and line commands.
    SetCheck(kTraceLengthCheck, 1);
    SetItemText(kTraceLength, "1.0");
    SetCheck(kTrajectoryTraceThickCheck, plot_->toolDialogs.ThickVectors ? 1 : 0);
    const int units = Units();
    SetScrollRange(kTrajectoryTraceSlider, 0, units);
    SetScrollPage(kTrajectoryTraceSlider,
                  EffectivePageSteps(plot_->animation.PageSteps[std::size_t(kSliderEntryTrajectoryTrace)]));
    SetScrollPos(kTrajectoryTraceSlider, units / 2);
    for (int id : {kCmTraceVector, kCmTraceLine, kTraceLengthCheck, kTraceLength}) ShowItem(id, false);
    // Without a record EvaluateAt returns false and the readout is left alone.
    SliderMoved();
    EnablePointCommand();
}

void TTraceTrajDlg::ShowNoRecord() {
    ClearList(kTraceRecordList);
    for (int id : {kTraceTime, kTrajectoryTraceSlider, kTraceTimeLabel}) ShowItem(id, false);
    SetItemText(kTraceReadout, res::LoadString(kStringBase + kMsgSelectSomething));
    TracedRecord = nullptr;
    EnablePointCommand();
}

void TTraceTrajDlg::EntrySelected() {
    const int n = ListedItem();
    InitialPoint* head = n >= 0 ? plot_->Item(n).SubCurves.get() : nullptr;
    if (!head) {
        ShowNoRecord();
        return;
    }
    ClearList(kTraceRecordList);
    for (const InitialPoint* r = head; r; r = r->Next)
        AddString(kTraceRecordList, Cut(plot_->DescribeTrajectory(*r, plot_->numberFormat.decimals),
                                        std::size_t(kRecordLineLimit)));
    for (int id : {kTraceTime, kTrajectoryTraceSlider, kTraceTimeLabel}) ShowItem(id, true);
    // The first record is traced by default, and its span replaces the previous one before the
    // slider is read.
    SetSelIndex(kTraceRecordList, 0);
    SelectTrajectory();
    if (EvaluateAt(TimeFromSlider())) ShowPoint();
    EnablePointCommand();
}

void TTraceTrajDlg::RefreshEntries() {
    TComboDlg::RefreshEntries();
    // Without a listed item the selection handler does not run: the record may be gone.
    if (ListedItem() < 0) ShowNoRecord();
    EnablePointCommand();
}

void TTraceTrajDlg::EvControlNotify(int id, TNotify code) {
    if (id == kTraceRecordList && code == TNotify::SelectionChanged) {
        SelectTrajectory();
        if (EvaluateAt(TimeFromSlider())) ShowPoint();
        return;
    }
    // Every notification of the slider re-evaluates, whatever its code.
    if (id == kTrajectoryTraceSlider) {
        SliderMoved();
        return;
    }
    if (id == kTrajectoryTraceThickCheck && code == TNotify::Clicked) {
        TrajectoryChanged();
        return;
    }
    TComboDlg::EvControlNotify(id, code);
}

void TTraceTrajDlg::SelectTrajectory() {
    const int n = ListedItem();
    const int row = GetSelIndex(kTraceRecordList);
    TracedRecord = n >= 0 && row >= 0 ? plot_->Item(n).SubCurves.get() : nullptr;
    // Steps `row` links down the chain; a row past its end, such as row 2 of two records, leaves
    // no record.
    for (int k = 0; k < row && TracedRecord; ++k) TracedRecord = TracedRecord->Next;
    if (!TracedRecord) {
        ShowNoRecord();
        return;
    }
    TimeLow = TracedRecord->T0;
    TimeHigh = TracedRecord->End;
    SliderFromText();
    TrajectoryChanged();
    EnablePointCommand();
}

bool TTraceTrajDlg::InSpan(Real t) const {
    // Ordering the bounds first also accepts a reversed span, so with T0 5 and End 0 a time of 3
    // lies inside.
    return t >= std::fmin(TimeLow, TimeHigh) && t <= std::fmax(TimeLow, TimeHigh);
}

void TTraceTrajDlg::SliderFromText() {
    Real t = 0;
    Real fraction = 0.5L;
    // TextToNumber returns 0 on success. With span [0, 10], a typed 2.5 gives fraction 0.25, and
    // with 100 units position 25. An unreadable or outside time, or an empty span, keeps the
    // middle.
    if (plot_->TextToNumber(Cut(GetItemText(kTraceTime), kTimeTextLimit), t) == 0 && InSpan(t) &&
        TimeHigh != TimeLow)
        fraction = (t - TimeLow) / (TimeHigh - TimeLow);
    const int units = Units();
    SetScrollRange(kTrajectoryTraceSlider, 0, units);
    SetScrollPage(kTrajectoryTraceSlider,
                  EffectivePageSteps(plot_->animation.PageSteps[std::size_t(kSliderEntryTrajectoryTrace)]));
    SetScrollPos(kTrajectoryTraceSlider, RoundToInt(units * fraction));
}

Real TTraceTrajDlg::TimeFromSlider() const {
    // The inverse of SliderFromText: position 25 of 100 on [0, 10] gives time 2.5.
    return TimeLow + GetScrollPos(kTrajectoryTraceSlider) * (TimeHigh - TimeLow) / Units();
}

void TTraceTrajDlg::MoveSliderTo(Real t) {
    const Real span = TimeHigh - TimeLow;
    // An empty span would divide by zero, so the slider goes to 0.
    SetScrollPos(kTrajectoryTraceSlider, span != 0 ? RoundToInt(Units() * (t - TimeLow) / span) : 0);
}

void TTraceTrajDlg::RepaintOwner() {
    plot_->InvalidateLayer(kDisplayLayer);
    if (plot_->IsCreated()) plot_->Invalidate(false);
}

void TTraceTrajDlg::TrajectoryChanged() {
    // The thick-vector choice is stored in the window, where the overlays read it; the readout is
    // not rewritten here.
    plot_->toolDialogs.ThickVectors = GetCheck(kTrajectoryTraceThickCheck) != 0;
    EvaluateAt(TimeFromSlider());
    RepaintOwner();
}

void TTraceTrajDlg::SliderMoved() {
    if (EvaluateAt(TimeFromSlider())) ShowPoint();
}

bool TTraceTrajDlg::EvaluateAt(Real t) {
    const int n = ListedItem();
    InitialPoint* record = CurrentRecord();
    // A non-null record implies n is a valid listed item, so Item(n) below is in range.
    if (!record) return false;
    ParamGuard params(plot_->engine.Params);
    // The window parameters set next are written inside the ParamGuard's scope.
    TrajectoryPointAt(*plot_, n, *record, t, TracedPoint);
    TracedTime = t;
    MarkerPoint = Vec2(TracedPoint.x, TracedPoint.y);
    // On logarithmic axes the point is kept in log coordinates for drawing, and MarkerPoint is
    // turned back into values for the readout and the parameters.
    if (plot_->view.logAxes > 0) plot_->FromLogCoordinates(MarkerPoint);
    plot_->SetParam(ParamIndexX, MarkerPoint.x);
    plot_->SetParam(ParamIndexY, MarkerPoint.y);
    plot_->SetParam(ParamIndexZ, TracedPoint.z);
    plot_->SetParam(ParamIndexT, t);
    const PlotItem& item = plot_->Item(n);
    Real* components[3] = {&TracedVelocity.x, &TracedVelocity.y, &TracedVelocity.z};
    // The item's trees give the velocity components, two in a plane and three in space, evaluated
    // with x, y, z and t just set.
    for (int k = 0; k < (ownerIs3D ? 3 : 2); ++k) {
        ExprNode* tree = item.Trees[std::size_t(k)].get();
        if (tree && plot_->Evaluate(tree)) *components[k] = tree->value.re;  // else its last value
    }
    if (!ownerIs3D) TracedVelocity.z = 0;
    // Saved before log scaling so that the readout shows the true velocity, not the drawing
    // direction.
    RawVelocity = Vec2(TracedVelocity.x, TracedVelocity.y);
    if (plot_->view.logAxes > 0) {
        Vec2 direction = RawVelocity;
        plot_->ScaleDirectionToLogAxes(MarkerPoint, direction);
        TracedVelocity.x = direction.x;
        TracedVelocity.y = direction.y;
    }
    const Vec3& v = TracedVelocity;
    TracedSpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    ArrowVector = TracedVelocity;
    // Only a valid length scales the arrow: velocity (3, 4, 0) has speed 5, and length 1 gives an
    // arrow of (0.6, 0.8, 0).
    if (ReadStep() == 0 && TracedSpeed > kSmallestSpeed) {
        const Real scale = VectorLength / TracedSpeed;
        ArrowVector = Vec3(v.x * scale, v.y * scale, v.z * scale);
    }
    return true;
}

int TTraceTrajDlg::ReadStep() {
    // Checked in order: unchecked gives -1, then a parse code, then 17 for a length too small.
    if (!GetCheck(kTraceLengthCheck)) return -1;
    if (const int code = plot_->TextToNumber(Cut(GetItemText(kTraceLength), kLengthTextLimit), VectorLength))
        return code;
    return VectorLength < kSmallestSpeed ? kMsgOutOfRange : 0;
}

void TTraceTrajDlg::ShowPoint() {
    SetItemText(kTraceTime, plot_->FormatValue(TracedTime));
    const std::string sep = " " + plot_->listSeparator + " ";
    const bool log = plot_->view.logAxes > 0;
    const Vec2 v = log ? RawVelocity : Vec2(TracedVelocity.x, TracedVelocity.y);
    // Two lines: "( x ; y [; z] )" for the point and "[ vx ; vy [; vz] ]" for the velocity, with
    // the window's list separator.
    std::string text = "( " + plot_->FormatValue(MarkerPoint.x) + sep + plot_->FormatValue(MarkerPoint.y);
    if (ownerIs3D) text += sep + plot_->FormatValue(TracedPoint.z);
    text += " )\r\n[ " + plot_->FormatValue(v.x) + sep + plot_->FormatValue(v.y);
    if (ownerIs3D) text += sep + plot_->FormatValue(TracedVelocity.z);
    text += " ]";
    SetItemText(kTraceReadout, text);
    RepaintOwner();
}

void TTraceTrajDlg::CmOk() {
    Real t = 0;
    int code = plot_->TextToNumber(Cut(GetItemText(kTraceTime), kTimeTextLimit), t);
    // The first failing check decides the message, and the slider moves only on success.
    if (code == 0 && !InSpan(t)) code = kMsgOutOfRange;
    if (code == 0 && !EvaluateAt(t)) code = kMsgInconsistent;
    if (code > 0) {
        ShowError(this, code);
        return;
    }
    MoveSliderTo(t);
    ShowPoint();
}

bool TTraceTrajDlg::CanMakePoint() {
    // Calling CurrentRecord also drops a stale record before the test.
    return CurrentRecord() && plot_->LastIndex() < plot_->MaxIndex();
}

void TTraceTrajDlg::EnablePointCommand() { EnableItem(kCmTracePoint, CanMakePoint()); }

void TTraceTrajDlg::CmMakeCurve78() {
    if (!CanMakePoint()) return;
    MakeDerivedCurve(kDerivedTrajectoryPoint);
}

void TTraceTrajDlg::MakeDerivedCurve(int kind) {
    Real t = 0;
    int code = plot_->TextToNumber(Cut(GetItemText(kTraceTime), kTimeTextLimit), t);
    if (code == 0) {
        // An unreadable arrow length blocks the point too; -1 (unchecked) does not.
        const int step = ReadStep();
        if (step > 0) code = step;
    }
    // A time outside the record's span is refused as on Enter: the point would lie elsewhere
    // than the time it keeps.
    if (code == 0 && !InSpan(t)) code = kMsgOutOfRange;
    if (code > 0) {
        ShowError(this, code);
        return;
    }
    MoveSliderTo(t);
    EvaluateAt(t);
    ShowPoint();
    // Only the trajectory point kind adds an item; any other kind just moves the marker.
    if (kind != kDerivedTrajectoryPoint) return;
    const int parent = ListedItem();
    const InitialPoint* traced = CurrentRecord();
    if (!traced) return;
    const InitialPoint& record = *traced;
    // Flags the coming addition as made by a tool before the item is built.
    plot_->toolDialogs.AddedByTool = true;
    const ItemHooks hooks = WindowItemHooks(*plot_);
    // One item is built, with the record's parent, the record and time t, and the window's point
    // size, through the solution engine.
    AddBuiltItems(*plot_, 1, [&](DerivedBuilder& builder) {
        ParamGuard params(plot_->engine.Params);
        return WithSolutionEngine(*plot_, [&](SolutionEngine& engine) {
            TrajectoryItems items(engine, plot_->engine, builder, plot_->Items());
            return items.AddTrajectoryPointItem(parent, record, t, hooks.pointSize);
        });
    }, hooks);
    EnablePointCommand();
}

TTraceDialogView* MakeTrajectoryTraceDialog(TPlot11Win& owner, const std::int16_t* kinds) {
    // Not yet created; the window creates, shows and deletes it.
    return new TTraceTrajDlg(&owner, kinds);
}

}  // namespace marlith
