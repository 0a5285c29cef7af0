// Intrinsic curves drawn by a plot window: the steps on the surface, the path an export takes
// whole, dots, the time modes, breaks at the view's edge, the table's data lines with the
// separator of the two directions, the keys that stop a drawing, and the Frenet indicatrices.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "document/core/intrinsic_curves.h"
#include "platform/application.h"
#include "tests/document/core/curve_recorder.h"
#include "tests/document/item_window.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using test::CurveRecorder;
using Window = test::ItemWindow;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out.push_back(text.substr(from, at - from));
    return out;
}

std::vector<Real> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<Real> out;
    for (long double v; in >> v;) out.push_back(v);
    return out;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

TEST(IntrinsicDrawing, UnitCircleStepByStepOnTheDeviceAndWholeOnAnExport) {
    Window f;
    const int n = f.Plane("1", "1,0", "0,1", 0, 3, 10);
    // The device: the steps from the point after the first step on, the start not joined.
    CurveRecorder device;
    ASSERT_EQ(0, f.w.PlotIntrinsic2D(&device, n, nullptr, 0, 0));
    EXPECT_EQ(29, Count(device.drawn, "segment"));
    EXPECT_EQ(0, Count(device.drawn, "polyline"));
    ASSERT_FALSE(device.drawn.empty());
    // Chords of 0.1 along the bisectors of the tangents: the circle to order 2.
    EXPECT_EQ("segment (0.995002,0.099875)-(0.980058,0.198752)", device.drawn.front());
    EXPECT_EQ("(-0.990822,0.141179)", device.drawn.back().substr(device.drawn.back().rfind('(')));
    EXPECT_EQ("% begin Intrinsic arc", device.log.front());
    EXPECT_EQ(30, f.keys.polls);

    // An export takes the 30 points whole, in the item's colour and width.
    CurveRecorder exported(true);
    ASSERT_EQ(0, f.w.PlotIntrinsic2D(&exported, n, nullptr, 0, 0));
    ASSERT_EQ(1u, exported.drawn.size());
    EXPECT_EQ(0u, exported.drawn[0].rfind("polyline 4/1 (0.995002,0.099875) (0.980058,0.198752)", 0));
    EXPECT_EQ(30, std::count(exported.drawn[0].begin(), exported.drawn[0].end(), ' ') - 1);
}

TEST(IntrinsicDrawing, DotsTimeModesAndTheViewEdge) {
    Window f;
    // Dots: one per step, in the item's colour.
    const int circle = f.Plane("1", "1,0", "0,1", 0, 1, 10);
    f.w.Item(circle).Opt58 = 1;
    CurveRecorder dots;
    ASSERT_EQ(0, f.w.PlotIntrinsic2D(&dots, circle, nullptr, 0, 0));
    EXPECT_EQ(10, Count(dots.drawn, "dot "));
    EXPECT_EQ("dot (277,208) 0 colour 4", dots.drawn.back());

    // Against the arc length (a plane time window): x and y each from the second point on.
    f.w.Item(circle).Opt58 = 0;
    f.w.viewState.ProjectionMode = 11;
    CurveRecorder timed;
    ASSERT_EQ(0, f.w.PlotIntrinsic2D(&timed, circle, nullptr, 0, 0));
    EXPECT_EQ(18, Count(timed.drawn, "segment"));
    EXPECT_EQ("segment (0.1,0.995002)-(0.2,0.980058)", timed.drawn[0]);
    EXPECT_EQ("segment (0.1,0.099875)-(0.2,0.198752)", timed.drawn[1]);
    f.w.viewState.ProjectionMode = 3;

    // A circle of radius 4 about (-4, 0) leaves the view across x = -5 and comes back: an
    // export gets two pieces, the points outside left out; the device no step across the gap.
    const int wide = f.Plane("1/4", "0,0", "0,1", 0, 25, 10);
    CurveRecorder exported(true), device;
    ASSERT_EQ(0, f.w.PlotIntrinsic2D(&exported, wide, nullptr, 0, 0));
    ASSERT_EQ(2u, exported.drawn.size());
    EXPECT_EQ(0u, exported.drawn[0].rfind("polyline 4/1 (-0.00124", 0)) << exported.drawn[0];
    EXPECT_EQ(0u, exported.drawn[1].rfind("polyline 4/1 (-4.9", 0)) << exported.drawn[1];
    ASSERT_EQ(0, f.w.PlotIntrinsic2D(&device, wide, nullptr, 0, 0));
    for (const std::string& step : device.drawn) EXPECT_EQ(std::string::npos, step.find("(-5.")) << step;
}

