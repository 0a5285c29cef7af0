#pragma once
// The tool dialogs and following windows a plot window keeps open beside it, and where its
// inventory dialog goes. Each dialog and window is made on first use (a null pointer: not made),
// kept while the window lives and closed with its items.

#include <array>

namespace marlith {

class TDlg;
class TInventoryDlgBase;
class TItemDataView;
class TTraceDialogView;
class TTrajectoryFollower;

constexpr int kTimeWindowCount = 4;
constexpr int kPhaseWindowCount = 3;

struct ToolWindows {
    TInventoryDlgBase* InventoryDialog = nullptr;
    TDlg* PointListDialog = nullptr;
    TDlg* ManyPointsDialog = nullptr;
    TDlg* CombinationDialog = nullptr;
    TDlg* DistanceDialog = nullptr;
    TDlg* ArcLengthDialog = nullptr;
    // Made by the 2D and 3D windows.
    TDlg* TrajectoryTool = nullptr;
    TDlg* SequenceTool = nullptr;
    TDlg* XdotTool = nullptr;
    TDlg* ImplicitShadeDialog = nullptr;
    TDlg* LineIntegralDialog = nullptr;
    TDlg* FluxDialog = nullptr;
    TItemDataView* DataView = nullptr;
    // The time windows x(t), y(t), z(t), all; the phase windows xy, zx, yz.
    std::array<TTrajectoryFollower*, kTimeWindowCount> TimeWindows{};
    std::array<TTrajectoryFollower*, kPhaseWindowCount> PhaseWindows{};

    // The curve trace dialog and the trajectory trace dialog, kept through their views.
    TTraceDialogView* CurveTraceDialog = nullptr;
    TTraceDialogView* TrajectoryTraceDialog = nullptr;

    // Where the inventory dialog goes: beside the window at its next showing.
    bool InventoryUnplaced = true;
    // The inventory dialog belongs beside the window: the settings dialog is first placed below
    // it. A window that keeps no inventory beside it clears this.
    bool InventoryAttached = true;

    // Whether one of the initial-value tools of either dimension is made.
    bool InitialValueToolMade() const { return TrajectoryTool || SequenceTool || XdotTool; }
};

}  // namespace marlith
