// The zeros, extremes, intersections and shading tools of the 2D window, through their commands
// and dialogs.

#include <cmath>
#include <functional>
#include <numbers>

#include "document/plot_file_win.h"
#include "platform/application.h"
#include "plot2d/calculus_dialogs.h"
#include "formula/core/eval_program.h"
#include "base/random.h"
#include "resources/core/resources.h"
#include "tests/analysis/implicit_curve_support.h"
#include "tests/document/animation_support.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keywords are macros.
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace marlith {
namespace {

constexpr Real kSqrt2 = 1.41421356237309504880L;
constexpr Real kPiValue = std::numbers::pi_v<Real>;

class CalculusTools : public Window2D {
protected:
    int Explicit(const std::string& f, Real a = -5, Real b = 5) { return AddItemOf(w, kItemExplicit, "", f, a, b); }
    int Segment(const std::string& x0, const std::string& y0, const std::string& x1, const std::string& y1) {
        EXPECT_TRUE(w.AddItem(kItemSegment, 0, 1, x0, y0, x1, y1));
        const int n = w.LastIndex();
        w.Item(n).Shown = 1;
        w.CompileItem(n);
        return n;
    }
    // An implicit curve searched at the next drawing.
    int Implicit(const std::string& equation) {
        const int n = test::AddImplicitCurve(w, equation);
        w.Item(n).Shown = 1;
        w.Item(n).Opt56 = 1;
        return n;
    }
    TZeroDlg& Zeros() {
        w.ProcessCommand(kCmZeros);
        return *dynamic_cast<TZeroDlg*>(w.curveTools.ZerosDlg);
    }
    TExtrDlg& Extremes() {
        w.ProcessCommand(kCmExtremes);
        return *dynamic_cast<TExtrDlg*>(w.curveTools.ExtremesDlg);
    }
    TInterCCDlg& Inter() {
        w.ProcessCommand(kCmIntersection);
        return *dynamic_cast<TInterCCDlg*>(w.curveTools.InterDlg);
    }
    TShadeDlg& Shade() {
        w.ProcessCommand(kCmShadeExplicit);
        return *dynamic_cast<TShadeDlg*>(w.curveTools.ShadeDlg);
    }
    // Selects inventory items in the two lists of a two-list dialog.
    void Choose(T2ComboDlg& d, int first, int second) {
        d.SetSelIndex(kFirstEntryCombo, d.FirstListPosition(first));
        d.CbnSelEntry();
        d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(second));
        d.CbnSelSecondEntry();
    }
    // The text of the last message box since the last call ("" when none).
    std::string Message() {
        std::string text;
        for (std::size_t k = seen; k < driver.Shown().size(); ++k)
            if (driver.Shown()[k].name == "OKMBOX") text = driver.Shown()[k].texts.at(231);
        seen = driver.Shown().size();
        return text;
    }
    int Records(int n, std::int16_t kind) const {
        int count = 0;
        for (const DataRecord* r = w.Item(n).DataRecords.get(); r; r = r->Next) count += r->Kind == kind ? 1 : 0;
        return count;
    }
    std::size_t seen = 0;
};

// ---- zeros ----

TEST_F(CalculusTools, ZerosGoRightAndAroundThroughTheCommand) {
    const int n = Explicit("x*x-2");
    TZeroDlg& z = Zeros();
    ASSERT_TRUE(z.Found());
    EXPECT_NEAR(-kSqrt2, z.Zero(), 1e-12L);
    EXPECT_EQ(w.FormatValue(z.Zero()), z.GetItemText(kToolReadout));
    w.ProcessCommand(kCmZeros);  // a later use finds the next one
    EXPECT_NEAR(kSqrt2, z.Zero(), 1e-12L);
    z.PressButton(kCmToolNext);
    EXPECT_NEAR(-kSqrt2, z.Zero(), 1e-12L);
    EXPECT_EQ(2, Records(n, kZeroRecord)) << "the same zero is recorded once";
    EXPECT_EQ("corte-x", w.Item(n).DataRecords->Name);
}

TEST_F(CalculusTools, ZerosTouchingPolesAndVerticalSegments) {
    struct Case {
        const char* f;
        bool found;
        Real x;
    };
    for (const Case& c : {Case{"x*x", true, 0}, Case{"1/x", false, 0}, Case{"x*x+1", false, 0}}) {
        const int n = Explicit(c.f);
        w.RefreshToolLists(false);  // the window's inventory hook
        TZeroDlg& z = Zeros();
        z.SetSelIndex(kFirstEntryCombo, z.FirstListPosition(n));
        z.CbnSelEntry();
        EXPECT_EQ(c.found, z.Found()) << c.f;
        if (c.found) EXPECT_NEAR(c.x, z.Zero(), 1e-9L) << c.f;
        else EXPECT_EQ("no se encontr\xF3", z.GetItemText(kToolReadout)) << c.f;
    }
    const int crossing = Segment("2", "-1", "2", "3");
    const int above = Segment("2", "1", "2", "3");
    Scene();  // the drawing records the segments' extents
    w.RefreshToolLists(false);
    TZeroDlg& z = Zeros();
    z.SetSelIndex(kFirstEntryCombo, z.FirstListPosition(crossing));
    z.CbnSelEntry();
    ASSERT_TRUE(z.Found());
    EXPECT_NEAR(2, z.Zero(), 1e-15L);
    z.SetSelIndex(kFirstEntryCombo, z.FirstListPosition(above));
    z.CbnSelEntry();
    EXPECT_FALSE(z.Found());
}

TEST_F(CalculusTools, GraphPointFollowsTheInventoryRoomTest) {
    Explicit("x*x-2");
    Explicit("x");
    TZeroDlg& z = Zeros();
    ASSERT_TRUE(z.Found());
    EXPECT_TRUE(z.IsItemEnabled(kCmToolMarkPoint));
    const int before = w.LastIndex();
    z.PressButton(kCmToolMarkPoint);
    ASSERT_EQ(before + 1, w.LastIndex());
    const PlotItem& p = w.Item(w.LastIndex());
    EXPECT_EQ(kItemPoint2D, p.Type);
    EXPECT_NEAR(-kSqrt2, std::stold(p.Texts[0]), 1e-13L);
    EXPECT_NEAR(0, std::stold(p.Texts[1]), 1e-13L);
    // The inventory full: the button is grey and the inventory stays as it is.
    ASSERT_TRUE(w.ResizeInventory(w.LastIndex(), true));
    z.FindNext();
    EXPECT_TRUE(z.Found());
    EXPECT_FALSE(z.IsItemEnabled(kCmToolMarkPoint));
    // One free place: the button is on, as the inventory's own test says.
    ASSERT_TRUE(w.ResizeInventory(w.LastIndex() + 1, true));
    z.FindNext();
    EXPECT_TRUE(z.IsItemEnabled(kCmToolMarkPoint));
    z.PressButton(kCmToolMarkPoint);
    EXPECT_EQ(w.MaxIndex(), w.LastIndex());
    EXPECT_FALSE(z.IsItemEnabled(kCmToolMarkPoint));
}

TEST_F(CalculusTools, StoreMovesTheLetter) {
    Explicit("x*x-2");
    TZeroDlg& z = Zeros();
    z.SetSelIndex(kToolLetterCombo, 2);  // C
    z.PressButton(kCmToolStore);
    EXPECT_NEAR(-kSqrt2, w.engine.GetParam(3), 1e-12L);
}

// The searches stop at tolerances of their own: a bisection at the window's tolerance (the
// formulas' and the shadings' searches) gives the same value before and after every tool.
TEST_F(CalculusTools, WindowBisectionToleranceIsKeptByEveryTool) {
    Explicit("x*x-2");
    Explicit("x");
    w.engine.BisectTolerance = 1e-7L;
    ExprTree probe;
    ASSERT_EQ(0, w.Compile("x*x*x-5"));
    probe.reset(w.TakeCompileResult());
    auto root = [&] {
        Real x = 0;
        EXPECT_EQ(0, w.engine.BisectRoot(probe.get(), ParamIndexX, 0, x, 3));
        return x;
    };
    const Real before = root();
    for (int command : {kCmZeros, kCmExtremes, kCmIntersection, kCmZeros, kCmExtremes, kCmIntersection}) {
        w.ProcessCommand(command);
        EXPECT_EQ(1e-7L, w.engine.BisectTolerance) << command;
        EXPECT_EQ(before, root()) << command;
    }
}

// The tools lay out their formulas once over their clicks, and follow a formula edited since,
// whose new trees may lie where the old ones were.
TEST_F(CalculusTools, ToolsKeepTheirProgramsUntilTheCurveChanges) {
    const int n = Explicit("x-1");
    const int line = Explicit("0.5");
    TZeroDlg& z = Zeros();
    z.SetSelIndex(kFirstEntryCombo, z.FirstListPosition(n));
    z.CbnSelEntry();
    TExtrDlg& e = Extremes();
    TInterCCDlg& d = Inter();
    Choose(d, n, line);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(1.5, d.X(), 1e-12L);
    const std::int64_t before = EvalProgram::Layouts();
    for (int click = 0; click < 3; ++click) {
        z.PressButton(kCmToolNext);
        e.PressButton(kCmToolNext);
        d.PressButton(kCmToolNext);
    }
    EXPECT_EQ(0, EvalProgram::Layouts() - before);
    ASSERT_TRUE(z.Found());
    EXPECT_NEAR(1, z.Zero(), 1e-12L);

    w.Item(n).Texts[1] = "x-2";
    w.CompileItem(n);
    z.PressButton(kCmToolNext);
    ASSERT_TRUE(z.Found());
    EXPECT_NEAR(2, z.Zero(), 1e-12L);
    d.PressButton(kCmToolNext);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(2.5, d.X(), 1e-12L);
}

// ---- extremes ----

TEST_F(CalculusTools, ExtremesFreeAndLocked) {
    const int n = Explicit("x*x*x-3x");
    TExtrDlg& e = Extremes();
    std::vector<Real> xs;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) w.ProcessCommand(kCmExtremes);
        ASSERT_TRUE(e.Found());
        xs.push_back(e.Result()[0]);
    }
    ASSERT_EQ(3u, xs.size());
    EXPECT_NEAR(-1, xs[0], 1e-9L);
    EXPECT_NEAR(1, xs[1], 1e-9L);
    EXPECT_NEAR(-1, xs[2], 1e-9L);
    w.ProcessCommand(kCmExtremes);
    EXPECT_NEAR(-2, e.Result()[1], 1e-9L);
    EXPECT_NE(std::string::npos, e.GetItemText(kToolReadout).find("x = "));
    EXPECT_EQ("extremo y: (x,y)", w.Item(n).DataRecords->Name);
    EXPECT_EQ(30, w.Item(n).DataRecords->Kind);

    // Locked: the ends take their turns.
    w.Item(n).RangeLocked = 1;
    e.CbnSelEntry();
    std::vector<Real> locked{e.Result()[0]};
    for (int k = 0; k < 4; ++k) {
        e.PressButton(kCmToolNext);
        ASSERT_TRUE(e.Found());
        locked.push_back(e.Result()[0]);
    }
    const std::vector<Real> expected{-5, -1, 1, 5, -5};
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(expected[k], locked[k], 1e-9L) << k;
}

