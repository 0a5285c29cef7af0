// dy/dx solutions and the fields of differential equations on a plot window of the view -5..5
// on 501 x 501 pixels, the fill command and the view-change steps of a 2D window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "document/core/initial_point.h"
#include "formula/core/params.h"
#include "plot2d/core/dydx_step.h"
#include "plot2d/dydx_items.h"
#include "plot2d/view_fill.h"
#include "tests/document/item_window.h"
#include "tests/plot2d/curve_recorder.h"
#include "tests/document/core/family_item.h"

namespace marlith {
namespace {

using test::Recorder;

// A window whose trajectory slot is the dy/dx drawer, as the 2D window's is.
class TDyDxWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    int DrawTrajectory(TSurfacePass& pass, int n, InitialPoint& record, std::string* data, int width,
                       int decimals) override {
        // The qualified name reaches the namespace-level DrawTrajectory; unqualified, lookup would
        // find this member first and it would call itself. The final true is what this window
        // passes that the plain scene window does not.
        return marlith::DrawTrajectory(*this, pass, n, record, data, width, decimals, true);
    }
};

// Each test builds its own Fixture, so items, view and key script start fresh; w binds to f.w,
// which works because f is declared, and so constructed, before it.
struct Fixture {
    test::ItemWindowOf<TDyDxWin> f;
    TDyDxWin& w = f.w;
    PlotItem& Item(int n) { return w.Item(n); }
    // The slope goes in as the item's third text; the returned index is what Item, Draw and the
    // field calls take.
    int DyDx(const char* slope) { return f.Add(kItemOdeDyDx, {"", "", slope}); }
    // End holds the step count, so the default 20 steps of h = 0.125 from x = 0 would reach x =
    // 2.5; the pen is always {3, 1, LineSolid}.
    static InitialPoint Start(Vec2 p, Real h, int method = kDyDxRungeKutta, Real steps = 20) {
        InitialPoint r;
        r.Start = Vec3(p.x, p.y, 0);
        r.Step = h;
        r.Method = std::int16_t(method);
        r.End = steps;
        r.Pen = ItemPen{3, 1, LineSolid};
        return r;
    }
    int Draw(Recorder& r, int n, InitialPoint& record, DyDxOptions o = {}) {
        // No table is asked for (nullptr), with width 8 and 4 decimals.
        return DrawTrajectory(w, &r, n, record, nullptr, 8, 4, o);
    }
};

// Counts CRLF pairs, not lines: searching again from at + 2 skips the pair just found, and a last
// line without CRLF is not counted, so "a\r\nb\r\n" gives 2 and "a\r\nb" gives 1.
std::size_t Lines(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// ---------------------------------------------------------------- solutions

TEST(DyDxTrajectory, RunsUntilXLeavesTheView) {
    // points is start plus steps: 0 to 5 by 0.125 is 40 steps, so 41 points; from the border 5 to
    // -5 by -0.125 is 80 steps, 81 points.
    struct Case {
        const char* what;
        const char* slope;
        Vec2 start;
        Real h;
        std::size_t points;
        Real lastX;
    } cases[] = {
        {"to the right", "0", {0, 0}, 0.125L, 41, 5},
        {"a negative step runs to the left", "0", {0, 0}, -0.125L, 41, -5},
        {"a start on the border counts as inside", "0", {5, 0}, -0.125L, 81, -5},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.DyDx(c.slope);
        InitialPoint r = Fixture::Start(c.start, c.h);
        Recorder rec(true);
        EXPECT_EQ(0, t.Draw(rec, n, r)) << c.what;
        ASSERT_EQ(1u, rec.polylines.size()) << c.what;
        EXPECT_EQ(c.points, rec.polylines[0].size()) << c.what;
        EXPECT_EQ(c.lastX, rec.polylines[0].back().x) << c.what;
    }
    // A start outside the view draws nothing (no step is taken, no key).
    Fixture t;
    const int n = t.DyDx("1");
    InitialPoint outside = Fixture::Start({6, 0}, 0.1L);
    Recorder rec(true);
    EXPECT_EQ(0, t.Draw(rec, n, outside));
    EXPECT_TRUE(rec.polylines.empty());
    // The key script counts polls, so zero polls shows the walk never stepped.
    EXPECT_EQ(0, t.f.keys.polls);
}

TEST(DyDxTrajectory, LeavingThroughTheTopOrBottom) {
    struct Case {
        const char* what;
        bool stopAtEdge;
        std::size_t runs;
    } cases[] = {
        // y = 6 sin 2x from (-5, 6 sin -10): out and back in several times.
        {"the edge stops it", true, 1},
        {"it comes back in new pieces", false, 7},
    };
    for (const Case& c : cases) {
        Fixture t;
        // 12cos(2x) is the derivative of 6 sin 2x, whose amplitude 6 exceeds the view's
        // half-height of 5, so the solution crosses the top and bottom edges.
        const int n = t.DyDx("12cos(2x)");
        // Flag52 takes the case's stopAtEdge: set, the walk ends at its first exit (one run);
        // clear, each return into the view starts a new run, seven in all.
        t.Item(n).Flag52 = c.stopAtEdge;
        // The start lies on y = 6 sin 2x at x = -5, so the walk follows that curve.
        InitialPoint r = Fixture::Start({-5, 6 * std::sin(-10.0L)}, 0.01L);
        Recorder rec(true);
        EXPECT_EQ(0, t.Draw(rec, n, r)) << c.what;
        EXPECT_EQ(c.runs, rec.polylines.size()) << c.what;
        for (const auto& run : rec.polylines)
            for (const Vec2& p : run) ASSERT_LE(std::fabs(double(p.y)), 5.0) << c.what;
    }
}

TEST(DyDxTrajectory, StopsBeforeAVerticalAsymptote) {
    for (bool stop : {true, false}) {
        Fixture t;
        // Solutions of -x/y are circles; from (0, 1) the slope becomes infinite where the circle
        // meets the axis at x = 1.
        const int n = t.DyDx("-x/y");
        InitialPoint r = Fixture::Start({0, 1}, 0.01L, kDyDxEuler);
        DyDxOptions o;
        o.stopBeforeAsymptote = stop;
        Recorder rec(true);
        t.Draw(rec, n, r, o);
        ASSERT_FALSE(rec.polylines.empty());
        const Vec2 last = rec.polylines.back().back();
        if (stop) {
            // The quarter circle ends just above the axis.
            EXPECT_GT(last.y, 0) << stop;
            EXPECT_GT(last.x, 0.9L) << stop;
        } else {
            // Without the option, Euler steps carry the walk past the asymptote and below the
            // axis.
            EXPECT_LT(last.y, 0) << stop;
        }
    }
}

TEST(DyDxTrajectory, ATableHasTheStartAndOneLinePerStepEvenOutsideTheView) {
    Fixture t;
    const int n = t.DyDx("y");
    // Euler steps of 0.5 on y' = y multiply y by 1.5 each step; 20 steps give the start line plus
    // 20, and x ends at 10.
    InitialPoint r = Fixture::Start({0, 1}, 0.5L, kDyDxEuler, 20);
    std::string table;
    Recorder rec(true);
    EXPECT_EQ(0, DrawTrajectory(t.w, &rec, n, r, &table, 10, 4, {}));
    EXPECT_EQ(21u, Lines(table));
    // The recorder gets no polyline while the table gets every step, including those beyond the
    // view.
    EXPECT_TRUE(rec.polylines.empty());
    EXPECT_NE(std::string::npos, table.find("10.0000"));  // x = 10, far right of the view
    // Without a step count the table still ends: at the step budget (its text is full first).
    r.End = 0;
    std::string bounded;
    const int m = t.DyDx("0");
    // With a null surface only the table is written; the slope-0 item keeps y inside the view, so
    // only the step budget or the full text can end it.
    EXPECT_EQ(0, DrawTrajectory(t.w, nullptr, m, r, &bounded, 10, 4, {}));
    EXPECT_GT(Lines(bounded), 1000u);
}

TEST(DyDxTrajectory, SStopsItAndTheWatchPausesAfterEachStep) {
    Fixture t;
    const int n = t.DyDx("0");
    InitialPoint r = Fixture::Start({0, 0}, 0.125L);
    // Three polls answer 0 and the fourth returns the stop key.
    t.f.keys.keys = {0, 0, 0, kStopKey};
    int pauses = 0;
    DyDxOptions o;
    o.watch = true;
    o.delay = 7;
    o.pause = [&](int delay) {
        EXPECT_EQ(7, delay);
        ++pauses;
        // Returning 0 lets the walk go on after each pause.
        return 0;
    };
    Recorder live(false);
    o.live = &live;
    Recorder rec(true);
    EXPECT_EQ(kStopKey, t.Draw(rec, n, r, o));
    ASSERT_EQ(1u, rec.polylines.size());
    EXPECT_EQ(5u, rec.polylines[0].size());
    EXPECT_EQ(4u, live.segments.size());
    // Four steps are taken (start plus four points, four live segments) but only three pauses, as
    // the counts show the stop read after the fourth step ends the walk before its pause.
    EXPECT_EQ(3, pauses);
}

TEST(DyDxTrajectory, StartingOneAddsItsRecordAtTheHeadAndDrawsIt) {
    Fixture t;
    const int n = t.DyDx("y");
    const int before = t.w.scenes;
    // The arguments give start (0, 1), step 0.1, modified Euler and pen width 2; the record's step
    // count is not passed and comes out as 20.
    EXPECT_EQ(0, StartDyDxTrajectory(t.w, n, 0, 1, 0, 0.1L, kDyDxModifiedEuler, 2));
    const InitialPoint* head = t.Item(n).SubCurves.get();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(0.1L, head->Step);
    EXPECT_EQ(kDyDxModifiedEuler, head->Method);
    EXPECT_EQ(2, head->Pen.Width);
    EXPECT_EQ(20, head->End);
    EXPECT_EQ(1, head->Start.y);
    EXPECT_TRUE(t.w.IsModified());
    // Drawn into the scene as it stands, not by drawing the scene again.
    EXPECT_GE(t.w.scenes, before);
    // A second start is pushed at the head: the new record at x = 1 comes first and the earlier
    // one at x = 0 follows through Next.
    StartDyDxTrajectory(t.w, n, 1, 1, 0, 0.1L, kDyDxEuler, 1);
    ASSERT_NE(nullptr, t.Item(n).SubCurves->Next);
    EXPECT_EQ(1, t.Item(n).SubCurves->Start.x);
    EXPECT_EQ(0, t.Item(n).SubCurves->Next->Start.x);
}

// ---------------------------------------------------------------- fields

struct Field : Fixture {
    int Add(const char* slope, int type, int rows, int length) {
        const int n = DyDx(slope);
        PlotItem& item = Item(n);
        // Type, density (grid rows) and length are stored as 16-bit fields, as a file would hold
        // them.
        item.FieldType = std::int16_t(type);
        item.FieldDensity = std::int16_t(rows);
        item.FieldLength = std::int16_t(length);
        return n;
    }
};

TEST(SlopeField, ElementsOnASymmetricGridInsideTheView) {
    Field t;
    const int n = t.Add("y", 1, 10, 15);
    Recorder r(false);
    EXPECT_EQ(0, DrawSlopeFieldOn(t.w, r, n));
    std::set<std::pair<long, long>> centres;
    for (const auto& [a, b] : r.segments) {
        const Real mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        ASSERT_LT(std::fabs(double(mx)), 4.99);
        ASSERT_LT(std::fabs(double(my)), 4.99);
        centres.insert({std::lround(double(mx)), std::lround(double(my))});
        // Each element is 2 x 7.5 pixels long along (1, y).
        const Real dx = (b.x - a.x) / t.w.view.unitsPerPixelX, dy = (b.y - a.y) / t.w.view.unitsPerPixelY;
        EXPECT_NEAR(15, double(std::sqrt(dx * dx + dy * dy)), 1e-9);
    }
    // Nine columns and nine rows about the centre, -4..4, each element one unit from the next.
    EXPECT_EQ(81u, centres.size());
    // FieldScale is written as half the length, 7.5 of the 15 asked for.
    EXPECT_EQ(7.5L, t.Item(n).FieldScale);
    // A key after each element: 5 x 5 nodes of a quarter, mirrored four ways.
    EXPECT_EQ(5 * 5 * 4, t.f.keys.polls);
}

TEST(SlopeField, LengthsAndWhatDrawsNothing) {
    struct Case {
        const char* what;
        int type, rows, length, letter;
        Real value;
        Real effective;
        bool drawn;
    } cases[] = {
        {"length 3 of slopes: 1.5 pixels, below 2", 1, 10, 3, 0, 0, 1.5L, false},
        {"A = 1.5: 15 pixels, 7.5 for slopes", 1, 10, 3, 1, 1.5L, 7.5L, true},
        {"arrows on a dy/dx item", 2, 10, 15, 0, 0, 15, false},
        {"no field", 0, 10, 15, 0, 0, -1, false},  // -1: not written
        {"grid rows of 0 from a file", 1, 0, 15, 0, 0, 7.5L, false},
        {"grid rows below 0", 1, -3, 15, 0, 0, 7.5L, false},
    };
    for (const Case& c : cases) {
        Field t;
        const int n = t.Add("x", c.type, c.rows, c.length);
        // Mode32 names the parameter letter that scales the length; 0 means none.
        t.Item(n).Mode32 = std::int16_t(c.letter);
        // Preset to -1, so a case that never writes FieldScale, as with no field, shows -1.
        t.Item(n).FieldScale = -1;
        if (c.letter) t.w.SetParam(c.letter, c.value);
        Recorder r(false);
        EXPECT_EQ(0, DrawSlopeFieldOn(t.w, r, n)) << c.what;
        EXPECT_EQ(c.drawn, !r.segments.empty()) << c.what;
        EXPECT_EQ(c.effective, t.Item(n).FieldScale) << c.what;
    }
    // A time or phase window shows no field.
    Field t;
    const int n = t.Add("x", 1, 10, 15);
    // Any projection other than XY draws nothing, with the same item that draws in the XY case
    // above.
    t.w.viewState.ProjectionMode = kProjectXY + 1;
    Recorder r(false);
    EXPECT_EQ(0, DrawSlopeFieldOn(t.w, r, n));
    EXPECT_TRUE(r.segments.empty());
}

TEST(SlopeField, AGridOfRowsBeyondAnyDialogEndsAtItsBudget) {
    // 32767 rows from a file: about a billion elements. The walk ends at its 2^16 nodes, a key
    // after each of their four elements (the arrows scaled by the largest vector walk the grid
    // twice). The key script stops a walk that goes on past them, so that a walk without its
    // budget fails instead of running for hours.
    constexpr int kElements = 4 << 16;
    for (int type : {1, 2}) {
        Field t;
        const int n = t.f.Add(kItemOdeDxDt, {"1", "x"});
        PlotItem& item = t.Item(n);
        item.FieldType = std::int16_t(type);
        item.FieldDensity = 32767;
        item.FieldLength = 20;
        item.Opt55 = 1;
        // Three walks' worth of zeros: the arrows' two walks fit, and a walk that ignored its
        // budget would read the 'Q' after them.
        t.f.keys.keys.assign(3 * kElements, 0);
        t.f.keys.afterLast = 'Q';
        Recorder r(false);
        EXPECT_EQ(0, DrawSlopeFieldOn(t.w, r, n)) << type;
        // The slopes walk polls 262144 times, the arrows 524288.
        EXPECT_EQ(type == 2 ? 2 * kElements : kElements, t.f.keys.polls) << type;
        EXPECT_FALSE(r.segments.empty() && r.heads.empty()) << type;
    }
}

TEST(SlopeField, ArrowsScaledByTheLargestVectorInView) {
    Field t;
    // dx/dt = x, dy/dt = 0: every vector is horizontal with length |x|, zero on the axis x = 0.
    const int n = t.f.Add(kItemOdeDxDt, {"x", "0"});
    PlotItem& item = t.Item(n);
    item.FieldType = 2;
    item.FieldDensity = 10;
    item.FieldLength = 20;
    item.Opt55 = 1;
    Recorder r(false);
    EXPECT_EQ(0, DrawSlopeFieldOn(t.w, r, n));
    ASSERT_FALSE(r.heads.empty());
    // No arrow where the field vanishes (x = 0); the longest, at x = +-4, is 20 pixels.
    Real longest = 0;
    for (const auto& h : r.heads) {
        EXPECT_NE(0, std::lround(double(h.tip.x * 10)));
        // The tip's offset from the nearest integer is the arrow's length from its grid node, in
        // units; the largest must equal 20 pixels.
        longest = std::max(longest, std::fabs(h.tip.x) - std::floor(std::fabs(h.tip.x) + 0.5L));
    }
    EXPECT_NEAR(double(20 * t.w.view.unitsPerPixelX), double(longest), 1e-9);
    // Over the box -4.5..4.5 the grid's largest |x| is 4, so the largest vector has length 4.
    EXPECT_NEAR(4, double(FieldScale(t.w, n, Vec2(0, 0), 1, 1, ViewBox2D(-4.5L, 4.5L, -4.5L, 4.5L))), 1e-15);
}

TEST(SlopeField, TheLargestVectorTakesNoKeysWhileTheWindowAnimates) {
    for (bool animating : {false, true}) {
        Field t;
        const int n = t.f.Add(kItemOdeDxDt, {"x", "y"});
        t.w.animation.Animating = animating;
        t.f.keys.afterLast = 'Q';
        FieldScale(t.w, n, Vec2(0, 0), 1, 1, ViewBox2D(-4.5L, 4.5L, -4.5L, 4.5L));
        // Outside an animation the search reads one key; while animating it reads none.
        EXPECT_EQ(animating ? 0 : 1, t.f.keys.polls) << animating;
    }
}

TEST(DyDxItem, EveryRecordThenTheFieldForEachMember) {
    Field t;
    const int n = t.Add("a", 1, 4, 15);
    PlotItem& item = t.Item(n);
    // The slope is the family letter a; the two members give the slopes 0 and 1.
    test::MakeFamily(item, 0, 1, 1);
    InitialPoint* older = new InitialPoint(Fixture::Start({0, 0}, 0.5L));
    InitialPoint* newer = new InitialPoint(Fixture::Start({0, 1}, 0.5L));
    // The list runs newer to older: the item holds newer, and older is reached through its Next.
    newer->Next = older;
    item.SubCurves.reset(newer);
    Recorder r(true);
    EXPECT_EQ(0, DrawDyDxOn(t.w, r, n, {}, {}));
    // Two members of two solutions each, the newer record first; the slopes 0 then 1.
    ASSERT_EQ(4u, r.polylines.size());
    // Tracing k = 0: the first member (slope 0) walks the newer record from y = 1; k = 1 the older
    // from y = 0; k = 2 and 3 repeat both with slope 1.
    const Real starts[4] = {1, 0, 1, 0}, slopes[4] = {0, 0, 1, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& run = r.polylines[k];
        ASSERT_GE(run.size(), 2u);
        EXPECT_EQ(starts[k], run[0].y) << k;
        EXPECT_NEAR(double(slopes[k]), double((run[1].y - run[0].y) / (run[1].x - run[0].x)), 1e-15) << k;
    }
    // The slope field is drawn too, as segments after the solutions.
    EXPECT_FALSE(r.segments.empty());
}

// ---------------------------------------------------------------- fill window and view changes

TEST(FillWindow, ThePointsCurvesAndSegmentsInView) {
    struct Case {
        const char* what;
        int type;
        std::initializer_list<const char*> texts;
        ViewBox2D expected;
    } cases[] = {
        {"a point at (2, 3)", kItemPoint2D, {"2", "3"}, {2 - 5.15L, 2 + 5.15L, 3 - 5.15L, 3 + 5.15L}},
        {"a segment", kItemSegment, {"0", "0", "2", "1"}, {1 - 1.03L, 1 + 1.03L, 0.5L - 0.515L, 0.5L + 0.515L}},
    };
    for (const Case& c : cases) {
        Fixture t;
        t.f.Add(c.type, c.texts);
        ASSERT_TRUE(FillWindow(t.w, false)) << c.what;
        const ViewBox2D& v = t.w.view.corners;
        EXPECT_NEAR(double(c.expected.xLow), double(v.xLow), 1e-12) << c.what;
        EXPECT_NEAR(double(c.expected.xHigh), double(v.xHigh), 1e-12) << c.what;
        EXPECT_NEAR(double(c.expected.yLow), double(v.yLow), 1e-12) << c.what;
        EXPECT_NEAR(double(c.expected.yHigh), double(v.yHigh), 1e-12) << c.what;
    }
}

TEST(FillWindow, CurvesSampledWithTKeepTheParameters) {
    Fixture t;
    const int n = t.f.Add(kItemParametric, {"cos(t)", "a*sin(t)"});
    t.Item(n).RangeFrom.re = 0;
    // 6.2832 is just past 2π, so the samples reach the top of a·sin t; the 1e-4 tolerance below
    // allows for sampling.
    t.Item(n).RangeTo.re = 6.2832L;
    t.w.SetParam(1, 2);
    t.w.SetParam(ParamIndexT, 0.125L);
    ASSERT_TRUE(FillWindow(t.w, false));
    EXPECT_NEAR(2 * 1.03, double(t.w.view.corners.yHigh), 1e-4);
    // Sampling in t must leave the window's own t and a as they were set.
    EXPECT_EQ(0.125L, t.w.GetParam(ParamIndexT));
    EXPECT_EQ(2, t.w.GetParam(1));
}

TEST(FillWindow, NothingChangesWithoutAPointToShow) {
    struct Case {
        const char* what;
        int type;
        std::initializer_list<const char*> texts;
        bool hidden;
    } cases[] = {
        {"a hidden point", kItemPoint2D, {"2", "3"}, true},
        {"a line", kItemLine, {"1", "1", "1"}, false},
        {"a curve undefined everywhere", kItemExplicit, {"", "sqrt(-1-x^2)"}, false},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.f.Add(c.type, c.texts, -5, 5);
        t.Item(n).Shown = !c.hidden;
        EXPECT_FALSE(FillWindow(t.w, false)) << c.what;
        // A false result leaves the -5..5 view untouched.
        EXPECT_EQ(-5, t.w.view.corners.xLow) << c.what;
        EXPECT_EQ(5, t.w.view.corners.yHigh) << c.what;
    }
    Fixture empty;
    EXPECT_FALSE(FillWindow(empty.w, false));
}

TEST(ViewChanges, UnlockedGraphsFollowTheViewAndImplicitCurvesAreSearchedAgain) {
    Fixture t;
    const int free = t.f.Add(kItemExplicit, {"", "x"}, -5, 5);
    const int locked = t.f.Add(kItemExplicit, {"", "x"}, 0, 1);
    t.Item(locked).RangeLocked = 1;
    const int implicit = t.f.Add(kItemImplicit, {"", "", "x^2+y^2-1"});
    t.Item(implicit).SubCurves.reset(new InitialPoint);
    t.Item(implicit).Opt56 = 0;
    // A view centred at (10, 0) with half-widths of 2, so free ranges become 8..12.
    t.w.SetViewExtents(10, 0, 2, 2, true);
    FollowViewRange(t.w);
    EXPECT_EQ(8, t.Item(free).RangeFrom.re);
    EXPECT_EQ(12, t.Item(free).RangeTo.re);
    EXPECT_EQ(0, t.Item(locked).RangeFrom.re);
    EXPECT_EQ(1, t.Item(locked).RangeTo.re);

    EXPECT_TRUE(PrepareViewMove(t.w, false));
    // A move without the flag keeps the implicit curve's records.
    EXPECT_TRUE(t.Item(implicit).SubCurves);
    EXPECT_TRUE(PrepareViewMove(t.w, true));
    // With the flag the records are dropped and Opt56 set to 1, so the curve is searched for
    // again.
    EXPECT_FALSE(t.Item(implicit).SubCurves);
    EXPECT_EQ(1, t.Item(implicit).Opt56);
    // The right button: centred at the pixel, a tenth as wide.
    TPoint pixel;
    ASSERT_TRUE(t.w.WorldToPixel(Vec2(11, 1), pixel));
    ASSERT_TRUE(RecentreAt(t.w, false, pixel, 0.1L));
    EXPECT_NEAR(11, double(t.w.view.centreX), 0.01);
    EXPECT_NEAR(1, double(t.w.view.centreY), 0.01);
    // Half-width 2 times 0.1 is 0.2, exactly, with the centre moved to the clicked pixel's world
    // point.
    EXPECT_NEAR(0.2, double(t.w.view.halfWidth), 1e-12);
    // A logarithmic-axes window moves its view its own way.
    t.w.view.logAxes = 3;
    // With logarithmic axes both calls refuse, returning false.
    EXPECT_FALSE(PrepareViewMove(t.w, true));
    EXPECT_FALSE(RecentreAt(t.w, false, pixel, 0.1L));
}

}  // namespace
}  // namespace marlith
