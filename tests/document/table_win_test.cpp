// The table window of a plot window: showing an item's table, the next entry through start
// records and items (F2), the range dialog, the number format, the sections and the jump
// dialog, the "Sección" menu, and the window's life with its plot window.

#include <gtest/gtest.h>

#include "base/virtual_keys.h"
#include "document/plot01_win.h"
#include "document/table_win.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "shell/text_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"

namespace marlith {
namespace {

// A plot window with the table layer whose solution fills are stand-ins: a solution lists its
// record's number, method and the width it was given; the integral fill a line naming it.
class TTablePlotWin : public TPlot01Win {
public:
    // The dimension goes into the view state before anything else runs; TableWindow(3) uses this
    // to make a space window whose items are tabulated with a z column.
    explicit TTablePlotWin(int dimension = 2) : TPlot01Win(nullptr, "sinnombre1.kx2") {
        viewState.Dimension = dimension;
        SetDocumentName("sinnombre1.kx2");
        SetAutoDelete(false);
    }
    // Setting T to 99 here lets the F2 test check that the table puts the parameters back: it
    // expects T to read 5 again after every entry.
    void SolveEntry(std::string& buffer, int n, InitialPoint& record, int width, int decimals) override {
        buffer += "solution " + std::to_string(record.Number) + " of " + std::to_string(n) + " width " +
                  std::to_string(width) + " decimals " + std::to_string(decimals) + "\r\n";
        engine.SetParam(ParamIndexT, 99);  // the table gives the parameters back
    }
    void TabulateIndefiniteIntegral(std::string& buffer, int n, int width, int decimals) override {
        buffer += "integral " + std::to_string(n) + "\r\n";
    }

