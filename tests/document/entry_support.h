/*
 * Sets up plot windows and items for the equation-entry dialog tests. EntryWindow wraps a shown
 * sketch plot window. Add places an item in the window's inventory at the next index, and Item,
 * Template and Edit then address the item by that index. Edit chooses the dialog template and the
 * saved dialog position from the item's kind and runs the dialog on the window. Kinds holds one
 * case per item kind: the window dimension it needs, the texts for the item's text fields and an
 * optional setup step, which tests pass to Add or apply themselves.
 */
#pragma once
// Plot windows and items for the tests of the equation-entry dialog: a window of either
// dimension with a way to add an item and run its dialog, and one typical item of every kind
// whose fields all read back as they are shown.

#include <functional>
#include <string>
#include <vector>

#include "document/core/entry_fields.h"
#include "document/entry_dialog.h"
#include "document/plot_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/plot_window_support.h"

namespace marlith::test {

using ItemSetup = std::function<void(PlotItem&)>;

// A plot window of the given dimension with its items and a way to run an item's dialog.
struct EntryWindow {
    explicit EntryWindow(int dimension = 2) : shown("sinnombre1.kx2", dimension) {}
    ShownWindow<TSketchPlotWin> shown;
    // This is bound after shown is built, because members initialise in declaration order, so
    // moving it above shown would bind it to a window not yet constructed.
    TSketchPlotWin& w = shown.w;

