// The 2D drawers of polar and parametric curves, segments and lines, web diagrams, integral
// curves, roulettes, intrinsic curves and axes markers on a plot window of the view -5..5 on
// 501 x 501 pixels: what each draws (as the exports take it: one polyline per unbroken run), what
// it records in its item, and the keys and parameters around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "formula/core/params.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/core/roulette_geometry.h"
#include "plot2d/integral_curve.h"
#include "plot2d/intrinsic_marker.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"
#include "plot2d/scene_items.h"
#include "plot2d/segment_line.h"
#include "plot2d/web_diagram.h"
#include "tests/document/item_window.h"
#include "tests/plot2d/curve_recorder.h"
#include "tests/document/core/family_item.h"

namespace marlith {
namespace {

using test::Recorder;
constexpr Real kPi = std::numbers::pi_v<long double>;

struct Fixture {
    test::ItemWindow f;
    TPlotWin& w = f.w;
    PlotItem& Item(int n) { return w.Item(n); }
    // Item n compiled from its texts, over [a, b] (the compilation reads a curve's range from its
    // range text: it is set again). An integral curve's base point and integrand, which the tools
    // build, are compiled from texts 0 and 1.
    int Add(int type, std::initializer_list<const char*> texts, Real a = 0, Real b = 1, int density = 1) {
        const int n = f.Add(type, texts, a, b, density);
        PlotItem& item = Item(n);
        if (type == kItemIntegral)
            for (int k : {0, 1}) w.Compiler().CompileText(n, k);
        item.RangeFrom.re = a;
        item.RangeTo.re = b;
        return n;
    }
    Real Pixel() const { return f.w.view.unitsPerPixelX; }
};

// ---------------------------------------------------------------- polar and parametric curves

TEST(PolarCurve, PositiveROnlyKeepsThePetalsWhereRIsAboveZero) {
    struct Case {
        const char* what;
        bool positiveOnly;
        std::size_t runs;
    } cases[] = {
        {"every sample", false, 1},
        {"r > 0 only: the petals of the first and third quadrants", true, 2},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add(kItemPolar, {"", "", "sin(2t)"}, 0, 2 * kPi, 1);
        t.Item(n).HasCondition = c.positiveOnly;
        Recorder r(true);
        ASSERT_EQ(0, DrawPolarOn(t.w, r, n, {})) << c.what;
        ASSERT_EQ(c.runs, r.polylines.size()) << c.what;
        if (!c.positiveOnly) continue;
        for (const auto& run : r.polylines)
            for (const Vec2& p : run) EXPECT_GE(double(p.x * p.y), -1e-18) << c.what;
        // The first petal begins after t = 0 (r = 0 there) and the second after t = pi/2.
        EXPECT_GT(r.polylines[0].front().x, 0);
        EXPECT_LT(r.polylines[1].front().x, 0);
    }
}

TEST(PolarCurve, EndCirclesOnlyWherePointsLieInTheView) {
    Fixture t;
    // r = t from 1 to 9: the last point lies outside the view.
    const int n = t.Add(kItemPolar, {"", "", "t"}, 1, 9, 1);
    t.Item(n).Values[15] = 3;
    t.Item(n).Values[16] = 3;
    Recorder r(true);
    ASSERT_EQ(0, DrawPolarOn(t.w, r, n, {}));
    ASSERT_EQ(1u, r.marks.size());
    EXPECT_NEAR(double(std::cos(1.0L)), double(r.marks[0].point.x), 1e-15);
}

TEST(ParametricCurve, ArrowAlongTheCurveAtItsParameter) {
    struct Case {
        const char* what;
        const char* x;
        const char* y;
        Real at;
        bool drawn;
    } cases[] = {
        {"on the unit circle at pi/2", "cos(t)", "sin(t)", kPi / 2, true},
        {"outside the interval", "cos(t)", "sin(t)", 7, false},
        {"where x' = y' = 0", "t^2", "t^3", 0, false},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add(kItemParametric, {c.x, c.y}, c.what[0] == 'w' ? -1 : 0, 2 * kPi, 1);
        PlotItem& item = t.Item(n);
        item.Opt58 = 1;
        item.Values[9] = c.at;
        item.Count30 = 0;  // 10 pixels
        Recorder r(true);
        ASSERT_EQ(0, DrawParametricOn(t.w, r, n, {})) << c.what;
        ASSERT_EQ(c.drawn ? 1u : 0u, r.heads.size()) << c.what;
        if (!c.drawn) continue;
        const SurfaceArrowhead& h = r.heads[0];
        // The shaft is a hundredth of a pixel: the tip lies on the curve just past (0, 1), the
        // head points along the curve (to -x), 10 pixels long.
        EXPECT_NEAR(0, double(h.tip.x), 1e-3);
        EXPECT_NEAR(1, double(h.tip.y), 1e-6);
        EXPECT_LT(h.direction.x, 0);
        EXPECT_NEAR(0, double(h.direction.y), 1e-12);
        EXPECT_NEAR(double(10 * t.Pixel()), double(h.length), 1e-15);
        EXPECT_NEAR(double(10 * t.Pixel()), double(item.Values[kArrowLengthValue]), 1e-15);
    }
}

TEST(ParametricCurve, SamplesTheLetterTAndDrawsDotsInStyleOne) {
    Fixture t;
    const int n = t.Add(kItemParametric, {"t", "t/2"}, -4, 4, -10);
    Recorder whole(true);
    ASSERT_EQ(0, DrawParametricOn(t.w, whole, n, {}));
    ASSERT_EQ(1u, whole.polylines.size());
    EXPECT_EQ(51u, whole.polylines[0].size());  // 502 / 10 = 50 steps
    EXPECT_EQ(-2, whole.polylines[0].front().y);
    t.Item(n).Option8 = 1;
    Recorder dots(true);
    ASSERT_EQ(0, DrawParametricOn(t.w, dots, n, {}));
    EXPECT_TRUE(dots.polylines.empty());
    EXPECT_EQ(51u, dots.dots.size());
}

// ---------------------------------------------------------------- segments and lines

TEST(SegmentDrawing, ArrowsOnlyAtEndsInTheViewAndTheRecordedExtent) {
    Fixture t;
    const int n = t.Add(kItemSegment, {"0", "0", "20", "0"});
    PlotItem& item = t.Item(n);
    item.Mode32 = 3;  // both ends
    item.Count30 = 0;
    Recorder r(false);
    ASSERT_EQ(0, DrawSegmentOn(t.w, r, n, {}));
    // The clipped segment, then the arrow from the far end to (0, 0) (its shaft and head).
    ASSERT_EQ(1u, r.heads.size());
    EXPECT_EQ(0, r.heads[0].tip.x);
    EXPECT_EQ(0, r.heads[0].tip.y);
    ASSERT_FALSE(r.segments.empty());
    EXPECT_EQ(5, r.segments[0].second.x);
    EXPECT_EQ(0, item.BoxMin.x);
    EXPECT_EQ(5, item.BoxMax.x);
    EXPECT_EQ(0, item.Flag53);
}

TEST(SegmentDrawing, ResultsOfSegmentsThatCannotBeDrawn) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> ends;
        int result;
    } cases[] = {
        {"wholly right of the view", {"6", "0", "8", "1"}, kSegmentOutOfView},
        {"an end that cannot be evaluated", {"0", "0", "sqrt(-1)", "1"}, kSegmentUndefined},
        {"a vertical one in view", {"1", "-1", "1", "1"}, 0},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add(kItemSegment, c.ends);
        Recorder r(false);
        EXPECT_EQ(c.result, DrawSegmentOn(t.w, r, n, {})) << c.what;
        EXPECT_EQ(c.result == 0, !r.segments.empty()) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(1, t.Item(n).Flag53) << c.what;
        }
    }
}

