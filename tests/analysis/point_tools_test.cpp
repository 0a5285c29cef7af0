// The point tools opened by the window's commands: the points of a curve at listed values (made,
// following their curve, their size checked), the distance of two points (plain, polar and marked
// points, "?"), and many points at once (index ranges, the clipboard, the checks of the values
// that go into 16-bit fields, the controls of each coordinate system).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/point_tools.h"
#include "document/derived_ops.h"
#include "document/core/derived_items.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/clipboard.h"
#include "resources/core/resources.h"
#include "shell/font_win.h"
#include "tests/analysis/tool_plot_window.h"

namespace marlith {
namespace {

// The tool window fixture with helpers that open a tool dialog by its command and evaluate an
// item's trees.
struct Tools : test::ToolWindow {
    explicit Tools(int dimension = 2) : test::ToolWindow(dimension) {}

    // The dialog a command of the window opens (made on first use by the window's factory).
    template <class D>
    D& Open(int command) {
        // The command opens the dialog, making it on first use; kCmPointList and kCmDistance pick
        // their own slots, and any other command reads the many-points slot.
        w.CmToolDialog(command);
        TDlg* d = command == kCmPointList ? w.toolWindows.PointListDialog
                  : command == kCmDistance ? w.toolWindows.DistanceDialog
                                           : w.toolWindows.ManyPointsDialog;
        // The dynamic_cast checks that the slot holds a dialog of type D; a null or mistyped
        // dialog fails the test.
        auto* tool = dynamic_cast<D*>(d);
        EXPECT_TRUE(tool);
        return *tool;
    }
    // Message codes map to resource strings at 400 plus the code, so code 17 reads string 417.
    static std::vector<std::string> Message(int code) { return {res::LoadString(400 + code)}; }
    // The value of tree k of item n with letter `letter` at v.
    Real At(int n, int k, int letter, Real v) {
        w.SetParam(letter, v);
        ExprNode* tree = w.Item(n).Trees[std::size_t(k)].get();
        EXPECT_TRUE(tree && w.engine.Evaluate(tree));
        return tree ? tree->value.re : 0;
    }
};

TEST(PointList, MarksTheCurveAtTheListedValuesAndFollowsIt) {
    Tools f;
    const int curve = f.Add(kItemExplicit, {"", "x^2"}, -5, 5);
    f.w.Item(curve).Pen.Colour = 9;
    auto& d = f.Open<TPtListDlg>(kCmPointList);
    EXPECT_EQ("x =", d.GetItemText(kPointListVariableLabel));
    EXPECT_EQ("2", d.GetItemText(kPointListSizeEdit));

    // Spaces, commas and semicolons all separate values here, giving the five values -1, 0, 0.5, 2
    // and 3.
    d.SetItemText(kPointListValuesEdit, "-1 0, 0.5;2 3");
    d.PressButton(kCmDrawPoints);
    EXPECT_TRUE(f.Messages().empty());
    ASSERT_EQ(1, f.w.LastIndex());
    const PlotItem& list = f.w.Item(1);
    EXPECT_EQ(kItemPointList, list.Type);
    EXPECT_EQ(kDerivedPointList, list.Derivation);
    EXPECT_EQ(curve, list.Parent);
    EXPECT_EQ(kItemExplicit, list.SubKind);
    // Count38 holds the letter the values are given for, x for an explicit curve.
    EXPECT_EQ(ParamIndexX, list.Count38);
    EXPECT_EQ(9, list.Pen.Colour);  // the selected curve's colour is the current drawing colour
    EXPECT_EQ(2, list.Pen.Width);
    ASSERT_EQ(5, list.Count36);
    const Real xs[] = {-1, 0, 0.5L, 2, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(xs[i], list.Numbers[std::size_t(i)]);
        EXPECT_EQ(xs[i] * xs[i], f.At(1, 1, ParamIndexX, xs[i])) << i;
    }
    // Values[3] and Values[4] take the curve's range of -5 .. 5.
    EXPECT_EQ(-5, list.Values[3]);
    EXPECT_EQ(5, list.Values[4]);
    EXPECT_TRUE(f.w.IsModified());

    // The curve edited: the points move with it.
    f.w.Item(curve).Texts[1] = "x^3";
    f.w.CompileItem(curve);
    // Recalculating the items derived from the curve rebuilds the list's trees, so at x = 2 the
    // point is now 2^3 = 8.
    RecalcDerivedItems(f.w, curve);
    EXPECT_EQ(8, f.At(1, 1, ParamIndexX, 2));

    // A longer list keeps its first 254 characters: 0 .. 87.
    std::string many;
    // Values 0 .. 9 with their spaces take 20 characters and 10 .. 87 take 234, together exactly
    // 254, so 88 values survive the cut.
    for (int i = 0; i < 130; ++i) many += std::to_string(i) + " ";
    d.SetItemText(kPointListValuesEdit, many);
    d.PressButton(kCmDrawPoints);
    ASSERT_EQ(2, f.w.LastIndex());
    EXPECT_EQ(many.substr(0, 254), f.w.Item(2).Texts[3]);
    EXPECT_EQ(88, f.w.Item(2).Count36);
    EXPECT_EQ(87, f.w.Item(2).Numbers[87]);
    // The entry dialog's 255 characters hold at most 128 values.
    std::string ones;
    // 128 ones joined by single spaces make 128 + 127 = 255 characters.
    for (int i = 0; i < 128; ++i) ones += i ? " 1" : "1";
    f.w.Item(2).Texts[3] = ones;
    RecalcDerivedItems(f.w, 2);
    EXPECT_EQ(128, f.w.Item(2).Count36);
}

TEST(PointList, ParametricCurvesTakeTValues) {
    Tools f;
    f.Add(kItemExplicit, {"", "x"}, -5, 5);
    f.Add(kItemParametric, {"cos(t)", "sin(t)"}, 0, 6.3L);
    auto& d = f.Open<TPtListDlg>(kCmPointList);
    d.SetSelIndex(kFirstEntryCombo, 1);
    // Choosing the parametric curve in the first combo and notifying the change switches the label
    // to t.
    d.EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
    EXPECT_EQ("t =", d.GetItemText(kPointListVariableLabel));
    d.SetItemText(kPointListValuesEdit, "0 1.5707963267948966");
    d.PressButton(kCmDrawPoints);
    ASSERT_EQ(2, f.w.LastIndex());
    EXPECT_EQ(ParamIndexT, f.w.Item(2).Count38);
    // Point 1, at t near pi/2, has y = sin(t), which must be 1 within 1e-15.
    EXPECT_NEAR(1, double(f.At(2, 1, ParamIndexT, f.w.Item(2).Numbers[1])), 1e-15);
}

TEST(PointList, PointSizeAndRoom) {
    const struct {
        const char* size;
        bool accepted;
    } cases[] = {{"0", true}, {"100", true}, {"101", false}, {"-1", false}, {"abc", false}};
    for (const auto& c : cases) {
        Tools f;
        f.Add(kItemExplicit, {"", "x"}, -5, 5);
        auto& d = f.Open<TPtListDlg>(kCmPointList);
        d.SetItemText(kPointListValuesEdit, "1 2");
        d.SetItemText(kPointListSizeEdit, c.size);
        d.PressButton(kCmDrawPoints);
        EXPECT_EQ(c.accepted ? 1 : 0, f.w.LastIndex()) << c.size;
        EXPECT_EQ(c.accepted ? std::vector<std::string>{} : Tools::Message(17), f.Messages()) << c.size;
    }
    // A full inventory: message 4, nothing added.
    Tools f;
    f.Add(kItemExplicit, {"", "x"}, -5, 5);
    // With the inventory resized this way, pressing draw gives message 4 and leaves only the
    // curve.
    ASSERT_TRUE(f.w.ResizeInventory(0, true));
    auto& d = f.Open<TPtListDlg>(kCmPointList);
    d.PressButton(kCmDrawPoints);
    EXPECT_EQ(Tools::Message(4), f.Messages());
    EXPECT_EQ(0, f.w.LastIndex());
}

TEST(Distance, BetweenPlainPolarAndMarkedPoints) {
    Tools f;
    const int origin = f.Add(kItemPoint2D, {"0", "0"});
    const int plain = f.Add(kItemPoint2D, {"3", "4"});
    // In polar form (5, atan(4/3)) is the point (3, 4), so its distance from the origin is 5 like
    // the plain point's.
    const int polar = f.Add(kItemPoint2D, {"5", "atan(4/3)"});
    f.w.Item(polar).Opt58 = 1;
    // sqrt(-1) leaves the point undefined, so its distance reads "?".
    const int undefined = f.Add(kItemPoint2D, {"sqrt(-1)", "0"});
    const int curve = f.Add(kItemExplicit, {"", "x^2"}, -5, 5);
    // The marked point lies on y = x^2 at x = 2, that is (2, 4), at distance sqrt(20) from the
    // origin.
    const int marked = AddMarkedPoint(f.w, curve, "2", WindowItemHooks(f.w));
    ASSERT_GE(marked, 0);
    auto& d = f.Open<TDistDlg>(kCmDistance);
    const struct {
        int a, b;
        std::string text;
    } cases[] = {
        {origin, plain, f.w.FormatValue(5)},
        {origin, polar, f.w.FormatValue(5)},
        {origin, marked, f.w.FormatValue(std::sqrt(Real(20)))},
        {undefined, plain, "?"},
    };
    for (const auto& c : cases) {
        // Item indices are turned into each combo's list positions, and each selection is notified
        // as a user change would be.
        d.SetSelIndex(kFirstEntryCombo, d.FirstListPosition(c.a));
        d.EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
        d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(c.b));
        d.EvControlNotify(kSecondEntryCombo, TNotify::SelectionChanged);
        d.PressButton(kCmDrawPoints);
        EXPECT_EQ(c.text, d.GetItemText(kDistanceText)) << c.a << " " << c.b;
    }
    // The window's readouts refreshed after a point moved.
    d.SetSelIndex(kFirstEntryCombo, d.FirstListPosition(origin));
    d.EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
    d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(plain));
    d.EvControlNotify(kSecondEntryCombo, TNotify::SelectionChanged);
    f.w.Item(plain).Texts[0] = "0";
    f.w.CompileItem(plain);
    // After the plain point moves to (0, 4), refreshing the readout without a press shows its
    // distance of 4 from the origin.
    RefreshDistanceReadout(f.w);
    EXPECT_EQ(f.w.FormatValue(4), d.GetItemText(kDistanceText));
}

