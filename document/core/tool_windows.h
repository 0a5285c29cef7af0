#pragma once
// The tool dialogs and following windows a plot window keeps open beside it. Each is made on
// first use (a null pointer: not made), kept while the window lives and closed with its items.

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

    // Whether one of the initial-value tools of either dimension is made.
    bool InitialValueToolMade() const { return TrajectoryTool || SequenceTool || XdotTool; }
};

// The curve trace dialog and the trajectory trace dialog, kept through their views.
struct TraceDialogs {
    TTraceDialogView* CurveTraceDialog = nullptr;
    TTraceDialogView* TrajectoryTraceDialog = nullptr;
};

}  // namespace marlith
