// The combination dialog (command 750): which buttons the types of the two selected items enable
// and how they are captioned, in plane and space windows; what each button makes; a full
// inventory; and the dialog following the inventory, so that nothing is ever combined from items
// that are gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/combine_dlg.h"
#include "document/core/derived_items.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/layer11_window.h"

namespace marlith {
namespace {

class TCombineWin : public test::TTestLayer11Win {
public:
    // Defaults to a plane window. The hooks below record calls instead of drawing, so the tests
    // can tell which path a combination took and whether the dialog kept up with the inventory.
    explicit TCombineWin(int dimension = 2) : TTestLayer11Win("combinar.kx2", dimension) {}
    // An item of `type` with texts 0..2, compiled and labelled; its index.
    int Add(int type, const std::string& t0, const std::string& t1, const std::string& t2 = "", Real lower = -5,
            Real upper = 5) {
        // The returned index is LastIndex after the item is added, so items are numbered from 0 in
        // the order added; a test that adds two items gets 0 and 1.
        EXPECT_TRUE(AddItem(type, lower, upper, t0, t1, t2));
        CompileItem(LastIndex());
        AddItemLabel();
        return LastIndex();
    }
    // New derived items are reported here rather than painted; a space cross product comes through
    // ItemEdited instead, with its redraw flag kept.
    void DrawNewItem(int n) override { drawn.push_back(n); }
    void ItemEdited(int n, bool redraw) override { edited.push_back({n, redraw}); }
    // Without this refresh the dialog's lists would keep entries for items that no longer exist;
    // ItemsThatAreGoneAreNeverCombined depends on it.
    void InventoryChanged(bool) override {
        if (toolWindows.CombinationDialog) static_cast<TCombineDlg*>(toolWindows.CombinationDialog)->RefreshEntries();
    }
    TCombineDlg& Open() {
        // The first call makes the dialog and later calls show the same object again, which
        // IsMadeOnceAndShownAgainByItsCommand checks by address; the cast relies on that tool slot
        // holding a TCombineDlg.
        CmToolDialog(kCmCombination);
        EXPECT_NE(nullptr, toolWindows.CombinationDialog);
        return *static_cast<TCombineDlg*>(toolWindows.CombinationDialog);
    }