TEST_F(CalculusTools, ExtremesOfTheSlopeAndOfPolarAndParametricCurves) {
    const int cubic = Explicit("x*x*x-3x");
    TExtrDlg& e = Extremes();
    e.SetSelIndex(kToolQuantityCombo, 1);  // Y'
    e.EvControlNotify(kToolQuantityCombo, TNotify::SelectionChanged);
    ASSERT_TRUE(e.Found());
    EXPECT_NEAR(0, e.Result()[0], 1e-9L);
    EXPECT_NEAR(0, e.Result()[1], 1e-9L);
    EXPECT_NEAR(-3, e.Result()[2], 1e-9L);
    EXPECT_EQ(34, w.Item(cubic).DataRecords->Kind);

    const int polar = AddItemOf(w, kItemPolar, "", "", 0, 2 * kPiValue);
    w.Item(polar).Texts[2] = "1+cos(t)";
    w.Item(polar).Texts[6] = "0;2pi";
    w.CompileItem(polar);
    e.RefreshEntries();
    e.SetSelIndex(kFirstEntryCombo, e.FirstListPosition(polar));
    e.CbnSelEntry();
    e.SetSelIndex(kToolQuantityCombo, 2);  // R
    e.EvControlNotify(kToolQuantityCombo, TNotify::SelectionChanged);
    // The counter goes on from the extreme of x that the choice of the curve found: the two
    // extremes of r in turn, t = 0 (r' is 0 at the start of the range) and t = pi.
    ASSERT_TRUE(e.Found());
    std::array<Real, 2> r{}, t{};
    r[0] = e.Result()[2], t[0] = e.Result()[3];
    e.PressButton(kCmToolNext);
    ASSERT_TRUE(e.Found());
    r[1] = e.Result()[2], t[1] = e.Result()[3];
    if (t[0] > t[1]) std::swap(t[0], t[1]), std::swap(r[0], r[1]);
    EXPECT_NEAR(0, t[0], 1e-12L);
    EXPECT_NEAR(2, r[0], 1e-12L);
    EXPECT_NEAR(kPiValue, t[1], 1e-9L);
    EXPECT_NEAR(0, r[1], 1e-9L);
    EXPECT_EQ(33, w.Item(polar).DataRecords->Kind);

    const int para = AddItemOf(w, kItemParametric, "t", "(t-1)*(t-1)", -2, 2);
    w.Item(para).Texts[6] = "-2;2";
    w.CompileItem(para);
    e.RefreshEntries();
    e.SetSelIndex(kFirstEntryCombo, e.FirstListPosition(para));
    e.CbnSelEntry();
    e.SetSelIndex(kToolQuantityCombo, 1);  // Y
    e.EvControlNotify(kToolQuantityCombo, TNotify::SelectionChanged);
    ASSERT_TRUE(e.Found());
    EXPECT_NEAR(1, e.Result()[3], 1e-9L);
    e.SetSelIndex(kToolValueCombo, 3);  // T
    e.SetSelIndex(kToolLetterCombo, 1);  // B
    e.PressButton(kCmToolStore);
    EXPECT_NEAR(1, w.engine.GetParam(2), 1e-9L);
}

