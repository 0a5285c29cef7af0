#pragma once
// TTableWin: the table window of a plot window, a text window that shows a table of values of
// one item of the inventory (document/core/table_text.h builds the text). A long table is cut
// into sections of at most 30,000 characters, of which the window shows one at a time; "Sección"
// pages through them. The file, edit, print, font and help commands are the text window's; the
// file commands save and print the section shown.
//
// Its own commands: 745 the next item or start record (F2), 758 the range dialog (TABLELOHI) of
// the items tabulated over a range, 843 / 743 the previous and next section (Ctrl+B, Ctrl+F), 845
// a jump to a section (Ctrl+J). The number format (decimals, tabs) rebuilds the table, the field
// width being always decimals + 5.
//
// The window is its plot window's companion: created hidden with it, "Cerrar" only hides it,
// destroyed with it. Its entry and text persist while it is hidden.

#include <cstddef>
#include <string>
#include <vector>

#include "document/core/initial_point.h"
#include "resources/core/command_ids.h"
#include "shell/dialogs/generic_dialogs.h"
#include "shell/text_win.h"

namespace marlith {

class TPlot01Win;

// The position of the "Sección" menu in the menu bar.
constexpr int kTableSectionMenu = 3;

class TTableWin : public TTextWin {
public:
    explicit TTableWin(TPlot01Win& owner);

    void SetupWindow() override;
    // Puts the current section into the edit control (the window's buffer holds that section).
    void ShowText() override;
    // The field width follows the decimals (decimals + 5); the table is built again.
    void AdjustNumberFormat() override;

    // ---- the entry ----
    // Item `index` with its type and start record `record` (its first when null; a record that
    // is not one of the item's counts as its first).
    void SetEntry(int index, InitialPoint* record = nullptr);
    // The next start record of a solution kind, else the next item (wrapping round).
    void NextEntry();
    // The text for the entry, its sections, the first section shown, the title and the
    // "Sección" menu.
    void Rebuild();
    int EntryIndex() const { return entry_; }
    int EntryType() const { return entryType_; }
    const InitialPoint* StartRecord() const { return record_; }

    // ---- the text and its sections ----
    const std::string& TableText() const { return text_; }
    int CurrentSection() const { return current_; }
    int LastSection() const { return int(starts_.size()) - 1; }
    // The characters of section k.
    std::string SectionText(int k) const;
    void ShowSection(int k);

    // ---- commands ----
    void CmNextEntry();
    void CmRange();
    void CeRange(TCommandEnabler& ce);
    void CmPreviousSection();
    void CePreviousSection(TCommandEnabler& ce);
    void CmJump();
    void CeJump(TCommandEnabler& ce);
    void CmNextSection();
    void CeNextSection(TCommandEnabler& ce);

    DECLARE_RESPONSE_TABLE(TTableWin);

private:
    // The table of the entry into text_.
    void BuildText();
    void Retitle();
    // The field width, or -1 with tabs on (how the solution tables are told to use tabs).
    int SolutionWidth() const;
    // The start record when it is still one of the entry's; else its first (null: none).
    InitialPoint* CurrentRecord();
    bool EntryValid() const;

    TPlot01Win& owner_;
    std::string text_;
    int current_ = 0;
    std::vector<std::size_t> starts_{0};
    int entry_ = 0;
    int entryType_ = 0;
    InitialPoint* record_ = nullptr;
};

// The range of the entry's table (TABLELOHI): "min", "max" and "num pasos". On OK the item's table
// range and steps, and the window's steps for new items, take the values; message 6 for an empty
// range or fewer than one step, the text's own message for a text that does not evaluate.
class TTableRangeDlg : public TDlg {
public:
    TTableRangeDlg(TTableWin* table, TPlot01Win& window, int item, int decimals);
    void SetupWindow() override;
    bool CanClose() override;

private:
    TPlot01Win& window_;
    int item_;
    int decimals_;
};

}  // namespace marlith
