// The tool dialog bases: which items their lists show and how, the selection and the owner's
// current colour, and the lists following the inventory: the selected item stays selected
// wherever a change moved it, and only when it is gone does the selection fall back to a
// position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/combo_dlg.h"
#include "platform/application.h"
#include "resources/core/resources.h"
#include "tests/document/plot_window_support.h"
#include "tests/document/tool_template.h"

namespace marlith {
namespace {

using test::TSketchPlotWin;

using test::ToolTemplate;

// Per TheKindTable test, the table ends at -1, so 204 after it is not accepted, and 1000 is
// ignored even though it comes before the end.
const std::int16_t kCurves[] = {201, 202, 203, 409, 1000, -1, 204};

// Records the inventory index at each EntrySelected call, so the tests see when and how often a
// selection is reported.
class TOneDlg : public TComboDlg {
public:
    explicit TOneDlg(TPlotWin* owner, const std::int16_t* kinds = kCurves) : TComboDlg(owner, ToolTemplate(), kinds) {}
    void EntrySelected() override { selected.push_back(ItemIndex()); }
    std::vector<int> selected;
};

// Two lists over the same kinds, each recording its own selections separately.
class TTwoDlg : public T2ComboDlg {
public:
    explicit TTwoDlg(TPlotWin* owner) : T2ComboDlg(owner, ToolTemplate(), kCurves, kCurves) {}
    void EntrySelected() override { first.push_back(ItemIndex()); }
    void SecondEntrySelected() override { second.push_back(SecondItemIndex()); }
    std::vector<int> first, second;
};

struct Window {
    TSketchPlotWin w;
    // The owner is created, shown and its pending events processed before any dialog is made on
    // it; it is destroyed when the test scope ends.
    Window() {
        w.Create();
        w.Show();
        ProcessPendingEvents();
    }
    ~Window() { w.Destroy(); }