// ---- intersections ----

TEST_F(CalculusTools, IntersectionsOfTwoGraphsWithTheirAngles) {
    const int line = Explicit("x");
    const int parabola = Explicit("x*x", 0, 10);
    TInterCCDlg& d = Inter();
    Choose(d, line, parabola);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(0, d.X(), 1e-9L);
    EXPECT_NEAR(0.785398L, d.Angle(), 1e-6L);
    w.ProcessCommand(kCmIntersection);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(1, d.X(), 1e-9L);
    EXPECT_NEAR(1, d.Y(), 1e-9L);
    EXPECT_NEAR(0.321751L, d.Angle(), 1e-6L);
    EXPECT_EQ(2, Records(line, kIntersectionRecord));
    EXPECT_EQ(2, Records(parabola, kIntersectionRecord));
    // Degrees: the angle line in degrees.
    d.SetCheck(kDegreesCheck, 1);
    d.PressButton(kDegreesCheck);
    EXPECT_TRUE(w.settings2D.intersectionDegrees);
    EXPECT_NE(std::string::npos, d.GetItemText(kToolReadout).find("z = " + w.FormatValue(d.Angle() * 180 / kPiValue)));
    // Over the overlap 0..5 only: the searches go round between the two points.
    d.PressButton(kCmToolNext);
    EXPECT_NEAR(0, d.X(), 1e-9L);
}