TEST(Distance, NothingToMeasureOnceThePointsAreGone) {
    Tools f;
    const int a = f.Add(kItemPoint2D, {"0", "0"});
    const int b = f.Add(kItemPoint2D, {"3", "4"});
    f.Add(kItemExplicit, {"", "x"}, -5, 5);
    f.Add(kItemExplicit, {"", "x"}, -5, 5);
    auto& d = f.Open<TDistDlg>(kCmDistance);
    d.PressButton(kCmDrawPoints);
    EXPECT_EQ(f.w.FormatValue(5), d.GetItemText(kDistanceText));
    // The curves move to the points' places; the emptied lists must not measure them.
    DeleteItems(f.w, {a, b});
    // Once the change is reported, the same press shows "?" instead of measuring the curves, which
    // now sit at indices 0 and 1.
    f.w.InventoryChanged(true);
    d.PressButton(kCmDrawPoints);
    EXPECT_EQ("?", d.GetItemText(kDistanceText));
}

TEST(PointList, NothingIsAddedOnceItsCurvesAreGone) {
    Tools f;
    const int curve = f.Add(kItemExplicit, {"", "x"}, -5, 5);
    f.Add(kItemPoint2D, {"1", "2"});
    auto& d = f.Open<TPtListDlg>(kCmPointList);
    DeleteItems(f.w, {curve});
    f.w.InventoryChanged(true);
    d.SetItemText(kPointListValuesEdit, "1 2");
    // With its only curve deleted the dialog adds nothing, and the point, now at index 0, stays
    // the only item.
    d.PressButton(kCmDrawPoints);
    ASSERT_EQ(0, f.w.LastIndex());
    EXPECT_EQ(kItemPoint2D, f.w.Item(0).Type);
}

