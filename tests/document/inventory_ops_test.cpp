// Item operations of a plot window: editing through the entry dialog, duplicating, copies of a
// template, points from the clipboard and from an index range, and the segment end points.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/core/derived_items.h"
#include "document/derived_ops.h"
#include "document/inventory_ops.h"
#include "document/point_items.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "shell/font_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/layer11_window.h"
#include "tests/document/scene_plot_window.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TScenePlotWin;

// Pairs a shown scene plot window with item hooks that record, in `drawn`, each item index the
// operations ask to draw on its own. A whole-scene redraw leaves `drawn` empty and instead
// invalidates layer 1, so the tests read which of the two happened from these two signs.
struct OpsWindow {
    ShownWindow<TScenePlotWin> t;
    // Bound to the window inside `t`, which is declared first and so is built before this
    // reference is taken.
    TScenePlotWin& w = t.w;
    std::vector<int> drawn;
    ItemHooks hooks;
    OpsWindow() {
        // The hook captures `this`, so an OpsWindow must stay where it was built; a copy would
        // still record into the original's `drawn`.
        hooks.drawNewItem = [this](int n) { drawn.push_back(n); };
        hooks.pointSize = 4;
    }
    int Labels() const { return int(w.equationLabels.size()); }
};

// Gathers, in the order the driver recorded them, the text of control 231 of every "OKMBOX" shown.
// Tests compare this list with the message strings they expect.
std::vector<std::string> Messages(const TDialogDriver& d) {
    std::vector<std::string> out;
    for (const TShownDialog& s : d.Shown())
        if (s.name == "OKMBOX") out.push_back(s.texts.at(231));
    return out;
}

TEST(InventoryOps, EditingAFormulaRedrawsTheSceneAndRebuildsDependants) {
    OpsWindow o;
    o.w.AddExplicit("x-2", 3);
    DerivedBuilder b = WindowDerivedBuilder(o.w);
    // Item 1 is |f| of item 0, so editing item 0 must also rebuild it.
    ASSERT_EQ(1, b.AddAbsoluteValue(0));
    o.w.AddItemLabel();
    // Drawing the scene first makes layer 1 valid, so its invalidation after the edit is something
    // the test can observe.
    o.w.UpdateWindow();
    ProcessPendingEvents();
    TDialogDriver d;
    // The script is queued before EditItem opens the dialog: it types "x-3" into control 212 and
    // presses OK.
    d.Expect("EQUA201").SetText(212, "x-3").Press(IDOK);
    EXPECT_TRUE(EditItem(o.w, 0, false, o.hooks));
    // A formula change redraws the whole scene, so no item is drawn alone through the hook.
    EXPECT_TRUE(o.drawn.empty());
    EXPECT_FALSE(o.w.LayerValid(1));
    EXPECT_TRUE(o.w.IsModified());
    // |f| follows: |0 - 3| = 3.
    ASSERT_TRUE(o.w.engine.Evaluate(o.w.Item(1).Trees[1].get()));
    // Only after parameter 24 is set does the rebuilt tree give the value checked below.
    o.w.SetParam(24, 0);
    ASSERT_TRUE(o.w.engine.Evaluate(o.w.Item(1).Trees[1].get()));
    EXPECT_EQ(3, o.w.Item(1).Trees[1]->value.re);

    // An unchanged OK on an existing item changes nothing.
    d.Expect("EQUA201").Press(IDOK);
    // EditItem returns false when the OK left the item as it was.
    EXPECT_FALSE(EditItem(o.w, 0, false, o.hooks));
}

