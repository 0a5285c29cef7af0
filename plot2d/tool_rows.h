#pragma once
// The tool dialogs of a 2D window as rows of tables, which the window's upkeep walks:
//
// - ToolDialogRows(): one row per modeless tool dialog, in the order in which the open tools
//   refill their item lists after the inventory changed. A row says where the dialog is (null
//   while it is not made), how it is closed (the dialog destroyed and the field cleared), whether
//   it is a transformation tool (refreshed also when only those are asked for), which item kinds
//   keep it open (CloseStaleDialogs closes it when none of them is left; no list: it stays open),
//   and optionally how it refreshes its lists and its readout of the current state.
// - FoundPointRows(): the marks of the points the open tools found (a zero, an extreme, an
//   intersection, the traced point, the start points of the initial-value dialogs), drawn over
//   the scene in that order.
// - ToolOverlayRows(): further drawings of the open tools over the scene (Riemann rectangles,
//   the arc of a surface of revolution, darts while printing ...), each at its step of the
//   overlays.
//
// A new tool joins by adding its row(s) to these tables in plot2d/tool_rows.cpp: no other code of
// the window changes.

#include <cstdint>
#include <vector>

#include "base/vectors.h"
#include "canvas/osb_wing.h"

namespace marlith {

class TDC;
class TDlg;
class TPlotCWin;

struct ToolDialogRow {
    // The dialog, null while it is not made.
    TDlg* (*dialog)(TPlotCWin& w);
    // Destroys the dialog and clears the window's field.
    void (*close)(TPlotCWin& w);
    // A transformation tool (or the distance dialog): refreshed with transformsOnly too.
    bool transformTool = false;
    // Item kinds (ended by -1) of which one must exist for the dialog to stay open; null: the
    // dialog stays open whatever the inventory holds.
    const std::int16_t* staleKinds = nullptr;
    // Refills the dialog's item lists; null: the list refresh of a one- or two-list tool dialog.
    void (*refresh)(TPlotCWin& w) = nullptr;
    // Shows the dialog's value of the current state again, while it is open; null: nothing.
    void (*readout)(TPlotCWin& w) = nullptr;
    // Run at every CloseStaleDialogs while the dialog exists, before its kinds are looked at (the
    // intersection dialog forgets that it was set up); null: nothing.
    void (*staleCheck)(TPlotCWin& w) = nullptr;
};

// A mark of a found point: where the dialog's point is (false: it has none to show).
struct FoundPointRow {
    bool (*point)(TPlotCWin& w, Vec2& p);
    int shape;
    int halfSize;
    // Mapped by the window's point transform (logarithmic axes) first.
    bool mapped;
    // The screen mark needs the point in the view; `exportTest` also for the exports.
    bool viewTest;
    bool exportTest;
};

// A drawing of a tool over the scene, at its step of the overlays (4 darts, 6 Riemann, 7 arc of
// the surface of revolution, 9 trace, 10 trajectory trace).
struct ToolOverlayRow {
    int step;
    void (*draw)(TPlotCWin& w, TOsbWing::TSurfacePass& pass);
};

const std::vector<ToolDialogRow>& ToolDialogRows();
const std::vector<FoundPointRow>& FoundPointRows();
const std::vector<ToolOverlayRow>& ToolOverlayRows();

// Whether the dialog is made, not hidden and not closed by the user.
bool ToolShown(const TDlg* d);
// A tool's launcher: `made` created modeless into `slot`; false, the dialog gone and the slot
// cleared, when it could not be made.
bool MakeToolDialog(TDlg*& slot, TDlg* made);
// A tool's launcher: whether `slot` needs a new dialog: it holds none, or one whose window its
// user closed (close box, Esc or its cancel button), which is deleted here.
bool NeedsToolDialog(TDlg*& slot);
// A tool's launcher: the dialog no longer closed by the user, shown again and raised (with
// `show` false only the flag is cleared).
void RaiseToolDialog(TDlg* d, bool show = true);

}  // namespace marlith
