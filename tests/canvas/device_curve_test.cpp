// Curves on a device context's surface: a curve whose legs the device may gather gives the
// pixels, order and recorded calls of the same curve stroked leg by leg.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas/canvas_dc.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/recording_sink.h"

namespace marlith {
namespace {

constexpr int kWidth = 200, kHeight = 150;
const TColor kPaper(10, 200, 30);
const TColor kMarkColour(200, 0, 200);

// One point of a test curve: where it goes and how.
struct CurvePoint {
    TPoint pixel;
    bool inArea = true;
    bool breakBefore = false;
    bool markAfter = false;  // a marker of another colour drawn over the curve there
};

// A random walk over and beyond the bitmap, with lifts, points off the area, repeated points and
// markers drawn while the curve is open.
std::vector<CurvePoint> Walk() {
    std::vector<CurvePoint> pts;
    std::uint32_t seed = 777;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    TPoint p(100, 70);
    for (int i = 0; i < 900; ++i) {
        CurvePoint c;
        if (i % 53 != 7) p = TPoint(p.x + next(23) - 11, p.y + next(17) - 8);  // else a repeat
        if (p.x < -20 || p.x > kWidth + 20) p.x = kWidth / 2;
        if (p.y < -20 || p.y > kHeight + 20) p.y = kHeight / 2;
        if (i % 211 == 100) p = TPoint(p.x + 90, p.y - 60);  // a long jump, maybe off the surface
        c.pixel = p;
        c.inArea = i % 61 != 30;
        c.breakBefore = i % 97 == 50;
        c.markAfter = i % 131 == 65;
        pts.push_back(c);
    }
    return pts;
}

struct PenCase {
    int width;
    int lineType;
    bool opaque;
};

void DrawWalk(TDC& dc, const std::vector<CurvePoint>& pts, const PenCase& pen, bool gathers, bool twoCurves,
              bool strokes = true) {
    CanvasTools tools;
    WorldView view;
    DrawingArea area;
    area.width = kWidth;
    area.height = kHeight;
    TDeviceSurface s(dc, tools, view, area);
    s.SetOpaqueText(pen.opaque);
    s.SetTextBackground(TColor(250, 250, 0));
    const LineStyle style{3, std::int16_t(pen.width), std::int16_t(pen.lineType)};
    s.SelectPen(SurfacePen{TColor(200, 20, 20), pen.width, pen.lineType});
    CurveRun run;
    run.gathers = gathers;
    run.strokes = strokes;
    s.BeginCurve(style, run);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CurvePoint& c = pts[i];
        if (c.breakBefore) s.BreakCurve();
        if (twoCurves && i == pts.size() / 2) {
            s.EndCurve();
            s.BeginCurve(style, run);
        }
        s.CurveTo(Vec2(c.pixel.x, c.pixel.y), c.pixel, c.inArea);
        if (c.markAfter) {
            s.Save();
            s.SelectPen(SurfacePen{kMarkColour, 1, LineSolid});
            s.SelectBrush(SurfaceBrush{kMarkColour, false});
            s.Marker(Vec2(), c.pixel, kMarkerFilledCircle, 4, style);
            s.Restore();
        }
    }
    // The surface goes with the curve still open: what it holds is drawn.
    if (!twoCurves) s.EndCurve();
}

int DifferingPixels(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
    return differ;
}

// The same pixels with every pen, markers drawn in the middle of the curve keep their place
// above the legs before them and below the legs after them, and a curve left open when the
// surface goes is drawn whole. While a metafile records (a sink on the device context), every
// leg stays a call of its own.
TEST(DeviceCurves, AGatheredCurveGivesThePixelsOfOneStrokedLegByLeg) {
    const std::vector<CurvePoint> pts = Walk();
    const std::array<PenCase, 6> pens = {{
        {1, LineSolid, false},
        {1, LineDashed, false},
        {1, LineDotted, true},
        {3, LineSolid, false},
        {2, LineDashDot, true},
        {1, LineNone, false},
    }};
    for (const PenCase& pen : pens) {
        for (bool twoCurves : {false, true}) {
            SCOPED_TRACE(testing::Message() << "width " << pen.width << " type " << pen.lineType << " opaque "
                                            << pen.opaque << " two curves " << twoCurves);
            TMemoryBitmap gathered(kWidth, kHeight), legByLeg(kWidth, kHeight);
            for (auto [bitmap, gathers] : {std::pair{&gathered, true}, std::pair{&legByLeg, false}}) {
                TDC dc(*bitmap);
                dc.FillRect(TRect(0, 0, kWidth, kHeight), TBrush(kPaper));
                DrawWalk(dc, pts, pen, gathers, twoCurves);
            }
            EXPECT_EQ(DifferingPixels(gathered, legByLeg), 0);
            if (pen.lineType == LineSolid && pen.width == 1) {
                int marks = 0, drawn = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        marks += gathered.Pixel(x, y) == kMarkColour;
                        drawn += gathered.Pixel(x, y) != kPaper;
                    }
                EXPECT_GT(marks, 20);  // the walk shows what it tests
                EXPECT_GT(drawn, 2000);
            }
        }
    }

    // A curve that is not stroked leaves only its markers.
    {
        TMemoryBitmap gathered(kWidth, kHeight), legByLeg(kWidth, kHeight);
        for (auto [bitmap, gathers] : {std::pair{&gathered, true}, std::pair{&legByLeg, false}}) {
            TDC dc(*bitmap);
            dc.FillRect(TRect(0, 0, kWidth, kHeight), TBrush(kPaper));
            DrawWalk(dc, pts, pens[0], gathers, false, false);
        }
        EXPECT_EQ(DifferingPixels(gathered, legByLeg), 0);
        int other = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) other += gathered.Pixel(x, y) != kPaper && gathered.Pixel(x, y) != kMarkColour;
        EXPECT_EQ(other, 0);
    }

    std::array<TRecordingSink, 2> records;
    for (int k = 0; k < 2; ++k) {
        TMemoryBitmap bitmap(kWidth, kHeight);
        TDC dc(bitmap);
        dc.SetSink(&records[std::size_t(k)]);
        DrawWalk(dc, pts, pens[0], k == 0, false);
    }
    EXPECT_EQ(records[0].Lines(), records[1].Lines());
    EXPECT_GT(records[0].LinesOf("MoveTo").size(), 800u);
}

// A long unbroken curve reaches the device while it is drawn, not only at its end: what the
// screen can show of it stays a bounded number of legs behind.
TEST(DeviceCurves, ALongGatheredCurveReachesTheDeviceWhileItIsDrawn) {
    TMemoryBitmap bitmap(kWidth, kHeight);
    TDC dc(bitmap);
    dc.FillRect(TRect(0, 0, kWidth, kHeight), TBrush(kPaper));
    CanvasTools tools;
    WorldView view;
    DrawingArea area;
    TDeviceSurface s(dc, tools, view, area);
    const TColor ink(0, 0, 255);
    s.SelectPen(SurfacePen{ink, 1, LineSolid});
    CurveRun run;
    run.gathers = true;
    s.BeginCurve(LineStyle{3, 1, LineSolid}, run);
    for (int x = 0; x < kWidth; ++x) s.CurveTo(Vec2(x, 0), TPoint(x, 10), true);
    int shown = 0;
    while (shown < kWidth && bitmap.Pixel(shown, 10) == ink) ++shown;
    EXPECT_GE(shown, kWidth - 1 - 128);
    s.EndCurve();
    EXPECT_EQ(bitmap.Pixel(kWidth - 2, 10), ink);
}

}  // namespace
}  // namespace marlith