    // LastIndex is raised before use and the raised value is the new index; the last test shows
    // the first Add yields index 0. Texts are copied by position, so an empty string keeps a slot
    // in place; the item is compiled before its index is returned.
    int Add(int type, std::vector<std::string> texts) {
        Inventory& inv = Items();
        const int n = ++inv.LastIndex;
        PlotItem& it = inv.Items[std::size_t(n)];
        InitPlotItem(it, type, 3, 50);
        for (std::size_t k = 0; k < texts.size(); ++k) it.Texts[k] = texts[k];
        CompileItem(n);
        return n;
    }
    // The record takes the item's type and the given method. The F2 test shows new records go to
    // the head of SubCurves and are numbered in order of addition (0, 1, 2), so the newest is
    // shown first.
    void AddRecord(int n, int method) {
        auto r = std::make_unique<InitialPoint>();
        InitInitialPoint(*r, std::int16_t(Item(n).Type), 0, 1, kNoSelector, std::int16_t(method), 0, 1);
        PushInitialPoint(Item(n).SubCurves, std::move(r));
    }
};

struct TableWindow {
    // shown is declared before w, so w's default initializer reads an already constructed
    // ShownWindow; swapping the two members would bind w to an unconstructed object.
    explicit TableWindow(int dimension = 2) : shown(dimension) {}
    test::ShownWindow<TTablePlotWin> shown;
    TTablePlotWin& w = shown.w;
    TTableWin& table() { return *w.TableWindow(); }
    // Asks the table window itself, through its enabler, whether the command would be enabled now.
    bool Enabled(int id) {
        TCommandEnabler ce(id);
        table().EnableCommand(ce);
        return ce.Enabled();
    }
    bool SectionMenuEnabled() { return table().GetMenu().IsEnabledAt({}, kTableSectionMenu); }
    std::string Caption() { return table().GetCaption(); }
    // The control's text is turned back into buffer form so it can be compared directly with
    // TableText, line ends included.
    std::string Shown() { return ControlToBufferText(table().Control().GetText()); }
};

TEST(TableWindow, IsCreatedHiddenAndClosedWithItsMenu) {
    TableWindow t;
    ASSERT_NE(nullptr, t.w.TableWindow());
    EXPECT_TRUE(t.table().IsCreated());
    EXPECT_FALSE(t.table().IsVisible());
    EXPECT_TRUE(t.table().IsClosed());
    EXPECT_EQ("Sec&ci\xF3n", t.table().GetMenu().ItemTextAt({}, kTableSectionMenu));
    EXPECT_FALSE(t.SectionMenuEnabled());
    EXPECT_EQ("tabla.txt", t.table().DocumentName());
    // The field width is the plot window's decimals + 5; the format dialog is the one with tabs.
    EXPECT_EQ(t.w.numberFormat.decimals, t.table().numberFormat.decimals);
    EXPECT_EQ(t.w.numberFormat.decimals + 5, t.table().numberFormat.width);
    EXPECT_EQ("FWDPTAB", NumberFormatTemplate(t.table().numberFormat.mask));
    // F2 is VK_F1 + 1 and needs no Control; the section commands and the jump need Control with
    // their letter.
    for (auto [key, control, command] : {std::tuple{VK_F1 + 1, false, kCmTableNextEntry},
                                         {int('B'), true, kCmTablePreviousSection},
                                         {int('J'), true, kCmTableJump},
                                         {int('F'), true, kCmTableNextSection}}) {
        TKeyPress k;
        k.virtualKey = key;
        k.control = control;
        EXPECT_EQ(command, t.table().FindAccelerator(k)) << key;
    }
}

TEST(TableWindow, ShowsAnExplicitCurvesTableWithItsTitle) {
    TableWindow t;
    const int n = t.w.Add(201, {"", "x^2"});
    t.w.Item(n).SavedFrom = -5;
    t.w.Item(n).SavedTo = 5;
    t.w.Item(n).TableSteps = 10;
    t.w.SetTitle(false);
    const std::string plotTitle = t.w.GetCaption();
    t.w.ProcessCommand(kCmShowTables);
    EXPECT_TRUE(t.table().IsVisible());
    EXPECT_FALSE(t.table().IsClosed());
    // Showing a table leaves the plot window's own caption unchanged.
    EXPECT_EQ(plotTitle, t.w.GetCaption());
    const std::string& text = t.table().TableText();
    // Ten steps from -5 to 5 give 11 rows plus the header, 12 lines; each line is two 10-character
    // fields (5 decimals + 5) and "\r\n", 22 characters.
    EXPECT_EQ(12 * 22u, text.size());
    EXPECT_EQ("         x         y\r\n  -5.00000  25.00000\r\n", text.substr(0, 44));
    EXPECT_EQ("   5.00000  25.00000\r\n", text.substr(text.size() - 22));
    EXPECT_EQ(text, t.Shown());
    EXPECT_EQ("tabla [" + t.w.DescribeItem(n, 255) + "]", t.Caption());
    EXPECT_TRUE(t.Enabled(kCmTableRange));
    // A table this short has a single section, so section moves and the jump stay disabled.
    EXPECT_FALSE(t.Enabled(kCmTablePreviousSection));
    EXPECT_FALSE(t.Enabled(kCmTableJump));
    EXPECT_FALSE(t.Enabled(kCmTableNextSection));
    EXPECT_FALSE(t.SectionMenuEnabled());
}

TEST(TableWindow, AnImplicitCurveHasNoTableAndNoRange) {
    TableWindow t;
    t.w.Add(204, {"", "", "4-(x^2+y^2)", "", "x^2+y^2=4"});
    t.w.ShowTable(0);
    // String 137 stands in for the table when the item kind has none, and the control shows the
    // same text.
    EXPECT_EQ(res::LoadString(137), t.table().TableText());
    EXPECT_EQ(res::LoadString(137), t.Shown());
    EXPECT_FALSE(t.Enabled(kCmTableRange));
    TDialogDriver d;
    t.table().ProcessCommand(kCmTableRange);
    // With the range command disabled, forcing it still opens no dialog.
    EXPECT_TRUE(d.Shown().empty());
}

TEST(TableWindow, F2ShowsEachStartRecordThenMovesToTheNextItem) {
    TableWindow t;
    const int ode = t.w.Add(211, {"", "", "x-y"});
    for (int method : {0, 1, 2}) t.w.AddRecord(ode, method);
    const int next = t.w.Add(203, {"cos(t)", "sin(t)", "", "", "", "", "0;1"});
    t.w.engine.SetParam(ParamIndexT, 5);
    t.w.ShowTable(ode);
    const std::string description = t.w.DescribeItem(ode, 255);
    // Newest record first: number 2, made with method 2.
    const char* methods[] = {"Runge-Kutta", "Euler modificado", "Euler"};
    // Record k shown is number 2 - k; the method names read method 2 as Runge-Kutta, 1 as Euler
    // modificado and 0 as Euler. "of 0" is the item index, width 10 and decimals 5 come from the
    // default format.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ("         x         y\r\nsolution " + std::to_string(2 - k) + " of 0 width 10 decimals 5\r\n",
                  t.table().TableText());
        EXPECT_EQ("tabla [" + description + "; " + methods[k] + "]", t.Caption());
        EXPECT_EQ(ode, t.table().EntryIndex());
        EXPECT_EQ(5, t.w.engine.GetParam(ParamIndexT));
        t.table().ProcessCommand(kCmTableNextEntry);
    }
    EXPECT_EQ(next, t.table().EntryIndex());
    EXPECT_EQ(203, t.table().EntryType());
    // A parametric item starts with t: three 10-character fields plus "\r\n", 32 characters.
    EXPECT_EQ("         t         x         y\r\n", t.table().TableText().substr(0, 32));
    // After the last item the first again, from its newest record.
    t.table().ProcessCommand(kCmTableNextEntry);
    EXPECT_EQ(ode, t.table().EntryIndex());
    EXPECT_NE(std::string::npos, t.table().TableText().find("solution 2"));
    // From a record of the caller's choice.
    t.w.ShowTable(ode, t.w.Item(ode).SubCurves->Next);
    EXPECT_NE(std::string::npos, t.table().TableText().find("solution 1"));
}