// The item takes the trees the dialog compiled when it checked the typed formulas: an OK that
// changes formulas, and so compiles the item again, compiles no more texts than an OK that
// changes nothing, and nothing kept is left behind.
TEST(InventoryOps, AFormulaTypedInTheEntryDialogIsCompiledOnlyOnce) {
    // Each case gives an item type, which also picks its entry dialog through ItemEntryDialog, and
    // the item's texts by slot. It also gives the controls to type into, and which tree to
    // evaluate afterwards.
    const struct {
        const char* what;
        int type;
        std::vector<std::string> texts;
        std::vector<std::pair<int, std::string>> typed;
        int evaluatedTree;
        Real expected;  // the tree's value at X = T = 2
    } cases[] = {
        {"explicit", 201, {"", "x-2"}, {{212, "x-3"}}, 1, -1},
        {"parametric", 203, {"cos(t)", "sin(t)", "", "", "", "", "0;pi"}, {{211, "t^2"}, {212, "t+1"}}, 0, 4},
        {"implicit by equation", 204, {"", "", "4-(x^2+y^2)", "", "x^2+y^2=4"}, {{218, "x^2+y^2=9"}}, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpsWindow o;
        Inventory& inv = o.w.Items();
        // The item is appended by raising LastIndex directly, then filled and compiled as the
        // entry dialog would leave it.
        const int n = ++inv.LastIndex;
        InitPlotItem(o.w.Item(n), c.type, 3, 50);
        for (std::size_t k = 0; k < c.texts.size(); ++k) o.w.Item(n).Texts[k] = c.texts[k];
        o.w.CompileItem(n);
        TDialogDriver d;
        FormulaEngine& e = o.w.engine;

        // What the dialog itself compiles: an unchanged OK compiles the item no more.
        std::uint64_t before = e.CompileCount;
        d.Expect(ItemEntryDialog(c.type)).Press(IDOK);
        EXPECT_FALSE(EditItem(o.w, n, false, o.hooks));
        // This is the baseline: even an unchanged OK compiles the texts once to check them, so the
        // count is above zero.
        const std::uint64_t checks = e.CompileCount - before;
        EXPECT_GT(checks, 0u);

        before = e.CompileCount;
        TDialogScript& script = d.Expect(ItemEntryDialog(c.type));
        for (const auto& [id, text] : c.typed) script.SetText(id, text);
        script.Press(IDOK);
        EXPECT_TRUE(EditItem(o.w, n, false, o.hooks));
        // The changed OK costs exactly the same number of compilations, which shows the item took
        // the dialog's trees instead of compiling its texts again.
        EXPECT_EQ(checks, e.CompileCount - before);
        // No tree handed over from the dialog is kept back once the item owns them.
        EXPECT_TRUE(o.w.compileOptions.KeptEntryTrees.Empty());
        EXPECT_TRUE(Messages(d).empty());

        // Worked values: "x-3" at X = 2 gives -1; "t^2" at T = 2 gives 4. Once the equation
        // x^2+y^2=9 is typed, tree 2 gives 9 - (4 + 0) = 5, with Y = 0.
        o.w.SetParam(ParamIndexX, 2);
        o.w.SetParam(ParamIndexT, 2);
        o.w.SetParam(ParamIndexY, 0);
        ExprNode* tree = o.w.Item(n).Trees[std::size_t(c.evaluatedTree)].get();
        ASSERT_NE(nullptr, tree);
        ASSERT_TRUE(e.Evaluate(tree));
        EXPECT_EQ(c.expected, tree->value.re);
    }
}

TEST(InventoryOps, AnEditRedrawsTheItemAloneOrTheWholeSceneByWhatChanged) {
    const struct {
        const char* what;
        // `edit` applies one change through the dialog script. `itemAlone` says whether only that
        // item is redrawn.
        std::function<void(TDialogScript&, TScenePlotWin&)> edit;
        bool itemAlone;
    } cases[] = {
        // The entry dialog's colour window picks the pen colour.
        {"the colour", [](TDialogScript& s, TScenePlotWin& w) { s.Do([&w](TDialog&) { w.elementColours.index[8] = 9; }); },
         true},
        {"the formula", [](TDialogScript& s, TScenePlotWin&) { s.SetText(212, "x-3"); }, false},
        {"the pen width", [](TDialogScript& s, TScenePlotWin&) { s.SetText(227, "5"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpsWindow o;
        o.w.AddExplicit("x-2", 3);
        o.w.UpdateWindow();
        ProcessPendingEvents();
        // Layer 1 must be valid before the edit so that keeping or losing it tells the two kinds
        // of redraw apart.
        ASSERT_TRUE(o.w.LayerValid(1));
        TDialogDriver d;
        TDialogScript& script = d.Expect("EQUA201");
        c.edit(script, o.w);
        script.Press(IDOK);
        EXPECT_TRUE(EditItem(o.w, 0, false, o.hooks));
        // A colour change draws item 0 alone and keeps layer 1. A formula or pen-width change
        // draws nothing alone and invalidates the layer.
        EXPECT_EQ(c.itemAlone ? std::vector<int>{0} : std::vector<int>{}, o.drawn);
        EXPECT_EQ(c.itemAlone, o.w.LayerValid(1));
        EXPECT_TRUE(o.w.IsModified());
    }
}

TEST(InventoryOps, ADuplicateWhoseDialogIsCancelledLeavesTheInventoryAsItWas) {
    OpsWindow o;
    o.w.AddExplicit("sin(x)", 3);
    const int labels = o.Labels();
    TDialogDriver d;
    d.Expect("EQUA201").Press(IDCANCEL);
    EXPECT_FALSE(DuplicateEntry(o.w, 0, o.hooks));
    // After the cancel, nothing was appended: LastIndex is still 0, the label count is unchanged,
    // and slot 1 is left with type 0.
    EXPECT_EQ(0, o.w.LastIndex());
    EXPECT_EQ(labels, o.Labels());
    EXPECT_EQ(0, o.w.Item(1).Type);

    d.Expect("EQUA201").Press(IDOK);
    // With OK the copy becomes item 1 and is drawn on its own.
    EXPECT_TRUE(DuplicateEntry(o.w, 0, o.hooks));
    EXPECT_EQ(1, o.w.LastIndex());
    EXPECT_EQ(std::vector<int>{1}, o.drawn);
}

TEST(InventoryOps, AFrozenCopyKeepsItsShapeWhenTheLetterMoves) {
    OpsWindow o;
    o.w.AddExplicit("a*x", 3);
    // Parameter 1 is set to 2 before the copy is made.
    o.w.SetParam(1, 2);
    TDialogDriver d;  // no dialog opens
    // DuplicateWithParams returns the index of the new item, here 1.
    ASSERT_EQ(1, DuplicateWithParams(o.w, 0, 1, o.hooks));
    EXPECT_EQ(kDerivedFrozenCopy, o.w.Item(1).Derivation);
    o.w.SetParam(1, 5);
    o.w.SetParam(24, 3);
    ASSERT_TRUE(o.w.engine.Evaluate(o.w.Item(1).Trees[1].get()));
    // With parameter 24 at 3, the copy gives 6 = 2·3 rather than 5·3 = 15. The copy kept the value
    // 2 that parameter 1 had when it was made.
    EXPECT_EQ(6, o.w.Item(1).Trees[1]->value.re);
    EXPECT_TRUE(d.Shown().empty());
}

TEST(InventoryOps, PointsFromTheClipboardAndFromAnIndexRange) {
    OpsWindow o;
    PlotItem templ;
    InitPlotItem(templ, kItemPoint2D, 5, 50);
    // Of the three lines, "1, 2" and "-3.5 4" each become a point, with either a comma or a space
    // between the coordinates. The lone "7" adds nothing, so the window ends with items 0 and 1.
    PutClipboardText(o.w, "1, 2\r\n-3.5 4\r\n7\r\n");
    EXPECT_EQ(0, AddPointsFromClipboard(o.w, templ, o.hooks));
    ASSERT_EQ(1, o.w.LastIndex());
    EXPECT_EQ("-3.5", o.w.Item(1).Texts[0]);
    ASSERT_TRUE(o.w.Item(1).Trees[1]);
    EXPECT_EQ((std::vector<int>{0, 1}), o.drawn);
    EXPECT_EQ(2, o.Labels());

    templ.Texts[0] = "n";
    templ.Texts[1] = "n^2";
    // Character arithmetic makes the letter N index 14, because '@' comes just before 'A'.
    templ.FamilyLetter = 'N' - '@';
    templ.Count36 = 1;
    templ.Count38 = 5;
    // Counts 1 through 5 add five points, items 2 to 6. Each takes the template texts with the
    // index written in brackets for the letter.
    EXPECT_EQ(0, AddPointsForIndexRange(o.w, templ, o.hooks));
    ASSERT_EQ(6, o.w.LastIndex());
    EXPECT_EQ("(5)^2", o.w.Item(6).Texts[1]);
    ASSERT_TRUE(o.w.engine.Evaluate(o.w.Item(6).Trees[1].get()));
    // Item 6 was made for index 5, so "(5)^2" evaluates to 25.
    EXPECT_EQ(25, o.w.Item(6).Trees[1]->value.re);
}

TEST(InventoryOps, SegmentEndPointsComeInPairsOrNotAtAll) {
    OpsWindow o;
    // The inventory is sized for one item only, so the segment fills it and leaves no room for end
    // points.
    ASSERT_TRUE(o.w.ResizeInventory(1, true));
    const int s = ++o.w.Items().LastIndex;
    InitPlotItem(o.w.Item(s), kItemSegment, 3, 50);
    // The segment's four coordinate texts are "1" to "4".
    for (int k = 0; k < 4; ++k) o.w.Item(s).Texts[std::size_t(k)] = std::to_string(k + 1);
    o.w.CompileItem(s);
    o.w.AddItemLabel();
    TDialogDriver d;
    // Both end-point boxes, 271 and 275, are checked. The message box queued next answers the
    // refusal.
    d.Expect("EQUA205").SetCheck(271, 1).SetCheck(275, 1).Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    EXPECT_TRUE(EditItem(o.w, s, false, o.hooks));
    EXPECT_EQ(0, o.w.LastIndex());
    // After the refusal no end point exists, and Opt59 reads 1.
    EXPECT_EQ(1, o.w.Item(s).Opt59);
    EXPECT_EQ(std::vector<std::string>{res::LoadString(400 + 4)}, Messages(d));

    // Once there is room, both end points are added together as items 1 and 2, and Opt59 reads 0.
    ASSERT_TRUE(o.w.ResizeInventory(5, true));
    d.Expect("EQUA205").SetCheck(271, 1).SetCheck(275, 1).Press(IDOK);
    EXPECT_TRUE(EditItem(o.w, s, false, o.hooks));
    ASSERT_EQ(2, o.w.LastIndex());
    EXPECT_EQ(0, o.w.Item(s).Opt59);
    EXPECT_EQ(kDerivedSegmentEnd, o.w.Item(2).Derivation);
    EXPECT_EQ(4, o.w.Item(2).Pen.Width);
    EXPECT_EQ(3, o.Labels());
}

TEST(InventoryOps, DerivedItemsFromTheCommandsAreLabelledShownOrRefused) {
    OpsWindow o;
    o.w.AddExplicit("sin(x)", 3);
    o.w.AddExplicit("x", 4);
    // The sum of items 0 and 1 becomes item 2. Its Taylor polynomial of order 3 at 0 becomes item
    // 3, and each is drawn alone.
    EXPECT_EQ(2, AddCombination(o.w, kDerivedSum, 0, 1, o.hooks));
    EXPECT_EQ(3, AddTaylorApproximation(o.w, 2, 3, "0", o.hooks));
    EXPECT_EQ((std::vector<int>{2, 3}), o.drawn);
    EXPECT_EQ(4, o.Labels());
    // |f| of a derived kind that cannot be approximated: message 106.
    ASSERT_EQ(4, AddAbsoluteValue(o.w, 0, o.hooks));
    TDialogDriver d;
    d.Expect("OKMBOX").Press(IDOK);
    // Approximating the |f| item is refused: -1 is returned, message 106 is shown, and nothing is
    // appended.
    EXPECT_EQ(-1, AddTaylorApproximation(o.w, 4, 2, "0", o.hooks));
    EXPECT_EQ(std::vector<std::string>{res::LoadString(400 + 106)}, Messages(d));
    EXPECT_EQ(4, o.w.LastIndex());
    // Deleting the first curve takes the sum, its Taylor polynomial and |f| with it; the labels
    // that stay keep their items' colours.
    EXPECT_FALSE(DeleteItems(o.w, {0}));
    ASSERT_EQ(0, o.w.LastIndex());
    ASSERT_EQ(1, o.Labels());
    EXPECT_EQ(0, o.w.equationLabels[0].index);
    EXPECT_EQ(o.w.PaletteColour(4).value, o.w.ItemLabelColour(0));
}

TEST(InventoryOps, TangentsOfCurvesAndSurfacesAreLabelledShownOrRefused) {
    // A curve tangent at a centre that depends on T is refused; at 0 it is made.
    {
        OpsWindow o;
        ASSERT_TRUE(o.w.AddItem(kItemParametric, 0, 6.3L, "cos(t)", "sin(t)"));
        o.w.CompileItem(0);
        // The centre "t+1" depends on T, so nothing is made and nothing is drawn.
        EXPECT_EQ(-1, AddCurveTaylorApproximation(o.w, 0, "t+1", o.hooks));
        EXPECT_EQ(0, o.w.LastIndex());
        EXPECT_TRUE(o.drawn.empty());
        EXPECT_EQ(1, AddCurveTaylorApproximation(o.w, 0, "0", o.hooks));
        EXPECT_EQ(std::vector<int>{1}, o.drawn);
    }
    // The tangent lines and plane of a surface take the window's next colour, which advances.
    {
        // A three-dimensional window opened on "espacio.kx3".
        ShownWindow<TScenePlotWin> t("espacio.kx3", 3);
        TScenePlotWin& w = t.w;
        std::vector<std::pair<int, bool>> edited;
        ItemHooks hooks;
        // The surface operations report each new item through `itemEdited`, with a redraw flag,
        // rather than through `drawNewItem`.
        hooks.itemEdited = [&](int n, bool redraw) { edited.push_back({n, redraw}); };
        ASSERT_TRUE(w.AddItem(kItemExplicitSurface, -2, 2, "", "", "x^2+y^2"));
        w.CompileItem(0);
        // The colour counter starts at 3, so the tangent lines should take DefaultItemColour(3).
        w.newItems.ColourCounter = 3;
        const std::int16_t third = w.DefaultItemColour(3);
        // AddTangentLines returns the first new index. Both lines, items 1 and 2, take the same
        // colour, and the counter advances by one, to 4.
        ASSERT_EQ(1, AddTangentLines(w, 0, "1;2", Vec3(0, 0, 0), hooks));
        ASSERT_EQ(2, w.LastIndex());
        for (int k : {1, 2}) EXPECT_EQ(third, w.Item(k).Pen.Colour);
        EXPECT_EQ(4, w.newItems.ColourCounter);
        const int plane = AddTangentPlane(w, 0, "1;2", Vec3(0, 0, 0), hooks);
        ASSERT_EQ(3, plane);
        EXPECT_EQ(w.DefaultItemColour(4), w.Item(plane).Pen.Colour);
        // The plane takes colour 4 for both its pen and Count34. The counter then moves on to 5.
        EXPECT_EQ(w.DefaultItemColour(4), w.Item(plane).Count34);
        EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}), edited);
        // A full inventory: message 4, nothing made and the colour stays.
        ASSERT_TRUE(w.ResizeInventory(3, true));
        TDialogDriver d;
        d.Expect("OKMBOX").Press(IDOK);
        EXPECT_EQ(-1, AddTangentPlane(w, 0, "0;0", Vec3(0, 0, 0), hooks));
        EXPECT_EQ(std::vector<std::string>{res::LoadString(400 + 4)}, Messages(d));
        EXPECT_EQ(3, w.LastIndex());
        // The refused plane leaves the counter at 5.
        EXPECT_EQ(5, w.newItems.ColourCounter);
    }
}

// A window of the layer that keeps the editing mark (in its inventory dialog).
class TEditingWin : public test::TTestLayer11Win {
public:
    // The window is opened on "marcas.kx2".
    TEditingWin() : TTestLayer11Win("marcas.kx2") {}
    // Records which item would enter the polynomial editor, instead of opening that editor.
    void EnterPolynomialEdit(int n) override { polynomialEdits.push_back(n); }
    // The editing mark exists only while the inventory dialog exists and its `editing` flag is
    // set.
    bool Editing() const { return toolWindows.InventoryDialog && toolWindows.InventoryDialog->editing; }
    std::vector<int> polynomialEdits;
};

TEST(InventoryOps, EveryEntryDialogMarksTheWindowAsEditingWhileItIsOpen) {
    struct Case {
        const char* what;
        const char* dialog;
        int button;
        std::function<void(TEditingWin&)> run;
    };
    const Case cases[] = {
        {"edit, ok", "EQUA201", IDOK, [](TEditingWin& w) { EditItem(w, 0, false, WindowItemHooks(w)); }},
        {"edit, cancel", "EQUA201", IDCANCEL, [](TEditingWin& w) { EditItem(w, 0, false, WindowItemHooks(w)); }},
        {"duplicate, ok", "EQUA201", IDOK, [](TEditingWin& w) { DuplicateEntry(w, 0, WindowItemHooks(w)); }},
        {"duplicate, cancel", "EQUA201", IDCANCEL, [](TEditingWin& w) { DuplicateEntry(w, 0, WindowItemHooks(w)); }},
        {"new point, ok", "EQUA309", IDOK, [](TEditingWin& w) { AddPointItem(w, kPointCartesian, 3); }},
        {"new point, cancel", "EQUA309", IDCANCEL, [](TEditingWin& w) { AddPointItem(w, kPointPolar, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownWindow<TEditingWin> shown;
        TEditingWin& w = shown.w;
        ASSERT_TRUE(w.AddItem(kItemExplicit, -5, 5, "", "x"));
        w.CompileItem(0);
        ASSERT_FALSE(w.Editing());
        // Both values are read inside the entry dialog's callback, while the dialog is open.
        bool during = false;
        bool refused = false;
        TDialogDriver d;
        d.Expect(c.dialog)
            .Do([&](TDialog&) {
                during = w.Editing();
                refused = !w.CheckNotEditing();  // what a new-item command sees meanwhile
            })
            .Press(c.button);
        // This answers the message box that follows the refused check made inside the dialog.
        d.Expect("OKMBOX").Press(IDOK);
        c.run(w);
        EXPECT_TRUE(during);
        EXPECT_TRUE(refused);
        // The mark is cleared whether the dialog closed with OK or with cancel.
        EXPECT_FALSE(w.Editing());
        EXPECT_TRUE(w.CheckNotEditing());
    }
}

TEST(InventoryOps, APolynomialIsEditedWithTheMouseAndStaysMarkedUntilItsEditorEnds) {
    ShownWindow<TEditingWin> shown;
    TEditingWin& w = shown.w;
    ASSERT_TRUE(w.AddItem(kItemExplicit, -5, 5, "", "x"));
    // Opt59 set to 1 sends EditItem to the polynomial editor, so no entry dialog opens.
    w.Item(0).Opt59 = 1;
    w.CompileItem(0);
    TDialogDriver d;  // no dialog opens
    EXPECT_TRUE(EditItem(w, 0, false, WindowItemHooks(w)));
    EXPECT_EQ(std::vector<int>{0}, w.polynomialEdits);
    EXPECT_TRUE(w.Editing());
    EXPECT_TRUE(d.Shown().empty());
    // Calling SetItemEditing(true) clears the mark here.
    w.SetItemEditing(true);
    EXPECT_FALSE(w.Editing());
}

}  // namespace
}  // namespace marlith
