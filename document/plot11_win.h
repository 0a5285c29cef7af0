#pragma once
// TPlot11Win: the plot-window layer that the 2D and the 3D windows share above TPlot1Win. It
// holds:
// - the inventory dialog (created hidden at set-up, placed beside the window the first time it
//   is shown after set-up or a new document) and the editing mark that keeps items from being
//   created or changed while an entry dialog is open (CheckNotEditing);
// - the tool dialogs that work on items of either dimension (point list, list of points,
//   combination, arc length, distance), the data window, and the four time and three phase
//   windows that follow the window's trajectories, each created on first use and kept;
// - the initial-value tools and the other dialogs that the 2D and 3D windows create through the
//   slots below; this layer closes them when their items are gone and reopens them with a
//   document (ReopenToolWindows);
// - reading and writing plot files (document/plot_file_win.h) with the settings this layer and
//   the lower ones hold;
// - a new document, and twelve virtual operations through which the 2D and 3D windows plug
//   their own tools into these services.
//
// The dialogs and windows built by later layers reach this one through small interfaces: the
// inventory dialog derives from TInventoryDlgBase, the data window and the time and phase
// windows implement TItemDataView and TTrajectoryFollower, and the factories below make them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/core/stored_views.h"
#include "document/core/tool_windows.h"
#include "document/plot1_win.h"
#include "document/plot_file_win.h"
#include "resources/core/command_ids.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlot11Win;

// Message "se está editando".
constexpr int kMsgItemEditing = 111;

// Bits of the open-window mask of a document.
constexpr int kMaskFirstTimeWindow = 1;  // bits 0..3
constexpr int kMaskTrajectoryTool = 1 << 4;
constexpr int kMaskIvp11Dialog = 1 << 5;
constexpr int kMaskSequenceTool = 1 << 6;
constexpr int kMaskFirstPhaseWindow = 1 << 7;  // bits 7..9
constexpr int kMaskIvp20Dialog = 1 << 10;

// The inventory dialog as this layer drives it; the dialog proper (TFnListDlg,
// document/inventory_dialog.h) derives from it.
class TInventoryDlgBase : public TDlg {
public:
    TInventoryDlgBase(TWindow* parent, const std::string& templateName) : TDlg(parent, templateName) {}
    TInventoryDlgBase(TWindow* parent, const res::DialogTemplate& dialogTemplate) : TDlg(parent, dialogTemplate) {}

    // "inventario [document]".
    virtual void RefreshTitle() {}
    // Rebuilds the list; selects the row of item `select` (none for a negative index).
    virtual void FillList(int select) {}
    // Room for `rows` rows in the map from rows to items.
    virtual void ResizeRowMap(int rows) {}

    // Set while an item's entry dialog, or a command started in the dialog, runs: the items must
    // not change.
    bool editing = false;
};

// The data window (the data records of the current item), as this layer reaches it.
class TItemDataView {
public:
    virtual ~TItemDataView() = default;
    virtual TWindow& DataWindow() = 0;
    // Shows the current item's data records again.
    virtual void ShowEntryData() = 0;
    virtual void ClearClosedFlag() = 0;
};

// The world-unit tolerances a following window stops its trajectories by.
struct FollowerTolerances {
    Real zeroVector = 0;
    Real closedDistance = 0;
    Real closedMinimumPath = 0;
    Real step = 0;
};

// A time or phase window that follows the plot window's trajectories.
class TTrajectoryFollower {
public:
    virtual ~TTrajectoryFollower() = default;
    virtual TWindow& FollowerWindow() = 0;
    virtual bool IsClosedFlag() const = 0;
    virtual void ClearClosedFlag() = 0;
    // The plot window's closed-curve tolerance (pixels) and black drawing, copied at each opening.
    virtual void TakeDrawingSettings(Real closedCurveTolerance, bool blackDrawing) = 0;
    virtual void TakeTolerances(const FollowerTolerances& t) = 0;
    // The scene is redrawn at the next paint.
    virtual void InvalidateScene() = 0;
    // A new trajectory record of item `item`, drawn in the window.
    virtual void DrawTrajectoryRecord(int item, InitialPoint& record) = 0;
    // A new trajectory segment (time windows use the times, phase windows only the points).
    virtual void FollowSegment(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                               const ItemPen& pen) = 0;
    // Repaints the window.
    virtual void Repaint() = 0;
};