TEST(TableWindow, ARecordDeletedWhileShownGivesWayToTheFirst) {
    TableWindow t;
    const int ode = t.w.Add(210, {"y", "-x"});
    t.w.AddRecord(ode, 0);
    t.w.AddRecord(ode, 0);
    t.w.ShowTable(ode);
    // With two records the head is number 1, so one F2 moves to number 0.
    t.table().ProcessCommand(kCmTableNextEntry);  // the older record, number 0
    EXPECT_NE(std::string::npos, t.table().TableText().find("solution 0"));
    // The older record goes; the one the table kept no longer belongs to the item.
    InitialPoint* head = t.w.Item(ode).SubCurves.get();
    InitialPointChain older(head->Next);
    head->Next = nullptr;
    older.reset();
    t.w.AddRecord(ode, 0);
    t.table().Rebuild();
    EXPECT_NE(std::string::npos, t.table().TableText().find("solution 2"));
    // Without records a solution kind has no table.
    FreeItemSubCurves(t.w.Item(ode));
    t.table().Rebuild();
    EXPECT_EQ(res::LoadString(137), t.table().TableText());
}

TEST(TableWindow, TwoThousandRowsAtTenDecimalsInThreeSectionsWithTheJumpDialog) {
    TableWindow t;
    const int n = t.w.Add(201, {"", "x/3"});
    t.w.ShowTable(n);
    TDialogDriver d;
    // Editar > Formato: ten decimals; the field follows them (ten decimals need 12 characters).
    d.Expect("FWDPTAB").SetText(211, "10").SetText(212, "12").Press(IDOK);
    t.table().ProcessCommand(kCmNumberFormat);
    // The typed width 12 is not kept: the width follows the decimals, 10 + 5 = 15.
    EXPECT_EQ(15, t.table().numberFormat.width);
    d.Expect("TABLELOHI").SetText(211, "0").SetText(212, "1").SetText(213, "2000").Press(IDOK);
    t.table().ProcessCommand(kCmTableRange);
    EXPECT_EQ(2000, t.w.Item(n).TableSteps);
    // Applying a range also updates the window's default step count and marks the document
    // modified.
    EXPECT_EQ(2000, t.w.windowOptions.DefaultTableSteps);
    EXPECT_TRUE(t.w.IsModified());
    // 2000 steps give 2001 rows plus the header, 2002 lines of two 15-character fields and "\r\n",
    // 32 characters each.
    EXPECT_EQ(2002u * 32u, t.table().TableText().size());
    ASSERT_EQ(2, t.table().LastSection());
    EXPECT_TRUE(t.SectionMenuEnabled());
    const std::string head = "tabla [" + t.w.DescribeItem(n, 255) + "]";
    EXPECT_EQ(head + " [secci\xF3n 1/3]", t.Caption());
    // The first section holds 937 lines counting the header and the last 128, so the middle one
    // holds 2002 - 937 - 128 = 937.
    EXPECT_EQ(937u * 32u, t.Shown().size());
    EXPECT_FALSE(t.Enabled(kCmTablePreviousSection));
    EXPECT_TRUE(t.Enabled(kCmTableNextSection));
    EXPECT_TRUE(t.Enabled(kCmTableJump));

    t.table().ProcessCommand(kCmTableNextSection);
    EXPECT_EQ(head + " [secci\xF3n 2/3]", t.Caption());
    EXPECT_EQ(t.table().SectionText(1), t.Shown());

    // Sections are typed 1-based: "3" moves to section index 2, the last one.
    d.Expect("ONEINPUT").SetText(211, "3").Press(IDOK);
    t.table().ProcessCommand(kCmTableJump);
    const TShownDialog& jump = *d.LastShown("ONEINPUT");
    EXPECT_EQ("input", jump.caption);
    EXPECT_EQ("secci\xF3n [1 ... 3]", jump.texts.at(231));
    // The jump dialog opens holding the current section, 1-based: "2" while the second is shown.
    EXPECT_EQ("2", jump.texts.at(211));
    EXPECT_EQ(head + " [secci\xF3n 3/3]", t.Caption());
    EXPECT_EQ(128u * 32u, t.Shown().size());
    // The last row is x = 1 and x/3, each in a 15-character field with ten decimals.
    EXPECT_EQ("   1.0000000000   0.3333333333\r\n", t.Shown().substr(t.Shown().size() - 32));
    EXPECT_FALSE(t.Enabled(kCmTableNextSection));

    // Section numbers out of range, the current one and other texts are ignored.
    for (const char* typed : {"4", "0", "3", "dos", "2x"}) {
        d.Expect("ONEINPUT").SetText(211, typed).Press(IDOK);
        t.table().ProcessCommand(kCmTableJump);
        // "4" and "0" fall outside 1 ... 3, "3" is the section already shown, and the last two do
        // not read as whole numbers, so the index stays at 2.
        EXPECT_EQ(2, t.table().CurrentSection()) << typed;
    }
    t.table().ProcessCommand(kCmTablePreviousSection);
    EXPECT_EQ(1, t.table().CurrentSection());
    // A rebuild starts again at the first section.
    t.table().Rebuild();
    EXPECT_EQ(0, t.table().CurrentSection());
}

