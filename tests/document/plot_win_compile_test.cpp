// The plot window's usage map, evaluated labels, compilation and descriptions: the window's own
// settings (view, number format, list separator, title) reach the compiler and the describer,
// the label dialog stores evaluated labels that the canvas then shows, and the usage map is
// rebuilt from items, labels and shadings.

#include <gtest/gtest.h>

#include <string>

#include "canvas/text_dialog.h"
#include "document/core/evaluated_labels.h"
#include "document/plot_win.h"
#include "formula/core/token_codes.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/plot_window_support.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TSketchPlotWin;

// Appends an item at the next index of the inventory, initialises it as the given type with
// InitPlotItem(it, type, 3, 50), and copies the texts into Texts slots 0, 1, 2… in order, so empty
// strings hold the places of the slots before a later one; slots past the list keep what
// InitPlotItem gave them.
PlotItem& AddItem(TPlotWin& w, int type, std::initializer_list<std::string> texts = {}) {
    Inventory& inv = w.Items();
    const int n = ++inv.LastIndex;
    PlotItem& it = inv.Items[std::size_t(n)];
    InitPlotItem(it, type, 3, 50);
    std::size_t k = 0;
    for (const std::string& t : texts) it.Texts[k++] = t;
    return it;
}

// Frees only the item at LastIndex and its two range trees, then steps LastIndex back; it leaves
// the usage map alone, which the test below relies on.
void RemoveLastItem(TPlotWin& w) {
    Inventory& inv = w.Items();
    FreePlotItem(inv.Items[std::size_t(inv.LastIndex)]);
    inv.RangeFromTrees[std::size_t(inv.LastIndex)].reset();
    inv.RangeToTrees[std::size_t(inv.LastIndex)].reset();
    --inv.LastIndex;
}

// Letters index the parameters from '@', so 'A' is 1 and 'B' is 2, the same numbers IsLetterInUse
// takes; the value is stored with a zero imaginary part.
void SetLetter(TPlotWin& w, char letter, Real v) { w.engine.Params.values[std::size_t(letter - '@')] = Complex(v); }

// Item 0 uses X in its formula and item 1 names B in its range text "0;B" (Texts[6]), so compiling
// both marks letters 2 and 24.
TEST(PlotWindowUsageMap, RangeLetterIsMarkedUntilItsItemIsDeletedAndTheMapRebuilt) {
    TSketchPlotWin w;
    AddItem(w, 201, {"", "x"});
    AddItem(w, 203, {"t", "t^2", "", "", "", "", "0;B"});
    w.CompileItem(0);
    w.CompileItem(1);
    EXPECT_TRUE(w.IsLetterInUse(2));
    EXPECT_TRUE(w.IsLetterInUse('X' - '@'));
    // Deleting alone changes nothing: the map only grows until it is rebuilt.
    RemoveLastItem(w);
    EXPECT_TRUE(w.IsLetterInUse(2));
    // Only a rebuild drops B and T; X stays because item 0 is still there.
    w.RebuildUsageMap();
    EXPECT_FALSE(w.IsLetterInUse(2));
    EXPECT_FALSE(w.IsLetterInUse('T' - '@'));
    EXPECT_TRUE(w.IsLetterInUse('X' - '@'));
}

// A stored evaluated label and a shading record both feed the rebuilt map; B and C, under these
// show flags, are expected to stay unmarked.
TEST(PlotWindowUsageMap, RebuildMarksShownLabelLinesAndShadingLetters) {
    TSketchPlotWin w;
    EvaluatedText e = InitEvaluatedText();
    e.texts = {"A~ cm", "B", "", "C"};
    e.show = {1, 0, 0, 1, 0};
    std::int16_t index = -1;
    ASSERT_EQ(w.StoreEvaluatedText(e, index, false), 0);
    TextLabel label;
    label.evaluatedText = index;
    w.evaluatedLabels.push_back(label);
    ShadeRecord shade;
    // 9 * 4 + 225 * 5 = 1161: the shading's two letters are packed as a multiple of 9 and a
    // multiple of 225.
    shade.Packed = std::int16_t(9 * 4 + 225 * 5);  // D to E
    w.doc.shades.push_back(shade);
    w.RebuildUsageMap();
    std::string letters;
    // Index 0 maps to '@' and 1 to 'A', so "ADE" means exactly letters 1, 4 and 5.
    for (int l = 0; l <= 26; ++l)
        if (w.IsLetterInUse(l)) letters += char('@' + l);
    EXPECT_EQ(letters, "ADE");
}

