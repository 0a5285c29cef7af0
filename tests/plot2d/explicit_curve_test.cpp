// Explicit curves drawn by a plot window: the samples against the tree evaluator's values, the
// step counts on the window, the breaks of the curve, the end marks of a locked interval,
// families and the keys that stop them, dots, and a density of 0.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/core/plot_item.h"
#include "formula/core/params.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/scene_items.h"
#include "tests/plot2d/curve_recorder.h"
#include "tests/document/item_window.h"

namespace marlith {
namespace {

using Window = test::ItemWindow;

using test::Recorder;

bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

struct Fixture {
    Window f;
    int Add(const char* formula, Real a = -5, Real b = 5, int density = 1) {
        const int n = f.Add(kItemExplicit, {"", formula}, a, b, density);
        EXPECT_TRUE(f.w.Item(n).Trees[1]) << formula;
        return n;
    }
    PlotItem& Item(int n) { return f.w.Item(n); }
    int Draw(Recorder& r, int n, ExplicitDrawOptions o = {}) { return DrawExplicitOn(f.w, r, n, o); }
};

TEST(ExplicitCurve, SamplesEqualTheTreeEvaluatorsValuesBitForBit) {
    Fixture t;
    const int n = t.Add("xsin(x)", -4, 4);
    Recorder r(true);
    ASSERT_EQ(0, t.Draw(r, n));
    ASSERT_EQ(1u, r.polylines.size());
    // 501 pixels, density 1: 502 steps, 503 samples, all in view.
    const std::int32_t steps = ExplicitStepCount(1, 501, false, -4, 4, 5);
    ASSERT_EQ(502, steps);
    ASSERT_EQ(503u, r.polylines[0].size());
    std::size_t i = 0;
    ForEachExplicitSample(-4, 4, steps, [&](std::int32_t, Real x) {
        const Vec2& p = r.polylines[0][i++];
        Real y = 0;
        EXPECT_TRUE(t.f.w.engine.EvaluateAt(t.Item(n).Trees[1].get(), ParamIndexX, x, y));
        EXPECT_TRUE(SameBits(x, p.x)) << i;
        EXPECT_TRUE(SameBits(y, p.y)) << i;
        return true;
    });
    EXPECT_TRUE(SameBits(4, r.polylines[0].back().x));

    // On the device the same points come step by step, one segment per step.
    Recorder device(false);
    ASSERT_EQ(0, t.Draw(device, n));
    EXPECT_TRUE(device.polylines.empty());
    ASSERT_EQ(502u, device.segments.size());
    for (std::size_t k = 0; k < device.segments.size(); ++k) {
        EXPECT_TRUE(SameBits(r.polylines[0][k].x, device.segments[k].first.x));
        EXPECT_TRUE(SameBits(r.polylines[0][k + 1].y, device.segments[k].second.y));
    }
}

// Each point's pixel is the one the window maps it to, whatever curves were drawn before it: over
// another range, or the same range in another view.
TEST(ExplicitCurve, PixelsFollowTheRangeAndTheViewOfEachDrawing) {
    struct PixelRecorder : Recorder {
        PixelRecorder() : Recorder(true) {}
        std::vector<TPoint> pixels;
        void Polyline(const Vec2* p, const TPoint* px, int n, const LineStyle& style) override {
            Recorder::Polyline(p, px, n, style);
            pixels.insert(pixels.end(), px, px + n);
        }
    };
    Fixture t;
    const int wide = t.Add("x/2", -4, 4);
    const int narrow = t.Add("x/3", -3, 2);
    const struct Step {
        const char* what;
        int item;
        Real centreX;
    } steps[] = {
        {"the wide curve", wide, 0},
        {"the narrow curve", narrow, 0},
        {"the narrow curve again", narrow, 0},
        {"the narrow curve, the view moved right", narrow, 1.5L},
        {"the wide curve, the view moved right", wide, 1.5L},
        {"the wide curve, the view moved back", wide, 0},
    };
    for (const Step& step : steps) {
        t.f.w.SetView(step.centreX, 0, 5, 5, true);
        PixelRecorder r;
        ASSERT_EQ(0, t.Draw(r, step.item)) << step.what;
        ASSERT_GT(r.Points(), 100u) << step.what;
        ASSERT_EQ(r.Points(), r.pixels.size()) << step.what;
        // The samples are the item's own: over its range, both ends in the view about 0.
        const Real a = t.Item(step.item).RangeFrom.re, b = t.Item(step.item).RangeTo.re;
        if (step.centreX == 0) {
            EXPECT_TRUE(SameBits(a, r.polylines.front().front().x)) << step.what;
            EXPECT_TRUE(SameBits(b, r.polylines.back().back().x)) << step.what;
        }
        std::size_t k = 0;
        for (const auto& line : r.polylines) {
            for (const Vec2& p : line) {
                EXPECT_TRUE(a <= p.x && p.x <= b) << step.what << ", point " << k;
                TPoint expected;
                EXPECT_TRUE(t.f.w.WorldToPixel(p, expected)) << step.what;
                EXPECT_EQ(expected.x, r.pixels[k].x) << step.what << ", point " << k;
                EXPECT_EQ(expected.y, r.pixels[k].y) << step.what << ", point " << k;
                ++k;
            }
        }
    }
}

TEST(ExplicitCurve, StepCountsOfTheWindow) {
    struct Case {
        const char* what;
        int density;
        bool locked;
        Real a, b;
        std::size_t samples;
    } cases[] = {
        {"density 1", 1, false, -4, 4, 503},
        {"density 2", 2, false, -4, 4, 1005},
        {"density -3", -3, false, -4, 4, 168},   // 502 / 3 = 167 steps
        {"locked [0, 1]", 1, true, 0, 1, 51},    // 1 x 0.5 x 502 / 5 = 50.2
        {"locked [0, 1] density 2", 2, true, 0, 1, 101},  // 100.4
        {"locked tiny", 1, true, 0, 1e-6L, 2},   // at least one step
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add("x/10", c.a, c.b, c.density);
        t.Item(n).RangeLocked = c.locked;
        Recorder r(true);
        ASSERT_EQ(0, t.Draw(r, n)) << c.what;
        EXPECT_EQ(c.samples, r.Points()) << c.what;
    }
}

TEST(ExplicitCurve, ADensityOfZeroDrawsNothing) {
    Fixture t;
    const int n = t.Add("x", -4, 4, 0);
    for (bool locked : {false, true}) {
        t.Item(n).RangeLocked = locked;
        Recorder r(true);
        t.f.keys.polls = 0;
        EXPECT_EQ(0, t.Draw(r, n));
        EXPECT_TRUE(r.polylines.empty());
        EXPECT_TRUE(r.marks.empty());
        EXPECT_EQ(0, t.f.keys.polls);
    }
}

TEST(ExplicitCurve, BreaksWhereTheCurveLeavesTheViewOrJumps) {
    struct Case {
        const char* what;
        const char* formula;
        bool jumpsAllowed;
        std::size_t runs;
    } cases[] = {
        {"1/x across 0", "1/x", false, 2},
        // Each change of piece is a jump, the one at x = 0 too, where the pieces meet.
        {"a join of three pieces", "joinx(x+1|0,1-xx|2,-1)", false, 3},
        {"the same, jumps allowed", "joinx(x+1|0,1-xx|2,-1)", true, 1},
        {"a join whose second piece lies right of the view", "joinx(x/2|9,-1)", false, 1},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add(c.formula, -4, 4);
        t.Item(n).Hollow = c.jumpsAllowed;
        Recorder r(true);
        ASSERT_EQ(0, t.Draw(r, n));
        EXPECT_EQ(c.runs, r.polylines.size()) << c.what;
        // Every sample in view is drawn, the first one included.
        EXPECT_EQ(-4, r.polylines.front().front().x) << c.what;
        // No run of 1/x joins a point above the view to one below it.
        for (const auto& run : r.polylines)
            for (std::size_t k = 1; k < run.size(); ++k)
                EXPECT_LT(std::fabs(double(run[k].y - run[k - 1].y)), 2.5) << c.what << " at x = " << double(run[k].x);
        EXPECT_TRUE(t.f.w.engine.WatchJumps) << c.what;
    }
}

TEST(ExplicitCurve, EndMarksOfALockedInterval) {
    Fixture t;
    const int n = t.Add("xx", 0, 1);
    PlotItem& item = t.Item(n);
    item.RangeLocked = 1;
    item.Values[15] = 3;   // a disc at x = 0
    item.Values[16] = -2;  // a ring at x = 1
    item.Values[3] = 5;    // a filled arrowhead at x = 0
    item.Values[4] = -4;   // an open one at x = 1
    Recorder r(true);
    ASSERT_EQ(0, t.Draw(r, n));
    ASSERT_EQ(3u, r.marks.size());  // the disc, then the ring and its inside
    EXPECT_EQ(3, r.marks[0].radius);
    EXPECT_EQ(0, r.marks[0].point.x);
    EXPECT_EQ(2, r.marks[1].radius);
    EXPECT_EQ(1, r.marks[1].point.x);
    EXPECT_EQ(1, r.marks[2].radius);
    EXPECT_EQ(t.f.w.elementColours.index[0], r.marks[2].colour);  // the background's colour
    EXPECT_NE(0, r.marks[2].colour);
    ASSERT_EQ(2u, r.heads.size());
    EXPECT_TRUE(r.heads[0].filled);
    EXPECT_FALSE(r.heads[1].filled);
    // Outward along the curve: (-1, -f'(0)) = (-1, 0) and (1, f'(1)) = (1, 2), a pixel long.
    const Real pixel = t.f.w.view.unitsPerPixelX;
    EXPECT_NEAR(-double(pixel), double(r.heads[0].direction.x), 1e-15);
    EXPECT_NEAR(0, double(r.heads[0].direction.y), 1e-15);
    EXPECT_NEAR(double(pixel / std::sqrt(5.0L)), double(r.heads[1].direction.x), 1e-15);
    EXPECT_NEAR(double(2 * pixel / std::sqrt(5.0L)), double(r.heads[1].direction.y), 1e-15);
    EXPECT_NEAR(double(std::sqrt(3.0L) * 5 * pixel), double(r.heads[0].length), 1e-15);

    // Without slope trees the arrows lie along the x axis.
    Recorder flat(true);
    ExplicitDrawOptions o;
    o.noDerivatives = true;
    ASSERT_EQ(0, t.Draw(flat, n, o));
    ASSERT_EQ(2u, flat.heads.size());
    EXPECT_EQ(0, flat.heads[1].direction.y);

    // A lower end left of the view is cut there and loses its marks.
    item.RangeFrom.re = -7;
    Recorder cut(true);
    ASSERT_EQ(0, t.Draw(cut, n));
    ASSERT_EQ(2u, cut.marks.size());
    EXPECT_EQ(1, cut.marks[0].point.x);
    ASSERT_EQ(1u, cut.heads.size());

    // An interval wholly right of the view draws nothing.
    item.RangeFrom.re = 6;
    item.RangeTo.re = 7;
    Recorder none(true);
    EXPECT_EQ(0, t.Draw(none, n));
    EXPECT_TRUE(none.polylines.empty() && none.marks.empty() && none.heads.empty());

    // Without a locked interval no marks are drawn.
    item.RangeLocked = 0;
    item.RangeFrom.re = 0;
    item.RangeTo.re = 1;
    Recorder free(true);
    EXPECT_EQ(0, t.Draw(free, n));
    EXPECT_TRUE(free.marks.empty() && free.heads.empty());
}

TEST(ExplicitCurve, DotsOnlyDrawsOneDotPerSample) {
    Fixture t;
    const int n = t.Add("x/2", -4, 4, -10);
    t.Item(n).Opt58 = 1;
    Recorder r(true);
    ASSERT_EQ(0, t.Draw(r, n));
    EXPECT_EQ(51u, r.dots.size());  // 502 / 10 = 50 steps
    EXPECT_TRUE(r.polylines.empty());
}

TEST(ExplicitCurve, AFamilyStepsItsLetterOverItsMembers) {
    Fixture t;
    const int n = t.Add("a", -4, 4, -50);
    PlotItem& item = t.Item(n);
    item.IsFamily = 1;
    item.FamilyLetter = 1;  // A
    item.FamilyFrom = 0;
    item.FamilyTo = 1;
    item.FamilySteps = 4;
    Recorder r(true);
    ASSERT_EQ(0, t.Draw(r, n));
    ASSERT_EQ(5u, r.polylines.size());
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(Real(k) * 0.25L, r.polylines[k].front().y);

    // A negative count shows each member after it is drawn, with the item's pause.
    item.FamilySteps = -4;
    item.Count28 = 7;
    std::vector<int> shown;
    ExplicitDrawOptions o;
    o.showMember = [&](int delay) {
        shown.push_back(delay);
        return 0;
    };
    Recorder watched(true);
    ASSERT_EQ(0, t.Draw(watched, n, o));
    EXPECT_EQ(std::vector<int>(5, 7), shown);
}

TEST(ExplicitCurve, KeysDuringAFamily) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int result;
        std::size_t members;  // runs drawn, the last one perhaps in part
        std::size_t shown;
    } cases[] = {
        {"S in the second member", std::vector<int>(15, 0), kStopKey, 2, 1},
        {"another key ends the family after its member", {0, 0, 'X'}, 'X', 1, 1},
    };
    for (Case c : cases) {
        if (c.result == kStopKey) c.keys.push_back(kStopKey);
        Fixture t;
        const int n = t.Add("a+x/10", -4, 4, -50);  // 11 samples a member
        PlotItem& item = t.Item(n);
        item.IsFamily = 1;
        item.FamilyLetter = 1;
        item.FamilySteps = -4;
        item.RangeLocked = 0;
        item.Values[15] = 3;
        t.f.keys.keys.assign(c.keys.begin(), c.keys.end());
        int shows = 0;
        ExplicitDrawOptions o;
        o.showMember = [&](int) {
            ++shows;
            return 0;
        };
        Recorder r(true);
        EXPECT_EQ(c.result, t.Draw(r, n, o)) << c.what;
        EXPECT_EQ(c.members, r.polylines.size()) << c.what;
        EXPECT_EQ(c.shown, std::size_t(shows)) << c.what;
        EXPECT_TRUE(r.marks.empty()) << c.what;
    }
}

