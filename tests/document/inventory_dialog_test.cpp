// The inventory dialog: the lines of its list, the captions and enablers of its buttons, what
// each button asks of the window, grouping, naming, and the absolute-value mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/inventory_dialog.h"
#include "platform/dialog_driver.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/dialogs_support.h"
#include "tests/document/inventory_selection.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TDialogPlotWin;

using Calls = std::vector<std::string>;

// Fixture for the dialog tests. It holds a shown plot window that records the operations the
// dialog asks of it in `calls`, plus the dialog and a scripted dialog driver. The optional `kind`
// callback runs before any item is added or the dialog opened, so window-kind flags such as log
// axes or domain window are already set when the dialog first reads the window.
struct InventoryWindow {
    explicit InventoryWindow(int dimension = 2, void (*kind)(TDialogPlotWin&) = nullptr)
        : shown("ejemplo.kx2", dimension) {
        if (kind) kind(w);
    }
    // Opens the dialog (after the items are in).
    TFnListDlg& Open() {
        // Open must follow the items, because the list is filled from the window's items when the
        // dialog is created, as the row checks of the first test show.
        dialog = new TFnListDlg(w, w);  // a child window: it goes with the window
        dialog->CreateModeless();
        w.inventory = dialog;
        return *dialog;
    }
    // The user's selection of these rows (and no others).
    void Select(std::vector<int> rows) {
        // Replaces the whole selection with exactly these rows. An empty vector deselects
        // everything, which is how the tests trigger the dialog's reaction to deselection.
        test::SelectRows(*dialog, rows);
    }
    // Rows are list positions, not item indices: items the window's dimension does not list are
    // skipped, and RowMap gives the item behind each row.
    std::string Line(int row) { return dialog->GetString(kInventoryList, row); }
    std::string Caption(int id) { return dialog->GetItemText(id); }
    bool Enabled(int id) { return dialog->IsItemEnabled(id); }
    void Press(int id) { dialog->PressButton(id); }

    ShownWindow<TDialogPlotWin> shown;
    TDialogPlotWin& w = shown.w;
    TFnListDlg* dialog = nullptr;
    // Each test queues Expect entries on this driver before the Press that raises the dialog or
    // message they answer.
    TDialogDriver driver;
};

TEST(InventoryDialog, LinesShowGroupHiddenMarkNameAndDescription) {
    InventoryWindow e;
    const int a = e.w.Add(201, {"", "x^2"});
    const int b = e.w.Add(201, {"", "sin(x)"});
    // A 3D item in a 2D window, so the list holds two rows and RowMap is {a, b} although three
    // items exist.
    e.w.Add(309, {"1", "2", "3"});  // not listed in a 2D window
    e.w.Items().ItemGroup[std::size_t(a)] = 1;
    e.w.Item(a).Shown = 0;
    e.w.Items().SetItemName(a, "parabola");
    e.w.Items().SetItemName(b, "seno");
    TFnListDlg& d = e.Open();
    ASSERT_EQ(2, d.GetCount(kInventoryList));
    // The line is built as group mark "$", then "[oculto]" for a hidden item, then "name: ", then
    // the item's description.
    EXPECT_EQ("$ [oculto] parabola: " + e.w.DescribeItem(a), e.Line(0));
    EXPECT_EQ("seno: " + e.w.DescribeItem(b), e.Line(1));
    EXPECT_EQ((std::vector<int>{a, b}), d.RowMap());
    // A plain item is its description alone.
    e.w.Items().SetItemName(b, "");
    // Refilling with an item index also selects that item, as the SelectedItems check that follows
    // shows.
    d.FillList(b);
    EXPECT_EQ(e.w.DescribeItem(b), e.Line(1));
    EXPECT_EQ(std::vector<int>{b}, d.SelectedItems());
    EXPECT_EQ("inventario [ejemplo]", d.GetCaption());
    // The list takes the window's inventory font.
    e.w.fonts.fonts[7].SetFace("Courier New");
    d.FillList(0);
    EXPECT_EQ(e.w.SlotFont(7).FamilyName(), d.ItemFontFamily(kInventoryList));
    // The expected family is the one the font slot resolves to, not the face name set above, so
    // both checks must agree on what slot 7 actually yields.
    EXPECT_EQ("Liberation Mono", d.ItemFontFamily(kInventoryList));
}