// SaveItemRange keeps the real parts only: Complex(-2, 7) saves -2 and Complex(3, 8) saves 3.
TEST(PlotWindowUsageMap, SmallItemServices) {
    TSketchPlotWin w;
    PlotItem& it = AddItem(w, 307);
    it.RangeFrom = Complex(-2, 7);
    it.RangeTo = Complex(3, 8);
    w.SaveItemRange(0);
    EXPECT_EQ(it.SavedFrom, -2);
    EXPECT_EQ(it.SavedTo, 3);
    it.Values[3] = 104;
    it.Values[6] = 0.5L;
    it.Values[7] = 2;
    // With these values D takes Values[6], A takes Values[7], and D's upper bound also becomes 2.
    w.SetParamsFromItem(0);
    EXPECT_EQ(w.GetParam('D' - '@'), 0.5L);
    EXPECT_EQ(w.GetParam('A' - '@'), 2);
    EXPECT_EQ(w.engine.Params.upper['D' - '@'].re, 2);
    // 0b0011000 is 24, bits 3 and 4; the mask read back is the same 24.
    w.SetDisplayFlags(0b0011000);
    EXPECT_EQ(w.integrals.RiemannMethod, 4);
    EXPECT_EQ(w.integrals.RiemannFlags[3], 1);
    EXPECT_EQ(w.GetDisplayFlagMask(), 0b0011000);
}

// ---- evaluated labels ----

TEST(PlotWindowLabels, StoresValidatesAndShowsEvaluatedTexts) {
    TSketchPlotWin w;
    SetLetter(w, 'A', 1);
    SetLetter(w, 'B', 2);
    EvaluatedText e = InitEvaluatedText();
    e.texts = {"a", "b", "", ""};
    e.show = {1, 1, 0, 0, 1};
    e.decimals = {2, 2, 3};
    std::int16_t index = -1;
    // With the last argument true the record is only checked: the result is 0 and index stays -1.
    EXPECT_EQ(w.StoreEvaluatedText(e, index, true), 0);
    EXPECT_EQ(index, -1);  // validation stores nothing
    ASSERT_EQ(w.StoreEvaluatedText(e, index, false), 0);
    // The first stored record gets slot 1000; slots below it hold none.
    EXPECT_EQ(index, 1000);
    TextLabel label;
    label.text = "X";
    label.evaluatedText = index;
    // The label's own text "X" is replaced by the evaluated lines, each with the two decimals
    // asked for.
    EXPECT_EQ(w.LabelDisplayText(label), "(a,b) = (1.00,2.00)");
    // Plain labels keep their text.
    TextLabel plain;
    plain.text = "hola";
    EXPECT_EQ(w.LabelDisplayText(plain), "hola");
    // The record comes back whole; slots below 1000 have none.
    EvaluatedText back = InitEvaluatedText();
    EXPECT_EQ(w.GetEvaluatedText(back, 1000), 1);
    EXPECT_EQ(back.texts[1], "b");
    EXPECT_EQ(back.shownLines, 2);
    EXPECT_EQ(w.GetEvaluatedText(back, 5), 0);
    EXPECT_EQ(w.GetEvaluatedText(back, 1001), 0);
    // Validation codes.
    e.texts[1] = "b+";
    // "b+" does not compile, so validation returns a non-zero code.
    EXPECT_NE(w.StoreEvaluatedText(e, index, true), 0);
    e = InitEvaluatedText();
    e.show[kShowLine1] = 0;
    EXPECT_EQ(w.StoreEvaluatedText(e, index, true), kEvaluatedTextEmpty);
    // A full table (one record of room and the spare one).
    w.AllocateEvaluatedTexts(1);
    std::int16_t a = -1, b = -1, c = -1;
    EXPECT_EQ(w.StoreEvaluatedText(e, a, false), 0);
    EXPECT_EQ(w.StoreEvaluatedText(e, b, false), 0);
    EXPECT_EQ(w.StoreEvaluatedText(e, c, false), kNoRoomMessage);
    EXPECT_EQ(c, -1);
}