TEST_F(CalculusTools, GraphsOverRangesThatDoNotOverlapHaveNoIntersection) {
    const struct {
        Real lowA, highA, lowB, highB;
        bool found;
    } cases[] = {
        {-5, 0, 1, 5, false},   // y = x left of y = 0.5: the lines would meet at 0.5
        {1, 5, -5, 0, false},
        {-5, 0.25L, 1, 5, false},
        {-5, 1, 0, 5, true},    // they meet at (0.5, 0.5) inside the overlap 0..1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.highA));
        w.ClearDocument();
        const int line = Explicit("x", c.lowA, c.highA);
        const int level = Explicit("0.5", c.lowB, c.highB);
        TInterCCDlg& d = Inter();
        Choose(d, line, level);
        EXPECT_EQ(c.found ? 1 : 0, d.State());
        if (c.found) {
            EXPECT_NEAR(0.5, d.X(), 1e-9L);
            EXPECT_NEAR(0.5, d.Y(), 1e-9L);
        } else {
            EXPECT_EQ("no se encontr\xF3", d.GetItemText(kToolReadout));
        }
        // A point is recorded only where there is one.
        EXPECT_EQ(c.found ? 1 : 0, Records(line, kIntersectionRecord));
        EXPECT_EQ(c.found ? 1 : 0, Records(level, kIntersectionRecord));
        d.CmCancel();
    }
}

// The words of a search that finds nothing, as the read-outs show them on screen, and the name
// an intersection is saved under, in the file's bytes and read back.
TEST_F(CalculusTools, NothingFoundReadsInSpanishAndAnIntersectionIsSavedUnderItsName) {
    const QString notFound = QString::fromUtf16(u"no se encontr\u00F3");
    auto shownTexts = [](TDialog& d) {
        QStringList texts;
        for (const QLabel* l : d.Widget()->findChildren<QLabel*>()) texts << l->text();
        return texts;
    };
    const int bowl = Explicit("x*x+1");
    const int line = Explicit("x-5", -5, 0);
    TZeroDlg& z = Zeros();
    ASSERT_FALSE(z.Found());
    EXPECT_EQ("no se encontr\xF3", z.GetItemText(kToolReadout));
    EXPECT_TRUE(shownTexts(z).contains(notFound)) << shownTexts(z).join('|').toStdString();
    TInterCCDlg& d = Inter();
    Choose(d, bowl, line);
    ASSERT_EQ(0, d.State());
    EXPECT_EQ("no se encontr\xF3", d.GetItemText(kToolReadout));
    EXPECT_TRUE(shownTexts(d).contains(notFound)) << shownTexts(d).join('|').toStdString();

    const int diagonal = Explicit("x");
    const int parabola = Explicit("x*x", 0, 10);
    w.RefreshToolLists(false);
    Choose(d, diagonal, parabola);
    ASSERT_EQ(1, d.State());
    ASSERT_NE(nullptr, w.Item(diagonal).DataRecords);
    EXPECT_EQ("intersecci\xF3n", w.Item(diagonal).DataRecords->Name);
    test::TempDir dir;
    const std::string path = dir.file("cortes.kx2");
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    const std::string bytes = test::ReadText(path);
    EXPECT_NE(std::string::npos, bytes.find("intersecci\xF3n"));
    EXPECT_EQ(std::string::npos, bytes.find("intersecci\xC3"));
    test::ShownWindow<TTest2DWin> other;
    TParsedPlotFile parsed;
    ASSERT_EQ(0, ParsePlotFile(other.w, path, parsed));
    ASSERT_EQ(0, InstallPlotDocument(other.w, other.w, std::move(parsed)));
    for (int n : {diagonal, parabola}) {
        ASSERT_NE(nullptr, other.w.Item(n).DataRecords) << n;
        EXPECT_EQ(kIntersectionRecord, other.w.Item(n).DataRecords->Kind);
        EXPECT_EQ("intersecci\xF3n", other.w.Item(n).DataRecords->Name);
    }
}