TEST(InventoryDialog, FamilyGroupsSeveralItemsAndALoneMemberLeavesTheGroup) {
    InventoryWindow e;
    for (const char* f : {"x", "x^2", "x^3"}) e.w.Add(201, {"", f});
    TFnListDlg& d = e.Open();
    e.Select({0, 1, 2});
    ASSERT_TRUE(e.Enabled(kInventoryFamily));
    e.Press(kInventoryFamily);
    // Only the first three group entries are compared; the group vector may be longer than the
    // item count.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 1, 1}),
              std::vector<std::uint8_t>(e.w.Items().ItemGroup.begin(), e.w.Items().ItemGroup.begin() + 3));
    EXPECT_EQ('$', e.Line(2)[0]);
    EXPECT_TRUE(d.SelectedItems().empty());
    EXPECT_TRUE(e.w.IsModified());
    // Two of the three leave: the one left is no group, and leaves too.
    e.Select({0, 1});
    e.Press(kInventoryFamily);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, e.w.Items().ItemGroup[std::size_t(i)]) << i;
    EXPECT_NE('$', e.Line(2)[0]);
    // Grouping and ungrouping change only the item table and never call a window operation.
    EXPECT_TRUE(e.w.calls.empty());
}

TEST(InventoryDialog, OneSelectedItemGetsTheFamilyDialog) {
    InventoryWindow e;
    e.w.Add(201, {"", "a*x"});
    e.Open();
    // The family dialog is answered with letter a running from 0 to 2 in 4 steps and confirmed
    // with kDefine, not IDOK.
    e.driver.Expect("FAM").SetText(kFamilyLetter, "a").SetText(kFamilyFrom, "0").SetText(kFamilyTo, "2").SetText(
        kFamilySteps, "4").Press(kDefine);
    e.Select({0});
    e.Press(kInventoryFamily);
    EXPECT_EQ(Calls{"OpenFamilyDialog 0"}, e.w.calls);
    EXPECT_EQ(1, e.w.Item(0).IsFamily);
    // Busy is false again once the family dialog has closed.
    EXPECT_FALSE(e.dialog->Busy());
    // A family's web diagram cannot be asked for.
    e.Select({0});
    EXPECT_FALSE(e.Enabled(kInventoryBox));
}

TEST(InventoryDialog, TheAbsoluteValueModeFollowsTheDeselectedExplicitCurve) {
    InventoryWindow e;
    e.w.Add(201, {"", "x^2-1"});
    e.w.Add(202, {"", "", "1+cos(t)"});
    e.Open();
    EXPECT_EQ("red", e.Caption(kInventoryBox));
    e.Select({0});
    EXPECT_TRUE(e.Enabled(kInventoryBox));
    // The web dialog is cancelled, yet the window operation is still recorded, so the check covers
    // the request and not its outcome.
    e.driver.Expect("WEB").Press(IDCANCEL);
    e.Press(kInventoryBox);
    EXPECT_EQ(Calls{"OpenWebDialog 0"}, e.w.calls);
    // Selecting the curve and then nothing switches the button to |f(x)|, and back.
    e.Select({});
    EXPECT_TRUE(e.dialog->AbsoluteValueMode());
    EXPECT_EQ("| f(x) |", e.Caption(kInventoryBox));
    e.Select({0});
    e.w.calls.clear();
    e.Press(kInventoryBox);
    EXPECT_EQ(Calls{"AddAbsoluteValue 0"}, e.w.calls);
    e.Select({});
    EXPECT_EQ("red", e.Caption(kInventoryBox));
    // Deselecting anything else leaves the mode alone.
    e.Select({1});
    EXPECT_FALSE(e.Enabled(kInventoryBox));
    e.Select({});
    EXPECT_FALSE(e.dialog->AbsoluteValueMode());
}

TEST(InventoryDialog, LogAxesWindowsStartInTheAbsoluteValueMode) {
    // The flag is set through the fixture's callback, before the dialog exists, because the mode
    // is chosen when the dialog opens.
    InventoryWindow e(2, [](TDialogPlotWin& w) { w.windowKind.IsLogAxesWindow = true; });
    e.w.Add(201, {"", "x^2"});
    e.Open();
    EXPECT_EQ("| f(x) |", e.Caption(kInventoryBox));
    e.Select({0});
    e.Select({});
    EXPECT_TRUE(e.dialog->AbsoluteValueMode());  // no toggling in these windows
}

