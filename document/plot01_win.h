#pragma once
// TPlot01Win: the layer between TPlot0Win and TPlot1Win that owns the window's table of values
// (the table window, its commands and its fills). Every window from TPlot1Win up derives from it.
//
// The table window (document/table_win.h) is created hidden when the window is set up, hidden
// with the window when it hides itself as closed, and destroyed with it. ShowTable shows the table
// of one item; command 757 (Misc > Tablas) shows the first item's.
//
// The tables of solutions and indefinite integrals are computed by the solution curves; the table
// reaches them through the two fills below, which do nothing here and are filled in by the windows
// that compute those curves. Intrinsic curves write their own (TPlotWin::PlotIntrinsic).

#include <string>

#include "document/core/initial_point.h"
#include "document/plot0_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TTableWin;

class TPlot01Win : public TPlot0Win {
public:
    TPlot01Win(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TPlot01Win() override;

    // ---- the table fills of the solution curves (nothing here) ----
    // The solution from `record` of item n as data lines (width -1: tab-separated).
    virtual void SolveEntry(std::string& buffer, int n, InitialPoint& record, int width, int decimals) {}
    // The running integral of indefinite-integral item n over its table range.
    virtual void TabulateIndefiniteIntegral(std::string& buffer, int n, int width, int decimals) {}

    // ---- the table window ----
    // The table of item `entry` from start record `record` (its first when null) for a solution
    // kind: computed with "presione S para salir" in this window's title, then shown.
    void ShowTable(int entry, InitialPoint* record = nullptr);
    TTableWin* TableWindow() const { return table_; }
    // Command 757: the table of the first item.
    void CmShowTables();

    // ---- overrides ----
    void SetupWindow() override;
    void Destroy() override;
    void HideAsClosed() override;

    DECLARE_RESPONSE_TABLE(TPlot01Win);

private:
    void DestroyTable();

    TTableWin* table_ = nullptr;
};

}  // namespace marlith
