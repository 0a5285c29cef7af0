#pragma once
// The data window of a plot window: a text window that lists the data records (the named results
// that tools attach to an item) of one item of the inventory, one per line, and lets the user
// step through the items ("Siguiente ejemplo") and erase an item's data ("Borrar datos...").
// The plot window creates it on first use and shows it again after any item's data changed.

#include <cstdint>

#include "shell/text_win.h"

namespace marlith {

class TPlotWin;

// Commands of the data window.
constexpr int kCmNextEntry = 745;
constexpr int kCmEraseData = 52;

class TDataWin : public TTextWin {
public:
    explicit TDataWin(TPlotWin& owner);

    void SetupWindow() override;
    // The title and the text for the current entry, shown from the top.
    void ShowEntryData();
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

// The window's data command: the data window in `slot`, created on first use, shown and no
// longer counted as closed.
TDataWin& OpenDataWindow(TPlotWin& owner, TDataWin*& slot);
// After the data of any item changed: the data window, when there is one, shows its entry again.
void RefreshDataWindow(TDataWin* window);

}  // namespace marlith