// The samples are evaluated many at a time and drawn one by one: the picture, the breaks at
// jumps (on either side of where a batch of samples ends), the end slope and a stop by S come
// out as when each sample is evaluated and drawn in turn.
TEST(ExplicitCurve, SamplesTakenManyAtATimeDrawWhatOneAtATimeDraws) {
    // The curve sample by sample through the tree evaluator: its runs of points (a jump or an
    // undefined sample ends a run) up to sample `last`.
    const auto expected = [](FormulaEngine& e, ExprNode* tree, Real a, Real b, std::int32_t steps,
                             std::int32_t last) {
        std::vector<std::vector<Vec2>> runs(1);
        ForEachExplicitSample(a, b, steps, [&](std::int32_t i, Real x) {
            e.JumpSeen = false;
            Real y = 0;
            const bool defined = e.EvaluateAt(tree, ParamIndexX, x, y);
            if (defined && (!e.JumpSeen || i == 0) && std::fabs(double(y)) < 5) {
                runs.back().push_back(Vec2(x, y));
            } else if (!runs.back().empty()) {
                runs.emplace_back();
            }
            return i < last;
        });
        // A run of one point draws no line.
        std::erase_if(runs, [](const std::vector<Vec2>& run) { return run.size() < 2; });
        return runs;
    };
    struct Case {
        const char* what;
        const char* formula;
        int stopAt;  // the poll that finds S, or -1
        std::size_t runs;
    } cases[] = {
        // 503 samples: jumps at x = -3..3 fall at samples 63, 126, ..., one beside a batch's end.
        {"pieces of int", "int(x)/4", -1, 7},
        {"pieces of int stopped inside a batch", "int(x)/4", 100, 2},
        {"a pole", "1/(x-0.0317)", -1, 2},
        {"undefined left of 0", "sqrt(x)*2", -1, 1},
        {"stopped at the first sample", "x/4", 0, 0},
    };
    for (const Case& c : cases) {
        Fixture t;
        const int n = t.Add(c.formula, -4, 4);
        FormulaEngine& e = t.f.w.engine;
        if (c.stopAt >= 0) {
            t.f.keys.keys.assign(std::size_t(c.stopAt), 0);
            t.f.keys.keys.push_back(kStopKey);
        }
        Recorder r(true);
        EXPECT_EQ(c.stopAt >= 0 ? kStopKey : 0, t.Draw(r, n)) << c.what;
        const std::int32_t steps = ExplicitStepCount(1, 501, false, -4, 4, 5);
        const std::int32_t last = c.stopAt >= 0 ? c.stopAt : steps;
        // Where S stopped the drawing the letter holds the last sample drawn.
        Real lastX = 0;
        ForEachExplicitSample(-4, 4, steps, [&](std::int32_t i, Real x) {
            lastX = x;
            return i < last;
        });
        EXPECT_TRUE(SameBits(lastX, e.Params.values[ParamIndexX].re)) << c.what;
        const auto runs = expected(e, t.Item(n).Trees[1].get(), -4, 4, steps, last);
        ASSERT_EQ(c.runs, runs.size()) << c.what;
        ASSERT_EQ(runs.size(), r.polylines.size()) << c.what;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            ASSERT_EQ(runs[k].size(), r.polylines[k].size()) << c.what << " run " << k;
            for (std::size_t j = 0; j < runs[k].size(); ++j)
                EXPECT_TRUE(SameBits(runs[k][j].x, r.polylines[k][j].x) && SameBits(runs[k][j].y, r.polylines[k][j].y))
                    << c.what << " run " << k << " point " << j;
        }
    }

    // A window that carries its points through a map sets x and y to each point before the next
    // sample: a curve reading y reads the point before.
    Fixture t;
    Window& f = t.f;
    const int map = ++f.w.Items().LastIndex;
    InitPlotItem(f.w.Item(map), kItemPlaneMap, 1, 50);
    ASSERT_EQ(0, f.w.Compile("x"));
    f.w.Item(map).Trees[0].reset(f.w.TakeCompileResult());
    ASSERT_EQ(0, f.w.Compile("y"));
    f.w.Item(map).Trees[1].reset(f.w.TakeCompileResult());
    const int n = t.Add("x/10+y/2", -4, 4);
    f.w.Item(map).Shown = 0;
    f.w.pointTransform.UsesPointTransform = true;
    f.w.doc.activeMapItem = std::int16_t(map);
    f.w.engine.Params.values[ParamIndexY] = Complex(0, 0);
    Recorder r(true);
    ASSERT_EQ(0, t.Draw(r, n));
    ASSERT_EQ(1u, r.polylines.size());
    Real previous = 0;
    std::size_t i = 0;
    ForEachExplicitSample(-4, 4, ExplicitStepCount(1, 501, false, -4, 4, 5), [&](std::int32_t, Real x) {
        f.w.engine.Params.values[ParamIndexY] = Complex(previous, 0);
        Real y = 0;
        EXPECT_TRUE(f.w.engine.EvaluateAt(t.Item(n).Trees[1].get(), ParamIndexX, x, y));
        previous = y;
        EXPECT_TRUE(i < r.polylines[0].size() && SameBits(y, r.polylines[0][i].y)) << "mapped, sample " << i;
        ++i;
        return true;
    });
    EXPECT_EQ(i, r.polylines[0].size());
}

