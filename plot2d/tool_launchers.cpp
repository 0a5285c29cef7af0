// The 2D window's tool dialogs: the launchers that the lower layers do not have, and the upkeep
// that follows the inventory, the fonts and the parameters (the dialogs as rows:
// plot2d/tool_rows.h).

#include "analysis/centroid_dialog.h"
#include "analysis/ivp_dialogs.h"
#include "document/combo_dlg.h"
#include "document/integral_dialogs.h"
#include "plot2d/mouse_data_dialog.h"
#include "plot2d/plot_layers_2d.h"
#include "plot2d/tool_rows.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// "no hay suficientes ejemplos": an initial-value tool without an item of its kind.
constexpr int kMsgNoExamples = 109;
// The item kind of each initial-value dialog.
constexpr std::array<std::int16_t, kIvp2DCount> kIvpKinds{210, 211, 212, 220};

}  // namespace

// ---- the initial-value tools ----

namespace {

TDlg*& IvpSlot(TPlotCWin& w, int k) {
    switch (k) {
        case kIvpDxDt: return w.toolWindows.TrajectoryTool;
        case kIvpDyDx: return w.curveTools.Ivp11Dlg;
        case kIvpRecursion: return w.toolWindows.SequenceTool;
        default: return w.toolWindows.XdotTool;
    }
}

// Steps 1 and 3 of an initial-value launcher: false (after message 109) without an item of the
// tool's kind; otherwise the other three are closed as by their "cerrar".
bool PrepareIvpTool(TPlotCWin& w, int k) {
    if (w.doc.newestOdeItems[std::size_t(k)] < 0) {
        ShowError(&w, kMsgNoExamples);
        return false;
    }
    for (int other = 0; other < kIvp2DCount; ++other) {
        if (other == k) continue;
        TDlg* d = IvpSlot(w, other);
        if (!ToolShown(d)) continue;
        if (auto* combo = dynamic_cast<TComboDlg*>(d)) combo->CmCancel();
        else d->Show(TShowCmd::Hide);
    }
    return true;
}

// Step 5: the trajectory clicks (the xdot(n) tool: mode 123), the checks and the marks.
void FinishIvpTool(TPlotCWin& w, int k) {
    w.SetMouseMode(k == kIvpXdot ? kModeText : kMouseModeTrajectories);
    w.UpdateMenuChecks(false);
    w.InvalidatePlot();
    if (w.IsCreated()) w.Invalidate(false);
}

}  // namespace

void TPlotCWin::OpenTrajectoryTool() {
    if (!PrepareIvpTool(*this, kIvpDxDt)) return;
    const bool wasHidden = toolWindows.TrajectoryTool && !ToolShown(toolWindows.TrajectoryTool);
    TIvp10Dlg& d = OpenTrajectoryDialog(*this);
    if (wasHidden) d.ShowSelection();
    FinishIvpTool(*this, kIvpDxDt);
}

void TPlotCWin::OpenIvp11Dialog() {
    if (!PrepareIvpTool(*this, kIvpDyDx)) return;
    OpenSlopeDialog(*this, curveTools.Ivp11Dlg);
    FinishIvpTool(*this, kIvpDyDx);
}

void TPlotCWin::OpenSequenceTool() {
    if (!PrepareIvpTool(*this, kIvpRecursion)) return;
    OpenSequenceDialog(*this);
    FinishIvpTool(*this, kIvpRecursion);
}

void TPlotCWin::OpenIvp20Dialog() {
    if (!PrepareIvpTool(*this, kIvpXdot)) return;
    const bool wasHidden = toolWindows.XdotTool && !ToolShown(toolWindows.XdotTool);
    TIvp20Dlg& d = OpenXdotDialog(*this);
    if (wasHidden) d.ShowSelection();
    FinishIvpTool(*this, kIvpXdot);
}

std::int16_t TPlotCWin::ActiveIvpItem() {
    for (int k = 0; k < kIvp2DCount; ++k) {
        TDlg* d = IvpSlot(*this, k);
        if (!ToolShown(d)) continue;
        if (auto* combo = dynamic_cast<TComboDlg*>(d)) return std::int16_t(combo->ItemIndex());
        return -1;
    }
    return -1;
}

// ---- the other launchers ----

namespace {

template <class D, class... A>
D& OpenPlainTool(TDlg*& slot, A&&... args) {
    if (!slot) {
        slot = new D(std::forward<A>(args)...);
        slot->CreateModeless();
    }
    slot->Show(TShowCmd::Show);
    slot->ClearClosedFlag();
    slot->BringToTop();
    return static_cast<D&>(*slot);
}

}  // namespace

void TPlotCWin::OpenLineIntegral() { OpenPlainTool<TLineDlg>(toolWindows.LineIntegralDialog, this); }