TEST(LineDrawing, ClippedOnePixelInsideTheViewAndRecorded) {
    Fixture t;
    const int n = t.Add(kItemLine, {"1", "0", "3"});
    PlotItem& item = t.Item(n);
    Recorder r(false);
    ASSERT_EQ(0, DrawLineOn(t.w, r, n, {}));
    ASSERT_EQ(1u, r.segments.size());
    const auto [a, b] = r.segments[0];
    const double inside = double(5 - t.Pixel());
    EXPECT_EQ(3, a.x);
    EXPECT_EQ(3, b.x);
    EXPECT_NEAR(inside, double(std::max(a.y, b.y)), 1e-15);
    EXPECT_NEAR(-inside, double(std::min(a.y, b.y)), 1e-15);
    EXPECT_EQ(1, item.Flag54);
    EXPECT_EQ(1, item.Flag53);
    EXPECT_EQ(a.y, item.Values[kLineDrawnEnds + 1]);
    EXPECT_EQ(b.y, item.Values[kLineDrawnEnds + 3]);
    EXPECT_EQ(1, t.f.keys.polls);

    // 0x + 0y = 1 is no line: nothing is drawn and what the last drawing recorded stays.
    const int none = t.Add(kItemLine, {"0", "0", "1"});
    t.Item(none).Values[kLineDrawnEnds] = 7;
    t.Item(none).Flag54 = 0;
    Recorder nothing(false);
    ASSERT_EQ(0, DrawLineOn(t.w, nothing, none, {}));
    EXPECT_TRUE(nothing.segments.empty());
    EXPECT_EQ(0, t.Item(none).Flag54);
    EXPECT_EQ(7, t.Item(none).Values[kLineDrawnEnds]);
}

