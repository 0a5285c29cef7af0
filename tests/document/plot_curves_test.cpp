// The curve primitives of a plot window against a recording surface (what each primitive hands
// over, as exact lines), against a device context (the pixels of a dot and a step), and against
// the export surfaces (a solution's path written whole).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas_dc.h"
#include "canvas/core/export_eps.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_svg.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/core/curve_recorder.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using test::CurveRecorder;
using test::ShownWindow;
using test::TScenePlotWin;

using Lines = std::vector<std::string>;

// A shown window viewing x and y from -5 to 5 (501 x 501 pixels: 0.02 units a pixel).
struct Window {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    Window() {
        w.SetClientSize(TSize(501, 501));
        ProcessPendingEvents();
        w.SetViewExtents(0, 0, 5, 5, true);
    }
};

TEST(CurvePrimitives, TrajectoryStepInsideCrossingAndMissingTheView) {
    Window f;
    CurveRecorder s;
    f.w.SetParam(ParamIndexT, 0.5L);
    // Inside: the projected point (mode 3: x, y) and the whole step.
    Vec2 previous(1, 1), current;
    f.w.DrawTrajectorySegment(s, nullptr, Vec3(2, 3, 9), current, previous, 4, 2);
    EXPECT_EQ(2, current.x);
    EXPECT_EQ(3, current.y);
    // Crossing the right edge: the outside end comes back on the view shrunk by one pixel.
    previous = Vec2(4, 0);
    f.w.DrawTrajectorySegment(s, nullptr, Vec3(6, 0, 0), current, previous, 4, 2);
    EXPECT_EQ(4, previous.x);
    EXPECT_LD_NEAR(current.x, 5 - 0.02L, 1e-15L);
    // Both ends outside and the step missing the view: nothing, and the ends stay.
    previous = Vec2(6, 6);
    f.w.DrawTrajectorySegment(s, nullptr, Vec3(7, 5.5L, 0), current, previous, 4, 2);
    EXPECT_EQ(6, previous.x);
    EXPECT_EQ(7, current.x);
    EXPECT_EQ((Lines{"segment (1,1)-(2,3)", "segment (4,0)-(4.98,0)"}), s.drawn);
}

TEST(CurvePrimitives, TrajectoryStepsProjectAtTheCurrentTime) {
    Window f;
    CurveRecorder s;
    f.w.viewState.ProjectionMode = 10;  // (t, y)
    f.w.SetParam(ParamIndexT, 1.5L);
    Vec2 previous(1, 0), current;
    f.w.DrawTrajectorySegment(s, nullptr, Vec3(9, -2, 9), current, previous, 4, 2);
    EXPECT_EQ((Lines{"segment (1,0)-(1.5,-2)"}), s.drawn);
}

TEST(CurvePrimitives, StroboscopeDrawsDotsAndLiveStepsGoToTheScreenToo) {
    Window f;
    CurveRecorder s, live;
    f.w.trajectories.Stroboscope = true;
    Vec2 previous(0, 0), current;
    f.w.DrawTrajectorySegment(s, &live, Vec3(1, 1, 0), current, previous, 6, 3);
    EXPECT_EQ((Lines{"dot (300,200) 3 colour 6"}), s.drawn);
    EXPECT_TRUE(live.drawn.empty());  // live drawing off
    f.w.trajectories.LiveDrawing = true;
    f.w.trajectories.Stroboscope = false;
    previous = current;  // the caller keeps the step's end for the next step
    f.w.DrawTrajectorySegment(s, &live, Vec3(2, 1, 0), current, previous, 6, 3);
    EXPECT_EQ((Lines{"segment (1,1)-(2,1)"}), live.drawn);
    EXPECT_EQ("segment (1,1)-(2,1)", s.drawn.back());
}

TEST(CurvePrimitives, SurfaceTakingCurvesWholeGetsNoSteps) {
    Window f;
    CurveRecorder whole(true);
    Vec2 previous(0, 0), current;
    f.w.DrawTrajectorySegment(whole, nullptr, Vec3(1, 1, 0), current, previous, 6, 3);
    f.w.DrawIntrinsicSegment2D(whole, Vec2(2, 2), current, previous);
    EXPECT_TRUE(whole.drawn.empty());
    f.w.trajectories.Stroboscope = true;  // dots are not part of a path: they still come
    f.w.DrawTrajectorySegment(whole, nullptr, Vec3(1, 1, 0), current, previous, 6, 0);
    EXPECT_EQ((Lines{"dot (300,200) 0 colour 6"}), whole.drawn);
}