    std::vector<int> drawn;
    std::vector<std::pair<int, bool>> edited;
};

// Selects inventory item `n` in list `id`.
void Pick(TCombineDlg& d, int id, int n) {
    // An inventory index is turned into a list position because the lists show only accepted
    // items; a negative position means the item is not listed. The ASSERT ends only this helper,
    // and the notification is sent by hand so the dialog reacts as it would to a user's pick.
    const int position = id == kFirstEntryCombo ? d.FirstListPosition(n) : d.SecondListPosition(n);
    ASSERT_GE(position, 0) << "item " << n << " is not listed";
    d.SetSelIndex(id, position);
    d.EvControlNotify(id, TNotify::SelectionChanged);
}

// The six combine buttons in order; from the cases below, 754, 755 and 756 are the ones whose
// captions change with the item types.
const int kButtons[] = {751, 752, 753, 754, 755, 756};

// The enabled buttons as a string of six marks, 751 first.
std::string EnabledButtons(const TCombineDlg& d) {
    // For example "xxxx.x" means every button except 755 is enabled.
    std::string s;
    for (int id : kButtons) s += d.IsItemEnabled(id) ? 'x' : '.';
    return s;
}

TEST(CombineDialog, TheButtonsAndCaptionsFollowTheTypesOfTheTwoSelectedItems) {
    struct Case {
        int dimension, f, g;
        const char* enabled;  // 751 .. 756
        const char *quotient, *compose, *power;
    };
    // Pairs of the same type enable some or all buttons. Mixed pairs such as 201 with 202 enable
    // none, and 401 with 203 enables only 755.
    const Case cases[] = {
        {2, 201, 201, "xxxxxx", "f / g", "f <-- g", "f ^ g"},
        {2, 210, 210, "xxxx.x", "f proy g", "f <-- g", "f perp g"},
        {2, 202, 202, "xxxx.x", "f / g", "f <-- g", "f ^ g"},
        {2, 203, 203, "xxx...", "f / g", "f <-- g", "f ^ g"},
        {2, 212, 212, "xxx...", "f / g", "f <-- g", "f ^ g"},
        {2, 402, 402, "xxx.x.", "f / g", "f <-- g", "f ^ g"},
        {2, 401, 203, "....x.", "f / g", "f <-- g", "f ^ g"},
        {2, 201, 202, "......", "f / g", "f <-- g", "f ^ g"},
        {2, 210, 201, "......", "f / g", "f <-- g", "f ^ g"},
        {3, 310, 310, "xxxxxx", "f proy g", "f X g", "f perp g"},
        {3, 312, 312, "xxx.x.", "f / g", "f X g", "f ^ g"},
        {3, 301, 301, "xxx...", "f / g", "f X g", "f ^ g"},
        {3, 304, 304, "xxx...", "f / g", "f X g", "f ^ g"},
        // Surfaces without a tree to combine.
        {3, 302, 302, "......", "f / g", "f X g", "f ^ g"},
        {3, 303, 303, "......", "f / g", "f X g", "f ^ g"},
        {3, 315, 315, "......", "f / g", "f X g", "f ^ g"},
        {3, 316, 316, "......", "f / g", "f X g", "f ^ g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " and " + std::to_string(c.g));
        // A fresh window for each case, so f and g are always items 0 and 1.
        test::ShownWindow<TCombineWin> shown(c.dimension);
        TCombineWin& w = shown.w;
        const int f = w.Add(c.f, "y", "x", "1");
        const int g = w.Add(c.g, "x", "y", "2");
        TCombineDlg& d = w.Open();
        Pick(d, kFirstEntryCombo, f);
        Pick(d, kSecondEntryCombo, g);
        EXPECT_EQ(c.enabled, EnabledButtons(d));
        EXPECT_EQ(c.quotient, d.GetItemText(754));
        EXPECT_EQ(c.compose, d.GetItemText(755));
        EXPECT_EQ(c.power, d.GetItemText(756));
        // A disabled button makes nothing, whatever presses it.
        for (int id : kButtons)
            if (!d.IsItemEnabled(id)) d.CmCombine(id);
        EXPECT_EQ(g, w.LastIndex());
    }
}

TEST(CombineDialog, EachButtonMakesItsCombinationOfTheTwoSelectedItems) {
    struct Case {
        int f, g, button, derivation;
    };
    const Case cases[] = {
        {201, 201, 751, kDerivedSum},          {201, 201, 752, kDerivedDifference},
        {201, 201, 753, kDerivedProduct},      {201, 201, 754, kDerivedQuotient},
        {201, 201, 756, kDerivedPower},        {201, 201, 755, kDerivedComposition},
        {210, 210, 754, kDerivedProjection},   {210, 210, 756, kDerivedPerpendicular},
        {402, 402, 755, kDerivedComposition},  {401, 203, 755, kDerivedComposition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " on " + std::to_string(c.f));
        test::ShownWindow<TCombineWin> shown(2);
        TCombineWin& w = shown.w;
        // This extra item makes f and g items 1 and 2 rather than 0 and 1, so Parent and Parent2
        // are shown to hold inventory indices. The differing bounds (-5..5 and 0..10) give the two
        // selected items distinct boxes.
        w.Add(201, "", "x^2");  // listed, never selected
        const int f = w.Add(c.f, "y", "x", "", -5, 5);
        const int g = w.Add(c.g, "x+1", "y", "", 0, 10);
        TCombineDlg& d = w.Open();
        Pick(d, kFirstEntryCombo, f);
        Pick(d, kSecondEntryCombo, g);
        d.CmCombine(c.button);
        // The combination is appended directly after g.
        ASSERT_EQ(g + 1, w.LastIndex());
        const PlotItem& made = w.Item(w.LastIndex());
        EXPECT_EQ(c.derivation, made.Derivation);
        EXPECT_EQ(f, made.Parent);
        EXPECT_EQ(g, made.Parent2);
        // A mapping applied to a curve is a curve; anything else keeps f's type.
        EXPECT_EQ(c.f == 401 ? 203 : c.f, made.Type);
        EXPECT_EQ(std::vector<int>{w.LastIndex()}, w.drawn);
        // There is one equation label per item, so the label count is LastIndex + 1.
        EXPECT_EQ(int(w.equationLabels.size()), w.LastIndex() + 1);
        EXPECT_TRUE(w.IsModified());
        // The new item is listed at once (derived items are), and the selections stay.
        EXPECT_GE(d.FirstListPosition(w.LastIndex()), 0);
        EXPECT_EQ(f, d.ItemIndex());
        EXPECT_EQ(g, d.SecondItemIndex());
    }
}

TEST(CombineDialog, TheCrossProductOfTwoSpaceFieldsIsRecomputedAndKeepsItsBox) {
    test::ShownWindow<TCombineWin> shown(3);
    TCombineWin& w = shown.w;
    const int f = w.Add(310, "y", "z", "x");
    const int g = w.Add(310, "1", "0", "0");
    TCombineDlg& d = w.Open();
    Pick(d, kFirstEntryCombo, f);
    Pick(d, kSecondEntryCombo, g);
    // In a space window 755 is captioned "f X g" and makes a cross product. This is reported
    // through ItemEdited with redraw true, not through DrawNewItem, and the box it is given is
    // also stored as its saved box.
    d.CmCombine(755);
    ASSERT_EQ(2, w.LastIndex());
    EXPECT_EQ(kDerivedCrossProduct, w.Item(2).Derivation);
    EXPECT_TRUE(w.drawn.empty());
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{2, true}}), w.edited);
    const PlotItem& c = w.Item(2);
    EXPECT_TRUE(c.BoxMin.x == c.SavedBoxMin.x && c.BoxMin.y == c.SavedBoxMin.y && c.BoxMin.z == c.SavedBoxMin.z);
    EXPECT_TRUE(c.BoxMax.x == c.SavedBoxMax.x && c.BoxMax.y == c.SavedBoxMax.y && c.BoxMax.z == c.SavedBoxMax.z);
    // (y, z, x) X (1, 0, 0) = (0, x, -z) at (1, 2, 3).
    w.SetParam(24, 1);
    w.SetParam(25, 2);
    w.SetParam(26, 3);
    const Real expected[] = {0, 1, -3};
    for (int k = 0; k < 3; ++k) {
        // Each of the three component trees is evaluated on its own, and only the real part of
        // each value is compared.
        ASSERT_TRUE(w.engine.Evaluate(w.Item(2).Trees[std::size_t(k)].get()));
        EXPECT_EQ(expected[k], w.Item(2).Trees[std::size_t(k)]->value.re) << "component " << k;
    }
}

