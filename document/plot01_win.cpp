/*
 * Gives a plot window a table window of its own: created hidden during set-up, hidden along with
 * the window, and shown by ShowTable after rebuilding its contents; DestroyTable is shared by the
 * destructor and Destroy.
 */
#include "document/plot01_win.h"

#include "document/table_win.h"
#include "shell/messages.h"

namespace marlith {

namespace {
// Title status "presione S para salir".
constexpr int kComputingStatus = 1;
}  // namespace

DEFINE_RESPONSE_TABLE(TPlot01Win, TPlot0Win)
    EV_COMMAND(kCmShowTables, CmShowTables),
END_RESPONSE_TABLE;

TPlot01Win::TPlot01Win(TWindow* parent, const std::string& title, bool complexWindow)
    : TPlot0Win(parent, title, complexWindow) {}

TPlot01Win::~TPlot01Win() { DestroyTable(); }

void TPlot01Win::SetupWindow() {
    TPlot0Win::SetupWindow();
    table_ = new TTableWin(*this);
    // The window deletes its table window itself.
    table_->SetAutoDelete(false);
    table_->Create();
    table_->HideAsClosed();
}

void TPlot01Win::DestroyTable() {
    if (!table_) return;
    TTableWin* table = table_;
    // The pointer is cleared first, so the later of Destroy and the destructor finds nothing left
    // to delete.
    table_ = nullptr;
    if (table->IsCreated()) table->Destroy();
    delete table;
}

void TPlot01Win::Destroy() {
    DestroyTable();
    TPlot0Win::Destroy();
}

void TPlot01Win::HideAsClosed() {
    if (table_) table_->HideAsClosed();
    TPlot0Win::HideAsClosed();
}

void TPlot01Win::ShowTable(int entry, InitialPoint* record) {
    if (!table_) return;
    table_->SetEntry(entry, record);
    SetFocus();
    // The computing status stays in the title while Rebuild runs.
    ShowStatusInTitle(*this, kComputingStatus);
    table_->Rebuild();
    SetTitle(false);
    table_->Show(TShowCmd::Show);
    table_->ClearClosed();
}

void TPlot01Win::CmShowTables() { ShowTable(0); }

}  // namespace marlith
