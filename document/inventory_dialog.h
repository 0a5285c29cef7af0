#pragma once
// The inventory dialog of a plot window (INVENT, modeless): the list of the window's items, one
// line each ("$" for a member of the item group, the hidden mark, the name and the description),
// several selected at a time, and the buttons that act on the selected items: edit, delete,
// duplicate, copy the description, table, family or group, show or hide the graph and the
// equation label, name, and the two buttons whose use depends on the window and the selection
// (derivative, gradient system, level curves, Frenet indicatrices, swap; box, web diagram,
// active mapping items, absolute value). "cerrar" and Esc only hide it.
//
// The item operations belong to the window layers above TPlot0Win; the dialog reaches them
// through TInventoryCommands. The plot window's layer 11 makes the dialog (MakeInventoryDialog)
// over the commands of TPlot1Win and shows, places and refreshes it (TPlot11Win::ShowInventory).

#include <cstdint>
#include <string>
#include <vector>

#include "document/plot11_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlot0Win;

// Controls of INVENT.
constexpr int kInventoryList = 293;
// The mouse mode of dragging definition points, during which the items must not change.
constexpr std::int16_t kMouseModeDefinitionPoints = 126;
// The derivation of |f(x)|.
constexpr std::int16_t kAbsoluteValueDerivation = 111;

// The item operations of the window that the inventory dialog runs. Each default does nothing
// (and reports no success).
class TInventoryCommands {
public:
    virtual ~TInventoryCommands() = default;
    // The entry dialog of item n; true when the item changed.
    virtual bool EditItem(int n, bool isNew) { return false; }
    // The n-body system's own entry dialog; the intersection list of an intersection curve.
    virtual void EditEntry(int n) {}
    virtual void OpenIntersectionList(int n) {}
    // Deletes the items (and what derives from them); then the window's update after deletions.
    virtual void DeleteItems(const std::vector<int>& items) {}
    virtual void ItemsDeleted() {}
    // Swaps two items; false when they cannot be swapped.
    virtual bool SwapItems(int a, int b) { return false; }
    // A copy of item n through its entry dialog; a copy with the parameter of the all-letters
    // dialog frozen, which "dupl" makes when FreezesParameterOnCopy says so.
    virtual void DuplicateEntry(int n) {}
    virtual void DuplicateWithParams(int n) {}
    virtual bool FreezesParameterOnCopy(int n) { return false; }
    virtual void ShowTable(int n) {}
    virtual void AddDerivative(int n) {}
    virtual void AddGradientSystem(int n) {}
    virtual void AddFrenetIndicatrices(int n) {}
    virtual void AddAbsoluteValue(int n) {}
    virtual void OpenLevelDialog(int n) {}
    virtual void EditItemBox(int n) {}
    // The mapping selection: `count` items of `items` (count 0 makes items[0] the active mapping
    // item).
    virtual void SelectMapItems(int count, const std::vector<int>& items) {}
    // The family and web dialogs of item n (OpenFamilyDialog and OpenWebDialog of
    // document/family_dialogs.h).
    virtual void OpenFamilyDialog(int n) {}
    virtual void OpenWebDialog(int n) {}
    // The whole picture is drawn again.
    virtual void RepaintPlot() {}
};

class TFnListDlg : public TInventoryDlgBase {
public:
    TFnListDlg(TPlot0Win& owner, TInventoryCommands& commands);

    // ---- virtual operations, in slot order ----
    // "cerrar" and Esc: hides the dialog and marks the document modified.
    virtual void CmClose();
    // Enter: nothing.
    void CmOk() override {}

    void SetupWindow() override;
    void CmCancel() override { CmClose(); }
    void EvControlNotify(int id, TNotify code) override;

    // "inventario [name]".
    void RefreshTitle() override;
    // Rebuilds the list; selects the row of item `select`, row 0 when it is not listed, none for
    // a negative index.
    void FillList(int select) override;
    // The rows are kept in a vector that grows with the list.
    void ResizeRowMap(int rows) override;

    // ---- the state of the buttons ----
    bool AbsoluteValueMode() const { return absoluteMode_; }
    // The editing mark: set while a command started here, or an item's entry dialog opened
    // elsewhere, runs.
    bool Busy() const { return editing; }
    // The items of the current selection, in list order.
    std::vector<int> SelectedItems() const;
    // The inventory index shown in each row.
    const std::vector<int>& RowMap() const { return rowMap_; }

    // Buttons.
    void CmEdit();
    void CmDelete();
    void CmDuplicate();
    void CmCopy();
    void CmTable();
    void CmFamily();
    void CmGraph();
    void CmEquation();
    void CmName();
    void CmDerive();
    void CmBox();

    DECLARE_RESPONSE_TABLE(TFnListDlg);

private:
    // Reads the selection; a notification also toggles the absolute-value mode when the last
    // single explicit curve was deselected. Renews the captions and the buttons.
    void ReadSelection(bool notification);
    void RenewCaptions();
    void EnableButtons();
    // False, after message 111, while a command started here runs or definition points are
    // dragged.
    bool Ready();
    const struct PlotItem& SelectedItem(int k) const;
    bool Enabled798() const;
    bool Enabled797() const;
    bool EnabledFamily() const;

    TPlot0Win& owner_;
    TInventoryCommands& commands_;
    bool mapping_;
    bool threeD_;
    bool log_;
    bool absoluteMode_;
    bool singleCurve_ = false;
    std::vector<int> rowMap_;
    std::vector<int> rows_;  // the selected rows
};

// The inventory dialog of a plot window whose item operations are the window's own (EditItem,
// DeleteItems, the derived items, the family and web dialogs, ...).
TInventoryDlgBase* MakeInventoryDialog(TPlot1Win& window);

}  // namespace marlith