TEST(CombineDialog, AFullInventoryGetsMessageFourAndNoItem) {
    test::ShownWindow<TCombineWin> shown(2);
    TCombineWin& w = shown.w;
    w.Add(201, "", "sin(x)");
    w.Add(201, "", "x");
    // The inventory keeps both items and has no room for a third, so the combination must fail.
    ASSERT_TRUE(w.ResizeInventory(1, true));
    TCombineDlg& d = w.Open();
    Pick(d, kFirstEntryCombo, 0);
    Pick(d, kSecondEntryCombo, 1);
    // The driver answers the modal message box with OK so that CmCombine returns. The box's text
    // 231 is then compared with resource string 404, and LastIndex staying 1 shows no item was
    // made.
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    d.CmCombine(751);
    EXPECT_EQ(1, w.LastIndex());
    ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
    EXPECT_EQ(res::LoadString(404), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_TRUE(w.drawn.empty());
}

TEST(CombineDialog, ItemsThatAreGoneAreNeverCombined) {
    test::ShownWindow<TCombineWin> shown(2);
    TCombineWin& w = shown.w;
    w.Add(201, "", "sin(x)");
    w.Add(201, "", "x");
    TCombineDlg& d = w.Open();
    Pick(d, kFirstEntryCombo, 0);
    Pick(d, kSecondEntryCombo, 1);
    ASSERT_EQ("xxxxxx", EnabledButtons(d));
    // Every item deleted: the lists are empty and every button is off.
    for (int n = 0; n <= w.LastIndex(); ++n) FreePlotItem(w.Item(n));
    w.Items().LastIndex = -1;
    w.InventoryChanged(false);
    EXPECT_EQ("......", EnabledButtons(d));
    // With both lists empty, pressing any button adds nothing.
    for (int id : kButtons) d.CmCombine(id);
    EXPECT_EQ(-1, w.LastIndex());
    // A new plane field and a curve: nothing combines them.
    w.Add(210, "y", "x");
    w.Add(201, "", "x");
    w.InventoryChanged(true);
    Pick(d, kFirstEntryCombo, 0);
    Pick(d, kSecondEntryCombo, 1);
    EXPECT_EQ("......", EnabledButtons(d));
}

TEST(CombineDialog, IsMadeOnceAndShownAgainByItsCommand) {
    test::ShownWindow<TCombineWin> shown(2);
    TCombineWin& w = shown.w;
    w.Add(201, "", "x");
    TCombineDlg& d = w.Open();
    EXPECT_EQ("combinaci\xF3n", d.GetCaption());
    // Cancel only hides the dialog. The next Open returns the same object, shows it and clears its
    // closed flag.
    d.CmCancel();
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(&d, &w.Open());
    EXPECT_TRUE(d.IsVisible());
    EXPECT_FALSE(d.IsClosedFlag());
}

}  // namespace
}  // namespace marlith