    int Add(int type, const std::string& formula, int colour, const std::string& name = "") {
        Inventory& inv = w.Items();
        // Items are written straight into the inventory, bypassing the window's commands, so a
        // dialog learns of changes only through RefreshEntries. The colour given here is what
        // later becomes the current colour.
        const int n = ++inv.LastIndex;
        InitPlotItem(inv.Items[std::size_t(n)], type, colour, 50);
        inv.Items[std::size_t(n)].Texts[1] = formula;
        inv.Items[std::size_t(n)].Texts[2] = formula;
        inv.SetItemName(n, name);
        return n;
    }
    // Deletes item n as the inventory's deletion does: later items move down.
    void Erase(int n) {
        Inventory& inv = w.Items();
        // For example, erasing 1 of items 0..4 moves 2, 3 and 4 to 1, 2 and 3 and leaves LastIndex
        // at 3; the vacated last slot is freed and its name cleared.
        for (int k = n; k < inv.LastIndex; ++k) {
            inv.Items[std::size_t(k)] = std::move(inv.Items[std::size_t(k + 1)]);
            inv.ItemNames[std::size_t(k)] = inv.ItemNames[std::size_t(k + 1)];
        }
        FreePlotItem(inv.Items[std::size_t(inv.LastIndex)]);
        inv.ItemNames[std::size_t(inv.LastIndex)].clear();
        --inv.LastIndex;
    }
    void Insert(int at, int type, const std::string& formula) {
        Inventory& inv = w.Items();
        ++inv.LastIndex;
        // Items shift from the end down to `at`. The slot at `at` still holds a moved-from item,
        // so it is reset before InitPlotItem; it gets colour 2 and no name.
        for (int k = inv.LastIndex; k > at; --k) {
            inv.Items[std::size_t(k)] = std::move(inv.Items[std::size_t(k - 1)]);
            inv.ItemNames[std::size_t(k)] = inv.ItemNames[std::size_t(k - 1)];
        }
        inv.Items[std::size_t(at)] = PlotItem();
        InitPlotItem(inv.Items[std::size_t(at)], type, 2, 50);
        inv.Items[std::size_t(at)].Texts[1] = formula;
        inv.ItemNames[std::size_t(at)].clear();
    }
};

// Unlike the combine test's Pick, this one takes a list position, not an inventory index.
void Pick(TComboDlg& d, int id, int position) {
    d.SetSelIndex(id, position);
    d.EvControlNotify(id, TNotify::SelectionChanged);
}

TEST(ToolDialogs, LettersAreListedOneAnEntryAndTheFirstIsSelected) {
    Window win;
    TOneDlg d(&win.w);
    ASSERT_TRUE(d.CreateModeless());
    // One entry per letter, with the first selected; an empty string leaves the list empty.
    FillListWithLetters(d, kFirstEntryCombo, "XYZT");
    ASSERT_EQ(4, d.GetCount(kFirstEntryCombo));
    EXPECT_EQ("T", d.GetString(kFirstEntryCombo, 3));
    EXPECT_EQ(0, d.GetSelIndex(kFirstEntryCombo));
    FillListWithLetters(d, kFirstEntryCombo, "AB");
    EXPECT_EQ(2, d.GetCount(kFirstEntryCombo));
    EXPECT_EQ("A", d.GetString(kFirstEntryCombo, 0));
    FillListWithLetters(d, kFirstEntryCombo, "");
    EXPECT_EQ(0, d.GetCount(kFirstEntryCombo));
}

TEST(ToolDialogs, TheKindTableStopsAtTheFirstNegativeValueAndIgnoresLargeOnes) {
    EntryKindSet set;
    set.Fill(kCurves);
    EXPECT_TRUE(set.Accepts(201));
    EXPECT_TRUE(set.Accepts(409));
    EXPECT_FALSE(set.Accepts(204)) << "after the end of the list";
    EXPECT_FALSE(set.Accepts(1000));
    EXPECT_FALSE(set.Accepts(410));
    EXPECT_FALSE(set.Accepts(-1));
}

TEST(ToolDialogs, TheListShowsAcceptedUserItemsByNameOrDescription) {
    Window t;
    t.Add(201, "x^2", 3, "par\xE1" "bola");
    // Of these seven items only 0 and 2 are listed by default. 204 is not an accepted kind, the
    // derived and polynomial items wait for the list flags, ToolState -1 hides item 5, and
    // Derivation 190 is never listed. Item 0 appears by its name and item 2 by its description.
    t.Add(204, "x^2+y^2-1", 4);                    // not accepted
    t.Add(202, "1+cos(t)", 5);
    const int derived = t.Add(201, "2x", 6);       // a derivative
    t.w.Item(derived).Derivation = 68;
    const int polynomial = t.Add(213, "", 7);
    const int own = t.Add(201, "x", 8);            // kept by the window for its own use
    t.w.Item(own).ToolState = -1;
    const int frenet = t.Add(203, "t", 9);
    t.w.Item(frenet).Derivation = 190;
    TOneDlg d(&t.w);
    ASSERT_TRUE(d.CreateModeless());
    ASSERT_EQ(1, d.LastPosition());
    EXPECT_EQ("par\xE1" "bola", d.GetString(kFirstEntryCombo, 0));
    EXPECT_EQ(t.w.DescribeItem(2, kEntryTextLimit), d.GetString(kFirstEntryCombo, 1));
    EXPECT_EQ(0, d.ItemIndex());
    EXPECT_EQ(201, d.ItemType());
    EXPECT_EQ(std::vector<int>{0}, d.selected);
    EXPECT_EQ(3, t.w.elementColours.index[kCurrentColourElement]) << "the selected item's colour is current";

    d.listDerived = true;
    d.listPolynomials = true;
    d.RefreshEntries();
    // With both flags set, items 0, 2, 3 and 4 take positions 0 to 3.
    EXPECT_EQ(3, d.LastPosition()) << "the derivative and the polynomial; never the indicatrix";
    EXPECT_EQ(-1, d.FirstListPosition(frenet));
    EXPECT_EQ(3, d.FirstListPosition(polynomial));
    d.Destroy();
}

TEST(ToolDialogs, ARefreshKeepsTheSelectedItemWhereverItMoved) {
    Window t;
    // Colours run 2 to 6, so picking position 3 selects item 3 with colour 5.
    for (int k = 0; k < 5; ++k) t.Add(201, "x+" + std::to_string(k), 2 + k);
    TOneDlg d(&t.w);
    ASSERT_TRUE(d.CreateModeless());
    Pick(d, kFirstEntryCombo, 3);
    ASSERT_EQ(3, d.ItemIndex());
    EXPECT_EQ(5, t.w.elementColours.index[kCurrentColourElement]);

    t.Erase(1);  // an item before it goes
    d.RefreshEntries();
    EXPECT_EQ(2, d.ListPosition());
    EXPECT_EQ(2, d.ItemIndex());
    EXPECT_EQ("x+3", t.w.Item(d.ItemIndex()).Texts[1]);

    // A 202 is an accepted kind, so it takes list position 0 and pushes the selected item to index
    // and position 3.
    t.Insert(0, 202, "1");  // one comes before it
    d.RefreshEntries();
    EXPECT_EQ(3, d.ItemIndex());
    EXPECT_EQ("x+3", t.w.Item(d.ItemIndex()).Texts[1]);
    d.Destroy();
}

TEST(ToolDialogs, WhenTheSelectedItemIsGoneTheListsFallBackToAPosition) {
    Window t;
    for (int k = 0; k < 5; ++k) t.Add(201, "x+" + std::to_string(k), 2);
    TTwoDlg d(&t.w);
    ASSERT_TRUE(d.CreateModeless());
    // With five items, the second list opens at position 4 and reports it.
    EXPECT_EQ(4, d.SecondPosition()) << "the second list starts at its newest item";
    EXPECT_EQ(std::vector<int>{4}, d.second);
    Pick(d, kFirstEntryCombo, 3);

    t.Erase(3);  // the selected item of list 295
    d.RefreshEntries();
    EXPECT_EQ(3, d.ListPosition()) << "the same position, now the item that followed";
    EXPECT_EQ("x+4", t.w.Item(d.ItemIndex()).Texts[1]);

    // Four items remain and index 3 is now the last. The first list falls back to position 0, the
    // second to its last entry, position 2, which is "x+2".
    t.Erase(3);  // it again, now the last entry of both lists
    d.RefreshEntries();
    EXPECT_EQ(0, d.ListPosition());
    EXPECT_EQ(2, d.SecondPosition()) << "the second list falls back to its last entry";
    EXPECT_EQ("x+2", t.w.Item(d.SecondItemIndex()).Texts[1]);
    d.Destroy();
}

TEST(ToolDialogs, TheSecondListLeavesTheCurrentColourAlone) {
    Window t;
    t.Add(201, "x", 3);
    t.Add(202, "t", 9);
    TTwoDlg d(&t.w);
    ASSERT_TRUE(d.CreateModeless());
    EXPECT_EQ(3, t.w.elementColours.index[kCurrentColourElement]);
    // Picks in the second list change only its own selection; the current colour follows the first
    // list alone.
    Pick(d, kSecondEntryCombo, 0);
    EXPECT_EQ(0, d.SecondItemIndex());
    Pick(d, kSecondEntryCombo, 1);
    EXPECT_EQ(3, t.w.elementColours.index[kCurrentColourElement]);
    Pick(d, kFirstEntryCombo, 1);
    EXPECT_EQ(9, t.w.elementColours.index[kCurrentColourElement]);
    d.Destroy();
}

TEST(ToolDialogs, ADialogOpenedOnAnEmptyListSelectsNothingByItself) {
    Window t;
    t.Add(204, "x^2+y^2-1", 2);
    TOneDlg d(&t.w);
    ASSERT_TRUE(d.CreateModeless());
    // Only a 204 exists, so the list is empty, nothing is selected and EntrySelected is not
    // called.
    EXPECT_EQ(-1, d.LastPosition());
    EXPECT_EQ(-1, d.ItemIndex()) << "no item before the first selection";
    EXPECT_TRUE(d.selected.empty());
    t.Add(201, "x", 3);
    d.RefreshEntries();
    EXPECT_EQ(0, d.LastPosition());
    // After the refresh the accepted item is listed but stays unselected until it is picked.
    EXPECT_EQ(-1, d.ItemIndex());
    EXPECT_TRUE(d.selected.empty());
    Pick(d, kFirstEntryCombo, 0);
    EXPECT_EQ(1, d.ItemIndex());
    d.Destroy();
}

TEST(ToolDialogs, CancelHidesTheDialogAndDropsTheToolsMarks) {
    Window t;
    t.Add(201, "x", 3);
    TOneDlg d(&t.w);
    ASSERT_TRUE(d.CreateModeless());
    d.Show(TShowCmd::Show);
    // Set before Cancel so the test can see Cancel clearing it.
    t.w.layerValid[0] = true;
    d.PressButton(IDCANCEL);
    EXPECT_TRUE(d.IsCreated()) << "kept for the next use";
    EXPECT_FALSE(d.IsVisible());
    EXPECT_TRUE(d.IsClosedFlag());
    EXPECT_FALSE(t.w.layerValid[0]) << "the display copy is rebuilt without the marks";
    d.Destroy();
}

}  // namespace
}  // namespace marlith