TEST(IntrinsicDrawing, TableListsBothDirectionsWithTheSeparatorBetween) {
    Window f;
    const int n = f.Plane("0", "0,0", "1,0", -2, 3, 10);
    std::string table;
    ASSERT_EQ(0, f.w.PlotIntrinsic(&table, n, 10, 5));
    const std::vector<std::string> lines = Lines(table);
    // The start and 30 steps of 0.1, the separator, the start and 20 steps of -0.1.
    ASSERT_EQ(1u + 30 + 1 + 1 + 20, lines.size());
    EXPECT_EQ("   0.00000   0.00000   0.00000", lines[0]);
    EXPECT_EQ("   3.00000   3.00000   0.00000", lines[30]);
    EXPECT_EQ(std::string(31, '-'), lines[31]);
    EXPECT_EQ("   0.00000   0.00000   0.00000", lines[32]);
    const std::vector<Real> last = Numbers(lines.back());
    ASSERT_EQ(3u, last.size());
    EXPECT_LD_NEAR(-2, last[0], 1e-5L);
    EXPECT_LD_NEAR(-2, last[1], 1e-5L);
    // Tabulating draws nothing and leaves other kinds alone.
    EXPECT_EQ(0, f.w.PlotIntrinsic(nullptr, n, 10, 5));
    const int other = f.Add(kItemExplicit, {"", "x"}, 0, 1, 10);
    std::string none;
    EXPECT_EQ(0, f.w.PlotIntrinsic(&none, other, 10, 5));
    EXPECT_TRUE(none.empty());
}

TEST(IntrinsicDrawing, OnlyTheBackwardRunWithoutAPositiveRange) {
    Window f;
    const int n = f.Plane("0", "0,0", "1,0", -1, 0, 10);
    std::string table;
    ASSERT_EQ(0, f.w.PlotIntrinsic(&table, n, 10, 5));
    const std::vector<std::string> lines = Lines(table);
    ASSERT_EQ(11u, lines.size());
    EXPECT_EQ(0, Count(lines, "-"));
}

TEST(IntrinsicDrawing, SStopsTheRunAndTheOtherDirectionIsNotDrawn) {
    Window f;
    const int n = f.Plane("1", "0,0", "1,0", -2, 3, 10);
    f.keys.keys = {0, 0, 0, 0, 'S'};
    CurveRecorder s;
    EXPECT_EQ(kStopKey, f.w.PlotIntrinsic2D(&s, n, nullptr, 0, 0));
    EXPECT_EQ(5, f.keys.polls);
    EXPECT_EQ(4, Count(s.drawn, "segment"));
    // Other keys do not stop it; an animation takes no keys.
    f.keys.keys = {'A', 'B'};
    f.keys.polls = 0;
    EXPECT_EQ(0, f.w.PlotIntrinsic2D(&s, n, nullptr, 0, 0));
    EXPECT_EQ(50, f.keys.polls);
    f.keys.afterLast = 'S';
    f.w.animation.Animating = true;
    EXPECT_EQ(0, f.w.PlotIntrinsic2D(&s, n, nullptr, 0, 0));
    f.w.animation.Animating = false;
}

TEST(IntrinsicDrawing, DegenerateAndUndefinedStartsDrawNothing) {
    Window f;
    const int still = f.Plane("1", "0,0", "0,0", 0, 3, 10);
    const int undefined = f.Plane("1", "ln(-1),0", "1,0", 0, 3, 10);
    CurveRecorder s;
    std::string table;
    EXPECT_EQ(kIntrinsicDegenerateStart, f.w.PlotIntrinsic2D(&s, still, &table, 10, 5));
    EXPECT_EQ(kIntrinsicUndefinedStart, f.w.PlotIntrinsic2D(&s, undefined, &table, 10, 5));
    EXPECT_TRUE(s.drawn.empty());
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(0, f.keys.polls);
}

TEST(IntrinsicDrawing, TheTangentIndicatrixOfAHelixLiesOnTheUnitSphere) {
    Window f(3);
    const int helix = f.Space("1", "0.5", "0,0,0", "1,0,0", "0,1,0", 0, 12, 10);
    PlotItem& indicatrix = f.w.Item(helix);
    indicatrix.Derivation = kDerivedFrenetIndicatrix;
    indicatrix.Count36 = 1;
    f.w.ViewBoxMin = Vec3(-2, -2, -2);
    f.w.ViewBoxMax = Vec3(2, 2, 2);
    std::string table;
    ASSERT_EQ(0, f.w.PlotIntrinsic(&table, helix, -1, 6));
    const std::vector<std::string> lines = Lines(table);
    ASSERT_EQ(121u, lines.size());
    // The tangent turns about the axis of the helix at a fixed angle: a circle of the sphere.
    const Real c = 0.5L / std::sqrt(1.25L);
    for (const std::string& line : lines) {
        const std::vector<Real> v = Numbers(line);
        ASSERT_EQ(4u, v.size()) << line;
        EXPECT_NEAR(1.0, double(v[1] * v[1] + v[2] * v[2] + v[3] * v[3]), 2e-5) << line;
        EXPECT_NEAR(double(c), double(v[1] * 0.5L / std::sqrt(1.25L) + v[3] / std::sqrt(1.25L)), 2e-5) << line;
    }
    EXPECT_EQ('\t', table[8]);

    CurveRecorder s(true);
    ASSERT_EQ(0, f.w.PlotIntrinsic3D(&s, helix, nullptr, 0, 0));
    EXPECT_EQ("% begin Indicatrix T", s.log.front());
}

}  // namespace
}  // namespace marlith
