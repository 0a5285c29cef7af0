// The equation-entry dialog's check boxes, radio buttons and the kinds' own number edits, driven
// through the scripted dialog driver: each shows its field of the item when the dialog opens and
// OK sets the field back from it; what OK remembers for the next new item of the kind.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/core/item_kinds.h"
#include "document/core/window_state.h"
#include "document/entry_dialog.h"
#include "platform/dialog_driver.h"
#include "tests/document/entry_support.h"

namespace marlith {
namespace {

using test::EntryWindow;
using test::ItemSetup;
using test::KindCase;
using test::Kinds;

// Finds a case in Kinds() by its name with a linear search. A name that is not in the table
// throws, so a misspelt kind in a case table stops the test instead of matching nothing.
const KindCase& KindNamed(const std::string& name) {
    for (const KindCase& k : Kinds())
        if (name == k.name) return k;
    throw std::runtime_error("no kind " + name);
}

// Adds an item of kind `k`, set up by the kind and then by `setup`, to `e` and edits it through
// the scripted dialog: `fill` sets the controls before OK. The index of the item.
int EditThroughDialog(EntryWindow& e, TDialogDriver& d, const KindCase& k, const ItemSetup& setup,
                      const std::function<void(TDialogScript&)>& fill, std::int32_t& flags) {
    // The kind's own setup runs before the case's, so any field the case sets overrides the kind's
    // default for that field.
    const int n = e.Add(k.type, k.texts, [&](PlotItem& it) {
        if (k.setup) k.setup(it);
        setup(it);
    });
    // The script must be registered before Edit opens the dialog, because the driver plays it
    // against the dialog whose template matches the item's kind.
    TDialogScript& script = d.Expect(EntryWindow::Template(e.Item(n)));
    fill(script);
    script.Press(IDOK);
    // Cleared so the caller sees only the bits that Edit reports for this one OK.
    flags = 0;
    EXPECT_EQ(e.Edit(n, flags), IDOK);
    return n;
}

// One row per kind. The ids in shown and set are control ids on that kind's template. Setup gives
// each field a value that the dialog must show, so that after can prove OK wrote the new value.
struct CheckCase {
    const char* kind;
    ItemSetup setup;                  // the item's fields before the dialog opens
    std::map<int, int> shown;         // checks and radios as the dialog shows them
    std::map<int, int> set;           // what the user clicks before OK
    std::function<void(const PlotItem&)> after;  // the item after OK
    // Only the explicit and xdot(n) rows expect this bit. Every other row expects OK to report a
    // change without it.
    bool geometry;                    // OK reports a change of the geometry
};

TEST(EntryChecks, EachCheckShowsItsFieldAndOkSetsItBack) {
    // In the line, point and segment rows, the radios 251, 252 and 253 go with FieldType 0, 1 and
    // 2, and OK makes Pen.LineType follow FieldType. In the xdot(n) row, radio 254 shows Order 4
    // and clicking 257 sets Order 7.
    const std::vector<CheckCase> cases = {
        {"explicit", [](PlotItem& it) { it.Opt57 = 1; }, {{272, 1}}, {{272, 0}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt57, 0); }, true},
        {"polynomial", [](PlotItem& it) { it.Opt55 = 0; }, {{272, 0}}, {{272, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt55, 1); }, false},
        {"polar", [](PlotItem& it) { it.HasCondition = 1; }, {{272, 1}}, {{272, 0}},
         [](const PlotItem& it) { EXPECT_EQ(it.HasCondition, 0); }, false},
        {"implicit", [](PlotItem& it) { it.Opt57 = 1, it.Flag52 = 0; }, {{273, 1}, {274, 0}}, {{273, 0}, {274, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt57, 0); EXPECT_EQ(it.Flag52, 1); }, false},
        {"segment", [](PlotItem& it) { it.FieldType = 2, it.Mode32 = 3; }, {{253, 1}, {251, 0}, {257, 1}},
         {{253, 0}, {251, 1}, {257, 0}, {255, 1}},
         [](const PlotItem& it) {
             EXPECT_EQ(it.FieldType, 0); EXPECT_EQ(it.Pen.LineType, 0); EXPECT_EQ(it.Mode32, 1);
         },
         false},
        {"roulette", [](PlotItem& it) { it.Opt55 = 0; }, {{251, 0}, {252, 1}}, {{251, 1}, {252, 0}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt55, 1); }, false},
        {"line", [](PlotItem& it) { it.FieldType = 1; }, {{252, 1}}, {{252, 0}, {253, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.FieldType, 2); EXPECT_EQ(it.Pen.LineType, 2); }, false},
        {"point", [](PlotItem& it) { it.FieldType = 1; }, {{252, 1}, {251, 0}}, {{252, 0}, {251, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.FieldType, 0); EXPECT_EQ(it.Pen.LineType, 0); }, false},
        // The direction field's arc-length check shows the opposite of its flag.
        {"dx/dt", [](PlotItem& it) { it.FieldType = 1, it.Flag53 = 1; }, {{252, 1}, {276, 0}},
         {{252, 0}, {253, 1}, {276, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.FieldType, 2); EXPECT_EQ(it.Flag53, 0); }, false},
        {"dy/dx", [](PlotItem& it) { it.FieldType = 1; }, {{252, 1}, {251, 0}}, {{252, 0}, {251, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.FieldType, 0); }, false},
        {"recursion", [](PlotItem& it) { it.Opt59 = 1; }, {{271, 1}}, {{271, 0}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt59, 0); }, false},
        {"series", [](PlotItem& it) { it.Opt56 = 1; }, {{272, 1}}, {{272, 0}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt56, 0); }, false},
        {"xdot(n)", [](PlotItem& it) { it.Order = 4; }, {{254, 1}, {252, 0}}, {{254, 0}, {257, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.Order, 7); }, true},
        {"transformation marker", [](PlotItem& it) { it.FieldType = 2; }, {{253, 1}}, {{253, 0}, {251, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.FieldType, 0); }, false},
        {"space segment", [](PlotItem& it) { it.Mode32 = 2; }, {{253, 1}, {251, 0}}, {{253, 0}, {254, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.Mode32, 3); }, false},
        {"system", [](PlotItem& it) { it.FieldType = 2; }, {{271, 1}}, {{271, 0}},
         [](const PlotItem& it) { EXPECT_EQ(it.FieldType, 0); }, false},
        {"space recursion", [](PlotItem& it) { it.Opt60 = 0; }, {{276, 0}}, {{276, 1}},
         [](const PlotItem& it) { EXPECT_EQ(it.Opt60, 1); }, false},
    };
    // Each row gets a fresh window and driver, so no state remembered by one kind's OK reaches the
    // next row.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const KindCase& k = KindNamed(c.kind);
        EntryWindow e(k.dimension);
        TDialogDriver d;
        std::int32_t flags = 0;
        // Only the ids listed in set are clicked. Every other control keeps what the dialog showed
        // for the item.
        const int n = EditThroughDialog(e, d, k, c.setup, [&](TDialogScript& script) {
            for (const auto& [id, state] : c.set) script.SetCheck(id, state);
        }, flags);
        // A single shown dialog means the first OK was accepted. A refusal would add a message box
        // to the list.
        ASSERT_EQ(d.Shown().size(), 1u);
        // at throws when the dialog recorded no state for the id, so a wrong id fails loudly
        // instead of reading a default.
        for (const auto& [id, state] : c.shown) EXPECT_EQ(d.Shown()[0].checks.at(id), state) << "control " << id;
        c.after(e.Item(n));
        // The geometry bit must match the row exactly, so it is checked both where it is expected
        // and where it must stay clear.
        EXPECT_EQ((flags & kEntryGeometry) != 0, c.geometry);
        // Each row changes at least one field, so the anything bit must be set even where geometry
        // is not.
        EXPECT_NE(flags & kEntryAnything, 0);
    }
}