TEST(ExplicitCurve, NoKeysAreTakenWhileTheWindowAnimates) {
    Fixture t;
    const int n = t.Add("x", -4, 4, -50);
    t.f.keys.afterLast = kStopKey;
    t.f.w.animation.Animating = true;
    Recorder r(true);
    EXPECT_EQ(0, t.Draw(r, n));
    EXPECT_EQ(0, t.f.keys.polls);
    EXPECT_EQ(11u, r.Points());
    // Nor are the members of a watched family shown one by one.
    PlotItem& item = t.Item(n);
    item.IsFamily = 1;
    item.FamilySteps = -2;
    int shows = 0;
    ExplicitDrawOptions o;
    o.showMember = [&](int) {
        ++shows;
        return 0;
    };
    Recorder family(true);
    EXPECT_EQ(0, t.Draw(family, n, o));
    EXPECT_EQ(3u, family.polylines.size());
    EXPECT_EQ(0, shows);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// A scene of explicit curves and points drawn in scene order, each item in its frame.
struct Scene {
    Fixture t;
    Recorder r{true};
    std::vector<int> drawn;  // items in the order they were drawn
    int Draw() {
        return DrawSceneItems(t.f.w, [&](int n) {
            return DrawItemFramed(t.f.w, n, [&]() -> int {
                drawn.push_back(n);
                if (t.Item(n).Type != kItemExplicit) return 0;
                return DrawExplicitOn(t.f.w, r, n, {});
            });
        });
    }
    int AddPoint() { return t.f.Add(kItemPoint2D, {"1", "1"}); }
};

TEST(SceneItems, PointsComeLastAndHiddenCurvesAreSkippedWithoutAPoll) {
    Scene s;
    const int p = s.AddPoint();
    const int a = s.t.Add("x", -4, 4, -50);
    const int hidden = s.t.Add("2x", -4, 4, -50);
    s.t.Item(hidden).Shown = 0;
    s.t.Item(p).Shown = 0;  // a hidden point is drawn all the same
    EXPECT_EQ(0, s.Draw());
    EXPECT_EQ((std::vector<int>{a, p}), s.drawn);
    // 11 polls of the curve, one after it; none for the hidden curve and the point.
    EXPECT_EQ(12, s.t.f.keys.polls);
}

TEST(SceneItems, SDuringAFamilyEndsTheSceneWithZero) {
    Scene s;
    const int family = s.t.Add("a+x/10", -4, 4, -50);
    PlotItem& item = s.t.Item(family);
    item.IsFamily = 1;
    item.FamilyLetter = 1;
    item.FamilySteps = 4;
    s.t.Add("x", -4, 4, -50);
    s.AddPoint();
    s.t.f.w.SetParam(1, 0.5L);
    s.t.f.keys.keys.assign(14, 0);
    s.t.f.keys.keys.push_back(kStopKey);
    EXPECT_EQ(0, s.Draw());
    // Stopped in the second member: the later curve and the point are not drawn.
    EXPECT_EQ((std::vector<int>{family}), s.drawn);
    EXPECT_EQ(2u, s.r.polylines.size());
    EXPECT_EQ(4u, s.r.polylines[1].size());
    // The family letter has its value back.
    EXPECT_EQ(0.5L, s.t.f.w.GetParam(1));
}

TEST(SceneItems, AnotherKeyIsTheScenesResultWhenItWasTheLastTaken) {
    Scene s;
    s.t.Add("x", -4, 4, -50);
    s.t.Add("2x", -4, 4, -50);
    // The last poll of the second curve's frame finds 'X'.
    s.t.f.keys.keys.assign(11 + 1 + 11, 0);
    s.t.f.keys.keys.push_back('X');
    EXPECT_EQ('X', s.Draw());
    EXPECT_EQ(2u, s.r.polylines.size());
}

}  // namespace
}  // namespace marlith
