#pragma once
// The data window of a plot window: a text window that lists the data records (the named results
// that tools attach to an item) of one item of the inventory, one per line, and lets the user
// step through the items ("Siguiente ejemplo") and erase an item's data ("Borrar datos...").
// The plot window's layer 11 creates it on first use (command 866, TPlot11Win::CmDataWindow),
// through the TItemDataView it implements, and has it show its entry again after any item's data
// changed.

#include <cstdint>

#include "document/plot11_win.h"
#include "resources/core/command_ids.h"
#include "shell/text_win.h"

namespace marlith {

class TPlotWin;

class TDataWin : public TTextWin, public TItemDataView {
public:
    // Kept by the plot window, which deletes it.
    explicit TDataWin(TPlotWin& owner);

    void SetupWindow() override;
    // The title and the text for the current entry, shown from the top.
    void ShowEntryData() override;
    TWindow& DataWindow() override { return *this; }
    void ClearClosedFlag() override { ClearClosed(); }
    void CmNextEntry();
    void CmEraseData();

    int EntryIndex() const { return entry_; }
    int LineCount() const { return lines_; }

    DECLARE_RESPONSE_TABLE(TDataWin);

private:
    TPlotWin& owner_;
    std::int16_t entry_ = 0;
    std::int16_t lines_ = 0;
};

}  // namespace marlith