// The points the intersection tool records go into the file with their curves: a document saved
// before is changed by them, "Guardar" saves them, and a close asks first. A point found again
// records nothing and leaves the saved document as it was.
TEST_F(CalculusTools, TheIntersectionsRecordedMakeTheDocumentChangedUntilSaved) {
    const int line = Explicit("x");
    const int parabola = Explicit("x*x", 0, 10);
    test::TempDir dir;
    const std::string path = dir.file("cortes.kx2");
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    ASSERT_FALSE(Enabled(w, kCmFileSave));
    const auto saved = [&] { return test::ReadText(path); };
    const struct {
        const char* what;
        int records;  // on each curve after the search
        bool changed;
    } searches[] = {
        {"(0, 0) found", 1, true},
        {"(1, 1) found", 2, true},
        {"(0, 0) found again", 2, false},
    };
    for (const auto& k : searches) {
        SCOPED_TRACE(k.what);
        const std::string before = saved();
        // The command opens the tool on the first two curves and searches; once open, it searches on.
        TInterCCDlg& d = Inter();
        ASSERT_EQ(1, d.State());
        EXPECT_EQ(k.records, Records(line, kIntersectionRecord));
        EXPECT_EQ(k.records, Records(parabola, kIntersectionRecord));
        EXPECT_EQ(k.changed, Enabled(w, kCmFileSave));
        if (!k.changed) continue;
        // A close asks to save the change first; its cancel keeps the window.
        const std::size_t shown = driver.Shown().size();
        driver.Expect("YNCMBOX").Press(IDCANCEL);
        ASSERT_NE(nullptr, w.Widget()->windowHandle());
        w.Widget()->windowHandle()->close();
        ProcessPendingEvents();
        ASSERT_EQ(shown + 1, driver.Shown().size());
        EXPECT_EQ("YNCMBOX", driver.Shown().back().name);
        EXPECT_TRUE(w.IsVisible());
        // "Guardar" writes the points to the file.
        ASSERT_TRUE(w.ProcessCommand(kCmFileSave));
        EXPECT_FALSE(Enabled(w, kCmFileSave));
        TParsedPlotFile parsed;
        ASSERT_EQ(0, ParsePlotFile(w, path, parsed));
        EXPECT_EQ(k.records, CountDataRecords(parsed.doc.items[std::size_t(line)].DataRecords.get()));
        EXPECT_NE(before, saved());
    }
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(CalculusTools, LogarithmicAxesShowNoAngle) {
    w.windowKind.IsLogAxesWindow = true;
    Explicit("x");
    Explicit("x*x", 0, 10);
    TInterCCDlg& d = Inter();
    ASSERT_EQ(1, d.State());
    EXPECT_FALSE(d.IsItemVisible(kDegreesCheck));
    EXPECT_EQ(std::string::npos, d.GetItemText(kToolReadout).find("z = "));
}

TEST_F(CalculusTools, IntersectionsWithVerticalsCirclesAndRefusedPairs) {
    const int parabola = Explicit("x*x");
    const int shortSegment = Segment("1", "-1", "1", "1");
    const int longSegment = Segment("1", "-1", "1", "2");
    const int circle = Implicit("xx+yy=4");
    const int diagonal = Explicit("x");
    const int p1 = AddItemOf(w, kItemParametric, "cos(t)", "sin(t)", 0, 2 * kPiValue);
    const int p2 = AddItemOf(w, kItemParametric, "2cos(t)", "sin(t)", 0, 2 * kPiValue);
    for (int n : {p1, p2}) {
        w.Item(n).Texts[6] = "0;2pi";
        w.CompileItem(n);
    }
    Scene();
    TInterCCDlg& d = Inter();
    Choose(d, shortSegment, parabola);
    EXPECT_EQ(0, d.State()) << "(1, 1) lies on the segment's end";
    Choose(d, longSegment, parabola);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(1, d.X(), 1e-15L);
    EXPECT_NEAR(1, d.Y(), 1e-15L);

    Choose(d, circle, diagonal);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(std::fabs(d.X()), kSqrt2, 1e-9L);
    EXPECT_NEAR(d.X(), d.Y(), 1e-9L);
    EXPECT_NEAR(kPiValue / 2, d.Angle(), 1e-9L);
    const Real first = d.X();
    d.PressButton(kCmToolNext);
    ASSERT_EQ(1, d.State());
    EXPECT_NEAR(-first, d.X(), 1e-9L);

    Choose(d, p1, p2);
    EXPECT_EQ(0, d.State());
    EXPECT_EQ("no se encontr\xF3", d.GetItemText(kToolReadout));
    Choose(d, p1, p1);
    d.PressButton(kCmToolNext);
    EXPECT_EQ(res::LoadString(423), Message());
}

TEST_F(CalculusTools, TwoImplicitCirclesMeetAlongTheWalk) {
    SeedRandom(7);
    const int a = Implicit("xx+yy=4");
    const int b = Implicit("(x-2)(x-2)+yy=4");
    Scene();  // traces both circles
    ASSERT_NE(nullptr, w.Item(b).SubCurves.get());
    TInterCCDlg& d = Inter();
    Choose(d, a, b);
    std::vector<Vec2> points;
    for (int k = 0; k < 3 && d.State() == 1; ++k) {
        points.emplace_back(d.X(), d.Y());
        d.PressButton(kCmToolNext);
    }
    ASSERT_GE(points.size(), 2u);
    // The points lie on the traced piece of the second circle, as close as its tracing.
    const Real h = std::sqrt(Real(3));
    bool upper = false, lower = false;
    for (Vec2 p : points) {
        EXPECT_NEAR(1, p.x, 1e-4L);
        upper = upper || std::fabs(p.y - h) < 1e-4L;
        lower = lower || std::fabs(p.y + h) < 1e-4L;
    }
    EXPECT_TRUE(upper && lower);
    EXPECT_NEAR(kPiValue / 3, d.Angle(), 1e-4L);
}

// The walk along the traced pieces of an implicit curve takes a key at each step of its runs:
// S at any of them ends the search there, and so does the walk's one budget of steps, spent;
// the dialog then shows that it found nothing and records nothing, and no key is taken after it.
TEST_F(CalculusTools, SOrTheBudgetEndsTheWalkAlongAnImplicitCurve) {
    SeedRandom(7);
    const int a = Implicit("xx+yy=4");
    const int b = Implicit("(x-2)(x-2)+yy=4");
    Scene();
    ASSERT_NE(nullptr, w.Item(b).SubCurves.get());
    TInterCCDlg& d = Inter();
    test::TScriptedLoop keys;
    constexpr std::int64_t kAmple = std::int64_t(1) << 40;
    // The second point of the walk from its start, found with `keys`: the polls it took.
    auto searchNext = [&] {
        Choose(d, a, b);  // the walk from the start, and its first point
        w.SetLoopEnvironment(&keys);
        keys.polls = 0;
        d.PressButton(kCmToolNext);
        w.SetLoopEnvironment(nullptr);
        return keys.polls;
    };
    keys.budget = kAmple;
    const int records = Records(a, kIntersectionRecord);
    const int whole = searchNext();
    ASSERT_EQ(1, d.State());
    ASSERT_EQ(records + 1, Records(a, kIntersectionRecord));
    ASSERT_LT(200, whole) << "a walk of many steps";

    const test::StopCase cases[] = {
        {"S at the first step", 1, kAmple, 1},
        {"S half way", whole / 2, kAmple, whole / 2},
        {"a budget of a quarter of the steps", 0, whole / 4, whole / 4},
    };
    for (const test::StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        keys.StopAt(c.stopAt, c.budget);
        const int before = Records(a, kIntersectionRecord);
        EXPECT_EQ(c.polls, searchNext());
        EXPECT_EQ(0, d.State());
        EXPECT_EQ("no se encontr\xF3", d.GetItemText(kToolReadout));
        EXPECT_EQ(before, Records(a, kIntersectionRecord));
        EXPECT_EQ(before, Records(b, kIntersectionRecord));
    }
    // The walk goes on from where it was stopped.
    keys.keys.clear();
    keys.afterLast = 0;
    keys.budget = kAmple;
    w.SetLoopEnvironment(&keys);
    d.PressButton(kCmToolNext);
    w.SetLoopEnvironment(nullptr);
    EXPECT_EQ(1, d.State());
}

// The scans of the zeros, extremes and intersections dialogs run a formula again and again over
// the 101 subintervals of a range (minutes with a costly formula) when the dialog opens, at
// "siguiente" and whenever its curves or the inventory change: a key is taken after each run,
// and S at the tenth ends the search with nothing found and nothing recorded, no key taken after
// it. "siguiente" then goes on from there and finds the next point.
TEST_F(CalculusTools, SEndsTheScansOfTheZerosExtremesAndIntersectionsDialogs) {
    const int curve = Explicit("x*x-2");
    const int line = Explicit("x");
    const char* nothing = "no se encontr\xF3";
    const struct {
        const char* what;
        std::function<TDialog&()> open;  // the dialog with its first point found
        std::function<bool(TDialog&)> found;
        std::function<Real(TDialog&)> x;
        const char* nothingFound;
        std::int16_t record;
        Real next;  // the point found after S
    } cases[] = {
        {"zeros", [&]() -> TDialog& { return Zeros(); },
         [](TDialog& d) { return static_cast<TZeroDlg&>(d).Found(); },
         [](TDialog& d) { return static_cast<TZeroDlg&>(d).Zero(); }, nothing, kZeroRecord, kSqrt2},
        {"extremes", [&]() -> TDialog& { return Extremes(); },
         [](TDialog& d) { return static_cast<TExtrDlg&>(d).Found(); },
         [](TDialog& d) { return static_cast<TExtrDlg&>(d).Result()[0]; }, "?", 30, 0},
        {"intersections",
         [&]() -> TDialog& {
             TInterCCDlg& d = Inter();
             Choose(d, curve, line);
             return d;
         },
         [](TDialog& d) { return static_cast<TInterCCDlg&>(d).State() == 1; },
         [](TDialog& d) { return static_cast<TInterCCDlg&>(d).X(); }, nothing, kIntersectionRecord, 2},
    };
    test::TScriptedLoop keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.SetLoopEnvironment(nullptr);
        TDialog& d = c.open();
        ASSERT_TRUE(c.found(d));
        const int records = Records(curve, c.record);
        w.SetLoopEnvironment(&keys);
        keys.StopAt(10, 0);
        keys.polls = 0;
        d.PressButton(kCmToolNext);
        EXPECT_EQ(10, keys.polls);
        EXPECT_FALSE(c.found(d));
        EXPECT_EQ(c.nothingFound, d.GetItemText(kToolReadout));
        EXPECT_EQ(records, Records(curve, c.record));
        keys.StopAt(0, 0);
        d.PressButton(kCmToolNext);
        ASSERT_TRUE(c.found(d));
        EXPECT_NEAR(c.next, c.x(d), 1e-9L);
    }
    w.SetLoopEnvironment(nullptr);
}