// A dialog whose title shows the document's name (the initial-value tools).
class TDocumentTitled {
public:
    virtual ~TDocumentTitled() = default;
    virtual void RefreshDocumentTitle() = 0;
};

// Which of the tool dialogs of this layer a factory call makes.
enum class ToolDialogKind { PointList, ManyPoints, Combination, Distance, ArcLength };

class TPlot11Win : public TPlot1Win, public TPlotFileSlots {
public:
    TPlot11Win(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TPlot11Win() override;

    // ---- virtual operations introduced here, in slot order (DocumentLoaded,
    //      RestorePolynomialPoints and RebuildBodyTable are the plot-file slots of TPlotFileSlots) ----
    // The coordinate projections of point item `n` at pixel `at`, with its three pens.
    virtual void DrawPointProjections(TSurfacePass& pass, int n, const ItemPen& pen1, const ItemPen& pen2,
                                      const ItemPen& pen3, TPoint at) {}
    virtual void OpenLineIntegral() {}
    virtual void OpenTrajectoryTool() {}
    virtual void OpenIvp11Dialog() {}
    virtual void OpenSequenceTool() {}
    virtual void OpenIvp20Dialog() {}
    // The open-window mask of the time and phase windows and the initial-value tools.
    virtual int GetToolDialogMask();
    // The integral dialog reopened with the saved selections; its state for saving.
    virtual void RestoreRiemDialog(std::int16_t a, std::int16_t b, std::int16_t c) {}
    virtual void GetRiemDialogState(std::int16_t& a, std::int16_t& b, std::int16_t& c) {}

    // ---- factories of the dialogs and windows of later layers (null: not available) ----
    // The inventory dialog (TFnListDlg over this window's item operations).
    virtual TInventoryDlgBase* CreateInventoryDialog();
    // A tool dialog over the item types `kinds` (ended by -1); the arc-length dialog here.
    virtual TDlg* CreateToolDialog(ToolDialogKind kind, const std::int16_t* kinds);
    // The data window (TDataWin).
    virtual TItemDataView* CreateDataWindow();
    // Rebuilds item n, made from a trajectory (a point, velocity vector or tangent line of a
    // solution), through the window's solution engine; false when it failed. Left alone here.
    virtual bool RebuildTrajectoryItem(int n) { return true; }
    // Time window n (0 x(t), 1 y(t), 2 z(t), 3 all) or phase window n (0 xy, 1 zx, 2 yz) titled
    // `title`; `readSettings` unless the window was opened with the default values.
    virtual TTrajectoryFollower* CreateTimeWindow(int n, const std::string& title, bool readSettings) { return nullptr; }
    virtual TTrajectoryFollower* CreatePhaseWindow(int n, const std::string& title, bool readSettings) {
        return nullptr;
    }

    // ---- operations ----
    // Whether an item of one of `kinds` (ended by -1) that is not hidden from tools exists.
    bool HasItemOfKinds(const std::int16_t* kinds) const;
    // Point item n drawn with its coordinate projections (DrawPointProjections); the key that
    // stopped it (document/point_items.h).
    int DrawPointItemByIndex(TSurfacePass& pass, int n);
    // False, after message 111, while an item's entry dialog is open.
    bool CheckNotEditing();
    // The inventory dialog shown (beside the window the first time), unless the password that
    // guards the inventory is refused.
    void ShowInventory();
    void OpenTimeWindow(int n) { OpenFollower(false, n); }
    void OpenPhaseWindow(int n) { OpenFollower(true, n); }
    // Reopens what the open-window mask names, in the order of its bits.
    void ReopenToolWindows(int mask);
    // The first position of the inventory dialog for the window's screen rectangle `window`
    // (left, top, right), the dialog's height unknown: see ShowInventory.
    static TPoint PlaceInventoryDialog(const TRect& window, int screenWidth);

    // ---- plot files ----
    int LoadFile() override;
    int ReadFile() override;
    bool WriteFile() override;
    void StoreDocumentSettings(PlotFileSettings& s) override;
    void TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) override;
    void RecalcDerivedAfterLoad() override;
    // The derived items rebuilt after a change of item n (all for n < 0) in one forward walk,
    // their labels refreshed and the usage map rebuilt.
    void RecalcDerived(int n) override;
    void ReopenDialogs(const PlotFileSettings& s, bool printing) override;

