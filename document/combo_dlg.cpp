/*
 * Builds and keeps the item lists of the tool dialogs. FillEntryCombo walks the owner's inventory,
 * lists each accepted item and records in positionMap the inventory index behind each entry.
 * TakeSelection turns a combo selection back into that index and stores a snapshot of the item in
 * its EntryIdentity. RefillKeepingItem later rebuilds the list and uses the snapshot to select the
 * same item again. Choosing in the first list also sets the owner's current colour before the
 * subclass hook runs; T2ComboDlg repeats the same steps for its second list after the first is set
 * up.
 */
#include "document/combo_dlg.h"

#include <cstdlib>

namespace marlith {

namespace {

constexpr int kDisplayLayer = 0;
constexpr std::int16_t kFrenetIndicatrix = 190;

}  // namespace

// Entries of `kinds` are read up to the first negative value, and values at or above
// kEntryKindCount are skipped; for example {203, 310, -1} sets only bytes 203 and 310. A null
// pointer leaves every type rejected.
void EntryKindSet::Fill(const std::int16_t* kinds) {
    accepted.fill(0);
    if (!kinds) return;
    for (const std::int16_t* k = kinds; *k >= 0; ++k)
        if (*k < std::int16_t(kEntryKindCount)) accepted[std::size_t(*k)] = 1;
}

// Every stored field must match. An identity that was never taken (known false) matches nothing,
// so before the first selection a refill always falls back to a position.
bool EntryIdentity::SameAs(const PlotItem& item, const std::string& itemName) const {
    return known && item.Type == type && item.Derivation == derivation && item.Pen.Colour == colour &&
           item.Texts == texts && itemName == name;
}

// Only entries 0..lastPosition are searched, so map slots past the current list never match.
int EntryList::PositionOf(int inventoryIndex) const {
    for (int p = 0; p <= lastPosition && p < int(positionMap.size()); ++p)
        if (positionMap[std::size_t(p)] == inventoryIndex) return p;
    return -1;
}

void FillListWithLetters(TDialog& d, int id, const std::string& letters) {
    d.ClearList(id);
    for (char c : letters) d.AddString(id, std::string(1, c));
    // An empty string gives an empty list, which has no entry 0 to select.
    if (!letters.empty()) d.SetSelIndex(id, 0);
}

// ---------------------------------------------------------------- TComboDlg

TComboDlg::TComboDlg(TPlotWin* owner, const std::string& resourceName, const std::int16_t* kinds)
    : TDlg(owner, resourceName), ownerIs3D(owner && owner->viewState.Dimension == 3), owner_(owner) {
    // The combo id is fixed here because the kinds and the selection are kept per list.
    first_.comboId = kFirstEntryCombo;
    first_.kinds.Fill(kinds);
}

TComboDlg::TComboDlg(TPlotWin* owner, const res::DialogTemplate& dialogTemplate, const std::int16_t* kinds)
    : TDlg(owner, dialogTemplate), ownerIs3D(owner && owner->viewState.Dimension == 3), owner_(owner) {
    first_.comboId = kFirstEntryCombo;
    first_.kinds.Fill(kinds);
}

// SetupControls runs before the first fill. Entry 0 is then selected and taken at once, so
// EntrySelected sees an item as soon as the dialog opens. On an empty list CbnSelEntry returns
// early.
void TComboDlg::SetupWindow() {
    TDlg::SetupWindow();
    SetupControls();
    AllocEntryMap();
    FillEntryCombo(first_);
    SetSelIndex(kFirstEntryCombo, 0);
    CbnSelEntry();
}

void TComboDlg::EvControlNotify(int id, TNotify code) {
    // Only selection changes of the first combo are handled here; everything else goes to the base
    // dialog.
    if (id == kFirstEntryCombo && code == TNotify::SelectionChanged) {
        CbnSelEntry();
        return;
    }
    TDlg::EvControlNotify(id, code);
}

void TComboDlg::AllocMap(EntryList& list) {
    // Swapping with an empty vector drops the old storage. The new map has MaxIndex() + 1 slots,
    // so there is room for every inventory index, and -1 marks a slot with no entry.
    std::vector<std::int16_t>().swap(list.positionMap);
    list.positionMap.assign(std::size_t(owner_->MaxIndex() + 1), -1);
}

bool TComboDlg::IsListed(const PlotItem& item) const {
    // Items with a negative ToolState and Frenet indicatrix items are never listed. The option
    // flags each unhide one more group: polynomials, derived items (derivation 1 and up), and
    // implicit revolution items, which listDerived also shows.
    if (item.ToolState < 0 || item.Derivation == kFrenetIndicatrix) return false;
    if (!listPolynomials && IsPolynomialItem(item)) return false;
    if (!listDerived && item.Derivation >= 1) return false;
    if (!listDerived && !listImplicitRevolution && item.Type == kItemRevolution && item.SubKind == kItemImplicit)
        return false;
    return true;
}

void TComboDlg::FillEntryCombo(EntryList& list) {
    ClearList(list.comboId);
    list.lastPosition = -1;
    AllocMap(list);
    const Inventory& inv = owner_->Items();
    // Entries are appended in inventory order. For example, if only items 0, 2 and 5 pass, the map
    // starts [0, 2, 5] and lastPosition ends at 2. An unnamed item is shown by its description,
    // cut to kEntryTextLimit characters.
    for (int i = 0; i <= inv.LastIndex; ++i) {
        const PlotItem& item = inv.Items[std::size_t(i)];
        if (!list.kinds.Accepts(item.Type) || !IsListed(item)) continue;
        const std::string& name = inv.ItemNames[std::size_t(i)];
        AddString(list.comboId, name.empty() ? owner_->DescribeItem(i, kEntryTextLimit) : name);
        ++list.lastPosition;
        list.positionMap[std::size_t(list.lastPosition)] = std::int16_t(i);
    }
}

bool TComboDlg::TakeSelection(EntryList& list) {
    // listPosition is stored even when it is out of range. In that case itemIndex and identity
    // keep the last good selection.
    list.listPosition = std::int16_t(GetSelIndex(list.comboId));
    if (list.listPosition < 0 || list.listPosition > list.lastPosition) return false;
    list.itemIndex = list.positionMap[std::size_t(list.listPosition)];
    const PlotItem& item = owner_->Item(list.itemIndex);
    list.itemType = item.Type;
    EntryIdentity& id = list.identity;
    id.known = true;
    id.type = item.Type;
    id.derivation = item.Derivation;
    id.colour = item.Pen.Colour;
    id.texts = item.Texts;
    id.name = owner_->Items().ItemNames[std::size_t(list.itemIndex)];
    return true;
}

// Old position and index are saved first because FillEntryCombo rebuilds the map they refer to.
int TComboDlg::RefillKeepingItem(EntryList& list, bool fallBackToLast) {
    const int oldPosition = list.listPosition;
    const int oldIndex = list.itemIndex;
    FillEntryCombo(list);
    int position = -1;
    const Inventory& inv = owner_->Items();
    for (int p = 0; p <= list.lastPosition; ++p) {
        const int i = list.positionMap[std::size_t(p)];
        if (!list.identity.SameAs(inv.Items[std::size_t(i)], inv.ItemNames[std::size_t(i)])) continue;
        // When several entries match, such as copies with the same texts, the one nearest the old
        // inventory index wins. With old index 5, matches at 3 and 6 give 6. On a tie the earlier
        // entry is kept, because the test is strict.
        if (position < 0 || std::abs(i - oldIndex) < std::abs(list.positionMap[std::size_t(position)] - oldIndex))
            position = p;
    }
    if (position < 0) {  // the item is gone: the position, while it is still there
        position = oldPosition;
        // On an emptied list with fallBackToLast, lastPosition is -1, so -1 is selected.
        if (position > list.lastPosition) position = fallBackToLast ? list.lastPosition : 0;
    }
    SetSelIndex(list.comboId, position);
    return position;
}

void TComboDlg::RefreshEntries() {
    // The first list falls back to its first entry. The selection is then taken again, so the
    // colour and EntrySelected follow the item to wherever it moved.
    RefillKeepingItem(first_, false);
    CbnSelEntry();
}

void TComboDlg::CbnSelEntry() {
    // Nothing changes while the list is empty, so the owner's colour keeps its value.
    if (first_.lastPosition < 0) return;
    if (!TakeSelection(first_)) return;
    // The colour is set before EntrySelected, so the subclass already sees the item's colour as
    // current.
    owner_->elementColours.index[kCurrentColourElement] = owner_->Item(first_.itemIndex).Pen.Colour;
    EntrySelected();
}

void TComboDlg::CmCancel() {
    // The colour window is refreshed before the dialog hides and the owner is released.
    if (usesColourWindow) owner_->RefreshColourWindow();
    HideAsClosed();
    ReleaseOwner();
}

void TComboDlg::ReleaseOwner() {
    closed_ = true;
    // The display layer is invalidated in any case, but a repaint is asked for only once the
    // owner's window exists.
    owner_->InvalidateLayer(kDisplayLayer);
    if (owner_->IsCreated()) owner_->Invalidate(false);
}

// ---------------------------------------------------------------- T2ComboDlg

T2ComboDlg::T2ComboDlg(TPlotWin* owner, const std::string& resourceName, const std::int16_t* firstKinds,
                       const std::int16_t* secondKinds)
    : TComboDlg(owner, resourceName, firstKinds) {
    second_.comboId = kSecondEntryCombo;
    second_.kinds.Fill(secondKinds);
}

T2ComboDlg::T2ComboDlg(TPlotWin* owner, const res::DialogTemplate& dialogTemplate, const std::int16_t* firstKinds,
                       const std::int16_t* secondKinds)
    : TComboDlg(owner, dialogTemplate, firstKinds) {
    second_.comboId = kSecondEntryCombo;
    second_.kinds.Fill(secondKinds);
}

void T2ComboDlg::SetupWindow() {
    // The whole first-list setup, including EntrySelected, runs while the second list is still
    // empty and its itemIndex is -1. The second list then starts on its last entry.
    TComboDlg::SetupWindow();
    AllocSecondEntryMap();
    FillEntryCombo(second_);
    SetSelIndex(kSecondEntryCombo, second_.lastPosition);
    CbnSelSecondEntry();
}

void T2ComboDlg::EvControlNotify(int id, TNotify code) {
    if (id == kSecondEntryCombo && code == TNotify::SelectionChanged) {
        CbnSelSecondEntry();
        return;
    }
    TComboDlg::EvControlNotify(id, code);
}

void T2ComboDlg::RefreshEntries() {
    TComboDlg::RefreshEntries();
    // The first list is refreshed before the second, and the second falls back to its last entry.
    RefillKeepingItem(second_, true);
    CbnSelSecondEntry();
}

void T2ComboDlg::CbnSelSecondEntry() {
    // Unlike the first list, the second does not change the owner's colour. An empty list is
    // rejected by TakeSelection's range check.
    if (TakeSelection(second_)) SecondEntrySelected();
}

}  // namespace marlith