TEST(ManyPoints, IndexRangeAndTheChecksOfItsValues) {
    const struct {
        const char* size;
        const char* from;
        const char* to;
        int message;  // 0: the points are made
    } cases[] = {
        {"3", "1", "3", 0},
        {"3", "3", "1", 6},
        {"0", "3", "1", 6},  // an empty range wins over a size out of limits
        {"0", "1", "3", 17},
        {"40000", "1", "3", 17},
        {"3", "-40000", "3", 17},
        {"3", "1", "70000", 17},
        {"3", "x", "3", 17},
    };
    for (const auto& c : cases) {
        Tools f;
        auto& d = f.Open<TManyPtDlg>(kCmManyPoints);
        d.SetCheck(kManyPasteRadio, 0);
        d.SetCheck(kManyIndexRadio, 1);
        // Pressing the radio after setting the checks runs its handler, which moves the dialog
        // into index mode.
        d.PressButton(kManyIndexRadio);
        d.SetItemText(kManyFirstCoordinateEdit, "N");
        d.SetItemText(kManyFirstCoordinateEdit + 1, "N^2");
        d.SetItemText(kManySizeEdit, c.size);
        d.SetItemText(kManyFromEdit, c.from);
        d.SetItemText(kManyToEdit, c.to);
        // A copy of the template from before the press, so a refused press can be checked to leave
        // it unchanged.
        const PlotItem before = [&] {
            PlotItem copy;
            ClonePlotItem(copy, d.Template(), false);
            return copy;
        }();
        d.PressButton(kCmDrawPoints);
        const std::string label = std::string(c.size) + " " + c.from + " " + c.to;
        if (c.message) {
            EXPECT_EQ(Tools::Message(c.message), f.Messages()) << label;
            EXPECT_EQ(-1, f.w.LastIndex()) << label;
            // Nothing of a refused reading reaches the template.
            EXPECT_EQ(before.Pen.Width, d.Template().Pen.Width) << label;
            EXPECT_EQ(before.Count36, d.Template().Count36) << label;
            EXPECT_EQ(before.Count38, d.Template().Count38) << label;
            continue;
        }
        EXPECT_TRUE(f.Messages().empty());
        ASSERT_EQ(2, f.w.LastIndex());
        for (int n = 0; n <= 2; ++n) {
            EXPECT_EQ(kItemPoint2D, f.w.Item(n).Type);
            EXPECT_EQ(3, f.w.Item(n).Pen.Width);
            // Point n is made at N = n + 1, so its tree for N^2 gives 1, 4 and 9.
            EXPECT_EQ((n + 1) * (n + 1), f.At(n, 1, ParamIndexX, 0));
        }
    }
}