TEST(CurvePrimitives, IntrinsicStepsByProjectionMode) {
    Window f;
    CurveRecorder s;
    f.w.SetParam(19, 0.25L);  // S
    struct Case {
        int mode;
        Vec2 current;
    };
    const Case cases[] = {{3, {1, 2}}, {9, {0.25L, 1}}, {10, {0.25L, 2}}, {5, {-1, -1}}};
    for (const Case& c : cases) {
        Vec2 previous(0, 0), current(-1, -1);
        f.w.viewState.ProjectionMode = std::int16_t(c.mode);
        f.w.DrawIntrinsicSegment2D(s, Vec2(1, 2), current, previous);
        EXPECT_EQ(c.current.x, current.x) << c.mode;
        EXPECT_EQ(c.current.y, current.y) << c.mode;
    }
    // Mode 5 leaves the current point as it was and draws from the previous one to it.
    EXPECT_EQ((Lines{"segment (0,0)-(1,2)", "segment (0,0)-(0.25,1)", "segment (0,0)-(0.25,2)",
                     "segment (0,0)-(-1,-1)"}),
              s.drawn);
}

TEST(CurvePrimitives, StepsAgainstTimeDrawEachCoordinate) {
    Window f;
    const LineStyle style{5, 1, LineSolid};
    f.w.SetParam(ParamIndexT, 2);
    CurveRecorder plane;
    f.w.DrawStepAgainstT(plane, nullptr, 1, Vec3(3, 4, 5), Vec3(0.5L, -1, -2), style);
    EXPECT_EQ((Lines{"segment (1,0.5)-(2,3)", "segment (1,-1)-(2,4)"}), plane.drawn);
    f.w.viewState.Dimension = 3;
    CurveRecorder space, live;
    f.w.trajectories.LiveDrawing = true;
    f.w.DrawStepAgainstT(space, &live, 1, Vec3(3, 4, 5), Vec3(0.5L, -1, -2), style);
    EXPECT_EQ((Lines{"segment (1,0.5)-(2,3)", "segment (1,-1)-(2,4)", "segment (1,-2)-(2,5)"}), space.drawn);
    EXPECT_EQ(space.drawn, live.drawn);
    f.w.SetParam(19, 7);  // S
    CurveRecorder s2, s3;
    f.w.DrawIntrinsicStepAgainstS2D(s2, 6, Vec2(1, 2), Vec2(0, 0), style);
    f.w.DrawIntrinsicStepAgainstS3D(s3, 6, Vec3(1, 2, 3), Vec3(0, 0, 0), style);
    EXPECT_EQ((Lines{"segment (6,0)-(7,1)", "segment (6,0)-(7,2)"}), s2.drawn);
    EXPECT_EQ(3u, s3.drawn.size());
}

TEST(CurvePrimitives, ArrowPartsHeadsAndClipping) {
    Window f;
    const LineStyle style{2, 1, LineSolid};
    auto draw = [&](Vec2 a, Vec2 b, int parts, bool clip) {
        CurveRecorder s;
        f.w.DrawArrow(s, a, b, 0.5L, style, clip, parts);
        return s.drawn;
    };
    const std::string head = "head tip (2,0) dir (0.5,0) length 0.5 left (1.5,-0.225) right (1.5,0.225) open";
    EXPECT_EQ((Lines{"segment (0,0)-(2,0)"}), draw({0, 0}, {2, 0}, 1, false));
    EXPECT_EQ((Lines{head}), draw({0, 0}, {2, 0}, 2, false));
    EXPECT_EQ((Lines{"segment (0,0)-(2,0)", head}), draw({0, 0}, {2, 0}, 3, false));
    EXPECT_TRUE(draw({1, 1}, {1, 1}, 2, false).empty());  // no direction: no head
    // The tip outside the view: the clipped shaft, and no head.
    EXPECT_EQ((Lines{"segment (0,0)-(4.98,0)"}), draw({0, 0}, {8, 0}, 3, true));
    f.w.render.arrowFill = 1;
    const Lines filled = draw({0, 0}, {2, 0}, 2, false);
    ASSERT_EQ(1u, filled.size());
    EXPECT_NE(std::string::npos, filled[0].find(" filled"));
}

TEST(CurvePrimitives, DotsInsideTheDrawingAreaOnly) {
    Window f;
    CurveRecorder s;
    EXPECT_TRUE(f.w.DrawDot(s, Vec2(-5, 5), 9, 2));
    EXPECT_FALSE(f.w.DrawDot(s, Vec2(5.5L, 0), 9, 2));
    EXPECT_EQ((Lines{"dot (0,0) 2 colour 9"}), s.drawn);
}