    // ---- commands and enablers ----
    void CmShowInventory();
    void CmToolDialog(int id);
    void CmLineIntegral() { OpenLineIntegral(); }
    void CmDataWindow();
    void CmTrajectoryTool() { OpenTrajectoryTool(); }
    void CmIvp11Dialog() { OpenIvp11Dialog(); }
    void CmSequenceTool() { OpenSequenceTool(); }
    void CmIvp20Dialog() { OpenIvp20Dialog(); }
    void CmTimeWindow(int id) { OpenTimeWindow(id - kCmFirstTimeWindow); }
    void CmPhaseWindow(int id) { OpenPhaseWindow(id - kCmFirstPhaseWindow); }
    void CeHasItem(TCommandEnabler& ce);
    void CeCurveTool(TCommandEnabler& ce);
    void CeCombination(TCommandEnabler& ce);
    void CeLineIntegral(TCommandEnabler& ce);
    void CeDistance(TCommandEnabler& ce);

    // ---- overrides ----
    void SetupWindow() override;
    void Destroy() override;
    void ClearModified() override;
    void NewDocument() override;
    // The inventory's caption names the document as the window's title does.
    void SetTitle(bool saving, const char* suffix = nullptr) override;
    void RecomputeView() override;
    void UserFunctionsChanged() override;
    void DataRecordsChanged() override;
    bool ResizeInventory(int maxIndex, bool carryOver) override;
    // The inventory dialog's list is filled again, the newest item selected after an addition
    // (`changed`), nothing selected otherwise.
    void InventoryChanged(bool changed) override;
    void CloseStaleDialogs(bool force) override;
    // Whether an initial-value dialog is open (the 2D window adds its dy/dx dialog).
    virtual bool InitialValueDialogOpen() const { return toolWindows.InitialValueToolMade(); }
    // After stale dialogs went: when the last initial-value dialog went with them, clicks that
    // started solutions read coordinates again.
    void ReleaseTrajectoryClicks(bool wasOpen);
    void SetItemEditing(bool finished) override;
    TRect GetInventoryDialogRect() override;
    void ForwardTrajectoryPoint(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                                const ItemPen& pen) override;
    void StartTrajectory(int item, InitialPoint& record) override;
    void InvalidateDependents() override;

    // ---- fields ----
    // The tool dialogs, the data window and the time and phase windows, each made on first use;
    // where the inventory dialog goes (GetInventoryDialogRect).
    ToolWindows toolWindows;
    // The mapping pair's and the level plot's views kept in the file.
    StoredViews storedViews;

    DECLARE_RESPONSE_TABLE(TPlot11Win);

protected:
    // Closes and deletes a dialog and clears its pointer.
    static void DropDialog(TDlg*& dialog);

private:
    // The item types a tool dialog of `kind` works on, ended by -1.
    const std::int16_t* ToolKinds(ToolDialogKind kind) const;
    // Time window n, or phase window n with `phase`: made on first use, then shown.
    void OpenFollower(bool phase, int n);
    template <class F>
    void ForEachOpenFollower(F f);

    std::unique_ptr<TParsedPlotFile> pendingFile_;
};

}  // namespace marlith