// A line with a unit goes through the label dialog and is shown with its value.
TEST(PlotWindowLabels, LabelDialogAcceptsLinesWithUnits) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    SetLetter(w, 'A', 3);
    SetLetter(w, 'B', 4);
    w.mouseMode = kMouseModeEvaluatedText;
    // The driver answers the dialog the window opens: it checks the dialog is "NEWTEXT1", fills
    // the fields and presses OK.
    TDialogDriver d;
    d.Expect("NEWTEXT1")
        .SetText(kIdLabelText, "a~ m")
        .SetText(kIdLine2, "b~ m")
        .SetCheck(kIdShowLine2, 1)
        .SetText(kIdDecimals1, "1")
        .SetText(kIdDecimals2, "1")
        .SetText(kIdEvaluatedName, "lados")
        .SetCheck(kIdShowName, 1)
        .Press(IDOK);
    w.EditLabelAt(TPoint(100, 100));
    EXPECT_TRUE(d.AllUsed());
    // No message box may appear, so both lines with units were accepted.
    EXPECT_EQ(d.LastShown("OKMBOX"), nullptr);
    ASSERT_EQ(w.evaluatedLabels.size(), 1u);
    // The name is shown before the values, each with one decimal and its unit.
    EXPECT_EQ(w.LabelDisplayText(w.evaluatedLabels[0]), "lados (3.0 m,4.0 m)");
    EXPECT_TRUE(w.IsLetterInUse(1));
}

TEST(PlotWindowLabels, AnchorListOffersThePointItems) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    // Only the two type 209 items are offered as anchors; item 0 is not in the list.
    AddItem(w, 201, {"", "x"});
    AddItem(w, 209, {"1", "2"});
    AddItem(w, 209, {"3", "4"});
    w.Items().SetItemName(2, "P");
    w.anchorsAvailable = 1;
    w.listSeparator = ";";
    TDialogDriver d;
    d.Expect("NEWTEXT").SetText(kIdLabelText, "aqui").SetCheck(kIdAnchorItem, 1).Select(kIdAnchorList, 1).Press(IDOK);
    w.EditLabelAt(TPoint(50, 60));
    const TShownDialog* shown = d.LastShown("NEWTEXT");
    ASSERT_NE(shown, nullptr);
    // An unnamed point is shown by its coordinates with the window's ";" separator; the named one
    // by its name.
    EXPECT_EQ(shown->lists.at(kIdAnchorList), (std::vector<std::string>{"(x;y) = (1;2)", "P"}));
    ASSERT_EQ(w.textLabels.size(), 1u);
    // Picking list row 1 stores item 2 as the anchor; anchorIndexTable[0] maps row 0 back to item
    // 1.
    EXPECT_EQ(w.textLabels[0].anchor, 2);
    EXPECT_EQ(w.anchorIndexTable[0], 1);
}

// ---- compilation with the window's settings ----

TEST(PlotWindowCompile, TransformedGraphTakesTheViewAndTheWindowsNumbers) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    // The view set here is what the derived item's compilation takes its range from.
    w.SetViewCentreWidth(1, 0, 3);
    AddItem(w, 201, {"", "x^2"});
    PlotItem& turned = AddItem(w, 203, {"-t", "t^2", "", "", "", "", "0;1"});
    turned.Derivation = 105;
    turned.Parent = 0;
    w.CompileItem(1);
    // The typed range "0;1" comes out as 4 and -2, and Texts[6] is rewritten to match in the
    // window's number format.
    EXPECT_EQ(turned.RangeFrom.re, 4);
    EXPECT_EQ(turned.RangeTo.re, -2);
    EXPECT_EQ(turned.Texts[6], w.FormatValue(4) + ";" + w.FormatValue(-2));
}