TEST(LogAxesDrawing, SegmentsAndLinesArePolylinesOfAHundredStepsThroughTheLogarithms) {
    // Both axes logarithmic, the data 1..100 each way (plot units 0..2).
    struct Case {
        const char* what;
        int type;
        std::initializer_list<const char*> texts;
        Vec2 from, to;  // the data ends of the drawn piece (x ascending)
    } cases[] = {
        {"a segment inside", kItemSegment, {"2", "3", "80", "90"}, {2, 3}, {80, 90}},
        {"a segment leaving the data", kItemSegment, {"10", "10", "10", "1000"}, {10, 10}, {10, 100}},
        {"the line x + y = 50 across the data", kItemLine, {"1", "1", "50"}, {1, 49}, {49, 1}},
        {"the line y = 20 across the data", kItemLine, {"0", "1", "20"}, {1, 20}, {100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture t;
        t.w.view.logAxes = 3;
        t.w.pointTransform.XValueRange = {1e-6L, 1e6L};
        t.w.pointTransform.YValueRange = {1e-6L, 1e6L};
        t.w.logViewLimits = {1, 100, 1, 100};
        t.w.SetViewExtents(1, 1, 1, 1, true);
        const int n = t.Add(c.type, c.texts);
        Recorder r(true);
        ASSERT_EQ(0, c.type == kItemLine ? DrawLineOn(t.w, r, n, {}) : DrawSegmentOn(t.w, r, n, {}));
        ASSERT_EQ(1u, r.polylines.size());
        std::vector<Vec2> run = r.polylines[0];
        ASSERT_EQ(101u, run.size());
        if (run.front().x > run.back().x) std::reverse(run.begin(), run.end());
        // The ends, one pixel inside the data where the piece was clipped.
        const double slack = double(10 * t.Pixel());
        EXPECT_NEAR(std::log10(double(c.from.x)), double(run.front().x), slack);
        EXPECT_NEAR(std::log10(double(c.from.y)), double(run.front().y), slack);
        EXPECT_NEAR(std::log10(double(c.to.x)), double(run.back().x), slack);
        EXPECT_NEAR(std::log10(double(c.to.y)), double(run.back().y), slack);
        // Every step is a hundredth of the piece in data units, its logarithm in the drawing.
        const Vec2 a(std::pow(10.0L, run.front().x), std::pow(10.0L, run.front().y));
        const Vec2 b(std::pow(10.0L, run.back().x), std::pow(10.0L, run.back().y));
        for (int i : {25, 50, 75}) {
            EXPECT_NEAR(double(std::log10(a.x + (b.x - a.x) * i / 100)), double(run[std::size_t(i)].x), 1e-9) << i;
            EXPECT_NEAR(double(std::log10(a.y + (b.y - a.y) * i / 100)), double(run[std::size_t(i)].y), 1e-9) << i;
        }
    }
}

TEST(MappedSegment, OneHundredStepsThroughTheTransform) {
    Fixture t;
    Recorder r(true);
    DrawMappedSegment(t.w, r, Vec2(-1, -1), Vec2(1, 3), LineStyle{1, 1, LineSolid});
    ASSERT_EQ(1u, r.polylines.size());
    ASSERT_EQ(101u, r.polylines[0].size());
    EXPECT_EQ(1, r.polylines[0].back().x);
    EXPECT_EQ(3, r.polylines[0].back().y);
    // Points out of view break it: from (0, 0) to (0, 10) only the part up to y = 5 is drawn.
    Recorder cut(true);
    DrawMappedSegment(t.w, cut, Vec2(0, 0), Vec2(0, 10), LineStyle{1, 1, LineSolid});
    ASSERT_EQ(1u, cut.polylines.size());
    EXPECT_EQ(51u, cut.polylines[0].size());
}

// ---------------------------------------------------------------- web diagrams

struct Web : Fixture {
    int Curve(const char* f, Real seed, int steps, bool arrows) {
        const int n = Add(kItemExplicit, {"", f}, -5, 5);
        PlotItem& item = Item(n);
        item.Opt60 = 1;
        item.SubKind = -1;
        item.WebSeed = seed;
        item.Count34 = std::int16_t(steps);
        item.Opt55 = arrows;
        item.Count30 = 0;  // 10-pixel chevrons, drawn on steps of 40 pixels or more
        return n;
    }
    TPlot0Win& W() { return f.w; }
};

TEST(WebDiagram, StepsChevronsAndFailures) {
    struct Case {
        const char* what;
        const char* f;
        Real seed;
        bool arrows;
        std::size_t segments;
    } cases[] = {
        // x -> x/2 + 1 from 0: 0 -> 1 -> 1.5 -> 1.75; steps of 50, 50, 25, 25, 12.5, 12.5 pixels.
        {"a converging orbit, no chevrons", "x/2+1", 0, false, 6},
        {"with chevrons on the two steps of 50 pixels", "x/2+1", 0, true, 6 + 4},
        {"a fixed point: every step has length 0", "x/2+1", 2, true, 6},
        {"an orbit that leaves the domain", "sqrt(x)-1", 0.25L, true, 0},
    };
    for (const Case& c : cases) {
        Web t;
        const int n = t.Curve(c.f, c.seed, 3, c.arrows);
        Recorder r(false);
        DrawWebDiagram(t.W(), r, n);
        EXPECT_EQ(c.segments, r.segments.size()) << c.what;
    }
    // An item excluded from the range window of a mapping pair keeps its own steps.
    Web t;
    const int n = t.Curve("x/2+1", 0, 3, false);
    t.Item(n).MapExcluded = 1;
    Recorder r(false);
    DrawWebDiagram(t.W(), r, n);
    EXPECT_EQ(6u, r.segments.size());
    // ... and the range window does not draw it.
    ExplicitDrawOptions range;
    range.rangeWindow = true;
    Recorder none(true);
    EXPECT_EQ(0, DrawExplicitOn(t.w, none, n, range));
    EXPECT_TRUE(none.polylines.empty());
}

TEST(WebDiagram, StepsThatStartOutsideTheAreaAreSkipped) {
    Web t;
    const LineStyle pen{1, 1, LineSolid};
    struct Case {
        const char* what;
        Vec2 from, to;
        bool vertical, drawn;
    } cases[] = {
        {"vertical from left of the view", {-6, 0}, {-6, 1}, true, false},
        {"vertical, both ends above", {1, 6}, {1, 7}, true, false},
        {"vertical into the view from above", {1, 7}, {1, 1}, true, true},
        {"horizontal from above the view", {0, 6}, {6, 6}, false, false},
        {"horizontal leaving the view", {0, 1}, {9, 1}, false, true},
    };
    for (const Case& c : cases) {
        Recorder r(false);
        EXPECT_EQ(c.drawn, DrawWebStep(t.w, r, c.from, c.to, c.vertical, pen, 0)) << c.what;
        if (!c.drawn) continue;
        // Clamped to the view's edges.
        ASSERT_EQ(1u, r.segments.size()) << c.what;
        EXPECT_LE(std::fabs(double(r.segments[0].first.y)), 5.0) << c.what;
        EXPECT_LE(std::fabs(double(r.segments[0].second.x)), 5.0) << c.what;
    }
}

TEST(WebDiagram, TheDiagonalIsDrawnWhenAnyExplicitItemHasAWebAndTakesColourZeroForTheBackground) {
    Web t;
    const int n = t.Add(kItemExplicit, {"", "x"}, -5, 5);
    Recorder none(false);
    DrawWebDiagonal(t.w, none);
    EXPECT_TRUE(none.segments.empty());
    t.Item(n).Opt60 = 1;
    t.Item(n).Shown = 0;  // hidden items count too
    t.w.elementColours.index[kWebDiagonalElement] = t.w.elementColours.index[0];
    Recorder r(false);
    DrawWebDiagonal(t.w, r);
    ASSERT_EQ(1u, r.segments.size());
    EXPECT_NEAR(-4.9, double(r.segments[0].first.x), 1e-15);
    EXPECT_NEAR(4.9, double(r.segments[0].second.y), 1e-15);
    EXPECT_EQ(0, t.w.elementColours.index[kWebDiagonalElement]);
}

// PiCTeX draws the chevrons in world units: the wings reach the item's stored arrow length
// from the step's world midpoint on both axes, whatever the scale of y.
TEST(WebDiagram, WorldChevronsTakeTheStoredArrowLength) {
    Web t;
    t.w.SetView(0, 0, 5, 2.5L, true);  // y twice as fine as x: 100 pixels per unit
    // x -> x/2 + 1 from 0: up from (0, 0) to (0, 1) (100 pixels), right to (1, 1) (50 pixels).
    const int n = t.Curve("x/2+1", 0, 1, true);
    Recorder r(false);
    DrawWebDiagram(t.W(), r, n);
    const Real s = t.Item(n).Values[10];
    EXPECT_NEAR(double(10 * t.Pixel()), double(s), 1e-15);
    ASSERT_EQ(6u, r.segments.size());
    struct Case {
        const char* what;
        std::size_t segment;
        Vec2 from, to;
    } cases[] = {
        {"up: the wings below the midpoint", 1, {0, 0.5L}, {s, 0.5L - s}},
        {"up, the other wing", 2, {0, 0.5L}, {-s, 0.5L - s}},
        {"right: the wings left of the midpoint", 4, {0.5L, 1}, {0.5L - s, 1 + s}},
        {"right, the other wing", 5, {0.5L, 1}, {0.5L - s, 1 - s}},
    };
    for (const Case& c : cases) {
        const auto& [a, b] = r.segments[c.segment];
        EXPECT_NEAR(double(c.from.x), double(a.x), 1e-15) << c.what;
        EXPECT_NEAR(double(c.from.y), double(a.y), 1e-15) << c.what;
        EXPECT_NEAR(double(c.to.x), double(b.x), 1e-15) << c.what;
        EXPECT_NEAR(double(c.to.y), double(b.y), 1e-15) << c.what;
    }
    // A picture made while printing keeps the length the screen stored.
    t.Item(n).Values[10] = 0.5L;
    t.w.printing = true;
    Recorder printed(false);
    DrawWebDiagram(t.W(), printed, n);
    t.w.printing = false;
    EXPECT_EQ(0.5L, t.Item(n).Values[10]);
    ASSERT_LE(2u, printed.segments.size());
    EXPECT_NEAR(0.5, double(printed.segments[1].second.x), 1e-15);
}

// Seed letter 0 is no letter: the web starts at the typed seed, as the item's description and
// the web dialog say, and the letter '@' does not move it.
TEST(WebDiagram, SeedLetterZeroMeansTheTypedSeed) {
    struct Case {
        std::int16_t letter;
        Real start;
        const char* seedText;
    } cases[] = {
        {0, 0.5L, "0.500"},
        {-3, 0.5L, "0.500"},
        {2, 3, "B"},
    };
    for (const Case& c : cases) {
        Web t;
        const int n = t.Curve("x/2+1", 0.5L, 2, false);
        t.Item(n).SubKind = c.letter;
        t.w.engine.SetParam(0, 7);  // '@'
        t.w.engine.SetParam(2, 3);  // B
        std::vector<Real> x;
        ASSERT_TRUE(t.W().IterateWeb(x, n)) << c.letter;
        ASSERT_EQ(3u, x.size());
        EXPECT_EQ(c.start, x[0]) << c.letter;
        EXPECT_NE(std::string::npos, t.w.DescribeItem(n).find(c.seedText)) << t.w.DescribeItem(n);
        t.w.RebuildUsageMap();
        EXPECT_FALSE(t.w.IsLetterInUse(0)) << c.letter;
        EXPECT_EQ(c.letter == 2, t.w.IsLetterInUse(2)) << c.letter;
    }
}

TEST(WebDiagram, DrawnAfterEachMemberOfTheExplicitCurve) {
    Web t;
    const int n = t.Curve("a*x", 1, 2, false);
    PlotItem& item = t.Item(n);
    test::MakeFamily(item, 0.5L, 1, 1);
    item.StepDivisor = -100;
    int webs = 0;
    ExplicitDrawOptions o;
    o.webDiagram = [&](DrawingSurface&, int k) {
        EXPECT_EQ(n, k);
        ++webs;
        return 0;
    };
    Recorder r(true);
    ASSERT_EQ(0, DrawExplicitOn(t.w, r, n, o));
    EXPECT_EQ(2, webs);
}

// ---------------------------------------------------------------- integral curves

TEST(IntegralCurve, WalksFromTheEndNearerTheBasePoint) {
    struct Case {
        const char* what;
        const char* f;
        const char* base;
        std::function<Real(Real)> F;
    } cases[] = {
        {"f = 1 from 2: y = x - 2", "1", "2", [](Real x) { return x - 2; }},
        {"f = 2x from -1 (left of the middle)", "2x", "-1", [](Real x) { return x * x - 1; }},
        {"f = 2x from 1 (right of the middle)", "2x", "1", [](Real x) { return x * x - 1; }},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add(kItemIntegral, {c.base, c.f}, -2, 2, 1);
        Recorder r(true);
        ASSERT_EQ(0, DrawIntegralCurveOn(t.w, r, n, {})) << c.what;
        ASSERT_EQ(1u, r.polylines.size()) << c.what;
        // [-2, 2] in half pixels: 400 steps.
        EXPECT_EQ(401u, r.polylines[0].size()) << c.what;
        for (const Vec2& p : r.polylines[0]) EXPECT_NEAR(double(c.F(p.x)), double(p.y), 1e-12) << c.what;
    }
}

TEST(IntegralCurve, NothingForAnIntervalOutsideTheViewOrShorterThanHalfAStep) {
    for (Real from : {6.0L, 1.0L}) {
        Fixture t;
        const Real to = from == 1 ? 1 + t.Pixel() / 5 : 7;
        const int n = t.Add(kItemIntegral, {"0", "1"}, from, to, 1);
        t.Item(n).RangeLocked = 1;
        t.Item(n).Values[15] = 3;
        Recorder r(true);
        EXPECT_EQ(0, DrawIntegralCurveOn(t.w, r, n, {}));
        EXPECT_TRUE(r.polylines.empty() && r.marks.empty());
        EXPECT_EQ(0, t.f.keys.polls);
    }
}

TEST(IntegralCurve, EachMemberGetsItsMarksWhereItsEndsLieInTheView) {
    Fixture t;
    const int n = t.Add(kItemIntegral, {"0", "a"}, -7, 1, -4);
    PlotItem& item = t.Item(n);
    item.RangeLocked = 1;
    item.Values[15] = 3;  // lower end left of the view: no mark
    item.Values[16] = 2;
    item.Values[4] = 4;
    test::MakeFamily(item, 1, 2, 1);
    Recorder r(true);
    ASSERT_EQ(0, DrawIntegralCurveOn(t.w, r, n, {}));
    ASSERT_EQ(2u, r.marks.size());
    ASSERT_EQ(2u, r.heads.size());
    EXPECT_EQ(1, r.marks[0].point.x);
    EXPECT_NEAR(1, double(r.marks[0].point.y), 1e-12);  // a = 1: F(1) = 1
    EXPECT_NEAR(2, double(r.marks[1].point.y), 1e-12);  // a = 2
    // A key after each point of each member and after each step of its integrals: the 190 steps
    // from the base point 0 to the view's edge at -4.75, one for each of the 150 pieces.
    EXPECT_EQ(2 * (150 + 1 + 190 + 150), t.f.keys.polls);
}

// ---------------------------------------------------------------- roulettes

struct Roulette : Fixture {
    // The roulette of the base curve (x(t), y(t)), compiled with its derivatives.
    int Add(const char* x, const char* y, Real from, Real to, Real start, bool left, Real arm = 1) {
        const int n = Fixture::Add(kItemParametric, {x, y}, from, to, 1);
        PlotItem& item = Item(n);
        item.Type = kItemRoulette;
        item.Values[0] = start;
        item.Values[1] = 1;
        item.Values[3] = 1;
        item.Values[4] = arm;
        item.Opt55 = left;
        return n;
    }
};

// The distance in y from the cycloid x = T - sin T, y = side (1 - cos T) at the point's x
// (T found by bisection: x grows with T).
Real CycloidError(Vec2 p, Real side) {
    Real lo = -1, hi = 8;
    for (int k = 0; k < 200; ++k) {
        const Real mid = (lo + hi) / 2;
        (mid - std::sin(mid) < p.x ? lo : hi) = mid;
    }
    return std::fabs(p.y - side * (1 - std::cos(lo)));
}

TEST(RouletteDrawing, TheCycloidOnEitherSide) {
    for (bool left : {true, false}) {
        Roulette t;
        const int n = t.Add("t", "0", 0, 4, 0, left);
        Recorder r(true);
        ASSERT_EQ(0, DrawRouletteOn(t.w, r, n, {}));
        ASSERT_EQ(1u, r.polylines.size()) << left;  // the backward pass has no steps
        // 4 units at 50 pixels a unit, density 1.
        EXPECT_EQ(201u, r.polylines[0].size());
        for (const Vec2& p : r.polylines[0]) ASSERT_LT(double(CycloidError(p, left ? 1 : -1)), 1e-9) << left;
        EXPECT_NEAR(double(4 - std::sin(4.0L)), double(r.polylines[0].back().x), 1e-12);
    }
}

TEST(RouletteDrawing, BreaksWhereTheBaseCurveFailsOrStands) {
    struct Case {
        const char* what;
        const char* x;
        std::size_t runs;
    } cases[] = {
        {"x = sqrt(t) is undefined for t < 0", "sqrt(t+1)-1", 2},
        {"x = t^3 stands still at t = 0 (in the backward pass)", "t^3", 3},
    };
    for (const Case& c : cases) {
        Roulette t;
        // From 0.5 forward to 1, then backward to -2 (sqrt fails below -1).
        const int n = t.Add(c.x, "0", -2, 1, 0.5L, true, 0);
        Recorder r(true);
        ASSERT_EQ(0, DrawRouletteOn(t.w, r, n, {})) << c.what;
        EXPECT_EQ(c.runs, r.polylines.size()) << c.what;
        // An arm of 0 traces the centre, a radius above the base point.
        for (const auto& run : r.polylines)
            for (const Vec2& p : run) ASSERT_NEAR(1, double(p.y), 1e-12) << c.what;
    }
}

TEST(RouletteDrawing, AnyKeyEndsTheDrawing) {
    Roulette t;
    const int n = t.Add("t", "0", -1, 1, 0, true);
    t.f.keys.keys = {0, 0, 'X'};
    Recorder r(true);
    EXPECT_EQ('X', DrawRouletteOn(t.w, r, n, {}));
    EXPECT_EQ(3u, r.Points());
    EXPECT_EQ(3, t.f.keys.polls);
}

// ---------------------------------------------------------------- intrinsic curves and markers

TEST(AxesMarker, UnitSegmentsOfTheParentsReferencePoints) {
    struct Case {
        const char* what;
        Vec2 o, e1, e2;
    } cases[] = {
        {"a translation by (2, 1)", {2, 1}, {3, 1}, {2, 2}},
        {"a quarter turn about the origin", {0, 0}, {0, 1}, {-1, 0}},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int parent = t.Add(kItemExplicit, {"", "x"}, -5, 5);
        t.Item(parent).ReferencePoints = {c.o, c.e1, c.e2};
        const int n = t.Add(kItemTransformMarker, {"", "", ""});
        t.Item(n).Parent = std::int16_t(parent);
        Recorder r(false);
        EXPECT_EQ(0, DrawMarkerOn(t.w, r, n));
        ASSERT_EQ(2u, r.segments.size()) << c.what;
        EXPECT_EQ(c.e1.x, r.segments[0].second.x) << c.what;
        EXPECT_EQ(c.e1.y, r.segments[0].second.y) << c.what;
        EXPECT_EQ(c.e2.x, r.segments[1].second.x) << c.what;
        EXPECT_EQ(c.e2.y, r.segments[1].second.y) << c.what;
    }
}

TEST(IntrinsicDrawing, AFamilyStopsAtTheMemberStoppedByS) {
    Fixture t;
    const int n = t.f.Plane("a", "0,0", "1,0", 0, 3, 10);
    PlotItem& item = t.Item(n);
    item.IsFamily = 1;
    item.FamilyLetter = 1;
    item.FamilySteps = 3;
    Recorder r(true);
    // The first member, then S during the second.
    ASSERT_EQ(0, DrawIntrinsicOn(t.w, r, n, {}));
    const int polls = t.f.keys.polls;
    ASSERT_GT(polls, 4);
    t.f.keys.polls = 0;
    t.f.keys.keys.assign(std::size_t(polls / 4 + 3), 0);
    t.f.keys.keys.push_back(kStopKey);
    Recorder stopped(true);
    EXPECT_EQ(kStopKey, DrawIntrinsicOn(t.w, stopped, n, {}));
    EXPECT_LT(t.f.keys.polls, polls / 2);
}

// ---------------------------------------------------------------- around every drawer

TEST(ItemDrawers, ParameterValuesAreTheSameAfterEveryFramedDrawing) {
    Fixture t;
    const int polar = t.Add(kItemPolar, {"", "", "a+t"}, 0, 6, -20);
    const int curve = t.Add(kItemParametric, {"cos(t)", "a*sin(t)"}, 0, 6, -20);
    const int segment = t.Add(kItemSegment, {"a", "0", "1", "1"});
    const int line = t.Add(kItemLine, {"1", "a", "1"});
    const int integral = t.Add(kItemIntegral, {"0", "a"}, -5, 5, -20);
    const int roulette = t.Add(kItemParametric, {"t", "0"}, 0, 3, -20);
    t.Item(roulette).Type = kItemRoulette;
    t.Item(roulette).Values[1] = 1;
    for (int n : {polar, curve, segment, line, integral, roulette}) {
        PlotItem& item = t.Item(n);
        item.IsFamily = 1;
        item.FamilyLetter = 1;
        item.FamilySteps = 2;
    }
    t.w.SetParam(1, 0.25L);
    t.w.SetParam(ParamIndexT, 0.5L);
    t.w.SetParam(ParamIndexX, 1.5L);
    const std::vector<std::function<int(DrawingSurface&, int)>> drawers = {
        [&](DrawingSurface& s, int n) { return DrawPolarOn(t.w, s, n, {}); },
        [&](DrawingSurface& s, int n) { return DrawParametricOn(t.w, s, n, {}); },
        [&](DrawingSurface& s, int n) { return DrawSegmentOn(t.w, s, n, {}); },
        [&](DrawingSurface& s, int n) { return DrawLineOn(t.w, s, n, {}); },
        [&](DrawingSurface& s, int n) { return DrawIntegralCurveOn(t.w, s, n, {}); },
        [&](DrawingSurface& s, int n) { return DrawRouletteOn(t.w, s, n, {}); },
    };
    int k = 0;
    for (int n : {polar, curve, segment, line, integral, roulette}) {
        Recorder r(true);
        DrawItemFramed(t.w, n, [&] { return drawers[std::size_t(k)](r, n); });
        EXPECT_EQ(0.25L, t.w.GetParam(1)) << n;
        EXPECT_EQ(0.5L, t.w.GetParam(ParamIndexT)) << n;
        EXPECT_EQ(1.5L, t.w.GetParam(ParamIndexX)) << n;
        EXPECT_FALSE(r.polylines.empty() && r.segments.empty()) << n;
        ++k;
    }
}

TEST(ItemDrawers, AnExportPathLongerThanItsRoomIsWrittenInPieces) {
    Fixture t;
    // About 140000 samples: more than one path holds.
    const int n = t.Add(kItemParametric, {"cos(t)", "sin(t)"}, 0, 2 * kPi, 280);
    Recorder r(true);
    ASSERT_EQ(0, DrawParametricOn(t.w, r, n, {}));
    ASSERT_GE(r.polylines.size(), 3u);
    // Each piece begins where the one before ended.
    for (std::size_t k = 1; k < r.polylines.size(); ++k) {
        EXPECT_EQ(r.polylines[k - 1].back().x, r.polylines[k].front().x);
        EXPECT_EQ(r.polylines[k - 1].back().y, r.polylines[k].front().y);
    }
    EXPECT_EQ(std::size_t(280 * 502 + 1 + r.polylines.size() - 1), r.Points());
}

// ---------------------------------------------------------------- the budget of samples

// Counts the legs a device is given and keeps the first and the last point.
class LegCounter : public test::RecordingSurface {
public:
    void Segment(const Vec2& a, const Vec2& b, TPoint, TPoint, const LineStyle&, SegmentRole) override {
        if (legs++ == 0) first = a;
        last = b;
    }
    std::int64_t legs = 0;
    Vec2 first, last;
};

// The densest drawings a user can ask for (density 10000, a family of 4000 members) take the
// budget of samples, one key poll each, and still span the whole interval; a family keeps its
// members. Should the budget fail, S after a few million polls ends the drawing, so the test
// fails instead of running for hours.
TEST(CurveDrawers, ADenseDrawingTakesTheBudgetOfSamples) {
    using Drawer = int (*)(TPlotWin&, DrawingSurface&, int, const ExplicitDrawOptions&);
    struct Case {
        const char* what;
        int type;
        const char *text0, *text1;
        Real a, b;
        int familySteps;
        Drawer draw;
        std::int64_t polls, legs;
        Vec2 first, last;
    } cases[] = {
        // 10000 x 502 steps asked for; the budget's 2^21 taken, a leg each.
        {"explicit, density 10000", kItemExplicit, "", "x/10", -4, 4, 0, DrawExplicitOn, kSceneSampleBudget + 1,
         kSceneSampleBudget, {-4, -0.4L}, {4, 0.4L}},
        // 4000 members of 2^21 / 4000 = 524 steps each.
        {"explicit family, density 10000", kItemExplicit, "", "x/10+a", -4, 4, 3999, DrawExplicitOn, 4000 * 525,
         4000 * 524, {-4, -0.4L}, {4, 1.4L}},
        {"parametric, density 10000", kItemParametric, "cos(t)", "sin(t)", 0, 3, 0, DrawParametricOn,
         kSceneSampleBudget + 1, kSceneSampleBudget, {1, 0}, {std::cos(3.0L), std::sin(3.0L)}},
        // Half-pixel steps of a 10000th: 8 000 000 asked for. Walked from the end nearer its base
        // point; a key after each step of the integrals too: the 160 from the base point 0 to 4,
        // one for each piece.
        {"integral curve, density 10000", kItemIntegral, "0", "1/10", -4, 4, 0, DrawIntegralCurveOn,
         2 * kSceneSampleBudget + 1 + 160, kSceneSampleBudget, {4, 0.4L}, {-4, -0.4L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture t;
        const int n = t.Add(c.type, {c.text0, c.text1}, c.a, c.b, 10000);
        PlotItem& item = t.Item(n);
        if (c.familySteps) {
            item.IsFamily = 1;
            item.FamilyLetter = 1;  // A
            item.FamilyFrom = 0;
            item.FamilyTo = 1;
            item.FamilySteps = std::int16_t(c.familySteps);
        }
        t.f.keys.keys.assign(std::size_t(3) * kSceneSampleBudget, 0);
        t.f.keys.afterLast = kStopKey;
        LegCounter s;
        EXPECT_EQ(0, c.draw(t.w, s, n, {}));
        EXPECT_EQ(c.polls, t.f.keys.polls);
        EXPECT_EQ(c.legs, s.legs);
        EXPECT_NEAR(double(c.first.x), double(s.first.x), 1e-9);
        EXPECT_NEAR(double(c.first.y), double(s.first.y), 1e-9);
        EXPECT_NEAR(double(c.last.x), double(s.last.x), 1e-9);
        EXPECT_NEAR(double(c.last.y), double(s.last.y), 1e-9);
    }
}

// A roulette asked for density 10000 over 4 units at 50 pixels a unit (2 000 000 steps) takes
// half the budget of samples in its forward pass (the backward one shares it and has no steps),
// a leg each, and still ends where the cycloid ends.
TEST(RouletteDrawing, ADenseRouletteTakesItsShareOfTheBudget) {
    Roulette t;
    const int n = t.Add("t", "0", 0, 4, 0, true);
    t.Item(n).StepDivisor = 10000;
    t.f.keys.keys.assign(std::size_t(kMaxRouletteSteps) + 10, 0);
    t.f.keys.afterLast = kStopKey;
    LegCounter s;
    ASSERT_EQ(0, DrawRouletteOn(t.w, s, n, {}));
    EXPECT_EQ(kSceneSampleBudget / 2 + 1, t.f.keys.polls);
    EXPECT_EQ(kSceneSampleBudget / 2, s.legs);
    EXPECT_NEAR(0, double(s.first.x), 1e-12);
    EXPECT_NEAR(double(4 - std::sin(4.0L)), double(s.last.x), 1e-9);
    EXPECT_NEAR(double(1 - std::cos(4.0L)), double(s.last.y), 1e-9);
}

}  // namespace
}  // namespace marlith