TEST(ManyPoints, FromTheClipboard) {
    Tools f;
    auto& d = f.Open<TManyPtDlg>(kCmManyPoints);
    ClearClipboard();
    d.EnableDraw();
    // With the clipboard cleared, drawing is disabled while pasting is chosen; switching to index
    // mode enables it.
    EXPECT_FALSE(d.IsItemEnabled(kCmDrawPoints));
    d.SetCheck(kManyPasteRadio, 0);
    d.SetCheck(kManyIndexRadio, 1);
    d.PressButton(kManyIndexRadio);
    EXPECT_TRUE(d.IsItemEnabled(kCmDrawPoints));

    // Two rows of coordinates give two items, 0 and 1; the second row's first value is 3.
    PutClipboardText(f.w, "1 2\r\n3 4\r\n");
    d.SetCheck(kManyIndexRadio, 0);
    d.SetCheck(kManyPasteRadio, 1);
    d.PressButton(kManyPasteRadio);
    ASSERT_TRUE(d.IsItemEnabled(kCmDrawPoints));
    d.SetCheck(kManySolidRadio, 0);
    d.SetCheck(kManyCircleRadio, 1);
    d.SetCheck(kManyComponentsCheck, 1);
    d.SetItemText(kManyLettersEdit, "x/y");
    d.SetCheck(kManyCartesianRadio, 0);
    d.SetCheck(kManyPolarRadio, 1);
    d.PressButton(kManyPolarRadio);
    d.PressButton(kCmDrawPoints);
    EXPECT_TRUE(f.Messages().empty());
    ASSERT_EQ(1, f.w.LastIndex());
    const PlotItem& p = f.w.Item(1);
    EXPECT_EQ("3", p.Texts[0]);
    // The circle radio gives line type 1 and the components check sets Opt59.
    EXPECT_EQ(1, p.Pen.LineType);
    EXPECT_EQ(1, p.Opt59);
    EXPECT_EQ(1, p.Opt58);  // polar in the plane
    EXPECT_EQ(kPointPolar, p.Mode32);
    std::string letters = "x/y";
    // The letters text is stored in SubKind in its encoded form.
    EXPECT_EQ(TPlot0Win::EncodeCoordinateLetters(letters), p.SubKind);
}