    int Add(int type, std::vector<std::string> texts = {}, const ItemSetup& setup = nullptr) {
        Inventory& inv = w.Items();
        // Indices come from incrementing LastIndex, so a window whose LastIndex is 0 gets its
        // first item at 1; the slot Items[n] is indexed directly, not appended.
        const int n = ++inv.LastIndex;
        PlotItem& it = inv.Items[std::size_t(n)];
        InitPlotItem(it, type, 3, 50);
        // Texts and setup are applied after InitPlotItem, so they override whatever defaults it
        // set.
        for (std::size_t k = 0; k < texts.size(); ++k) it.Texts[k] = texts[k];
        // Setup runs last, so it can see the copied texts and replace them, as the revolution case
        // does for Texts[1].
        if (setup) setup(it);
        return n;
    }
    PlotItem& Item(int n) { return w.Item(n); }
    static std::string Template(const PlotItem& it) {
        // Every polynomial item shares the EQUA213 template whatever its Type; every other item
        // takes the template that ItemEntryDialog names for its type.
        return IsPolynomialItem(it) ? "EQUA213" : ItemEntryDialog(it.Type);
    }
    // Runs item n's dialog; the flags stay -1 when the dialog does not report any.
    int Edit(int n, std::int32_t& flags) {
        // Reset before the run, so a dialog that never writes the flags leaves -1 for the caller.
        flags = -1;
        // Polynomial items count as kind 213 here, matching Template, so they share that kind's
        // slot in DialogPositions.
        const int type = IsPolynomialItem(Item(n)) ? 213 : Item(n).Type;
        // The dialog receives the item index rather than the item, plus a pointer to the
        // DialogPositions slot at the kind's EntryTypeIndex, so every item of one kind uses the
        // same slot.
        TEditExmpDlg dlg(&w, Template(Item(n)), n, &w.toolDialogs.DialogPositions[std::size_t(EntryTypeIndex(type))],
                         &flags);
        return dlg.Execute();
    }
};

// A kind to test: the name for traces, the type code, the dimension of the window it needs, the
// texts copied in order into Texts[0], Texts[1] and so on, and an optional setup that runs after
// the texts.
struct KindCase {
    const char* name;
    int type;
    int dimension;
    std::vector<std::string> texts;
    ItemSetup setup;
};

// Built once as a function-local static and returned by reference, so all tests share the same
// cases. The texts are positional and empty strings hold slots open: for implicit, the formula
// lands in Texts[2] and the equation in Texts[4].
inline const std::vector<KindCase>& Kinds() {
    static const std::vector<KindCase> kinds = {
        {"explicit", 201, 2, {"", "x^2"}, nullptr},
        {"polynomial", 213, 2, {}, nullptr},
        {"polar", 202, 2, {"", "", "1+cos(t)", "", "", "", "0;2pi"}, nullptr},
        {"parametric", 203, 2, {"cos(t)", "sin(t)", "", "", "", "", "0;pi"}, nullptr},
        {"implicit", 204, 2, {"", "", "4-(x^2+y^2)", "", "x^2+y^2=4"}, nullptr},
        {"segment", 205, 2, {"0", "0", "1", "1"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"integral", 206, 2, {"", "x"}, nullptr},
        {"roulette", 207, 2, {}, [](PlotItem& it) { it.Values[1] = 1, it.Values[2] = 1; }},
        {"line", 208, 2, {"1", "1", "2"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"point", 209, 2, {"1", "2"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"dx/dt", 210, 2, {"y", "-x"}, nullptr},
        {"dy/dx", 211, 2, {"", "", "x-y"}, nullptr},
        {"recursion", 212, 2, {"x/2", "y/2"}, nullptr},
        {"point list", 215, 2, {"", "", "", "1 2 3"}, [](PlotItem& it) { it.SubKind = 201; }},
        {"series", 218, 2, {"K", "1/K^2"}, [](PlotItem& it) { it.MeshT = 1, it.MeshU = 10, it.SubKind = 3; }},
        {"xdot(n)", 220, 2, {"", "", "-xdot(0)"}, [](PlotItem& it) { it.Order = 2; }},
        {"intrinsic", 225, 2, {"1", "", "", "", "0,0", "1,0"}, nullptr},
        {"transformation marker", 226, 2, {"1", "0", "0"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"explicit surface", 301, 3, {"", "", "x^2-y^2"}, nullptr},
        {"cylindrical", 302, 3, {"", "", "r"}, nullptr},
        {"parametric surface", 303, 3, {"t", "u", "t*u"}, nullptr},
        {"space curve", 304, 3, {"cos(t)", "sin(t)", "t", "", "0;1"}, nullptr},
        {"implicit surface", 305, 3, {"", "", "", "1-(x^2+y^2+z^2)", "x^2+y^2+z^2=1"}, nullptr},
        {"tube", 306, 3, {"cos(t)", "sin(t)", "0", "0.2"}, nullptr},
        {"revolution", 307, 3, {"", "x^2"},
         [](PlotItem& it) {
             // SubKind is set before AllocPlotItemBuffers, and the Values writes come after it,
             // the same order that the layout test's profile variants use.
             it.SubKind = 201;
             AllocPlotItemBuffers(it);
             // Repeats the case's own Texts[1], so the item holds the formula even when setup runs
             // without the texts having been copied first.
             it.Texts[1] = "x^2";
             it.Values[7] = 1, it.Values[10] = 6;
         }},
        {"space segment", 308, 3, {"0", "0", "0", "1", "", "1", "1"}, nullptr},
        {"space point", 309, 3, {"1", "2", "3"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"system", 310, 3, {"y", "-x", "0"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"space recursion", 312, 3, {"x/2", "y/2", "z/2"}, nullptr},
        {"plane", 315, 3, {"0", "0", "1", "0,0,0", "", "2"}, nullptr},
        {"spherical", 316, 3, {"(1)sin(u)cos(t)", "(1)sin(u)sin(t)", "(1)cos(u)", "1"}, nullptr},
        {"intrinsic space curve", 325, 3, {"1", "0", "", "", "0,0,0", "1,0,0", "0,1,0"}, nullptr},
        {"complex mapping", 401, 2, {"z^2"}, nullptr},
        {"plane mapping", 402, 2, {"x", "y"}, nullptr},
    };
    return kinds;
}

}  // namespace marlith::test
