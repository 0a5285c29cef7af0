// Plot-window layer 11: the inventory dialog, the tool dialogs of either dimension, the data,
// time and phase windows, plot files, a new document and the layer's commands.

#include "document/plot11_win.h"

#include <algorithm>

#include "document/combine_dlg.h"
#include "document/data_win.h"
#include "document/derived_ops.h"
#include "document/integral_dialogs.h"
#include "document/inventory_dialog.h"
#include "document/param_dialogs.h"
#include "document/point_items.h"
#include "platform/screen.h"
#include "document/core/item_kinds.h"
#include "resources/core/resources.h"
#include "shell/core/protection.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// The scene's layer of the drawing surface (layer 0 is the display copy).
constexpr int kScene = 1;

// Strings.
constexpr int kUntitledString = 29;       // "sinnombre"
constexpr int kTimeWindowString = 162;    // "ventana tiempo"
constexpr int kPhaseWindowString = 330;   // "plano"

// The inventory dialog's first place: this far right of the window, its width this share of the
// window's, or at this coordinate when it would leave the screen on the left.
constexpr int kInventoryGap = 10;
// Worked example: a window 520 pixels wide gives an inventory 520 * 15 / 26 = 300 pixels wide.
constexpr int kInventoryWidthNumerator = 15;
constexpr int kInventoryWidthDenominator = 26;
constexpr int kInventoryFallback = 50;
// The row map of the inventory dialog keeps this many rows beyond the inventory.
constexpr int kRowMapSlack = 10;

// Item types the tools work on, each list ended by -1.
// (the lists of the tools of several kinds come from the kind table).
const std::int16_t* const kCurveKinds = KindsOfTool(kToolPointList);
// An empty kind list. HasItemOfKinds finds nothing in it, so a tool given it never sees a matching
// item.
const std::int16_t kNoKinds[] = {-1};
const std::int16_t kTrajectoryKinds[] = {210, 310, -1};
const std::int16_t kSequenceKinds[] = {212, 312, -1};
const std::int16_t kXdotKinds[] = {220, -1};
const std::int16_t kImplicitKinds[] = {204, -1};

// A dialog counts as shown only when it exists, is created, is visible and was not closed by the
// user. A null pointer is not shown.
bool Shown(const TDlg* d) { return d && d->IsCreated() && d->IsVisible() && !d->IsClosedFlag(); }

}  // namespace

// The time-window and phase-window commands share one handler each. The command id tells which
// window is meant. Four ids go to time windows and three to phase windows.
DEFINE_RESPONSE_TABLE(TPlot11Win, TPlot1Win)
    EV_COMMAND(kCmShowInventory, CmShowInventory),
    EV_COMMAND_ENABLE(kCmShowInventory, CeHasItem),
    EV_COMMAND_AND_ID(kCmPointList, CmToolDialog),
    EV_COMMAND_ENABLE(kCmPointList, CeCurveTool),
    EV_COMMAND_AND_ID(kCmManyPoints, CmToolDialog),
    EV_COMMAND_AND_ID(kCmArcLength, CmToolDialog),
    EV_COMMAND_ENABLE(kCmArcLength, CeCurveTool),
    EV_COMMAND_AND_ID(kCmCombination, CmToolDialog),
    EV_COMMAND_ENABLE(kCmCombination, CeCombination),
    EV_COMMAND(kCmLineIntegral, CmLineIntegral),
    EV_COMMAND_ENABLE(kCmLineIntegral, CeLineIntegral),
    EV_COMMAND(kCmDataWindow, CmDataWindow),
    EV_COMMAND_ENABLE(kCmDataWindow, CeHasItem),
    EV_COMMAND_AND_ID(kCmDistance, CmToolDialog),
    EV_COMMAND_ENABLE(kCmDistance, CeDistance),
    EV_COMMAND(kCmTrajectoryTool, CmTrajectoryTool),
    EV_COMMAND(kCmIvp11Dialog, CmIvp11Dialog),
    EV_COMMAND(kCmSequenceTool, CmSequenceTool),
    EV_COMMAND(kCmIvp20Dialog, CmIvp20Dialog),
    EV_COMMAND_AND_ID(kCmFirstTimeWindow, CmTimeWindow),
    EV_COMMAND_AND_ID(kCmFirstTimeWindow + 1, CmTimeWindow),
    EV_COMMAND_AND_ID(kCmFirstTimeWindow + 2, CmTimeWindow),
    EV_COMMAND_AND_ID(kCmLastTimeWindow, CmTimeWindow),
    EV_COMMAND_AND_ID(kCmFirstPhaseWindow, CmPhaseWindow),
    EV_COMMAND_AND_ID(kCmFirstPhaseWindow + 1, CmPhaseWindow),
    EV_COMMAND_AND_ID(kCmLastPhaseWindow, CmPhaseWindow),