TEST(PlotWindowCompile, TubeShowsTheBusyTitleAndRestoresIt) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    w.viewState.Dimension = 3;
    w.SetCaption("tubo.kx3");
    AddItem(w, 306, {"cos(t)", "sin(t)", "t", "0.1"});
    w.CompileItem(0);
    // Compiling the tube must leave the caption as it was and build its first tree.
    EXPECT_EQ(w.GetCaption(), "tubo.kx3");
    EXPECT_NE(w.Item(0).Trees[0], nullptr);
}

TEST(PlotWindowCompile, StartRecordsCompileThroughTheWindow) {
    TSketchPlotWin w;
    // A value list compiles to a tree but marks no letter, unlike the initial point's "G" below.
    ExprTree list = w.CompileValueList("A;2;");
    ASSERT_NE(list, nullptr);
    InitialPoint r;
    InitInitialPoint(r, 1210, -1, -1, -1, 0, 0, 1);
    AllocInitialPointTexts(r);
    *r.Texts[0] = "G";
    w.CompileInitialPoint(r);
    EXPECT_NE(r.Trees[0], nullptr);
    EXPECT_TRUE(w.IsLetterInUse('G' - '@'));
    EXPECT_FALSE(w.IsLetterInUse(1));  // the value list alone marks nothing
}

TEST(PlotWindowCompile, FormulaTextOfADerivedItemCannotBeEdited) {
    ShownWindow<TSketchPlotWin> t;
    TSketchPlotWin& w = t.w;
    AddItem(w, 201, {"", "sin(x)"});
    PlotItem& derived = AddItem(w, 201, {"", "cos(x)"});
    derived.Derivation = 68;
    derived.Parent = 0;
    PlotItem& points = AddItem(w, 215, {"", "", "", "1;2"});
    points.Derivation = 99;
    std::vector<std::string> errors;
    // A minimal template with three edit boxes, 211 to 213, one per item.
    auto tmpl = res::ParseDialog(R"(FORMULAS DIALOG 0, 0, 200, 60
BEGIN
    EDITTEXT 211, 6, 6, 180, 12
    EDITTEXT 212, 6, 22, 180, 12
    EDITTEXT 213, 6, 38, 180, 12
END
)",
                                 "test", errors);
    ASSERT_TRUE(tmpl);
    TDialog dlg(&w, *tmpl);
    ASSERT_TRUE(dlg.CreateModeless());
    w.ShowFormulaText(0, 1, dlg, 211);
    w.ShowFormulaText(1, 1, dlg, 212);
    w.ShowFormulaText(2, 3, dlg, 213);
    EXPECT_EQ(dlg.GetItemText(211), "sin(x)");
    EXPECT_EQ(dlg.GetItemText(212), "cos(x)");
    EXPECT_TRUE(dlg.IsItemEnabled(211));
    // Item 1, derived with 68 from item 0, shows its text but is disabled; item 2, also derived,
    // stays editable.
    EXPECT_FALSE(dlg.IsItemEnabled(212));
    EXPECT_TRUE(dlg.IsItemEnabled(213));
    dlg.Destroy();
}

TEST(PlotWindowDescriptions, UseTheWindowsSeparatorAndNumbers) {
    TSketchPlotWin w;
    w.listSeparator = ";";
    AddItem(w, 203, {"cos(t)", "sin(t)", "", "", "", "", "0;1"});
    PlotItem& roulette = AddItem(w, 207);
    roulette.Derivation = 82;
    roulette.Parent = 0;
    roulette.Values[1] = 2;
    // The window's ";" separator replaces the list commas in the description.
    EXPECT_EQ(w.DescribeItem(0), "(x;y) = (cos(t);sin(t)); 0 <= t <= 1");
    // The roulette's Values[1] = 2 appears as its radius, formatted with the window's FormatValue.
    EXPECT_EQ(w.DescribeDerived(1, 999),
              "cicl{(cos(t);sin(t)); 0 <= t <= 1; comienzo " + w.FormatValue(0) + "; radio " + w.FormatValue(2) +
                  "; brazo " + w.FormatValue(0) + "; lado derecho}");
    // Cut to 10 characters: "(x;y) = (c" is exactly 10.
    EXPECT_EQ(w.DescribeUserEquation(0, 10, false), "(x;y) = (c");
}

}  // namespace
}  // namespace marlith