// Each row of a function table runs the item's formula and then takes a key of the plot window: S
// ends the table at that row.
TEST(TableWindow, EachRowTakesAKeyAndSEndsTheTableThere) {
    TableWindow t;
    const int n = t.w.Add(201, {"", "x/3"});
    test::TScriptedLoop keys;
    // Each row polls the scripted loop for a key, so the poll count gives the number of rows
    // computed.
    t.w.SetLoopEnvironment(&keys);
    TDialogDriver d;
    d.Expect("TABLELOHI").SetText(211, "0").SetText(212, "1").SetText(213, "2000").Press(IDOK);
    t.w.ShowTable(n);
    keys.polls = 0;
    t.table().ProcessCommand(kCmTableRange);
    // One poll per row: 2000 steps give 2001 rows.
    EXPECT_EQ(2001, keys.polls);
    EXPECT_EQ(2002u * 22u, t.table().TableText().size());

    // S at the tenth row: the header and ten rows.
    keys.keys.assign(9, 0);
    keys.afterLast = kStopKey;
    keys.polls = 0;
    // Pressing OK without typing keeps the values shown from the previous run, 0, 1 and 2000.
    d.Expect("TABLELOHI").Press(IDOK);
    t.table().ProcessCommand(kCmTableRange);
    EXPECT_EQ(10, keys.polls);
    EXPECT_EQ(11u * 22u, t.table().TableText().size());
    // The loop environment is cleared before keys leaves scope, so the window keeps no pointer to
    // it.
    t.w.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(d.Unexpected().empty());
}