void TPlotCWin::CmShadeImplicit() { OpenPlainTool<TCentroidDlg>(toolWindows.ImplicitShadeDialog, this); }

void TPlotCWin::CmMouseData() {
    TLBDatDlg(*this, MouseDataItem).Execute();
    if (MouseDataItem >= 0) SetMouseMode(kModeCoordinates);
    UpdateMenuChecks(false);
}

// ---- upkeep ----

void TPlotCWin::InventoryChanged(bool changed) {
    TPlotBWin::InventoryChanged(changed);
    const bool byTool = toolDialogs.AddedByTool;
    RefreshToolLists(byTool);
    if (!byTool)
        for (int k = 0; k < kIvp2DCount; ++k) {
            std::int16_t first = -1;
            for (int n = 0; n <= LastIndex() && first < 0; ++n)
                if (Item(n).Type == kIvpKinds[std::size_t(k)] && Item(n).ToolState >= 0) first = std::int16_t(n);
            doc.newestOdeItems[std::size_t(k)] = first;
        }
    ShowInventoryAgain();
    toolDialogs.AddedByTool = false;
}

void TPlotCWin::ShowInventoryAgain() {
    // The guess window offers no inventory (its items are the function to be guessed), nor does
    // the range window of a mapping pair (it shows the domain window's).
    if (!toolWindows.InventoryDialog || !toolWindows.InventoryDialog->IsCreated() || windowKind.IsGuessWindow ||
        windowKind.IsRangeWindow)
        return;
    // A guarded inventory stays hidden while the document is locked.
    if ((protection.Flags() & kProtectInventory) != 0 && !protection.Unlocked()) return;
    const bool closed = toolWindows.InventoryDialog->IsClosedFlag();
    // The mark of a pending refresh (a document read, a new mapping) brings back a dialog that
    // was put away with the old inventory; one the user closed stays closed otherwise.
    if (!windowOptions.InventoryRefreshPending && closed) return;
    const bool wasModified = IsModified();
    ShowInventory();
    // Bringing the dialog back is no change of the document (a document just read stays as read).
    SetModified(wasModified);
}

void TPlotCWin::RefreshToolLists(bool transformsOnly) {
    for (const ToolDialogRow& row : ToolDialogRows()) {
        if (transformsOnly && !row.transformTool) continue;
        TDlg* d = row.dialog(*this);
        if (!d || !d->IsCreated()) continue;
        if (row.refresh) row.refresh(*this);
        else if (auto* combo = dynamic_cast<TComboDlg*>(d)) combo->RefreshEntries();
    }
}

void TPlotCWin::RefreshToolReadouts() {
    for (const ToolDialogRow& row : ToolDialogRows())
        if (row.readout && ToolShown(row.dialog(*this))) row.readout(*this);
}

void TPlotCWin::CloseStaleDialogs(bool force) {
    const bool tracing = InitialValueDialogOpen();
    TPlotBWin::CloseStaleDialogs(force);
    for (const ToolDialogRow& row : ToolDialogRows()) {
        if (!row.dialog(*this)) continue;
        if (row.staleCheck) row.staleCheck(*this);
        if (force || (row.staleKinds && !HasItemOfKinds(row.staleKinds))) row.close(*this);
    }
    ReleaseTrajectoryClicks(tracing);
}

int TPlotCWin::GetToolDialogMask() {
    return TPlotBWin::GetToolDialogMask() | (ToolShown(curveTools.Ivp11Dlg) ? kMaskIvp11Dialog : 0);
}

void TPlotCWin::GetRiemDialogState(std::int16_t& first, std::int16_t& second, std::int16_t& state) {
    RiemDialogState(first, second, state);
}

void TPlotCWin::RestoreRiemDialog(std::int16_t first, std::int16_t second, std::int16_t state) {
    RestoreRiemDialogFrom(first, second, state);
}

void TPlotCWin::FontChanged(int slot) {
    if (slot == kItemLabelFontSlot) {
        LabelFont = SlotFont(kItemLabelFontSlot);
        if (auto* regions = dynamic_cast<TCentroidDlg*>(toolWindows.ImplicitShadeDialog);
            regions && regions->IsCreated())
            regions->Refresh();
        if (toolWindows.InventoryDialog && toolWindows.InventoryDialog->IsCreated())
            toolWindows.InventoryDialog->FillList(-1);
        RefreshToolLists(false);
        return;
    }
    if (slot == 2) {
        InvalidatePlot();
        if (IsCreated()) Invalidate(false);
    }
    TPlotBWin::FontChanged(slot);
}

void TPlotCWin::ParameterChanged(int letter) {
    RiemannParameterChanged(letter);
    TPlotBWin::ParameterChanged(letter);
}

}  // namespace marlith