TEST(InventoryDialog, NameWithNothingSelectedTogglesTheExtensionInTitles) {
    InventoryWindow e;
    e.w.Add(201, {"", "x"});
    e.w.Add(201, {"", "x^2"});
    e.Open();
    e.Select({});
    ASSERT_TRUE(e.Enabled(kInventoryName));
    const bool before = e.w.titleWithoutExtension;
    e.Press(kInventoryName);
    EXPECT_NE(before, e.w.titleWithoutExtension);
    // With nothing selected the name button shows no input at all.
    EXPECT_TRUE(e.driver.Shown().empty());
}

TEST(InventoryDialog, NameOfOneItemGoesThroughTheOneValueInput) {
    InventoryWindow e;
    e.w.Add(201, {"", "x"});
    e.w.Add(201, {"", "x^2"});
    e.Open();
    e.Select({1});
    // Twenty-eight characters are typed; the stored name keeps the first twenty, matching the
    // "longitud max: 20" hint checked below.
    e.driver.Expect("ONEINPUT").SetText(211, "una parabola de nombre largo").Press(IDOK);
    e.Press(kInventoryName);
    const TShownDialog* input = e.driver.LastShown("ONEINPUT");
    ASSERT_NE(nullptr, input);
    EXPECT_EQ("nombre del ejemplo", input->caption);
    EXPECT_EQ("longitud max: 20", input->texts.at(231));
    EXPECT_EQ("una parabola de nomb", e.w.Items().ItemNames[1]);
    EXPECT_EQ(Calls{"RecalcDerived 1"}, e.w.calls);
    EXPECT_EQ("una parabola de nomb: " + e.w.DescribeItem(1), e.Line(1));
    EXPECT_EQ(std::vector<int>{1}, e.dialog->SelectedItems());
    EXPECT_TRUE(e.w.IsModified());
    // The same name again changes nothing.
    e.w.SetModified(false);
    // OK is pressed without typing, so the test relies on the input holding the current name; an
    // unchanged name must leave the document unmodified.
    e.driver.Expect("ONEINPUT").Press(IDOK);
    e.Press(kInventoryName);
    EXPECT_FALSE(e.w.IsModified());
}

TEST(InventoryDialog, TheOnlyRowStaysSelectedForTheButtons) {
    InventoryWindow e;
    e.w.Add(202, {"", "", "2"});
    e.Open();
    // With a single row, deselecting still leaves it selected, so the buttons keep a target.
    e.Select({});
    EXPECT_EQ(std::vector<int>{0}, e.dialog->SelectedItems());
    EXPECT_TRUE(e.Enabled(kInventoryEdit));
    e.Press(kInventoryEdit);
    EXPECT_EQ(Calls{"EditItem 0"}, e.w.calls);
}

TEST(InventoryDialog, DeletingAParentTakesItsDerivedItems) {
    InventoryWindow e;
    e.w.Add(201, {"", "x^3"});
    const int derived = e.w.Add(201, {"", "3x^2"});
    // Item 1 is marked as derived from item 0, so deleting item 0 must take item 1 along.
    e.w.Item(derived).Derivation = 1;
    e.w.Item(derived).Parent = 0;
    e.w.Add(201, {"", "cos(x)"});
    e.Open();
    e.Select({0});
    ASSERT_TRUE(e.Enabled(kInventoryDelete));
    e.Press(kInventoryDelete);
    EXPECT_EQ((Calls{"DeleteItems 1", "ItemsDeleted"}), e.w.calls);
    EXPECT_EQ(0, e.w.LastIndex());
    ASSERT_EQ(1, e.dialog->GetCount(kInventoryList));
    EXPECT_EQ(e.w.DescribeItem(0), e.Line(0));
    // After the two deletions the third item, cos(x), has moved down to index 0.
    EXPECT_EQ("cos(x)", e.w.Item(0).Texts[1]);
}