END_RESPONSE_TABLE;

TPlot11Win::TPlot11Win(TWindow* parent, const std::string& title, bool complexWindow)
    : TPlot1Win(parent, title, complexWindow) {}

TPlot11Win::~TPlot11Win() = default;

// ---- factories ----

TInventoryDlgBase* TPlot11Win::CreateInventoryDialog() { return MakeInventoryDialog(*this); }

TItemDataView* TPlot11Win::CreateDataWindow() { return new TDataWin(*this); }

// This layer makes only the arc-length and combination dialogs. Any other kind gives null, and
// CmToolDialog then shows nothing for it.
TDlg* TPlot11Win::CreateToolDialog(ToolDialogKind kind, const std::int16_t* kinds) {
    if (kind == ToolDialogKind::ArcLength) return new TArcLenDlg(this);
    if (kind == ToolDialogKind::Combination) return new TCombineDlg(this, kinds);
    return nullptr;
}

// Point items are drawn with their projections. The lambda routes each projection to this window's
// DrawPointProjections with the pens and pixel the drawing hands it.
int TPlot11Win::DrawPointItemByIndex(TSurfacePass& pass, int n) {
    return DrawPointItem(*this, pass, n,
                         [this](TSurfacePass& on, int item, const ItemPen& solid, const ItemPen& dotted,
                                const ItemPen& wide, TPoint at) { DrawPointProjections(on, item, solid, dotted, wide, at); });
}

// ---- the editing mark ----

bool TPlot11Win::CheckNotEditing() {
    // Passes when there is no inventory dialog or it is not editing an item. Otherwise it shows
    // the editing message and refuses.
    if (!toolWindows.InventoryDialog || !toolWindows.InventoryDialog->editing) return true;
    ShowError(this, kMsgItemEditing);
    return false;
}

void TPlot11Win::SetItemEditing(bool finished) {
    // The flag is the inverse of `finished`: finishing an edit clears it.
    if (toolWindows.InventoryDialog) toolWindows.InventoryDialog->editing = !finished;
}

// ---- the inventory dialog ----

TPoint TPlot11Win::PlaceInventoryDialog(const TRect& window, int screenWidth) {
    // Worked example: window left 100, right 620, screen 800. Then x = 630 and width = 300. Since
    // 930 > 800 the dialog moves to the left side, at x = 100 - 300 - 10 = -210. That is not
    // positive, so x = 50. The top always matches the window's top.
    int x = window.right + kInventoryGap;
    const int width = (window.right - window.left) * kInventoryWidthNumerator / kInventoryWidthDenominator;
    if (screenWidth < width + x) x = window.left - width - kInventoryGap;
    if (x <= 0) x = kInventoryFallback;
    return TPoint(x, window.top);
}

void TPlot11Win::ShowInventory() {
    // Needs a created inventory dialog and the inventory password. The window rectangle is read
    // before the dialog is shown or moved.
    if (!toolWindows.InventoryDialog || !toolWindows.InventoryDialog->IsCreated()) return;
    if (!CheckPassword(kProtectInventory)) return;
    const TRect r = GetWindowRect();
    const int screenWidth = ScreenSize().cx;
    SetTitle(false);
    // Whether the inventory is shown is saved with the document.
    if (toolWindows.InventoryDialog->IsClosedFlag() || !toolWindows.InventoryDialog->IsVisible()) SetModified();
    toolWindows.InventoryDialog->Show(TShowCmd::Show);
    // Only the first showing after set-up or a new document places the dialog. Later showings keep
    // wherever the user left it.
    if (toolWindows.InventoryUnplaced) {
        const TPoint at = PlaceInventoryDialog(r, screenWidth);
        const TRect d = toolWindows.InventoryDialog->GetWindowRect();
        toolWindows.InventoryDialog->MoveWindow(TRect(at.x, at.y, at.x + d.Width(), at.y + d.Height()));
    }
    toolWindows.InventoryDialog->ClearClosedFlag();
    toolWindows.InventoryDialog->BringToTop();
    toolWindows.InventoryUnplaced = false;
}

