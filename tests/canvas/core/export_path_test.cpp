// Curves drawn point by point: the export path's room, its runs between pen lifts and its pieces
// when full, as an export surface writes them; and the legs a device strokes at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/core/export_path.h"
#include "tests/document/core/curve_recorder.h"

using namespace marlith;
using test::CurveRecorder;

namespace {

const LineStyle kStyle{7, 2, LineSolid};

// Points (i, i) for i = 0..last, with the pen lifted after the points in `breaks`.
std::vector<std::string> Runs(int last, std::vector<int> breaks, int capacity = 10) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(kStyle, CurveRun{capacity});
    for (int i = 0; i <= last; ++i) {
        path.Add(s, Vec2(i, i), TPoint(i, -i));
        for (int b : breaks)
            if (b == i) path.MarkBreak();
    }
    path.End(s);
    EXPECT_FALSE(path.IsOpen());
    EXPECT_EQ(-1, path.Last());
    return s.drawn;
}

TEST(ExportPath, RoomForOneMorePointThanAsked) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(kStyle, CurveRun{3});
    EXPECT_EQ(3, path.Capacity());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(path.Add(s, Vec2(i, 0), TPoint(i, 0))) << i;
    EXPECT_FALSE(path.Add(s, Vec2(9, 9), TPoint(9, 9)));  // full: dropped
    EXPECT_EQ(3, path.Last());
    EXPECT_TRUE(s.drawn.empty());
    path.End(s);
    ASSERT_EQ(1u, s.drawn.size());
    EXPECT_EQ("polyline 7/2 (0,0) (1,0) (2,0) (3,0)", s.drawn[0]);
}

TEST(ExportPath, PenLiftsCutTheCurveIntoRuns) {
    EXPECT_EQ((std::vector<std::string>{"polyline 7/2 (0,0) (1,1) (2,2)", "polyline 7/2 (3,3) (4,4) (5,5)"}),
              Runs(5, {2}));
    // A lift after the last point changes nothing.
    EXPECT_EQ((std::vector<std::string>{"polyline 7/2 (0,0) (1,1) (2,2) (3,3) (4,4) (5,5)"}), Runs(5, {5}));
    // A point between two lifts is a run of its own, which draws nothing.
    EXPECT_EQ((std::vector<std::string>{"polyline 7/2 (0,0) (1,1) (2,2)", "polyline 7/2 (4,4) (5,5)"}),
              Runs(5, {2, 3}));
    EXPECT_TRUE(Runs(0, {}).empty());  // a single point
    EXPECT_TRUE(Runs(-1, {}).empty()); // nothing at all
}

TEST(ExportPath, PenWidthIsAtLeastOne) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(LineStyle{3, 0, LineSolid}, CurveRun{5});
    path.Add(s, Vec2(0, 0), TPoint());
    path.Add(s, Vec2(1, 0), TPoint());
    path.End(s);
    ASSERT_EQ(1u, s.drawn.size());
    EXPECT_EQ("polyline 3/1 (0,0) (1,0)", s.drawn[0]);
}

TEST(ExportPath, NewPathDropsTheOpenOneAndHugeRequestsAreCut) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(kStyle, CurveRun{5});
    path.Add(s, Vec2(0, 0), TPoint());
    path.Add(s, Vec2(1, 1), TPoint());
    path.Begin(kStyle, CurveRun{2147483647});  // the first path is dropped, not written
    EXPECT_EQ(kMaxExportPathPoints - 1, path.Capacity());
    EXPECT_EQ(-1, path.Last());
    path.Add(s, Vec2(5, 5), TPoint());
    path.Add(s, Vec2(6, 6), TPoint());
    path.End(s);
    EXPECT_EQ((std::vector<std::string>{"polyline 7/2 (5,5) (6,6)"}), s.drawn);
}

// A full path that restarts is written, and goes on from its last point while the pen is down.
TEST(ExportPath, AFullPathGoesOnInPiecesFromItsLastPoint) {
    struct Case {
        std::vector<int> breaks;
        std::vector<std::string> drawn;
    } cases[] = {
        {{}, {"polyline 7/2 (0,0) (1,1) (2,2)", "polyline 7/2 (2,2) (3,3) (4,4)", "polyline 7/2 (4,4) (5,5)"}},
        // A lift at the end of a piece: the next piece starts afresh.
        {{2}, {"polyline 7/2 (0,0) (1,1) (2,2)", "polyline 7/2 (3,3) (4,4) (5,5)"}},
    };
    for (const Case& c : cases) {
        CurveRecorder s(true);
        ExportPath path;
        path.Begin(kStyle, CurveRun{2, 2});
        for (int i = 0; i <= 5; ++i) {
            EXPECT_TRUE(path.Add(s, Vec2(i, i), TPoint(i, i)));
            for (int b : c.breaks)
                if (b == i) path.MarkBreak();
        }
        path.End(s);
        EXPECT_EQ(c.drawn, s.drawn);
    }
}

// On the device each leg is stroked as its point comes: none after a lift, none from a point off
// the drawing area, none at all when the drawer strokes its own legs; the drawer's legs are
// stroked, and an export leaves them to the points.
TEST(DeviceCurves, EachLegIsStrokedAtOnce) {
    CurveRecorder device;
    device.BeginCurve(kStyle);
    device.CurveTo(Vec2(0, 0), TPoint());
    device.CurveTo(Vec2(1, 1), TPoint());
    EXPECT_EQ((std::vector<std::string>{"segment (0,0)-(1,1)"}), device.drawn);
    device.BreakCurve();
    device.CurveTo(Vec2(2, 2), TPoint(), false);
    device.CurveTo(Vec2(3, 3), TPoint());
    device.CurveTo(Vec2(4, 4), TPoint());
    device.EndCurve();
    EXPECT_EQ((std::vector<std::string>{"segment (0,0)-(1,1)", "segment (3,3)-(4,4)"}), device.drawn);

    CurveRecorder own;
    own.BeginCurve(kStyle, CurveRun{10, 10, false});
    own.CurveTo(Vec2(0, 0), TPoint());
    own.CurveLeg(Vec2(0, 0), Vec2(0.5, 0.5), TPoint(), TPoint(), kStyle);
    own.CurveTo(Vec2(1, 1), TPoint());
    own.EndCurve();
    EXPECT_EQ((std::vector<std::string>{"segment (0,0)-(0.5,0.5)"}), own.drawn);

    CurveRecorder exported(true);
    exported.BeginCurve(kStyle, CurveRun{10, 10, false});
    exported.CurveTo(Vec2(0, 0), TPoint());
    exported.CurveLeg(Vec2(0, 0), Vec2(0.5, 0.5), TPoint(), TPoint(), kStyle);
    exported.CurveTo(Vec2(1, 1), TPoint(), false);
    exported.CurveTo(Vec2(2, 2), TPoint());
    exported.EndCurve();
    EXPECT_EQ((std::vector<std::string>{"polyline 7/2 (0,0) (1,1) (2,2)"}), exported.drawn);
}

}  // namespace