TEST(TableWindow, TheRangeDialogRefusesWhatItCannotTake) {
    TableWindow t;
    const int n = t.w.Add(203, {"cos(t)", "sin(t)", "", "", "", "", "0;1"});
    PlotItem& it = t.w.Item(n);
    it.SavedFrom = -5;
    it.SavedTo = 5;
    it.TableSteps = 10;
    t.w.ShowTable(n);
    struct Case {
        const char *low, *high, *steps;
        int message;
    };
    const Case cases[] = {
        {"1", "0", "5", 6},          // an empty range
        {"1", "1", "5", 6},
        {"0", "1", "0", 6},          // fewer than one step
        {"0", "1", "-3", 6},
        {"sin(", "1", "5", 108},     // the text's own message
        {"0", "1", "40000", 17},     // more steps than an item keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " " + c.high + " " + c.steps);
        TDialogDriver d;
        d.Expect("TABLELOHI").SetText(211, c.low).SetText(212, c.high).SetText(213, c.steps).Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        t.table().ProcessCommand(kCmTableRange);
        const TShownDialog& shown = *d.LastShown("TABLELOHI");
        EXPECT_EQ("par\xE1metros de tabla", shown.caption);
        // The dialog is filled from the item's saved range with five decimals.
        EXPECT_EQ("-5.00000", shown.texts.at(211));
        EXPECT_EQ("5.00000", shown.texts.at(212));
        EXPECT_EQ("10", shown.texts.at(213));
        // On each refusal the dialog stays open behind the message box and the item keeps its
        // range and steps.
        EXPECT_TRUE(shown.stayedOpen);
        ASSERT_NE(nullptr, d.LastShown("OKMBOX"));
        if (c.message != 108) {
            EXPECT_EQ(res::LoadString(400 + c.message), d.LastShown("OKMBOX")->texts.at(231));
        }
        EXPECT_EQ(-5, it.SavedFrom);
        EXPECT_EQ(10, it.TableSteps);
    }
    TDialogDriver d;
    d.Expect("TABLELOHI").SetText(211, "-pi").SetText(212, "pi").SetText(213, "4").Press(IDOK);
    t.table().ProcessCommand(kCmTableRange);
    EXPECT_EQ(-Pi, it.SavedFrom);
    EXPECT_EQ(4, it.TableSteps);
    // The first data row is t = -pi, cos = -1 and sin(-pi), a tiny negative value that prints as
    // -0.00000.
    EXPECT_EQ("  -3.14159  -1.00000  -0.00000\r\n", t.table().TableText().substr(32, 32));
}

TEST(TableWindow, TabsFromTheFormatDialogReachTheCellsAndTheSolutionFill) {
    TableWindow t;
    const int n = t.w.Add(201, {"", "10*x"});
    t.w.Item(n).SavedFrom = 0;
    t.w.Item(n).SavedTo = 1;
    t.w.Item(n).TableSteps = 1;
    const int ode = t.w.Add(212, {"x/2", "y/2"});
    t.w.AddRecord(ode, 0);
    t.w.ShowTable(n);
    TDialogDriver d;
    // Decimals 2 and tabs on (check 252): the width becomes 2 + 5 = 7.
    d.Expect("FWDPTAB").SetText(211, "2").SetCheck(251, 0).SetCheck(252, 1).Press(IDOK);
    t.table().ProcessCommand(kCmNumberFormat);
    EXPECT_TRUE(t.table().numberFormat.tabs);
    EXPECT_EQ(7, t.table().numberFormat.width);
    // With tabs the first column keeps its 7-character padding and the cells after a tab are not
    // padded.
    EXPECT_EQ(" x\t y\r\n   0.00\t0.00\r\n   1.00\t10.00\r\n", t.table().TableText());
    t.w.ShowTable(ode);
    // In tab mode the solution fill is given width -1; "of 1" is the index of the solution item.
    EXPECT_EQ(" n\t x\t y\r\nsolution 0 of 1 width -1 decimals 2\r\n", t.table().TableText());
}

