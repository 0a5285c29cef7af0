// The export path: its room, its runs between pen lifts as written to a surface that takes
// curves whole, and its silence on a surface that draws step by step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/core/export_path.h"
#include "tests/document/core/curve_recorder.h"

using namespace marlith;
using test::CurveRecorder;

namespace {

const LineStyle kStyle{7, 2, LineSolid};

// Points (i, i) for i = 0..last, with the pen lifted after the points in `breaks`.
std::vector<std::string> Runs(int last, std::vector<int> breaks, int capacity = 10) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(s, capacity);
    for (int i = 0; i <= last; ++i) {
        path.Add(Vec2(i, i), TPoint(i, -i));
        for (int b : breaks)
            if (b == i) path.MarkBreak();
    }
    path.End(kStyle);
    EXPECT_FALSE(path.IsOpen());
    EXPECT_EQ(-1, path.Last());
    return s.drawn;
}

TEST(ExportPath, RoomForOneMorePointThanAsked) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(s, 3);
    EXPECT_EQ(3, path.Capacity());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(path.Add(Vec2(i, 0), TPoint(i, 0))) << i;
    EXPECT_FALSE(path.Add(Vec2(9, 9), TPoint(9, 9)));  // full: dropped
    EXPECT_EQ(3, path.Last());
    path.End(kStyle);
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
    path.Begin(s, 5);
    path.Add(Vec2(0, 0), TPoint());
    path.Add(Vec2(1, 0), TPoint());
    path.End(LineStyle{3, 0, LineSolid});
    ASSERT_EQ(1u, s.drawn.size());
    EXPECT_EQ("polyline 3/1 (0,0) (1,0)", s.drawn[0]);
}

TEST(ExportPath, StepByStepSurfaceGetsNothingAndAddingSucceeds) {
    CurveRecorder s(false);
    ExportPath path;
    path.Begin(s, 3);
    EXPECT_FALSE(path.IsOpen());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(path.Add(Vec2(i, i), TPoint()));
    path.MarkBreak();
    EXPECT_EQ(-1, path.Last());
    path.End(kStyle);
    EXPECT_TRUE(s.drawn.empty());
    EXPECT_TRUE(s.log.empty());
}

TEST(ExportPath, NewPathDropsTheOpenOneAndHugeRequestsAreCut) {
    CurveRecorder s(true);
    ExportPath path;
    path.Begin(s, 5);
    path.Add(Vec2(0, 0), TPoint());
    path.Add(Vec2(1, 1), TPoint());
    path.Begin(s, 2147483647);  // the first path is dropped, not written
    EXPECT_EQ(kMaxExportPathPoints - 1, path.Capacity());
    EXPECT_EQ(-1, path.Last());
    path.Add(Vec2(5, 5), TPoint());
    path.Add(Vec2(6, 6), TPoint());
    path.End(kStyle);
    EXPECT_EQ((std::vector<std::string>{"polyline 7/2 (5,5) (6,6)"}), s.drawn);
}

}  // namespace
