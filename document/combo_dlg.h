#pragma once
// The bases of the tool dialogs that work on one item (TComboDlg, combo box 295) or on two items
// (T2ComboDlg, combo boxes 295 and 296) of a plot window's inventory. Each list holds the owner's
// items of the kinds the tool accepts, by name or description; choosing one makes its colour the
// owner's current drawing colour (element 8) and tells the subclass.
//
// The dialogs follow the inventory: after every change of it the owner calls RefreshEntries, and
// a list keeps the item that was selected, wherever the change moved it. Only when that item is
// gone does the selection fall back to a position (the first entry of list 295, the last of list
// 296, or the same position while it still exists). Before the first selection the item index is
// -1.
//
// The dialogs are modeless, created once per window and kept; "cerrar", Cancel and Esc hide them
// (CmCancel), and the owner's overlays are refreshed without the tool's marks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/plot_win.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

constexpr int kFirstEntryCombo = 295;
constexpr int kSecondEntryCombo = 296;
// The owner's element whose colour new items take.
constexpr int kCurrentColourElement = 8;
constexpr std::size_t kEntryKindCount = 410;
// The longest text of a list entry.
constexpr int kEntryTextLimit = 1999;

// The item types a list accepts: byte k is 1 when items of ItemType k are listed.
struct EntryKindSet {
    std::array<std::uint8_t, kEntryKindCount> accepted{};
    // Clears the table, then accepts each type of `kinds` up to its first negative value; values
    // of 410 and above are ignored.
    void Fill(const std::int16_t* kinds);
    bool Accepts(int type) const { return type >= 0 && type < int(kEntryKindCount) && accepted[std::size_t(type)] != 0; }
};

// What a list remembers of its selected item, to find it again after the inventory changed.
struct EntryIdentity {
    bool known = false;
    std::int16_t type = 0;
    std::int16_t derivation = 0;
    std::int16_t colour = 0;
    std::array<std::string, kItemTextCount> texts;
    std::string name;
    bool SameAs(const PlotItem& item, const std::string& itemName) const;
};

// One list of a tool dialog: its combo box, accepted kinds, position map and selection.
struct EntryList {
    int comboId = kFirstEntryCombo;
    EntryKindSet kinds;
    std::vector<std::int16_t> positionMap;  // inventory index of each entry
    std::int16_t lastPosition = -1;         // entries - 1
    std::int16_t listPosition = -1;         // selected entry
    std::int16_t itemIndex = -1;            // inventory index of the selected item
    std::int16_t itemType = 0;
    EntryIdentity identity;
    // The entry at which that inventory index is listed, -1 when it is not.
    int PositionOf(int inventoryIndex) const;
};

// Empties list or combo box `id` of the dialog, lists each character of `letters` ("XYZT") as an
// entry of its own and selects the first.
void FillListWithLetters(TDialog& dialog, int id, const std::string& letters);

class TComboDlg : public TDlg {
public:
    // `kinds`: the accepted ItemType values, ended by a negative value.
    TComboDlg(TPlotWin* owner, const std::string& resourceName, const std::int16_t* kinds);
    TComboDlg(TPlotWin* owner, const res::DialogTemplate& dialogTemplate, const std::int16_t* kinds);

    // ---- virtual operations, in slot order ----
    virtual void SetupControls() {}
    virtual void EntrySelected() {}
    // Rebuilds the list(s) after the owner's inventory changed.
    virtual void RefreshEntries();
    // Cancel (2), Esc and "cerrar": closes the owner's colour window when the dialog uses it,
    // hides the dialog as closed and releases the owner.
    void CmCancel() override;
    void CmOk() override {}
    // Sets the closed flag and refreshes the owner's overlays without the tool's marks.
    virtual void ReleaseOwner();

    void SetupWindow() override;
    void EvControlNotify(int id, TNotify code) override;

    // Rebuilds one list from the owner's inventory.
    void FillEntryCombo(EntryList& list);
    void AllocEntryMap() { AllocMap(first_); }
    int FirstListPosition(int inventoryIndex) const { return first_.PositionOf(inventoryIndex); }
    // Selection change of list 295: takes the selected entry (see the header comment).
    void CbnSelEntry();

    TPlotWin* Owner() const { return owner_; }
    const EntryList& FirstList() const { return first_; }
    int ItemIndex() const { return first_.itemIndex; }
    int ItemType() const { return first_.itemType; }
    int ListPosition() const { return first_.listPosition; }
    int LastPosition() const { return first_.lastPosition; }

    // Options a subclass sets in its constructor.
    bool listPolynomials = false;
    bool listImplicitRevolution = false;
    bool listDerived = false;
    bool usesColourWindow = false;
    const bool ownerIs3D;

protected:
    void AllocMap(EntryList& list);
    // Refills `list` and selects the item it held. When that item is gone the old position
    // stays, unless it is beyond the new list: then the first entry, or the last with
    // `fallBackToLast`.
    int RefillKeepingItem(EntryList& list, bool fallBackToLast);
    // Takes the combo's selection into `list`; false when there is none.
    bool TakeSelection(EntryList& list);
    bool IsListed(const PlotItem& item) const;

    TPlotWin* owner_;
    EntryList first_;
};

class T2ComboDlg : public TComboDlg {
public:
    T2ComboDlg(TPlotWin* owner, const std::string& resourceName, const std::int16_t* firstKinds,
               const std::int16_t* secondKinds);
    T2ComboDlg(TPlotWin* owner, const res::DialogTemplate& dialogTemplate, const std::int16_t* firstKinds,
               const std::int16_t* secondKinds);

    virtual void SecondEntrySelected() {}
    void RefreshEntries() override;
    void SetupWindow() override;
    void EvControlNotify(int id, TNotify code) override;

    void AllocSecondEntryMap() { AllocMap(second_); }
    int SecondListPosition(int inventoryIndex) const { return second_.PositionOf(inventoryIndex); }
    void CbnSelSecondEntry();

    const EntryList& SecondList() const { return second_; }
    int SecondItemIndex() const { return second_.itemIndex; }
    int SecondItemType() const { return second_.itemType; }
    int SecondPosition() const { return second_.listPosition; }

private:
    EntryList second_;
};

}  // namespace marlith