TEST_F(CalculusTools, TrajectoryCrossingOverOneStep) {
    SeedRandom(7);
    const int a = Implicit("x=1");
    const int touching = Implicit("x=2");
    const int b = Implicit("xx+yy=4");
    Scene();
    const InitialPoint* piece = w.Item(b).SubCurves.get();
    ASSERT_NE(nullptr, piece);
    auto fresh = [&](Vec3 start, Real duration) {
        InitialPoint r;
        r.Start = start;
        r.Kind = piece->Kind;
        r.SelX = piece->SelX;
        r.SelY = piece->SelY;
        r.SelZ = piece->SelZ;
        r.T0 = 0;
        r.End = duration;
        return r;
    };
    // A whole turn's quarter from (2, 0) either way crosses x = 1 once.
    const Real quarter = (piece->End - piece->T0) / 4;
    for (Real d : {quarter, -quarter}) {
        InitialPoint r = fresh(Vec3(2, 0, 0), d * 1.5L);
        Vec3 end;
        const Real x = w.engine.GetParam(ParamIndexX);
        const int result = w.TrajectoryCrossing(b, r, a, end);
        if (result == 104) continue;  // the other way round: no crossing within the step
        ASSERT_EQ(0, result);
        EXPECT_NEAR(1, r.Start.x, 1e-9L);
        EXPECT_EQ(x, w.engine.GetParam(ParamIndexX));
    }
    // The circle touches x = 2 at (2, 0) without crossing it.
    InitialPoint r = fresh(Vec3(0, 2, 0), quarter * 3);
    Vec3 end;
    const int result = w.TrajectoryCrossing(b, r, touching, end);
    EXPECT_EQ(104, result);
}