// Edit texts work like the checks: each shows its field when the dialog opens and is read back on
// OK. Some of them also feed the window's settings for new items.
TEST(EntryChecks, KindsOwnNumbersAreShownReadAndRemembered) {
    // Like CheckCase, but with edit texts in place of checks. after also receives the window, so
    // it can read what OK remembered for the next new item.
    struct NumberCase {
        const char* kind;
        ItemSetup setup;
        std::map<int, std::string> shown;
        std::map<int, std::string> typed;
        std::function<void(const PlotItem&, const TPlotWin&)> after;
    };
    // For parametric and segment, edit 235 shows Count30 plus 10 and OK stores the typed number
    // minus 10. Count30 5 shows "15", typing "30" stores 20, and typing "12" remembers 2.
    const std::vector<NumberCase> cases = {
        {"parametric", [](PlotItem& it) { it.Count30 = 5; }, {{235, "15"}}, {{235, "30"}},
         [](const PlotItem& it, const TPlotWin& w) {
             EXPECT_EQ(it.Count30, 20);
             EXPECT_EQ(w.newItems.NewItemSettings[kNewParametricArrow], 20);
         }},
        {"segment", [](PlotItem& it) { it.Count30 = 0; }, {{235, "10"}}, {{235, "12"}},
         [](const PlotItem& it, const TPlotWin& w) { EXPECT_EQ(w.newItems.NewItemSettings[kNewSegmentArrow], 2); }},
        {"series", [](PlotItem& it) { it.SubKind = 3; }, {{235, "3"}}, {{235, "8"}},
         [](const PlotItem& it, const TPlotWin&) { EXPECT_EQ(it.SubKind, 8); }},
        {"dx/dt", [](PlotItem& it) { it.FieldDensity = 9, it.FieldLength = 15; }, {{226, "9"}},
         {{226, "12"}, {225, "2"}},
         [](const PlotItem& it, const TPlotWin& w) {
             EXPECT_EQ(it.FieldDensity, 12);
             EXPECT_EQ(w.newItems.NewItemSettings[kNewFieldDensity2D], 12);
             // The length is typed as "2" and remembered as whatever OK made of it, so it is
             // compared with the item's field rather than with a fixed number.
             EXPECT_EQ(w.newItems.NewItemSettings[kNewFieldLength], it.FieldLength);
         }},
        {"system", [](PlotItem& it) { it.FieldDensity = 4; }, {{226, "4"}}, {{226, "6"}},
         [](const PlotItem& it, const TPlotWin& w) {
             EXPECT_EQ(w.newItems.NewItemSettings[kNewFieldDensity3D], 6);
             // The three-dimensional system keeps its density in its own slot and leaves the plane
             // slot unchanged.
             EXPECT_NE(w.newItems.NewItemSettings[kNewFieldDensity2D], 6);
         }},
        {"polynomial", [](PlotItem& it) { it.FieldDensity = 3; }, {{225, "3"}}, {{225, "5"}},
         [](const PlotItem& it, const TPlotWin&) { EXPECT_EQ(it.FieldDensity, 5); }},
        {"roulette", [](PlotItem& it) { it.Values[0] = 0, it.Values[1] = 2, it.Values[2] = 1; },
         {{234, "0.00000"}, {235, "2.00000"}, {236, "1.00000"}}, {{235, "4"}},
         [](const PlotItem& it, const TPlotWin&) {
             // The roulette's values are shown with five decimals. Typing "4" into 235 stores 4 in
             // Values[1].
             EXPECT_EQ(it.Values[1], 4);
             EXPECT_EQ(it.Values[3], 0.25L);  // 1 / radius
         }},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const KindCase& k = KindNamed(c.kind);
        EntryWindow e(k.dimension);
        TDialogDriver d;
        std::int32_t flags = 0;
        // Only the listed edits are typed into. Every other control keeps the text the dialog
        // showed.
        const int n = EditThroughDialog(e, d, k, c.setup, [&](TDialogScript& script) {
            for (const auto& [id, text] : c.typed) script.SetText(id, text);
        }, flags);
        // The shown texts are those the dialog had when it opened, before the script typed
        // anything.
        for (const auto& [id, text] : c.shown) EXPECT_EQ(d.Shown().at(0).texts.at(id), text) << "control " << id;
        // e.w is the window the edit ran in, and it holds the settings remembered for new items.
        c.after(e.Item(n), e.w);
    }
}

}  // namespace
}  // namespace marlith