TEST(InventoryDialog, TwoSelectedItemsSwapOrShowTheRefusal) {
    InventoryWindow e;
    e.w.Add(201, {"", "x"});
    e.w.Add(201, {"", "x^2"});
    e.Open();
    e.Select({0, 1});
    EXPECT_EQ("intercambio", e.Caption(kInventoryDerive));
    ASSERT_TRUE(e.Enabled(kInventoryDerive));
    e.w.swapAllowed = false;
    // Both presses reach the window's SwapItems; the refusal is the window's answer, so the call
    // list ends with the call twice while only the second press modifies the document.
    e.Press(kInventoryDerive);
    EXPECT_EQ("cannot swap these", test::LastMessage(e.driver));
    EXPECT_FALSE(e.w.IsModified());
    e.w.swapAllowed = true;
    e.Press(kInventoryDerive);
    EXPECT_EQ((Calls{"SwapItems 1", "SwapItems 1"}), e.w.calls);
    EXPECT_TRUE(e.w.IsModified());
}

TEST(InventoryDialog, TheKindDependentButtonsNameWhatTheyDo) {
    struct Case {
        const char* name;
        int dimension;
        int type;
        const char* derive;   // caption of 797, empty when disabled
        const char* box;      // caption of 798, empty when disabled
        const char* table;    // caption of 757, empty when disabled
        const char* deriveCall;
        const char* tableCall;
    } cases[] = {
        {"explicit", 2, 201, "derivar", "red", "tabla", "AddDerivative 0", "ShowTable 0"},
        {"implicit", 2, 204, "derivar", "", "", "AddGradientSystem 0", ""},
        {"segment", 2, 205, "", "", "", "", ""},
        {"space curve", 3, 304, "Frenet", "caja", "tabla", "AddFrenetIndicatrices 0", "ShowTable 0"},
        {"explicit surface", 3, 301, "niveles", "caja", "tabla", "OpenLevelDialog 0", "ShowTable 0"},
        {"implicit surface", 3, 305, "niveles", "caja", "derivar", "OpenLevelDialog 0", "AddGradientSystem 0"},
        {"plane", 3, 315, "niveles", "caja", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryWindow e(c.dimension);
        // One set of texts serves every kind in the table.
        e.w.Add(c.type, {"1", "x", "1", "1", "x^2+y^2=4"});
        e.Open();
        e.Select({0});
        // When no derive caption is given, the caption compares with itself and only the enabled
        // state is checked.
        EXPECT_EQ(c.derive[0] ? c.derive : e.Caption(kInventoryDerive), e.Caption(kInventoryDerive));
        // The derive button counts as enabled only when both a caption and a call are listed; the
        // plane has the "niveles" caption but stays disabled.
        EXPECT_EQ(c.derive[0] != 0 && c.deriveCall[0] != 0, e.Enabled(kInventoryDerive));
        EXPECT_EQ(c.box[0] != 0, e.Enabled(kInventoryBox));
        if (c.box[0]) {
            EXPECT_EQ(c.box, e.Caption(kInventoryBox));
        }
        EXPECT_EQ(c.table[0] != 0, e.Enabled(kInventoryTable));
        if (c.table[0]) {
            EXPECT_EQ(c.table, e.Caption(kInventoryTable));
        }
        if (c.deriveCall[0]) {
            e.Press(kInventoryDerive);
            EXPECT_EQ(Calls{c.deriveCall}, e.w.calls);
        }
        // Cleared between the two presses so each expectation sees only its own call.
        e.w.calls.clear();
        if (c.tableCall[0]) {
            e.Press(kInventoryTable);
            EXPECT_EQ(Calls{c.tableCall}, e.w.calls);
        }
    }
}

TEST(InventoryDialog, ADerivativeOfADerivativeOrAnIntegralIsNotOffered) {
    InventoryWindow e;
    e.w.Add(201, {"", "x^2"});
    e.Open();
    // Item 0's second tree is replaced after the dialog opens. The selection then reads this tree,
    // and with it the derive button is disabled.
    ExprTree tree(ExprUnary(170, ExprLeaf(12)));
    e.w.Item(0).Trees[1] = std::move(tree);
    e.Select({0});
    EXPECT_FALSE(e.Enabled(kInventoryDerive));
}

TEST(InventoryDialog, MappingWindowsPassTheSelectionOn) {
    InventoryWindow e(2, [](TDialogPlotWin& w) { w.windowKind.IsDomainWindow = true; });
    e.w.Add(201, {"", "x"});
    e.w.Add(401, {"z^2"});
    e.Open();
    EXPECT_EQ("activo", e.Caption(kInventoryBox));
    e.Select({});
    // A domain window's box button passes the selection on, so with nothing selected there is
    // nothing to pass.
    EXPECT_FALSE(e.Enabled(kInventoryBox));  // nothing to pass on
    e.Select({1});
    e.Press(kInventoryBox);
    e.Select({0});
    e.Press(kInventoryBox);
    e.Select({0, 1});
    EXPECT_FALSE(e.Enabled(kInventoryBox));  // one of them is a mapping item
    // The two presses are recorded in order: row 1 first, then row 0.
    EXPECT_EQ((Calls{"SelectMapItems 1", "SelectMapItems 100"}), e.w.calls);
}

TEST(InventoryDialog, DuplicatesNeedRoomAndAreNoPolynomials) {
    InventoryWindow e;
    e.w.Add(213);
    e.w.Add(201, {"", "x"});
    e.Open();
    e.Select({0});
    e.Press(kInventoryDuplicate);
    // Item 0 (kind 213) is refused with a message and records no call.
    EXPECT_EQ("no puedo copiar", test::LastMessage(e.driver));
    e.Select({1});
    e.Press(kInventoryDuplicate);
    // With freezeOnCopy the same button asks for DuplicateWithParams instead of DuplicateEntry.
    e.w.freezeOnCopy = true;
    e.Press(kInventoryDuplicate);
    EXPECT_EQ((Calls{"DuplicateEntry 1", "DuplicateWithParams 1"}), e.w.calls);
    // Filling the table to MaxIndex makes the room check fail before any window operation is asked
    // for.
    e.w.Items().LastIndex = e.w.MaxIndex();
    e.w.calls.clear();
    e.Press(kInventoryDuplicate);
    EXPECT_EQ("no hay espacio", test::LastMessage(e.driver));
    EXPECT_TRUE(e.w.calls.empty());
    // Put back so the window holds only its two real items when it is destroyed.
    e.w.Items().LastIndex = 1;
}

TEST(InventoryDialog, NothingStartsWhileDefinitionPointsAreDragged) {
    InventoryWindow e;
    e.w.Add(201, {"", "x"});
    e.Open();
    e.Select({0});
    e.w.mouseMode = kMouseModeDefinitionPoints;
    // Each of the four presses is refused with the same message, and none reaches the window or
    // removes the item.
    for (int id : {kInventoryEdit, kInventoryDelete, kInventoryGraph, kInventoryDerive}) e.Press(id);
    EXPECT_TRUE(e.w.calls.empty());
    EXPECT_EQ("se est\xE1 editando", test::LastMessage(e.driver));
    EXPECT_EQ(0, e.w.LastIndex());
    // Copying the description still works.
    e.Press(kInventoryCopy);
    e.w.mouseMode = 0;
}

TEST(InventoryDialog, GraphAndEquationToggleWhatIsShown) {
    InventoryWindow e;
    e.w.Add(201, {"", "x"});
    e.w.AddItemLabel();
    e.w.Add(219);  // an n-body system has no equation label
    e.Open();
    e.Select({0});
    e.Press(kInventoryGraph);
    EXPECT_EQ(0, e.w.Item(0).Shown);
    EXPECT_EQ(Calls{"RepaintPlot"}, e.w.calls);
    // Hiding an unnamed, ungrouped item makes its line start with "[oculto]: ".
    EXPECT_EQ(0u, e.Line(0).find("[oculto]: "));
    e.Select({0});
    const std::uint8_t before = e.w.equationLabels.at(0).inUse;
    e.Press(kInventoryEquation);
    EXPECT_NE(before, e.w.equationLabels.at(0).inUse);
    e.Select({1});
    EXPECT_TRUE(e.Enabled(kInventoryGraph));
    // The n-body item can be hidden but has no equation label, and delete and name are disabled
    // for it too.
    EXPECT_FALSE(e.Enabled(kInventoryEquation));
    EXPECT_FALSE(e.Enabled(kInventoryDelete));
    EXPECT_FALSE(e.Enabled(kInventoryName));
}

TEST(InventoryDialog, CloseHidesItAndMarksTheDocumentModified) {
    InventoryWindow e;
    e.w.Add(201, {"", "x"});
    TFnListDlg& d = e.Open();
    d.Show(TShowCmd::Show);
    e.w.SetModified(false);
    d.PressButton(IDCANCEL);
    // Cancel hides the dialog and sets its closed flag instead of destroying it, and closing marks
    // the document modified.
    EXPECT_FALSE(d.IsVisible());
    EXPECT_TRUE(d.IsClosedFlag());
    EXPECT_TRUE(e.w.IsModified());
}

// ---- on a plot window of layer 11, over the window's own operations ----

struct WiredInventory : ::testing::Test {
    // Two explicit curves: "x^2-1" at index 0 and "sin(x)" at index 1.
    WiredInventory() {
        w.Add(201, "x^2-1");
        w.Add(201, "sin(x)");
    }
    // Command 504.
    TFnListDlg& Open() {
        EXPECT_TRUE(w.ProcessCommand(kCmShowInventory));
        // The command creates the dialog itself; the tests reach it through the window's
        // tool-window slot.
        auto* d = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
        EXPECT_NE(nullptr, d);
        return *d;
    }
    void Select(TFnListDlg& d, std::vector<int> rows) {
        test::SelectRows(d, rows);
    }

    // Declared before the window, so the driver is destroyed after it and still answers any dialog
    // shown while the window is torn down.
    TDialogDriver driver;
    test::ShownWindow<test::TWiredPlotWin> shown;
    test::TWiredPlotWin& w = shown.w;
};

TEST_F(WiredInventory, Command504ShowsTheListAndItsButtonsChangeTheWindowsItems) {
    TFnListDlg& d = Open();
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("inventario [ejemplo]", d.GetCaption());
    ASSERT_EQ(2, d.GetCount(kInventoryList));
    // The explicit curve deselected: "| f(x) |" makes the absolute value, listed at once.
    Select(d, {0});
    Select(d, {});
    ASSERT_EQ("| f(x) |", d.GetItemText(kInventoryBox));
    Select(d, {0});
    d.PressButton(kInventoryBox);
    // Through the real operation the absolute value is appended as item 2, with item 0 as its
    // parent, and the list grows at once.
    ASSERT_EQ(2, w.LastIndex());
    EXPECT_EQ(kAbsoluteValueDerivation, w.Item(2).Derivation);
    EXPECT_EQ(0, w.Item(2).Parent);
    EXPECT_EQ(3, d.GetCount(kInventoryList));
    // Deleting the parent takes the absolute value along.
    Select(d, {0});
    d.PressButton(kInventoryDelete);
    // Item 2 derives from item 0, so deleting item 0 leaves only sin(x), now at index 0.
    EXPECT_EQ(0, w.LastIndex());
    EXPECT_EQ("sin(x)", w.Item(0).Texts[1]);
    EXPECT_EQ(1, d.GetCount(kInventoryList));
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(WiredInventory, NoButtonChangesItemsWhileAnEntryDialogIsOpenElsewhere) {
    TFnListDlg& d = Open();
    // An entry command of the window opened an item's dialog: the inventory's buttons wait.
    w.SetItemEditing(false);
    EXPECT_TRUE(d.Busy());
    Select(d, {0});
    driver.Expect("OKMBOX").Press(IDOK);
    d.PressButton(kInventoryDelete);
    EXPECT_EQ("se est\xE1 editando", test::LastMessage(driver));
    EXPECT_EQ(1, w.LastIndex());
    w.SetItemEditing(true);
    d.PressButton(kInventoryDelete);
    EXPECT_EQ(0, w.LastIndex());
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(WiredInventory, APolynomialEditedFromTheListStaysMarkedUntilItsMouseEditorEnds) {
    // The flag turns the curve into a polynomial through points; CompileItem makes the window see
    // it before the list opens.
    w.Item(0).Opt59 = 1;  // the first curve is a polynomial through points
    w.CompileItem(0);
    TFnListDlg& d = Open();
    Select(d, {0});
    d.PressButton(kInventoryEdit);  // no entry dialog: the mouse editor takes over
    EXPECT_TRUE(d.Busy());
    driver.Expect("OKMBOX").Press(IDOK);
    // While the mouse editor runs, the window refuses new work and shows the message queued just
    // above.
    EXPECT_FALSE(w.CheckNotEditing());
    w.SetItemEditing(true);  // the editor ends
    EXPECT_FALSE(d.Busy());
    // Any other item's entry dialog clears the mark when it closes.
    driver.Expect("EQUA201").Press(IDCANCEL);
    Select(d, {1});
    d.PressButton(kInventoryEdit);
    EXPECT_FALSE(d.Busy());
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(WiredInventory, WhileTheFamilyDialogRunsTheWindowRefusesNewItems) {
    TFnListDlg& d = Open();
    bool refusedInside = false;
    driver.Expect("FAM")
        .Do([&](TDialog&) {
            driver.Expect("OKMBOX").Press(IDOK);
            refusedInside = !w.CheckNotEditing();
        })
        .Press(IDCANCEL);
    Select(d, {1});
    d.PressButton(kInventoryFamily);
    EXPECT_TRUE(refusedInside);
    EXPECT_FALSE(d.Busy());
    EXPECT_TRUE(w.CheckNotEditing());
}

TEST_F(WiredInventory, ACopyFreezesTheLetterOfTheAllLettersDialogWhenTheItemUsesIt) {
    const int a = w.Add(201, "a*x");
    TFnListDlg& d = Open();
    w.windowOptions.EvaluateParameters = true;
    // Must precede the copy: the frozen letter comes from the all-letters dialog this call opens.
    w.OpenParamDialog(kAllLettersDialog);  // starts at A
    Select(d, {a});
    d.PressButton(kInventoryDuplicate);
    ASSERT_EQ(a + 1, w.LastIndex());
    // The copy is appended right after item a and marked as derived from it.
    EXPECT_EQ(180, w.Item(a + 1).Derivation);
    EXPECT_EQ(a, w.Item(a + 1).Parent);
    // An item without the letter goes through its entry dialog instead (cancelled: no copy).
    driver.Expect("EQUA201").Press(IDCANCEL);
    Select(d, {1});
    // Item 1 (sin(x)) does not use the letter, so its entry dialog opens; cancelling it creates no
    // copy.
    d.PressButton(kInventoryDuplicate);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ(a + 1, w.LastIndex());
}

// A mapping window of layer 11 that notes what its mapping selection is told.
class TMappingWiredWin : public test::TWiredPlotWin {
public:
    TMappingWiredWin() { windowKind.IsDomainWindow = true; }
    // Records every selection it is told. A count of 0 with items makes the first item the active
    // mapping item.
    void SelectMapItems(int count, const std::vector<int>& items) override {
        selections.push_back({count, items});
        if (count == 0 && !items.empty()) doc.activeMapItem = std::int16_t(items[0]);
    }
    std::vector<std::pair<int, std::vector<int>>> selections;
};

TEST(WiredMappingInventory, DeletingTheActiveMappingItemClearsItAndOthersFollowIt) {
    const struct {
        const char* what;
        int active, deleted;
        int activeAfter;
        bool cleared;  // the mapping selection is told there is none
    } cases[] = {
        {"the active item itself", 1, 1, -1, true},
        {"a parent of the active item", 1, 0, -1, true},
        {"an item before it", 2, 0, 0, false},  // item 1 derives from 0 and goes too
        {"an item after it", 0, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh driver and window for each case, so no selection or active item carries over.
        TDialogDriver driver;
        test::ShownWindow<TMappingWiredWin> shown;
        TMappingWiredWin& w = shown.w;
        w.Add(201, "x^2");
        w.Add(201, "2x");
        // Item 1 derives from item 0, so deleting item 0 removes both and moves item 2 down to
        // index 0.
        w.Item(1).Derivation = kAbsoluteValueDerivation;
        w.Item(1).Parent = 0;
        w.Add(201, "x");
        w.doc.activeMapItem = std::int16_t(c.active);
        ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
        auto* d = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
        ASSERT_NE(nullptr, d);
        test::SelectRows(*d, {c.deleted});
        d->PressButton(kInventoryDelete);
        EXPECT_EQ(c.activeAfter, w.doc.activeMapItem);
        // Only the cases that lose the active item tell the mapping selection there is none, with
        // -1 as its count; the others leave the selection list empty.
        EXPECT_EQ(c.cleared ? 1u : 0u, w.selections.size());
        if (c.cleared && !w.selections.empty()) {
            EXPECT_EQ(-1, w.selections[0].first);
        }
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

}  // namespace
}  // namespace marlith