// ---- shading ----

TEST_F(CalculusTools, ShadingStylesLettersAndRefusals) {
    const int f = Explicit("x*x");
    const int g = Explicit("x");
    TShadeDlg& s = Shade();
    for (int k = 0; k < 10; ++k) s.PressButton(kCmShadeAdd);
    ASSERT_EQ(10u, w.doc.shades.size());
    EXPECT_EQ(0, ShadeHatchStyle(w.doc.shades[9]));
    EXPECT_EQ(1, ShadeHatchStyle(w.doc.shades[8]));
    EXPECT_EQ(2, ShadeHatchStyle(w.doc.shades[7]));
    EXPECT_EQ(0, ShadeHatchStyle(w.doc.shades[0])) << "the tenth";
    EXPECT_EQ(0, w.doc.shades[0].IntervalOnly);
    EXPECT_EQ(0, w.doc.shades[0].Left);
    EXPECT_EQ(0, w.doc.shades[0].Right);
    s.PressButton(kCmShadeDeleteAll);
    EXPECT_TRUE(w.doc.shades.empty());
    EXPECT_FALSE(s.IsItemEnabled(kCmShadeDelete));

    // An interval tied to B and C, between the two curves.
    Choose(s, f, g);
    s.SetCheck(kShadeBetweenRadio, 1);
    s.SetCheck(kShadeIntervalCheck, 1);
    s.SetItemText(kShadeLeftEdit, "2@B");
    s.SetItemText(kShadeRightEdit, "5@C");
    s.PressButton(kCmShadeAdd);
    ASSERT_EQ(1u, w.doc.shades.size());
    const ShadeRecord r = w.doc.shades[0];
    EXPECT_EQ(s.HatchCounter() == 0 ? 8 : s.HatchCounter() - 1 + 9 * 2 + 225 * 3, r.Packed);
    EXPECT_EQ(2, ShadeLeftLetter(r));
    EXPECT_EQ(3, ShadeRightLetter(r));
    EXPECT_EQ(g, r.Bound);
    EXPECT_EQ(2, w.engine.GetParam(2));
    EXPECT_EQ(5, w.engine.GetParam(3));
    EXPECT_EQ("entre {" + w.DescribeItem(f, 255) + " ; " + w.DescribeItem(g, 255) + "}", s.GetString(kShadeList, 0));

    // X is no letter of an end; the same curve twice is refused.
    s.SetItemText(kShadeLeftEdit, "2@X");
    s.PressButton(kCmShadeAdd);
    EXPECT_EQ(res::LoadString(401), Message());
    s.SetItemText(kShadeLeftEdit, "1");
    Choose(s, f, f);
    s.PressButton(kCmShadeAdd);
    EXPECT_EQ(res::LoadString(423), Message());
    EXPECT_EQ(1u, w.doc.shades.size());

    // Another shading, then the first chosen again from the list.
    s.SetCheck(kShadeIntervalCheck, 0);
    s.SetCheck(kShadeBetweenRadio, 0);
    s.SetCheck(kShadeBelowRadio, 1);
    s.PressButton(kCmShadeAdd);
    ASSERT_EQ(2u, w.doc.shades.size());
    EXPECT_EQ(kShadeBelow, w.doc.shades[0].Bound);
    s.SetSelIndex(kShadeList, 1);
    s.EvControlNotify(kShadeList, TNotify::SelectionChanged);
    EXPECT_EQ(1, s.GetCheck(kShadeBetweenRadio));
    EXPECT_EQ(1, s.GetCheck(kShadeIntervalCheck));
    EXPECT_EQ(w.FormatValue(2) + "@B", s.GetItemText(kShadeLeftEdit));
    EXPECT_EQ(w.FormatValue(5) + "@C", s.GetItemText(kShadeRightEdit));
    EXPECT_EQ(f, s.ItemIndex());
    EXPECT_EQ(g, s.SecondItemIndex());
    s.PressButton(kCmShadeDelete);
    EXPECT_EQ(1u, w.doc.shades.size());
}

