#pragma once
// A plot window for the tests of the inventory, family, web and settings dialogs and the data
// window: a TPlot0Win of either dimension that lists its items as the 2D and 3D windows do,
// carries out the inventory dialog's item operations by recording them (deleting takes the
// items derived from the deleted ones along), and refills the dialog's list when its inventory
// changes.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/family_dialogs.h"
#include "document/inventory_dialog.h"
#include "document/plot0_win.h"
#include "document/plot11_win.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/shown_window.h"

namespace marlith::test {

class TDialogPlotWin : public TPlot0Win, public TInventoryCommands {
public:
    explicit TDialogPlotWin(const std::string& title = "ejemplo.kx2", int dimension = 2)
        : TPlot0Win(nullptr, title) {
        viewState.Dimension = dimension;
        elementColours.index[0] = 1;
        SetDocumentName(title);
        SetAutoDelete(false);
    }

    // ---- the window ----
    void Paint(TDC& dc, bool, const TRect&) override {
        if (DrawingAreaChanged()) RecomputeView();
        RefreshFromBitmap(dc);
    }
    bool IsListedItem(int n) override {
        const PlotItem& it = Item(n);
        if (viewState.Dimension == 3) return (it.Type >= 301 && it.Type <= 398 && it.ToolState >= 0) || it.Type == 215;
        if (windowKind.IsMappingWindow() && it.Type > 400) return true;
        return it.Type >= 201 && it.Type <= 299 && it.ToolState >= 0;
    }
    void InventoryChanged(bool) override {
        if (inventory) inventory->FillList(-1);
    }
    void RecalcDerived(int n) override { Note("RecalcDerived", n); }

    // ---- the inventory dialog's operations ----
    bool EditItem(int n, bool) override { return Note("EditItem", n), true; }
    void EditEntry(int n) override { Note("EditEntry", n); }
    void OpenIntersectionList(int n) override { Note("OpenIntersectionList", n); }
    void DeleteItems(const std::vector<int>& items) override {
        std::set<int> gone(items.begin(), items.end());
        for (int i = 0; i <= LastIndex(); ++i)
            if (Item(i).Derivation != 0 && (gone.count(Item(i).Parent) || gone.count(Item(i).Parent2))) gone.insert(i);
        Inventory& inv = Items();
        int j = 0;
        for (int i = 0; i <= inv.LastIndex; ++i) {
            if (gone.count(i)) continue;
            if (i != j) {
                std::swap(inv.Items[std::size_t(j)], inv.Items[std::size_t(i)]);
                std::swap(inv.ItemNames[std::size_t(j)], inv.ItemNames[std::size_t(i)]);
                std::swap(inv.ItemGroup[std::size_t(j)], inv.ItemGroup[std::size_t(i)]);
            }
            ++j;
        }
        for (int i = j; i <= inv.LastIndex; ++i) FreePlotItem(inv.Items[std::size_t(i)]);
        inv.LastIndex = j - 1;
        Note("DeleteItems", int(items.size()));
    }
    void ItemsDeleted() override {
        Note("ItemsDeleted", -1);
        InventoryChanged(false);
    }
    bool SwapItems(int a, int b) override {
        Note("SwapItems", a * 100 + b);
        return swapAllowed;
    }
    void DuplicateEntry(int n) override { Note("DuplicateEntry", n); }
    void DuplicateWithParams(int n) override { Note("DuplicateWithParams", n); }
    bool FreezesParameterOnCopy(int) override { return freezeOnCopy; }
    void ShowTable(int n) override { Note("ShowTable", n); }
    void AddDerivative(int n) override { Note("AddDerivative", n); }
    void AddGradientSystem(int n) override { Note("AddGradientSystem", n); }
    void AddFrenetIndicatrices(int n) override { Note("AddFrenetIndicatrices", n); }
    void AddAbsoluteValue(int n) override { Note("AddAbsoluteValue", n); }
    void OpenLevelDialog(int n) override { Note("OpenLevelDialog", n); }
    void EditItemBox(int n) override { Note("EditItemBox", n); }
    void SelectMapItems(int count, const std::vector<int>& items) override {
        Note("SelectMapItems", count * 100 + (items.empty() ? 99 : items[0]));
    }
    void OpenFamilyDialog(int n) override {
        Note("OpenFamilyDialog", n);
        marlith::OpenFamilyDialog(*this, n);
    }
    void OpenWebDialog(int n) override {
        Note("OpenWebDialog", n);
        marlith::OpenWebDialog(*this, n);
    }
    void RepaintPlot() override { Note("RepaintPlot", -1); }