void TPlot11Win::CmShowInventory() {
    // The title is brought up to date before ShowInventory, which may still refuse on the
    // password.
    if (toolWindows.InventoryDialog) toolWindows.InventoryDialog->RefreshTitle();
    ShowInventory();
}

TRect TPlot11Win::GetInventoryDialogRect() {
    // Only an attached, created inventory reports its own rectangle. Otherwise the lower layer's
    // answer is used.
    if (toolWindows.InventoryAttached && toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
        return toolWindows.InventoryDialog->GetWindowRect();
    return TPlot1Win::GetInventoryDialogRect();
}

bool TPlot11Win::ResizeInventory(int maxIndex, bool carryOver) {
    // When the lower layer refuses the new size, the dialog is left untouched. With carryOver the
    // row map is sized to MaxIndex() + 11 rows, e.g. 110 rows for a maximum index of 99. The list
    // is then refilled.
    if (!TPlot1Win::ResizeInventory(maxIndex, carryOver)) return false;
    if (carryOver && toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated()) {
        toolWindows.InventoryDialog->ResizeRowMap(MaxIndex() + 1 + kRowMapSlack);
        toolWindows.InventoryDialog->FillList(-1);
    }
    return true;
}

void TPlot11Win::InventoryChanged(bool changed) {
    // After the lower layer, the list is refilled: it is passed the last index when the inventory
    // changed, and -1 otherwise.
    TPlot1Win::InventoryChanged(changed);
    if (toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
        toolWindows.InventoryDialog->FillList(changed ? LastIndex() : -1);
}

// ---- tool dialogs ----

bool TPlot11Win::HasItemOfKinds(const std::int16_t* kinds) const {
    // Items with a negative ToolState are skipped. The kind list is scanned up to its first
    // negative entry, so {-1} never matches.
    for (int n = 0; n <= LastIndex(); ++n) {
        const PlotItem& item = Item(n);
        if (item.ToolState < 0) continue;
        for (const std::int16_t* k = kinds; *k >= 0; ++k)
            if (item.Type == *k) return true;
    }
    return false;
}

// Combination and distance take their kinds from the kind table. Any dimension other than 3 uses
// the 2D lists.
const std::int16_t* TPlot11Win::ToolKinds(ToolDialogKind kind) const {
    switch (kind) {
        case ToolDialogKind::PointList:
        case ToolDialogKind::ArcLength: return kCurveKinds;
        case ToolDialogKind::ManyPoints: return kNoKinds;
        case ToolDialogKind::Combination: return KindsOfTool(kToolCombine, viewState.Dimension == 3 ? 3 : 2);
        case ToolDialogKind::Distance: return KindsOfTool(kToolDistance, viewState.Dimension == 3 ? 3 : 2);
    }
    return kNoKinds;
}

void TPlot11Win::CmToolDialog(int id) {
    // An id that matches no case falls through to the point list and its dialog slot.
    ToolDialogKind kind = ToolDialogKind::PointList;
    TDlg** slot = &toolWindows.PointListDialog;
    switch (id) {
        case kCmManyPoints: kind = ToolDialogKind::ManyPoints, slot = &toolWindows.ManyPointsDialog; break;
        case kCmArcLength: kind = ToolDialogKind::ArcLength, slot = &toolWindows.ArcLengthDialog; break;
        case kCmCombination: kind = ToolDialogKind::Combination, slot = &toolWindows.CombinationDialog; break;
        case kCmDistance: kind = ToolDialogKind::Distance, slot = &toolWindows.DistanceDialog; break;
        default: break;
    }
    // The slot points into toolWindows, so a dialog made here persists for later commands. A
    // failed window creation drops it, so the next command tries again.
    if (!*slot) {
        *slot = CreateToolDialog(kind, ToolKinds(kind));
        if (!*slot) return;
        if (!(*slot)->CreateModeless()) {
            DropDialog(*slot);
            return;
        }
    }
    (*slot)->Show(TShowCmd::Show);
    (*slot)->ClearClosedFlag();
    (*slot)->BringToTop();
}

void TPlot11Win::CmDataWindow() {
    // The data view is made once. Its window is created only if it does not exist yet, and every
    // call shows it and brings it forward.
    if (!toolWindows.DataView) {
        toolWindows.DataView = CreateDataWindow();
        if (!toolWindows.DataView) return;
        if (!toolWindows.DataView->DataWindow().IsCreated()) toolWindows.DataView->DataWindow().Create();
    }
    toolWindows.DataView->DataWindow().Show(TShowCmd::Show);
    toolWindows.DataView->ClearClosedFlag();
    toolWindows.DataView->DataWindow().BringToTop();
}

// Nulling through the reference clears the toolWindows field itself.
void TPlot11Win::DropDialog(TDlg*& dialog) {
    delete dialog;  // its window goes with it
    dialog = nullptr;
}

// After the lower layer, each listed open dialog is deleted when `force` is set or no usable item
// of its kinds remains.
void TPlot11Win::CloseStaleDialogs(bool force) {
    TPlot1Win::CloseStaleDialogs(force);
    // Reference members bind each entry to its toolWindows field, so DropDialog nulls the real
    // pointer.
    const struct {
        TDlg*& dialog;
        const std::int16_t* kinds;
    } stale[] = {
        {toolWindows.TrajectoryTool, kTrajectoryKinds},
        {toolWindows.SequenceTool, kSequenceKinds},
        {toolWindows.XdotTool, kXdotKinds},
        {toolWindows.ImplicitShadeDialog, kImplicitKinds},
        {toolWindows.ArcLengthDialog, kCurveKinds},
        {toolWindows.CombinationDialog, KindsOfTool(kToolCombineCommand, viewState.Dimension == 3 ? 3 : 2)},
    };
    // Read before the drops, so the release below can tell whether they closed the initial-value
    // dialog.
    const bool tracing = InitialValueDialogOpen();
    for (const auto& s : stale)
        if (s.dialog && (force || !HasItemOfKinds(s.kinds))) DropDialog(s.dialog);
    ReleaseTrajectoryClicks(tracing);
}

void TPlot11Win::ReleaseTrajectoryClicks(bool wasOpen) {
    // The mouse leaves trajectory mode only when an initial-value dialog was open before the
    // drops, none is open now, and trajectories was the mode.
    if (wasOpen && !InitialValueDialogOpen() && mouseMode == kMouseModeTrajectories)
        SetMouseMode(kMouseModeCoordinates);
}

// ---- enablers ----

void TPlot11Win::CeHasItem(TCommandEnabler& ce) { ce.Enable(LastIndex() >= 0); }

void TPlot11Win::CeCurveTool(TCommandEnabler& ce) { ce.Enable(HasItemOfKinds(kCurveKinds)); }

// Enabled by the command's own kind list, which is not the one ToolKinds gives the combination
// dialog.
void TPlot11Win::CeCombination(TCommandEnabler& ce) {
    ce.Enable(HasItemOfKinds(KindsOfTool(kToolCombineCommand, viewState.Dimension == 3 ? 3 : 2)));
}

void TPlot11Win::CeLineIntegral(TCommandEnabler& ce) {
    // The field type is Dimension * 100 + 10 (210 or 310) and the curve type is Dimension * 101 +
    // 1 (203 or 304). The command needs a usable item of each.
    const std::int16_t field[] = {std::int16_t(viewState.Dimension * 100 + 10), -1};
    const std::int16_t curve[] = {std::int16_t(viewState.Dimension * 101 + 1), -1};
    ce.Enable(HasItemOfKinds(field) && HasItemOfKinds(curve));
}

void TPlot11Win::CeDistance(TCommandEnabler& ce) {
    // Type 209 or 309. Counting stops at two usable items, which is enough to enable the command.
    const int type = viewState.Dimension * 100 + 9;
    int points = 0;
    for (int n = 0; n <= LastIndex() && points < 2; ++n)
        if (Item(n).Type == type && Item(n).ToolState >= 0) ++points;
    ce.Enable(points >= 2);
}

// ---- time and phase windows ----

void TPlot11Win::OpenFollower(bool phase, int n) {
    // An index outside the kind's window count is ignored.
    if (n < 0 || n >= (phase ? kPhaseWindowCount : kTimeWindowCount)) return;
    // A reference to the toolWindows slot, so the window made below is kept there.
    TTrajectoryFollower*& slot =
        phase ? toolWindows.PhaseWindows[std::size_t(n)] : toolWindows.TimeWindows[std::size_t(n)];
    if (!slot) {
        // The window reads its own settings file unless the program runs on default values.
        slot = phase ? CreatePhaseWindow(n, res::LoadString(kPhaseWindowString), !defaultValues)
                     : CreateTimeWindow(n, res::LoadString(kTimeWindowString), !defaultValues);
        if (!slot) return;
        if (!slot->FollowerWindow().IsCreated()) slot->FollowerWindow().Create();
    }
    // Every opening hands over the current closed-curve tolerance and black-drawing choice. The
    // scene is then invalidated so the window redraws with them.
    slot->TakeDrawingSettings(trajectories.ClosedCurveTolerance, drawInBlack);
    slot->InvalidateScene();
    slot->ClearClosedFlag();
    slot->FollowerWindow().Show(TShowCmd::Show);
    slot->FollowerWindow().BringToTop();
}

template <class F>
void TPlot11Win::ForEachOpenFollower(F f) {
    // While the view moves the followers keep what they have.
    if (viewState.ViewMoved) return;
    for (TTrajectoryFollower* w : toolWindows.TimeWindows)
        if (w && !w->IsClosedFlag()) f(*w, false);
    for (TTrajectoryFollower* w : toolWindows.PhaseWindows)
        if (w && !w->IsClosedFlag()) f(*w, true);
}

// Each new segment of a trajectory goes to every open follower, together with its two times, end
// points and pen.
void TPlot11Win::ForwardTrajectoryPoint(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                                        const ItemPen& pen) {
    ForEachOpenFollower(
        [&](TTrajectoryFollower& w, bool) { w.FollowSegment(previousT, t, previous, current, pen); });
}

void TPlot11Win::StartTrajectory(int item, InitialPoint& record) {
    ForEachOpenFollower([&](TTrajectoryFollower& w, bool) { w.DrawTrajectoryRecord(item, record); });
}

void TPlot11Win::InvalidateDependents() {
    ForEachOpenFollower([](TTrajectoryFollower& w, bool) { w.Repaint(); });
}

// After the lower layer recomputes the view, the world-unit tolerances and base step go to every
// follower that exists, including closed ones.
void TPlot11Win::RecomputeView() {
    TPlot1Win::RecomputeView();
    const FollowerTolerances t{trajectories.ZeroVectorToleranceWorld, trajectories.ClosedCurveToleranceWorld,
                               trajectories.PlanarityToleranceWorld, trajectories.BaseStep};
    for (TTrajectoryFollower* w : toolWindows.TimeWindows)
        if (w) w->TakeTolerances(t);
    for (TTrajectoryFollower* w : toolWindows.PhaseWindows)
        if (w) w->TakeTolerances(t);
}

// ---- the open-window mask ----

int TPlot11Win::GetToolDialogMask() {
    // Each open time window sets kMaskFirstTimeWindow shifted by its index; the third window, for
    // example, sets the bit shifted by 2. Phase windows are set the same way. The three trajectory
    // tools add their bits only when Shown.
    int mask = 0;
    for (int k = 0; k < kTimeWindowCount; ++k)
        if (TTrajectoryFollower* w = toolWindows.TimeWindows[std::size_t(k)]; w && !w->IsClosedFlag())
            mask |= kMaskFirstTimeWindow << k;
    for (int k = 0; k < kPhaseWindowCount; ++k)
        if (TTrajectoryFollower* w = toolWindows.PhaseWindows[std::size_t(k)]; w && !w->IsClosedFlag())
            mask |= kMaskFirstPhaseWindow << k;
    if (Shown(toolWindows.TrajectoryTool)) mask |= kMaskTrajectoryTool;
    if (Shown(toolWindows.SequenceTool)) mask |= kMaskSequenceTool;
    // The Xdot tool is recorded under the Ivp20 dialog's bit.
    if (Shown(toolWindows.XdotTool)) mask |= kMaskIvp20Dialog;
    return mask;
}

void TPlot11Win::ReopenToolWindows(int mask) {
    // Windows reopen in a fixed order: time windows, the trajectory tool, the Ivp11 dialog, the
    // sequence tool, phase windows, then the Ivp20 dialog.
    for (int k = 0; k < kTimeWindowCount; ++k)
        if (mask & (kMaskFirstTimeWindow << k)) OpenTimeWindow(k);
    if (mask & kMaskTrajectoryTool) OpenTrajectoryTool();
    if (mask & kMaskIvp11Dialog) OpenIvp11Dialog();
    if (mask & kMaskSequenceTool) OpenSequenceTool();
    for (int k = 0; k < kPhaseWindowCount; ++k)
        if (mask & (kMaskFirstPhaseWindow << k)) OpenPhaseWindow(k);
    if (mask & kMaskIvp20Dialog) OpenIvp20Dialog();
}

// ---- plot files ----

int TPlot11Win::LoadFile() {
    auto parsed = std::make_unique<TParsedPlotFile>();
    // A parse error returns its code at once, with the document marked untouched and the lower
    // layer's load not run.
    if (const int code = ParsePlotFile(*this, DocumentName(), *parsed)) {
        NoteDocumentUntouched();
        return code;
    }
    // The parse is held in pendingFile_ only while the lower layer loads. Resetting it afterwards
    // means no parse outlives the load.
    pendingFile_ = std::move(parsed);
    const int code = TPlot1Win::LoadFile();
    pendingFile_.reset();
    return code;
}

// Moves the pending parse out, leaving pendingFile_ empty.
int TPlot11Win::ReadFile() { return ReadPlotFile(*this, *this, std::move(pendingFile_)); }

bool TPlot11Win::WriteFile() {
    // The inventory title is refreshed only after the file was written.
    if (!WritePlotFile(*this, *this)) return false;
    if (toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
        toolWindows.InventoryDialog->RefreshTitle();
    return true;
}

void TPlot11Win::StoreDocumentSettings(PlotFileSettings& s) {
    auto& w = s.words;
    auto& f = s.flags;
    // The open-window mask is stored in a 16-bit word.
    w[kWordOpenWindows] = std::int16_t(GetToolDialogMask());
    GetRiemDialogState(w[kWordRiemDialog1], w[kWordRiemDialog2], w[kWordRiemDialog3]);
    w[kWordSolidShading] = windowOptions.shadingOptions.SolidShading;
    w[kWordShadeRaster] = windowOptions.shadingOptions.ShadeRasterMode;
    w[kWordBoxWidthScreen] = windowOptions.Display.boxWidthScreen;
    w[kWordBoxWidthPrint] = windowOptions.Display.boxWidthPrint;
    w[kWordFlatness] = windowOptions.Display.flatness;
    w[kWordLabelOption] = windowOptions.Display.labelOption;
    f[kFlagBoxDotted] = windowOptions.Display.boxDotted;
    w[kWordTableSteps] = windowOptions.DefaultTableSteps;
    w[kWordMapView] = storedViews.MapViewOption;
    w[kWordLevelOption1] = storedViews.LevelOptions[0];
    w[kWordLevelOption2] = storedViews.LevelOptions[1];
    for (int k = 0; k < 3; ++k) s.reals[std::size_t(kRealRangeView + k)] = storedViews.RangeView[std::size_t(k)];
    f[kFlagInventoryShown] = Shown(toolWindows.InventoryDialog) ? 1 : 0;
    for (int k = kFlagParamDialogFirst; k <= kFlagParamDialogLast; ++k) {
        const TSlideDlg* d = ParamDialog(k - kFlagParamDialogFirst);
        // Stored inverted: 0 marks a parameter dialog that was shown. ReopenDialogs opens those
        // with 0.
        f[std::size_t(k)] = Shown(d) ? 0 : 1;
    }
    // Stored as a "no evaluation" flag, so 1 means evaluation is off.
    f[kFlagNoParamEvaluation] = windowOptions.EvaluateParameters ? 0 : 1;
    f[kFlagShadeIntersection] = windowOptions.shadingOptions.ShadeIntersection;
}

void TPlot11Win::TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) {
    const auto& w = s.words;
    // On/off words are normalised to 0 or 1. Any non-zero value counts as on.
    windowOptions.shadingOptions.SolidShading = w[kWordSolidShading] != 0 ? 1 : 0;
    windowOptions.shadingOptions.ShadeRasterMode = w[kWordShadeRaster];
    windowOptions.Display.boxWidthScreen = w[kWordBoxWidthScreen];
    windowOptions.Display.boxWidthPrint = w[kWordBoxWidthPrint];
    windowOptions.Display.SetFlatness(w[kWordFlatness]);
    windowOptions.Display.labelOption = w[kWordLabelOption] != 0 ? 1 : 0;
    windowOptions.Display.boxDotted = s.flags[kFlagBoxDotted] != 0 ? 1 : 0;
    windowOptions.DefaultTableSteps = w[kWordTableSteps];
    storedViews.MapViewOption = w[kWordMapView];
    storedViews.LevelOptions = {w[kWordLevelOption1], w[kWordLevelOption2]};
    for (int k = 0; k < 3; ++k) storedViews.RangeView[std::size_t(k)] = s.reals[std::size_t(kRealRangeView + k)];
    windowOptions.shadingOptions.ShadeIntersection = s.flags[kFlagShadeIntersection] != 0 ? 1 : 0;
    windowOptions.EvaluateParameters = s.flags[kFlagNoParamEvaluation] == 0;
    // The next paint sees this mark and refreshes the inventory.
    windowOptions.InventoryRefreshPending = true;
}

void TPlot11Win::RecalcDerived(int n) {
    // Derived items are recomputed through RecalcDerivedItems. Trajectory items are rebuilt with
    // this window's RebuildTrajectoryItem.
    RecalcDerivedItems(*this, n, [this](int k) { return RebuildTrajectoryItem(k); });
}

void TPlot11Win::RecalcDerivedAfterLoad() {
    // The flag is raised only for the duration of the recompute after a load.
    compileOptions.RecomputingAfterLoad = true;
    RecalcDerived(-1);
    compileOptions.RecomputingAfterLoad = false;
}

void TPlot11Win::ReopenDialogs(const PlotFileSettings& s, bool printing) {
    if (toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated()) {
        // When printing, or when the inventory is password-guarded, the dialog is hidden as if the
        // user closed it. Either way its list and title are refreshed.
        if (printing || (protection.Flags() & kProtectInventory) != 0) toolWindows.InventoryDialog->HideAsClosed();
        toolWindows.InventoryDialog->FillList(-1);
        toolWindows.InventoryDialog->RefreshTitle();
        // A guarded inventory stays hidden rather than asking for the password while loading.
        if (!printing && s.flags[kFlagInventoryShown] != 0 && (protection.Flags() & kProtectInventory) == 0)
            ShowInventory();
    }
    // Every created parameter dialog is refreshed. The dialogs saved as shown (flag 0) reopen,
    // except when printing.
    for (int k = 0; k < kParamDialogSlots; ++k)
        if (TSlideDlg* d = ParamDialog(k); d && d->IsCreated()) d->Refresh();
    if (!printing)
        for (int k = kFlagParamDialogFirst; k <= kFlagParamDialogLast; ++k)
            if (s.flags[std::size_t(k)] == 0) OpenParamDialog(k - kFlagParamDialogFirst);
    UpdateMenuChecks(false);
    // Tool windows reopen from the stored mask, and the Riem dialog from its three words, after
    // the menu checks are refreshed.
    ReopenToolWindows(s.words[kWordOpenWindows]);
    RestoreRiemDialog(s.words[kWordRiemDialog1], s.words[kWordRiemDialog2], s.words[kWordRiemDialog3]);
    RefreshSettings();
}

// ---- documents ----

void TPlot11Win::NewDocument() {
    // Refused while an item is being edited in the inventory.
    if (!CheckNotEditing()) return;
    ClearDocument();
    // The untitled name has the extension of the window's own documents (the one its file
    // dialogs add), so that a log-axes document saved under it opens again in a log-axes window.
    const std::string& own = FileData().defaultExt;
    // An empty own extension falls back to .kx3 for a 3D window and .kx2 otherwise.
    SetDocumentName(res::LoadString(kUntitledString) +
                    (own.empty() ? (viewState.Dimension == 3 ? ".kx3" : ".kx2") : "." + own));
    viewState.ViewMoved = false;
    UpdateMenuChecks(false);
    InvalidateLayer(kScene);
    if (IsCreated()) Invalidate(false);
    SetTitle(false);
    if (toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
        toolWindows.InventoryDialog->Show(TShowCmd::Hide);
    // The next ShowInventory places the dialog beside the window again.
    toolWindows.InventoryUnplaced = true;
}

void TPlot11Win::SetTitle(bool saving, const char* suffix) {
    TPlot1Win::SetTitle(saving, suffix);
    // While saving only the window's title changes. Otherwise the inventory dialog's title
    // follows.
    if (!saving && toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
        toolWindows.InventoryDialog->RefreshTitle();
}

void TPlot11Win::ClearModified() {
    // The dynamic_cast yields null for an absent tool or one without a document title, so those
    // are skipped. The titles are refreshed before the lower layer clears the modified mark.
    for (TDlg* tool : {toolWindows.TrajectoryTool, toolWindows.SequenceTool, toolWindows.XdotTool})
        if (auto* titled = dynamic_cast<TDocumentTitled*>(tool)) titled->RefreshDocumentTitle();
    TPlot1Win::ClearModified();
}

void TPlot11Win::UserFunctionsChanged() {
    // Reserved names are rebuilt first. Then each usable item with Derivation below 1 is compiled
    // again, and derived items are recomputed from them before the scene is redrawn.
    engine.BuildReservedNames();
    for (int n = 0; n <= LastIndex(); ++n)
        if (Item(n).Derivation < 1 && Item(n).ToolState >= 0) CompileItem(n);
    RecalcDerived(-1);
    SetModified();
    RedrawSceneNow();
}

void TPlot11Win::DataRecordsChanged() {
    // Only an existing data view is told to show the entries again.
    if (toolWindows.DataView) toolWindows.DataView->ShowEntryData();
}

// ---- set-up and destruction ----

void TPlot11Win::SetupWindow() {
    TPlot1Win::SetupWindow();
    // The inventory dialog is created hidden right after the window. It stays hidden until
    // ShowInventory.
    toolWindows.InventoryDialog = CreateInventoryDialog();  // a child window
    if (toolWindows.InventoryDialog) {
        toolWindows.InventoryDialog->CreateModeless();
        toolWindows.InventoryDialog->Show(TShowCmd::Hide);
    }
}

void TPlot11Win::Destroy() {
    // The data view, tool dialogs and follower windows are deleted and their pointers nulled. The
    // inventory goes last, before the lower layer's destruction.
    delete toolWindows.DataView;  // the data window itself
    toolWindows.DataView = nullptr;
    for (TDlg** d : {&toolWindows.PointListDialog, &toolWindows.ManyPointsDialog, &toolWindows.DistanceDialog,
                     &toolWindows.ArcLengthDialog, &toolWindows.CombinationDialog, &toolWindows.TrajectoryTool,
                     &toolWindows.SequenceTool, &toolWindows.XdotTool, &toolWindows.ImplicitShadeDialog,
                     &toolWindows.LineIntegralDialog, &toolWindows.FluxDialog})
        DropDialog(*d);
    for (auto* windows : {toolWindows.TimeWindows.data(), toolWindows.PhaseWindows.data()}) {
        // The array is recognised by its address, which picks the matching window count.
        const int count = windows == toolWindows.TimeWindows.data() ? kTimeWindowCount : kPhaseWindowCount;
        for (int k = 0; k < count; ++k) {
            delete windows[k];  // the window itself
            windows[k] = nullptr;
        }
    }
    delete toolWindows.InventoryDialog;
    toolWindows.InventoryDialog = nullptr;
    TPlot1Win::Destroy();
}

}  // namespace marlith