// ---- marks, launchers and upkeep ----

TEST_F(CalculusTools, FoundPointsAreMarkedWhileTheirDialogsAreOpen) {
    Explicit("x*x-4");
    Explicit("4-x*x");
    TZeroDlg& z = Zeros();
    TExtrDlg& e = Extremes();
    TInterCCDlg& d = Inter();
    ASSERT_TRUE(z.Found() && e.Found() && d.State() == 1);
    // The marks' element, in contrast when it has the background's colour.
    const TColor mark = w.DrawColour(w.elementColours.index[1], true);
    auto marked = [&](Vec2 p) {
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        dc.FillRect(TRect(0, 0, w.areaWidth, w.areaHeight), TBrush(TColor(0xFFFFFF)));
        w.DrawOverlays(dc);
        return NearColour(bmp, p.x, p.y, mark);
    };
    EXPECT_TRUE(marked(Vec2(z.Zero(), 0)));
    EXPECT_TRUE(marked(Vec2(e.Result()[0], e.Result()[1])));
    EXPECT_TRUE(marked(Vec2(d.X(), d.Y())));
    z.PressButton(2);  // "cerrar"
    e.PressButton(2);
    d.PressButton(2);
    EXPECT_FALSE(marked(Vec2(z.Zero(), 0)));
    EXPECT_FALSE(marked(Vec2(d.X(), d.Y())));
}

TEST_F(CalculusTools, StaleToolsCloseWhenTheirItemsAreGone) {
    const int circle = Implicit("xx+yy=4");
    Explicit("x");
    Zeros();
    Extremes();
    Inter();
    Shade();
    // Only the implicit curve left: the intersections stay.
    FreePlotItem(w.Item(1));
    w.Items().LastIndex = 0;
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.curveTools.ZerosDlg);
    EXPECT_EQ(nullptr, w.curveTools.ShadeDlg);
    EXPECT_EQ(nullptr, w.curveTools.ExtremesDlg);
    ASSERT_NE(nullptr, w.curveTools.InterDlg);
    EXPECT_FALSE(dynamic_cast<TInterCCDlg*>(w.curveTools.InterDlg)->SetupDone());
    EXPECT_EQ(0, circle);
    w.CloseStaleDialogs(true);
    EXPECT_EQ(nullptr, w.curveTools.InterDlg);
}

}  // namespace
}  // namespace marlith
