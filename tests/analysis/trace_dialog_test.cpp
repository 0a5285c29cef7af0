// The curve trace dialog on plane and space curves: the readouts of each kind of curve, typed
// values in and out of range, the average and instantaneous velocity, curvature and the Frenet
// frame, the second-derivative vector of an indefinite integral at every evaluation, logarithmic
// axes, the slider re-ranged from the text, and the marked point and Taylor polynomial it adds.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/trace_dialog.h"
#include "document/core/derived_items.h"
#include "document/derived_ops.h"
#include "document/param_dialogs.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/analysis/tool_plot_window.h"

namespace marlith {
namespace {

const std::string kUndefined = "indefinido";

struct Trace : test::ToolWindow {
    explicit Trace(int dimension = 2) : test::ToolWindow(dimension) {}

    // A parametric curve over [lower, upper] (its range text as the entry dialog leaves it).
    int Parametric(const char* x, const char* y, int lower, int upper) {
        const std::string range = std::to_string(lower) + ";" + std::to_string(upper);
        return Add(kItemParametric, {x, y, "", "", "", "", range.c_str()}, lower, upper);
    }
    std::string F(Real v) const { return w.FormatValue(v); }
    std::string Sep() const { return " " + w.listSeparator + " "; }
    // The value typed into the edit and entered.
    static void Enter(TTraceDlg& d, const std::string& text) {
        d.SetItemText(kTraceParamEdit, text);
        d.CmOk();
    }
    static void Check(TTraceDlg& d, int id, bool on) {
        d.SetCheck(id, on ? 1 : 0);
        d.PressButton(id);
    }
    static void Select(TTraceDlg& d, int item) {
        d.SetSelIndex(kFirstEntryCombo, d.FirstListPosition(item));
        d.EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
    }
};

TEST(TraceDialog, OpensAtTheMiddleOfAParametricCurve) {
    Trace f;
    f.Parametric("t", "t^2", 0, 1);
    TTraceDlg& d = f.w.OpenTrace();
    EXPECT_EQ("traza", d.GetCaption());
    EXPECT_EQ("t =", d.GetItemText(kTraceParamLabel));
    EXPECT_EQ(50, d.GetScrollPos(kTraceSlider));
    EXPECT_EQ(0.5L, d.State().t);
    EXPECT_EQ(f.F(0.5L), d.GetItemText(kTraceParamEdit));
    EXPECT_EQ("x = " + f.F(0.5L) + "\r\ny = " + f.F(0.25L) + "\r\n", d.GetItemText(kTraceCoordinates));
    EXPECT_EQ("", d.GetItemText(kTraceVelocity));
    EXPECT_EQ("1", d.GetString(kTraceDegreeList, d.GetSelIndex(kTraceDegreeList)));
    EXPECT_EQ(1, d.State().degree);
}

TEST(TraceDialog, ReadoutsOfEachKindOfPlaneCurve) {
    Trace f;
    const int graph = f.Add(kItemExplicit, {"", "x^2"}, -5, 5);
    const int polar = f.Add(kItemPolar, {"", "", "2"}, 0, 4);
    TTraceDlg& d = f.w.OpenTrace();
    // A graph: the y line alone, the parameter is x.
    Trace::Enter(d, "3");
    EXPECT_EQ("x =", d.GetItemText(kTraceParamLabel));
    EXPECT_EQ("y = " + f.F(9) + "\r\n", d.GetItemText(kTraceCoordinates));
    EXPECT_EQ(80, d.GetScrollPos(kTraceSlider));
    // Slope and curvature y''/(1 + y'^2)^(3/2).
    Trace::Check(d, kTraceInstantCheck, true);
    EXPECT_EQ("pendiente: " + f.F(6) + "\r\ncurvatura: " + f.F(2 / std::pow(Real(37), Real(1.5))),
              d.GetItemText(kTraceVelocity));
    // The average velocity with the point on its base point: no slope.
    Trace::Check(d, kTraceInstantCheck, false);
    Trace::Check(d, kTraceAverageCheck, true);
    EXPECT_EQ("pendiente: " + kUndefined, d.GetItemText(kTraceVelocity));
    Trace::Enter(d, "1");
    EXPECT_EQ("pendiente: " + f.F(4), d.GetItemText(kTraceVelocity));  // (9 - 1) / (3 - 1)
    EXPECT_EQ(graph, d.Curve());

    // A polar curve: r first.
    Trace::Select(d, polar);
    EXPECT_EQ(0, d.GetCheck(kTraceAverageCheck));  // a selection starts the vectors afresh
    Trace::Enter(d, "0");
    EXPECT_EQ("r = " + f.F(2) + "\r\nx = " + f.F(2) + "\r\ny = " + f.F(0) + "\r\n", d.GetItemText(kTraceCoordinates));
}

TEST(TraceDialog, OutOfRangeOrUnreadableValuesChangeNothing) {
    Trace f;
    f.Parametric("t", "t^2", 0, 1);
    TTraceDlg& d = f.w.OpenTrace();
    const std::string coordinates = d.GetItemText(kTraceCoordinates);
    for (const char* text : {"2", "-0.5", "1+"}) {
        Trace::Enter(d, text);
        const std::vector<std::string> shown = f.Messages();
        ASSERT_EQ(1u, shown.size()) << text;
        if (text[0] != '1') {
            EXPECT_EQ(res::LoadString(417), shown[0]) << text;  // "fuera de límites"
        }
        EXPECT_EQ(50, d.GetScrollPos(kTraceSlider)) << text;
        EXPECT_EQ(coordinates, d.GetItemText(kTraceCoordinates)) << text;
    }
}

TEST(TraceDialog, AverageVelocityFromABasePoint) {
    Trace f;
    f.Parametric("t", "t^2", 0, 4);
    TTraceDlg& d = f.w.OpenTrace();
    Trace::Enter(d, "1");
    // Switched on: the base point is taken here, and nothing is measured yet.
    Trace::Check(d, kTraceAverageCheck, true);
    EXPECT_EQ(1, d.State().baseT);
    EXPECT_EQ("velocidad: " + kUndefined + "\r\nvelocidad: " + kUndefined, d.GetItemText(kTraceVelocity));
    // From t = 1 to t = 3: the secant (2, 8) over 2.
    Trace::Enter(d, "3");
    EXPECT_EQ("velocidad: [ " + f.F(1) + f.Sep() + f.F(4) + " ]\r\nvelocidad: " + f.F(std::sqrt(Real(17))),
              d.GetItemText(kTraceVelocity));
    EXPECT_FALSE(d.State().zeroSecant);
    // "punto de base" takes the point again.
    d.PressButton(kCmTraceBasePoint);
    EXPECT_EQ(3, d.State().baseT);
    EXPECT_TRUE(d.State().zeroSecant);
    // Off and on again: a new base point where the marker is.
    Trace::Enter(d, "2");
    Trace::Check(d, kTraceAverageCheck, false);
    EXPECT_TRUE(d.State().basePending);
    Trace::Check(d, kTraceAverageCheck, true);
    EXPECT_EQ(2, d.State().baseT);
    // "ancho vectores" is the window's.
    Trace::Check(d, kTraceThickCheck, true);
    EXPECT_TRUE(f.w.toolDialogs.ThickVectors);
}

// An indefinite integral curve of f = x^2 from 0 (its parent the graph of f), as the integral
// command leaves it: tree 0 the start, tree 1 f, tree 4 the constant 1, tree 5 f'.
int AddIntegralCurve(test::TToolPlotWin& w, int parent, const char* fPrime) {
    const int n = ++w.Items().LastIndex;
    PlotItem& it = w.Item(n);
    InitPlotItem(it, kItemIntegral, 5, 50);
    it.Derivation = kDerivedIntegralCurve;
    it.Parent = std::int16_t(parent);
    it.Parent2 = -1;
    it.RangeFrom.re = -5;
    it.RangeTo.re = 5;
    it.Shown = 1;
    it.Trees[0].reset(ExprNumber(0));
    it.Trees[1].reset(ExprClone(w.Item(parent).Trees[1].get()));
    it.Trees[4].reset(ExprNumber(1));
    EXPECT_EQ(0, w.Compile(fPrime));
    it.Trees[5].reset(w.TakeCompileResult());
    return n;
}

TEST(TraceDialog, AnIntegralCurveHasItsOwnSecondDerivativeAtEveryPoint) {
    Trace f;
    const int cubic = f.Add(kItemExplicit, {"", "x^3"}, -5, 5);
    const int square = f.Add(kItemExplicit, {"", "x^2"}, -5, 5);
    const int integral = AddIntegralCurve(f.w, square, "2*x");
    // Fails for x > 0: there the vector must be (0, 0), not what some other evaluation left.
    const int failing = AddIntegralCurve(f.w, square, "ln(-x)");
    TTraceDlg& d = f.w.OpenTrace();
    Trace::Select(d, cubic);
    Trace::Enter(d, "2");
    EXPECT_EQ(0, d.State().secondDerivative.x);
    EXPECT_EQ(12, d.State().secondDerivative.y);

    Trace::Select(d, integral);
    EXPECT_EQ("x =", d.GetItemText(kTraceParamLabel));
    Trace::Enter(d, "3");
    EXPECT_NEAR(9, double(d.State().point.y), 1e-12);  // x^3 / 3
    EXPECT_EQ(0, d.State().secondDerivative.x);
    EXPECT_EQ(6, d.State().secondDerivative.y);
    Trace::Enter(d, "1");
    EXPECT_EQ(2, d.State().secondDerivative.y);
    // Slope f and curvature f' / (f^2 + 1)^(3/2).
    Trace::Check(d, kTraceInstantCheck, true);
    EXPECT_EQ("pendiente: " + f.F(1) + "\r\ncurvatura: " + f.F(2 / std::pow(Real(2), Real(1.5))),
              d.GetItemText(kTraceVelocity));

    Trace::Select(d, failing);
    Trace::Enter(d, "-2");
    EXPECT_NEAR(std::log(2.0), double(d.State().secondDerivative.y), 1e-15);
    Trace::Enter(d, "2");
    EXPECT_EQ(0, d.State().secondDerivative.x);
    EXPECT_EQ(0, d.State().secondDerivative.y);
    EXPECT_TRUE(d.State().pointDefined);
}

TEST(TraceDialog, PlaneIntrinsicCurveIsTracedInArcLength) {
    Trace f;
    // The unit circle from (0, 0) heading along x, turning left.
    f.Add(kItemIntrinsic, {"1", "", "", "", "0,0", "1,0"}, -4, 4, 100);
    TTraceDlg& d = f.w.OpenTrace();
    EXPECT_EQ("s =", d.GetItemText(kTraceParamLabel));
    Trace::Enter(d, "3.14159265358979323846");
    EXPECT_NEAR(0, double(d.State().point.x), 1e-4);
    EXPECT_NEAR(2, double(d.State().point.y), 1e-4);
    EXPECT_NEAR(-1, double(d.State().secondDerivative.y), 1e-4);  // the normal to the left of (-1, 0)
    EXPECT_FALSE(d.CanAddItems());
    EXPECT_FALSE(d.IsItemEnabled(kCmTraceMarkPoint));
    EXPECT_FALSE(d.IsItemEnabled(kCmTraceTangent));
}

TEST(TraceDialog, SpaceIntrinsicCurveIsTracedInArcLengthWithItsFrame) {
    Trace f(3);
    // Curvature 1, no torsion: the unit circle about (0, 1, 0) in the plane z = 0, from the origin
    // heading along x.
    f.Add(kItemIntrinsic3D, {"1", "0", "", "", "0,0,0", "1,0,0", "0,1,0"}, 0, 7, 1000);
    TTraceDlg& d = f.w.OpenTrace();
    EXPECT_EQ("s =", d.GetItemText(kTraceParamLabel));
    Trace::Enter(d, "3.14159265358979323846");
    const TraceState& s = d.State();
    const struct {
        const char* what;
        Vec3 got, expected;
    } vectors[] = {
        {"point", s.point, {0, 2, 0}},
        {"unit tangent", s.velocity, {-1, 0, 0}},
        {"normal", s.normal, {0, -1, 0}},
    };
    // Within the error of the curve's own steps of 1/1000.
    constexpr double kStepError = 3e-3;
    for (const auto& v : vectors) {
        EXPECT_NEAR(double(v.expected.x), double(v.got.x), kStepError) << v.what;
        EXPECT_NEAR(double(v.expected.y), double(v.got.y), kStepError) << v.what;
        EXPECT_NEAR(double(v.expected.z), double(v.got.z), kStepError) << v.what;
    }
    EXPECT_TRUE(s.pointDefined && s.velocityDefined && s.curvatureDefined && s.frameDefined);
    EXPECT_EQ(1, s.speed);
    EXPECT_NEAR(1, double(s.curvature), 1e-12);
    // The three coordinate lines, and the frame with the binormal T x N = (0, 0, 1).
    EXPECT_EQ(0u, d.GetItemText(kTraceCoordinates).find("x = "));
    EXPECT_NE(std::string::npos, d.GetItemText(kTraceCoordinates).find("\r\nz = "));
    Trace::Check(d, kTraceFrenetCheck, true);
    const std::string frame = d.GetItemText(kTraceVelocity);
    EXPECT_NE(std::string::npos, frame.find("B = [ " + f.F(0)));
    EXPECT_NE(std::string::npos, frame.find(f.F(1) + " ]"));
    // Arc-length curves add no marked points or tangents.
    EXPECT_FALSE(d.IsItemEnabled(kCmTraceMarkPoint));
    EXPECT_FALSE(d.IsItemEnabled(kCmTraceTangent));
    // The average velocity from s = pi to s = 3 pi / 2: the chord (-1, -1, 0) over pi / 2.
    Trace::Check(d, kTraceFrenetCheck, false);
    Trace::Check(d, kTraceAverageCheck, true);
    Trace::Enter(d, "4.71238898038468985769");
    EXPECT_NEAR(-2 / std::numbers::pi, double(d.State().secant.x), kStepError);
    EXPECT_NEAR(-2 / std::numbers::pi, double(d.State().secant.y), kStepError);
    EXPECT_FALSE(d.State().zeroSecant);
}

// The walk along an intrinsic curve to the typed arc length, and the integral from the start of
// an integral curve to the typed x, take a key at each step: S there ends the walk or the integral,
// and the dialog shows the point undefined (not a value of the part computed). The same value
// typed again without S shows the point.
TEST(TraceDialog, SEndsTheWalkToAnIntrinsicPointOrTheIntegralToAPoint) {
    const struct {
        const char* what;
        int dimension;
        const char* value;
        std::function<void(Trace&)> add;
        std::string undefined;  // the coordinates the dialog shows after S
        Vec3 point;
    } cases[] = {
        {"a plane intrinsic circle at s = pi, 314 steps", 2, "3.14159265358979323846",
         [](Trace& f) { f.Add(kItemIntrinsic, {"1", "", "", "", "0,0", "1,0"}, -4, 4, 100); },
         "x = " + kUndefined + "\r\ny = " + kUndefined + "\r\n", {0, 2, 0}},
        {"a space intrinsic circle at s = pi, 3141 steps", 3, "3.14159265358979323846",
         [](Trace& f) { f.Add(kItemIntrinsic3D, {"1", "0", "", "", "0,0,0", "1,0,0", "0,1,0"}, 0, 7, 1000); },
         "x = " + kUndefined + "\r\ny = " + kUndefined + "\r\nz = " + kUndefined + "\r\n", {0, 2, 0}},
        {"the integral of x^2 from 0 to 5, 200 steps", 2, "5",
         [](Trace& f) { AddIntegralCurve(f.w, f.Add(kItemExplicit, {"", "x^2"}, -5, 5), "2*x"); },
         "y = " + kUndefined + "\r\n", {5, Real(125) / 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trace f(c.dimension);
        c.add(f);
        TTraceDlg& d = f.w.OpenTrace();
        Trace::Select(d, f.w.LastIndex());
        f.keys.keys = {0, kStopKey};
        f.keys.polls = 0;
        Trace::Enter(d, c.value);
        EXPECT_EQ(2, f.keys.polls) << "no key taken after S";
        EXPECT_FALSE(d.State().pointDefined);
        EXPECT_EQ(c.undefined, d.GetItemText(kTraceCoordinates));
        Trace::Enter(d, c.value);
        EXPECT_TRUE(d.State().pointDefined);
        EXPECT_NEAR(double(c.point.x), double(d.State().point.x), 3e-3);
        EXPECT_NEAR(double(c.point.y), double(d.State().point.y), 3e-3);
        EXPECT_NEAR(double(c.point.z), double(d.State().point.z), 3e-3);
        EXPECT_EQ(std::string::npos, d.GetItemText(kTraceCoordinates).find(kUndefined));
    }
}

TEST(TraceDialog, SpaceCurvesFrenetFrameAndTangentLines) {
    Trace f(3);
    const int helix = f.Add(kItemSpaceCurve, {"cos(t)", "sin(t)", "t", "", "0;6"}, 0, 6);
    TTraceDlg& d = f.w.OpenTrace();
    EXPECT_EQ("TRACE3", d.TemplateName());
    Trace::Enter(d, "0");
    EXPECT_EQ("x = " + f.F(1) + "\r\ny = " + f.F(0) + "\r\nz = " + f.F(0) + "\r\n",
              d.GetItemText(kTraceCoordinates));
    Trace::Check(d, kTraceFrenetCheck, true);
    const Real h = 1 / std::sqrt(Real(2));
    auto vec = [&](Real a, Real b, Real c) { return "[ " + f.F(a) + f.Sep() + f.F(b) + f.Sep() + f.F(c) + " ]"; };
    EXPECT_EQ("T = " + vec(0, h, h) + "\r\nN = " + vec(-1, 0, 0) + "\r\nB = " + vec(0, -h, h),
              d.GetItemText(kTraceVelocity));
    // With the instantaneous velocity too: the unit direction, the speed and the curvature 1/2.
    Trace::Check(d, kTraceInstantCheck, true);
    EXPECT_EQ("direccion: " + vec(0, h, h) + "\r\nvelocidad: " + f.F(std::sqrt(Real(2))) + "\r\ncurvatura: " + f.F(0.5L),
              d.GetItemText(kTraceVelocity));

    // "tangente" adds the tangent line at the typed value; traced, it has no velocity and no
    // curvature.
    d.PressButton(kCmTraceTangent);
    ASSERT_EQ(1, f.w.LastIndex());
    EXPECT_EQ(kDerivedCurveTangent, f.w.Item(1).Derivation);
    EXPECT_EQ(helix, f.w.Item(1).Parent);
    Trace::Select(d, 1);
    Trace::Check(d, kTraceFrenetCheck, false);
    Trace::Check(d, kTraceInstantCheck, true);
    EXPECT_EQ("velocidad: " + kUndefined + "\r\ncurvatura: " + f.F(0), d.GetItemText(kTraceVelocity));
}

TEST(TraceDialog, TaylorPolynomialOfTheChosenDegree) {
    Trace f;
    const int sine = f.Add(kItemExplicit, {"", "sin(x)"}, -5, 5);
    TTraceDlg& d = f.w.OpenTrace();
    d.SetSelIndex(kTraceDegreeList, 5);
    d.EvControlNotify(kTraceDegreeList, TNotify::SelectionChanged);
    d.SetItemText(kTraceParamEdit, "0");
    d.PressButton(kCmTraceTangent);
    ASSERT_EQ(1, f.w.LastIndex());
    const PlotItem& taylor = f.w.Item(1);
    EXPECT_EQ(kDerivedTaylorExplicit, taylor.Derivation);
    EXPECT_EQ(sine, taylor.Parent);
    EXPECT_EQ(5, taylor.Option8);
    // x - x^3/6 + x^5/120 at 1.
    f.w.SetParam(ParamIndexX, 1);
    ASSERT_TRUE(f.w.engine.Evaluate(taylor.Trees[1].get()));
    EXPECT_NEAR(1 - 1 / 6.0 + 1 / 120.0, double(taylor.Trees[1]->value.re), 1e-15);
    // The new item rebuilt the list, the curve stays selected.
    EXPECT_EQ(sine, d.Curve());
}

TEST(TraceDialog, MarkedPointLinkedToAParameter) {
    Trace f;
    const int curve = f.Parametric("t", "t^2", 0, 4);
    TTraceDlg& d = f.w.OpenTrace();
    Trace::Check(d, kTraceAverageCheck, true);
    d.SetItemText(kTraceParamEdit, "2@A");
    d.PressButton(kCmTraceMarkPoint);
    EXPECT_TRUE(f.Messages().empty());
    // The window was told the dialog made the change: its list and vectors were left alone.
    EXPECT_EQ(1, d.GetCheck(kTraceAverageCheck));
    EXPECT_EQ(2, f.w.GetParam(1));
    EXPECT_TRUE(f.w.ParamDialog(1));
    EXPECT_EQ(50, d.GetScrollPos(kTraceSlider));
    ASSERT_EQ(1, f.w.LastIndex());
    const PlotItem& point = f.w.Item(1);
    EXPECT_EQ(kDerivedMarkedPoint, point.Derivation);
    EXPECT_EQ(curve, point.Parent);
    EXPECT_EQ("A", point.Texts[3]);
    // A point where the curve is not defined adds nothing.
    f.Parametric("t", "sqrt(t-3)", 0, 4);
    d.RefreshEntries();
    Trace::Select(d, 2);
    d.SetItemText(kTraceParamEdit, "1");
    d.PressButton(kCmTraceMarkPoint);
    EXPECT_EQ(2, f.w.LastIndex());
    EXPECT_EQ("x = " + kUndefined + "\r\ny = " + kUndefined + "\r\n", d.GetItemText(kTraceCoordinates));
}

TEST(TraceDialog, AFullInventoryGreysTheMarkAndTaylorCommands) {
    Trace f;
    f.Add(kItemExplicit, {"", "x^2"}, -5, 5);
    f.Add(kItemExplicit, {"", "x"}, -5, 5);
    TTraceDlg& d = f.w.OpenTrace();
    EXPECT_TRUE(d.IsItemEnabled(kCmTraceMarkPoint));
    EXPECT_TRUE(d.IsItemEnabled(kCmTraceTangent));
    // Room for the two curves only.
    ASSERT_TRUE(f.w.ResizeInventory(1, true));
    f.w.InventoryChanged(true);
    EXPECT_FALSE(d.IsItemEnabled(kCmTraceMarkPoint));
    EXPECT_FALSE(d.IsItemEnabled(kCmTraceTangent));
    // A command that still arrives adds nothing.
    d.SetItemText(kTraceParamEdit, "1");
    d.PressButton(kCmTraceMarkPoint);
    d.PressButton(kCmTraceTangent);
    EXPECT_EQ(1, f.w.LastIndex());
}

TEST(TraceDialog, LogarithmicAxesHideTheVectors) {
    Trace f;
    f.w.view.logAxes = 3;
    f.Parametric("t", "t^2", 1, 2);
    TTraceDlg& d = f.w.OpenTrace();
    for (int id : {kTraceDegreeLabel, kCmTraceTangent, kCmTraceBasePoint, kCmTraceMarkPoint, kTraceAverageCheck,
                   kTraceInstantCheck, kTraceThickCheck, kTraceDegreeList})
        EXPECT_FALSE(d.IsItemVisible(id)) << id;
    d.SetItemText(kTraceVelocity, "kept");
    Trace::Check(d, kTraceInstantCheck, true);
    Trace::Enter(d, "1.5");
    EXPECT_EQ("kept", d.GetItemText(kTraceVelocity));
}

TEST(TraceDialog, SliderReRangedFromTheText) {
    Trace f;
    f.Parametric("t", "t^2", 0, 1);
    TTraceDlg& d = f.w.OpenTrace();
    // The user's slider units changed: the shown trace dialog takes them.
    ASSERT_TRUE(f.w.SetBarUnits(200, 10));
    d.SetItemText(kTraceParamEdit, "0.25");
    f.w.SliderUnitsChanged();
    EXPECT_EQ(200, f.w.animation.SliderUnits[kSliderEntryCurveTrace]);
    EXPECT_EQ(50, d.GetScrollPos(kTraceSlider));
    EXPECT_EQ(20, d.GetScrollPage(kTraceSlider));
    d.SetItemText(kTraceParamEdit, "1+");
    d.ResetSliderRange();
    EXPECT_EQ(100, d.GetScrollPos(kTraceSlider));
    // Units that a damaged file left at 0 do not divide by zero.
    f.w.animation.SliderUnits[kSliderEntryCurveTrace] = 0;
    d.MoveScrollThumb(kTraceSlider, 10);
    EXPECT_TRUE(std::isfinite(double(d.State().t)));
}

TEST(TraceDialog, FollowsItsCurveWhenTheWindowRefreshesItsReadouts) {
    Trace f;
    f.Add(kItemExplicit, {"", "a*x"}, -5, 5);
    f.w.SetParam(1, 1);
    TTraceDlg& d = f.w.OpenTrace();
    Trace::Enter(d, "2");
    EXPECT_EQ("y = " + f.F(2) + "\r\n", d.GetItemText(kTraceCoordinates));
    f.w.SetParam(1, 3);
    FollowCurveTrace(f.w.toolWindows.CurveTraceDialog);
    EXPECT_EQ("y = " + f.F(6) + "\r\n", d.GetItemText(kTraceCoordinates));
    // A closed dialog is left alone.
    d.CmCancel();
    f.w.SetParam(1, 4);
    FollowCurveTrace(f.w.toolWindows.CurveTraceDialog);
    EXPECT_EQ("y = " + f.F(6) + "\r\n", d.GetItemText(kTraceCoordinates));
    // Opened again, it is the same dialog.
    EXPECT_EQ(&d, &f.w.OpenTrace());
    EXPECT_FALSE(d.IsClosedFlag());
}

}  // namespace
}  // namespace marlith