TEST(TableWindow, WebIntrinsicIntegralAndOrbitalTables) {
    TableWindow t;
    const int web = t.w.Add(201, {"", "x/2"});
    PlotItem& it = t.w.Item(web);
    it.Opt60 = 1;
    it.Count34 = 2;
    it.SubKind = -1;
    it.WebSeed = 0.5L;
    t.w.ShowTable(web);
    const std::string value = t.w.FormatValue(0.25L);
    // The web table's header is " n" padded to 10 characters, then "x(n)" in a 12-character
    // column.
    EXPECT_EQ(" n" + std::string(10 + 2 - 4, ' ') + "x(n)", t.table().TableText().substr(0, 14));
    // Seed 0.5 under x/2 gives 0.25 as iterate 1, right-aligned in a 12-character field.
    EXPECT_NE(std::string::npos, t.table().TableText().find(" 1" + std::string(12 - value.size(), ' ') + value));
    // The seed letter's value when the web starts from a letter.
    it.SubKind = 1;
    // With SubKind 1 the web starts from parameter 1's value, 4; with Count34 at 2 the list holds
    // the seed and two iterates, 4, 2, 1.
    t.w.engine.SetParam(1, 4);
    std::vector<Real> iterates;
    EXPECT_TRUE(t.w.IterateWeb(iterates, web));
    EXPECT_EQ((std::vector<Real>{4, 2, 1}), iterates);
    // An iterate that cannot be evaluated ends the iteration.
    const int root = t.w.Add(201, {"", "sqrt(x)-1"});
    t.w.Item(root).Count34 = 5;
    t.w.Item(root).WebSeed = 4;
    t.w.Item(root).SubKind = -1;
    // From 4, sqrt(x)-1 gives 1, 0 and -1; sqrt(-1) then fails, so IterateWeb returns false with
    // the four values reached, short of the five iterates asked for.
    EXPECT_FALSE(t.w.IterateWeb(iterates, root));
    EXPECT_EQ((std::vector<Real>{4, 1, 0, -1}), iterates);

    const int intrinsic = t.w.Add(225, {"1", "", "", "", "0,0", "1,0"});
    t.w.ShowTable(intrinsic);
    // The unit circle from (0, 0) heading along x: at s = 0 the start point.
    EXPECT_EQ("         s         x         y\r\n   0.00000   0.00000   0.00000\r\n",
              t.table().TableText().substr(0, 64));
    EXPECT_GT(t.table().TableText().size(), 10 * 32u);
    const int integral = t.w.Add(206, {"", "x"});
    t.w.ShowTable(integral);
    EXPECT_EQ("         x         y\r\nintegral " + std::to_string(integral) + "\r\n", t.table().TableText());
    const int bodies = t.w.Add(219, {});
    t.w.Item(bodies).Option8 = 1;
    t.w.ShowTable(bodies);
    // With Option8 set to 1, item 219's table starts with a per-body block rather than a column
    // header.
    EXPECT_EQ("cuerpo 0\r\n\r\nx0  ", t.table().TableText().substr(0, 16));
}

TEST(TableWindow, SpaceWindowsTabulateGridsAndCoordinatesOnly) {
    TableWindow t(3);
    const int curve = t.w.Add(304, {"t", "2*t", "3*t", "", "0;1"});
    t.w.Item(curve).SavedFrom = 0;
    t.w.Item(curve).SavedTo = 1;
    t.w.Item(curve).TableSteps = 1;
    t.w.ShowTable(curve);
    // Space curves add a z column: four 10-character fields per line.
    EXPECT_EQ("         t         x         y         z\r\n"
              "   0.00000   0.00000   0.00000   0.00000\r\n"
              "   1.00000   1.00000   2.00000   3.00000\r\n",
              t.table().TableText());
    EXPECT_TRUE(t.Enabled(kCmTableRange));
    const int sphere = t.w.Add(305, {"", "", "", "1-(x^2+y^2+z^2)", "x^2+y^2+z^2=1"});
    t.w.ShowTable(sphere);
    // An implicit surface, like an implicit curve, has no table.
    EXPECT_EQ(res::LoadString(137), t.table().TableText());
}

TEST(TableWindow, HidesWithItsPlotWindowAndOnlyHidesOnCerrar) {
    TableWindow t;
    t.w.Add(201, {"", "x"});
    t.w.ShowTable(0);
    ASSERT_TRUE(t.table().IsVisible());
    // The table's own close command only hides it; the text stays built for the next show.
    t.table().ProcessCommand(kCmHideAsClosed);
    EXPECT_FALSE(t.table().IsVisible());
    EXPECT_TRUE(t.table().IsClosed());
    EXPECT_FALSE(t.table().TableText().empty());
    t.w.ShowTable(0);
    // Hiding the plot window as closed hides its table window too.
    t.w.HideAsClosed();
    EXPECT_FALSE(t.table().IsVisible());
    EXPECT_TRUE(t.table().IsClosed());
    EXPECT_TRUE(t.w.IsClosed());
}

TEST(TableWindow, EntriesBeyondTheInventoryHaveNoTable) {
    TableWindow t;
    t.w.ShowTable(0);
    // With no items the caption is just "tabla", without an item description in brackets.
    EXPECT_EQ(res::LoadString(137), t.table().TableText());
    EXPECT_EQ("tabla", t.Caption());
    t.table().ProcessCommand(kCmTableNextEntry);
    EXPECT_EQ(res::LoadString(137), t.table().TableText());
    t.w.Add(201, {"", "x"});
    t.w.ShowTable(5);
    EXPECT_EQ(res::LoadString(137), t.table().TableText());
    // From an index past the inventory, F2 wraps round to item 0.
    t.table().ProcessCommand(kCmTableNextEntry);
    EXPECT_EQ(0, t.table().EntryIndex());
    EXPECT_EQ(201, t.table().EntryType());
}

}  // namespace
}  // namespace marlith