TEST(CurvePrimitives, DeviceSetsOnePixelForADotOfSizeZero) {
    Window f;
    TMemoryBitmap bmp(501, 501);
    bmp.Fill(TColor(255, 255, 255));
    TDC dc(bmp);
    {
        TOsbWing::TSurfacePass pass(f.w, dc);
        DrawingSurface& s = pass.Surface();
        s.SelectPen(SurfacePen{TColor(200, 0, 0), 3, LineSolid});
        s.SelectBrush(SurfaceBrush{TColor(200, 0, 0)});
        ASSERT_TRUE(f.w.DrawDot(s, Vec2(0, 0), 9, 0));
        ASSERT_TRUE(f.w.DrawDot(s, Vec2(2, 2), 9, 3));
    }
    int red = 0, redNear = 0;
    for (int y = 0; y < 501; ++y)
        for (int x = 0; x < 501; ++x)
            if (dc.GetPixel(x, y) == TColor(200, 0, 0)) (std::abs(x - 250) + std::abs(y - 250) < 5 ? redNear : red)++;
    EXPECT_EQ(1, redNear);  // the dot of size 0: the one pixel
    EXPECT_EQ(TColor(200, 0, 0), dc.GetPixel(250, 250));
    EXPECT_GE(red, 20);  // the filled circle of radius 3 at (350, 150)
    EXPECT_EQ(TColor(200, 0, 0), dc.GetPixel(350, 150));
}

// A solution of three unbroken pieces, as a trajectory drawer hands it to a surface: a step, then
// its point added to the curve, a lift where it leaves the view.
void DrawSolution(TScenePlotWin& w, DrawingSurface& s) {
    const LineStyle style{6, 2, LineSolid};
    const Vec2 points[] = {{-4, -4}, {-3, -2}, {-2, 0}, {9, 9}, {1, 1}, {2, 3}, {3, 2}, {4, 4}};
    s.BeginCurve(style, CurveRun{2000, 2000, false});
    Vec2 previous = points[0];
    TPoint px;
    w.WorldToPixel(previous, px);
    s.CurveTo(previous, px);
    for (std::size_t i = 1; i < std::size(points); ++i) {
        Vec2 current;
        if (!w.IsInView(points[i])) {
            s.BreakCurve();
            previous = points[i];
            continue;
        }
        if (!w.IsInView(previous)) {  // coming back into the view: the pen goes down here
            current = points[i];
        } else {
            Vec2 from = previous;
            w.DrawTrajectorySegment(s, nullptr, Vec3(points[i].x, points[i].y, 0), current, from, 6, 2);
        }
        w.WorldToPixel(current, px);
        s.CurveTo(current, px);
        previous = current;
    }
    s.EndCurve();
}

TEST(CurvePrimitives, SolutionGoesWholeToTheExportsAndStepwiseToTheDevice) {
    Window f;
    CurveRecorder device, exported(true);
    DrawSolution(f.w, device);
    DrawSolution(f.w, exported);
    EXPECT_EQ((Lines{"segment (-4,-4)-(-3,-2)", "segment (-3,-2)-(-2,0)", "segment (1,1)-(2,3)",
                     "segment (2,3)-(3,2)", "segment (3,2)-(4,4)"}),
              device.drawn);
    EXPECT_EQ((Lines{"polyline 6/2 (-4,-4) (-3,-2) (-2,0)", "polyline 6/2 (1,1) (2,3) (3,2) (4,4)"}), exported.drawn);

    // Through the real writers: one EPS stroke and one SVG path per piece.
    const ExportView view = ExportViewOf(f.w.view, f.w.Area());
    Palette palette;
    test::FixedMeasure measure;
    EpsSetup eps;
    eps.view = view;
    EpsWriter epsWriter(eps);
    EpsSurface epsSurface(epsWriter, palette, measure);
    SvgWriter svgWriter(SvgSetup{501, 501, 1, "curva"});
    SvgSurface svgSurface(svgWriter, palette, measure);
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // What the solution adds to a frame just begun.
    auto added = [&](ExportWriter& writer, DrawingSurface& surface, const std::string& what) {
        writer.BeginFrame(view);
        const int before = count(writer.Output(), what);
        DrawSolution(f.w, surface);
        return count(writer.Output(), what) - before;
    };
    EXPECT_EQ(2, added(epsWriter, epsSurface, "stroke"));
    EXPECT_EQ(2, added(svgWriter, svgSurface, "<path"));
}

}  // namespace
}  // namespace marlith