    // An item of `type` with its texts at the end of the inventory; its index.
    int Add(int type, std::vector<std::string> texts = {}) {
        Inventory& inv = Items();
        const int n = ++inv.LastIndex;
        PlotItem& it = inv.Items[std::size_t(n)];
        InitPlotItem(it, type, 3, 50);
        for (std::size_t k = 0; k < texts.size(); ++k) it.Texts[k] = texts[k];
        return n;
    }

    std::vector<std::string> calls;
    bool swapAllowed = true;
    bool freezeOnCopy = false;
    TFnListDlg* inventory = nullptr;

private:
    void Note(const char* what, int n) { calls.push_back(std::string(what) + (n >= 0 ? " " + std::to_string(n) : "")); }
};

// A plot window of layer 11 whose inventory dialog, settings dialog and data window are the
// real ones over the window's own item operations; it lists its items as the 2D and 3D windows
// do, and its layer refills the inventory dialog when its inventory changes.
class TWiredPlotWin : public TPlot11Win {
public:
    explicit TWiredPlotWin(const std::string& name = "ejemplo.kx2", int dimension = 2) : TPlot11Win(nullptr, name) {
        viewState.Dimension = dimension;
        fileKind = dimension == 3 ? kFileKind3D : kFileKind2D;
        programVersion = kProgramVersion;
        loadSettings = false;
        saveSettings = false;
        dialogNames.SettingsResource = dimension == 3 ? "SETT3D" : "SETT2D";
        SetDocumentName(name);
        SetAutoDelete(false);
    }
    bool IsListedItem(int n) override {
        const PlotItem& it = Item(n);
        if (viewState.Dimension == 3) return (it.Type >= 301 && it.Type <= 398 && it.ToolState >= 0) || it.Type == 215;
        return it.Type >= 201 && it.Type <= 299 && it.ToolState >= 0;
    }
    void ClearDocument() override {
        for (int n = 0; n <= LastIndex(); ++n) FreePlotItem(Item(n));
        Items().LastIndex = -1;
        ClearLabels();
        ClearEquationLabels();
    }
    // An item of `type` with formula `text1`, compiled and listed; its index.
    int Add(int type, const std::string& text1) {
        if (!AddItem(type, -5, 5, "", text1)) return -1;
        CompileItem(LastIndex());
        AddItemLabel();
        InventoryChanged(true);
        return LastIndex();
    }
};

// A data record of these values.
inline std::unique_ptr<DataRecord> Record(const char* name, std::initializer_list<Real> values) {
    auto r = std::make_unique<DataRecord>();
    r->Name = name;
    r->Count = std::int16_t(values.size());
    std::size_t k = 0;
    for (Real v : values) r->Values[k++] = v;
    return r;
}

// The text of the last message box.
inline std::string LastMessage(const TDialogDriver& driver) {
    const TShownDialog* box = driver.LastShown("OKMBOX");
    return box ? box->texts.at(231) : std::string();
}

// A click on a check box or radio button as the user makes it: an automatic one changes its
// state first.
inline void Click(TDialog& d, int id) {
    if (d.ControlKind(id) == "check") d.SetCheck(id, d.GetCheck(id) ? 0 : 1);
    d.PressButton(id);
}

}  // namespace marlith::test