TEST(ManyPoints, TheTitleShowsAUtf8FileNameAsWritten) {
    Tools f(2);
    f.w.SetDocumentName("/tmp/a\xC3\xB1o.kx2");
    auto& d = f.Open<TManyPtDlg>(kCmManyPoints);
    // The caption keeps only the name without folder or extension, and the two UTF-8 bytes come
    // out as the single byte \xF1.
    EXPECT_EQ("puntos [a\xF1o]", d.GetCaption());
}

TEST(ManyPoints, ControlsOfThePlaneAndOfSpace) {
    for (const int dimension : {2, 3}) {
        Tools f(dimension);
        auto& d = f.Open<TManyPtDlg>(kCmManyPoints);
        const bool space = dimension == 3;
        EXPECT_EQ("puntos [sinnombre1]", d.GetCaption()) << dimension;
        EXPECT_EQ(space, d.IsItemVisible(kManySphericalRadio));
        EXPECT_EQ(space, d.IsItemVisible(kManyFirstCoordinateEdit + 2));
        EXPECT_EQ(space, d.IsItemVisible(kManyFirstLabel + 2));
        // In the plane the radios show the letter pairs joined by the window's list separator; in
        // space they show the system names.
        EXPECT_EQ(space ? "Cartesiana" : "(x" + f.w.listSeparator + "y)", d.GetItemText(kManyCartesianRadio));
        EXPECT_EQ(space ? "cil\xEDndrica" : "(r" + f.w.listSeparator + "t)", d.GetItemText(kManyPolarRadio));
        EXPECT_EQ(1, d.GetCheck(kManyPasteRadio));
        EXPECT_EQ("N", d.GetString(kManyIndexLetterCombo, d.GetSelIndex(kManyIndexLetterCombo)));
        EXPECT_EQ(std::to_string(f.w.windowOptions.PointSize), d.GetItemText(kManySizeEdit));
        EXPECT_EQ(space ? kItemPoint3D : kItemPoint2D, d.Template().Type);

        const struct {
            int radio;
            std::vector<std::string> labels;
        } systems[] = {
            {kManyPolarRadio, {"r =", "theta =", "z ="}},
            {kManySphericalRadio, {"rho =", "theta =", "phi ="}},
            {kManyCartesianRadio, {"x =", "y =", "z ="}},
        };
        for (const auto& s : systems) {
            // The plane has no spherical system, so that case is skipped.
            if (!space && s.radio == kManySphericalRadio) continue;
            // Only the chosen system's radio is checked before its handler runs and relabels the
            // three coordinates.
            for (int r : {kManyCartesianRadio, kManyPolarRadio, kManySphericalRadio}) d.SetCheck(r, r == s.radio);
            d.PressButton(s.radio);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(s.labels[std::size_t(k)], d.GetItemText(kManyFirstLabel + k));
        }
    }
}

}  // namespace
}  // namespace marlith
